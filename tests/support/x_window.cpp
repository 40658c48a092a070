/*
 * Runs programs as child processes on a private X display and reads single pixels from dumps of
 * their windows. XServer::Start launches the server through Spawn, reads the display number it
 * reports and polls until a client gets an answer; after that WaitForWindow finds a window id,
 * DumpWindow captures it and XwdPixel decodes a pixel of the dump. Children are known by pid
 * alone: WaitFor notices an exit and reaps the child, and Stop builds on it. Failures come back as
 * values such as an empty string, false, -1 or 0xffffffff.
 */
#include "support/x_window.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/process.h"

namespace fixture {

std::string FindTool(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::string path = std::string(dir) + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& display,
            const std::string& log, const std::map<std::string, std::string>& env) {
  pid_t pid = fork();
  // The parent leaves here with the child's pid, or with -1 when fork fails; the rest runs in the
  // child only.
  if (pid != 0) return pid;
  int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int in = open("/dev/null", O_RDONLY);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  // Set last, so an entry of the caller wins over the defaults above and over `display`.
  for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from the
  // parent, and WaitFor then reports 127.
  _exit(127);
}

// Checks first and then sleeps 50 ms, so an `ms` of 0 means one check and 3000 up to 61. Death by
// a signal gives 128, which keeps it apart from -1.
int WaitFor(pid_t pid, int ms) {
  for (int waited = 0; waited <= ms; waited += 50) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

void Stop(pid_t pid) {
  // kill reads 0 and -1 as whole sets of processes, so the pid of a process that never started
  // must not reach it.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (WaitFor(pid, 3000) == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

bool WaitUntil(const std::function<bool()>& done, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (true) {
    // Tested before the clock, so `done` runs at least once and a state reached during the last
    // sleep still counts.
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool XServer::Start(const std::string& xvfb, const std::string& xdotool, const std::string& logDir) {
  // -displayfd: the server takes the first display number nobody holds, atomically, and writes
  // it to the pipe once it listens; choosing a number here could race another test's server.
  int ready[2];
  if (pipe(ready) != 0) return false;
  process.pid = Spawn(xvfb,
                      {"-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                       // -noreset: without it the server resets whenever its last client leaves,
                       // and a game connecting during a reset is refused.
                       "-noreset"},
                      "", logDir + "/xvfb.log");
  // The server has inherited its own copy of the write end. With this one closed, the pipe reports
  // end of file when the server goes away.
  close(ready[1]);
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWindowWaitSeconds);
  // The number may arrive in pieces, and only the newline proves it complete: "12\n" gives the
  // display ":12".
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd fd = {ready[0], POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) {
      if (WaitFor(process.pid, 0) != -1) break;  // the server ended
      continue;
    }
    char buffer[16];
    const ssize_t n = read(ready[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<size_t>(n));
  }
  close(ready[0]);
  if (number.find('\n') == std::string::npos) return false;
  display = ":" + number.substr(0, number.find('\n'));
  // The server listens; make sure it serves a client too.
  const std::map<std::string, std::string> env = {{"DISPLAY", display}};
  return WaitUntil([&] { return Run(xdotool, {"getdisplaygeometry"}, env).exit_code == 0; });
}

std::string WaitForWindow(const std::string& xdotool, const std::string& display, const std::string& name,
                          pid_t owner) {
  std::string window;
  WaitUntil([&] {
    const RunResult found = Run(xdotool, {"search", "--name", name}, {{"DISPLAY", display}});
    if (found.exit_code == 0 && !found.out.empty()) window = Lines(found.out)[0];
    return !window.empty() || WaitFor(owner, 0) != -1;
  });
  return window;
}

std::string DumpWindow(const std::string& xwd, const std::string& display, const std::string& window) {
  if (window == "-root") return Run(xwd, {"-root", "-display", display, "-silent"}).out;
  return Run(xwd, {"-id", window, "-display", display, "-silent"}).out;
}

std::string DumpNamedWindow(const std::string& xwd, const std::string& xdotool, const std::string& display,
                            const std::string& name, std::string* window) {
  std::string dump = DumpWindow(xwd, display, *window);
  // The fixed part of an XWD header takes 100 bytes, so anything shorter means the dump failed.
  if (dump.size() >= 100) return dump;
  const RunResult found = Run(xdotool, {"search", "--name", name}, {{"DISPLAY", display}});
  if (found.exit_code != 0 || found.out.empty()) return dump;
  *window = Lines(found.out).back();
  return DumpWindow(xwd, display, *window);
}

uint32_t Big32(const std::string& b, size_t at) {
  // Each char goes through uint8_t first, or a byte of 0x80 and above would be sign-extended over
  // the higher ones. The caller makes sure that four bytes exist at `at`.
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 | static_cast<uint8_t>(b[at + 1]) << 16 |
         static_cast<uint8_t>(b[at + 2]) << 8 | static_cast<uint8_t>(b[at + 3]);
}

uint32_t XwdPixel(const std::string& xwd, uint32_t x, uint32_t y) {
  if (xwd.size() < 100) return 0xffffffffu;
  const uint32_t headerSize = Big32(xwd, 0), width = Big32(xwd, 16), height = Big32(xwd, 20);
  const uint32_t byteOrder = Big32(xwd, 28), bytesPerLine = Big32(xwd, 48), colours = Big32(xwd, 76);
  // The zero test must come before the division. A width of 1280 with 5120 bytes a line gives 4
  // and passes.
  if (width == 0 || bytesPerLine / width != 4 || x >= width || y >= height) return 0xffffffffu;
  // Pixels follow the header and a colour map of 12 bytes an entry. With a header of 104, 256
  // colours and 5120 bytes a line, pixel (2, 1) lies at 104 + 3072 + 5120 + 8 = 8304.
  const size_t at = static_cast<size_t>(headerSize) + static_cast<size_t>(colours) * 12 +
                    static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * 4;
  if (at + 4 > xwd.size()) return 0xffffffffu;
  const auto* p = reinterpret_cast<const uint8_t*>(xwd.data() + at);
  const uint32_t pixel = byteOrder == 0 ? (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24)
                                        : (static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
  // Dropping the top byte also keeps a real pixel from ever equalling the 0xffffffff of a failure.
  return pixel & 0xffffff;
}

}  // namespace fixture
