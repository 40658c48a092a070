// The four layer tints of an entity from the colours of its placed instance.
#include "resource/entity_file.h"
#include "scene/colour.h"

namespace qs {

void BuildLayerTints(const EntityInstance& instance, const float* light, const int32_t* colourMap,
                     bool useColours, DrawTint* tints) {
  for (int l = 0; l < 4; ++l) {
    DrawTint tint;
    for (int c = 0; c < 3; ++c) tint.light[c] = light[c];
    int32_t index = colourMap != nullptr ? colourMap[l] : l;
    if (useColours && index >= 0 && index < 4 && instance.hasColour[index]) {
      const auto& colour = instance.colours[index];
      tint.enabled = true;
      tint.colour[0] = colour[0], tint.colour[1] = colour[1], tint.colour[2] = colour[2];
      tint.strength = colour[3];
      tint.saturationBlend = colour[4];
    }
    tints[l] = tint;
  }
}

}  // namespace qs
