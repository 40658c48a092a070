// Runs a real program for end-to-end tests and collects what it printed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace fixture {

struct RunResult {
  int exit_code = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs `program` with `args` (no shell), with extra environment variables set and the
// working folder `cwd` when not empty. Standard input is empty.
RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const std::map<std::string, std::string>& env = {}, const std::string& cwd = "");

// True when the run ended by a signal (or a shell's 128 and above) or a sanitizer reported
// in its standard error: what a damaged input must never cause.
bool Crashed(const RunResult& r);

// Lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);
// The lines of a text that begin with `prefix`, in order.
std::vector<std::string> Matching(const std::string& text, const std::string& prefix);
// The lines of a text that begin with any of the prefixes, in order.
std::vector<std::string> MatchingAny(const std::string& text, const std::vector<std::string>& prefixes);
// Whether the lines hold this one whole.
bool HasLine(const std::vector<std::string>& lines, const std::string& line);
// The "STATE " lines of the n-th state dump (counted from 0) in korvane's output.
std::vector<std::string> StateDump(const std::string& out, size_t n);

// korvane's arguments for a headless campaign run without sound over the game folder `core`:
// `frames` frames, each of `cam` as a scheduled campaign command in order, then `extra`.
std::vector<std::string> CampaignArgs(const std::string& core, int frames, const std::vector<std::string>& cam,
                                      const std::vector<std::string>& extra = {});

}  // namespace fixture
