// A started interface and a 1024 x 768 frame for drawing the campaign screens headless, and a
// check that a band of the frame shows a given text.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "campaign/campaign_ui.h"
#include "support/campaign_map_art.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "ui/canvas_frame.h"
#include "ui/ui.h"

namespace campaign_test {

constexpr int kFrameW = 1024;
constexpr int kFrameH = 768;
// The panel colour of the test style, told apart from the black frame.
constexpr uint32_t kWindowFill = 0x14202C;

inline uint32_t RGB(const fixture::Frame& f, int x, int y) {
  const uint8_t* p = f.At(x, y);
  return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

struct ScreenUi {
  fixture::TempDir dir;
  game::Ui ui;
  game::CampaignUi screens{&ui};
  fixture::Frame frame{kFrameW, kFrameH};

  // `art` adds the screens' pictures; `more` writes further files before the interface reads
  // its folder.
  explicit ScreenUi(bool art = false, const std::function<void(const std::string&)>& more = {}) {
    fixture::GuiTreeOptions options;
    options.extraStyle = "color_windowFill = {Color(20, 32, 44)};\n";
    fixture::WriteGuiTree(dir.path, options);
    if (art) fixture::WriteCampaignMapArt(dir.path);
    if (more) more(dir.path);
    std::string error;
    EXPECT_TRUE(ui.Init(dir.path, &error)) << error;
  }
  const game::Style& style() const { return ui.style; }
  std::vector<int32_t> HotIds() const {
    std::vector<int32_t> ids;
    for (const auto& h : screens.hots) ids.push_back(h.id);
    return ids;
  }
  const game::CampaignUi::Hot* FindHot(int32_t id) const {
    for (const auto& h : screens.hots)
      if (h.id == id) return &h;
    return nullptr;
  }
};

// The band [x, x1) x [y, y + font height) of `got` equals `text` drawn at (x, y) in `colour` over
// a plain `background`, and nothing else.
inline ::testing::AssertionResult ShowsText(const fixture::Frame& got, const game::Font& font, int x, int y, int x1,
                                            const std::string& text, uint32_t colour, uint32_t background) {
  fixture::Frame want(got.canvas.width, got.canvas.height);
  want.canvas.Fill(x, y, x1, y + font.height, background, 255);
  want.canvas.SetClip(0, 0, x1, got.canvas.height);
  font.Draw(want.canvas, x, y, text, colour);
  for (int yy = y; yy < y + font.height; ++yy) {
    for (int xx = x; xx < x1; ++xx) {
      if (RGB(got, xx, yy) != RGB(want, xx, yy)) {
        return ::testing::AssertionFailure() << "text '" << text.substr(0, 60) << "' differs at (" << xx << ", "
                                             << yy << "): 0x" << std::hex << RGB(got, xx, yy) << " want 0x"
                                             << RGB(want, xx, yy);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace campaign_test
