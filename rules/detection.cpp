// Whether one unit notices another: a radius from the observer's perception and facing, the
// two sneak skills, the light at the target and its posture, against the gap between them,
// with nothing solid in the way.
#include <algorithm>
#include <cmath>

#include "rules/rule_checks.h"
#include "scene/cell_math.h"
#include "scene/scene.h"

namespace game {

namespace {

constexpr float kFullTurn = 6.2831855f;
constexpr float kHalfTurn = 3.1415927f;
constexpr float kDegrees = 57.29578f;
constexpr float kProne = 0.6f;  // posture factor of a unit lying down

// The light level of an ambient colour: its luma, clamped to 0..1.
float LightOfColour(const float* rgb) {
  const float level = rgb[2] * 0.114f + (rgb[0] * 0.299f + rgb[1] * 0.587f);
  return std::clamp(level, 0.0f, 1.0f);
}

// Degrees between where the observer faces and the direction of the target, 0..180.
float FacingAngle(const LiveEntity& o, const LiveEntity& t) {
  const float a = std::atan2(CellDelta(t.cellX, o.cellX), CellDelta(t.cellZ, o.cellZ));
  const int n = o.directions > 0 ? o.directions : 8;
  const float facing = static_cast<float>(o.facing) * kFullTurn / static_cast<float>(n);
  float e = std::fabs(a - facing);
  if (e > kFullTurn) e -= kFullTurn;
  // Only a damaged facing lies further out; the remainder stands for the many subtractions.
  if (e > kFullTurn) e = std::fmod(e, kFullTurn);
  if (!std::isfinite(e)) e = 0;
  return (e > kHalfTurn ? kFullTurn - e : e) * kDegrees;
}

}  // namespace

float Scene::EntityLightLevel(int entity) const {
  if (!IsIndex(entities, entity)) return 0;
  const LiveEntity& e = entities[static_cast<size_t>(entity)];
  const float point[3] = {e.worldX, e.worldY, e.worldZ};
  float rgb[3] = {0, 0, 0};
  lighting.AmbientForPoint(point, rgb);
  return LightOfColour(rgb);
}

bool Scene::Detect(int observer, int target, DetectTerms* out, float actionFactor) const {
  DetectTerms t;
  t.actionFactor = actionFactor;
  if (out) *out = t;
  if (!IsIndex(entities, observer) || !IsIndex(entities, target) || observer == target) return false;
  const LiveEntity& o = entities[static_cast<size_t>(observer)];
  const LiveEntity& x = entities[static_cast<size_t>(target)];
  if (o.dead || x.dead) return false;

  t.angle = FacingAngle(o, x);
  t.facingFactor = t.angle <= 60 ? 1.0f : std::max(1.0f - (t.angle - 60) / 120, 0.0f);
  t.light = EntityLightLevel(target);
  const float sneak = static_cast<float>(x.attributes->skills[kSneak]);
  t.targetSneak = t.light < 0.6f ? sneak * 1.2f : sneak;
  const float r = static_cast<float>(o.attributes->skills[kSneak]) * -0.5f + t.targetSneak + 100;
  t.sneakFactor = r > 1 ? 100 / r : 100;
  t.lightFactor = (0.5f + t.light) * 0.6666667f;
  t.postureFactor = x.posture == "Crouch" ? 0.8f : x.posture == "Prone" ? 0.6f : 1.0f;
  CountLineBlockers(observer, target, &t.blocked);
  t.perception = o.attributes->perception;
  t.baseRadius = static_cast<float>(4 + int64_t{t.perception}) * 3;
  t.radius = t.baseRadius * t.facingFactor * t.sneakFactor * t.lightFactor * t.actionFactor * t.postureFactor;
  t.distance = std::max(BoxGapDistance(observer, target), 0.001f);
  t.detected = !t.blocked && t.radius > t.distance;
  if (out) *out = t;
  return t.detected;
}

bool Scene::SpotsCorpse(int observer, int corpse) const {
  if (!IsIndex(entities, observer) || !IsIndex(entities, corpse) || observer == corpse) return false;
  const LiveEntity& o = entities[static_cast<size_t>(observer)];
  const LiveEntity& x = entities[static_cast<size_t>(corpse)];
  if (o.dead || !x.dead || x.removed) return false;
  const float baseRadius = static_cast<float>(4 + int64_t{o.attributes->perception}) * 3;
  const float distance = std::max(BoxGapDistance(observer, corpse), 0.001f);
  // The light factor is at most 1: a body beyond the bare radius is never seen, and the light
  // and the line need not be worked out for it.
  if (!(baseRadius * kProne > distance)) return false;
  const float angle = FacingAngle(o, x);
  const float facingFactor = angle <= 60 ? 1.0f : std::max(1.0f - (angle - 60) / 120, 0.0f);
  const float lightFactor = (0.5f + EntityLightLevel(corpse)) * 0.6666667f;
  if (!(baseRadius * facingFactor * lightFactor * kProne > distance)) return false;
  bool blocked = false;
  CountLineBlockers(observer, corpse, &blocked);
  return !blocked;
}

}  // namespace game
