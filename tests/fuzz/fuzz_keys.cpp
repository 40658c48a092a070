// Key files: the brace-pair lines of iwk.cfg and keys.cfg, and their numbers.
#include <string_view>

#include "resource/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qs::ForEachConfigEntry(text, [](const qs::ConfigEntry& entry) { qs::ConfigInt(entry.value); });
  return 0;
}
