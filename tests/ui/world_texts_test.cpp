// Texts over the world: speech and status texts over units, the world-text box and its close
// light, the objective popup's period, and the tooltip's wrap and placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/canvas_frame.h"
#include "ui/ui_scene_fixture.h"

namespace {

using fixture::kViewH;
using fixture::kViewW;

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Speech, ALineStandsOverItsUnit) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  const int hero = s->Index("mapHero");
  ui.locale.text["hail"] = "Over here!";
  scene.script.floatingTexts.push_back({hero, "hail", scene.clockMs + 4000});
  fixture::Frame f(kViewW, kViewH);
  ui.DrawSpeech(&scene, f.canvas);

  const auto& box = scene.entities[hero].screenBox;
  const int cx = static_cast<int>((int64_t{box[0]} + box[2]) / 2 - s->camX);
  const int by = static_cast<int>(box[3] - s->camY);
  EXPECT_EQ(ui.frameTrace,
            "speech \"Over here!\" at (" + std::to_string(cx) + "," + std::to_string(by - 54) + ")\n");
  // One line of the 11-pixel outline font, its top 54 - 12 above the unit's feet, centred.
  const int w = ui.style.consoleOutline.Measure("Over here!");
  const int top = by - 54 + 12;
  // Glyphs step 2 pixels closer than they are wide, so the last one reaches 2 past the width.
  EXPECT_EQ(f.CountInRow(top + 3, 0, kViewW, 0xffffff), w + 2);
  EXPECT_EQ(f.Rgb(cx - w / 2, top + 3), 0xffffffu);
  EXPECT_EQ(f.Rgb(cx - w / 2 - 1, top + 3), 0u);
  EXPECT_EQ(f.CountInRow(top - 1, 0, kViewW, 0xffffff), 0);
  EXPECT_EQ(f.CountInRow(top + 11, 0, kViewW, 0xffffff), 0);
  EXPECT_EQ(f.canvas.clipY1, kViewH);
}

TEST(Speech, StatusTextsOfEntitiesThatAreGoneAreDropped) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  const int hero = s->Index("mapHero"), mate = s->Index("mate");
  const int past = static_cast<int>(scene.entities.size());
  scene.entities[mate].removed = true;
  const int64_t until = scene.clockMs + 3000;
  scene.statusFloats = {{past + 40, "ent_far", until},
                        {hero, "ent_sneakRevealed", until},
                        {-1, "ent_none", until},
                        {mate, "ent_removed", until},
                        {past, "ent_next", until}};
  scene.script.floatingTexts = {{-1, "narration", until}, {mate, "ent_removed", until}, {past, "ent_past", until}};
  fixture::Frame f(kViewW, kViewH);
  ui.DrawSpeech(&scene, f.canvas);

  EXPECT_EQ(Count(ui.frameTrace, "status "), 1u) << ui.frameTrace;
  EXPECT_EQ(Count(ui.frameTrace, "speech "), 0u) << ui.frameTrace;
  EXPECT_NE(ui.frameTrace.find("status \"ent_sneakRevealed\""), std::string::npos);
  ASSERT_EQ(scene.statusFloats.size(), 1u);
  EXPECT_EQ(scene.statusFloats[0].entity, hero);
  // The script's own texts stay its own: it drops them when their time is up.
  EXPECT_EQ(scene.script.floatingTexts.size(), 3u);

  // The scene shrinking under a kept text drops it at the next frame.
  scene.entities.resize(static_cast<size_t>(hero));
  ui.frameTrace.clear();
  ui.DrawSpeech(&scene, f.canvas);
  EXPECT_TRUE(scene.statusFloats.empty());
  EXPECT_EQ(ui.frameTrace, "");
}

