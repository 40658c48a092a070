// Runs a fuzz target without libFuzzer, for the test suite: every seed as it is, then a fixed
// set of damaged copies of each (bits flipped, bytes overwritten with edge values, cut,
// doubled or dropped), the same on every run. When an input crashes the program it is kept in
// the working folder and the command that repeats it is printed.
//   fuzz_<reader> [--mutations N] <seed file or folder>...
#include <fcntl.h>
#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_input.h"

#ifdef KORVANE_FUZZ_ASAN
#include <sanitizer/common_interface_defs.h>
// Fresh allocations hold 0x7F bytes rather than zeros (up to 16 MiB each, not only the first
// 4 KiB): a reader that uses memory it never wrote then computes with large values, and the
// sanitizer reports the overflow. Options given in ASAN_OPTIONS come on top of these.
extern "C" const char* __asan_default_options() { return "malloc_fill_byte=127:max_malloc_fill_size=16777216"; }
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes* g_current = nullptr;
char g_keptPath[4096];
char g_program[4096];

// Writes the input being run; only calls that are safe in a signal handler.
void KeepCurrent() {
  if (!g_current) return;
  int fd = open(g_keptPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  size_t done = 0;
  while (done < g_current->size()) {
    ssize_t wrote = write(fd, g_current->data() + done, g_current->size() - done);
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
  close(fd);
  const char* parts[] = {"\nfuzz replay: the input is kept in ", g_keptPath, "\nrepeat it with: ", g_program, " ",
                         g_keptPath, "\n"};
  for (const char* part : parts) {
    ssize_t ignored = write(2, part, std::strlen(part));
    (void)ignored;
  }
}

void OnSignal(int signal) {
  KeepCurrent();
  std::signal(signal, SIG_DFL);
  raise(signal);
}

struct Random {
  uint64_t state;
  uint64_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }
};

void Mutate(Bytes* bytes, Random& random) {
  static const uint32_t kEdges[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
  int steps = 1 + static_cast<int>(random.Below(3));
  for (int step = 0; step < steps; ++step) {
    size_t size = bytes->size();
    switch (random.Below(6)) {
      case 0:
        if (size) (*bytes)[random.Below(size)] ^= static_cast<uint8_t>(1u << random.Below(8));
        break;
      case 1:
        if (size) (*bytes)[random.Below(size)] = static_cast<uint8_t>(random.Next());
        break;
      case 2:
        if (size >= 4) {
          uint32_t value = kEdges[random.Below(std::size(kEdges))];
          size_t at = random.Below(size - 3);
          for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
        }
        break;
      case 3:
        bytes->resize(random.Below(size + 1));
        break;
      case 4:
        if (size) {
          size_t from = random.Below(size), count = 1 + random.Below(std::min<size_t>(size - from, 64));
          Bytes chunk(bytes->begin() + from, bytes->begin() + from + count);
          bytes->insert(bytes->begin() + random.Below(size + 1), chunk.begin(), chunk.end());
        }
        break;
      case 5:
        if (size) {
          size_t from = random.Below(size), count = 1 + random.Below(std::min<size_t>(size - from, 64));
          bytes->erase(bytes->begin() + from, bytes->begin() + from + count);
        }
        break;
    }
  }
}

void Run(const Bytes& input) {
  g_current = &input;
  LLVMFuzzerTestOneInput(input.data(), input.size());
  g_current = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  int mutations = 100;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--mutations" && i + 1 < argc) {
      mutations = std::atoi(argv[++i]);
      continue;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(arg, ec)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg, ec)) files.push_back(entry.path().string());
    } else {
      files.push_back(arg);
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "fuzz replay: no inputs\n");
    return 1;
  }
  std::snprintf(g_program, sizeof g_program, "%s", argv[0]);
  std::snprintf(g_keptPath, sizeof g_keptPath, "crash-%s",
                std::filesystem::path(argv[0]).filename().string().c_str());
  for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, OnSignal);
#ifdef KORVANE_FUZZ_ASAN
  __sanitizer_set_death_callback(KeepCurrent);
#endif
  size_t runs = 0;
  for (size_t f = 0; f < files.size(); ++f) {
    std::ifstream in(files[f], std::ios::binary);
    const Bytes seed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Run(seed);
    ++runs;
    Random random{0x9E3779B97F4A7C15ull ^ (f + 1) * 0x100000001B3ull};
    for (int m = 0; m < mutations; ++m) {
      Bytes copy = seed;
      Mutate(&copy, random);
      Run(copy);
      ++runs;
    }
  }
  std::printf("fuzz replay: %zu inputs from %zu seeds\n", runs, files.size());
  return 0;
}
