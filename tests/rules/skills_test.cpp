// Skill use and talking on a hand-built scene: every skill's success and failure with a fixed
// state of the combat generator, helper items, turns and the walk into reach.
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/attributes.h"
#include "scene/scene.h"

namespace game {
namespace {

// Generator states whose next roll (v mod 100 + 1) is known.
constexpr uint32_t kRoll42 = 1;   // then v = 18467
// Each constant is a whole generator state, so one assignment fixes both draws a skill may make:
// the roll itself and the amount that follows it. A roll of 1 fails critically for an actor with
// skill 0, where 42 is a plain failure.
constexpr uint32_t kRoll1 = 19;   // then v = 15331
// A roll of 5 is exactly a tenth of skill 50 and just above a tenth of 49, which places it on the
// edge between a critical and a plain success.
constexpr uint32_t kRoll5 = 112;  // then v = 31893
constexpr uint32_t kRoll50 = 34;  // then v = 12717

// Builds a unit at full health, so a test that wants healing has to lower hitPoints first. It has
// 10 action points, against which the costs in turns are checked.
LiveEntity SkillUnit(const std::string& name) {
  LiveEntity e;
  e.name = name;
  e.isActor = e.isCombatant = true;
  e.hitPoints = e.maxHitPoints = 30;
  e.actionPoints = 10;
  e.maxActionPoints = 10;
  return e;
}

// Alice (0) and a target (1) whose footprints are half a metre apart.
struct Pair {
  Scene s;
  // The constructor overwrites the target's worldX. Tests that need another distance set it
  // afterwards. The footprints take up 2 m of the distance between the centres, so 2.5 leaves a
  // gap of 0.5 m.
  Pair(LiveEntity target) {
    s.entities.push_back(SkillUnit("Alice"));
    target.worldX = 2.5f;
    s.entities.push_back(std::move(target));
  }
  // Looks the entity up by index on each call instead of keeping a reference, which stays valid
  // even if the vector reallocates.
  LiveEntity& a() { return s.entities[0]; }
  LiveEntity& t() { return s.entities[1]; }
  void Skill(int skill, int value) { a().attributes.Edit().skills[skill] = value; }
  // Sets the generator state right before the call, so the outcome does not depend on earlier
  // calls in the same test. A test can then compare rng.state with the value it passed to see
  // whether a draw was spent.
  bool Use(const std::string& key, uint32_t state, std::string* message) {
    s.rng.state = state;
    return s.UseSkill(0, key, 1, message);
  }
  // Compares whole lines and searches the entire log, so a line left by an earlier call in the
  // same test matches too.
  bool Logged(const std::string& line) const { return std::find(s.log.begin(), s.log.end(), line) != s.log.end(); }
};

// Sets no kind flags. The test marks the thing as a container, door or trap itself, because what a
// skill accepts depends on those flags or on the class name. Without a displayName, the messages
// fall back on name.
LiveEntity Thing(const std::string& name, const std::string& className) {
  LiveEntity e;
  e.name = name;
  e.className = className;
  return e;
}

// The uses belong to the kit currently open, and count is the number of kits in the stack, so both
// matter when a kit is consumed.
LiveEntity::InvItem Helper(const std::string& skill, int uses, int count) {
  LiveEntity::InvItem kit;
  kit.displayName = "Kit";
  kit.skillType = skill;
  kit.remainingUses = uses;
  kit.count = count;
  return kit;
}

TEST(Sneak, TogglesForFreeInRealTimeAndCostsItsPointsInTurns) {
  Pair p(SkillUnit("Bob"));
  std::string m;
  // Running is set beforehand to show that starting to sneak clears it.
  p.a().running = true;
  EXPECT_TRUE(p.s.UseSkill(0, "sneak", -1, &m));
  EXPECT_EQ(m, "Alice is sneaking.");
  EXPECT_TRUE(p.a().sneaking);
  EXPECT_FALSE(p.a().running);
  // The key differs from the first call only in its capital, and it still finds the skill and
  // toggles it back.
  EXPECT_TRUE(p.s.UseSkill(0, "Sneak", -1, &m));
  EXPECT_EQ(m, "Alice has been detected.");
  EXPECT_TRUE(p.Logged("Alice has been detected."));
  EXPECT_EQ(p.a().actionPoints, 10.0f);

  p.s.turnBased = true;
  // The front of the queue is Bob, so Alice is refused before her points are looked at, although
  // she has plenty.
  p.s.turnQueue = {1};
  EXPECT_FALSE(p.s.UseSkill(0, "sneak", -1, &m));
  EXPECT_EQ(m, "Cannot perform that action.");
  p.s.turnQueue = {0};
  p.a().actionPoints = 1;
  EXPECT_FALSE(p.s.UseSkill(0, "sneak", -1, &m));
  EXPECT_EQ(m, "Not enough action points.");
  // Sneaking costs 2 points in turns: 5 leaves 3, and the earlier attempt with 1 was refused.
  p.a().actionPoints = 5;
  EXPECT_TRUE(p.s.UseSkill(0, "sneak", -1, &m));
  EXPECT_EQ(p.a().actionPoints, 3.0f);
  p.a().actionPoints = 2;  // exactly the cost
  EXPECT_TRUE(p.s.UseSkill(0, "sneak", -1, &m));
  EXPECT_EQ(p.a().actionPoints, 0.0f);
}

TEST(UseSkill, RefusesBadActorsKeysAndTargets) {
  Pair p(Thing("crate", "Container"));
  p.t().isContainer = true;
  std::string m;
  // The scene has two entities, so actor index 7 is out of range. It gets the same message as a
  // bad target, unlike the dead actor further down.
  EXPECT_FALSE(p.s.UseSkill(7, "lockpick", 1, &m));
  EXPECT_EQ(m, "That target is invalid.");
  EXPECT_FALSE(p.s.UseSkill(0, "juggling", 1, &m));
  EXPECT_EQ(m, "Cannot do that.");
  EXPECT_FALSE(p.s.UseSkill(0, "smallGuns", 1, &m));  // a skill, but not one used on things
  EXPECT_EQ(m, "That target is invalid.");
  EXPECT_FALSE(p.s.UseSkill(0, "steal", 1, &m));  // a container has no pockets
  EXPECT_EQ(m, "That target is invalid.");
  EXPECT_FALSE(p.s.UseSkill(0, "lockpick", 99, &m));
  EXPECT_EQ(m, "That target is invalid.");
  p.t().removed = true;
  EXPECT_FALSE(p.s.UseSkill(0, "lockpick", 1, &m));
  EXPECT_EQ(m, "That target is invalid.");
  // The target is still removed here, yet the message changes to the one about the actor, which
  // shows that a dead actor is rejected before the target is examined.
  p.a().dead = true;
  EXPECT_FALSE(p.s.UseSkill(0, "lockpick", 1, &m));
  EXPECT_EQ(m, "Cannot do that.");
}

TEST(UseSkill, OutOfReachTheActorWalksAndTheOrderWaits) {
  Pair p(Thing("crate", "Container"));
  p.t().isContainer = true;
  p.t().displayName = "Old Crate";
  p.t().worldX = 10;
  std::string m;
  // The call returns false even though the order was accepted, so a caller has to look at the
  // message or pendingSkill to tell waiting from refusal. The gap is 8 m, and neither a draw nor a
  // log line is spent on it.
  EXPECT_FALSE(p.Use("lockpick", kRoll42, &m));
  EXPECT_EQ(m, "walking to Old Crate");
  EXPECT_EQ(p.a().pendingSkill, "lockpick");
  EXPECT_EQ(p.a().pendingSkillTarget, 1);
  EXPECT_EQ(p.s.rng.state, kRoll42);
  EXPECT_TRUE(p.s.log.empty());
}

TEST(Lockpick, UnlocksLocksAndFails) {
  Pair p(Thing("crate", "Container"));
  p.t().isContainer = p.t().lockable = p.t().locked = true;
  std::string m;
  // The same key toggles the lock: a locked crate is opened, an unlocked one is locked. A roll of
  // 42 against 100 succeeds.
  p.Skill(kLockpick, 100);
  EXPECT_TRUE(p.Use("lockpick", kRoll42, &m));
  EXPECT_EQ(m, "Alice unlocked the crate.");
  EXPECT_FALSE(p.t().locked);

  // The roll of 5 is within 7, so locking succeeds, and the stored difficulty is the larger of the
  // skill and 10.
  p.Skill(kLockpick, 7);  // locking with 7 still asks for at least 10 to pick it again
  EXPECT_TRUE(p.Use("LockPick", kRoll5, &m));
  EXPECT_EQ(m, "Alice locked the crate.");
  EXPECT_TRUE(p.t().locked);
  EXPECT_EQ(p.t().lockDifficulty, 10);

  // With the difficulty at zero, the failures below differ by skill alone: 7 and 9 add the hint,
  // 10 and 40 do not.
  p.t().lockDifficulty = 0;
  EXPECT_FALSE(p.Use("lockpick", kRoll50, &m));
  EXPECT_EQ(m, "Alice failed to pick the lock on the crate. It seems very difficult.");
  p.Skill(kLockpick, 40);
  EXPECT_FALSE(p.Use("lockpick", kRoll50, &m));
  EXPECT_EQ(m, "Alice failed to pick the lock on the crate.");
  p.Skill(kLockpick, 10);  // "very difficult" only below 10
  EXPECT_FALSE(p.Use("lockpick", kRoll50, &m));
  EXPECT_EQ(m, "Alice failed to pick the lock on the crate.");
  p.Skill(kLockpick, 9);
  EXPECT_FALSE(p.Use("lockpick", kRoll50, &m));
  EXPECT_EQ(m, "Alice failed to pick the lock on the crate. It seems very difficult.");
  EXPECT_TRUE(p.Logged("Alice failed to pick the lock on the crate."));

  p.t().lockable = false;  // the draw is spent all the same
  EXPECT_FALSE(p.Use("lockpick", kRoll42, &m));
  EXPECT_EQ(m, "Cannot perform that action.");
  EXPECT_NE(p.s.rng.state, kRoll42);
}

TEST(FirstAid, FullHealthNeedsNothingAndAHurtTargetNeedsAKit) {
  Pair p(SkillUnit("Bob"));
  std::string m;
  p.s.turnBased = true;
  p.s.turnQueue = {0};
  // Healing a healthy unit counts as success but costs nothing: no points, no draw and no log
  // line. Turns are switched on so that a charge would show, and no kit is asked for.
  EXPECT_TRUE(p.Use("firstAid", kRoll42, &m));
  EXPECT_EQ(m, "Bob does not need healing.");
  EXPECT_EQ(p.a().actionPoints, 10.0f);
  EXPECT_EQ(p.s.rng.state, kRoll42);
  EXPECT_TRUE(p.s.log.empty());

  p.t().hitPoints = 10;
  // The message repeats the key as the caller typed it, hence the capital F here and the small one
  // below.
  EXPECT_FALSE(p.Use("FirstAid", kRoll42, &m));
  EXPECT_EQ(m, "Alice requires a FirstAid item.");
  p.a().inventory.push_back(Helper("firstAid", 0, 1));  // a kit with no use left is no kit
  EXPECT_FALSE(p.Use("firstAid", kRoll42, &m));
  EXPECT_EQ(m, "Alice requires a firstAid item.");
  p.a().inventory.clear();
  p.s.turnBased = false;
  // Alice carries no tool either, but the message is about the target, so the kind of target is
  // checked before the helper item.
  EXPECT_FALSE(p.s.UseSkill(0, "repair", 1, &m));  // a living unit is no machine
  EXPECT_EQ(m, "That target is invalid.");
}

TEST(FirstAid, HealsByTheRollAndCriticalsDoubleTheRange) {
  struct Case {
    const char* what;
    uint32_t state;
    int skill, hp, maxHp;
    bool result;
    // Written as start plus low plus the second draw modulo the width of the range. For skill 60
    // the width is 26 - 15 + 1 = 12, and 12717 % 12 = 9, so 1 + 15 + 9 = 25, a gain of 24. A
    // critical failure takes 1 to 3 points: 15331 % 3 = 1, so 2 are lost, and the result stops at
    // 1.
    int hpAfter;
    const char* message;
  };
  // skill 60: I = 21, low 15, high 26; a critical doubles them to 30 and 52.
  const Case cases[] = {
      {"success", kRoll50, 60, 1, 30, true, 1 + 15 + 12717 % 12, "Bob was healed for 24 hitpoints."},
      {"success up to the maximum", kRoll50, 60, 20, 30, true, 30, "Bob was fully healed."},
      {"critical success", kRoll5, 60, 1, 100, true, 1 + 30 + 31893 % 23, "Bob was healed for 45 hitpoints."},
      // skill 50: I = 17, low 12, high 21; a roll of 5 is a tenth of 50, so critical: 24 to 42.
      {"critical at exactly a tenth", kRoll5, 50, 1, 100, true, 1 + 24 + 31893 % 19, "Bob was healed for 35 hitpoints."},
      // skill 49: the same roll is only a success.
      {"a roll above a tenth", kRoll5, 49, 1, 100, true, 1 + 12 + 31893 % 10, "Bob was healed for 15 hitpoints."},
      {"failure", kRoll42, 0, 10, 30, false, 10, "Alice failed to heal Bob."},
      {"critical failure", kRoll1, 0, 10, 30, false, 10 - 1 - 15331 % 3, "Bob was injured."},
      {"critical failure never kills", kRoll1, 0, 2, 30, false, 1, "Bob was injured."},
  };
  for (const Case& c : cases) {
    Pair p(SkillUnit("Bob"));
    // Two uses keep the kit in the pack after the call, so slot 0 can still be read below. A
    // single kit with one use would be gone.
    p.a().inventory.push_back(Helper("firstAid", 2, 1));
    p.Skill(kFirstAid, c.skill);
    p.t().hitPoints = c.hp;
    p.t().maxHitPoints = c.maxHp;
    std::string m;
    EXPECT_EQ(p.Use("firstAid", c.state, &m), c.result) << c.what;
    EXPECT_EQ(m, c.message) << c.what;
    EXPECT_EQ(p.t().hitPoints, c.hpAfter) << c.what;
    EXPECT_TRUE(p.Logged(c.message)) << c.what;
    EXPECT_EQ(p.a().inventory[0].remainingUses, 1) << c.what;  // the kit is used either way
  }
}

TEST(Doctor, CriticalHealsFullyAndCripplesAreHealed) {
  Pair p(SkillUnit("Bob"));
  p.a().inventory.push_back(Helper("doctor", 5, 1));
  p.Skill(kDoctor, 60);
  p.t().hitPoints = 3;
  std::string m;
  // A tenth of 60 is 6, so a roll of 5 is critical. For the doctor that means full health, from 3
  // to 30, rather than a doubled range.
  EXPECT_TRUE(p.Use("doctor", kRoll5, &m));
  EXPECT_EQ(m, "Bob was fully healed.");
  EXPECT_EQ(p.t().hitPoints, 30);

  p.t().knockedDown = true;  // at full health a crippled unit still needs the doctor
  EXPECT_TRUE(p.Use("doctor", kRoll50, &m));
  EXPECT_EQ(m, "Healed all cripples on Bob.");
  EXPECT_FALSE(p.t().knockedDown);
}

TEST(ConsumeHelper, AStackOfKitsUsesUpOneKitAtATime) {
  Scene s;
  s.entities.push_back(SkillUnit("Alice"));
  LiveEntity& a = s.entities[0];
  a.inventory = {Helper("firstAid", 2, 3), Helper("repair", 1, 1)};
  s.ConsumeHelper(a, 0);
  EXPECT_EQ(a.inventory[0].remainingUses, 1);
  EXPECT_TRUE(s.log.empty());
  // The second use empties the open kit, so the stack drops from 3 to 2. The next kit starts with
  // one use, not the two the first had: this stack gives 2 + 1 + 1 = 4 uses in total.
  s.ConsumeHelper(a, 0);
  EXPECT_EQ(s.log, std::vector<std::string>{"Kit was used up."});
  EXPECT_EQ(a.inventory[0].count, 2);
  EXPECT_EQ(a.inventory[0].remainingUses, 1);
  s.ConsumeHelper(a, 0);  // a stack of two still leaves one kit
  EXPECT_EQ(s.log.size(), 2u);
  ASSERT_EQ(a.inventory.size(), 2u);
  EXPECT_EQ(a.inventory[0].count, 1);
  EXPECT_EQ(a.inventory[0].remainingUses, 1);
  s.ConsumeHelper(a, 1);  // the last of its kind leaves the pack
  ASSERT_EQ(a.inventory.size(), 1u);
  EXPECT_EQ(a.inventory[0].skillType, "firstAid");
  // An index past the end of the pack is ignored and leaves the inventory as it was.
  s.ConsumeHelper(a, 5);
  EXPECT_EQ(a.inventory.size(), 1u);
}

TEST(Steal, TakesTheFirstItemOrIsCaught) {
  Pair p(SkillUnit("Bob"));
  std::string m;
  // Empty pockets are found before the roll, so the generator state stays untouched.
  EXPECT_FALSE(p.Use("steal", kRoll42, &m));
  EXPECT_EQ(m, "Bob has nothing to steal.");
  EXPECT_EQ(p.s.rng.state, kRoll42);

  LiveEntity::InvItem gold;
  gold.displayName = "Gold";
  gold.count = 5;
  LiveEntity::InvItem knife;
  knife.displayName = "Knife";
  // The order matters, since the theft takes the front entry.
  p.t().inventory = {gold, knife};
  p.Skill(kSteal, 40);
  p.t().attributes.Edit().perception = 8;  // 40 - 5 x 8 = 0: no roll succeeds
  for (uint32_t state : {kRoll1, kRoll5, kRoll42}) {
    EXPECT_FALSE(p.Use("steal", state, &m));
    EXPECT_EQ(m, "Alice was caught stealing.");
  }
  EXPECT_EQ(p.t().inventory.size(), 2u);

  // The chance is now 100 - 5 x 1 = 95, which a roll of 42 meets. The whole stack of five Gold
  // moves in one theft, not a single piece.
  p.Skill(kSteal, 100);
  p.t().attributes.Edit().perception = 1;
  EXPECT_TRUE(p.Use("steal", kRoll42, &m));
  EXPECT_EQ(m, "Alice steals Gold from Bob.");
  ASSERT_EQ(p.a().inventory.size(), 1u);
  EXPECT_EQ(p.a().inventory[0].count, 5);
  ASSERT_EQ(p.t().inventory.size(), 1u);
  EXPECT_EQ(p.t().inventory[0].displayName, "Knife");
}

TEST(Science, ConsolesOnlyWhateverTheirCapitals) {
  Pair p(Thing("terminal", "computer"));
  std::string m;
  p.Skill(kScience, 100);
  EXPECT_TRUE(p.Use("science", kRoll42, &m));
  EXPECT_EQ(m, "Console activated.");
  p.Skill(kScience, 42);  // a roll equal to the skill succeeds
  EXPECT_TRUE(p.Use("science", kRoll42, &m));
  EXPECT_EQ(m, "Console activated.");
  p.t().worldX = 3.0f;  // a gap of exactly 1 m is within reach
  EXPECT_TRUE(p.Use("science", kRoll42, &m));
  EXPECT_EQ(m, "Console activated.");
  p.t().worldX = 3.25f;
  EXPECT_FALSE(p.Use("science", kRoll42, &m));
  EXPECT_EQ(m, "walking to terminal");
  p.t().worldX = 2.5f;
  p.Skill(kScience, 41);
  EXPECT_FALSE(p.Use("science", kRoll42, &m));
  EXPECT_EQ(m, "Alice looks stumped by the complexity.");
  p.Skill(kScience, 10);
  EXPECT_FALSE(p.Use("science", kRoll42, &m));
  EXPECT_EQ(m, "Alice looks stumped by the complexity.");
  // The class name is compared without regard to case, as with the lower-case computer above.
  p.t().className = "SCIENCESWITCH";
  p.Skill(kScience, 100);
  EXPECT_TRUE(p.Use("science", kRoll42, &m));
  EXPECT_EQ(m, "Console activated.");
  // The class is checked before the roll, so even skill 100 does not help and no draw is spent.
  p.t().className = "Crate";
  EXPECT_FALSE(p.Use("science", kRoll42, &m));
  EXPECT_EQ(m, "Looks like it needs a PHD to operate this thing.");
  EXPECT_EQ(p.s.rng.state, kRoll42);
}

TEST(Traps, DisarmFumbleFailAndOnlyWhatIsTrapped) {
  struct Case {
    uint32_t state;
    int skill;
    // A disarmed trap is removed from the scene. A fumble also ends with trapDisarmed set, since
    // the trap has gone off, but the entity stays. A plain failure leaves the trap live.
    bool result, disarmed, removed;
    const char* message;
  };
  const Case cases[] = {
      {kRoll42, 100, true, true, true, "Alice disarmed the mine."},
      {kRoll1, 0, false, true, false, "Alice fumbles carelessly and sets off the mine."},
      {kRoll42, 10, false, false, false, "Alice failed to disarm the mine."},
  };
  for (const Case& c : cases) {
    Pair p(Thing("mine", "Mine"));
    p.t().isTrap = p.t().trapped = true;
    p.Skill(kTraps, c.skill);
    std::string m;
    EXPECT_EQ(p.Use("traps", c.state, &m), c.result) << c.message;
    EXPECT_EQ(m, c.message);
    EXPECT_EQ(p.t().trapDisarmed, c.disarmed) << c.message;
    EXPECT_EQ(p.t().removed, c.removed) << c.message;
    EXPECT_TRUE(p.Logged(c.message));
  }
  Pair p(Thing("mine", "Mine"));
  p.t().isTrap = p.t().trapped = p.t().trapDisarmed = true;
  std::string m;
  // An already disarmed trap reports success without adding to the log, so repeating the order is
  // harmless.
  EXPECT_TRUE(p.Use("traps", kRoll42, &m));
  EXPECT_EQ(m, "The mine was already disarmed.");
  EXPECT_TRUE(p.s.log.empty());
  Pair door(Thing("door", "Door"));
  door.t().isDoor = true;
  EXPECT_FALSE(door.Use("traps", kRoll42, &m));
  EXPECT_EQ(m, "Cannot trap that.");
}

TEST(Repair, NeedsAToolAndChangesNothing) {
  Pair p(Thing("generator", "Generator"));
  p.t().displayName = "Generator";
  std::string m;
  EXPECT_FALSE(p.Use("repair", kRoll42, &m));
  EXPECT_EQ(m, "Alice requires a repair item.");
  // The kit has a single use, so the successful call below empties the pack even though nothing
  // was repaired.
  p.a().inventory.push_back(Helper("repair", 1, 1));
  p.Skill(kRepair, 100);
  EXPECT_TRUE(p.Use("repair", kRoll42, &m));
  EXPECT_EQ(m, "Generator does not need repairing.");
  EXPECT_TRUE(p.a().inventory.empty());
}

TEST(Talk, TargetsSelectionAndTheTalkItself) {
  Pair p(SkillUnit("Bob"));
  // The target needs something to say and a team other than the player's; the steps below take
  // away one of these at a time.
  p.t().persona.Edit().clickSpeech = "hello";
  p.t().team = 2;
  p.s.playerTeam = 0;
  p.s.selection = {0};
  EXPECT_TRUE(p.s.TalkTarget(1));
  EXPECT_EQ(p.s.NearestSelected(1), 0);
  std::string m;
  EXPECT_TRUE(p.s.OrderTalk(0, 1, &m));
  EXPECT_TRUE(p.Logged("Alice talks to Bob."));
  EXPECT_EQ(p.a().pendingTalk, -1);

  p.s.script.clickSpeech[1] = "NONE";  // the script's node wins, and "None" says nothing
  EXPECT_FALSE(p.s.TalkTarget(1));
  EXPECT_FALSE(p.s.OrderTalk(0, 1, &m));
  EXPECT_EQ(m, "That target is invalid.");
  // Clearing the script's entry brings the persona's own line back, so the next refusal comes from
  // the team alone.
  p.s.script.clickSpeech.clear();
  p.t().team = 0;  // one of the squad
  EXPECT_FALSE(p.s.TalkTarget(1));
  p.t().team = 2;
  // Turning toward the other's cell: just west of north rounds up to the full turn, which is
  // facing 0 again; the other turns back toward the south.
  p.a().directions = p.t().directions = 8;
  // With 8 directions a step is 45 degrees. The cell (-1, 40) lies at about 358.6 degrees, 7.97
  // steps, which rounds to 8 and must wrap to 0. The way back is about 178.6 degrees, 3.97 steps,
  // so 4. Only the cells move: worldX stays at 2.5, because reach is measured in world units.
  p.t().cellX = -1;
  p.t().cellZ = 40;
  EXPECT_TRUE(p.s.OrderTalk(0, 1, &m));
  EXPECT_EQ(p.a().facing, 0);
  EXPECT_EQ(p.t().facing, 4);
  // Due east is 90 degrees, two steps of 45.
  p.t().cellX = 40;
  p.t().cellZ = 0;
  EXPECT_TRUE(p.s.OrderTalk(0, 1, &m));
  EXPECT_EQ(p.a().facing, 2);
  p.t().worldX = 6;  // a gap of exactly 4 m is near enough to talk
  EXPECT_TRUE(p.s.OrderTalk(0, 1, &m));
  p.t().worldX = 6.25f;
  EXPECT_FALSE(p.s.OrderTalk(0, 1, &m));
  EXPECT_EQ(m, "walking over to talk");
  p.t().worldX = 30;  // too far: walk over and wait
  EXPECT_FALSE(p.s.OrderTalk(0, 1, &m));
  EXPECT_EQ(m, "walking over to talk");
  EXPECT_EQ(p.a().pendingTalk, 1);
  EXPECT_FALSE(p.s.OrderTalk(-1, 1, &m));
  EXPECT_EQ(m, "no actor");
  // A rider talks from his seat to one within reach, and walks over to nobody.
  p.a().pendingTalk = -1;
  // The scene has just two entities, so 5 refers to none of them; the field alone makes the actor
  // count as aboard. Bob is still at 30, out of reach, so the order is refused and no pending talk
  // is left behind.
  p.a().riding = 5;
  EXPECT_FALSE(p.s.OrderTalk(0, 1, &m));
  EXPECT_EQ(m, "Not while aboard a vehicle.");
  EXPECT_EQ(p.a().pendingTalk, -1);
  p.t().worldX = 6;
  EXPECT_TRUE(p.s.OrderTalk(0, 1, &m));
}

TEST(Selection, BestSkilledAndNearestAmongTheLiving) {
  Scene s;
  for (const char* name : {"A", "B", "C"}) s.entities.push_back(SkillUnit(name));
  s.entities[0].attributes.Edit().skills[kDoctor] = 30;
  s.entities[1].attributes.Edit().skills[kDoctor] = 50;
  s.entities[2].attributes.Edit().skills[kDoctor] = 50;
  s.entities[1].worldX = 5;
  s.entities[2].worldX = 2;
  s.selection = {0, 1, 2};
  EXPECT_EQ(s.BestSkilledSelected("Doctor"), 1);  // the first of equals
  EXPECT_EQ(s.BestSkilledSelected("dancing"), -1);
  // The target is itself selected and at distance zero from itself, so it is its own nearest.
  EXPECT_EQ(s.NearestSelected(1), 1);
  // The dead unit drops out as a candidate but still works as the target. From x = 5, C is 3 m
  // away and A is 5 m away.
  s.entities[1].dead = true;
  EXPECT_EQ(s.BestSkilledSelected("doctor"), 2);
  EXPECT_EQ(s.NearestSelected(1), 2);
  EXPECT_EQ(s.NearestSelected(9), -1);
  // This distance is taken between centres, without subtracting footprints: 104.9 - 5 = 99.9 m. A
  // is sent to 300 so that it cannot answer instead.
  s.entities[2].worldX = 104.9f;  // just within the reach of a shout
  s.entities[0].worldX = 300;
  EXPECT_EQ(s.NearestSelected(1), 2);
  s.entities[2].worldX = 105;  // exactly 100 m is beyond it
  EXPECT_EQ(s.NearestSelected(1), -1);
  s.entities[2].worldX = 200;
  EXPECT_EQ(s.NearestSelected(1), -1);
}

}  // namespace
}  // namespace game