TEST(WorldText, TitleBodyGaugeAndCloseLight) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  ui.style.textGreen = 0x00ff00;
  ui.locale.text["title_titled"] = "Heading";
  ui.locale.text["titled"] = "Body words";
  ui.locale.text["plain"] = "Body words";
  // Words of 80 letters, 320 pixels, each stand on a line of their own: 21 lines are 273
  // pixels high, 22 are 286, past the 282 the box shows.
  std::string lines21, lines22;
  for (int i = 0; i < 22; ++i) (i < 21 ? lines21 : lines22) += std::string(80, 'a') + " ";
  ui.locale.text["lines21"] = lines21;
  ui.locale.text["lines22"] = lines21 + lines22;

  // The 400 x 472 box (no panel image) sits at (312, 84); text from x 360.
  struct Case {
    const char* key;
    bool secondRowDrawn;  // row 154: the title's body line, or nothing below a one-line body
    bool gauge;
  } const cases[] = {{"titled", true, false}, {"plain", false, false}, {"lines21", true, false},
                     {"lines22", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    scene.script.worldText = c.key;
    fixture::Frame f(kViewW, kViewH, 255);
    ui.frameTrace.clear();
    ui.DrawWorldText(&scene, f.canvas);
    EXPECT_EQ(f.Rgb(313, 85), 0x191919u);  // black at 230 over white
    EXPECT_EQ(f.Rgb(361, 137), 0x00ff00u);
    EXPECT_EQ(f.Rgb(361, 154) == 0x00ff00u, c.secondRowDrawn);
    EXPECT_EQ(f.Rgb(677, 130) == 0x00ff00u, c.gauge);  // above any text
    EXPECT_EQ(f.Rgb(544, 524), 0x8a1410u);             // the close light's rim and core
    EXPECT_EQ(f.Rgb(548, 528), 0xd02018u);
    EXPECT_EQ(ui.frameTrace.rfind("worldtext \"", 0), 0u);
  }
  EXPECT_EQ(ui.worldTextRect.x0, 540);
  EXPECT_EQ(ui.worldTextRect.y0, 519);
  EXPECT_EQ(ui.worldTextRect.x1, 647);
  EXPECT_EQ(ui.worldTextRect.y1, 541);

  // A press beside the close area keeps the box; one inside closes it.
  scene.script.worldTextUntil = scene.clockMs + 5000;
  EXPECT_FALSE(ui.MouseDown(&scene, 539, 530, false));
  EXPECT_EQ(scene.script.worldText, "lines22");
  EXPECT_TRUE(ui.MouseDown(&scene, 540, 519, false));
  EXPECT_EQ(scene.script.worldText, "");
  EXPECT_EQ(scene.script.worldTextUntil, 0);
  EXPECT_FALSE(ui.WorldTextPress(&scene, 540, 519));
  fixture::Frame empty(kViewW, kViewH);
  ui.DrawWorldText(&scene, empty.canvas);
  EXPECT_EQ(empty.Drawn(), 0u);
}

// With a normal font 44 pixels high the lines are 47 apart: six make exactly 282 pixels and
// show no gauge, seven do.
TEST(WorldText, TheGaugeShowsOnlyPast282Pixels) {
  fixture::GuiTreeOptions gui;
  gui.extraStyle = "font_normal = \"gui/font/fnt_tall44.png\"\n";
  auto s = fixture::MakeUiScene(gui);
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  fixture::WriteFile(s->guiDir / "gui/font/fnt_tall44.png", fixture::FontStrip(fixture::PrintableWidths(), 44));
  game::Ui& ui = s->ui;
  std::string error;
  ASSERT_TRUE(ui.Init(s->guiDir.path, &error)) << error;
  ui.viewportWidth = kViewW;
  ui.viewportHeight = kViewH;
  ASSERT_EQ(ui.style.normal.height, 44);
  ui.style.textGreen = 0x00ff00;
  game::Scene& scene = s->scene();
  std::string six, seven;
  for (int i = 0; i < 7; ++i) (i < 6 ? six : seven) += std::string(80, 'a') + " ";
  ui.locale.text["six"] = six;
  ui.locale.text["seven"] = six + seven;
  std::string many = six;
  for (int i = 0; i < 144; ++i) many += std::string(80, 'a') + " ";
  ui.locale.text["many"] = many;
  // The gauge's knob: 82320 / (body height + 12) pixels from its top at y 129, at least 12:
  // 82320 / 341 = 241 for seven lines, 82320 / 7062 = 11 for 150.
  struct Case {
    const char* key;
    bool gauge;
    int knob;
  };
  for (const Case& c : {Case{"six", false, 0}, Case{"seven", true, 241}, Case{"many", true, 12}}) {
    scene.script.worldText = c.key;
    fixture::Frame f(kViewW, kViewH);
    ui.DrawWorldText(&scene, f.canvas);
    EXPECT_EQ(f.Rgb(361, 137), 0x00ff00u) << c.key;  // the body is drawn
    EXPECT_EQ(f.Rgb(677, 130) == 0x00ff00u, c.gauge) << c.key;
    if (c.gauge) {
      EXPECT_EQ(f.Rgb(677, 129 + c.knob - 1), 0x00ff00u) << c.key;
      EXPECT_EQ(f.Rgb(677, 129 + c.knob), 0x000000u) << c.key;
    }
  }
}

