/*
 * Starts a program in a child process, gathers its two output streams through pipes until both
 * close, and only then collects its exit status. The remaining functions work on the result: they
 * split the text into lines, pick lines by prefix, build an argument list or judge whether a run
 * crashed.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace fixture {

namespace {

// Makes one read, so call it when poll reports the descriptor ready. End of file and a read error
// both clear `open`.
void Drain(int fd, std::string* into, bool* open) {
  char buffer[65536];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into->append(buffer, static_cast<size_t>(n));
  } else {
    *open = false;
  }
}

}  // namespace

RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const std::map<std::string, std::string>& env, const std::string& cwd) {
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int null_in = open("/dev/null", O_RDONLY);
    dup2(null_in, 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    // Set after the fork, so the test's own environment stays unchanged.
    for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
    // The folder changes before execv, so a relative `program` path is looked up from `cwd`.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; the caller sees exit code 127. _exit skips the exit handlers
    // and stdio buffers copied from the parent.
    _exit(127);
  }
  // While the parent held a write end, its reads would never reach end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  RunResult result;
  bool out_open = true, err_open = true;
  // Both pipes are served together: a child blocked on a full error pipe would never finish its
  // output.
  while (out_open || err_open) {
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    poll(fds, 2, -1);
    if (out_open && (fds[0].revents & (POLLIN | POLLHUP))) Drain(out_pipe[0], &result.out, &out_open);
    if (err_open && (fds[1].revents & (POLLIN | POLLHUP))) Drain(err_pipe[0], &result.err, &err_open);
  }
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  // Waiting comes after draining, since a child stuck on a full pipe could not exit. A signal
  // death leaves exit_code at -1, which Crashed relies on.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

// A final line end adds no empty line, but blank lines inside are kept: "a\r\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> Matching(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(text)) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

std::vector<std::string> MatchingAny(const std::string& text, const std::vector<std::string>& prefixes) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(text)) {
    for (const std::string& prefix : prefixes) {
      if (line.rfind(prefix, 0) == 0) {
        found.push_back(line);
        // A line matching several prefixes is listed once.
        break;
      }
    }
  }
  return found;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> StateDump(const std::string& out, size_t n) {
  std::vector<std::string> block;
  size_t seen = 0;
  for (const std::string& line : Lines(out)) {
    // A "STATE mission=" line opens each dump, so dump n is current while `seen` is n + 1. Other
    // output in between is skipped, and a dump that never came gives an empty list.
    if (line.rfind("STATE mission=", 0) == 0) ++seen;
    if (seen == n + 1 && line.rfind("STATE ", 0) == 0) block.push_back(line);
  }
  return block;
}

std::vector<std::string> CampaignArgs(const std::string& core, int frames, const std::vector<std::string>& cam,
                                      const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"--campaign", "--assets", core, "--no-sound", "--headless", "--frames",
                                   std::to_string(frames)};
  for (const std::string& entry : cam) args.insert(args.end(), {"--cam", entry});
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

bool Crashed(const RunResult& r) {
  // 127, Run's code for a failed start, does not count as a crash.
  return r.exit_code < 0 || r.exit_code >= 128 || r.err.find("Sanitizer") != std::string::npos ||
         r.err.find("runtime error") != std::string::npos;
}

}  // namespace fixture
