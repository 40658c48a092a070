// A started interface with the campaign screens' art, a campaign screens object over it and a
// 1024 x 768 frame to draw into.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "campaign/campaign_ui.h"
#include "support/campaign_screen_art.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "ui/canvas_frame.h"
#include "ui/ui.h"

namespace screens_test {

struct Screens {
  fixture::TempDir dir;
  game::Ui ui;
  game::CampaignUi screens{&ui};
  fixture::Frame frame{1024, 768};
  std::string error;

  explicit Screens(bool art = true, const fixture::GuiTreeOptions& options = {}) {
    fixture::WriteGuiTree(dir.path, options);
    fixture::WriteInterfaceArt(dir.path);
    if (art) fixture::WriteCampaignScreenArt(dir.path);
  }
  // Starts the interface over the files written so far.
  bool Start() { return ui.Init(dir.path, &error); }
  // Drops the decoded pictures so that rewritten files are read again.
  void Reload() { ui.root->DropImages(); }

  uint32_t Rgb(int x, int y) const {
    const uint8_t* p = frame.At(x, y);
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  // Pixels of one colour in a half-open rectangle of the frame.
  int Count(int x0, int y0, int x1, int y1, uint32_t colour) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Rgb(x, y) == colour;
    return n;
  }
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (const auto& hot : screens.hots) ids.push_back(hot.id);
    return ids;
  }
  const game::CampaignUi::Hot* Find(int32_t id) const {
    for (const auto& hot : screens.hots)
      if (hot.id == id) return &hot;
    return nullptr;
  }
};

// Colours of a decoded JPEG are near, not equal, to what was encoded.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 6) {
  for (int shift : {16, 8, 0}) {
    int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
    if (std::abs(d) > tolerance) return false;
  }
  return true;
}

}  // namespace screens_test
