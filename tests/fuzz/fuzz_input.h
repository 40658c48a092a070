// Helpers shared by the fuzz targets.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// g++ names an AddressSanitizer build by a macro, clang by a feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(KORVANE_FUZZ_ASAN)
#define KORVANE_FUZZ_ASAN 1
#endif
#ifdef KORVANE_FUZZ_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace fuzz {

namespace detail {

// The byte the allocation hook writes into fresh blocks; 0 leaves them as they come.
inline uint8_t g_freshFill = 0;

inline void FillFresh(const volatile void* block, size_t size) {
  if (g_freshFill) std::memset(const_cast<void*>(block), g_freshFill, std::min<size_t>(size, size_t{16} << 20));
}

inline void IgnoreFree(const volatile void*) {}

}  // namespace detail

// Runs `read` twice, fresh memory filled with 0x7F bytes the first time and 0x01 the second
// (up to 16 MiB of each block), and stops the program when the two results differ: the reader
// used memory it never wrote. Builds without the sanitizer's allocation hooks run it once.
template <class Read>
void CheckSameWhateverFreshMemoryHeld([[maybe_unused]] const char* reader, Read read) {
#ifdef KORVANE_FUZZ_ASAN
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(detail::FillFresh, detail::IgnoreFree) != 0;
  if (hooked) {
    detail::g_freshFill = 0x7F;
    const auto first = read();
    detail::g_freshFill = 0x01;
    const auto second = read();
    detail::g_freshFill = 0;
    if (first == second) return;
    std::fprintf(stderr, "%s: the result depends on memory the reader never wrote\n", reader);
    std::abort();
  }
#endif
  read();
}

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