TEST(ObjectivePopup, ShowsForSixSecondsAfterEachRequest) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  ui.style.textGreen = 0x00ff00;
  scene.script.objectives = {{"obj_a", false}};

  // Never asked for: nothing, not even at the clock's start.
  scene.clockMs = 0;
  fixture::Frame idle(kViewW, kViewH);
  ui.DrawObjectivePopup(&scene, idle.canvas);
  EXPECT_EQ(idle.Drawn(), 0u);

  scene.clockMs = 10000;
  scene.script.objectivePopup = true;
  for (int64_t clock : {10000, 16000, 16001}) {
    SCOPED_TRACE(clock);
    scene.clockMs = clock;
    fixture::Frame f(kViewW, kViewH);
    ui.frameTrace.clear();
    ui.DrawObjectivePopup(&scene, f.canvas);
    EXPECT_FALSE(scene.script.objectivePopup);
    EXPECT_EQ(ui.popupUntil, 16000);
    if (clock > 16000) {
      EXPECT_EQ(f.Drawn(), 0u);
      continue;
    }
    // 420 wide from x 302, y 200; 16 + 24 + one 15-pixel line high.
    EXPECT_EQ(f.Rgb(302, 230), 0x00ff00u);
    EXPECT_EQ(f.Rgb(721, 230), 0x00ff00u);
    EXPECT_EQ(f.Rgb(500, 200), 0x00ff00u);
    EXPECT_EQ(f.Rgb(500, 254), 0x00ff00u);
    EXPECT_EQ(f.At(500, 255)[3], 0);
    EXPECT_EQ(ui.frameTrace, "objective [ ] obj_a \"obj_a\"\n");
  }

  // A new request restarts the period.
  scene.script.objectivePopup = true;
  fixture::Frame again(kViewW, kViewH);
  ui.DrawObjectivePopup(&scene, again.canvas);
  EXPECT_EQ(ui.popupUntil, 22001);
  EXPECT_GT(again.Drawn(), 0u);
}

// The tree's lite font: 8 rows, "a" 3 pixels with its spacing, "b" 4, a space 2; glyphs step
// one pixel closer than they are wide, so a drawn line reaches one past its width.
struct TooltipCase {
  const char* name;
  std::string text;
  int viewportWidth;
  int pointerX, pointerY;
  int left, top;                // the box's corner
  int width;                    // the widest line + 8
  std::vector<int> lineWidths;  // drawn text pixels on each line
};

