// Colour arithmetic shared by entity baking and tile lighting: rounding a multiplier to a
// byte, the exact key of a light colour, and the layer tint with its per-pixel recolouring.
#pragma once

#include <cstdint>

namespace qs {

struct EntityInstance;

// lroundf(x * 255) limited to 0-255.
int ColourFloatToByte(float x);

// The key of a light colour (three multipliers in 0-2): each channel becomes
// trunc(c * 255 + 0.5) limited to 0-510 and takes 9 bits, red highest. Every step of 1/255
// over the whole range keeps its own key, so a bright light never shares a key with unit
// light. Never kNeverLit.
uint32_t PackLight(const float* rgb);
constexpr uint32_t kNeverLit = 0xFFFFFFFFu;
// The channel value (0-510) of a packed light.
inline int PackedLightChannel(uint32_t packed, int channel) {
  return static_cast<int>((packed >> (9 * (2 - channel))) & 0x1FF);
}

struct DrawTint {
  bool enabled = false;
  float colour[3] = {1, 1, 1};  // multipliers for the desaturated colour
  float strength = 0;           // 0: the input colour is kept
  float saturationBlend = 0;    // 0: full colour, 1: grey
  float light[3] = {1, 1, 1};   // final per-channel multipliers

  bool operator==(const DrawTint&) const = default;
};

// The four layer tints of an entity: layer L takes colour map[L] (L without a map) of the
// instance's "Base", "Hair", "Skin" and "Team" colours when `useColours` and the colour is
// present; every tint's light multipliers are `light` (3 floats).
void BuildLayerTints(const EntityInstance& instance, const float* light, const int32_t* colourMap,
                     bool useColours, DrawTint* tints);

// The tint step alone on a colour in 0-1: with the tint enabled and a strength above 0, each
// channel moves toward the tint colour of its partly desaturated value.
void ApplyTintStep(const DrawTint& tint, float* rgb);

// Recolours the R, G, B bytes of one pixel in place; alpha is untouched.
void ApplyPaletteColorAdjustments(const DrawTint& tint, uint8_t* pixel);

}  // namespace qs
