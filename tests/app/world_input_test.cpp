// World clicks and bands on a loaded mission in this process: selecting, shift-selecting, ground
// moves with the ring and the run rule, and band selection; and the splitting of scheduled
// entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/scheduled.h"
#include "app/world_input.h"
#include "app/squad_mission.h"
#include "scene/mission_fixture.h"

namespace {

using game::kMembers;
using game::SquadMission;

// Loads a fresh squad mission for each test and points the global App at its scene, so a test can
// drive WorldClick and BandSelect with frame pixels and then read the effect from the scene's
// selection, focus and entities. PixelOf and PixelOfCell turn an entity or a floor cell into such
// a pixel by subtracting the camera, while Click and Band return the line the call printed. The
// camera has to stay as SetUp leaves it, or the pixels no longer match the rendered picture.
struct WorldInputTest : ::testing::Test {
  void SetUp() override {
    loaded = game::LoadMission(SquadMission());
    // A failed assertion in SetUp makes googletest skip the test body, so a mission that does not
    // load reports its own error instead of failing later on a null scene.
    ASSERT_TRUE(loaded->ok) << loaded->error;
    scene = loaded->scene.get();
    ASSERT_EQ(scene->entities.size(), static_cast<size_t>(kMembers + 2));
    ASSERT_EQ(scene->playerTeam, 0);
    g.scene = scene;
    g.width = 1024;
    g.height = 768;
    g.frame.assign(static_cast<size_t>(g.width) * g.height * 4, 0);
    // The map's centre cell (24, 0, 24) at the frame's centre.
    g.camX = 0 - g.width / 2;
    // A cell projects to (6 * (x - z), -3 * (x + z)), so (24, 24) lies at (0, -144). With camX =
    // -512 and camY = -528 it lands on pixel (512, 384), the middle of a 1024 by 768 frame.
    g.camY = -144 - g.height / 2;
    g.runMode = 0;
    g.shiftHeld = false;
    scene->Render(g.camX, g.camY, g.width, g.height, g.frame.data(), nullptr);
  }
  // The App is a global that outlives the fixture, while the scene is freed together with loaded;
  // without the reset the pointer would dangle after the test.
  void TearDown() override { g.scene = nullptr; }

  // The pixel at the middle of an entity's screen box.
  std::pair<int, int> PixelOf(int index) const {
    // The box is left, top, right, bottom in projected map coordinates, not in frame pixels, hence
    // the camera is subtracted from the midpoint.
    const auto& box = scene->entities[index].screenBox;
    return {static_cast<int>((box[0] + box[2]) / 2 - g.camX), static_cast<int>((box[1] + box[3]) / 2 - g.camY)};
  }
  // The pixel over the floor cell (x, 0, z).
  std::pair<int, int> PixelOfCell(int x, int z) const {
    // Cell (30, 20) gives 6 * 10 + 512 = 572 and -3 * 50 + 528 = 378. A larger x moves right and
    // up, a larger z left and up.
    return {static_cast<int>(6 * (x - z) - g.camX), static_cast<int>(-3 * (x + z) - g.camY)};
  }
  // Returns what the click printed, or an empty string if it printed nothing. Googletest allows
  // one stdout capture at a time, so this must not be called while another capture is open.
  std::string Click(std::pair<int, int> at, bool right, bool shift) {
    testing::internal::CaptureStdout();
    game::WorldClick(at.first, at.second, right, shift);
    return testing::internal::GetCapturedStdout();
  }
  std::string Band(int x0, int y0, int x1, int y1, bool add) {
    testing::internal::CaptureStdout();
    game::BandSelect(x0, y0, x1, y1, add);
    return testing::internal::GetCapturedStdout();
  }
  std::string At(std::pair<int, int> p) const {
    return "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
  }

