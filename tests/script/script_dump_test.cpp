// The text dump of a loaded script, compared line by line with what people are meant to read.
#include <gtest/gtest.h>

#include <string>

#include "script/mission_script.h"
#include "support/files.h"
#include "support/script_builder.h"

namespace {

using fixture::Bytes;
using fixture::EshBuilder;
using fixture::ScriptBuilder;
using fixture::TriggerSpec;

// Writes the built script to a mission file and reads it back, so the dump is tested on loaded
// data. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
// value; after a failed load the caller still gets what was read.
game::MissionScript Load(const ScriptBuilder& script) {
  fixture::TempDir dir;
  fixture::WriteFile(dir / "m.mis", fixture::WorldContainer(script.Build()));
  game::MissionScript out;
  std::string error;
  EXPECT_TRUE(out.Load(dir / "m.mis", &error)) << error;
  return out;
}

// Fills with blanks on the right, so "Hero" at width 28 gets 24 of them. Longer text is returned
// whole; without that test the unsigned subtraction would wrap to a huge length.
std::string Pad(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

TriggerSpec DumpTrigger(const std::string& name, int version, float period, bool repeatable) {
  TriggerSpec t;
  t.name = name;
  t.version = version;
  t.period = period;
  t.repeatable = repeatable;
  return t;
}

// The whole text is compared, so column widths, blank lines and the order of sections and
// properties are all part of what is checked.
TEST(ScriptDump, ThreeTeamsEveryPropertyKindAndBothTriggerVersions) {
  // The flag passed here is true, yet the expected line says one-shot, because the file has no
  // place for it in this version.
  TriggerSpec open = DumpTrigger("Open gate", 1, 1, true);  // version 1 stores no repeatable flag
  open.If("Variable", EshBuilder().String("Variable", "door").Bool("Campaign", false))
      .Do("Wait", EshBuilder().Float("Seconds", 2.5f).Bool("blocking", true).Int("Count", -3));
  TriggerSpec talk = DumpTrigger("Talk", 3, 0.5f, true);
  // The note is read past and must not show up in the dump.
  talk.note = "skipped";
  // Covers the fallbacks of the property printer. Bounds 2 and 5 print as a random range, while 7
  // and 7 collapse to a single number. Operator 9 is unknown and prints "?". A range payload of 4
  // bytes is not read and gives "< 1", and a one-byte player reference gives -1. Values whose size
  // does not fit their type print the type number and byte count instead. The property "esbin"
  // gets no line at all.
  talk.If("Speech Occured", EshBuilder().WideString("Speech Event was", "hello", 21))
      .If("Quantity", EshBuilder()
                          .Raw("type", fixture::kTypeStringPair, fixture::StringPairPayload("Units", "Alive"))
                          .Raw("has", fixture::kTypeQualified, fixture::QualifiedPayload(1, 2, 5))
                          .Raw("equal", fixture::kTypeQualified, fixture::QualifiedPayload(2, 7, 7))
                          .Raw("odd op", fixture::kTypeQualified, fixture::QualifiedPayload(9, 1, 1))
                          .Raw("short", fixture::kTypeQualified, {1, 2, 3, 4})
                          .Raw("who", fixture::kTypePlayerRef, fixture::PlayerRefPayload(3))
                          .Raw("nobody", fixture::kTypePlayerRef, {3}))
      .Do("Show Text", EshBuilder()
                           .Raw("esbin", fixture::kTypeString, {0, 0, 0, 0})
                           .Raw("two byte bool", fixture::kTypeBool, {1, 0})
                           .Raw("short float", fixture::kTypeFloat, {0, 0})
                           .Raw("bad text", fixture::kTypeString, {9, 0, 0, 0, 'x'})
                           .Vec3("where", 1, 2, 3));
  // Several values here sit at an edge. Team 9 does not exist, so the player's team name prints as
  // "(?)". The relation from 0 to 1 is set one way, so row 0 shows 5 and row 1 shows 0 in the
  // opposite cell. The entry for team 3 is outside the three teams and stays out of the matrix.
  // The zone bound -0.25 prints as -0.2, since the tie rounds to the even digit.
  ScriptBuilder s;
  s.Zone("Gate", {1, 0, 2}, {4.5f, 3, 6.3f})
      .Zone("Yard", {-10, 0, -0.25f}, {10, 2, 100})
      .Player("Hero", 2, 1)
      .Player("Stranger", 0, 9)
      .Team("Neutral")
      .Team("Squad")
      .Team("Raiders")
      .SpeechList(fixture::Relations().Mutual(1, 2, -10).Set(0, 1, 5).Set(1, 1, 10).Set(3, 3, 99))
      .Triggers({open, talk});
  game::MissionScript script = Load(s);

  std::string expected =
      "script: 2 triggers, 2 zones, 2 players, 3 teams, 0 speech nodes, 0 minimap objectives\n"
      "\nteams:\n"
      "  0 Neutral\n"
      "  1 Squad\n"
      "  2 Raiders\n"
      "alignment matrix (row = actor's team, column = the other; <0 hostile):\n"
      "        0   1   2\n"
      "  0:    0   5   0   Neutral\n"
      "  1:    0  10 -10   Squad\n"
      "  2:    0 -10   0   Raiders\n"
      "\nplayers:\n"
      "   0 " + Pad("Hero", 28) + " side=2 team=1 (Squad)\n"
      "   1 " + Pad("Stranger", 28) + " side=0 team=9 (?)\n"
      "\nzones:\n"
      "  Gate             [1.0 0.0 2.0] .. [4.5 3.0 6.3]\n"
      "  Yard             [-10.0 0.0 -0.2] .. [10.0 2.0 100.0]\n"
      "\ntriggers:\n"
      "\n[00] \"Open gate\"  delay=1s one-shot\n"
      "    IF   Variable\n"
      "         Variable = \"door\"\n"
      "         Campaign = false\n"
      "    DO   Wait\n"
      "         Seconds = 2.500000\n"
      "         blocking = true\n"
      "         Count = -3\n"
      "\n[01] \"Talk\"  delay=0.5s repeating  (event-driven)\n"
      "    IF   Speech Occured\n"
      "         Speech Event was = \"hello\"\n"
      "    IF   Quantity\n"
      "         type = (Units, Alive)\n"
      "         has = > rand[2,5]\n"
      "         equal = == 7\n"
      "         odd op = ? 1\n"
      "         short = < 1\n"
      "         who = player 3\n"
      "         nobody = player -1\n"
      "    DO   Show Text\n"
      "         two byte bool = <type 1, 2 bytes>\n"
      "         short float = <type 2, 2 bytes>\n"
      "         bad text = <type 4, 5 bytes>\n"
      "         where = <type 5, 12 bytes>\n";
  EXPECT_EQ(script.Describe(), expected);
}

// Even without teams the matrix prints its column line, which is then only the five blanks of the
// left margin.
TEST(ScriptDump, NoTeamsPrintsTheHeadingsOnly) {
  game::MissionScript script = Load(ScriptBuilder());
  EXPECT_EQ(script.Describe(),
            "script: 0 triggers, 0 zones, 0 players, 0 teams, 0 speech nodes, 0 minimap objectives\n"
            "\nteams:\n"
            "alignment matrix (row = actor's team, column = the other; <0 hostile):\n"
            "     \n"
            "\nplayers:\n"
            "\nzones:\n"
            "\ntriggers:\n");
}

// Eleven teams are listed by name, but the matrix has cells for 0 to 8 only, so the dump must stop
// there and not read beyond it.
TEST(ScriptDump, MatrixShowsOnlyTheNineTeamsItHolds) {
  ScriptBuilder s;
  for (int i = 0; i < 11; ++i) {
    std::string name = "t";
    name += std::to_string(i);
    s.Team(name);
  }
  // Marks the first and last cell of the last row, which shows that the row is printed over its
  // full width.
  s.SpeechList(fixture::Relations().Set(8, 8, -1).Set(8, 0, 3));
  game::MissionScript script = Load(s);
  std::string text = script.Describe();
  EXPECT_NE(text.find("  10 t10\n"), std::string::npos);
  EXPECT_NE(text.find("<0 hostile):\n        0   1   2   3   4   5   6   7   8\n"), std::string::npos) << text;
  // The search text runs on into the players heading, which proves that row 8 is the last one.
  EXPECT_NE(text.find("  8:    3   0   0   0   0   0   0   0  -1   t8\n\nplayers:"), std::string::npos) << text;
  // The colon matters: the team list also has a line for team 9, but only a matrix row puts a
  // colon after the number.
  EXPECT_EQ(text.find("  9: "), std::string::npos) << text;
}

// The names are far longer than a usual line buffer. Each search includes the line's end and often
// the next heading, so a cut line or a lost line break fails the test.
TEST(ScriptDump, LongNamesKeepTheirLineBreaks) {
  std::string name(700, 'n');
  TriggerSpec t = DumpTrigger(name, 2, 1, false);
  t.If("Speech Occured", EshBuilder().String("Speech Event was", std::string(2000, 'e')));
  ScriptBuilder s;
  // The same name serves team, player and zone, so the player's line holds it twice and passes
  // 1400 characters.
  s.Team(name).Player(name, 1, 0).Zone(name, {0, 0, 0}, {1, 1, 1}).Triggers({t});
  game::MissionScript script = Load(s);
  std::string text = script.Describe();
  EXPECT_NE(text.find("\n   0 " + name + " side=1 team=0 (" + name + ")\n\nzones:\n"), std::string::npos);
  EXPECT_NE(text.find("\n  " + name + " [0.0 0.0 0.0] .. [1.0 1.0 1.0]\n\ntriggers:\n"), std::string::npos);
  EXPECT_NE(text.find("\n[00] \"" + name + "\"  delay=1s one-shot  (event-driven)\n    IF   Speech Occured\n"),
            std::string::npos);
  EXPECT_NE(text.find("= \"" + std::string(2000, 'e') + "\"\n"), std::string::npos);
}

TEST(ScriptDump, FailedLoadStillPrintsWhatWasRead) {
  TriggerSpec bad = DumpTrigger("bad", 3, 1, false);
  // The trigger announces 10001 actions but brings none, so the load fails inside it, after the
  // trigger before it has been read.
  bad.actionCount = 10001;
  ScriptBuilder s;
  s.Team("Squad").Triggers({DumpTrigger("good", 3, 2, false), bad});
  fixture::TempDir dir;
  fixture::WriteFile(dir / "m.mis", fixture::WorldContainer(s.Build()));
  // Loaded here and not through the helper above, which expects success.
  game::MissionScript script;
  std::string error;
  ASSERT_FALSE(script.Load(dir / "m.mis", &error));
  // The summary line is empty after a failed load, while the team and the first trigger are
  // printed. The broken trigger leaves no trace.
  EXPECT_EQ(script.Describe(),
            "\n\nteams:\n"
            "  0 Squad\n"
            "alignment matrix (row = actor's team, column = the other; <0 hostile):\n"
            "        0\n"
            "  0:    0   Squad\n"
            "\nplayers:\n"
            "\nzones:\n"
            "\ntriggers:\n"
            "\n[00] \"good\"  delay=2s one-shot\n");
}

}  // namespace
