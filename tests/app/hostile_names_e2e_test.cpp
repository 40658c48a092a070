// Names in a mission and its entity files that hold an escape sequence, a bell and a NUL,
// through the real korvane: every line that quotes them shows them whole and escaped, and no
// control byte reaches the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/mission_builder.h"
#include "support/process.h"

namespace {

#ifdef KORVANE_BIN

const std::string kOdd("\x1b[31m\a\0", 7);
const std::string kShown = "\\x1b[31m\\x07\\x00";

// Two riflemen facing each other on a floor; the entity folder also holds a rifle of its own.
fixture::MissionBuilder OddNamesMission() {
  fixture::MissionBuilder m;
  m.FloorArea(m.FloorProto("tiles/ground/dirt.til"), 0, 0, 32, 32, 0);
  m.RaceTables();
  fixture::FigureLook look;
  look.frames = 4;
  m.WalkerSprite("sprites/units/soldier.spr", look);
  fixture::EshBuilder unit;
  unit.String("Sprite", "sprites/units/soldier").String("Race Type", "Human").String("Display Name", "Soldier" + kOdd);
  unit.Nested("Attributes", fixture::SheetProps({6, 8, 6, 5, 5, 6, 5}, 40));
  unit.Int("odd" + kOdd, 1);
  fixture::SlotEntity(unit, "Hand1", "Weapon", fixture::FirearmProps("Rifle" + kOdd, 5, 9, 8, "9mm", 1));
  fixture::SlotEntity(unit, "Inventory", "Pack", fixture::AmmoPackProps("9mm", 24));
  m.Prototype("entities/units/soldier.ent", "Actor", unit);
  m.Prototype("entities/weapons/odd.ent", "Weapon", fixture::FirearmProps("Odd" + kOdd, 5, 9, 8, "9mm", 1));
  m.Actor("entities/units/soldier.ent", {10, 0, 10}, 0, fixture::EshBuilder().String("Tag Name", "shooter" + kOdd));
  m.Actor("entities/units/soldier.ent", {14, 0, 10}, 1, fixture::EshBuilder().String("Tag Name", "target" + kOdd));
  return m;
}

// A control byte other than a line feed: a bell, an escape, a NUL.
bool HasRawControlBytes(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\n') || byte == 0x7f;
  });
}

// The one line that begins with `prefix` and holds every piece.
void ExpectLine(const std::string& out, const std::string& prefix, const std::vector<std::string>& pieces) {
  const std::vector<std::string> lines = fixture::Matching(out, prefix);
  ASSERT_FALSE(lines.empty()) << prefix << "\n" << out;
  for (const std::string& piece : pieces) {
    EXPECT_NE(lines.front().find(piece), std::string::npos) << piece << " in\n" << lines.front();
  }
}

TEST(HostileNames, AttackLinesAndDumpsShowThemEscaped) {
  fixture::TempDir dir;
  const fixture::MissionBuilder mission = OddNamesMission();
  mission.Write(dir.path);
  const std::string path = dir / mission.missionPath;
  const std::vector<std::string> base = {"--assets", dir.path, "--no-sound", "--no-ui"};
  auto run = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = base;
    args.insert(args.end(), extra.begin(), extra.end());
    fixture::RunResult r = fixture::Run(KORVANE_BIN, args);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_FALSE(HasRawControlBytes(r.out)) << fixture::Lines(r.out).size() << " lines:\n" << r.out;
    EXPECT_FALSE(HasRawControlBytes(r.err)) << r.err;
    return r;
  };

  const fixture::RunResult fight = run({path, "--no-ai", "--seed", "3", "--select", "0:0", "--attack", "0:1",
                                        "--trace-combat", "--headless", "--frames", "2"});
  const std::string shooter = "shooter" + kShown, target = "target" + kShown, rifle = "Rifle" + kShown;
  ExpectLine(fight.out, "frame 0: select 0 " + shooter, {});
  ExpectLine(fight.out, "frame 0: attack 0 -> 1 (" + target + "): chance ", {});
  // A hit or a miss, whichever the seed gives: the line names all three.
  ExpectLine(fight.out, "[tick 0] " + shooter + " ", {" " + target, " " + rifle + " (Single)"});
  ExpectLine(fight.out, "COMBAT tick=0 i=0 " + shooter + " ", {" weapon=" + rifle + " mode=Single "});

  const fixture::RunResult entities = run({path, "--entities"});
  ExpectLine(entities.out, "ENT index=0 ", {" tag=" + shooter + " ", " ent=entities/units/soldier.ent "});

  const fixture::RunResult dumps = run({"--ent-props", "entities/units/soldier.ent", "--weapon-dump", "odd"});
  ExpectLine(dumps.out, "PROP Display Name = ", {"\"Soldier" + kShown + "\""});
  ExpectLine(dumps.out, "PROP odd" + kShown + " = 1", {});
  ExpectLine(dumps.out, "WEAPON ent=entities/weapons/odd.ent display=Odd" + kShown + " type=", {});
  // A whole entity kept in a property is binary: its listing ends at its first NUL, as ever.
  ExpectLine(dumps.out, "PROP Hand1 = \"<entity>\"", {});
}

#endif

}  // namespace