  game::App& g = game::g;
  std::unique_ptr<game::LoadedMission> loaded;
  game::Scene* scene = nullptr;
};

TEST_F(WorldInputTest, ClickingMembersSelectsAndShiftTogglesWithTheFocus) {
  struct Step {
    int target;
    bool shift;
    std::vector<int32_t> selection;
    int focus;
    const char* suffix;
  };
  // The rows build on each other: the selection and focus left by one row are the starting state
  // of the next, so reordering them changes what they expect. An empty selection goes with focus
  // -1.
  const Step steps[] = {
      {0, false, {0}, 0, ""},            // alone
      {1, true, {0, 1}, 1, " (add)"},    // added and focused
      {2, true, {0, 1, 2}, 2, " (add)"},
      {2, true, {0, 1}, 0, " (add)"},    // the focus leaves: the first remaining one takes it
      {2, true, {0, 1, 2}, 2, " (add)"},
      {1, true, {0, 2}, 2, " (add)"},    // not the focus: the focus stays
      {2, true, {0}, 0, " (add)"},
      {0, true, {}, -1, " (add)"},       // the only one leaves: nobody
      {3, false, {3}, 3, ""},
  };
  for (const Step& s : steps) {
    const auto at = PixelOf(s.target);
    // Makes sure no other entity covers the pixel; otherwise the click would act on that one and
    // the row would test something else.
    ASSERT_EQ(scene->Pick(g.camX, g.camY, at.first, at.second), s.target);
    EXPECT_EQ(Click(at, false, s.shift),
              "click " + At(at) + " -> select M" + std::to_string(s.target) + s.suffix + "\n");
    EXPECT_EQ(scene->selection, s.selection) << s.target;
    EXPECT_EQ(scene->focus, s.focus) << s.target;
  }
}

TEST_F(WorldInputTest, RightClickOnTheGroundDoesNothing) {
  // The selection is written directly instead of clicked together, so any later difference can
  // only come from the two right clicks.
  scene->selection = {0, 1};
  scene->focus = 1;
  EXPECT_EQ(Click(PixelOfCell(24, 24), true, false), "");
  EXPECT_EQ(Click(PixelOf(2), true, true), "");  // nor on a member
  EXPECT_EQ(scene->selection, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(scene->focus, 1);
  EXPECT_FALSE(scene->entities[0].moving);
}

TEST_F(WorldInputTest, ClickingAnEnemyOrdersTheSelectionToAttackWithEitherButton) {
  // The enemy is placed right after the members, so its index equals their number.
  const int foe = kMembers;
  const auto at = PixelOf(foe);
  ASSERT_EQ(scene->Pick(g.camX, g.camY, at.first, at.second), foe);
  // Nobody selected: nobody fires and there is no refusal to show.
  EXPECT_EQ(Click(at, false, false), "click " + At(at) + " -> attack Foe: \n");
  EXPECT_EQ(Click(at, true, false), "click " + At(at) + " -> attack Foe: \n");
  scene->selection = {0, 1};
  scene->focus = 0;
  const std::string line = Click(at, true, false);
  const std::string head = "click " + At(at) + " -> attack Foe: ";
  // Searching backwards from position 0 can match only at the start, which makes this a
  // starts-with check.
  ASSERT_EQ(line.rfind(head, 0), 0u) << line;
  // Both outcomes are accepted, since the test is about the click being routed to an attack and
  // not about whether the shot is possible. Only a line that says firing must have set the target.
  if (line == head + "firing\n") {
    EXPECT_EQ(scene->entities[0].attackTarget, foe);
  } else {
    // The head plus one character is just the newline, as in the lines above with nobody selected.
    // A refusal has to be longer than that.
    EXPECT_GT(line.size(), head.size() + 1) << "a refusal names its reason";
  }
  EXPECT_EQ(scene->selection, (std::vector<int32_t>{0, 1}));  // attacking keeps the selection
  // A dead enemy is no target: the left click uses (loots) the corpse, the right one does nothing.
  scene->entities[foe].dead = true;
  EXPECT_EQ(Click(at, true, false), "");
  EXPECT_EQ(Click(at, false, false).rfind("click " + At(at) + " -> use ", 0), 0u);
}

TEST_F(WorldInputTest, GroundMoveSpreadsTheSquadOverTheRing) {
  for (int k = 0; k < kMembers; ++k) scene->selection.push_back(k);
  scene->focus = 0;
  const auto at = PixelOfCell(24, 24);
  EXPECT_EQ(Click(at, false, false), "click " + At(at) + " -> walk to world (24,24): 9 of 9 moving\n");
  // Member k goes to the clicked cell plus kRing[k % 8]. Member 8 wraps around to entry 0, whose
  // offset is (0, 0), so it is sent to the clicked cell itself. Run mode 0 without shift makes
  // them all walk.
  for (int k = 0; k < kMembers; ++k) {
    const game::LiveEntity& e = scene->entities[k];
    EXPECT_TRUE(e.moving) << k;
    EXPECT_FALSE(e.running) << k;
    EXPECT_EQ(e.goalX, 24 + game::kRing[k % 8][0]) << k;
    EXPECT_EQ(e.goalZ, 24 + game::kRing[k % 8][1]) << k;
  }
  // The ninth shares the first one's cell.
  EXPECT_EQ(scene->entities[8].goalX, 24);
  EXPECT_EQ(scene->entities[8].goalZ, 24);
}

TEST_F(WorldInputTest, GroundMoveLineSaysRunForOneRunnerAndCountsAcceptedOrders) {
  scene->selection = {0, 1, 2};
  scene->entities[1].posture = "Crouch";
  scene->entities[2].posture = "Crouch";
  // One runner is enough for the whole line to say run, while the running flag is still decided
  // for each member by its own posture.
  g.runMode = 1;  // smart: only the standing one runs
  const auto at = PixelOfCell(24, 24);
  EXPECT_EQ(Click(at, false, false), "click " + At(at) + " -> run to world (24,24): 3 of 3 moving\n");
  EXPECT_TRUE(scene->entities[0].running);
  EXPECT_FALSE(scene->entities[1].running);

  // Turn-based with nobody's turn: every order is refused.
  scene->turnBased = true;
  scene->turnQueue.clear();
  const auto other = PixelOfCell(30, 20);
  // The verb and the count are independent: member 0 still satisfies the run rule, so the line
  // says run although no order was accepted.
  EXPECT_EQ(Click(other, false, false), "click " + At(other) + " -> run to world (30,20): 0 of 3 moving\n");

  // No floor under the pointer.
  EXPECT_EQ(Click({2, 2}, false, false), "click (2,2) -> no walkable ground\n");
}

TEST_F(WorldInputTest, GroundMoveWithoutSelectionMovesNobody) {
  // Shift in run mode 0 would make a member run, but an empty selection has no runner, so the line
  // falls back to walk.
  const auto at = PixelOfCell(20, 30);
  // Nobody was told to run, shift or not.
  EXPECT_EQ(Click(at, false, true), "click " + At(at) + " -> walk to world (20,30): 0 of 0 moving\n");
}

TEST(RunRule, ModesShiftPostureAndSneaking) {
  struct Case {
    int mode;
    bool shift;
    const char* posture;
    bool sneaking;
    int silentRunning;
    bool run;
  };
  // In mode 0 shift alone turns running on, and in mode 2 it turns it off. In mode 1 shift makes
  // both the crouching and the sneaking one run; without it an entity must stand and, if sneaking,
  // have silent running, for which 2 is enough and 0 is not. The posture is compared with its
  // case, so "stand" does not count as standing.
  const Case cases[] = {
      {0, false, "Stand", false, 0, false}, {0, true, "Stand", false, 0, true},
      {0, true, "Crouch", false, 0, true},  {2, false, "Prone", false, 0, true},
      {2, true, "Stand", false, 0, false},  {1, false, "Stand", false, 0, true},
      {1, false, "Crouch", false, 0, false}, {1, false, "Stand", true, 0, false},
      {1, false, "Stand", true, 2, true},   {1, true, "Crouch", false, 0, true},
      {1, true, "Stand", true, 0, true},    {1, false, "stand", false, 0, false},
  };
  for (const Case& c : cases) {
    // A new entity for each row keeps posture, sneaking and skill from leaking into the next one.
    game::LiveEntity e;
    e.posture = c.posture;
    e.sneaking = c.sneaking;
    e.attributes.Edit().silentrunning = c.silentRunning;
    // The function takes shift before mode, the reverse of the order in the table.
    EXPECT_EQ(game::RunsOnGroundMove(e, c.shift, c.mode), c.run)
        << "mode " << c.mode << " shift " << c.shift << " " << c.posture << " sneaking " << c.sneaking;
  }
}

TEST_F(WorldInputTest, BandsSelectLivingMembersInEitherDirection) {
  // Around members 1 and 2 only.
  const auto& b1 = scene->entities[1].screenBox;
  const auto& b2 = scene->entities[2].screenBox;
  // The band is the union of both boxes, moved from map to frame coordinates. The expected count
  // of 2 relies on no other living member touching that rectangle.
  const int left = static_cast<int>(std::min(b1[0], b2[0]) - g.camX), right = static_cast<int>(std::max(b1[2], b2[2]) - g.camX);
  const int top = static_cast<int>(std::min(b1[1], b2[1]) - g.camY), bottom = static_cast<int>(std::max(b1[3], b2[3]) - g.camY);
  const std::string line = "band (" + std::to_string(left) + "," + std::to_string(top) + ")-(" +
                           std::to_string(right) + "," + std::to_string(bottom) + ") -> 2 selected\n";
  EXPECT_EQ(Band(left, top, right, bottom, false), line);
  EXPECT_EQ(scene->selection, (std::vector<int32_t>{1, 2}));
  scene->selection.clear();
  // Dragging from the bottom right gives the same line as before, so the corners are sorted before
  // they are printed and compared. The selection is cleared first so that the earlier result
  // cannot pass for this one.
  EXPECT_EQ(Band(right, bottom, left, top, false), line);
  EXPECT_EQ(scene->selection, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(scene->focus, 1);

  // With add the old selection leads and keeps the focus.
  scene->selection = {5, 2};
  scene->focus = 5;
  // "2 selected" and its newline are 11 characters, so cutting them off leaves the shared part of
  // the line. The number printed is the size of the resulting selection, 3, not the 2 members
  // under the band.
  EXPECT_EQ(Band(left, top, right, bottom, true), line.substr(0, line.size() - 11) + "3 selected\n");
  EXPECT_EQ(scene->selection, (std::vector<int32_t>{5, 2, 1}));
  EXPECT_EQ(scene->focus, 5);

  // Over nobody: 0 selected and the old selection stays.
  EXPECT_EQ(Band(0, 700, 20, 760, false), "band (0,700)-(20,760) -> 0 selected\n");
  EXPECT_EQ(scene->selection, (std::vector<int32_t>{5, 2, 1}));
  EXPECT_EQ(scene->focus, 5);

  // The whole screen: neither the dead nor the enemy nor the barrel.
  scene->entities[4].dead = true;
  EXPECT_EQ(Band(0, 0, 1023, 767, false), "band (0,0)-(1023,767) -> 8 selected\n");
  // Nine members less the dead number 4 leave eight, in index order. Without add the first of them
  // takes the focus, although 5 had it and is still selected.
  EXPECT_EQ(scene->selection, (std::vector<int32_t>{0, 1, 2, 3, 5, 6, 7, 8}));
  EXPECT_EQ(scene->focus, 0);
}

TEST_F(WorldInputTest, ABoxTouchingTheBandEdgeCounts) {
  const auto& box = scene->entities[3].screenBox;
  // The cast drops the fraction, so x and y lie on or just inside the box's bottom right corner,
  // and the band starting there shares no more than that corner with the box.
  const int x = static_cast<int>(box[2] - g.camX), y = static_cast<int>(box[3] - g.camY);
  EXPECT_NE(Band(x, y, x + 3, y + 3, false).find(" -> 1 selected\n"), std::string::npos);
  EXPECT_EQ(scene->selection, (std::vector<int32_t>{3}));
  Band(x + 1, y + 1, x + 3, y + 3, false);
  EXPECT_EQ(scene->selection, (std::vector<int32_t>{3}));  // missed: kept
}

// An entry is a frame, a verb and arguments divided by colons. Only the first two colons divide,
// so "7:give:3,a:b" keeps "3,a:b" as its arguments.
TEST(ScheduledEntries, SplittingByList) {
  using game::ScheduledList;
  struct Case {
    const char* entry;
    ScheduledList list;
    bool ok;
    int64_t frame;
    const char* verb;
    const char* args;
  };
  // Without a second colon the list decides what the arguments are: an order gets the whole entry,
  // an input entry an empty string. An entry with no colon at all is refused.
  const Case cases[] = {
      {"0:click:10,20,right", ScheduledList::kInput, true, 0, "click", "10,20,right"},
      {"12:screen:inventory", ScheduledList::kInterface, true, 12, "screen", "inventory"},
      {"5:seed", ScheduledList::kOrders, true, 5, "seed", "5:seed"},  // the whole entry
      {"5:endturn", ScheduledList::kOrders, true, 5, "endturn", "5:endturn"},
      {"5:band", ScheduledList::kInput, true, 5, "band", ""},
      {"7:give:3,a:b", ScheduledList::kOrders, true, 7, "give", "3,a:b"},
      {"x:move:1,2", ScheduledList::kOrders, true, 0, "move", "1,2"},  // atoll: no digits
      {" 3:move:1,2", ScheduledList::kOrders, true, 3, "move", "1,2"},
      {"click", ScheduledList::kInput, false, 0, "", ""},
  };
  for (const Case& c : cases) {
    game::ScheduledEntry entry;
    ASSERT_EQ(game::ParseScheduled(c.entry, c.list, &entry), c.ok) << c.entry;
    // After a refusal the fields are not compared, so the values in that row are only
    // placeholders.
    if (!c.ok) continue;
    EXPECT_EQ(entry.frame, c.frame) << c.entry;
    EXPECT_EQ(entry.verb, c.verb) << c.entry;
    EXPECT_EQ(entry.args, c.args) << c.entry;
  }
}

}  // namespace
