// A private X server for tests of real windows: programs started in the background with their
// output in a file, Xvfb on a free display, and pixels of xwd window dumps.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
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

// How long a window test waits for the state it needs before it fails: far beyond what a
// loaded machine running a sanitizer build takes, so that only a state that never comes fails.
constexpr int kWindowWaitSeconds = 120;

// Polls `done` until it holds or `seconds` of wall-clock time have passed; whether it held.
bool WaitUntil(const std::function<bool()>& done, int seconds = kWindowWaitSeconds);

// Xvfb on a display number the server picks itself among the free ones (several tests and
// test runs may start servers at the same time), once it serves clients; the server stops
// with the object.
struct XServer {
  Process process;
  std::string display;
  bool Start(const std::string& xvfb, const std::string& xdotool, const std::string& logDir);
};

// The first window named `name` on the display, once one appears; empty when none does
// before the deadline or the program `owner` ends first.
std::string WaitForWindow(const std::string& xdotool, const std::string& display, const std::string& name,
                          pid_t owner);

// An XWD dump of a window (an id, or "-root" for the whole screen).
std::string DumpWindow(const std::string& xwd, const std::string& display, const std::string& window);

// An XWD dump of the window `*window` named `name`. SDL may replace a window with a new one while
// it sets up its renderer, so an id found early can go stale: when the dump fails, the name is
// looked up again, `*window` takes the new id and that window is dumped.
std::string DumpNamedWindow(const std::string& xwd, const std::string& xdotool, const std::string& display,
                            const std::string& name, std::string* window);

// The colour 0xRRGGBB of a pixel of an XWD dump (true colour, four bytes a pixel, masks
// 0xff0000, 0xff00, 0xff); 0xffffffff when the dump is not of that kind or the pixel outside.
uint32_t XwdPixel(const std::string& xwd, uint32_t x, uint32_t y);
uint32_t Big32(const std::string& bytes, size_t at);

}  // namespace fixture
