#include "support/x_window.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/process.h"

namespace fixture {

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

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
  if (pid != 0) return pid;
  int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int in = open("/dev/null", O_RDONLY);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

int WaitFor(pid_t pid, int ms) {
  for (int waited = 0; waited <= ms; waited += 50) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (WaitFor(pid, 3000) == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

bool XServer::Start(const std::string& xvfb, const std::string& xdotool, const std::string& logDir,
                    int firstNumber) {
  for (int n = firstNumber; n < firstNumber + 50 && display.empty(); ++n) {
    const std::string num = std::to_string(n);
    if (Exists("/tmp/.X" + num + "-lock") || Exists("/tmp/.X11-unix/X" + num)) continue;
    // -noreset: without it the server resets whenever its last client leaves, and a game
    // connecting during a reset is refused.
    process.pid = Spawn(xvfb, {":" + num, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, "",
                        logDir + "/xvfb.log");
    for (int waited = 0; waited < 10000 && display.empty(); waited += 50) {
      if (Exists("/tmp/.X11-unix/X" + num)) display = ":" + num;
      if (WaitFor(process.pid, 0) != -1) break;  // lost the race for this number
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (display.empty()) {
      Stop(process.pid);
      process.pid = -1;
    }
  }
  if (display.empty()) return false;
  // The socket appears before the server takes clients: wait until one is served.
  const std::map<std::string, std::string> env = {{"DISPLAY", display}};
  const auto ready = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Run(xdotool, {"getdisplaygeometry"}, env).exit_code != 0) {
    if (std::chrono::steady_clock::now() > ready) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

uint32_t Big32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 | static_cast<uint8_t>(b[at + 1]) << 16 |
         static_cast<uint8_t>(b[at + 2]) << 8 | static_cast<uint8_t>(b[at + 3]);
}

uint32_t XwdPixel(const std::string& xwd, uint32_t x, uint32_t y) {
  if (xwd.size() < 100) return 0xffffffffu;
  const uint32_t headerSize = Big32(xwd, 0), width = Big32(xwd, 16), height = Big32(xwd, 20);
  const uint32_t byteOrder = Big32(xwd, 28), bytesPerLine = Big32(xwd, 48), colours = Big32(xwd, 76);
  if (width == 0 || bytesPerLine / width != 4 || x >= width || y >= height) return 0xffffffffu;
  const size_t at = static_cast<size_t>(headerSize) + static_cast<size_t>(colours) * 12 +
                    static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * 4;
  if (at + 4 > xwd.size()) return 0xffffffffu;
  const auto* p = reinterpret_cast<const uint8_t*>(xwd.data() + at);
  const uint32_t pixel = byteOrder == 0 ? (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24)
                                        : (static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
  return pixel & 0xffffff;
}

}  // namespace fixture
