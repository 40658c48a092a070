/*
 * Tests the interface's start-up and drawing against small gui trees written to temporary folders.
 * Init reads fonts, style, locale and cursors from such a tree into a Ui, and the tests then read
 * its fields or draw into a small Frame and count the touched pixels. The later tests go through
 * DumpImages and StartInterface, whose results are the text they print and the value they return.
 * That output is captured, and each capture has to be fetched before the next one begins.
 */
#include "ui/ui.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/gui_tree.h"
#include "support/png_builder.h"
#include "ui/canvas_frame.h"
#include "ui/png_reader.h"
#include "ui/run_hooks.h"

namespace {

using fixture::Bytes;
using fixture::Frame;

// Pixels are compared as four bytes in the order red, green, blue, alpha, which is also how
// Frame::Px returns them.
const std::vector<uint8_t> kRed = {255, 0, 0, 255};
const std::vector<uint8_t> kGreen = {0, 255, 0, 255};

// A Ui has to be usable before Init. The 800 wide bar is centred in 1024, giving x = (1024 - 800)
// / 2 = 112. The traced viewport height of 640 is the area above the 128 pixel bar, so the bar
// starts at y = 640.
TEST(Ui, DefaultsBeforeInit) {
  game::Ui ui;
  EXPECT_FALSE(ui.ready);
  EXPECT_EQ(ui.cursorName, "normal");
  EXPECT_EQ(ui.TraceLayout(),
            "ui: screen=0 bar=(112,640,800x128) viewport=1024x640 mouse=(-1,-1) drag=0 cursor=normal skill='' "
            "tooltip=''\n");
  // Far enough in the past that a first tab click is not taken for the second half of a double
  // click: at clock 100 the gap is 100100 ms, while 400 ms is already too long.
  EXPECT_EQ(ui.lastTabClickMs, -100000);
  EXPECT_EQ(ui.shownVolumes[3], 100);
  EXPECT_EQ(ui.style.windowText, 0xC4C4C4u);
  // The pointer lies inside the frame, so the missing cursor pictures are the reason nothing is
  // drawn, not the position.
  Frame f(16, 16);
  ui.pointerX = ui.pointerY = 5;
  ui.DrawCursor(f.canvas);
  ui.DrawPointer(f.canvas, 5, 5);
  EXPECT_EQ(f.Drawn(), 0u);
}

// Modal centres a box of the given size in the area above the bar. For 316 x 416 that gives x0 =
// (1024 - 316) / 2 = 354 and y0 = (640 - 416) / 2 = 112. A box taller than the area is pinned to
// the top: with a height of 500 the sum is (372 - 416) / 2 = -22, which becomes 0.
TEST(Ui, ModalMessagesAndTrace) {
  game::Ui ui;
  game::Ui::Rect r = ui.Modal(316, 416);
  EXPECT_EQ(r.x0, 354);
  EXPECT_EQ(r.y0, 112);
  EXPECT_EQ(r.x1, 670);
  EXPECT_EQ(r.y1, 528);
  ui.viewportHeight = 500;
  EXPECT_EQ(ui.Modal(316, 416).y0, 0);
  ui.viewportHeight = 768;
  EXPECT_EQ(ui.Modal(316, 641).y0, 0);  // a difference of -1 halves to 0
  for (int i = 0; i < 65; ++i) ui.PushMessage("line " + std::to_string(i));
  ASSERT_EQ(ui.messages.size(), 64u);
  EXPECT_EQ(ui.messages.front(), "line 1");
  EXPECT_EQ(ui.messages.back(), "line 64");
  ui.tooltip = std::string(400, 't');
  ui.frameTrace = "screen text\n";
  std::string trace = ui.TraceLayout();
  // The layout line is cut at 255 characters, so the long tooltip also costs it its closing
  // newline. The frame trace is appended after the cut and keeps its full 12 characters.
  EXPECT_EQ(trace.size(), 255u + 12u);
  EXPECT_EQ(trace.substr(255), "screen text\n");
}

TEST(Ui, InitNeedsAGuiTree) {
  fixture::TempDir dir;
  fixture::WriteFile(dir / "locale/gui/gui_text.txt", std::string("a = {b}\n"));
  game::Ui ui;
  std::string error;
  EXPECT_FALSE(ui.Init(dir.path, &error));
  EXPECT_EQ(error, dir.path + ": no gui/ tree (extract data/core/gui_0.iwk into it)");
  EXPECT_FALSE(ui.ready);
  EXPECT_EQ(ui.root, nullptr);

  // The same Ui is started again after the failure, so a failed Init must not block a later one. A
  // tree without a style file is still accepted.
  fixture::TempDir bar;
  fixture::GuiTreeOptions options;
  options.styleFile = false;
  options.barImage = true;
  fixture::WriteGuiTree(bar.path, options);
  EXPECT_TRUE(ui.Init(bar.path, &error)) << error;
}

TEST(Ui, InitLoadsStyleLocaleAndCursors) {
  fixture::TempDir dir;
  fixture::GuiTreeOptions options;
  // Each line tests one way of writing a cursor entry. A missing second coordinate counts as 0,
  // and a point without parentheses leaves the hot spot at 0 but keeps the cursor. Without the
  // equals sign, the closing quote or an uncommented path there is no entry at all.
  options.extraStyle =
      "cursor_normal = \"gui/cursors/nothing.png\" Point(9, 9)\n"  // does not load: keeps the earlier one
      "cursor_select = \"gui/cursors/normal.png\" Point(5)\n"
      "cursor_use = \"gui/cursors/normal.png\" Point 3, 3\n"
      "cursor_move \"gui/cursors/normal.png\"\n"
      "cursor_bad = \"gui/cursors/normal.png\n"
      "cursor_commented = // \"gui/cursors/normal.png\"\n";
  fixture::WriteGuiTree(dir.path, options);
  game::Ui ui;
  std::string error;
  ASSERT_TRUE(ui.Init(dir.path, &error)) << error;
  EXPECT_TRUE(ui.ready);
  EXPECT_EQ(ui.statusLine, "ui: fonts 10/8/12/16 px");
  EXPECT_EQ(ui.style.windowText, 0x0A141Eu);
  EXPECT_EQ(ui.locale.Get("btn_done"), "Done");
  EXPECT_EQ(ui.locale.Get("btn_save"), "Save game");
  EXPECT_EQ(ui.locale.Get("stat_str"), "Strength");

  std::vector<std::string> names;
  for (const auto& [name, cursor] : ui.cursors) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"hand", "normal", "select", "use"}));
  EXPECT_EQ(ui.cursors["normal"].hotX, 1);
  EXPECT_EQ(ui.cursors["normal"].hotY, 2);
  EXPECT_EQ(ui.root->Image(ui.cursors["normal"].image).width, 4);
  EXPECT_EQ(ui.cursors["select"].hotX, 5);
  EXPECT_EQ(ui.cursors["select"].hotY, 0);
  EXPECT_EQ(ui.cursors["use"].hotX, 0);
  // The style file's hand (a ZAR named without extension) replaces the cursors file's.
  EXPECT_EQ(ui.root->Image(ui.cursors["hand"].image).width, 3);
  EXPECT_EQ(ui.cursors["hand"].image, "gui/cursors/hand");
}

