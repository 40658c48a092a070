// The sample game's wristdeck, speech, world text and debrief in one headless korvane run:
// screens opened by name, the mission script's objectives and debrief, and the pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/png_check.h"
#include "support/process.h"
#include "support/sample_deck.h"
#include "support/sample_game.h"

namespace {

#ifdef KORVANE_BIN

constexpr uint32_t kGreen = 0x3cf800;  // the style's default text green and button text

struct Shot {
  fixture::PngFile png;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &png.rgba[(static_cast<size_t>(y) * png.width + x) * 4];
    return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  }
  // Pixels of the box within `tolerance` of the colour in every channel.
  int Count(int x0, int y0, int x1, int y1, uint32_t colour, int tolerance = 0) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t c = At(x, y);
        bool near = true;
        for (int shift : {0, 8, 16}) {
          const int d = static_cast<int>((c >> shift) & 255) - static_cast<int>((colour >> shift) & 255);
          near = near && d <= tolerance && d >= -tolerance;
        }
        n += near;
      }
    return n;
  }
};

// Width of a text in the sample game's fonts: glyph c is 3 + (c - 32) % 4 pixels wide.
int TextWidth(const std::string& text) {
  int w = 0;
  for (char c : text) w += 3 + (c - 32) % 4;
  return w;
}

// The trace block printed for the screenshot of a frame: the lines from its "ui: " line to
// the "wrote" line of that shot.
std::string TraceOf(const std::string& out, const std::string& shot) {
  const size_t wrote = out.find("wrote " + shot);
  if (wrote == std::string::npos) return "";
  const size_t start = out.rfind("ui: screen=", wrote);
  return start == std::string::npos ? "" : out.substr(start, wrote - start);
}

TEST(DeckE2E, WristdeckSpeechWorldTextAndDebriefOfTheSampleGame) {
  fixture::TempDir dir;
  // The checks measure text by the bar fonts' glyph widths.
  const std::string mission = fixture::WriteSampleGame(dir.path, true);
  auto shot = [&](int frame) { return std::to_string(frame) + ":" + (dir / ("shot" + std::to_string(frame) + ".png")); };
  const std::string last = dir / "last.png";
  const fixture::RunResult r = fixture::Run(
      KORVANE_BIN, {"--assets", dir / "core", mission, "--no-sound", "--frames", "34", "--screenshot", last,
                    "--select", "0:0", "--ui-screen", "1:wristdeck", "--shot-at", shot(8),
                    "--ui-screen", "9:none", "--speech", "9:ranger1=sample_hail", "--shot-at", shot(10),
                    "--setvar", "11:show_welcome=1", "--shot-at", shot(20),
                    "--ui-click", "21:549,529",  // the world text's close light
                    "--ui-screen", "22:debrief", "--shot-at", shot(23),
                    "--ui-screen", "24:none", "--setvar", "24:mission_over=1"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  auto load = [&](const std::string& path) {
    Shot s;
    s.png = fixture::ReadPng(path);
    return s;
  };

  // The wristdeck: the panel at (112, 84), its tab buttons, the two objectives of the script.
  const std::string deck = TraceOf(r.out, dir / "shot8.png");
  EXPECT_NE(deck.find("ui: screen=3 "), std::string::npos) << r.out;
  EXPECT_NE(deck.find("objective [ ] sample_obj_pen \"Get into the pen by its gate.\"\n"
                      "objective [ ] sample_obj_raiders \"Drive the two raiders out of the yard.\"\n"),
            std::string::npos)
      << deck;
  const Shot s8 = load(dir / "shot8.png");
  ASSERT_EQ(s8.png.width, 1024);
  EXPECT_EQ(s8.At(812, 104), fixture::kWristdeckColour);
  EXPECT_EQ(s8.At(134, 84 + 322 + 2), 0x484038u);  // the first tab button
  EXPECT_EQ(s8.At(405, 212), kGreen);              // "[ ]" of the first objective
  EXPECT_EQ(s8.At(405, 227), kGreen);              // and of the second, one line lower
  // The minimap in the bar: the selected ranger, the other one and the raiders.
  const int x0 = 122, y0 = 655, x1 = 336, y1 = 755;
  EXPECT_GT(s8.Count(x0, y0, x1, y1, 0xf0f0f0, 1), 0);
  EXPECT_GT(s8.Count(x0, y0, x1, y1, 0x969696, 1), 0);
  EXPECT_GE(s8.Count(x0, y0, x1, y1, 0xe01818, 1), 49);
  EXPECT_EQ(s8.At(328, 662), 0xe0d078u);  // the zoom glyph's plus sign

  // The hail over the first ranger, where the trace says it stands.
  const std::string speech = TraceOf(r.out, dir / "shot10.png");
  const size_t at = speech.find("speech \"Over here!\" at (");
  ASSERT_NE(at, std::string::npos) << speech;
  int cx = 0, top = 0;
  ASSERT_EQ(std::sscanf(speech.c_str() + at, "speech \"Over here!\" at (%d,%d)", &cx, &top), 2);
  const Shot s10 = load(dir / "shot10.png");
  EXPECT_GT(s10.Count(cx - 40, top + 12 + 3, cx + 40, top + 12 + 4, 0xffffff), 20);

  // The welcome text in its box, then closed by its light.
  const std::string welcome = TraceOf(r.out, dir / "shot20.png");
  EXPECT_NE(welcome.find("worldtext \"Click a ranger to select him"), std::string::npos) << welcome;
  const Shot s20 = load(dir / "shot20.png");
  EXPECT_EQ(s20.At(313, 86), fixture::kTutorColour);
  EXPECT_EQ(s20.At(361, 137), kGreen);  // the title "The yard"
  EXPECT_EQ(s20.At(548, 528), 0xd02018u);

  // The debrief opened by name, before the mission has given it anything.
  const std::string empty = TraceOf(r.out, dir / "shot23.png");
  EXPECT_NE(empty.find("ui: screen=6 "), std::string::npos) << empty;
  EXPECT_EQ(empty.find("worldtext"), std::string::npos) << empty;
  EXPECT_NE(empty.find("debrief title \"MISSION DEBRIEFING\"\n"), std::string::npos) << empty;
  const Shot s23 = load(dir / "shot23.png");
  EXPECT_EQ(s23.Count(134, 89, 890, 90, kGreen), TextWidth("EXPERIENCE  0          REPUTATION  +0"));

  // The mission's end opens it by itself, with its title, lines, experience and reputation.
  const std::string end = TraceOf(r.out, last);
  EXPECT_NE(end.find("ui: screen=6 "), std::string::npos) << end;
  EXPECT_NE(end.find("debrief title \"YARD SECURED\"\ndebrief line 1 sample_debrief_pen\n"
                     "debrief line 2 sample_debrief_raiders\n"),
            std::string::npos)
      << end;
  const Shot s34 = load(last);
  EXPECT_EQ(s34.At(132, 300), kGreen);  // the panel's left band
  EXPECT_EQ(s34.Count(156, 73, 890, 74, kGreen), TextWidth("The rangers reached the pen."));
  // Two lines of 15 and a half line each: the footer at 68 + 2 x 22 + 15 = 127.
  EXPECT_EQ(s34.Count(134, 134, 890, 135, kGreen), TextWidth("EXPERIENCE  250          REPUTATION  +3"));
}

#endif

}  // namespace
