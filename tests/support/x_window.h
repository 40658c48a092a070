// A private X server for tests of real windows: programs started in the background with their
// output in a file, Xvfb on a free display, and pixels of xwd window dumps.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fixture {

// The full path of an installed program, or empty.
std::string FindTool(const std::string& name);

// Starts a program in the background with its output sent to `log`, on `display` when given,
// without sound and without the leak check (SDL's X11 libraries keep memory to the end).
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& display,
            const std::string& log, const std::map<std::string, std::string>& env = {});
// Waits up to `ms` for the child to exit; its exit code, or -1 when it is still running.
int WaitFor(pid_t pid, int ms);
void Stop(pid_t pid);

struct Process {
  pid_t pid = -1;
  ~Process() { Stop(pid); }
};

// Xvfb on the first free display number from `firstNumber` on (50 are tried), once it serves
// clients; the server stops with the object.
struct XServer {
  Process process;
  std::string display;
  bool Start(const std::string& xvfb, const std::string& xdotool, const std::string& logDir, int firstNumber);
};

// The colour 0xRRGGBB of a pixel of an XWD dump (true colour, four bytes a pixel, masks
// 0xff0000, 0xff00, 0xff); 0xffffffff when the dump is not of that kind or the pixel outside.
uint32_t XwdPixel(const std::string& xwd, uint32_t x, uint32_t y);
uint32_t Big32(const std::string& bytes, size_t at);

}  // namespace fixture