TEST(Ui, CursorsDrawAtTheirHotSpotAndFallBackToNormal) {
  fixture::TempDir dir;
  fixture::WriteGuiTree(dir.path);
  game::Ui ui;
  std::string error;
  ASSERT_TRUE(ui.Init(dir.path, &error)) << error;
  ui.viewportWidth = 20;
  ui.viewportHeight = 20;

  Frame f(20, 20);
  f.canvas.SetClip(0, 0, 1, 1);  // drawing a cursor resets the clip to the viewport
  ui.pointerX = 10;
  ui.pointerY = 10;
  ui.cursorName = "hand";
  ui.DrawCursor(f.canvas);
  // The hand is 3 x 3 with its hot spot at (0, 0), so it covers 10 to 12 both ways, 9 pixels.
  EXPECT_EQ(f.Px(10, 10), kGreen);
  EXPECT_EQ(f.Px(12, 12), kGreen);
  EXPECT_EQ(f.Drawn(), 9u);

  Frame g(20, 20);
  ui.cursorName = "attack";  // its image never loaded
  ui.DrawCursor(g.canvas);
  // The normal cursor is 4 x 4 with hot spot (1, 2), so at pointer (10, 10) it starts at (9, 8)
  // and ends at (12, 11).
  EXPECT_EQ(g.Px(9, 8), kRed);
  EXPECT_EQ(g.Px(12, 11), kRed);
  EXPECT_EQ(g.Drawn(), 16u);

  Frame h(20, 20);
  // One negative coordinate is enough to suppress the cursor, whichever axis it is on.
  ui.pointerX = -1;
  ui.DrawCursor(h.canvas);
  ui.DrawPointer(h.canvas, 3, -1);
  EXPECT_EQ(h.Drawn(), 0u);
  ui.DrawPointer(h.canvas, 0, 0);  // hot spot (1, 2): the image starts above and left
  EXPECT_EQ(h.Px(0, 0), kRed);
  EXPECT_EQ(h.Px(2, 1), kRed);
  // The image starts at (-1, -2), which leaves 3 of its columns and 2 of its rows inside the
  // frame.
  EXPECT_EQ(h.Drawn(), 6u);

  // The picture cache empties the cursors' pictures to take another: the cursor is still drawn.
  ui.root->imageBudget = 1;
  // A cursor stores its picture's name rather than the picture, so the name can be looked up again
  // after the cache has let the picture go.
  ASSERT_TRUE(ui.root->Image("gui/cursors/normal.png").valid);
  Frame k(20, 20);
  ui.pointerX = 10;
  ui.cursorName = "hand";
  ui.DrawCursor(k.canvas);
  EXPECT_EQ(k.Px(10, 10), kGreen);
  EXPECT_EQ(k.Drawn(), 9u);
}

