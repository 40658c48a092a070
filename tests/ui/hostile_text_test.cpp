// Text files of millions of lines, as archive members that inflate from a few KiB: every text
// reader walks them in one pass and keeps what it reads, never an object a line (the sanitizer
// build fails any allocation over 1 GiB, which a list of the 34 million empty lines of the
// first file needs). The definition after the lines still counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "campaign/campaign_tables.h"
#include "resource/config.h"
#include "resource/text_lines.h"
#include "resource/vfs.h"
#include "rules/ai_table.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "support/hostile_files.h"
#include "ui/locale.h"
#include "ui/ui.h"

namespace {

// A started interface over a game folder whose one archive holds the member.
struct HostileTree {
  fixture::TempDir dir;
  std::string core = dir / "core";
  game::Ui ui;

  HostileTree(const std::string& member, const std::string& head, const std::string& line, uint32_t mib,
              const std::string& tail) {
    fixture::WriteGuiTree(core);
    // A loose file would win over the archive's member.
    std::filesystem::remove(core + "/" + member);
    fixture::WriteFile(core + "/hostile.iwk", fixture::ArchiveWithRepeatedLines(member, head, line, mib, tail));
    qs::VfsReset();
    std::string error;
    qs::VfsMountAssetRoot(core, &error);
    EXPECT_TRUE(ui.Init(core, &error)) << error;
  }
  ~HostileTree() { qs::VfsReset(); }
};

TEST(HostileText, MillionsOfLinesThroughEveryTextReader) {
  struct Case {
    const char* name;
    std::string member;
    std::string head;
    std::string line;
    uint32_t mib;
    std::string tail;
    std::function<void(HostileTree&)> check;
  };
  const Case cases[] = {
      {"a general locale file of empty lines", "locale/game/items.txt", "", "\n", 34, "item_rifle = {Rifle}",
       [](HostileTree& t) { EXPECT_EQ(t.ui.locale.Get("item_rifle"), "Rifle"); }},
      {"a general locale file of lines without braces", "locale/gui/gui_text.txt", "", "a=b\n", 8,
       "btn_done = {Done}\r\n", [](HostileTree& t) { EXPECT_EQ(t.ui.locale.Get("btn_done"), "Done"); }},
      {"a mission text whose value runs over every line", "locale/missions/m/text.txt", "open = {", "\n", 8,
       "end} after\nnext = {x}",
       [](HostileTree& t) {
         for (const std::string& location : t.ui.root->List("locale/missions/m/", ".txt")) {
           t.ui.locale.LoadMissionFile(location);
         }
         EXPECT_EQ(t.ui.locale.Get("open"), "end");
         EXPECT_EQ(t.ui.locale.Get("next"), "x");
       }},
      {"a style file of key lines", "gui/def_style.cfg", "", "a=b\n", 8, "color_windowText = {Color(1,2,3)}",
       [](HostileTree& t) { EXPECT_EQ(t.ui.style.windowText, 0x010203u); }},
      {"a cursor file of comment lines", "gui/cursors.cfg", "", "// x\n", 8,
       "cursor_normal = \"gui/cursors/normal.png\" Point(3, 4)",
       [](HostileTree& t) {
         ASSERT_EQ(t.ui.cursors.count("normal"), 1u);
         EXPECT_EQ(t.ui.cursors["normal"].hotX, 3);
       }},
      {"a help file of empty lines", "locale/gui/help.txt", "F1  help\n", "\n", 8, "",
       [](HostileTree& t) {
         t.ui.LoadHelpLines();
         ASSERT_EQ(t.ui.helpLines.size(), game::kHelpLinesShown);
         EXPECT_EQ(t.ui.helpLines[0], "F1  help");
       }},
      {"a configuration file of empty pairs", "iwk.cfg", "", "{}{}\n", 50, "{game.runMode} {2}",
       [](HostileTree& t) {
         uint64_t pairs = 0;
         int32_t runMode = -1;
         EXPECT_TRUE(qs::ReadConfigFile(t.core + "/iwk.cfg", [&](const qs::ConfigEntry& entry) {
           ++pairs;
           if (entry.key == "game.runMode") runMode = qs::ConfigInt(entry.value);
         }));
         EXPECT_EQ(pairs, uint64_t{50} * ((1 << 20) / 5) + 1);
         EXPECT_EQ(runMode, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostileTree tree(c.member, c.head, c.line, c.mib, c.tail);
    c.check(tree);
  }
}

// The locale's texts stop at their memory budget: the file that would pass it is named, and
// what came before stays.
TEST(HostileText, LocaleTextsStopAtTheirBudget) {
  fixture::TempDir dir;
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "key" + std::to_string(i) + " = {text of key " + std::to_string(i) + "}\n";
  fixture::WriteFile(dir / "locale/game/stat.txt", text);
  fixture::WriteFile(dir / "locale/missions/m/text.txt", std::string("late = {too late}\n"));
  game::ResourceRoot root(dir.path);
  game::Locale locale;
  locale.budget.left = 20000;  // some hundred entries
  testing::internal::CaptureStderr();
  locale.LoadDir(root, "locale");
  locale.LoadMissionFile(dir / "locale/missions/m/text.txt");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(locale.Has("key0"));
  EXPECT_FALSE(locale.Has("key999"));
  EXPECT_GT(locale.text.size(), 50u);
  EXPECT_NE(err.find("locale: " + dir.path + "/locale/game/stat.txt: the texts take more than 64 MiB"),
            std::string::npos)
      << err;
  EXPECT_FALSE(locale.Has("late"));
  EXPECT_NE(err.find("locale/missions/m/text.txt"), std::string::npos) << err;
}

// A table file becomes a string a row or word, many times its bytes: one past the limit of
// table files is refused unread, as a loose file or as an archive member, and named.
TEST(HostileText, TableFilesPastTheirLimitAreRefusedByName) {
  struct Reader {
    const char* member;
    std::function<bool(const std::string&, std::string*)> load;
  };
  const Reader readers[] = {
      {"tables/aitable.txt", [](const std::string& path, std::string* error) { return game::AiTable().Load(path, error); }},
      {"tables/campaign.txt",
       [](const std::string& path, std::string* error) { return game::CampaignTables().Load(path, error); }},
  };
  const std::string limit = std::to_string(qs::kMaxTableFileBytes);
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.member);
    fixture::TempDir dir;
    const std::string loose = dir / std::string("loose/") + reader.member;
    fixture::WriteFile(loose, std::string(qs::kMaxTableFileBytes + 1, '"'));
    std::string error;
    EXPECT_FALSE(reader.load(loose, &error));
    EXPECT_EQ(error, "file larger than " + limit + " bytes: " + loose);
    // At the limit the file is read (a line of blanks: whatever the table makes of it).
    fixture::WriteFile(loose, std::string(qs::kMaxTableFileBytes, ' '));
    error.clear();
    reader.load(loose, &error);
    EXPECT_EQ(error.find("larger than"), std::string::npos) << error;

    fixture::WriteFile(dir / "core/tables.iwk", fixture::ArchiveWithRepeatedLines(reader.member, "", "\"\"\n", 9, ""));
    qs::VfsReset();
    qs::VfsMountAssetRoot(dir / "core", &error);
    std::string location;
    ASSERT_TRUE(qs::VfsResolve(reader.member, &location));
    error.clear();
    EXPECT_FALSE(reader.load(location, &error));
    EXPECT_NE(error.find(std::string(reader.member) + " in " + dir.path + "/core/tables.iwk: larger than " + limit),
              std::string::npos)
        << error;
    qs::VfsReset();
  }
}

}  // namespace
