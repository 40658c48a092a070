// Key files: the brace-pair lines of iwk.cfg and keys.cfg, and their numbers.
#include <string>

#include "resource/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (const qs::ConfigEntry& entry : qs::ParseConfigEntries(text)) qs::ConfigInt(entry.value);
  return 0;
}
