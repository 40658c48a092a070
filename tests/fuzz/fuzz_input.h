// Helpers shared by the fuzz targets.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

// For readers that take a file name: the input as a file in memory, named by its descriptor.
// One file per process, rewritten for every input.
inline std::string BytesAsFile(const uint8_t* data, size_t size) {
  static int fd = memfd_create("fuzz-input", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, 0) != 0) std::abort();
  size_t done = 0;
  while (done < size) {
    ssize_t wrote = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (wrote <= 0) std::abort();
    done += static_cast<size_t>(wrote);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

// Splits off the first byte as a selector among `count` cases; false for an empty input.
inline bool TakeSelector(const uint8_t** data, size_t* size, int count, int* selector) {
  if (*size == 0) return false;
  *selector = (*data)[0] % count;
  ++*data;
  --*size;
  return true;
}

// The locale's general files below its folder, in the order they are loaded.
inline constexpr const char* kLocaleFiles[] = {
    "gui/gui_text.txt",   "gui/help_text.txt", "gui/help.txt",      "game/stat.txt",     "game/skill.txt",
    "game/perk.txt",      "game/trait.txt",    "game/weapon.txt",   "game/items.txt",    "game/misc.txt",
    "game/combat.txt",    "game/ammo.txt",     "game/category.txt", "game/race.txt",     "game/reason.txt",
    "game/chems.txt",     "game/generic_mission.txt", "game/encounters.txt", "game/characters.txt",
};

}  // namespace fuzz
