// Interface files, chosen by the first byte: a locale text file, the style file, the cursor
// file or a font strip. The style and cursor files are read over a small interface tree.
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "ui/font.h"
#include "ui/locale.h"
#include "ui/resource_root.h"
#include "ui/style.h"
#include "ui/ui.h"

namespace {

struct Tree {
  fixture::TempDir dir;
  std::string style;
  std::string cursors;
  Tree() {
    fixture::WriteGuiTree(dir.path);
    style = fixture::ReadText(dir / "gui/def_style.cfg");
    cursors = fixture::ReadText(dir / "gui/cursors.cfg");
  }
  // Both files as made, the one named replaced by the input.
  void Write(const std::string& file, const std::string& text) {
    fixture::WriteFile(dir / "gui/def_style.cfg", file == "style" ? text : style);
    fixture::WriteFile(dir / "gui/cursors.cfg", file == "cursors" ? text : cursors);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tree tree;
  int kind = 0;
  if (!fuzz::TakeSelector(&data, &size, 4, &kind)) return 0;
  std::string error;
  if (kind == 0) {
    game::Locale locale;
    locale.LoadMissionFile(fuzz::BytesAsFile(data, size));
    locale.Get("title");
  } else if (kind == 1) {
    tree.Write("style", std::string(reinterpret_cast<const char*>(data), size));
    game::ResourceRoot root(tree.dir.path);
    game::Style style;
    style.Load(root, &error);
  } else if (kind == 2) {
    tree.Write("cursors", std::string(reinterpret_cast<const char*>(data), size));
    game::Ui ui;
    ui.root = std::make_unique<game::ResourceRoot>(tree.dir.path);
    ui.LoadCursors();
  } else {
    game::Font font;
    if (font.Load(fuzz::BytesAsFile(data, size), 1, &error)) font.Measure("The quick brown fox, 0123456789!");
  }
  return 0;
}
