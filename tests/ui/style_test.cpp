/*
 * Checks game::Style::Load, which starts from built-in colours and font paths, applies the lines
 * of an optional style file and then loads the fonts through a ResourceRoot. Each test writes a
 * GUI tree with chosen options, loads it with LoadTree and inspects the colours, the font heights
 * and the outcome. A required font that fails makes the load fail, whereas a missing optional one
 * only stays unloaded.
 */
#include "ui/style.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/gui_tree.h"
#include "ui/resource_root.h"

namespace {

struct StyleLoad {
  game::Style style;
  bool ok = false;
  std::string error;
};

StyleLoad LoadTree(const fixture::TempDir& dir) {
  // The root ends with this function, yet the tests read the style afterwards, so a loaded style
  // must not depend on it.
  game::ResourceRoot root(dir.path);
  StyleLoad out;
  out.ok = out.style.Load(root, &out.error);
  return out;
}

TEST(Style, WithoutAStyleFileTheDefaultsApply) {
  fixture::TempDir dir;
  fixture::GuiTreeOptions options;
  options.styleFile = false;
  fixture::WriteGuiTree(dir.path, options);
  StyleLoad l = LoadTree(dir);
  ASSERT_TRUE(l.ok) << l.error;
  EXPECT_EQ(l.style.normal.height, 10);
  EXPECT_EQ(l.style.console.height, 10);
  EXPECT_EQ(l.style.consoleOutline.height, 11);
  EXPECT_EQ(l.style.consoleOutline.spacing, -2);
  EXPECT_EQ(l.style.consoleLarge.height, 10);
  EXPECT_EQ(l.style.lite.height, 8);
  EXPECT_EQ(l.style.lite.spacing, -1);
  EXPECT_EQ(l.style.medium.height, 12);
  EXPECT_EQ(l.style.large.height, 16);
  EXPECT_EQ(l.style.tallThin.height, 14);
  // A fresh Style holds the built-in values, so the fill colour is compared with them and not with
  // a number repeated here.
  game::Style defaults;
  EXPECT_EQ(l.style.windowText, 0xC4C4C4u);
  EXPECT_EQ(l.style.buttonYellow, 0xC4A028u);
  EXPECT_EQ(l.style.textGold, 0xE0D078u);
  EXPECT_EQ(l.style.selectionFill, defaults.selectionFill);
}

TEST(Style, FileLinesSetColoursAndFonts) {
  fixture::TempDir dir;
  fixture::GuiTreeOptions options;
  // The lines probe the parser's tolerance: blanks around a key, quotes or none, backslashes and
  // upper case in a path. A line that is commented out, lacks its equals sign or gives too few
  // numbers leaves the default in place.
  options.extraStyle =
      "color_panelFace = {Color(300, 0, 0)}\n"
      "  color_titlebarText={Color(1,2,3)} ;  \r\n"
      "color_buttonText = {Color(1,2)}\n"
      "color_textGold = {Color(1,2,3)}\n"
      "font_large = \"gui/font/fnt_medium.png\"\n"
      "font_lite = GUI\\FONT\\FNT_LITE.PNG\n"
      "color_selectionFill = {Color(9,9,9)}\n"
      "color_selectionFill = {Color(7,8,9)}\n"
      "// color_panelLight = {Color(1,1,1)}\n"
      "color_panelShadow {Color(1,1,1)}\n";
  fixture::WriteGuiTree(dir.path, options);
  StyleLoad l = LoadTree(dir);
  ASSERT_TRUE(l.ok) << l.error;
  EXPECT_EQ(l.style.windowText, 0x0A141Eu);  // the tree's line, with its "; // comment" tail
  // Each part keeps only its low eight bits: 300 - 256 = 44, which is 0x2C, and the parts pack as
  // 0xRRGGBB.
  EXPECT_EQ(l.style.panelFace, 0x2C0000u);
  EXPECT_EQ(l.style.titlebarText, 0x010203u);
  EXPECT_EQ(l.style.buttonText, 0x3CF800u);  // two numbers do not match
  EXPECT_EQ(l.style.textGold, 0xE0D078u);    // fixed, no key
  // When a key is repeated, the later line wins.
  EXPECT_EQ(l.style.selectionFill, 0x070809u);
  EXPECT_EQ(l.style.panelLight, 0x808080u);
  EXPECT_EQ(l.style.panelShadow, 0x202020u);
  // The large font now uses the medium font's file, so its height falls from 16 to 12.
  EXPECT_EQ(l.style.large.height, 12);
  EXPECT_EQ(l.style.lite.height, 8);
}

TEST(Style, ARequiredFontThatFailsFailsTheLoad) {
  fixture::TempDir dir;
  fixture::GuiTreeOptions options;
  options.extraStyle = "font_medium = gui/font/none.png\n";
  fixture::WriteGuiTree(dir.path, options);
  StyleLoad l = LoadTree(dir);
  EXPECT_FALSE(l.ok);
  EXPECT_EQ(l.error, "font: cannot open gui/font/none.png");

  // Only optional fonts missing: success, and nothing said.
  fixture::TempDir other;
  fixture::GuiTreeOptions noOptional;
  noOptional.optionalFonts = false;
  fixture::WriteGuiTree(other.path, noOptional);
  StyleLoad m = LoadTree(other);
  EXPECT_TRUE(m.ok) << m.error;
  EXPECT_FALSE(m.style.tallThin.loaded);
  EXPECT_FALSE(m.style.consoleOutline.loaded);
}

TEST(Style, TheErrorNamesTheLastFailingFontEvenAnOptionalOne) {
  fixture::TempDir dir;
  fixture::GuiTreeOptions options;
  options.optionalFonts = false;
  // The broken lite font makes the load fail, but fonts tried after it still write to the same
  // error text. The missing optional tallThin comes later, so the message names that file.
  options.extraStyle = "font_lite = gui/font/broken.png\n";
  fixture::WriteGuiTree(dir.path, options);
  fixture::WriteFile(dir / "gui/font/broken.png", std::string("garbage"));
  StyleLoad l = LoadTree(dir);
  EXPECT_FALSE(l.ok);
  EXPECT_EQ(l.error.rfind("font: cannot open ", 0), 0u) << l.error;
  EXPECT_NE(l.error.find("fnt_tallthin.png"), std::string::npos) << l.error;
}

}  // namespace
