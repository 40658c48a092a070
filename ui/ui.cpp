/*
 * Brings the interface up over a data root, adds a mission's texts, and keeps the message list,
 * panel placement and trace line. Init builds the resource index and style aside and swaps them in
 * only once both have loaded; locale and cursors are filled after that. LoadMissionStrings needs
 * that index, so it does nothing before a successful Init.
 */
#include "ui/ui.h"

#include <cstdio>

#include "resource/util.h"
#include "scene/scene.h"
#include "ui/bar_layout.h"

namespace game {

namespace {

constexpr size_t kMaxMessages = 64;

std::string FontHeights(const Style& style) {
  return std::to_string(style.normal.height) + "/" + std::to_string(style.lite.height) + "/" +
         std::to_string(style.medium.height) + "/" + std::to_string(style.large.height);
}

}  // namespace

Ui::Ui() = default;
Ui::~Ui() = default;

bool Ui::Init(const std::string& dataRoot, std::string* error) {
  auto fresh = std::make_unique<ResourceRoot>(dataRoot);
  if (fresh->Resolve("gui/def_style.cfg").empty() && fresh->Resolve("gui/back/game_bar_long.zar").empty()) {
    if (error) *error = dataRoot + ": no gui/ tree (extract data/core/gui_0.iwk into it)";
    return false;
  }
  // The fonts load into a copy so that a failure leaves the running interface as it was.
  Style loaded = style;
  if (!loaded.Load(*fresh, error)) return false;
  // The cursors point into the old index's image cache: drop them before that cache goes.
  cursors.clear();
  root = std::move(fresh);
  style = std::move(loaded);
  // `fresh` is null after the move, so the index is reached through `root` from here on.
  locale.LoadDir(*root, "locale");
  LoadCursors();
  ready = true;
  statusLine = "ui: fonts " + FontHeights(style) + " px";
  return true;
}

void Ui::LoadMissionStrings(const std::string& mission) {
  if (!ready || !root) return;
  const std::string name = qs::FileStem(mission);
  std::vector<std::string> files = root->List("locale/missions/" + name + "/", ".txt");
  // A mission such as "tut2" with no texts of its own takes those of both tutorial folders.
  if (files.empty() && name.compare(0, 3, "tut") == 0) {
    for (const char* folder : {"locale/missions/tutorial1/", "locale/missions/tutorial2/"})
      for (const std::string& file : root->List(folder, ".txt")) files.push_back(file);
  }
  for (const std::string& file : files) locale.LoadMissionFile(file);
}

void Ui::PushMessage(const std::string& line) {
  messages.push_back(line);
  // The 65th message pushes out the oldest, which is at the front.
  if (messages.size() > kMaxMessages) messages.erase(messages.begin());
}

Ui::Rect Ui::Modal(int w, int h) const {
  Rect r;
  r.x0 = (viewportWidth - w) / 2;
  // The height left over, negative when the panel is too tall; it then starts at the top edge. 7
  // left over gives y0 = 3, and -1 gives 0 because integer division drops the fraction.
  int free = viewportHeight - h - kBarHeight;
  r.y0 = free < -1 ? 0 : free / 2;
  r.x1 = r.x0 + w;
  r.y1 = r.y0 + h;
  return r;
}

std::string Ui::TraceLayout() const {
  char line[256];
  // A long tooltip is cut to fit the buffer; frameTrace is appended as a string and stays whole.
  std::snprintf(line, sizeof line,
                "ui: screen=%d bar=(%d,%d,800x128) viewport=%dx%d mouse=(%d,%d) drag=%d cursor=%s skill='%s' "
                "tooltip='%s'\n",
                screen, (viewportWidth - kBarWidth) / 2, viewportHeight - kBarHeight, viewportWidth,
                viewportHeight - kBarHeight, pointerX, pointerY, dragging ? 1 : 0, cursorName.c_str(),
                armedSkill.c_str(), tooltip.c_str());
  return line + frameTrace;
}

bool ValidEntity(const Scene* scene, int index) {
  return scene && index >= 0 && static_cast<size_t>(index) < scene->entities.size();
}

}  // namespace game
