/*
 * Checks the trimming on a list of sprite files. TestFile reads one file and puts it through
 * TrimAndVerify twice, first with default options and then with the sample keep list, and gives up
 * at the first pass that fails. RunSelftestMode goes on after a bad file, so one run reports on
 * the whole list, and the shared Totals carry the sums to its last line.
 */
#include <cstdio>

#include "resource/sprite_trim.h"
#include "resource/vfs.h"
#include "tools/kelvrun/kelvrun.h"

namespace qs {

namespace {

// The animations a typical unit shows, for the sample trim.
const std::set<std::string> kSampleKeep = {"stand", "walk", "run", "crouch", "prone", "death1", "idle"};

// A file is counted before it is tested, but its bytes are added only after both passes succeed:
// with three files of which one fails, files is 3, bad is 1 and the byte sums cover two.
struct Totals {
  size_t files = 0;
  int bad = 0;
  uint64_t inputBytes = 0;
  uint64_t outputBytes = 0;
};

// One trim and its verification; false (after printing why) when either fails.
bool TrimAndVerify(const std::string& path, const std::vector<uint8_t>& input,
                   const TrimOptions& options, const char* what, std::vector<uint8_t>* output,
                   TrimStats* stats) {
  std::string error;
  if (!TrimSprite(input, options, output, stats, &error)) {
    std::fprintf(stderr, "  %s: %s failed: %s\n", path.c_str(), what, error.c_str());
    return false;
  }
  if (!VerifyTrim(input, *output, &error)) {
    std::fprintf(stderr, "  %s: %s does not verify: %s\n", path.c_str(), what, error.c_str());
    return false;
  }
  return true;
}

bool TestFile(const std::string& path, Totals* totals) {
  std::vector<uint8_t> input, output;
  std::string error;
  if (!ReadWholeFile(path, &input, &error)) {
    std::fprintf(stderr, "  %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  TrimOptions repack;
  TrimStats stats;
  if (!TrimAndVerify(path, input, repack, "repack", &output, &stats)) return false;
  TrimOptions trim;
  trim.keep = kSampleKeep;
  // The setting that --drop-unreferenced makes in trim mode.
  trim.keepUnreferenced = false;
  if (!TrimAndVerify(path, input, trim, "trim", &output, &stats)) return false;
  std::printf("  ok %-56s %2zu/%2zu collections  %9llu -> %9llu\n", path.c_str(),
              static_cast<size_t>(stats.copied), static_cast<size_t>(stats.collections),
              static_cast<unsigned long long>(stats.inputBytes),
              static_cast<unsigned long long>(stats.outputBytes));
  totals->inputBytes += stats.inputBytes;
  totals->outputBytes += stats.outputBytes;
  return true;
}

}  // namespace

int RunSelftestMode(const std::vector<std::string>& files) {
  Totals totals;
  for (const std::string& path : files) {
    ++totals.files;
    if (!TestFile(path, &totals)) ++totals.bad;
  }
  // The input sum stays 0 when the list is empty or no file passed, and must not be divided by.
  // 2000 bytes in and 500 out give 25.0.
  double percent = totals.inputBytes == 0
                       ? 0.0
                       : 100.0 * static_cast<double>(totals.outputBytes) /
                             static_cast<double>(totals.inputBytes);
  std::printf("kelvrun selftest: %zu files, %d bad; sample trim %llu -> %llu bytes (%.1f%%)\n",
              totals.files, totals.bad, static_cast<unsigned long long>(totals.inputBytes),
              static_cast<unsigned long long>(totals.outputBytes), percent);
  return totals.bad > 0 ? 1 : 0;
}

}  // namespace qs
