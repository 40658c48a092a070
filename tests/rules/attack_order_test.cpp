// Attack orders, the fire frame, reloading and fire modes.
#include <gtest/gtest.h>

#include "rules/combat_fixture.h"

namespace game {
namespace {

using testing::CombatScene;

// Ann with a 10-round rifle facing Tom 5 m away; an attack costs 5 AP.
struct Range {
  // Members initialise in the order they are declared, so the scene has to come before the two
  // indexes, whose initialisers call `s.Add`. They are kept as indexes rather than references, so
  // entities added later do not invalidate them.
  CombatScene s;
  int a = s.Add(0, 0, 0, "Ann");
  int t = s.Add(5.5f, 0, 1, "Tom");
  Range() {
    s[a].hand1 = testing::Gun("", 100.0f, 1, 10);
    // With one round per attack this action type still resolves as a single shot; the burst cases
    // below raise the rounds used to 3 or 5.
    s[a].hand1.Edit().modes[0].actionType = "Ranged Burst";
    s[a].loadedRounds = 10;
    s[a].directions = 8;
  }
  // A seed whose first roll misses (above 62) or hits without a critical.
  static uint32_t SeedRolling(bool miss) {
    // The probe repeats the draw the scene will make from the same state, mapped to 1..100: a draw
    // of 161 gives 161 % 100 + 1 = 62, still a hit, and 162 gives 63, a miss. The limit 62 is the
    // hit chance of this setup, so a change of distance or weapon that moves the chance must move
    // it here too. The loop has no upper bound and ends at the first seed that fits.
    for (uint32_t seed = 1;; ++seed) {
      qs::Lcg probe;
      probe.state = seed;
      const int roll = probe.Next() % 100 + 1;
      if (miss ? roll > 62 : (roll <= 62 && roll > 6)) return seed;
    }
  }
};

TEST(OrderAttack, WithoutAnimationTheShotGoesOffAtOnce) {
  Range r;
  // The state is set right before the order, because any draw in between would shift the roll the
  // seed was picked for.
  r.s.scene->rng.state = Range::SeedRolling(true);
  std::string error;
  EXPECT_TRUE(r.s.scene->OrderAttack(r.a, r.t, &error));
  // The order succeeded, so here the text is a notice and not a refusal: callers must go by the
  // return value, not by whether the string is empty.
  EXPECT_EQ(error, "no attack animation");
  const LiveEntity& a = r.s[r.a];
  EXPECT_EQ(a.attackTarget, r.t);
  EXPECT_EQ(a.attackChance, 62);
  EXPECT_EQ(a.attackShots, 1);
  EXPECT_TRUE(a.attackResolved);
  EXPECT_EQ(a.action, "");
  EXPECT_EQ(a.facing, 2);  // toward +x of eight directions
  ASSERT_EQ(r.s.scene->log.size(), 1u);
  EXPECT_EQ(r.s.scene->log[0], "Ann fires Gun (Single) at Tom: chance 62%, MISS  [AP 30->25, ammo 10->9]");
  // Being shot at is enough to mark the target; this shot missed.
  EXPECT_TRUE(r.s[r.t].attacked);
  // The same attack fires once only.
  r.s.scene->ResolveAttack(r.s[r.a]);
  // The first resolution set `attackResolved`, which makes the second call do nothing, so the
  // magazine stays at 10 - 1 = 9.
  EXPECT_EQ(r.s[r.a].loadedRounds, 9);
}

TEST(OrderAttack, AHitAppliesDamage) {
  Range r;
  r.s.scene->rng.state = Range::SeedRolling(false);
  EXPECT_TRUE(r.s.scene->OrderAttack(r.a, r.t, nullptr));
  EXPECT_EQ(r.s[r.t].hitPoints, 90);
  ASSERT_FALSE(r.s.scene->log.empty());
  EXPECT_EQ(r.s.scene->log[0], "Ann hits Tom with Gun (Single) x1: 10 damage (DT 0, DR 0%, normal) HP 100->90");
}

TEST(OrderAttack, ReloadsFirstThenChecks) {
  Range r;
  r.s[r.a].loadedRounds = 0;
  testing::CarryRounds(r.s[r.a], 25);
  EXPECT_TRUE(r.s.scene->OrderAttack(r.a, r.t, nullptr));
  ASSERT_GE(r.s.scene->log.size(), 2u);
  EXPECT_EQ(r.s.scene->log[0], "Ann reloads Gun: 10 rounds (15 left in pack), 2 AP");
  EXPECT_EQ(r.s[r.a].loadedRounds, 9);
  // The reload is paid before the attack: 30 - 2 - 5 = 23. The shot then comes out of the fresh
  // magazine, which leaves 9 of 10.
  EXPECT_FLOAT_EQ(r.s[r.a].actionPoints, 23.0f);

  // Nothing to reload from: refused for ammunition, and nothing changes.
  Range dry;
  dry.s[dry.a].loadedRounds = 0;
  std::string error;
  EXPECT_FALSE(dry.s.scene->OrderAttack(dry.a, dry.t, &error));
  EXPECT_EQ(error, "out of ammo");
  EXPECT_EQ(dry.s[dry.a].attackTarget, -1);
  EXPECT_TRUE(dry.s.scene->log.empty());
}

TEST(OrderAttack, RefusalsAndTurns) {
  Range r;
  std::string error;
  EXPECT_FALSE(r.s.scene->OrderAttack(r.a, 12, &error));
  EXPECT_EQ(error, "no such entity");
  EXPECT_FALSE(r.s.scene->OrderAttack(-1, r.t, &error));
  EXPECT_EQ(error, "no such entity");
  r.s.scene->turnBased = true;
  // The turn belongs to the entity at `turnIndex`: index 0 is Tom, so Ann is refused, and moving
  // to index 1 lets the same order through.
  r.s.scene->turnQueue = {r.t, r.a};
  r.s.scene->turnIndex = 0;
  EXPECT_FALSE(r.s.scene->OrderAttack(r.a, r.t, &error));
  EXPECT_EQ(error, "not this entity's turn");
  EXPECT_EQ(r.s[r.a].loadedRounds, 10);
  r.s.scene->turnIndex = 1;
  EXPECT_TRUE(r.s.scene->OrderAttack(r.a, r.t, &error));
}

// Fault mended: an attack order reloads before it checks the attacker, so a dead one took
// rounds out of its corpse's pack.
TEST(OrderAttack, TheDeadReloadNothingAndFinishNoAttack) {
  Range r;
  r.s[r.a].loadedRounds = 0;
  testing::CarryRounds(r.s[r.a], 25);
  r.s[r.a].hand1Natural = true;  // the rifle stays in hand, the rounds in the pack
  // Dying makes two draws for the single pack entry: a keep percentage of 0..99, then a roll that
  // must not exceed it. A keep of 70 with a roll of 40 saves the rounds, while a keep of 10 with
  // the same roll loses them. The draws must stay in this order to match the scene's. If no seed
  // fitted, the size check after the kill would show a lost entry.
  for (uint32_t seed = 1; seed < 200; ++seed) {
    qs::Lcg probe;
    probe.state = seed;
    const int keep = probe.Next() % 100;
    if (probe.Next() % 100 <= keep) {
      r.s.scene->rng.state = seed;  // a seed whose corpse keeps its rounds
      break;
    }
  }
  ASSERT_TRUE(r.s.scene->ScriptKill(r.a));
  // Copied after the death, not before, since a corpse may hold fewer rounds than the living unit
  // did. The comparison is then only about what the refused orders take.
  const std::vector<LiveEntity::InvItem> pack = r.s[r.a].inventory;
  ASSERT_EQ(pack.size(), 1u);
  r.s.scene->log.clear();
  std::string error;
  EXPECT_FALSE(r.s.scene->OrderAttack(r.a, r.t, &error));
  EXPECT_EQ(error, "attacker cannot act");
  EXPECT_FALSE(r.s.scene->ReloadWeapon(r.a));
  EXPECT_EQ(r.s[r.a].loadedRounds, 0);
  ASSERT_EQ(r.s[r.a].inventory.size(), 1u);
  EXPECT_EQ(r.s[r.a].inventory[0].count, pack[0].count);
  EXPECT_FLOAT_EQ(r.s[r.a].actionPoints, 30);
  EXPECT_TRUE(r.s.scene->log.empty());
  // Nor do they switch fire modes or hands.
  EXPECT_FALSE(r.s.scene->SetWeaponMode(r.a, "Single"));
  EXPECT_FALSE(r.s.scene->SwapHands(r.a));

  // An attack under way when its shooter dies never reaches its fire frame's shot.
  Range shot;
  const std::vector<int16_t> program = {0, -42, 1};  // a frame, the fire word, a frame
  LiveEntity& a = shot.s[shot.a];
  // The entity keeps only a pointer, so `program` must outlive the `ProcessAnimation` call below.
  a.program = &program;
  a.programPos = -1;
  a.action = "Attack";
  a.attackTarget = shot.t;
  // The shot is left pending, so the shooter's death is the only thing that can hold it back.
  a.attackResolved = false;
  ASSERT_TRUE(shot.s.scene->ScriptKill(shot.a));
  shot.s.scene->log.clear();
  shot.s.scene->ProcessAnimation(shot.s[shot.a]);
  EXPECT_EQ(shot.s[shot.t].hitPoints, 100);
  EXPECT_FLOAT_EQ(shot.s[shot.a].actionPoints, 30);
  EXPECT_TRUE(shot.s.scene->log.empty());
}

TEST(FireFrame, EmptyMagazineClicks) {
  Range r;
  r.s[r.a].loadedRounds = 0;
  r.s[r.a].attackTarget = r.t;
  // Calling the fire frame directly skips the automatic reload that `OrderAttack` does first,
  // which is how an empty magazine gets this far.
  r.s.scene->ResolveAttack(r.s[r.a]);
  ASSERT_EQ(r.s.scene->log.size(), 1u);
  EXPECT_EQ(r.s.scene->log[0], "Ann: Gun has no ammunition");
  EXPECT_FLOAT_EQ(r.s[r.a].actionPoints, 25.0f);  // the attempt still costs
  EXPECT_FALSE(r.s[r.t].attacked);
  // An empty click draws no roll, so the generator has not moved.
  EXPECT_EQ(r.s.scene->rng.state, 1u);
}

TEST(FireFrame, BurstSpendsItsRoundsAndLeavesCrumbsOfAPAtZero) {
  Range r;
  r.s[r.a].hand1 = testing::Gun("Long", 100.0f, 5, 10);
  r.s[r.a].hand1.Edit().modes[0].actionType = "Ranged Burst";
  r.s[r.a].loadedRounds = 3;
  // 5.04 - 5 leaves about 0.04 AP, a remainder too small to use, and it is expected to become
  // exactly zero.
  r.s[r.a].actionPoints = 5.04f;
  r.s[r.a].attackTarget = r.t;
  r.s.scene->ResolveAttack(r.s[r.a]);
  EXPECT_EQ(r.s[r.a].loadedRounds, 0);
  EXPECT_EQ(r.s[r.a].actionPoints, 0.0f);
  ASSERT_FALSE(r.s.scene->log.empty());
  // Only three of the five rounds are there, so three are fired. By the share formula used in the
  // next test, W = 40 + 64 = 104 and trunc(192 / 104 + 0.5) = 2 shots go to Tom.
  EXPECT_EQ(r.s.scene->log[0].substr(0, 35), "  burst -> Tom: 2 of 3 shots at 64%");
}

TEST(FireFrame, TheLastRoundOfABurstWeaponIsASingleShot) {
  struct Case {
    int loaded;
    const char* start;
  };
  // Two rounds are a burst: W = 40 + 62 = 102, a share of trunc(124 / 102 + 0.5) = 1.
  for (const Case& c :
       {Case{1, "Ann fires Gun (Burst) at Tom: chance 62%, MISS"}, Case{2, "  burst -> Tom: 1 of 2 shots at 62%"}}) {
    Range r;
    r.s[r.a].hand1 = testing::Gun("", 100.0f, 5, 10);
    r.s[r.a].loadedRounds = c.loaded;
    r.s[r.a].attackTarget = r.t;
    // The seed matters for the single shot, whose expected text includes MISS; the burst's share
    // comes from the chance.
    r.s.scene->rng.state = Range::SeedRolling(true);
    r.s.scene->ResolveAttack(r.s[r.a]);
    EXPECT_EQ(r.s[r.a].loadedRounds, 0) << c.loaded;
    ASSERT_FALSE(r.s.scene->log.empty()) << c.loaded;
    EXPECT_EQ(r.s.scene->log[0].substr(0, std::string(c.start).size()), c.start) << c.loaded;
  }
}

// What the fire frame takes from the magazine: a magazine of one round counts as a magazine,
// none means no rounds are needed, and one round left of a burst is a single shot.
TEST(FireFrame, RoundsFromTheMagazine) {
  struct Case {
    const char* name;
    int magazine, loaded, usage;
    // The start of the line tells which path ran: the empty click, the single shot or the burst. A
    // single shot from a burst weapon still prints the mode's name, Burst.
    const char* logStart;
    int loadedAfter;
  };
  // With a magazine size of 0 the loaded count is not consulted, and it must stay at 0 rather than
  // go negative, even when the attack uses three rounds.
  const Case cases[] = {
      {"one-round magazine, empty", 1, 0, 1, "Ann: Gun has no ammunition", 0},
      {"one-round magazine, loaded", 1, 1, 1, "Ann fires Gun (Single) at Tom: chance ", 0},
      {"no magazine", 0, 0, 1, "Ann fires Gun (Single) at Tom: chance ", 0},
      {"no magazine, a burst", 0, 0, 3, "  burst -> Tom: ", 0},
      {"the last round of a burst", 10, 1, 5, "Ann fires Gun (Burst) at Tom: chance ", 0},
      {"two rounds of a burst", 10, 2, 5, "  burst -> Tom: ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Range r;
    r.s[r.a].hand1 = testing::Gun("", 100.0f, c.usage, c.magazine);
    r.s[r.a].loadedRounds = c.loaded;
    r.s[r.a].attackTarget = r.t;
    r.s.scene->rng.state = Range::SeedRolling(true);
    r.s.scene->ResolveAttack(r.s[r.a]);
    EXPECT_EQ(r.s[r.a].loadedRounds, c.loadedAfter);
    ASSERT_FALSE(r.s.scene->log.empty());
    // `rfind` with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(r.s.scene->log[0].rfind(c.logStart, 0), 0u) << r.s.scene->log[0];
  }
}

TEST(FireFrame, OnlyLivingAttackersWithATarget) {
  Range r;
  // The two guards are tried one at a time: first a living shooter with an index outside the
  // scene, then a valid target with a dead shooter.
  r.s[r.a].attackTarget = 40;
  r.s.scene->ResolveAttack(r.s[r.a]);
  r.s[r.a].attackTarget = r.t;
  // The flag is set directly instead of killing the unit, so the death itself adds nothing to the
  // log checked below.
  r.s[r.a].dead = true;
  r.s.scene->ResolveAttack(r.s[r.a]);
  EXPECT_EQ(r.s[r.a].loadedRounds, 10);
  EXPECT_TRUE(r.s.scene->log.empty());
}

TEST(Reload, RefusalsCostNothing) {
  struct Case {
    const char* name;
    int loaded, spare;
    float ap;
    bool ok;
  };
  // A reload costs 2 AP: 1.9 is refused, and exactly 2.0 is enough and leaves zero. A small pack
  // fills what it can, 2 + 3 = 5 of 10.
  for (const Case& c : std::vector<Case>{{"no spare rounds", 2, 0, 30, false},
                                         {"full magazine", 10, 20, 30, false},
                                         {"short of AP", 2, 20, 1.9f, false},
                                         {"partial from a small pack", 2, 3, 2.0f, true}}) {
    Range r;
    r.s[r.a].loadedRounds = c.loaded;
    testing::CarryRounds(r.s[r.a], c.spare);
    r.s[r.a].actionPoints = c.ap;
    EXPECT_EQ(r.s.scene->ReloadWeapon(r.a), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_EQ(r.s[r.a].loadedRounds, c.loaded) << c.name;
      EXPECT_EQ(r.s[r.a].actionPoints, c.ap) << c.name;
    } else {
      EXPECT_EQ(r.s[r.a].loadedRounds, 5);
      EXPECT_EQ(r.s[r.a].spareRounds, 0);
      EXPECT_EQ(r.s[r.a].actionPoints, 0.0f);
    }
  }
  Range r;
  EXPECT_FALSE(r.s.scene->ReloadWeapon(-3));
}

TEST(WeaponMode, ByNameAmongEnabledModes) {
  Range r;
  // A copy, not a reference, because the `push_back` calls below may reallocate the list of modes.
  WeaponMode burst = r.s[r.a].hand1->modes[0];
  burst.name = "Burst";
  WeaponMode off = burst;
  off.name = "Spray";
  off.enabled = false;
  r.s[r.a].hand1.Edit().modes.push_back(burst);
  r.s[r.a].hand1.Edit().modes.push_back(off);
  // Names match without regard to case.
  EXPECT_TRUE(r.s.scene->SetWeaponMode(r.a, "burst"));
  EXPECT_EQ(r.s[r.a].hand1->currentMode, 1);
  // A disabled mode is refused just like an unknown name, and both leave the current mode as it
  // was.
  EXPECT_FALSE(r.s.scene->SetWeaponMode(r.a, "Spray"));
  EXPECT_FALSE(r.s.scene->SetWeaponMode(r.a, "Laser"));
  EXPECT_EQ(r.s[r.a].hand1->currentMode, 1);
  EXPECT_FALSE(r.s.scene->SetWeaponMode(7, "Single"));
  // An invalid weapon refuses even the name of a mode it has.
  r.s[r.a].hand1.Edit().valid = false;
  EXPECT_FALSE(r.s.scene->SetWeaponMode(r.a, "Single"));
}

TEST(CombatTrace, OneLinePerCombatant) {
  Range r;
  r.s.scene->tickCount = 12;
  r.s[r.t].dead = true;
  // A mode index of -1 means no mode and is printed as a dash.
  r.s[r.t].hand1.Edit().currentMode = -1;
  // The crate is no combatant, so it must add no third line.
  LiveEntity prop;
  prop.name = "crate";
  r.s.scene->entities.push_back(std::move(prop));
  const std::string trace = r.s.scene->TraceCombat();
  // Ammunition is printed as loaded plus spare, and positions are in quarter units: 5.5 * 4 = 22.
  // The space before each line end belongs to the format, with or without DEAD.
  EXPECT_EQ(trace,
            "COMBAT tick=12 i=0 Ann                    player=0 hp=100/100 ap=30.0/30 ac=0 weapon=Gun mode=Single "
            "ammo=10+0 at=0,0 \n"
            "COMBAT tick=12 i=1 Tom                    player=1 hp=100/100 ap=30.0/30 ac=0 weapon=Gun mode=- "
            "ammo=0+0 at=22,0 DEAD \n");
}

}  // namespace
}  // namespace game
