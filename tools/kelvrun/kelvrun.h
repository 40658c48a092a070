// kelvrun: trims sprite files to the animations a manifest needs, reports how a sprite's bytes
// are spread over its collections, and self-tests the trimming over many files.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace qs {

struct KelvrunArgs {
  std::string manifest;  // empty: no manifest, every used collection is kept
  bool dropUnreferenced = false;
  bool report = false;
  bool selftest = false;
  bool help = false;
  std::vector<std::string> files;  // positional arguments in order
  std::string unknownOption;       // the first argument that looks like an option but is none
};

KelvrunArgs ParseKelvrunArgs(int argc, char** argv);

// Lower-case sequence names, one per line; "#" starts a comment, blank lines are skipped.
std::set<std::string> ParseManifest(const std::string& text);

// Each returns the program's exit code.
int RunTrimMode(const KelvrunArgs& args);
int RunReportMode(const std::vector<std::string>& files);
int RunSelftestMode(const std::vector<std::string>& files);

}  // namespace qs
