// The scene tick: the clock and its accumulator, status texts, light flicker, doors, vehicles,
// action points, pending orders and turns that nobody plays.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio.h"
#include "support/sound_tree.h"
#include "walk_fixture.h"

namespace game {
namespace {

LiveEntity Combatant(int team, int maxAp, float ap) {
  LiveEntity e;
  e.name = "unit" + std::to_string(team);
  e.isActor = e.isCombatant = true;
  e.team = team;
  e.maxActionPoints = maxAp;
  e.actionPoints = ap;
  return e;
}

bool Logged(const Scene& s, const std::string& line) {
  return std::find(s.log.begin(), s.log.end(), line) != s.log.end();
}

TEST(Update, NothingHappensForNoTimeOrNegativeTime) {
  Scene s;
  s.tickRemainder = 50;
  for (int64_t ms : {0, -1, -250}) {
    s.Update(ms);
    EXPECT_EQ(s.clockMs, 0);
    EXPECT_EQ(s.tickRemainder, 50);
    EXPECT_EQ(s.tickCount, 0);
  }
  s.Update(1);  // the shortest frame that counts
  EXPECT_EQ(s.clockMs, 1);
  EXPECT_EQ(s.tickRemainder, 51);
}

TEST(Update, FramesFeedWholeTicksAndASlowFrameAtMost100Ms) {
  struct Step {
    int64_t frameMs;
    int64_t remainder;
    int64_t ticks;
  };
  const std::vector<Step> thirtyThree = {{33, 33, 0}, {33, 66, 0}, {33, 29, 1}, {33, 62, 1}, {33, 25, 2},
                                         {250, 55, 3}, {250, 15, 5}};
  Scene s;
  int64_t clock = 0;
  for (const Step& step : thirtyThree) {
    s.Update(step.frameMs);
    clock += step.frameMs;
    EXPECT_EQ(s.clockMs, clock);  // the clock keeps the whole frame
    EXPECT_EQ(s.tickRemainder, step.remainder) << clock;
    EXPECT_EQ(s.tickCount, step.ticks) << clock;
  }
}

TEST(Update, ExpiredStatusTextsGoIncludingOneExpiringNow) {
  Scene s;
  s.entities.emplace_back();
  s.statusFloats = {{0, "a", 100}, {0, "b", 101}, {0, "c", 99}};
  s.Update(100);
  ASSERT_EQ(s.statusFloats.size(), 1u);
  EXPECT_EQ(s.statusFloats[0].text, "b");
}

TEST(Update, LightsFlickerOnTheFullFrameTime) {
  Scene s;
  qs::SceneLight light;
  light.intensity = "abcdefghij";
  s.lighting.lights = {light, light};
  s.flickerPeriods = {100, 0};
  s.flickerClocks = {0, 0};
  s.Update(250);  // the simulation gets only 100 of it
  EXPECT_EQ(s.lighting.lights[0].intensityIndex, 2);
  EXPECT_EQ(s.flickerClocks[0], 50);
  s.Update(60);
  EXPECT_EQ(s.lighting.lights[0].intensityIndex, 3);
  EXPECT_EQ(s.flickerClocks[0], 10);
  EXPECT_EQ(s.lighting.lights[1].intensityIndex, 0);
}

TEST(Update, ActionPointsComeBackInRealTimeOnly) {
  Scene s;
  s.entities.push_back(Combatant(0, 20, 0));
  s.entities.push_back(Combatant(0, 4, 0));
  s.entities.push_back(Combatant(0, 4, 3.9f));
  s.entities.push_back(Combatant(0, 0, -1));  // counts as a maximum of 1 per second, up to 0
  s.entities.push_back(Combatant(0, 10, 0));
  s.entities.back().dead = true;
  s.entities.push_back(Combatant(0, 10, 12));  // above the maximum: left alone
  s.Update(70);
  EXPECT_FLOAT_EQ(s.entities[5].actionPoints, 12.0f);
  EXPECT_FLOAT_EQ(s.entities[0].actionPoints, 0.7f);   // 10 a second
  EXPECT_FLOAT_EQ(s.entities[1].actionPoints, 0.28f);  // 4 a second
  EXPECT_FLOAT_EQ(s.entities[2].actionPoints, 4.0f);   // never above the maximum
  EXPECT_FLOAT_EQ(s.entities[3].actionPoints, -0.93f);
  EXPECT_FLOAT_EQ(s.entities[4].actionPoints, 0.0f);
  for (int t = 0; t < 13; ++t) s.Update(70);
  EXPECT_NEAR(s.entities[0].actionPoints, 9.8f, 1e-4);

  s.turnBased = true;
  s.Update(70);
  EXPECT_NEAR(s.entities[0].actionPoints, 9.8f, 1e-4);
}

TEST(Update, ATurnNobodyPlaysEndsByItselfOncePerTick) {
  Scene s;
  s.playerTeam = 0;
  s.entities.push_back(Combatant(0, 10, 10));  // the player's
  s.entities.push_back(Combatant(1, 10, 10));  // nobody's
  s.entities.push_back(Combatant(1, 10, 10));  // the AI's
  s.entities.push_back(Combatant(2, 10, 10));  // nobody's
  s.entities[1].name = "stray";
  s.entities[2].aiState = 0;
  s.aiStates.resize(1);
  const int perception[4] = {7, 9, 5, 8};
  for (int i = 0; i < 4; ++i) s.entities[i].attributes.Edit().perception = perception[i];
  s.SetTurnBased(true);
  ASSERT_EQ(s.turnQueue, (std::vector<int32_t>{1, 3, 0, 2}));
  s.Update(70);
  EXPECT_EQ(s.ActiveTurnEntity(), 3);  // one turn per tick
  EXPECT_TRUE(Logged(s, "stray: nobody controls this unit, its turn ends"));
  s.Update(70);
  EXPECT_EQ(s.ActiveTurnEntity(), 0);
  s.Update(70);
  EXPECT_EQ(s.ActiveTurnEntity(), 0);  // the player's turn waits for the player
  s.EndTurn();
  s.Update(70);
  EXPECT_EQ(s.ActiveTurnEntity(), 2);  // the AI's turn waits for the AI
  s.aiEnabled = false;
  s.Update(70);
  EXPECT_EQ(s.round, 2);  // with the AI off nobody plays it either
}

TEST(PendingUse, ReachDropAndGiveUp) {
  Scene s;
  for (int i = 0; i < 4; ++i) {
    LiveEntity e;
    e.isActor = true;
    e.footprintW = e.footprintD = 4;
    e.name = "e" + std::to_string(i);
    s.entities.push_back(std::move(e));
  }
  s.entities[1].displayName = "Crate";
  s.entities[1].worldX = 10;  // 10 units from the others: out of reach
  s.entities[2].worldX = 1.5f;  // gap 1.5 - 2 x 4 x 0.5 x 0.25 = 0.5: within reach

  struct Case {
    const char* what;
    int target;
    bool dead, moving;
    int after;
    bool logged;
  };
  const Case cases[] = {
      {"out of reach, still walking: waits", 1, false, true, 1, false},
      {"out of reach, stopped: gives up", 1, false, false, -1, true},
      {"within reach", 2, false, true, -1, false},
      {"a dead user is dropped silently", 2, true, false, -1, false},
      {"a target that is no entity is dropped", 99, false, false, -1, false},
      {"a negative target is no order", -5, false, false, -5, false},
  };
  for (const Case& c : cases) {
    LiveEntity& user = s.entities[0];
    user.pendingUse = c.target;
    user.dead = c.dead;
    user.moving = c.moving;
    user.path = {{0, 0, 0}, {8, 0, 0}};
    s.log.clear();
    s.StepPendingUse();
    EXPECT_EQ(user.pendingUse, c.after) << c.what;
    EXPECT_EQ(Logged(s, "e0 cannot reach Crate."), c.logged) << c.what;
    if (c.target == 2 && !c.dead) {
      EXPECT_FALSE(user.moving);
      EXPECT_TRUE(user.path.empty());
    }
    // On arrival the use itself runs; this user is no combatant, so it logs its refusal.
    const bool used = c.target == 2 && !c.dead;
    EXPECT_EQ(Logged(s, "Can not do that."), used) << c.what;
    if (!c.logged && !used) {
      EXPECT_TRUE(s.log.empty()) << c.what;
    }
  }
  // A target that died meanwhile is still handed to the use.
  s.entities[2].dead = true;
  s.entities[0].dead = false;
  s.entities[0].pendingUse = 2;
  s.log.clear();
  s.StepPendingUse();
  EXPECT_EQ(s.entities[0].pendingUse, -1);
  EXPECT_TRUE(Logged(s, "Can not do that."));
}

TEST(PendingTalkAndSkill, ReachDropAndMovedAway) {
  Scene s;
  for (int i = 0; i < 3; ++i) {
    LiveEntity e;
    e.isActor = true;
    e.footprintW = e.footprintD = 1;
    e.name = "e" + std::to_string(i);
    s.entities.push_back(std::move(e));
  }
  s.entities[1].worldX = 4.0f;   // talk reach, but no skill reach
  s.entities[2].worldX = 20.0f;  // neither
  s.entities[2].displayName = "Far One";
  LiveEntity& a = s.entities[0];

  a.pendingTalk = 1;
  a.pendingSkillTarget = 1;
  a.pendingSkill = "Doctor";
  a.moving = true;
  s.StepPendingSkill();
  EXPECT_EQ(a.pendingTalk, -1);
  EXPECT_FALSE(a.moving);
  EXPECT_EQ(a.pendingSkillTarget, -1);  // the walk ended short of skill reach
  EXPECT_EQ(a.pendingSkill, "");
  EXPECT_TRUE(Logged(s, "e1 moved away"));

  s.log.clear();
  a.pendingTalk = 2;
  a.pendingSkillTarget = 2;
  a.pendingSkill = "Doctor";
  a.moving = true;
  s.StepPendingSkill();
  EXPECT_EQ(a.pendingTalk, 2);
  EXPECT_EQ(a.pendingSkillTarget, 2);
  a.moving = false;
  s.StepPendingSkill();
  EXPECT_EQ(a.pendingTalk, -1);
  EXPECT_EQ(a.pendingSkillTarget, -1);
  EXPECT_EQ(s.log, (std::vector<std::string>{"Far One moved away", "Far One moved away"}));

  s.log.clear();
  a.pendingTalk = 7;
  a.pendingSkillTarget = 1;
  a.pendingSkill = "Doctor";
  a.dead = true;
  s.StepPendingSkill();
  EXPECT_EQ(a.pendingTalk, -1);
  EXPECT_EQ(a.pendingSkillTarget, -1);
  EXPECT_EQ(a.pendingSkill, "");
  EXPECT_TRUE(s.log.empty());
}

TEST(Update, WithoutAudioNoAmbientSoundIsScheduledAndNoCombatMusicStarts) {
  Scene s;
  AmbientSound sound;
  sound.sounds = {"wind.wav"};
  s.script.ambientSounds.push_back(sound);
  s.entities.push_back(Combatant(0, 10, 10));
  s.entities[0].attackTarget = 0;
  s.Update(70);
  EXPECT_EQ(s.script.ambientSounds[0].nextStart, 0);
  EXPECT_FALSE(s.script.ambientSounds[0].started);
  EXPECT_FALSE(s.combatMusic);
  EXPECT_EQ(s.combatMusicUntil, 0);
}

// Voices started on the ambient channel (nothing mixes them away in a test).
size_t AmbientVoices(const qs::Audio& audio) {
  size_t n = 0;
  for (const qs::Audio::Voice& v : audio.voices) n += v.active && v.channel == 5 && v.entity == -1;
  return n;
}

TEST(Update, AmbientSoundsFollowTheirScheduleZoneAndTimeOfDay) {
  fixture::TempDir dir;
  fixture::SoundTree().Wav("sound/amb/wind.wav").Wav("music/mission/calm1.wav").WriteLoose(dir.path);
  qs::Audio audio;
  ASSERT_TRUE(audio.Init(dir.path, false, false, nullptr));
  Scene s;
  s.audio = &audio;
  AmbientSound loop;
  loop.sounds = {"sound/amb/wind.wav"};
  loop.loop = true;
  AmbientSound timed = loop;
  timed.loop = false;
  timed.minDelay = timed.maxDelay = 2;  // no random term: every 2 s
  AmbientSound elsewhere = timed;
  elsewhere.zone = "Yard";
  AmbientSound night = timed;
  night.timeOfDay = 4;
  s.script.ambientSounds = {loop, timed, elsewhere, night};
  s.script.zones.push_back({"yard", {10, 0, 10}, {20, 5, 20}});

  s.Update(10);  // clock 10: the looping one plays at once, the timed one waits until 2010
  EXPECT_TRUE(s.script.ambientSounds[0].started);
  EXPECT_EQ(s.script.ambientSounds[1].nextStart, 2010);
  EXPECT_FALSE(s.script.ambientSounds[1].started);
  EXPECT_EQ(s.script.ambientSounds[2].nextStart, 0);  // the listener is not in the yard
  EXPECT_EQ(s.script.ambientSounds[3].nextStart, 0);  // no fixed clock: never night
  EXPECT_EQ(AmbientVoices(audio), 1u);
  s.Update(1999);
  EXPECT_FALSE(s.script.ambientSounds[1].started);
  s.Update(1);
  EXPECT_TRUE(s.script.ambientSounds[1].started);
  EXPECT_EQ(s.script.ambientSounds[1].nextStart, 4010);
  EXPECT_EQ(s.script.ambientSounds[1].lastIndex, 0);
  EXPECT_EQ(AmbientVoices(audio), 2u);  // the loop played only once

  s.listenerX = s.listenerZ = 15;
  s.Update(1);
  EXPECT_EQ(s.script.ambientSounds[2].nextStart, 4011);
}

// On a fixed clock the night runs from before 6 to after 19 o'clock; a zone named "none" is no
// zone, even when the mission has one of that name.
TEST(Update, AmbientNightIsBefore6AndAfter19) {
  fixture::TempDir dir;
  fixture::SoundTree().Wav("sound/amb/owl.wav").Wav("music/mission/calm1.wav").WriteLoose(dir.path);
  qs::Audio audio;
  ASSERT_TRUE(audio.Init(dir.path, false, false, nullptr));
  struct Case {
    bool fixedClock;
    int hour;
    bool night;
  };
  for (const Case& c : {Case{true, 5, true}, Case{true, 6, false}, Case{true, 19, false}, Case{true, 20, true},
                        Case{true, 0, true}, Case{false, 2, false}}) {
    Scene s;
    s.audio = &audio;
    s.options.hasClock = c.fixedClock;
    s.options.clockHour = c.hour;
    AmbientSound night;
    night.sounds = {"sound/amb/owl.wav"};
    night.minDelay = night.maxDelay = 2;
    night.timeOfDay = 4;
    AmbientSound day = night;
    day.invertTimeOfDay = true;
    AmbientSound nowhere = night;
    nowhere.timeOfDay = 0;
    nowhere.zone = "none";
    s.script.ambientSounds = {night, day, nowhere};
    s.script.zones.push_back({"none", {100, 0, 100}, {101, 1, 101}});
    s.Update(10);
    SCOPED_TRACE(std::to_string(c.hour) + (c.fixedClock ? " fixed" : " free"));
    EXPECT_EQ(s.script.ambientSounds[0].nextStart, c.night ? 2010 : 0);
    EXPECT_EQ(s.script.ambientSounds[1].nextStart, c.night ? 0 : 2010);
    EXPECT_EQ(s.script.ambientSounds[2].nextStart, 2010);
  }
}

// A delay range of min 1 and max 3 s adds a draw mod 2 (the mixer's first draw, 41, gives 1);
// names without the random flag take turns, round to the first.
TEST(Update, AmbientDelaysDrawBelowTheirRangeAndNamesTakeTurns) {
  fixture::TempDir dir;
  fixture::SoundTree().Wav("sound/amb/a.wav").Wav("sound/amb/b.wav").Wav("sound/amb/c.wav").WriteLoose(dir.path);
  qs::Audio audio;
  ASSERT_TRUE(audio.Init(dir.path, false, false, nullptr));
  Scene s;
  s.audio = &audio;
  AmbientSound ranged;
  ranged.sounds = {"sound/amb/a.wav"};
  ranged.minDelay = 1;
  ranged.maxDelay = 3;
  AmbientSound turns;
  turns.sounds = {"sound/amb/a.wav", "sound/amb/b.wav", "sound/amb/c.wav"};
  turns.minDelay = turns.maxDelay = 1;
  turns.randomOrder = false;
  s.script.ambientSounds = {ranged, turns};
  s.Update(10);
  EXPECT_EQ(s.script.ambientSounds[0].nextStart, 10 + 2000);
  EXPECT_EQ(s.script.ambientSounds[1].nextStart, 10 + 1000);
  std::vector<int> played;
  for (int k = 0; k < 4; ++k) {
    s.Update(1000);
    played.push_back(s.script.ambientSounds[1].lastIndex);
  }
  EXPECT_EQ(played, (std::vector<int>{0, 1, 2, 0}));
}

TEST(Update, CombatMusicStartsWithATargetAndEnds10SecondsAfterTheLast) {
  fixture::TempDir dir;
  fixture::SoundTree().Wav("sound/amb/wind.wav").Wav("music/battle/MX_BA_GEN.wav").WriteLoose(dir.path);
  qs::Audio audio;
  ASSERT_TRUE(audio.Init(dir.path, false, false, nullptr));
  Scene s;
  s.audio = &audio;
  s.entities.push_back(Combatant(0, 10, 10));
  s.entities[0].attackTarget = 0;
  s.musicStarted = true;
  s.Update(50);
  EXPECT_TRUE(s.combatMusic);
  EXPECT_EQ(s.combatMusicUntil, 10050);
  s.entities[0].attackTarget = -1;
  s.Update(9999);
  EXPECT_TRUE(s.combatMusic);
  s.Update(1);
  EXPECT_FALSE(s.combatMusic);
  EXPECT_TRUE(s.musicStarted);  // the mission music was started again (this mission names none)
}

// A mission with one walker and a door.
std::unique_ptr<LoadedMission> DoorMission() {
  fixture::MissionBuilder m = WalkMission();
  m.Sprite("sprites/props/door.spr", fixture::FigureLook{2, 1, 12, 40, 0x705030, {}});
  m.Prototype("entities/props/door.ent", "Door", fixture::EshBuilder().String("Sprite", "sprites/props/door"));
  m.Placed("Door", "entities/props/door.ent", {20, 0, 20}, fixture::EshBuilder().String("Tag Name", "door"));
  AddWalker(m, "a", {20, 0, 24});
  auto loaded = LoadMission(m);
  EXPECT_TRUE(loaded->ok) << loaded->error;
  return loaded;
}

TEST(Doors, OpenWhileAnActorIsNearAndClose2000MsAfter) {
  auto loaded = DoorMission();
  Scene& s = *loaded->scene;
  LiveEntity& door = s.entities[IndexOf(s, "door")];
  ASSERT_TRUE(door.isDoor);
  ASSERT_EQ(door.action, "Closed");
  for (int t = 0; t < 60; ++t) {
    s.Update(70);
    ASSERT_TRUE(door.action == "Opening" || door.action == "Opened") << t << " " << door.action;
  }
  const int64_t lastNear = s.tickCount;
  s.PlaceEntity(IndexOf(s, "a"), 40, 40);
  for (int t = 1; t <= 28; ++t) {
    s.Update(70);
    ASSERT_NE(door.action, "Closing") << t;
  }
  s.Update(70);
  EXPECT_EQ(s.tickCount, lastNear + 29);  // 29 x 70 = 2030 ms: the first tick at or past 2000
  EXPECT_EQ(door.action, "Closing");
  s.PlaceEntity(IndexOf(s, "a"), 20, 23);  // back while it closes
  s.Update(70);
  EXPECT_EQ(door.action, "Opening");
}

// An actor opens a door from 2.25 world units between their boxes, not from farther.
TEST(Doors, OpenForAnActorWithinReach) {
  struct Case {
    float actorX;  // the door at 0; both boxes one cell, 0.25 together
    const char* before;
    const char* after;
  };
  const Case cases[] = {{2.5f, "Closed", "Opening"},    {2.5625f, "Closed", "Closed"}, {-2.5f, "Closed", "Opening"},
                        {0, "Closed", "Opening"},       {1, "", "Opening"},           {1, "Closing", "Opening"},
                        {1, "Opened", "Opened"},        {1, "Opening", "Opening"}};
  for (const Case& c : cases) {
    const bool opens = std::string(c.after) != "Closed";
    Scene s;
    s.entities.resize(2);
    LiveEntity& door = s.entities[0];
    door.isDoor = true;
    door.action = c.before;
    door.footprintW = door.footprintD = 1;
    LiveEntity& actor = s.entities[1];
    actor.isActor = true;
    actor.footprintW = actor.footprintD = 1;
    actor.worldX = c.actorX;
    s.tickCount = 10;
    s.DoorThink(door);
    EXPECT_EQ(door.action, c.after) << c.actorX << " " << c.before;
    EXPECT_EQ(door.doorHoldMs, opens ? 700 + 2000 : 0) << c.actorX << " " << c.before;
  }
}

TEST(Vehicles, ADefaultVehicleCreepsBelowOneCellPerTickAndArrives) {
  fixture::MissionBuilder m = WalkMission();
  m.Sprite("sprites/vehicles/cart.spr", fixture::FigureLook{1, 8, 40, 24, 0x506030, {8, 8, 8}});
  m.Prototype("entities/vehicles/cart.ent", "Vehicle", fixture::EshBuilder().String("Sprite", "sprites/vehicles/cart"));
  m.Placed("Vehicle", "entities/vehicles/cart.ent", {10, 0, 10}, fixture::EshBuilder().String("Tag Name", "cart"));
  AddWalker(m, "driver", {30, 0, 30});
  auto loaded = LoadMission(m);
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const int cartIndex = IndexOf(s, "cart");
  LiveEntity& cart = s.entities[cartIndex];
  LiveEntity& driver = s.entities[IndexOf(s, "driver")];
  ASSERT_TRUE(cart.isVehicle);
  ASSERT_EQ(cart.drive->maxSpeed, 0.0f);
  s.Update(70);
  EXPECT_FLOAT_EQ(cart.worldX, 2.5f);  // no driver, no drive
  cart.driver = IndexOf(s, "driver");
  driver.riding = cartIndex;
  cart.drive.Edit().driveDone = false;
  cart.drive.Edit().driveTarget = {20, 0, 10};

  // 0.28 cells in the first tick, then 0.56 a tick at most.
  const float expected[] = {10.28f, 10.84f, 11.40f, 11.96f};
  const int cells[] = {10, 11, 11, 12};
  for (int t = 0; t < 4; ++t) {
    s.Update(70);
    EXPECT_NEAR(cart.worldX * 4, expected[t], 1e-4) << t;
    EXPECT_EQ(cart.cellX, cells[t]) << t;
    EXPECT_FLOAT_EQ(cart.worldZ, 2.5f);
    EXPECT_EQ(driver.cellX, cart.cellX);  // riders go along
    EXPECT_TRUE(cart.smallStep);
    EXPECT_FALSE(cart.drive->driveDone);
  }
  EXPECT_EQ(cart.facing, 2);
  for (int t = 0; t < 20 && !cart.drive->driveDone; ++t) s.Update(70);
  EXPECT_TRUE(cart.drive->driveDone);
  EXPECT_EQ(cart.cellX, 20);
  EXPECT_FLOAT_EQ(cart.worldX, 5.0f);
  EXPECT_EQ(cart.drive->velocity[0], 0.0f);
  EXPECT_EQ(driver.cellX, 20);
  EXPECT_EQ(s.log.back(), cart.name + " arrives at world (20, 10)");

  // A target one cell away is reached at once; one and a half cells away is not.
  cart.drive.Edit().driveDone = false;
  cart.drive.Edit().driveTarget = {21, 0, 10};
  s.Update(70);
  EXPECT_TRUE(cart.drive->driveDone);
  EXPECT_EQ(cart.cellX, 21);
  cart.drive.Edit().driveDone = false;
  cart.drive.Edit().driveTarget = {22.5f, 0, 10};
  s.Update(70);
  EXPECT_FALSE(cart.drive->driveDone);
  EXPECT_NEAR(cart.worldX * 4, 21.28f, 1e-4);
}

// The renderer slides a mover only over steps shorter than 2 world units, and only when it
// moved at all.
TEST(Update, OnlyStepsShorterThanTwoUnitsAreSmall) {
  struct Case {
    float step;
    bool small;
  };
  for (const Case& c : {Case{2.0f, false}, Case{1.75f, true}, Case{0.25f, true}, Case{0, false}}) {
    WalkerLook look;
    look.walk = c.step;
    fixture::MissionBuilder m = WalkMission(48, look);
    AddWalker(m, "a", {4, 0, 10});
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    LiveEntity& a = s.entities[IndexOf(s, "a")];
    ASSERT_TRUE(s.OrderMove(IndexOf(s, "a"), 40, 10, false));
    s.Update(70);
    EXPECT_FLOAT_EQ(a.worldX - a.prevWorld[0], c.step);
    EXPECT_EQ(a.smallStep, c.small) << c.step;
  }
}

TEST(Update, TheTickWalksActorsAndMarksTheirNewCells) {
  fixture::MissionBuilder m = WalkMission();
  AddWalker(m, "a", {10, 0, 10});
  auto loaded = LoadMission(m);
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  LiveEntity& a = s.entities[IndexOf(s, "a")];
  ASSERT_TRUE(s.OrderMove(IndexOf(s, "a"), 20, 10, false));
  for (int t = 0; t < 3; ++t) s.Update(70);
  EXPECT_EQ(a.cellX, 13);
  EXPECT_TRUE(a.smallStep);
  EXPECT_FLOAT_EQ(a.prevWorld[0], 3.0f);
  EXPECT_TRUE(s.nav.dynamicBlocked[s.nav.Index(13, 10)]);
  EXPECT_FALSE(s.nav.dynamicBlocked[s.nav.Index(12, 10)]);
  for (int t = 0; t < 10; ++t) s.Update(70);
  EXPECT_FALSE(a.moving);
  EXPECT_FALSE(a.smallStep);
  EXPECT_EQ(a.arrivalTick, 10);
}

}  // namespace
}  // namespace game
