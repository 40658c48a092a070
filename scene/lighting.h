// Point lights and the scene lighting: what colour multiplier applies at a point of the
// world. Multipliers are per-channel floats where 1.0 leaves a colour unchanged; results are
// limited to 0-2. Points and radii are in world units (four navigation cells to a unit).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/world_time.h"

namespace qs {

struct EntityInstance;
struct Esh;

struct SceneLight {
  float position[3] = {0, 0, 0};
  float direction[3] = {0, 0, 0};  // the third row of the placing frame's rotation
  bool on = true;
  bool nightOnly = false;
  float radius = 2.0f;
  int32_t rateOfChange = 0;  // ms between flicker steps
  float colour1[3] = {1, 1, 1};
  std::string intensity;  // letters a (full) to z (dark), stepped through by flicker
  bool repeating = true;
  int32_t intensityIndex = 0;
  bool useColour2 = false;
  float colour2[3] = {1, 1, 1};
  bool useArc = false;
  int32_t arc = 360;  // degrees
  float highBound = 0;
  float lowBound = 0;
  bool useFog = false;
  float fogAlpha = 0;
  float radiusSquared = 4.0f;
  float inverseRadiusSquared = 0.25f;
  std::string name;

  // Recomputes the squared radius and its inverse (0 for a radius of 0).
  void Derive();
  // The light's contribution at `point`, `distanceSquared` from it; false when it does not
  // reach the point. `rgb` is set to 0 first.
  bool GetRenderLightLevel(const float* point, float distanceSquared, float* rgb) const;
  // Colour 1 and the fog opacity at `point` (4 floats out).
  bool GetLightEffectAtLocation(const float* point, float distanceSquared, float* out) const;
  // Flicker: advances the intensity index by `steps`.
  void AdvanceTicks(int64_t steps);
  // The intensity factor k of the current index.
  float IntensityFactor() const;
  // On, or night-only while the time is dark; fog lights never count.
  bool Shines(uint16_t timeFlags) const;
};

// A light from a "Light" entity instance and its prototype block (may be null): "On", the
// repeat flag and the second colour are asked of the prototype first, everything else of the
// instance first.
SceneLight BuildSceneLight(const EntityInstance& instance, const Esh* prototype);

struct SceneLighting {
  bool enabled = true;
  float ambient[3] = {1, 1, 1};
  float extra[3] = {1, 1, 1};
  WorldTime time;
  std::vector<SceneLight> lights;

  void Vertex(const float* point, float* rgb) const;
  // Mean of four colours, limited to at most 2.
  void Ambient(const float (*colours)[3], float* rgb) const;
  // Mean of the colours at the four bottom corners of the box.
  void AmbientForBox(const float* minCorner, const float* maxCorner, float* rgb) const;
  // Colours at the four top corners: (min x, min z), (min x, max z), (max x, min z), (max x, max z).
  void CornersForBox(const float* minCorner, const float* maxCorner, float (*rgb)[3]) const;
  void AmbientForPoint(const float* point, float* rgb) const;
  int64_t ActiveCount() const;
};

}  // namespace qs