TEST(Tooltip, WordsWrapAt280PixelsAndTheBoxStaysInTheWindow) {
  game::Ui ui;
  fixture::TempDir dir;
  fixture::WriteGuiTree(dir.path);
  std::string error;
  ASSERT_TRUE(ui.Init(dir.path, &error)) << error;
  const uint32_t text = ui.style.windowText;

  std::string words25;
  for (int i = 0; i < 25; ++i) words25 += (i ? " " : "") + std::string("aaaa");
  const std::string longWord = std::string(100, 'b') + " aaaa";
  const std::string words20 = words25.substr(0, 20 * 5 - 1);
  const TooltipCase cases[] = {
      // 20 words of 12 pixels and 19 spaces make 278; the 21st would make 292.
      {"wrap", words25, kViewW, 100, 300, 114, 273, 286, {278, 68}},
      {"right edge", words25, kViewW, 1000, 300, kViewW - 286, 273, 286, {278, 68}},
      {"top", words25, kViewW, 100, 10, 114, 28, 286, {278, 68}},
      {"wider than the window", words25, 200, 100, 300, 0, 273, 286, {278, 68}},
      {"short", "aaaa", kViewW, 0, 300, 14, 282, 20, {12}},
      {"long word", longWord, kViewW, 100, 300, 114, 273, 408, {400, 12}},
      // Every space counts, two in a row included ("Name  x3" of a pack row), and the box is
      // measured on the text as given: "aa  aa" is 3 + 3 + 2 + 2 + 3 + 3 = 16 wide.
      {"two blanks", "aa  aa", kViewW, 100, 300, 114, 282, 24, {16}},
      {"a leading and a trailing blank", " aa ", kViewW, 100, 300, 114, 282, 18, {10}},
      {"two blanks at the wrap", words20 + "  aaaa", kViewW, 100, 300, 114, 273, 288, {280, 12}},
  };
  for (const TooltipCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.tooltip = c.text;
    ui.pointerX = c.pointerX;
    ui.pointerY = c.pointerY;
    ui.viewportWidth = c.viewportWidth;
    fixture::Frame f(kViewW, kViewH);
    ui.DrawTooltip(f.canvas);
    const int lines = static_cast<int>(c.lineWidths.size());
    const int bottom = c.top + 9 * lines + 5;
    EXPECT_EQ(f.Rgb(c.left + c.width / 2, c.top), ui.style.panelLight);
    EXPECT_EQ(f.Rgb(c.left, c.top + 2), ui.style.panelLight);
    EXPECT_EQ(f.At(c.left + c.width / 2, c.top - 1)[3], 0);
    EXPECT_EQ(f.At(c.left + c.width / 2, bottom)[3], 0);
    EXPECT_EQ(f.At(c.left + c.width / 2, bottom - 1)[3], 255);
    EXPECT_EQ(f.At(c.left + c.width, c.top + 2)[3], 0);
    EXPECT_EQ(f.At(c.left + c.width - 1, c.top + 2)[3], 255);
    if (c.left > 0) {
      EXPECT_EQ(f.At(c.left - 1, c.top + 2)[3], 0);
    }
    for (int i = 0; i < lines; ++i)
      EXPECT_EQ(f.CountInRow(c.top + 3 + 9 * i + 4, 0, kViewW, text), c.lineWidths[i] + 1) << i;
    EXPECT_EQ(f.Rgb(c.left + 4, c.top + 3 + 4), text);
  }

  ui.pointerX = -1;
  fixture::Frame hidden(kViewW, kViewH);
  ui.DrawTooltip(hidden.canvas);
  EXPECT_EQ(hidden.Drawn(), 0u);
  ui.pointerX = 100;
  ui.tooltip.clear();
  ui.DrawTooltip(hidden.canvas);
  EXPECT_EQ(hidden.Drawn(), 0u);
}

TEST(Tooltip, TheBarButtonUnderThePointerNamesItself) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Ui& ui = s->ui;
  const int x = (kViewW - 800) / 2 + 750, y = kViewH - 121 + 23 + 5;  // the INV button
  ui.MouseMove(x, y);
  ui.Draw(&s->scene(), s->frame.data(), kViewW, kViewH);
  EXPECT_NE(ui.TraceLayout().find("tooltip='inventory'"), std::string::npos) << ui.TraceLayout();
  fixture::Frame f(kViewW, kViewH);
  std::copy(s->frame.begin(), s->frame.end(), f.bytes.begin());
  // "inventory": 9 letters of the lite font, one line 9 high above the pointer.
  const int width = ui.style.lite.Measure("inventory") + 8;
  const int top = y - 9 - 9, left = x + 14;
  EXPECT_EQ(f.Rgb(left + width / 2, top), ui.style.panelLight);
  EXPECT_EQ(f.Rgb(left + width / 2, top + 13), ui.style.panelDkShadow);
}

}  // namespace
