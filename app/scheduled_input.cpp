// The input and interface lists of the scheduled commands, and the splitting of an entry.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "app/frame_loop.h"
#include "app/scheduled.h"
#include "app/ui_input.h"
#include "app/world_input.h"
#include "resource/util.h"

namespace game {
namespace {

// "x,y" followed by optional words: the numbers are the leading run of digits, '-' and ','
// without its trailing commas.
bool ClickPoint(const std::string& args, int64_t xy[2]) {
  // For "120,80,shift" the run is "120,80,", and dropping the last comma leaves "120,80" to parse.
  size_t end = 0;
  while (end < args.size() && (std::isdigit(static_cast<unsigned char>(args[end])) || args[end] == '-' || args[end] == ',')) {
    ++end;
  }
  while (end > 0 && args[end - 1] == ',') --end;
  return qs::ParseInts(args.substr(0, end).c_str(), 2, xy);
}

// Follows the order of a real click: the interface is offered the press first, and the world gets
// the click only if the interface does not take it. Arguments without a readable point do nothing
// and print nothing.
void InputClick(const std::string& args) {
  int64_t xy[2] = {0, 0};
  if (!ClickPoint(args, xy)) return;
  // The words are searched for anywhere in the arguments, so their order and separators do not
  // matter.
  const bool shift = args.find("shift") != std::string::npos;
  const bool right = args.find("right") != std::string::npos;
  PrintFramePrefix();
  const int x = static_cast<int>(xy[0]), y = static_cast<int>(xy[1]);
  if (UiMouseDown(x, y, right)) {
    // The release follows at the same point, so the press that the interface took is not left held
    // down.
    UiMouseUp(x, y, right);
    std::printf("interface took click (%lld,%lld)\n", static_cast<long long>(xy[0]), static_cast<long long>(xy[1]));
    return;
  }
  WorldClick(x, y, right, shift);
}

void InputBand(const std::string& args) {
  int64_t v[4] = {0, 0, 0, 0};
  // All four numbers must parse, or the entry is dropped before anything is printed.
  if (!qs::ParseInts(args.c_str(), 4, v)) return;
  PrintFramePrefix();
  BandSelect(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]), false);
}

void InputScroll(const std::string& args) {
  int64_t d[2] = {0, 0};
  if (!qs::ParseInts(args.c_str(), 2, d)) return;
  g.camFX += static_cast<double>(d[0]);
  g.camFY += static_cast<double>(d[1]);
  // Clamped before the line is printed, so the report comes after the map limits have been
  // applied.
  ClampCamera();
  PrintFramePrefix();
  std::printf("scroll by (%lld,%lld) -> cam (%lld,%lld)\n", static_cast<long long>(d[0]), static_cast<long long>(d[1]),
              static_cast<long long>(g.camX), static_cast<long long>(g.camY));
}

// Pairs the word used in a command with the number stored in g.ui.screen.
struct ScreenName {
  const char* name;
  int screen;
};

// "debrief" lets a run look at the debriefing without playing the mission to its end.
constexpr ScreenName kUiScreenNames[] = {{"none", 0},      {"inventory", 1}, {"character", 2}, {"wristdeck", 3},
                                       {"knackbook", 4}, {"menu", 5},      {"debrief", 6}};

void UiScreen(const std::string& args) {
  for (const ScreenName& s : kUiScreenNames) {
    if (args != s.name) continue;
    g.ui.screen = s.screen;
    // Ends a drag in progress, so it does not carry over to the new screen.
    g.ui.dragging = false;
  }
  PrintFramePrefix();
  std::printf("ui screen -> %s\n", args.c_str());
}

// One row of a verb table: the word in the entry and the function that receives its arguments.
struct Verb {
  const char* verb;
  void (*run)(const std::string& args);
};

constexpr Verb kInputVerbs[] = {{"click", InputClick}, {"band", InputBand}, {"scroll", InputScroll}};

// The table's function pointers receive only the arguments, so each of these small functions adds
// the verb word that RunUiVerb needs.
void UiAction(const std::string& args) { RunUiVerb("action", args); }
void UiHover(const std::string& args) { RunUiVerb("hover", args); }
void UiClick(const std::string& args) { RunUiVerb("click", args); }
void UiPress(const std::string& args) { RunUiVerb("press", args); }
void UiRelease(const std::string& args) { RunUiVerb("release", args); }
void UiDrag(const std::string& args) { RunUiVerb("drag", args); }

constexpr Verb kUiVerbs[] = {{"screen", UiScreen}, {"action", UiAction},   {"hover", UiHover}, {"click", UiClick},
                             {"press", UiPress},   {"release", UiRelease}, {"drag", UiDrag}};

// Taking the table by reference lets the compiler deduce its length, so tables of different sizes
// share this code. An entry whose verb is not in the table runs nothing.
template <size_t N>
void RunList(const std::vector<std::string>& list, ScheduledList kind, const Verb (&verbs)[N], int64_t firstFrame) {
  ForEachDue(list, kind, firstFrame, [&](const ScheduledEntry& entry) {
    for (const Verb& v : verbs) {
      if (entry.verb == v.verb) v.run(entry.args);
    }
  });
}

}  // namespace

// For example, "12:click:40,50,right" gives frame 12, verb "click" and arguments "40,50,right".
// Only the first two colons split, so the arguments may hold more of them. When the result is
// false, the output is left untouched.
bool ParseScheduled(const std::string& entry, ScheduledList list, ScheduledEntry* out) {
  const size_t first = entry.find(':');
  if (first == std::string::npos) return false;
  const size_t second = entry.find(':', first + 1);
  // atoll stops at the first colon, so the entry need not be cut first.
  out->frame = std::atoll(entry.c_str());
  if (second == std::string::npos) {
    out->verb = entry.substr(first + 1);
    out->args = list == ScheduledList::kOrders ? entry : std::string();
  } else {
    out->verb = entry.substr(first + 1, second - first - 1);
    out->args = entry.substr(second + 1);
  }
  return true;
}

void ForEachDue(const std::vector<std::string>& list, ScheduledList kind, int64_t firstFrame,
                const std::function<void(const ScheduledEntry&)>& run) {
  // The frames form the outer loop so that entries run in frame order even if listed otherwise:
  // with frames 7 to 9 due, "9:..." listed before "7:..." still runs after it. Nothing runs when
  // firstFrame is past the current count.
  for (int64_t frame = firstFrame; frame <= g.frameCount; ++frame) {
    for (const std::string& text : list) {
      ScheduledEntry entry;
      if (ParseScheduled(text, kind, &entry) && entry.frame == frame) run(entry);
    }
  }
}

void RunInputEvents(int64_t firstFrame) { RunList(g.inputEvents, ScheduledList::kInput, kInputVerbs, firstFrame); }

void RunUiEvents(int64_t firstFrame) {
  if (!(g.uiOn && g.ui.ready)) return;
  RunList(g.uiEvents, ScheduledList::kInterface, kUiVerbs, firstFrame);
}

}  // namespace game
