// What one unit's noticing of another is made of, and the sentry modes of squad members.
#pragma once

#include <cstdint>

namespace game {

// The factors of one detection test; the values in the initialisers are those of a test that
// stopped early (a bad index, a dead observer or target, a unit looking at itself).
struct DetectTerms {
  float baseRadius = 0;      // (4 + perception) x 3
  int32_t perception = 0;    // the observer's
  float facingFactor = 1;    // falls off beyond 60 degrees from the observer's facing
  float angle = 0;           // degrees between the facing and the target, 0..180
  float sneakFactor = 1;     // 100 / (100 + target sneak - half the observer's sneak)
  float targetSneak = 0;     // the target's sneak skill, x 1.2 in poor light
  float lightFactor = 1;     // (0.5 + light) x 0.6666667
  float light = 1;           // at the target, 0..1
  float postureFactor = 1;   // 0.8 crouching, 0.6 prone
  float actionFactor = 1;    // the caller's factor
  float radius = 0;          // metres
  float distance = 0;        // box gap in metres
  bool blocked = false;      // a solid cell lies between them
  bool detected = false;
};

// A squad member's reaction to hostiles while it has no AI of its own.
enum SentryMode : int32_t {
  kSentryOff = 0,
  kSentryScout = 1,  // answers only its last attacker
  kSentryOn = 2,     // engages the nearest detected hostile
};

}  // namespace game
