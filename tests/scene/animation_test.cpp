// Frame programs at the tick: frame timing, pauses, jumps, deferred frame sounds, what follows
// the end of a sequence, walking states and door states.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio.h"
#include "scene/scene.h"
#include "support/files.h"
#include "support/sound_tree.h"
#include "support/sprite_builder.h"

namespace {

using game::LiveEntity;
using Words = std::vector<int16_t>;

// A scene holding one entity whose sprite has one collection of eight figure frames and the
// named sequences over it.
struct Animated {
  std::unique_ptr<qs::LoadedSprite> sprite = std::make_unique<qs::LoadedSprite>();
  game::Scene scene;

  explicit Animated(const std::vector<std::pair<std::string, Words>>& sequences) {
    fixture::SpriteSpec spec = fixture::FigureSprite(1, 8, 1, 4, 6);
    spec.sequences.clear();
    for (const auto& [name, words] : sequences) spec.sequences.push_back({name, 0, words, {}, std::nullopt});
    sprite->bytes = fixture::SpriteBytes(spec);
    std::string error;
    EXPECT_TRUE(sprite->sprite.Load(sprite->bytes, false, &error)) << error;
    sprite->ok = true;
    sprite->loadNumber = 1;
    scene.entities.emplace_back();
    e().sprite = sprite.get();
    e().spriteName = "sprites/test/soldier.spr";
  }

  LiveEntity& e() { return scene.entities[0]; }

  // Runs one step at the time the entity asked for; returns the frame shown and the delay to
  // the next step.
  std::pair<int, int64_t> Step() {
    scene.tickCount = (e().nextFrameMs + 69) / 70;
    scene.ProcessAnimation(e());
    return {e().frame, e().nextFrameMs - scene.tickCount * 70};
  }
};

// An offline mixer over a few sound files, logging what it plays.
struct Sounds {
  fixture::TempDir dir;
  qs::Audio audio;

  explicit Sounds(const std::vector<std::string>& stems) {
    fixture::SoundTree tree;
    for (const std::string& stem : stems) tree.Wav(stem + "1.wav");
    tree.WriteLoose(dir.path);
    std::string error;
    EXPECT_TRUE(audio.Init(dir.path, false, false, &error)) << error;
    audio.logEvents = true;
  }

  // "name channel reason" of each sound played so far, then forgotten.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    for (const auto& entry : audio.eventLog) {
      out.push_back(entry.name + " " + std::to_string(entry.channel) + " " + entry.reason);
    }
    audio.eventLog.clear();
    return out;
  }
};

using Shown = std::vector<std::pair<int, int64_t>>;

