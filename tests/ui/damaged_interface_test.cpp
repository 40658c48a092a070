// Damaged and hostile interface files: the locale texts, the style and cursor files and the
// images the resource index decodes are read in part or refused, never crash, hang or
// over-allocate; a run over a damaged interface tree ends normally.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/damage.h"
#include "support/campaign_builder.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "support/process.h"
#include "ui/canvas_frame.h"
#include "ui/locale.h"
#include "ui/resource_root.h"
#include "ui/style.h"
#include "ui/ui.h"

namespace {

using fixture::Bytes;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The search resumes behind the inserted text, so a replacement that contains the searched text,
// such as "(" becoming "(99", is not replaced again. The searched text must not be empty: an empty
// one matches at every position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Every truncated and a set of mutated copies of `good`.
std::vector<Bytes> DamagedCopies(const std::string& good, int mutations, uint32_t seed) {
  std::vector<Bytes> copies = fixture::Truncations(BytesOf(good), 40);
  for (Bytes& copy : fixture::Mutations(BytesOf(good), mutations, seed)) copies.push_back(std::move(copy));
  return copies;
}

// Mixes the forms a general file may take: a key in braces, CR LF and plain LF line ends, a
// closing brace inside a value, slashes inside a value and a last line without a line feed. Cuts
// and mutations then hit each of these.
const char kGeneralText[] =
    "// interface texts\r\n"
    "{btn_done} = {Done}\r\n"
    "btn_save = {Save game}\n"
    "tail = {a} b} trailing\n"
    "url = {http://x} // not a comment\n"
    "last = {no line feed}";

// Unlike the general text, values here run over several lines. One key contains a space and the
// last value has no closing brace.
const char kMissionText[] =
    "// mission texts\n"
    "title = {The   long\n"
    "   road}\n"
    "goal = {Reach the camp}\r\n"
    "two words = {ignored}\n"
    "open = {never closed\n"
    "and more\n";

// Holds a colour part above 255 and font paths both quoted with slashes and bare with backslashes
// in capitals, so that damage reaches each way of writing a value.
const char kStyleText[] =
    "// interface style\n"
    "color_windowText = {Color(10, 20, 30)}; // grey text\n"
    "color_panelFace = {Color(300,0,0)}\n"
    "font_normal = \"gui/font/fnt_monitor.png\"\n"
    "font_lite = GUI\\FONT\\FNT_LITE.PNG\n"
    "cursor_hand = \"gui/cursors/hand\" Point(0, 0)\n";

// The paths come with and without an extension, and the spacing inside Point varies.
const char kCursorText[] =
    "cursor_normal = \"gui/cursors/normal.png\" Point(1, 2)\n"
    "cursor_hand = \"gui/cursors/hand\" Point( 2 ,1 )\n"
    "cursor_attack = \"gui/cursors/missing.png\" Point(3, 3)\n";

// Damage may lose or garble entries, so their number and texts are left open; the one rule for
// whatever was kept is that its key is not empty.
void ExpectKeysNotEmpty(const game::Locale& locale, const std::string& what) {
  for (const auto& entry : locale.text) EXPECT_FALSE(entry.first.empty()) << what;
}

// The intact files are read first, which shows that the loader understands them; otherwise the
// damaged copies could pass simply because nothing was ever loaded.
TEST(DamagedInterface, LocaleFilesTruncatedAndMutated) {
  fixture::TempDir dir;
  fixture::WriteFile(dir / "locale/gui/gui_text.txt", std::string(kGeneralText));
  fixture::WriteFile(dir / "locale/missions/test/text.txt", std::string(kMissionText));
  game::ResourceRoot root(dir.path);
  {
    game::Locale locale;
    locale.LoadDir(root, "locale");
    locale.LoadMissionFile(dir / "locale/missions/test/text.txt");
    EXPECT_EQ(locale.Get("btn_done"), "Done");
    // The three spaces and the line break with its indent each shrink to one space.
    EXPECT_EQ(locale.Get("title"), "The long road");
    EXPECT_EQ(locale.Get("open"), "never closed and more");
  }
  int index = 0;
  for (const Bytes& copy : DamagedCopies(kGeneralText, 120, 21)) {
    fixture::WriteFile(dir / "locale/gui/gui_text.txt", copy);
    // A new locale for each copy keeps entries of an earlier copy from hiding what this one gave.
    game::Locale locale;
    locale.LoadDir(root, "locale");
    ExpectKeysNotEmpty(locale, "general copy " + std::to_string(index++));
  }
  index = 0;
  for (const Bytes& copy : DamagedCopies(kMissionText, 120, 22)) {
    fixture::WriteFile(dir / "locale/missions/test/text.txt", copy);
    game::Locale locale;
    locale.LoadMissionFile(dir / "locale/missions/test/text.txt");
    ExpectKeysNotEmpty(locale, "mission copy " + std::to_string(index++));
    // Even the intact text has the line "two words", whose key must be dropped; no damaged copy
    // may let such a key in.
    for (const auto& entry : locale.text) EXPECT_EQ(entry.first.find(' '), std::string::npos);
  }
}

TEST(DamagedInterface, HostileLocaleTexts) {
  std::string manyLines = "open = {never closed\n";
  for (int i = 0; i < 400000; ++i) manyLines += "a\n";
  struct Case {
    const char* name;
    bool mission;  // a mission file, else a general one
    std::string text;
    std::string key;
    // For the unclosed value this is 12 letters of "never closed" plus a joining space and an "a"
    // for each of the 400000 lines, 800012 in all.
    size_t valueSize;  // of the key's text; 0 when the key must be absent
  };
  // The two CR rows hold the same text and show where a value ends. A general value runs to the
  // last closing brace of the line, here "1}", CR, "b = {2", which is 9 bytes; a mission value
  // stops at the first, leaving "1". Texts with NUL bytes are built with an explicit length, as a
  // plain literal would end at the first NUL.
  const Case cases[] = {
      // Every joined line is searched once for its closing brace, so this is quick.
      {"400000 lines of one unclosed mission value", true, manyLines, "open", 12 + 2 * 400000},
      {"a general line of megabytes", false, "big = {" + std::string(2 << 20, 'x') + "}\n", "big", 2u << 20},
      {"a mission line of megabytes", true, "big = {" + std::string(2 << 20, 'x') + "\n", "big", 2u << 20},
      {"NUL bytes in key and text", false, std::string("k\0y = {v\0l}\n", 12), std::string("k\0y", 3), 3},
      {"non-UTF-8 bytes", true, "\xff\xfe = {\x80\xc0}\n", "\xff\xfe", 2},
      {"CR line ends make one general line", false, "a = {1}\rb = {2}\r", "a", 9},
      {"CR line ends make one mission line", true, "a = {1}\rb = {2}\r", "a", 1},
      {"a brace before the equals sign", false, "{{{{ = }}}}\n", "", 0},
      {"only NUL bytes", true, std::string(4096, '\0'), "", 0},
  };
  for (const Case& c : cases) {
    fixture::TempDir dir;
    const std::string path = dir / (c.mission ? "locale/missions/test/text.txt" : "locale/gui/gui_text.txt");
    fixture::WriteFile(path, c.text);
    game::ResourceRoot root(dir.path);
    game::Locale locale;
    if (c.mission) {
      locale.LoadMissionFile(path);
    } else {
      locale.LoadDir(root, "locale");
    }
    ExpectKeysNotEmpty(locale, c.name);
    // Stricter than a missing key: the whole table has to be empty.
    if (c.valueSize == 0) {
      EXPECT_TRUE(locale.text.empty()) << c.name;
      continue;
    }
    ASSERT_TRUE(locale.Has(c.key)) << c.name;
    EXPECT_EQ(locale.Get(c.key).size(), c.valueSize) << c.name;
  }
}

// A GUI tree written without its style and cursor files, so the style that gets loaded is the text
// under test.
struct StyleTree {
  fixture::TempDir dir;
  StyleTree() {
    fixture::GuiTreeOptions options;
    options.styleFile = false;
    options.cursors = false;
    fixture::WriteGuiTree(dir.path, options);
  }
  // Loads the style from the given file text.
  bool Load(const Bytes& text, game::Style* style, std::string* error) {
    // The file is replaced before a new root is made over the tree, so no load can see the text of
    // the one before.
    fixture::WriteFile(dir / "gui/def_style.cfg", text);
    game::ResourceRoot root(dir.path);
    return style->Load(root, error);
  }
};

TEST(DamagedInterface, StyleFileTruncatedAndMutated) {
  StyleTree tree;
  int index = 0;
  for (const Bytes& copy : DamagedCopies(kStyleText, 40, 23)) {
    game::Style style;
    std::string error;
    const std::string what = "copy " + std::to_string(index++);
    // A copy that still loads is fine whatever its colours became.
    if (tree.Load(copy, &style, &error)) continue;
    // Only a font can fail the load, and its message says which.
    EXPECT_EQ(error.compare(0, 6, "font: "), 0) << what;
    // Six characters are the prefix "font: " alone, so there must be a reason after it.
    EXPECT_GT(error.size(), 6u) << what;
  }
}

TEST(DamagedInterface, HostileStyleLines) {
  struct Case {
    const char* name;
    std::string line;
    bool ok;
    uint32_t windowText;
    const char* error;  // the start of the message when refused
  };
  // In the first row 99999999999999999999 gives FF, -5 gives FB and 300 gives 2C. The second row
  // shows that numbers are not first limited to 32 bits: 4294967297 is 2^32 + 1 and gives 01,
  // 2147483648 gives 00 and -2147483649 gives FF. C4C4C4 is the colour a style has before any line
  // sets it, so it also stands where the colour line was cut short.
  const Case cases[] = {
      // Colour parts keep their low byte, far out of range too.
      {"colour numbers beyond 64 bits", "color_windowText = {Color(99999999999999999999,-5,300)}", true, 0xFFFB2C, ""},
      {"colour numbers just beyond 32 bits", "color_windowText = {Color(4294967297,2147483648,-2147483649)}", true,
       0x0100FF, ""},
      {"a colour cut short", "color_windowText = {Color(1,2", true, 0xC4C4C4, ""},
      {"a font path with a NUL byte", std::string("font_normal = \"gui/font/fnt\0monitor.png\"", 40), false, 0xC4C4C4,
       "font: cannot open gui/font/fnt"},
      {"a font path naming a folder", "font_large = gui/font", false, 0xC4C4C4, "font: cannot open gui/font"},
      {"a font path with an unpaired quote", "font_medium = \"", false, 0xC4C4C4, "font: cannot open "},
      {"a font that is not an image", "font_lite = gui/def_style.cfg", false, 0xC4C4C4, "font: "},
      {"a line of megabytes", "color_windowText = {Color(1,2,3)}" + std::string(2 << 20, ' ') + ";", true, 0x010203,
       ""},
  };
  StyleTree tree;
  for (const Case& c : cases) {
    game::Style style;
    std::string error;
    const bool ok = tree.Load(BytesOf(c.line + "\n"), &style, &error);
    EXPECT_EQ(ok, c.ok) << c.name << ": " << error;
    EXPECT_EQ(style.windowText, c.windowText) << c.name;
    // Comparing just the start lets a row leave the rest of the message open, as "font: " does for
    // the file that is not an image.
    EXPECT_EQ(error.compare(0, std::string(c.error).size(), c.error), 0) << c.name << ": " << error;
  }
}

// Goes around Ui::Init: the root is set by hand and only the cursors are read, so a test meets
// neither the style nor the fonts. The root has to be in place before LoadCursors, and the
// interface is not marked ready.
struct CursorTree {
  fixture::TempDir dir;
  CursorTree() { fixture::WriteGuiTree(dir.path); }
  // Reads the cursors from the given cursor file text into a fresh interface.
  void Load(const Bytes& text, game::Ui* ui) {
    fixture::WriteFile(dir / "gui/cursors.cfg", text);
    ui->root = std::make_unique<game::ResourceRoot>(dir.path);
    ui->LoadCursors();
  }
};

TEST(DamagedInterface, CursorFileTruncatedAndMutated) {
  CursorTree tree;
  int index = 0;
  for (const Bytes& copy : DamagedCopies(kCursorText, 120, 24)) {
    game::Ui ui;
    tree.Load(copy, &ui);
    const std::string what = "copy " + std::to_string(index++);
    for (const auto& [name, cursor] : ui.cursors) {
      // A line whose image cannot be decoded must not leave a cursor behind, because drawing would
      // later rely on that image.
      EXPECT_TRUE(ui.root->Image(cursor.image).valid) << what;
    }
  }
}

TEST(DamagedInterface, HostileCursorHotSpotsDrawWithinRange) {
  struct Case {
    const char* name;
    std::string point;
    int32_t hotX;
    int32_t hotY;
  };
  // Hot spots are limited to the 32-bit range, unlike colour parts, which keep their low byte. A
  // number that is missing or unreadable counts as 0, so "Point(7" gives (7, 0).
  const Case cases[] = {
      {"the extremes of 32 bits", "Point(2147483647, -2147483648)", INT32_MAX, INT32_MIN},
      {"beyond 64 bits", "Point(99999999999999999999, -99999999999999999999)", INT32_MAX, INT32_MIN},
      {"one number only", "Point(7", 7, 0},
      {"no numbers", "Point(x, y)", 0, 0},
  };
  CursorTree tree;
  for (const Case& c : cases) {
    game::Ui ui;
    tree.Load(BytesOf("cursor_normal = \"gui/cursors/normal.png\" " + c.point + "\n"), &ui);
    ASSERT_EQ(ui.cursors.count("normal"), 1u) << c.name;
    EXPECT_EQ(ui.cursors["normal"].hotX, c.hotX) << c.name;
    EXPECT_EQ(ui.cursors["normal"].hotY, c.hotY) << c.name;
    // The image corner is the pointer less the hot spot: far off the canvas, never overflowing.
    ui.ready = true;
    ui.viewportWidth = ui.viewportHeight = 8;
    // With hotY at INT32_MIN the corner is 5 + 2147483648 = 2147483653, more than an int32_t
    // holds, so the subtraction needs a wider type.
    ui.pointerX = ui.pointerY = 5;
    fixture::Frame frame(8, 8);
    // Nothing is compared after these two calls; the test passes when both return.
    ui.DrawCursor(frame.canvas);
    ui.DrawPointer(frame.canvas, INT_MAX, INT_MAX);
  }
}

TEST(DamagedInterface, DecodedImagesMatchTheirSize) {
  fixture::TempDir dir;
  const Bytes zar = fixture::ZarSolid(5, 3, 0x123456);
  std::vector<Bytes> copies = fixture::Truncations(zar);
  for (Bytes& copy : fixture::Mutations(zar, 300, 25)) copies.push_back(std::move(copy));
  for (size_t i = 0; i < copies.size(); ++i) {
    // Every copy gets a name of its own, so an image decoded for one cannot be handed back for
    // another.
    fixture::WriteFile(dir / ("gui/pics/" + std::to_string(i) + ".zar"), copies[i]);
  }
  game::ResourceRoot root(dir.path);
  for (size_t i = 0; i < copies.size(); ++i) {
    const game::Art& art = root.Image("gui/pics/" + std::to_string(i) + ".zar");
    // Refusing a damaged image is a correct outcome; only accepted ones have to be consistent.
    if (!art.valid) continue;
    EXPECT_GT(art.width, 0) << i;
    EXPECT_GT(art.height, 0) << i;
    // Both sides are widened before multiplying, since a damaged header may claim sizes whose
    // product exceeds 32 bits. The intact 5 x 3 image needs 5 * 3 * 4 = 60 bytes.
    EXPECT_EQ(art.rgba.size(), static_cast<uint64_t>(art.width) * static_cast<uint64_t>(art.height) * 4) << i;
  }
}

TEST(DamagedInterface, InitOverAHostileTree) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
    // Of these kinds of damage only the broken font makes Init fail; junk in the style, cursor or
    // locale files is read past.
    bool ok;
  };
  const Case cases[] = {
      {"folders nested 100 deep",
       [](const std::string& root) {
         std::string path = root + "/gui";
         for (int i = 0; i < 100; ++i) path += "/d";
         fixture::WriteFile(path + "/deep.txt", std::string("x"));
       },
       true},
      {"file names of non-UTF-8 bytes",
       [](const std::string& root) { fixture::WriteFile(root + "/gui/\xff\xfe.cfg", std::string("junk")); }, true},
      {"a style file of NUL bytes",
       [](const std::string& root) { fixture::WriteFile(root + "/gui/def_style.cfg", Bytes(4096, 0)); }, true},
      {"cursor and locale files of binary junk",
       [](const std::string& root) {
         fixture::WriteFile(root + "/gui/cursors.cfg", Bytes(4096, 0xFF));
         fixture::WriteFile(root + "/locale/gui/gui_text.txt", Bytes(4096, '{'));
       },
       true},
      {"a required font that is junk",
       [](const std::string& root) { fixture::WriteFile(root + "/gui/font/fnt_large.png", Bytes(64, 0x89)); }, false},
  };
  for (const Case& c : cases) {
    fixture::TempDir dir;
    fixture::WriteGuiTree(dir.path);
    // Runs after the good tree is written, so its files replace good ones or are added to them.
    c.damage(dir.path);
    game::Ui ui;
    std::string error;
    const bool ok = ui.Init(dir.path, &error);
    EXPECT_EQ(ok, c.ok) << c.name << ": " << error;
    // The interface may count as ready exactly when Init succeeded, also after a failure part of
    // the way through.
    EXPECT_EQ(ui.ready, ok) << c.name;
    if (!ok) {
      EXPECT_EQ(error.compare(0, 6, "font: "), 0) << c.name << ": " << error;
    }
  }
}

