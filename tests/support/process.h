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
// The "STATE " lines of the n-th state dump (counted from 0) in korvane's output.
std::vector<std::string> StateDump(const std::string& out, size_t n);

}  // namespace fixture
