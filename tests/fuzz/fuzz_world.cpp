// Worlds: the container, the map manager and the entity list, and a save built from them.
#include <string>
#include <vector>

#include "resource/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string name;
  bool wide = false;
  qs::ReadSaveName(data, size, &name, &wide);
  qs::World world;
  std::string error;
  if (!world.LoadFromMemory(data, size, "fuzz", &error)) return 0;
  std::vector<uint8_t> save;
  world.BuildSaveWorld(&save, {}, &error);
  return 0;
}
