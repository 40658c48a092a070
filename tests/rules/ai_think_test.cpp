// AI states: events and desires, perception, target choice, the demeanour choice and the
// think step.
#include <gtest/gtest.h>

#include "ai_fixture.h"

namespace game::testing {
namespace {

// A generator state whose next draw, as a fraction, is at or above 0.8 (or below it).
uint32_t StateWithNextDraw(bool high) {
  for (uint32_t s = 1;; ++s) {
    if ((PeekDraw(s) >= 0.8f) == high) return s;
  }
}

TEST(AiEvents, RaiseDesiresPeaksAndTheInvestigateCell) {
  AiScene f;
  const int unit = f.Add(0, 0, 1);
  const int foe = f.Add(5, 5, 2);
  const int st = f.Attach(unit);
  f.scene->rng.state = StateWithNextDraw(false);
  f.scene->AiRaiseEvent(unit, 0, foe);
  const BaseAiState& s = f.State(st);
  EXPECT_FLOAT_EQ(s.desire[kAttack], 0.8f);
  EXPECT_FLOAT_EQ(s.desire[kFlee], 0.8f);
  EXPECT_FLOAT_EQ(s.desire[kInvestigate], 0.3f);
  EXPECT_FLOAT_EQ(s.peakDesire[kAttack], 0.8f);
  EXPECT_FLOAT_EQ(s.highestScore, 0.8f);  // attack 0.8 x weight 1.0
  EXPECT_EQ(s.known, std::vector<int32_t>{foe});
  EXPECT_EQ(f[unit].disturbance, (std::array<int, 3>{20, 0, 20}));
  // A weaker raise never lowers a desire.
  f.scene->AiRaiseEvent(unit, 1, foe);
  EXPECT_FLOAT_EQ(s.desire[kAttack], 0.8f);
  // A table value of exactly 1 raises (hearCombat: attack 1, investigate 6).
  const int other = f.Add(9, 9, 1);
  const int ost = f.Attach(other);
  f.scene->AiRaiseEvent(other, 4, -1);
  EXPECT_FLOAT_EQ(f.State(ost).desire[kAttack], 0.1f);
  EXPECT_FLOAT_EQ(f.State(ost).peakDesire[kAttack], 0.1f);
  EXPECT_FLOAT_EQ(f.State(ost).desire[kFlee], 0);
}

TEST(AiEvents, DrawsOnlyForANewSourceAndAddsItWithFourFifths) {
  AiScene f;
  const int unit = f.Add(0, 0, 1);
  const int foe = f.Add(5, 5, 2);
  const int st = f.Attach(unit);
  const uint32_t high = StateWithNextDraw(true);
  f.scene->rng.state = high;
  f.scene->AiRaiseEvent(unit, 2, foe);  // a row of zeros: only the cell and the known list
  EXPECT_EQ(DrawsBetween(high, f.scene->rng.state), 1);
  EXPECT_TRUE(f.State(st).known.empty());  // the draw was 0.8 or more
  EXPECT_FLOAT_EQ(f.State(st).highestScore, 0);
  EXPECT_EQ(f[unit].disturbance[1], 0);
  f.State(st).known = {foe};
  const uint32_t before = f.scene->rng.state;
  f.scene->AiRaiseEvent(unit, 0, foe);
  EXPECT_EQ(f.scene->rng.state, before);
  // No source, a bad event or a unit without AI: no draw.
  f.scene->AiRaiseEvent(unit, 0, -1);
  f.scene->AiRaiseEvent(unit, 9, foe);
  f.scene->AiRaiseEvent(foe, 0, unit);
  f.scene->AiRaiseEvent(99, 0, unit);
  EXPECT_EQ(f.scene->rng.state, before);
}

TEST(AiEvents, WithoutATableNothingChanges) {
  AiScene f;
  const int unit = f.Add(0, 0, 1);
  const int foe = f.Add(5, 5, 2);
  const int st = f.Attach(unit);
  f.scene->aiTable = AiTable();
  const uint32_t before = f.scene->rng.state;
  f.scene->AiRaiseEvent(unit, 0, foe);
  EXPECT_EQ(f.scene->rng.state, before);
  EXPECT_TRUE(f.State(st).known.empty());
  EXPECT_EQ(f[unit].disturbance[1], -1);
  // Relaxing without a table leaves every desire at 0.
  f[foe].team = 1;
  f.State(st).desire[kAttack] = 0.4f;
  f.scene->AiPerceive(f.State(st));
  EXPECT_FLOAT_EQ(f.State(st).desire[kAttack], 0);
}

TEST(AiEvents, BringTheNextThinkForward) {
  struct Case {
    int event;
    double expectedAhead;
  };
  // hearCombat: investigate 0.6 x 0.5 = 0.3 and attack 0.1 -> 0.3 of the wait goes; tookDamage
  // gives 0.8; seeTarget gives 0.6.
  for (const Case c : {Case{4, 7.0}, Case{0, 2.0}, Case{1, 4.0}}) {
    AiScene f;
    const int unit = f.Add(0, 0, 1);
    const int st = f.Attach(unit);
    f.SetNow(7.0);
    const double now = f.scene->tickCount * 0.07;
    f.State(st).nextThink = now + 10;
    f.scene->AiRaiseEvent(unit, c.event, -1);
    EXPECT_NEAR(f.State(st).nextThink - now, c.expectedAhead, 1e-5) << c.event;
  }
  AiScene f;
  const int unit = f.Add(0, 0, 1);
  const int st = f.Attach(unit);
  f.State(st).weight[kAttack] = 2;
  f.State(st).nextThink = 10;
  f.scene->AiRaiseEvent(unit, 0, -1);  // 0.8 x 2 >= 1: think now
  EXPECT_DOUBLE_EQ(f.State(st).nextThink, 0);
}

TEST(AiEvents, SleepersWakeOnlyWithADesire) {
  AiScene f;
  const int unit = f.Add(0, 0, 1);
  const int st = f.Attach(unit);
  f.State(st).sleeping = true;
  f.State(st).weight.fill(-1);
  f.scene->AiRaiseEvent(unit, 0, -1);
  EXPECT_TRUE(f.State(st).sleeping);
  f.scene->AiThink(f.State(st));
  EXPECT_TRUE(f.State(st).sleeping);
  f.State(st).weight[kInvestigate] = 1;
  f.scene->AiRaiseEvent(unit, 0, -1);
  EXPECT_FALSE(f.State(st).sleeping);
  EXPECT_TRUE(f.scene->log.empty());  // silently
}

TEST(AiEvents, BroadcastReachesUnitsWithin40Metres) {
  AiScene f;
  const int shooter = f.Add(0, 0, 2);
  const int victim = f.Add(10, 0, 1);
  const int near = f.Add(0, 40.4f, 1);  // box gap 39.9 m
  const int far = f.Add(0, 41, 1);
  const int edge = f.Add(0, -40.5f, 1);  // box gap exactly 40 m: still heard
  const int nearSt = f.Attach(near);
  const int farSt = f.Attach(far);
  const int edgeSt = f.Attach(edge);
  const int victimSt = f.Attach(victim);
  f.scene->AiBroadcastCombat(shooter, victim);
  EXPECT_FLOAT_EQ(f.State(nearSt).desire[kInvestigate], 0.6f);
  EXPECT_FLOAT_EQ(f.State(farSt).desire[kInvestigate], 0);
  EXPECT_FLOAT_EQ(f.State(edgeSt).desire[kInvestigate], 0.6f);
  EXPECT_FLOAT_EQ(f.State(victimSt).desire[kFlee], 0.8f);  // tookDamage on top of hearCombat
  EXPECT_EQ(f[far].disturbance[1], -1);
  f.scene->AiBroadcastCombat(-1, victim);
  f.scene->AiBroadcastCombat(99, victim);
}

TEST(AiChoice, HighestWeightedDesireAndTies) {
  struct Case {
    DemeanourValues desire, weight;
    int best;
    float top;
  };
  const Case cases[] = {
      {{0.5f, 0.8f}, {1, 1}, 1, 0.8f},
      {{0.5f, 0.8f}, {2, 1}, 0, 1.0f},
      {{0.4f, 0, 0, 0.2f}, {1, 0, 0, 2}, 0, 0.4f},  // a tie: the lower index
      {{0.5f, 0.5f}, {-1, 0}, -1, 0},              // nothing above 0
      {{}, {}, -1, 0},
  };
  AiScene f;
  for (const Case& c : cases) {
    BaseAiState s;
    s.desire = c.desire;
    s.weight = c.weight;
    int best = 7;
    EXPECT_FLOAT_EQ(f.scene->AiHighestDesire(s, &best), c.top);
    EXPECT_EQ(best, c.best);
  }
}

TEST(AiChoice, TargetScoresAndTheFirstLearntWinsTies) {
  AiScene f;
  const int unit = f.Add(0, 0, 1);
  const int a = f.Add(0, 10.5f, 2, "a");   // gap 10 m
  const int b = f.Add(10.5f, 0, 2, "b");   // the same gap
  const int mate = f.Add(0, 3, 1);
  const int close = f.Add(0, 1, 2, "close");  // within a metre
  const int st = f.Attach(unit);
  EXPECT_FLOAT_EQ(f.scene->AiTargetScore(unit, a), 0.5f + 0.5f + 0.05f);
  EXPECT_FLOAT_EQ(f.scene->AiTargetScore(unit, close), 1.5f);
  EXPECT_FLOAT_EQ(f.scene->AiTargetScore(unit, mate), 0);
  EXPECT_FLOAT_EQ(f.scene->AiTargetScore(unit, 99), 0);
  f.State(st).known = {b, a};
  EXPECT_TRUE(f.scene->AiSelectTarget(f.State(st)));
  EXPECT_EQ(f.State(st).target, b);
  // The controller's target tag makes its unit the one to go for.
  const int c = f.Controller(1, "Stationary");
  f.State(st).controller = c;
  f.scene->controllers[static_cast<size_t>(c)].targetTag = "A";
  f[a].tag = "A";
  EXPECT_FLOAT_EQ(f.scene->AiTargetScore(unit, a), 11.05f);
  f.scene->AiSelectTarget(f.State(st));
  EXPECT_EQ(f.State(st).target, a);
  // A known unit that died or left play is never chosen.
  f[a].dead = true;
  f[b].removed = true;
  EXPECT_FALSE(f.scene->AiSelectTarget(f.State(st)));
  EXPECT_EQ(f.State(st).target, -1);
  EXPECT_FLOAT_EQ(f.State(st).targetScore, 0);
}

TEST(AiChoice, TheScriptsGradedRelationScoresTargets) {
  AiScene f;
  MissionScript& script = f.scene->script;
  script.loaded = true;
  // Players 1..5 on teams 1, 2, 3, 4 and 0 (no team: a foe of everyone).
  script.players.resize(6);
  const int32_t teams[6] = {0, 1, 2, 3, 4, 0};
  for (int p = 0; p < 6; ++p) script.players[static_cast<size_t>(p)].team = teams[p];
  script.alignment[1][2] = -4;   // wary
  script.alignment[1][3] = -10;  // bitter
  script.alignment[1][4] = 3;    // friendly
  const int unit = f.Add(0, 0, 1);
  const int st = f.Attach(unit);
  struct Case {
    int player;
    float score;  // at a gap of 10 m: -0.05 x relation + 0.5 + 0.05
  };
  const Case cases[] = {{2, 0.2f + 0.55f}, {3, 0.5f + 0.55f}, {5, 0.5f + 0.55f},
                        {4, 0},            {1, 0},            {0, 0}};
  std::vector<int> candidates;
  for (const Case& c : cases) {
    const int other = f.Add(0, 10.5f, c.player);
    candidates.push_back(other);
    EXPECT_FLOAT_EQ(f.scene->AiTargetScore(unit, other), c.score) << "player " << c.player;
  }
  // Of two foes at one distance the bitter one is chosen, whichever was learnt first.
  f.State(st).known = {candidates[0], candidates[1]};
  EXPECT_TRUE(f.scene->AiSelectTarget(f.State(st)));
  EXPECT_EQ(f.State(st).target, candidates[1]);
  // Units the relation does not make hostile are not watched at all.
  f.State(st).known.clear();
  f.scene->AiPerceive(f.State(st));
  EXPECT_EQ(f.State(st).known, (std::vector<int32_t>{candidates[0], candidates[1], candidates[2]}));
  // A script without players leaves the plain rule: any other team is a foe worth -10.
  script.players.clear();
  EXPECT_FLOAT_EQ(f.scene->AiTargetScore(unit, candidates[0]), 0.5f + 0.55f);
}

TEST(AiPerception, LearnsHostilesOnceAndPassesOverCorpses) {
  AiScene f;
  f.scene->playerTeam = 2;
  const int unit = f.Add(0, 0, 1, "guard");
  const int corpse = f.Add(0, 5, 2, "corpse");
  const int mate = f.Add(1, 5, 1, "mate");
  const int foe = f.Add(0, 10, 2, "hero");
  const int st = f.Attach(unit);
  f[corpse].dead = true;
  f.scene->rng.state = 77;
  f.scene->AiPerceive(f.State(st));
  EXPECT_EQ(f.State(st).known, std::vector<int32_t>{foe});
  EXPECT_FLOAT_EQ(f.State(st).desire[kAttack], 0.6f);  // seeTarget
  EXPECT_EQ(f.scene->rng.state, 77u);  // the new unit was already known when the event came
  ASSERT_EQ(f.scene->log.size(), 1u);
  EXPECT_EQ(f.scene->log[0], "guard detects hero at 9.5 m (radius 27.0 m)");
  ASSERT_EQ(f.scene->statusFloats.size(), 1u);
  EXPECT_EQ(f.scene->statusFloats[0].entity, foe);
  EXPECT_EQ(f.scene->statusFloats[0].text, "ent_sneakRevealed");
  (void)mate;
  // Seen again: no second log line, event or float.
  f.State(st).desire[kAttack] = 0;
  f.scene->AiPerceive(f.State(st));
  EXPECT_EQ(f.scene->log.size(), 1u);
  EXPECT_FLOAT_EQ(f.State(st).desire[kAttack], 0);
  // A unit that dies drops out of the known list.
  f[foe].dead = true;
  f.scene->AiPerceive(f.State(st));
  EXPECT_TRUE(f.State(st).known.empty());
}

// Fault mended: a unit that learnt of a foe by hearing a fight knew it already when it came into
// sight, so "seeTarget" never came; it stood investigating beside a foe it could see.
TEST(AiPerception, AFoeHeardOfBeforeRaisesSeeTargetAtFirstSight) {
  AiScene f;
  f.scene->playerTeam = 2;
  const int unit = f.Add(0, 0, 1, "guard");
  const int foe = f.Add(0, 10, 2, "hero");
  const int st = f.Attach(unit);
  BaseAiState& s = f.State(st);
  f.scene->rng.state = StateWithNextDraw(false);
  f.scene->AiRaiseEvent(unit, 4, foe);  // hears the fight: the foe is known, attack 0.1
  ASSERT_EQ(s.known, std::vector<int32_t>{foe});
  EXPECT_FLOAT_EQ(s.desire[kAttack], 0.1f);
  f[foe].team = 1;  // out of sight as a friend for now
  f.scene->AiPerceive(s);
  EXPECT_TRUE(s.seen.empty());
  f[foe].team = 2;
  const uint32_t before = f.scene->rng.state;
  f.scene->AiPerceive(s);
  EXPECT_FLOAT_EQ(s.desire[kAttack], 0.6f);  // seeTarget
  EXPECT_EQ(s.known, std::vector<int32_t>{foe});  // not learnt twice
  EXPECT_EQ(s.seen, std::vector<int32_t>{foe});
  EXPECT_EQ(f.scene->rng.state, before);
  ASSERT_EQ(f.scene->statusFloats.size(), 1u);
  // Once: the next sight raises nothing.
  s.desire[kAttack] = 0;
  f.scene->AiPerceive(s);
  EXPECT_FLOAT_EQ(s.desire[kAttack], 0);
  // With the desire it had, the think step attacks instead of investigating.
  s.desire[kAttack] = 0.6f;
  s.highestScore = 0.6f;
  f.scene->AiThink(s);
  EXPECT_EQ(s.demeanourName, "Attack");
  EXPECT_EQ(f[unit].attackTarget, foe);
}

TEST(AiPerception, SpottingABody) {
  AiScene f;
  const int guard = f.Add(0, 0, 1, "guard");  // perception radius 27 m, faces +z
  struct Case {
    const char* what;
    float x, z;
    bool dead;
    bool seen;
  };
  // A body counts as lying prone: 27 x 0.6 = 16.2 m in full light.
  const Case cases[] = {{"close", 0, 5, true, true},        {"at 16 m", 0, 16.5f, true, true},
                        {"at 16.5 m", 0, 17, true, false},  {"behind", 0, -5, true, false},
                        {"alive", 1, 5, false, false},      {"beside", 5, 0.5f, true, true}};
  for (const Case& c : cases) {
    const int body = f.Add(c.x, c.z, 1, c.what);
    f[body].dead = c.dead;
    EXPECT_EQ(f.scene->SpotsCorpse(guard, body), c.seen) << c.what;
  }
  // Darkness leaves a third of the reach.
  for (int c = 0; c < 3; ++c) f.scene->lighting.ambient[c] = f.scene->lighting.extra[c] = 0;
  EXPECT_FALSE(f.scene->SpotsCorpse(guard, 2));  // "at 16 m"
  EXPECT_TRUE(f.scene->SpotsCorpse(guard, 1));   // "close"
  // A solid cell between hides a body at any distance.
  f.Obstacle(0, 4, 40, 3);
  EXPECT_FALSE(f.scene->SpotsCorpse(guard, 1));
  f[guard].dead = true;
  EXPECT_FALSE(f.scene->SpotsCorpse(guard, 1));
  EXPECT_FALSE(f.scene->SpotsCorpse(guard, 99));
}

TEST(AiPerception, AFallenFriendRaisesSeeCorpseOnce) {
  AiScene f;
  f.scene->aiTable.demeanoursVersusEvents[2] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 7};  // seeCorpse: investigate
  const int guard = f.Add(0, 0, 1, "guard");
  const int foe = f.Add(1, 6, 2, "foe");
  const int friendBody = f.Add(0, 5, 1, "friend");
  const int st = f.Attach(guard);
  f[foe].dead = true;
  f[friendBody].dead = true;
  f[friendBody].cellY = 2;
  f.scene->rng.state = 77;
  BaseAiState& s = f.State(st);
  f.scene->AiPerceive(s);
  EXPECT_FLOAT_EQ(s.desire[kInvestigate], 0.7f);
  EXPECT_EQ(f[guard].disturbance, (std::array<int32_t, 3>{f[friendBody].cellX, 2, f[friendBody].cellZ}));
  EXPECT_EQ(s.corpsesSeen, std::vector<int32_t>{friendBody});  // a foe's body is no news
  EXPECT_TRUE(s.known.empty());
  EXPECT_EQ(f.scene->rng.state, 77u);  // a body costs no draw
  // The same body again is old news.
  s.desire[kInvestigate] = 0;
  f.scene->AiPerceive(s);
  EXPECT_FLOAT_EQ(s.desire[kInvestigate], 0);
  // A table that makes nothing of bodies leaves the unit as it was.
  AiScene g;
  const int watcher = g.Add(0, 0, 1, "watcher");
  const int body = g.Add(0, 5, 1, "body");
  g[body].dead = true;
  const int other = g.Attach(watcher);
  g.scene->AiPerceive(g.State(other));
  EXPECT_EQ(g.State(other).corpsesSeen, std::vector<int32_t>{body});
  EXPECT_LT(g[watcher].disturbance[1], 0);
  EXPECT_FLOAT_EQ(g.scene->AiHighestDesire(g.State(other), nullptr), 0);
}

TEST(AiPerception, RelaxesWithNothingToThinkAbout) {
  AiScene f;
  const int unit = f.Add(0, 0, 1);
  const int st = f.Attach(unit);
  f.scene->aiTable.startingDemeanours[kWander] = 4;
  BaseAiState& s = f.State(st);
  s.desire[kAttack] = 0.8f;
  s.peakDesire[kAttack] = 0.8f;
  s.highestScore = 0.8f;
  s.target = 5;  // stale
  f[unit].disturbance = {3, 0, 3};
  f.scene->AiPerceive(s);
  EXPECT_FLOAT_EQ(s.desire[kAttack], 0.8f);  // something to investigate still
  f[unit].disturbance[1] = -1;
  f.scene->AiPerceive(s);
  EXPECT_FLOAT_EQ(s.desire[kAttack], 0);
  EXPECT_FLOAT_EQ(s.desire[kWander], 0.4f);
  EXPECT_FLOAT_EQ(s.peakDesire[kAttack], 0);
  EXPECT_FLOAT_EQ(s.highestScore, 0);
  EXPECT_EQ(s.target, -1);
}

TEST(AiPerception, DetectionTraceLines) {
  AiScene f;
  const int unit = f.Add(0, 0, 1, "guard");
  f.Add(0, 40, 2, "hero");
  const int st = f.Attach(unit);
  f.scene->traceDetect = true;
  f.scene->tickCount = 12;
  ::testing::internal::CaptureStdout();
  f.scene->AiPerceive(f.State(st));
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string line =
      "DETECT tick=12 obs=guard(PE 5) tgt=hero dist=39.50m radius=27.000m base=27.0 facing=1.0000(0deg) "
      "sneak=1.0000(skill 0) light=1.0000(1.0000) posture=1.00(Stand) action=1.00 blocked=0 -> unseen";
  EXPECT_EQ(out, line + "\n");
  ASSERT_EQ(f.scene->detectTrace.size(), 1u);
  EXPECT_EQ(f.scene->detectTrace[0], line);
  f.scene->detectTrace.assign(4096, "old");
  ::testing::internal::CaptureStdout();
  f.scene->AiPerceive(f.State(st));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(f.scene->detectTrace.size(), 4096u);
  EXPECT_EQ(f.scene->detectTrace.back(), line);
  // A line is cut at 319 characters.
  f[unit].name = std::string(300, 'g');
  ::testing::internal::CaptureStdout();
  f.scene->AiPerceive(f.State(st));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(f.scene->detectTrace.back().size(), 319u);
}

TEST(AiThinkStep, IntervalsPerceptionAndBusyUnits) {
  AiScene f;
  const int unit = f.Add(0, 0, 1);
  const int st = f.Attach(unit);
  BaseAiState& s = f.State(st);
  f.SetNow(1.4);
  const double now = f.scene->tickCount * 0.07;
  const uint32_t start = f.scene->rng.state;
  const float u = PeekDraw(start);
  f.scene->AiThink(s);
  EXPECT_FLOAT_EQ(s.thinkInterval, 1.5f + u);
  EXPECT_DOUBLE_EQ(s.nextThink, now + static_cast<double>(1.5f + u));
  EXPECT_GT(s.nextPerceive, now + 2.0);
  EXPECT_EQ(DrawsBetween(start, f.scene->rng.state), 2);  // interval and perception
  // Perception is due at the very time it was set for, not a tick later.
  const uint32_t due = f.scene->rng.state;
  f.scene->tickCount += 100;
  s.nextPerceive = f.scene->tickCount * 0.07;
  f.scene->AiThink(s);
  EXPECT_EQ(DrawsBetween(due, f.scene->rng.state), 2);
  EXPECT_GT(s.nextPerceive, f.scene->tickCount * 0.07 + 1.9);
  // With a desire the interval is half a second and costs no draw; perception waits.
  s.highestScore = 0.5f;
  f[unit].action = "Attack";
  const uint32_t before = f.scene->rng.state;
  f.scene->AiThink(s);
  EXPECT_FLOAT_EQ(s.thinkInterval, 0.5f);
  EXPECT_EQ(f.scene->rng.state, before);
}

TEST(AiThinkStep, AttackDemeanourRunsAndIsNamed) {
  AiScene f;
  const int unit = f.Add(0, 0, 1, "guard");
  const int foe = f.Add(0, 5, 2, "hero");
  const int st = f.Attach(unit);
  BaseAiState& s = f.State(st);
  s.known = {foe};
  s.desire[kAttack] = 0.6f;
  s.highestScore = 0.6f;
  s.nextPerceive = 100;
  f.scene->AiThink(s);
  EXPECT_EQ(s.demeanour, kAttack);
  EXPECT_EQ(s.demeanourName, "Attack");
  EXPECT_EQ(f[unit].attackTarget, foe);
  EXPECT_EQ(f[unit].action, "");  // no sprite: the shot went off at once
  EXPECT_EQ(f[foe].lastAttacker, unit);
}

TEST(AiThinkStep, TurnBasedControllerPriorityAndTheEndOfTheTurn) {
  AiScene f;
  const int unit = f.Add(0, 0, 1);
  const int other = f.Add(30, 30, 1);
  const int c = f.Controller(1, "Stationary");
  const int st = f.Attach(unit, 0, c);
  f.scene->controllers[static_cast<size_t>(c)].priority = 7;
  f.scene->turnBased = true;
  f.scene->turnQueue = {unit, other};
  f.scene->turnIndex = 0;
  BaseAiState& s = f.State(st);
  s.nextPerceive = 100;
  f[unit].moving = true;  // still walking: the turn goes on
  f.scene->AiThink(s);
  EXPECT_EQ(f.scene->turnIndex, 0);
  EXPECT_DOUBLE_EQ(s.nextThink, f.scene->tickCount * 0.07);
  f[unit].moving = false;
  f.scene->AiThink(s);
  EXPECT_EQ(f.scene->turnIndex, 1);
  // Priority 6 is below the turn-based bar: the controller step runs and the turn ends.
  f.scene->controllers[static_cast<size_t>(c)].priority = 6;
  f.scene->turnIndex = 0;
  f.scene->AiThink(s);
  EXPECT_EQ(f.scene->turnIndex, 1);
}

TEST(AiThinkStep, RealTimeControllerPriorityBelowSixMovesAUnitWithoutDesires) {
  // No desire and no action points: a controller below priority 6 still moves the unit; from
  // 6 on the think step stops at the action points, unless a whole point is left.
  struct Case {
    int priority;
    float actionPoints;
    bool moves;
  };
  for (const Case c : {Case{5, 0.5f, true}, Case{6, 0.5f, false}, Case{6, 1.0f, true}}) {
    AiScene f;
    const int unit = f.Add(0, 0, 1);
    const int leader = f.Add(10, 0, 1, "boss");
    const int ctl = f.Controller(1, "Follow");
    f.scene->controllers[static_cast<size_t>(ctl)].follow = leader;
    f.scene->controllers[static_cast<size_t>(ctl)].priority = c.priority;
    const int st = f.Attach(unit, 0, ctl);
    f.State(st).nextPerceive = 100;
    f[unit].actionPoints = c.actionPoints;
    f.scene->AiThink(f.State(st));
    EXPECT_EQ(f[unit].moving, c.moves) << "priority " << c.priority << ", AP " << c.actionPoints;
  }
}

TEST(AiTick, ThinksWhenDueAndSkipsTheDeadAndTheInactive) {
  AiScene f;
  const int a = f.Add(0, 0, 1);
  const int b = f.Add(10, 0, 1);
  const int c = f.Add(20, 0, 1);
  const int sa = f.Attach(a), sb = f.Attach(b), sc = f.Attach(c);
  f[b].dead = true;
  f.State(sc).active = false;
  f.scene->tickCount = 1;
  f.scene->AiTick();
  EXPECT_GT(f.State(sa).nextThink, 0);
  EXPECT_DOUBLE_EQ(f.State(sb).nextThink, 0);
  EXPECT_DOUBLE_EQ(f.State(sc).nextThink, 0);
  const double next = f.State(sa).nextThink;
  f.scene->tickCount = 2;
  f.scene->AiTick();
  EXPECT_DOUBLE_EQ(f.State(sa).nextThink, next);
  // Switched off, nothing thinks.
  f.scene->aiEnabled = false;
  f.scene->tickCount = 100;
  f.scene->AiTick();
  EXPECT_DOUBLE_EQ(f.State(sa).nextThink, next);

  f.scene->aiEnabled = true;
  // A think time that the clock has exactly reached is due; one a tick later is not.
  f.State(sa).nextThink = 5 * 0.07;
  f.State(sc).active = true;
  f.State(sc).nextThink = 6 * 0.07;
  f.scene->tickCount = 5;
  f.scene->AiTick();
  EXPECT_GT(f.State(sa).nextThink, 5 * 0.07);
  EXPECT_DOUBLE_EQ(f.State(sc).nextThink, 6 * 0.07);
  f.State(sc).active = false;
}

}  // namespace
}  // namespace game::testing
