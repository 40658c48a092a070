// Building a point light from a "Light" entity instance and its prototype.
#include "resource/entity_file.h"
#include "resource/esh.h"
#include "scene/lighting.h"

namespace qs {
namespace {

// The value from the block asked first, else from the other; without a prototype only the
// instance is asked.
template <typename Getter>
void Read(const Esh& first, const Esh* second, Getter get) {
  if (!get(first) && second != nullptr) get(*second);
}

}  // namespace

SceneLight BuildSceneLight(const EntityInstance& instance, const Esh* prototype) {
  SceneLight light;
  light.name = instance.entPath;
  for (int c = 0; c < 3; ++c) {
    light.position[c] = instance.frame[9 + c];
    light.direction[c] = instance.frame[6 + c];
  }
  const Esh& own = instance.properties;
  // Prototype first: whether it is on, repeats, and its second colour.
  const Esh& protoFirst = prototype != nullptr ? *prototype : own;
  const Esh* protoSecond = prototype != nullptr ? &own : nullptr;
  Read(protoFirst, protoSecond, [&](const Esh& b) { return b.GetBool("On", &light.on); });
  Read(protoFirst, protoSecond,
       [&](const Esh& b) { return b.GetBool("Repeating light intenstity", &light.repeating); });
  Read(protoFirst, protoSecond, [&](const Esh& b) { return b.GetBool("Use Color2", &light.useColour2); });
  Read(protoFirst, protoSecond, [&](const Esh& b) { return b.GetVec3("Color2", light.colour2); });
  // Instance first for everything else.
  Read(own, prototype, [&](const Esh& b) { return b.GetBool("Night Only", &light.nightOnly); });
  Read(own, prototype, [&](const Esh& b) { return b.GetFloat("Radius (meters)", &light.radius); });
  Read(own, prototype,
       [&](const Esh& b) { return b.GetInt("Rate of change (ms)", &light.rateOfChange); });
  Read(own, prototype, [&](const Esh& b) { return b.GetVec3("Color1", light.colour1); });
  Read(own, prototype,
       [&](const Esh& b) { return b.GetString("Intensity string (a-z)", &light.intensity); });
  Read(own, prototype, [&](const Esh& b) { return b.GetBool("Use Arc", &light.useArc); });
  Read(own, prototype, [&](const Esh& b) { return b.GetInt("Arc (degrees)", &light.arc); });
  Read(own, prototype, [&](const Esh& b) { return b.GetFloat("High Bound", &light.highBound); });
  Read(own, prototype, [&](const Esh& b) { return b.GetFloat("Low Bound", &light.lowBound); });
  Read(own, prototype, [&](const Esh& b) { return b.GetBool("Use Fog", &light.useFog); });
  Read(own, prototype, [&](const Esh& b) { return b.GetFloat("Fog Alpha", &light.fogAlpha); });
  light.Derive();
  return light;
}

}  // namespace qs
