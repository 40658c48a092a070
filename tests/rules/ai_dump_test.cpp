// The AI dump and the AI trace.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ai_fixture.h"

namespace game::testing {
namespace {

// Builds small scenes by hand and compares the text a scene prints about its AI with expected
// strings, down to spacing and rounding. Units and AI states have separate indices: Add returns
// the one that f[...] takes and Attach the one that f.State(...) takes, so a unit has to be added
// before a state is attached to it. The first tests pin the wording of DescribeAI and TraceAI. The
// last two give a unit a 600-character name to check where a long line ends, and bring in the
// loot, combat, movement and animation traces too.
TEST(AiDump, TableControllersAndStates) {
  AiScene f;
  const int unit = f.Add(0, 0, 1, "guard1");
  f[unit].attributes.Edit().perception = 7;
  f[unit].attributes.Edit().skills[kSneak] = 12;
  f.scene->aiTable.startingDemeanours = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // The controller has to exist before Attach names it, because Attach adds the unit to its units
  // list; the dump shows that as units=1.
  const int c = f.Controller(1, "Waypoints");
  // Points into the controllers vector, so another Controller call may leave it dangling.
  ControllerState& ctrl = f.scene->controllers[static_cast<size_t>(c)];
  ctrl.targetTag = "route";
  ctrl.priority = 3;
  ctrl.aggression = 4;
  ctrl.randMove = true;
  WaypointNode w;
  w.number = 2;
  w.cellX = 8;
  w.cellZ = 4;
  w.pause = 2.5f;
  w.action = "Look Around";
  ctrl.route.push_back(w);
  const int st = f.Attach(unit, 0, c);
  f.State(st).useCover = true;
  // Attach took a weight of 10 x 0.1 = 1 for Attack from the Default row, so the score is 0.6 x 1
  // and the unit's line ends in "Attack (0.60)".
  f.State(st).desire[kAttack] = 0.6f;
  const std::string dump = f.scene->DescribeAI();
  EXPECT_EQ(dump,
            "aitable: 2 natures, 9 events, 10 demeanours\n"
            "starting_demeanours: Attack=1 MoveFlee=2 MoveCover=3 MoveWander=4 MiscAssistHeal=5 MiscEatCorpse=6 "
            "MiscLayTrap=7 MiscDisarmTrap=8 MiscTriggerAlarm=9 MiscInvestigate=10\n"
            "\n--- controllers ---\n"
            "  player 1   Waypoints        target='route' prio=3 agg=4 comm=0 mob=0 zone='Anywhere' "
            "retreat='Anywhere' group=0 rand=1 never=0 route=1 units=1\n"
            "      wp 2 at 8,4 pause 2.5 action 'Look Around'\n"
            "\n--- base AI ---\n"
            "  guard1                 plr 1   nature Default    tactic Advance  cover=1 sneak=0 sleep=0 PE 7 "
            "sneakSkill 12 -> Attack (0.60)\n");
}

TEST(AiDump, EmptyScenesAndZeroDesires) {
  AiScene f;
  // Kept aside and put back below: Attach reads the nature's name and weights from the table by
  // index, which would run out of range on an empty one.
  AiTable table = f.scene->aiTable;
  f.scene->aiTable = AiTable();
  EXPECT_EQ(f.scene->DescribeAI(),
            "aitable: 0 natures, 0 events, 0 demeanours\n"
            "starting_demeanours: Attack=0 MoveFlee=0 MoveCover=0 MoveWander=0 MiscAssistHeal=0 MiscEatCorpse=0 "
            "MiscLayTrap=0 MiscDisarmTrap=0 MiscTriggerAlarm=0 MiscInvestigate=0\n"
            "\n--- controllers ---\n"
            "\n--- base AI ---\n");
  f.scene->aiTable = table;
  const int unit = f.Add(0, 0, 1, "idle");
  f.Attach(unit);
  const std::string dump = f.scene->DescribeAI();
  // With no desire above 0 there is no best demeanour, which prints as "-" with a score of 0.00.
  EXPECT_NE(dump.find("  idle                   plr 1   nature Default    tactic Advance  cover=0 sneak=0 sleep=0 "
                      "PE 5 sneakSkill 0 -> - (0.00)\n"),
            std::string::npos)
      << dump;
}

// Of the four units "hero" and "plain" have no AI state and "fallen" is dead, which leaves guard1
// as the one line expected.
TEST(AiTrace, OneLinePerLivingAiUnit) {
  AiScene f;
  const int a = f.Add(0, 0, 1, "guard1");
  const int b = f.Add(0, 5, 2, "hero");
  const int dead = f.Add(5, 5, 1, "fallen");
  f.Add(9, 9, 1, "plain");
  const int sa = f.Attach(a);
  f.Attach(dead);
  f[dead].dead = true;
  f.State(sa).target = b;
  f.State(sa).known = {b};
  // The Default row holds 5 for this demeanour, a weight of 0.5, so a desire of 1 is traced as
  // 0.50.
  f.State(sa).desire[kInvestigate] = 1;
  f.State(sa).waypoint = 2;
  f[a].actionPoints = 12.5f;
  f[a].hitPoints = 40;
  f[a].moving = true;
  f.scene->tickCount = 33;
  EXPECT_EQ(f.scene->TraceAI(),
            "AI tick=33 guard1                 nature=Default    tactic=Advance  demeanour=MiscInvestigate (0.50) "
            "target=hero vis=1 hp=40 ap=12.5 wp=2 moving=1\n");
  // The known list stays as it was, so vis remains 1 while target and demeanour both turn into
  // "-".
  f.State(sa).target = -1;
  f.State(sa).desire = {};
  EXPECT_NE(f.scene->TraceAI().find("demeanour=-          (0.00) target=- vis=1"), std::string::npos);
  // With no living AI unit left the trace is an empty string, without even a heading.
  f[a].dead = true;
  EXPECT_EQ(f.scene->TraceAI(), "");
}

// A name of 600 characters from a damaged file: each dump cuts its line at 511 characters
// but keeps the line feed, so the next unit's line stays a line of its own.
TEST(Dumps, ALongNameNeverMergesTwoLines) {
  AiScene f;
  const int first = f.Add(0, 0, 1, std::string(600, 'x'));
  const int second = f.Add(0, 5, 2, "hero");
  f.Attach(first);
  f.Attach(second);
  for (const int unit : {first, second}) f[unit].ordered = true;  // listed by the movement trace
  struct Dump {
    const char* what;
    std::string (Scene::*text)() const;
    const char* secondLine;  // how the second unit's line begins
  };
  const Dump dumps[] = {
      {"ai dump", &Scene::DescribeAI, "  hero "},
      {"ai trace", &Scene::TraceAI, "AI tick=0 hero "},
      {"loot dump", &Scene::TraceLoot, "1 actor hero "},
      {"combat trace", &Scene::TraceCombat, "COMBAT tick=0 i=1 hero "},
      {"movement trace", &Scene::TraceMovement, "  [1] hero "},
      {"animation trace", &Scene::TraceAnimation, "  [1] hero "},
  };
  for (const Dump& d : dumps) {
    // The inner parentheses are needed because a call binds tighter than ->*, and get() supplies
    // the raw pointer that ->* works on.
    const std::string text = (f.scene.get()->*d.text)();
    // Stops here on an empty text, since back() below is undefined for one.
    ASSERT_FALSE(text.empty()) << d.what;
    EXPECT_EQ(text.back(), '\n') << d.what;
    size_t begin = 0;
    bool found = false;
    while (begin < text.size()) {
      const size_t end = text.find('\n', begin);
      // Has to end the test: npos + 1 wraps round to 0, and the loop would start over without end.
      ASSERT_NE(end, std::string::npos) << d.what;
      // The line feed is not part of this length, so 510 here is a line of 511 with it.
      EXPECT_LE(end - begin, 510u) << d.what;
      // Compares at line starts only, so a second unit whose text ran on behind the long name
      // would not be found.
      found |= text.compare(begin, std::strlen(d.secondLine), d.secondLine) == 0;
      begin = end + 1;
    }
    EXPECT_TRUE(found) << d.what << ":\n" << text;
  }
}

// Fault mended: a line cut at 511 characters kept no line break, so it ran into the next one.
TEST(Dumps, ALongLineIsCutAt511CharactersWithItsLineBreak) {
  AiScene f;
  const int unit = f.Add(0, 0, 1, std::string(600, 'n'));
  f.Add(5, 5, 2, "b");
  // Unit "b" gets no AI state: the combat and loot traces list it all the same, which the last two
  // checks rely on.
  f.Attach(unit);
  const std::pair<const char*, std::string> dumps[] = {{"AI dump", f.scene->DescribeAI()},
                                                       {"AI trace", f.scene->TraceAI()},
                                                       {"combat trace", f.scene->TraceCombat()},
                                                       {"loot dump", f.scene->TraceLoot()}};
  for (const auto& [what, dump] : dumps) {
    ASSERT_FALSE(dump.empty()) << what;
    EXPECT_EQ(dump.back(), '\n') << what;
    size_t longest = 0;
    for (size_t start = 0; start < dump.size();) {
      const size_t end = dump.find('\n', start);
      // A last piece without a line feed runs to the end of the text, so the loop still finishes
      // and the piece is still measured.
      const size_t stop = end == std::string::npos ? dump.size() : end + 1;
      longest = std::max(longest, stop - start);
      start = stop;
    }
    // Equality catches a cut that comes too early as well as one that comes too late.
    EXPECT_EQ(longest, 511u) << what;  // the cut line, its line break included
  }
  // The line after a cut one starts on a line of its own.
  EXPECT_NE(f.scene->TraceCombat().find("\nCOMBAT tick=0 i=1 b "), std::string::npos);
  EXPECT_NE(f.scene->TraceLoot().find("\n1 actor b hp="), std::string::npos);
}

}  // namespace
}  // namespace game::testing
