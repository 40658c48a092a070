/*
 * Checks how game::Locale turns "key = {value}" text into a lookup table, by three routes. LoadDir
 * reads the general texts and leaves a key that is already set alone, while LoadMissionFile reads
 * one file, lets values span lines and replaces what is there. Ui::LoadMissionStrings chooses
 * mission files from the mission's name, and does nothing until Init has succeeded. Most cases
 * write a small tree into a temporary folder and read the outcome back with Get and Has.
 */
#include "ui/locale.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/gui_tree.h"
#include "ui/resource_root.h"
#include "ui/ui.h"

namespace {

TEST(Locale, GeneralFilesKeepTheFirstDefinition) {
  fixture::TempDir dir;
  // A general value runs to the last closing brace on its line, so "{a} b} trailing" yields "a}
  // b", and inner spaces are kept. A line without a key or an opening brace adds nothing.
  fixture::WriteFile(dir / "locale/game/stat.txt",
                     "hp = {Hit points}\r\n"
                     "// note = {skipped}\n"
                     "tail = {a} b} trailing\n"
                     "{braced} = {Braced value}\n"
                     "two words = {kept}\n"
                     "spaced =   {  inner  }\n"
                     "url = {http://x} // not a comment\n"
                     "noopen = value}\n"
                     "= {no key}\n"
                     "last = {no line feed}");
  fixture::WriteFile(dir / "locale/game/misc.txt", "hp = {Health}\nextra = {More}\n");
  fixture::WriteFile(dir / "locale/gui/gui_text.txt", "btn = {Button}\n");
  fixture::WriteFile(dir / "locale/game/unlisted.txt", "ghost = {never}\n");
  game::ResourceRoot root(dir.path);
  game::Locale locale;
  locale.LoadDir(root, "locale");
  EXPECT_EQ(locale.Get("hp"), "Hit points");
  EXPECT_EQ(locale.Get("tail"), "a} b");
  EXPECT_EQ(locale.Get("braced"), "Braced value");
  EXPECT_EQ(locale.Get("two words"), "kept");
  EXPECT_EQ(locale.Get("spaced"), "  inner  ");
  EXPECT_EQ(locale.Get("url"), "http://x");
  EXPECT_EQ(locale.Get("last"), "no line feed");
  EXPECT_EQ(locale.Get("extra"), "More");
  EXPECT_EQ(locale.Get("btn"), "Button");
  EXPECT_FALSE(locale.Has("note"));
  EXPECT_FALSE(locale.Has("noopen"));
  EXPECT_FALSE(locale.Has("ghost"));
  EXPECT_FALSE(locale.Has(""));
}

TEST(Locale, UnknownKeysShowThemselvesEachOnItsOwn) {
  game::Locale locale;
  locale.text["known"] = "Known";
  // Both references are held at once: if unknown keys were answered from one shared buffer, the
  // second call would change what a reads.
  const std::string& a = locale.Get("first_key");
  const std::string& b = locale.Get("second_key");
  EXPECT_EQ(a, "first_key");
  EXPECT_EQ(b, "second_key");
  EXPECT_EQ(locale.Get("first_key") + "/" + locale.Get("known") + "/" + locale.Get("third"), "first_key/Known/third");
  EXPECT_FALSE(locale.Has("first_key"));
  EXPECT_TRUE(locale.Has("known"));
}

TEST(Locale, MissionFilesJoinLinesAndOverwrite) {
  fixture::TempDir dir;
  fixture::WriteFile(dir / "locale/game/stat.txt", "intro = {General}\n");
  // In mission files a value continues over line breaks up to a closing brace, and each run of
  // blanks becomes one space. The unclosed "open" therefore swallows the next line up to its
  // brace, and "next" never becomes a key. A key with a space in it is refused here, though the
  // general loader accepts "two words".
  fixture::WriteFile(dir / "m.txt",
                     "intro = {First part\r\n"
                     "   second\tpart\n"
                     "third } rest\n"
                     "bad key = {x}\n"
                     "// c = {comment}\n"
                     "{wrapped} = {  spaced   out  }\n"
                     "open = {never closed\n"
                     "next = {swallowed}");
  game::ResourceRoot root(dir.path);
  game::Locale locale;
  locale.LoadDir(root, "locale");
  locale.LoadMissionFile(dir / "m.txt");
  EXPECT_EQ(locale.Get("intro"), "First part second part third");
  EXPECT_FALSE(locale.Has("bad key"));
  EXPECT_FALSE(locale.Has("c"));
  EXPECT_EQ(locale.Get("wrapped"), "spaced out");
  EXPECT_EQ(locale.Get("open"), "never closed next = {swallowed");
  EXPECT_FALSE(locale.Has("next"));
  locale.LoadMissionFile(dir / "missing.txt");  // silent
  // A later general load does not replace mission texts.
  locale.LoadDir(root, "locale");
  EXPECT_EQ(locale.Get("intro"), "First part second part third");
}

TEST(Locale, MissionStringsComeFromTheMissionFolderOrTheTutorials) {
  fixture::TempDir dir;
  fixture::WriteGuiTree(dir.path);
  fixture::WriteFile(dir / "locale/missions/m01/b.txt", "k = {from b}\n");
  fixture::WriteFile(dir / "locale/missions/m01/a.txt", "k = {from a}\nonly_a = {A}\n");
  fixture::WriteFile(dir / "locale/missions/m01/notes.doc", "k = {not text}\n");
  fixture::WriteFile(dir / "locale/missions/tutorial1/t.txt", "tk = {one}\nt1 = {T1}\n");
  fixture::WriteFile(dir / "locale/missions/tutorial2/t.txt", "tk = {two}\n");
  game::Ui ui;
  ui.LoadMissionStrings("campaigns/missions/core/m01.mis");  // not ready: nothing
  EXPECT_FALSE(ui.locale.Has("k"));
  std::string error;
  ASSERT_TRUE(ui.Init(dir.path, &error)) << error;
  // The folder comes from the mission's file name: M01.mis leads to locale/missions/m01, whatever
  // the letter case or slash direction.
  ui.LoadMissionStrings("campaigns\\missions\\core\\M01.mis");
  EXPECT_EQ(ui.locale.Get("k"), "from b");  // sorted by location: a then b
  EXPECT_EQ(ui.locale.Get("only_a"), "A");
  // A name starting with "tut_" loads both tutorial folders, tutorial1 first: tk ends as "two",
  // while t1 survives because tutorial2 does not define it.
  ui.LoadMissionStrings("tut_basics.mis");
  EXPECT_EQ(ui.locale.Get("tk"), "two");
  EXPECT_EQ(ui.locale.Get("t1"), "T1");
  game::Ui other;
  ASSERT_TRUE(other.Init(dir.path, &error)) << error;
  other.LoadMissionStrings("Tut_basics.mis");  // case-sensitive prefix
  EXPECT_FALSE(other.locale.Has("tk"));
}

}  // namespace
