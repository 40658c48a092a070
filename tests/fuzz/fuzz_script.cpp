// Mission scripts: the script sections of a world file, and their description.
#include <string>

#include "fuzz_input.h"
#include "script/mission_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  game::MissionScript script;
  std::string error;
  script.Load(fuzz::BytesAsFile(data, size), &error);
  script.Describe();
  return 0;
}
