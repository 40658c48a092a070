// Sentries: squad members without AI answer hostiles on their own every seventh tick.
#include <gtest/gtest.h>

#include "ai_fixture.h"

namespace game::testing {
namespace {

// A squad member of the player team at the origin facing +z, with a gun.
struct Watch : AiScene {
  int sentry;
  Watch() {
    scene->playerTeam = 1;
    sentry = Add(0, 0, 1, "sentry");
    (*this)[sentry].directions = 8;
  }
  LiveEntity& S() { return (*this)[sentry]; }
};

TEST(Sentry, OnEngagesTheNearestHostileItSees) {
  Watch f;
  f.scene->SetSentry(f.sentry, kSentryOn);
  const int far = f.Add(0, 20, 2, "far");
  const int near = f.Add(3, 8, 2, "near");
  const int behindWall = f.Add(0, 4, 2, "hidden");
  f.Obstacle(0, 8, 40, 3);  // hides the one straight ahead at 4 m
  f.Add(1, 3, 1, "friend");
  EXPECT_TRUE(f.scene->SentryThink(f.S()));
  EXPECT_EQ(f.S().attackTarget, near);
  EXPECT_EQ(f[near].lastAttacker, f.sentry);
  (void)far;
  (void)behindWall;
}

TEST(Sentry, ScoutAnswersOnlyItsLastAttacker) {
  Watch f;
  EXPECT_EQ(f.S().sentryMode, kSentryScout);  // the starting mode
  const int plain = f.Add(0, 5, 2, "plain");
  const int shooter = f.Add(0, -10, 2, "shooter");  // behind: unseen, yet answered
  EXPECT_FALSE(f.scene->SentryThink(f.S()));
  EXPECT_EQ(f.S().attackTarget, -1);
  f.S().lastAttacker = shooter;
  EXPECT_TRUE(f.scene->SentryThink(f.S()));
  EXPECT_EQ(f.S().attackTarget, shooter);
  (void)plain;
  // A last attacker that died or is a stale index is nobody.
  f.S().attackTarget = -1;
  f[shooter].dead = true;
  EXPECT_FALSE(f.scene->SentryThink(f.S()));
  f.S().lastAttacker = 1234;
  EXPECT_FALSE(f.scene->SentryThink(f.S()));
}

TEST(Sentry, WatchesAtLeast40MetresIncludingTheLast) {
  struct Case {
    float z;  // the last attacker, behind the scout
    bool answers;
  };
  for (const Case c : {Case{-40.5f, true}, Case{-40.75f, false}}) {
    Watch f;
    f.S().hand1 = Gun("", 40.0f);  // a 40 m gun: the reach is 40 m either way
    f.S().attributes.Edit().skills[kSmallGuns] = 300;
    const int shooter = f.Add(0, c.z, 2, "shooter");
    f.S().lastAttacker = shooter;
    EXPECT_EQ(f.scene->SentryThink(f.S()), c.answers) << c.z;
    EXPECT_EQ(f.S().attackTarget, c.answers ? shooter : -1) << c.z;
  }
}

TEST(Sentry, StandsDownWhenOffBusyUnarmedOrMoving) {
  Watch f;
  f.scene->SetSentry(f.sentry, kSentryOn);
  f.Add(0, 5, 2);
  struct Case {
    const char* what;
    void (*spoil)(LiveEntity&);
  };
  const Case cases[] = {
      {"off", [](LiveEntity& e) { e.sentryMode = kSentryOff; }},
      {"moving", [](LiveEntity& e) { e.moving = true; }},
      {"busy", [](LiveEntity& e) { e.action = "Reload"; }},
      {"unarmed", [](LiveEntity& e) { e.hand1 = WeaponDef(); }},
      {"dead", [](LiveEntity& e) { e.dead = true; }},
  };
  for (const Case& c : cases) {
    Watch g;
    g.scene->SetSentry(g.sentry, kSentryOn);
    g.Add(0, 5, 2);
    c.spoil(g.S());
    EXPECT_FALSE(g.scene->SentryThink(g.S())) << c.what;
    EXPECT_EQ(g.S().attackTarget, -1) << c.what;
  }
  f.scene->SetSentry(99, kSentryOn);  // a bad index changes nothing
  f.scene->SetSentry(-1, kSentryOn);
}

TEST(Sentry, ReloadsBeforeLooking) {
  Watch f;
  f.scene->SetSentry(f.sentry, kSentryOn);
  f.S().hand1 = Gun("", 100, 1, 6);
  CarryRounds(f.S(), 6);
  f.Add(0, 5, 2);
  EXPECT_TRUE(f.scene->SentryThink(f.S()));
  EXPECT_EQ(f.S().loadedRounds, 6);
  EXPECT_EQ(f.S().attackTarget, -1);
}

TEST(Sentry, FiresAtAHostileThatComesIntoView) {
  Watch f;
  f.scene->SetSentry(f.sentry, kSentryOn);
  const int raider = f.Add(0, 50, 2, "raider");  // beyond 40 m
  for (int tick = 1; tick <= 14; ++tick) {
    f.scene->tickCount = tick;
    f.scene->AiTick();
  }
  EXPECT_EQ(f.S().attackTarget, -1);
  EXPECT_EQ(f.S().turnStartTick, 15);  // looked at ticks 1 and 8
  f[raider].worldZ = 6;
  f[raider].cellZ = 24;
  f.scene->tickCount = 15;
  f.scene->AiTick();
  EXPECT_EQ(f.S().attackTarget, raider);
  EXPECT_EQ(f[raider].lastAttacker, f.sentry);
  EXPECT_NE(f.scene->log.size(), 0u);
}

TEST(Sentry, OnlyThePlayersTeamStandsSentry) {
  Watch f;
  const int other = f.Add(10, 0, 2, "other");
  f[other].sentryMode = kSentryOn;
  f.scene->tickCount = 1;
  f.scene->AiTick();
  EXPECT_EQ(f[other].turnStartTick, 0);
  EXPECT_EQ(f.S().turnStartTick, 8);
  // Without a player team every combatant without AI stands sentry.
  f.scene->playerTeam = -1;
  f.scene->AiTick();
  EXPECT_EQ(f[other].turnStartTick, 8);
}

}  // namespace
}  // namespace game::testing
