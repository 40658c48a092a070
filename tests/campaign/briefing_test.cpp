// The briefing page: word wrapping, tab lines, scrolling and its bar, the start button, and a
// page drawn with a font that did not load.
#include <gtest/gtest.h>

#include "campaign/screens_fixture.h"
#include "campaign/page_origin.h"

namespace {

using screens_test::Screens;


using Lines = std::vector<std::string>;

// A briefing screen whose normal font is `fontHeight` pixels high.
struct BriefScreen : Screens {
  explicit BriefScreen(int fontHeight = 12) {
    fixture::WriteFile(dir / "gui/font/fnt_monitor.png", fixture::FontStrip(fixture::PrintableWidths(), fontHeight));
    EXPECT_TRUE(Start()) << error;
  }
  void Draw() { screens.DrawBriefing(frame.canvas, 1024, 768); }
  // A text of n paragraphs of one short word each.
  static std::string Paragraphs(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "p" + std::to_string(i) + "\\n";
    return text;
  }
  // Height of the scroll bar's thumb and its top, in page pixels; 0, -1 when there is none.
  std::pair<int, int> Thumb() const {
    int rows = 0, top = -1;
    for (int y = 0; y < 600; ++y) {
      if (Rgb(kOx + 700, kOy + y) != kGreen) continue;
      if (top < 0) top = y;
      ++rows;
    }
    return {rows, top};
  }
};

TEST(Briefing, WrapTextBreaksWordsAndParagraphs) {
  BriefScreen s;
  const game::Font& font = s.ui.style.normal;
  const int one = font.Measure("One"), oneTwo = font.Measure("One two");
  struct Case {
    std::string text;
    int width;
    Lines lines;
  };
  const Case cases[] = {
      {"One two\\n\\nThree", 413, {"One two", "", "Three"}},
      {"\\n\\nOne two", 413, {"One two"}},
      {"One two\\n", 413, {"One two"}},
      {"One\\n\\n\\n\\nTwo", 413, {"One", "", "Two"}},
      {"One two", oneTwo, {"One two"}},
      {"One two", oneTwo - 1, {"One", "two"}},
      {"Onetwothree", one, {"Onetwothree"}},
      {"a Onetwothree b", one, {"a", "Onetwothree", "b"}},
      {"One\ttwo\r\nthree", 413, {"One two three"}},
      {"One\x01two", 413, {"One\x01two"}},
      {"  ", 413, {}},
      {"", 413, {}},
      // The last word of a paragraph joins its line whatever its width.
      {"One Onetwothree\\nx", one, {"One Onetwothree", "x"}},
      {"back\\slash n\\", 413, {"back\\slash n\\"}},
  };
  for (const Case& c : cases) EXPECT_EQ(game::WrapText(font, c.text, c.width), c.lines) << c.text;
}

TEST(Briefing, TabsWrapTheirOwnLists) {
  BriefScreen s;
  game::BriefingData& page = s.screens.briefing;
  page.text = "Go north.\\nFind the depot.";
  page.resultLines = {"Depot found", "Two raiders killed"};
  page.minimapCaptions = {"North"};
  page.objectiveLines = {};
  EXPECT_EQ(s.screens.BriefTabLines(0, 413), Lines({"Go north.", "Find the depot."}));
  EXPECT_EQ(s.screens.BriefTabLines(1, 413), Lines({"Depot found", "", "Two raiders killed", ""}));
  EXPECT_EQ(s.screens.BriefTabLines(2, 413), Lines({"North", ""}));
  EXPECT_EQ(s.screens.BriefTabLines(3, 413), Lines());
  EXPECT_EQ(s.screens.BriefTabLines(4, 413), Lines());
  EXPECT_EQ(s.screens.BriefTabLines(-1, 413), Lines());
  s.screens.briefTab = 1;
  s.Draw();
  EXPECT_EQ(s.screens.briefLines, 4);
  // Line height 15: the result lines at page y 67 and 97, nothing on the empty ones.
  const int width = s.ui.style.normal.Measure("Depot found");
  EXPECT_EQ(s.Count(kOx + 275, kOy + 67 + 5, kOx + 690, kOy + 67 + 6, kGreen), width);
  EXPECT_EQ(s.Count(kOx + 275, kOy + 82 + 5, kOx + 690, kOy + 82 + 6, kGreen), 0);
  EXPECT_EQ(s.Count(kOx + 275, kOy + 97 + 5, kOx + 690, kOy + 97 + 6, kGreen),
            s.ui.style.normal.Measure("Two raiders killed"));
}

TEST(Briefing, ScrollsWithinThePageAndShowsItsBar) {
  BriefScreen s;  // font height 12: line height 15, 22 lines visible
  s.screens.briefing.text = BriefScreen::Paragraphs(10);
  s.Draw();
  EXPECT_EQ(s.screens.briefVisible, 22);
  EXPECT_EQ(s.screens.briefLines, 10);
  EXPECT_EQ(s.Thumb().first, 0) << "everything fits: no bar";
  EXPECT_EQ(s.screens.ScrollBriefing(5), 0);

  s.screens.briefing.text = BriefScreen::Paragraphs(100);
  s.Draw();
  EXPECT_EQ(s.screens.briefLines, 100);
  EXPECT_EQ(s.Thumb(), std::make_pair(74, 55));  // 22 * 340 / 100
  EXPECT_EQ(s.screens.ScrollBriefing(1000), 78);
  EXPECT_EQ(s.screens.briefScroll, 78);
  s.Draw();
  EXPECT_EQ(s.Thumb(), std::make_pair(74, 55 + 266));
  // The last line stands at the bottom of the page, and nothing is drawn past the clip.
  const game::Font& font = s.ui.style.normal;
  EXPECT_EQ(s.Count(kOx + 275, kOy + 67 + 5, kOx + 690, kOy + 67 + 6, kGreen), font.Measure("p78"));
  EXPECT_EQ(s.Count(kOx + 275, kOy + 67 + 21 * 15 + 5, kOx + 690, kOy + 67 + 21 * 15 + 6, kGreen), font.Measure("p99"));
  EXPECT_EQ(s.screens.ScrollBriefing(-1000), 0);
  EXPECT_EQ(s.screens.ScrollBriefing(-1), 0);
  EXPECT_EQ(s.screens.ScrollBriefing(3), 3);
  s.Draw();
  EXPECT_EQ(s.Thumb(), std::make_pair(74, 55 + 266 * 3 / 78));

  // A scroll set past the end, or below the start, is brought back when the page is drawn.
  s.screens.briefScroll = 500;
  s.Draw();
  EXPECT_EQ(s.screens.briefScroll, 78);
  s.screens.briefScroll = -5;
  s.Draw();
  EXPECT_EQ(s.screens.briefScroll, 0);
  // A shorter tab drawn next lowers the scroll with it.
  s.screens.briefScroll = 50;
  s.screens.briefing.text = BriefScreen::Paragraphs(30);
  s.Draw();
  EXPECT_EQ(s.screens.briefScroll, 8);
  // A very long page keeps a thumb of 16 pixels.
  s.screens.briefing.text = BriefScreen::Paragraphs(1000);
  s.Draw();
  EXPECT_EQ(s.Thumb().first, 16);
}

TEST(Briefing, TabsAndStartButton) {
  for (bool debrief : {false, true}) {
    SCOPED_TRACE(debrief);
    BriefScreen s;
    s.screens.briefing.isDebrief = debrief;
    s.screens.pointerX = kOx + 20;
    s.screens.pointerY = kOy + 322 + 30 * 2 + 3;
    s.screens.status = "Mission 2";
    s.Draw();
    ASSERT_EQ(s.Ids(), std::vector<int32_t>({5000, 5001, 5002, 5003, 5004, 34}));
    for (int i = 0; i < 5; ++i) {
      const auto& tab = s.screens.hots[static_cast<size_t>(i)];
      EXPECT_EQ(std::vector<int>({tab.x0, tab.y0, tab.x1, tab.y1}),
                std::vector<int>({kOx + 16, kOy + 322 + 30 * i, kOx + 141, kOy + 346 + 30 * i}));
    }
    // Only the tab under the pointer is highlighted.
    EXPECT_GT(s.Count(kOx + 48, kOy + 383, kOx + 138, kOy + 403, 0x00FF00), 0);
    EXPECT_EQ(s.Count(kOx + 48, kOy + 323, kOx + 138, kOy + 343, 0x00FF00), 0);
    EXPECT_GT(s.Count(kOx + 48, kOy + 323, kOx + 138, kOy + 343, 0xE0D078), 0);

    const std::string text = debrief ? "Done" : "Start mission";
    const int w = s.ui.style.normal.Measure(text);
    const int x = kOx + 275 + (413 - w) / 2;
    const auto* start = s.Find(34);
    EXPECT_EQ(std::vector<int>({start->x0, start->y0, start->x1, start->y1}),
              std::vector<int>({x - 8, kOy + 417, x + w + 8, kOy + 427 + 12}));
    EXPECT_EQ(s.Count(kOx, kOy + 421 + 13, kOx + 800, kOy + 421 + 14, kGreen), w) << "underline";
    EXPECT_EQ(s.Count(kOx, kOy + 421 + 5, kOx + 800, kOy + 421 + 6, kGreen), w);
    EXPECT_GT(s.Count(kOx, kOy + 500, kOx + 800, kOy + 516, 0x0A141E), 0) << "status";
    EXPECT_EQ(s.Rgb(kOx + 5, kOy + 5), fixture::kWristdeckColour);
  }
}

// A font that did not load has no height; the page used to divide by it.
TEST(Briefing, AFontThatDidNotLoadStillDrawsAndScrolls) {
  BriefScreen s;
  s.ui.style.normal = game::Font{};
  s.screens.briefing.text = BriefScreen::Paragraphs(400);
  s.Draw();
  EXPECT_EQ(s.screens.briefVisible, 337);
  EXPECT_EQ(s.screens.briefLines, 400);
  EXPECT_EQ(s.screens.ScrollBriefing(10000), 400 - 337);
  s.Draw();
  EXPECT_EQ(s.screens.briefScroll, 63);
  EXPECT_EQ(s.Thumb(), std::make_pair(337 * 340 / 400, 55 + (340 - 286) * 63 / 63));
  EXPECT_EQ(s.Ids(), std::vector<int32_t>({5000, 5001, 5002, 5003, 5004, 34}));
  EXPECT_EQ(s.Find(34)->x0, kOx + 275 + 206 - 8);
  EXPECT_EQ(s.Rgb(kOx + 5, kOy + 5), fixture::kWristdeckColour);
}

}  // namespace