TEST(ProcessAnimation, FrameTimingPausesAndJumps) {
  struct Case {
    const char* label;
    Words words;
    Shown expected;  // frame and delay of successive steps
  };
  const Case cases[] = {
      // The delay applies from the frame after the command, and stays through the loop.
      {"delay", {5, -3, 100, 6, -4}, {{5, 66}, {6, 100}, {5, 100}, {6, 100}}},
      // A pause holds the frame without touching the delay, then the program goes on.
      {"pause", {5, -2, 500, 6, -4}, {{5, 66}, {5, 500}, {6, 66}, {5, 66}}},
      {"pause before loop", {5, -2, 500, -4}, {{5, 66}, {5, 500}, {5, 66}, {5, 500}}},
      {"jump", {1, -5, 4, 7, 2, -5, 0}, {{1, 66}, {2, 66}, {1, 66}}},
      {"three-argument fire", {1, -43, 7, 7, 7, 3, -4}, {{1, 66}, {3, 66}, {1, 66}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Animated a({{"StandBreathe", c.words}});
    ASSERT_TRUE(a.scene.SetAnimationType(a.e(), "StandBreathe"));
    Shown shown;
    for (size_t i = 0; i < c.expected.size(); ++i) shown.push_back(a.Step());
    EXPECT_EQ(shown, c.expected);
  }
}

TEST(ProcessAnimation, ProgramsThatShowNothingEndTheStep) {
  struct Case {
    const char* label;
    Words words;
  };
  // Each finishes at once or jumps forever without a frame; the end of the sequence picks the
  // same sequence again, so the step gives up after its passes and keeps the frame.
  const Case cases[] = {
      {"no frame word", {-3, 100}},
      {"lone restart", {-4}},
      {"jump to itself", {-5, 0}},
      {"jump between two", {-40, -5, 3, -5, 1}},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Animated a({{"StandBreathe", c.words}});
    ASSERT_TRUE(a.scene.SetAnimationType(a.e(), "StandBreathe"));
    a.e().frame = 4;
    EXPECT_EQ(a.Step(), (std::pair<int, int64_t>{4, 66}));
    EXPECT_EQ(a.e().sequenceName, "StandBreathe");
  }
}

TEST(ProcessAnimation, PositionsOutsideTheProgramEndTheSequence) {
  struct Case {
    const char* label;
    Words words;
  };
  const Case cases[] = {
      {"jump past the end", {5, -5, 300}},
      {"jump below the start", {5, -5, -9}},
      {"delay as the last word", {5, -3}},
      {"fire with its arguments cut short", {5, -43, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Animated a({{"StandAttack", c.words}, {"default", {2}}});
    ASSERT_TRUE(a.scene.SetAnimationType(a.e(), "StandAttack"));
    EXPECT_EQ(a.Step().first, 5);
    EXPECT_EQ(a.Step().first, 2);
    EXPECT_EQ(a.e().sequenceName, "default");
  }
  // A position set from outside, far beyond the program, ends it as well.
  Animated a({{"StandAttack", {5, 6}}, {"default", {2}}});
  ASSERT_TRUE(a.scene.SetAnimationType(a.e(), "StandAttack"));
  a.e().programPos = 2147483647;
  EXPECT_EQ(a.Step().first, 2);
  ASSERT_TRUE(a.scene.SetAnimationType(a.e(), "StandAttack"));
  a.e().programPos = -7;
  EXPECT_EQ(a.Step().first, 2);
}

// A sequence is found by its name in any letter case; it counts as animated from its second
// frame entry on (a command's argument is no frame); a facing the new sequence lacks is reset.
TEST(SetAnimationType, NameCaseFramesAndFacing) {
  struct Case {
    const char* label;
    Words words;
    bool animated;
  };
  const Case cases[] = {
      {"one frame", {5}, false},
      {"two frames", {5, 6}, true},
      {"frame 0 twice", {0, 0}, true},
      {"one frame and a delay argument", {5, -3, 100}, false},
      {"one frame and a pause argument", {5, -2, 7}, false},
      {"no frame", {-4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Animated a({{"StandBreathe", c.words}});
    a.e().facing = 1;  // the sprite has one direction
    a.e().animated = !c.animated;
    ASSERT_TRUE(a.scene.SetAnimationType(a.e(), "sTANDbREATHE"));
    EXPECT_EQ(a.e().sequenceName, "StandBreathe");
    EXPECT_EQ(a.e().animated, c.animated);
    EXPECT_EQ(a.e().directions, 1);
    EXPECT_EQ(a.e().facing, 0);
    EXPECT_EQ(a.e().programPos, -1);
    EXPECT_EQ(a.e().frameDelay, 66);
  }
  Animated a({{"StandBreathe", {5}}});
  EXPECT_FALSE(a.scene.SetAnimationType(a.e(), "StandBreath"));
  EXPECT_EQ(a.e().sequence, -1);
}

// The distance a walk step covers is the value of the word at the program position, the
// position held to the words there are.
TEST(FrameMoveDistance, TheWordValueAtTheHeldPosition) {
  auto bits = [](float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
  };
  auto a = std::make_unique<Animated>(std::vector<std::pair<std::string, Words>>{});
  fixture::SpriteSpec spec = fixture::FigureSprite(1, 8, 1, 4, 6);
  spec.sequences = {{"StandWalk", 0, {0, -3, 100, 1}, {bits(0.5f), bits(9.0f), bits(9.0f), bits(0.75f)}, std::nullopt}};
  a->sprite->bytes = fixture::SpriteBytes(spec);
  std::string error;
  ASSERT_TRUE(a->sprite->sprite.Load(a->sprite->bytes, false, &error)) << error;
  ASSERT_TRUE(a->scene.SetAnimationType(a->e(), "StandWalk"));
  struct Case {
    int programPos;
    float distance;
  };
  const Case cases[] = {{-1, 0.5f}, {0, 0.5f}, {2, 9.0f}, {3, 0.75f}, {4, 0.75f}, {99, 0.75f}};
  for (const Case& c : cases) {
    a->e().programPos = c.programPos;
    EXPECT_EQ(a->scene.FrameMoveDistance(a->e()), c.distance) << c.programPos;
  }
  a->e().sequence = -1;
  EXPECT_EQ(a->scene.FrameMoveDistance(a->e()), 0.0f);
}

TEST(ProcessAnimation, FootstepPlaysAtTheStepAfterItsFrame) {
  Sounds sounds({"sound/game/StandNormalStone", "sound/game/StandNormalWood",
                 "sound/game/StandNormalMetalLadder"});
  Animated a({{"StandWalk", {1, -40, 3, -4}}, {"StandClimb", {1, -41, 2}}});
  a.scene.audio = &sounds.audio;
  LiveEntity& e = a.e();
  e.isActor = true;
  ASSERT_TRUE(a.scene.SetAnimationType(e, "StandWalk"));
  EXPECT_EQ(a.Step().first, 1);
  EXPECT_EQ(a.Step().first, 3);
  EXPECT_TRUE(sounds.Take().empty());
  EXPECT_EQ(a.Step().first, 1);
  EXPECT_EQ(sounds.Take(), std::vector<std::string>{"sound/game/StandNormalStone1 0 footstep"});

  // The floor under the actor names the surface; on a ladder the armour names the stem.
  a.scene.nav.Reset(0, 0, 3, 3);
  a.scene.nav.surface.assign(16, 3);
  e.cellX = 2;
  e.cellZ = 1;
  a.scene.FrameEventSound(e, -41);
  e.armour.Edit().valid = true;
  e.armour.Edit().itemType = "Metal Armour";
  ASSERT_TRUE(a.scene.SetAnimationType(e, "StandClimb"));
  a.scene.FrameEventSound(e, -40);
  EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"sound/game/StandNormalWood1 0 footstep",
                                                     "sound/game/StandNormalMetalLadder1 0 footstep"}));
}

TEST(FrameEventSound, BodySoundsFollowTheSequenceName) {
  const std::string voice = "HeavyM";
  Sounds sounds({"sound/game/HeavyMBurn", "sound/game/HeavyMDeath", "sound/game/HeavyMHit",
                 "sound/game/HeavyMGetUp", "sound/game/HeavyMFidget"});
  struct Case {
    const char* sequence;
    bool door;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"DeathBurn", false, {"sound/game/HeavyMBurn1 6 death"}},
      {"Death", false, {"sound/game/HeavyMDeath1 6 death"}},
      {"StandDodge", false, {"sound/game/HeavyMHit1 6 hit-reaction"}},
      {"CrouchFallback", false, {"sound/game/HeavyMHit1 6 hit-reaction"}},
      {"StandFidget", false, {"sound/game/HeavyMFidget1 6 fidget"}},
      {"ProneDeath", false, {}},  // "Death" counts only at the start of the name
      {"ProneGetUp", false, {"sound/game/HeavyMGetUp1 6 getup"}},
      {"CrouchBreathe", false, {"sound/game/HeavyMFidget1 6 fidget"}},
      {"CrouchBreathe", true, {}},
      {"StandWalk", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sequence);
    Animated a({{c.sequence, Words{0}}});
    a.scene.audio = &sounds.audio;
    a.e().voice = voice;
    a.e().isDoor = c.door;
    ASSERT_TRUE(a.scene.SetAnimationType(a.e(), c.sequence));
    a.scene.FrameEventSound(a.e(), -44);
    a.scene.FrameEventSound(a.e(), -42);
    EXPECT_EQ(sounds.Take(), c.expected);
  }
}

TEST(FinishedAnimationSequence, IdleAfterAnAttack) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, Words>> sequences;
    const char* expected;
  };
  const Case cases[] = {
      {"weapon idle",
       {{"StandAttackRifle", {1}}, {"StandBreatheRifle", {3}}, {"StandBreathe", {4}}},
       "StandBreatheRifle"},
      {"plain idle", {{"StandAttackRifle", {1}}, {"StandBreathe", {4}}, {"default", {2}}}, "StandBreathe"},
      {"default", {{"StandAttackRifle", {1}}, {"default", {2}}}, "default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Animated a(c.sequences);
    LiveEntity& e = a.e();
    e.isActor = e.isCombatant = true;
    e.hand1.Edit().valid = true;
    e.hand1.Edit().itemType = "Rifle";
    e.hand1.Edit().modes.push_back({});
    e.hand1.Edit().modes.back().enabled = true;
    e.hand1.Edit().modes.back().name = "single";
    e.action = "Attack";
    e.attackTarget = 0;
    ASSERT_TRUE(a.scene.SetAnimationType(e, "StandAttackRifle"));
    a.Step();
    a.Step();
    EXPECT_EQ(e.sequenceName, c.expected);
    EXPECT_EQ(e.action, "");
    EXPECT_EQ(e.attackTarget, -1);
  }
}

// Which actions end with their sequence, and what the entity shows then.
TEST(FinishedAnimationSequence, ActionsThatEndWithTheirSequence) {
  struct Case {
    const char* action;
    const char* after;
    int attackTarget;  // after; it was 0
  };
  const Case cases[] = {{"Attack", "", -1},   {"Recoil", "", -1},  {"Magic", "", 0},    {"Magiclow", "", 0},
                        {"Magichigh", "", 0}, {"attack", "attack", 0}, {"Use", "Use", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    Animated a({{"StandSpell", {1}}, {"StandBreathe", {4}}, {"default", {2}}});
    LiveEntity& e = a.e();
    e.isActor = true;
    e.action = c.action;
    e.attackTarget = 0;
    ASSERT_TRUE(a.scene.SetAnimationType(e, "StandSpell"));
    a.Step();
    a.Step();
    EXPECT_EQ(e.action, c.after);
    EXPECT_EQ(e.attackTarget, c.attackTarget);
    EXPECT_EQ(e.sequenceName, "StandBreathe");
  }
}

// The sequence for an action: posture and action, the posture alone, then "default"; a door
// tries the state with "In", then with "Out", then the state alone.
TEST(ApplyAction, FallsBackInItsOrder) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, Words>> sequences;
    bool door;
    const char* action;
    const char* expected;
  };
  const Case cases[] = {
      {"posture and action", {{"CrouchUse", {1}}, {"Crouch", {2}}, {"default", {3}}}, false, "Use", "CrouchUse"},
      {"the posture alone", {{"Crouch", {2}}, {"default", {3}}}, false, "Use", "Crouch"},
      {"idle breathes", {{"CrouchBreathe", {1}}, {"Crouch", {2}}}, false, "", "CrouchBreathe"},
      {"default", {{"StandUse", {2}}, {"default", {3}}}, false, "Use", "default"},
      {"door: In first", {{"OpenedOut", {1}}, {"OpenedIn", {2}}, {"Opened", {3}}}, true, "Opened", "OpenedIn"},
      {"door: then Out", {{"Opened", {3}}, {"OpenedOut", {1}}}, true, "Opened", "OpenedOut"},
      {"door: the state", {{"Opened", {3}}, {"default", {4}}}, true, "Opened", "Opened"},
      {"door: default", {{"Closed", {3}}, {"default", {4}}}, true, "Opened", "default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Animated a(c.sequences);
    LiveEntity& e = a.e();
    e.isDoor = c.door;
    e.posture = "Crouch";
    e.action = c.action;
    EXPECT_TRUE(a.scene.ApplyAction(e));
    EXPECT_EQ(e.sequenceName, c.expected);
  }
}

TEST(SelectDestinationAnimationState, RunningOnlyWhenStanding) {
  Animated a({{"StandRun", {1}}, {"StandWalk", {2}}, {"CrouchWalk", {3}}, {"CrouchBreathe", {4}}});
  LiveEntity& e = a.e();
  e.isActor = e.moving = e.running = true;
  e.posture = "Crouch";
  a.scene.SelectDestinationAnimationState(e);
  EXPECT_EQ(e.action, "Walk");
  EXPECT_EQ(e.sequenceName, "CrouchWalk");
  e.posture = "Stand";
  a.scene.SelectDestinationAnimationState(e);
  EXPECT_EQ(e.action, "Run");
  EXPECT_EQ(e.sequenceName, "StandRun");
  // A pending posture is taken at the end of the sequence.
  e.moving = false;
  e.pendingPosture = "Crouch";
  e.action.clear();
  a.Step();
  a.Step();
  EXPECT_EQ(e.posture, "Crouch");
  EXPECT_EQ(e.sequenceName, "CrouchBreathe");
}

TEST(SetDoorState, CyclesThroughTheSequenceEnds) {
  Sounds sounds({"sound/game/MetalOpen", "sound/game/MetalClose"});
  Animated a({{"ClosedIn", {0}}, {"OpeningIn", {0, 1, 2}}, {"Opened", {3}}, {"Closing", {2, 1}}});
  a.scene.audio = &sounds.audio;
  LiveEntity& door = a.e();
  door.isDoor = true;
  door.action = "Closed";
  ASSERT_TRUE(a.scene.ApplyAction(door));
  EXPECT_EQ(door.sequenceName, "ClosedIn");

  EXPECT_TRUE(a.scene.SetDoorState(door, "Opening"));
  EXPECT_EQ(door.sequenceName, "OpeningIn");
  EXPECT_EQ(sounds.Take(), std::vector<std::string>{"sound/game/MetalOpen1 0 door-open"});
  for (int i = 0; i < 4; ++i) a.Step();
  EXPECT_EQ(door.action, "Opened");
  EXPECT_TRUE(door.doorOpen);
  EXPECT_EQ(door.frame, 3);

  EXPECT_FALSE(a.scene.SetDoorState(door, "Opened"));
  EXPECT_TRUE(sounds.Take().empty());

  EXPECT_TRUE(a.scene.SetDoorState(door, "Closing"));
  EXPECT_TRUE(door.doorOpen);
  for (int i = 0; i < 3; ++i) a.Step();
  EXPECT_EQ(door.action, "Closed");
  EXPECT_FALSE(door.doorOpen);
  EXPECT_EQ(door.sequenceName, "ClosedIn");
  EXPECT_EQ(sounds.Take(), std::vector<std::string>{"sound/game/MetalClose1 0 door-close"});
}

TEST(FinishedAnimationSequence, OpenedContainerHandsOverTheLootPair) {
  Animated a({{"Opening", {0, 1}}, {"Opened", {2}}, {"Closed", {0}}});
  a.scene.entities.emplace_back();  // the looter
  LiveEntity& box = a.e();
  box.isContainer = true;
  box.action = "Opening";
  box.lootOnOpen = true;
  box.lootWaiting = 1;
  ASSERT_TRUE(a.scene.SetAnimationType(box, "Opening"));
  for (int i = 0; i < 3; ++i) a.Step();
  EXPECT_EQ(box.action, "Opened");
  EXPECT_TRUE(box.isOpen);
  EXPECT_EQ(box.frame, 2);
  EXPECT_EQ(a.scene.lootContainer, 0);
  EXPECT_EQ(a.scene.lootLooter, 1);
  EXPECT_FALSE(box.lootOnOpen);
  EXPECT_EQ(box.lootWaiting, 1);
}

TEST(TraceAnimation, OneLinePerAnimatedEntityOrActor) {
  Animated a({{"StandWalk", {1, 2}}});
  ASSERT_TRUE(a.scene.SetAnimationType(a.e(), "StandWalk"));
  a.e().name = "Soldier";
  a.Step();
  a.scene.entities.emplace_back();  // neither animated nor an actor
  const std::string trace = a.scene.TraceAnimation();
  EXPECT_EQ(trace.rfind("  [0] Soldier                sprites/test/soldier.spr           seq StandWalk              "
                        "col 0   cur 0    frame 1   delay 66   screen ",
                        0),
            0u)
      << trace;
  EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1);
}

}  // namespace
