/*
 * Works out how much coloured light reaches a point: SceneLighting::Vertex starts from the ambient
 * colour, adds what the shining lights give, then adds the extra colour and clamps to 0-2. The box
 * and point queries build on Vertex. A light cuts by squared radius, height band and arc before it
 * fades with distance, so Derive must run after a change of radius. AdvanceTicks moves the
 * intensity index that IntensityFactor reads, which is how flicker reaches both the render light
 * and the fog effect.
 */
#include "scene/lighting.h"

#include <algorithm>
#include <cmath>

namespace qs {
namespace {

constexpr float kDegreesPerRadian = 57.2957763671875f;

float LimitTo2(float v) { return v > 2.0f ? 2.0f : v; }

// Outside the light's height band, or outside its arc.
bool OutsideCone(const SceneLight& light, const float* p) {
  // A bound of 0 or less switches that side off. Bounds are offsets from the light's own height:
  // at height 5 a high bound of 2 rejects points above 7.
  if (light.highBound > 0 && p[1] > light.position[1] + light.highBound) return true;
  if (light.lowBound > 0 && light.position[1] - light.lowBound > p[1]) return true;
  if (!light.useArc) return false;
  float n[3] = {p[0] - light.position[0], p[1] - light.position[1], p[2] - light.position[2]};
  float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (length > 0) {
    for (float& c : n) c /= length;
  } else {
    // A point exactly on the light has no direction; the zero vector skips the cosine below and
    // leaves the angle at 0.
    n[0] = n[1] = n[2] = 0;
  }
  const float* d = light.direction;
  float nLength = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  float dLength = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  float angle = 0;
  if (nLength > 0 && dLength > 0) {
    float cosine = (n[0] * d[0] + n[1] * d[1] + n[2] * d[2]) / (nLength * dLength);
    if (cosine >= -1.0f && cosine <= 1.0f) angle = std::acos(cosine) * kDegreesPerRadian;
  }
  // The arc is the full opening, so half lies on each side of the direction: an arc of 90 keeps
  // points up to 45 degrees off it.
  return angle > static_cast<float>(light.arc) * 0.5f;
}

}  // namespace

void SceneLight::Derive() {
  radiusSquared = radius * radius;
  inverseRadiusSquared = radiusSquared != 0 ? 1.0f / radiusSquared : 0.0f;
}

float SceneLight::IntensityFactor() const {
  if (intensity.empty()) return 1.0f;
  size_t i = (intensityIndex > 0 && static_cast<size_t>(intensityIndex) < intensity.size())
                 ? static_cast<size_t>(intensityIndex)
                 : 0;
  // Each letter after 'a' costs 0.04: 'a' gives 1.0, 'f' 0.8 and 'z' 0.
  return 1.0f - 0.04f * static_cast<float>(intensity[i] - 'a');
}

bool SceneLight::Shines(uint16_t timeFlags) const {
  return !useFog && (on || (nightOnly && (timeFlags & kTimeDark) != 0));
}

bool SceneLight::GetRenderLightLevel(const float* point, float distanceSquared, float* rgb) const {
  rgb[0] = rgb[1] = rgb[2] = 0;
  if (distanceSquared > radiusSquared) return false;
  if (OutsideCone(*this, point)) return false;
  float f = 1.0f - distanceSquared * inverseRadiusSquared;
  float k = IntensityFactor();
  for (int c = 0; c < 3; ++c) {
    // With two colours the blend runs from colour 1 at the light to colour 2 at the edge, and the
    // result still fades by f: radius 2 and distance 1 give f = 0.75.
    float colour = useColour2 ? colour2[c] + (colour1[c] - colour2[c]) * f : colour1[c];
    rgb[c] = colour * k * f;
  }
  return true;
}

// Unlike GetRenderLightLevel, this leaves `out` untouched when it returns false.
bool SceneLight::GetLightEffectAtLocation(const float* point, float distanceSquared,
                                          float* out) const {
  if (distanceSquared > radiusSquared) return false;
  if (OutsideCone(*this, point)) return false;
  out[0] = colour1[0], out[1] = colour1[1], out[2] = colour1[2];
  out[3] = (1.0f - distanceSquared * inverseRadiusSquared) * IntensityFactor() * fogAlpha;
  return true;
}

void SceneLight::AdvanceTicks(int64_t steps) {
  if (steps <= 0 || intensity.empty()) return;
  int64_t length = static_cast<int64_t>(intensity.size());
  int64_t index = intensityIndex;
  // Step without overflow however large the step count.
  if (repeating) {
    // Both terms are reduced first, so the sum stays below twice the length: index 3, 6 steps and
    // length 4 give (3 + 2) % 4 = 1.
    index = (index % length + steps % length) % length;
  } else {
    index = steps >= length ? length - 1 : std::min(index + steps, length - 1);
  }
  intensityIndex = static_cast<int32_t>(index);
}

void SceneLighting::Vertex(const float* point, float* rgb) const {
  rgb[0] = ambient[0], rgb[1] = ambient[1], rgb[2] = ambient[2];
  if (enabled) {
    for (const SceneLight& light : lights) {
      if (!light.Shines(time.flags)) continue;
      float dx = point[0] - light.position[0];
      float dy = point[1] - light.position[1];
      float dz = point[2] - light.position[2];
      float d2 = dx * dx + dy * dy + dz * dz;
      if (d2 > light.radiusSquared) continue;
      float add[3];
      if (!light.GetRenderLightLevel(point, d2, add)) continue;
      for (int c = 0; c < 3; ++c) rgb[c] += add[c];
    }
  }
  for (int c = 0; c < 3; ++c) {
    float v = rgb[c] + extra[c];
    if (!(v >= 0.0f)) v = 0.0f;  // NaN too
    rgb[c] = LimitTo2(v);
  }
}

void SceneLighting::Ambient(const float (*colours)[3], float* rgb) const {
  for (int c = 0; c < 3; ++c) {
    rgb[c] = LimitTo2((colours[0][c] + colours[1][c] + colours[2][c] + colours[3][c]) * 0.25f);
  }
}

void SceneLighting::AmbientForBox(const float* minCorner, const float* maxCorner,
                                  float* rgb) const {
  float corners[4][3];
  const float points[4][3] = {{minCorner[0], minCorner[1], minCorner[2]},
                              {maxCorner[0], minCorner[1], minCorner[2]},
                              {minCorner[0], minCorner[1], maxCorner[2]},
                              {maxCorner[0], minCorner[1], maxCorner[2]}};
  for (int i = 0; i < 4; ++i) Vertex(points[i], corners[i]);
  Ambient(corners, rgb);
}

void SceneLighting::CornersForBox(const float* minCorner, const float* maxCorner,
                                  float (*rgb)[3]) const {
  // The order matters because rgb[i] belongs to points[i]; z changes fastest here, while in
  // AmbientForBox x does.
  const float points[4][3] = {{minCorner[0], maxCorner[1], minCorner[2]},
                              {minCorner[0], maxCorner[1], maxCorner[2]},
                              {maxCorner[0], maxCorner[1], minCorner[2]},
                              {maxCorner[0], maxCorner[1], maxCorner[2]}};
  for (int i = 0; i < 4; ++i) Vertex(points[i], rgb[i]);
}

void SceneLighting::AmbientForPoint(const float* point, float* rgb) const {
  Vertex(point, rgb);
  for (int c = 0; c < 3; ++c) rgb[c] = LimitTo2(rgb[c]);
}

// Counts shining lights even while `enabled` is false, when Vertex adds none of them.
int64_t SceneLighting::ActiveCount() const {
  int64_t count = 0;
  for (const SceneLight& light : lights) count += light.Shines(time.flags) ? 1 : 0;
  return count;
}

}  // namespace qs