#ifdef KORVANE_BIN

// Runs the program itself in a process of its own, so a crash there is reported as a failed case
// instead of ending the tests. Even a font that cannot be opened must not change the exit code:
// the interface reports it and the run goes on to its end.
TEST(DamagedInterfaceRun, ARunOverADamagedTreeEndsNormally) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
    const char* out;  // a line of standard output, or null
    const char* err;  // the start of a line of standard error, or null
  };
  const Case cases[] = {
      {"a style naming a font that is not there",
       [](const std::string& core) {
         // The path has an opening quote only, yet the message is expected to name it without the
         // quote.
         fixture::WriteFile(core + "/gui/def_style.cfg", std::string("font_normal = \"gui/font/\xff\xfe.png\n"));
       },
       nullptr, "ui: font: cannot open gui/font/\\xff\\xfe.png"},  // shown escaped
      {"binary junk for the style, cursor and locale files",
       [](const std::string& core) {
         fixture::WriteFile(core + "/gui/def_style.cfg", Bytes(5000, 0));
         // The digits land directly before the old ones, so "Point(1, 2)" becomes
         // "Point(999999999999999999991, 2)", a first number beyond 64 bits.
         fixture::WriteFile(core + "/gui/cursors.cfg", ReplaceAll(kCursorText, "(", "(99999999999999999999"));
         fixture::WriteFile(core + "/locale/gui/gui_text.txt", Bytes(5000, '{'));
         fixture::WriteFile(core + "/locale/game/stat.txt", Bytes(5000, 0xFF));
       },
       "ui: fonts 10/8/12/16 px", nullptr},
  };
  for (const Case& c : cases) {
    fixture::TempDir dir;
    const std::string core = dir / "core";
    fixture::WriteGuiTree(core);
    c.damage(core);
    // A campaign, so that its title screen is drawn with whatever the tree still gives.
    fixture::WriteFile(core + "/campaigns/iwk.cam", fixture::CampaignFileBuilder().Grid(1, 1, 32).Build());
    const fixture::RunResult r =
        fixture::Run(KORVANE_BIN, {"--campaign", "--headless", "--no-sound", "--assets", core, "--frames", "2"});
    // Asked before the exit code, so that a crash is named as one.
    EXPECT_FALSE(fixture::Crashed(r)) << c.name << "\n" << r.err;
    EXPECT_EQ(r.exit_code, 0) << c.name << "\n" << r.err;
    if (c.out) {
      // The added line feed makes the text match only where it ends a line, so "16 px" followed by
      // anything more would fail.
      EXPECT_NE(r.out.find(std::string(c.out) + "\n"), std::string::npos) << c.name << "\n" << r.out;
    }
    if (c.err) {
      EXPECT_NE(r.err.find(std::string(c.err) + "\n"), std::string::npos) << c.name << "\n" << r.err;
    }
  }
}

#endif

}  // namespace