TEST(Ui, ASecondInitReplacesTheIndexAndAFailedOneChangesNothing) {
  fixture::TempDir first;
  fixture::WriteGuiTree(first.path);
  fixture::TempDir second;
  fixture::GuiTreeOptions blue;
  blue.extraStyle = "color_panelFace = {Color(0, 0, 255)}\n";
  fixture::WriteGuiTree(second.path, blue);
  fixture::WriteFile(second / "gui/cursors/normal.png", fixture::PngRgba(1, 1, {0, 0, 255, 255}));
  fixture::TempDir broken;
  fixture::GuiTreeOptions noFonts;
  noFonts.requiredFonts = false;
  // The broken tree carries its own colour so that a style applied before the font failure would
  // show up in panelFace.
  noFonts.extraStyle = "color_panelFace = {Color(1, 1, 1)}\n";
  fixture::WriteGuiTree(broken.path, noFonts);

  game::Ui ui;
  std::string error;
  ASSERT_TRUE(ui.Init(first.path, &error)) << error;
  ASSERT_TRUE(ui.Init(second.path, &error)) << error;
  EXPECT_EQ(ui.root->dataRoot, second.path);
  EXPECT_EQ(ui.style.panelFace, 0x0000FFu);
  EXPECT_EQ(ui.cursors["normal"].image, "gui/cursors/normal.png");
  EXPECT_EQ(ui.root->Image(ui.cursors["normal"].image).width, 1);

  // A plain pointer for comparing identity only; ui.root remains the owner.
  const game::ResourceRoot* kept = ui.root.get();
  auto cursors = ui.cursors;
  EXPECT_FALSE(ui.Init(broken.path, &error));
  EXPECT_EQ(error.rfind("font: ", 0), 0u) << error;
  EXPECT_TRUE(ui.ready);
  EXPECT_EQ(ui.root.get(), kept);
  EXPECT_EQ(ui.style.panelFace, 0x0000FFu);
  EXPECT_TRUE(ui.style.normal.loaded);
  ASSERT_EQ(ui.cursors.size(), cursors.size());
  EXPECT_EQ(ui.cursors["normal"].image, cursors["normal"].image);
  // The kept cursors still point at live images.
  Frame f(8, 8);
  ui.viewportWidth = ui.viewportHeight = 8;
  ui.pointerX = 1;
  ui.pointerY = 2;
  ui.DrawCursor(f.canvas);
  EXPECT_EQ(f.Px(0, 0), (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST(ImageDump, PrintsEachRequestAndWritesPictures) {
  fixture::TempDir dir;
  fixture::WriteGuiTree(dir.path);
  fixture::WriteFile(dir / "gui/back/panel.zar", fixture::ZarSolid(5, 3, 0x336699));
  game::Ui ui;
  std::string error;
  ASSERT_TRUE(ui.Init(dir.path, &error)) << error;
  const std::string out = dir / "panel.png";
  testing::internal::CaptureStdout();
  // A request is a picture name, optionally followed by a colon and the file to write it to as
  // PNG. The written file is read back below, where 0x336699 must come out as the bytes 33, 66, 99
  // and full alpha.
  int code = game::DumpImages(ui, {"gui/back/panel.zar:" + out, "gui/cursors/normal.png", "gui/cursors/hand"});
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  char line[512];
  std::string want;
  std::snprintf(line, sizeof line, "IMAGE %-34s %-6s %dx%d %zu bytes\n", "gui/back/panel.zar", "zar", 5, 3,
                fixture::ReadFile(dir / "gui/back/panel.zar").size());
  want += line;
  std::snprintf(line, sizeof line, "IMAGE %-34s wrote %s\n", "gui/back/panel.zar", out.c_str());
  want += line;
  std::snprintf(line, sizeof line, "IMAGE %-34s %-6s %dx%d %zu bytes\n", "gui/cursors/normal.png", "png", 4, 4,
                fixture::ReadFile(dir / "gui/cursors/normal.png").size());
  want += line;
  // Without its extension the name resolves to no file: format unknown, 0 bytes, but it decodes.
  std::snprintf(line, sizeof line, "IMAGE %-34s %-6s %dx%d %zu bytes\n", "gui/cursors/hand", "unknown", 3, 3,
                size_t{0});
  want += line;
  EXPECT_EQ(printed, want);
  game::Art written;
  ASSERT_TRUE(game::ReadPng(fixture::ReadFile(out), &written, &error)) << error;
  EXPECT_EQ(written.width, 5);
  EXPECT_EQ(Bytes(written.rgba.begin(), written.rgba.begin() + 4), (Bytes{0x33, 0x66, 0x99, 255}));
}

TEST(ImageDump, FailuresCountAndAnEmptyTailKeepsTheColon) {
  fixture::TempDir dir;
  fixture::WriteGuiTree(dir.path);
  // The length of 20 covers the 8 signature bytes and 12 of text. The file is therefore reported
  // as png although it cannot be decoded.
  fixture::WriteFile(dir / "gui/junk.png", std::string("\x89PNG\r\n\x1a\n and no more", 20));
  game::Ui ui;
  std::string error;
  ASSERT_TRUE(ui.Init(dir.path, &error)) << error;
  testing::internal::CaptureStdout();
  // The slash binds tighter than the plus, so the output path is built first and then appended to
  // the request.
  int code = game::DumpImages(ui, {"gui/junk.png", "gui/cursors/normal.png:", "gui/cursors/normal.png:" +
                                                                                  dir / "no/such/folder/x.png"});
  std::string printed = testing::internal::GetCapturedStdout();
  // Three requests fail here, yet the result is 1: it tells that something failed, not how often.
  EXPECT_EQ(code, 1);
  std::vector<std::string> lines = {};
  size_t start = 0;
  // Only text ended by a newline becomes a line, so the count of four also requires the last
  // message to be terminated. The third request accounts for two of them, its picture line and
  // then the write error.
  for (size_t end; (end = printed.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(printed.substr(start, end - start));
  ASSERT_EQ(lines.size(), 4u) << printed;
  char line[512];
  std::snprintf(line, sizeof line, "IMAGE %-34s %-6s FAILED", "gui/junk.png", "png");
  EXPECT_EQ(lines[0], line);
  std::snprintf(line, sizeof line, "IMAGE %-34s %-6s FAILED", "gui/cursors/normal.png:", "unknown");
  EXPECT_EQ(lines[1], line);
  std::snprintf(line, sizeof line, "IMAGE %-34s write %s: ", "gui/cursors/normal.png",
                (dir / "no/such/folder/x.png").c_str());
  // Only the start of the line is compared, since the text after the path gives the reason for the
  // failure.
  EXPECT_EQ(lines[3].rfind(line, 0), 0u) << lines[3];

  game::Ui off;  // interface not started: every request fails
  testing::internal::CaptureStdout();
  code = game::DumpImages(off, {"gui/cursors/normal.png"});
  printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  std::snprintf(line, sizeof line, "IMAGE %-34s %-6s FAILED\n", "gui/cursors/normal.png", "unknown");
  EXPECT_EQ(printed, line);
}

TEST(StartInterface, PrintsTheSummaryOrTheError) {
  fixture::TempDir dir;
  fixture::WriteGuiTree(dir.path);
  fixture::WriteFile(dir / "locale/missions/m05/text.txt", std::string("m_key = {Mission text}\n"));
  game::Ui ui;
  testing::internal::CaptureStdout();
  // The first path is used although a second is given. The mission's file name, m05, selects the
  // folder under locale/missions whose text joins the interface's own.
  EXPECT_TRUE(game::StartInterface(ui, dir.path, "ignored", "campaigns/missions/core/m05.mis"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ui: fonts 10/8/12/16 px\n");
  EXPECT_EQ(ui.locale.Get("m_key"), "Mission text");

  game::Ui other;
  testing::internal::CaptureStderr();
  // A failure is reported on stderr with the prefix "ui: ", while the summary of a successful
  // start goes to stdout.
  EXPECT_FALSE(game::StartInterface(other, "", dir / "empty", ""));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ui: " + dir / "empty" + ": no gui/ tree (extract data/core/gui_0.iwk into it)\n");
}

}  // namespace
