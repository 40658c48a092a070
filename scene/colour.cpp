/*
 * Turns float light and tint values into the integers that baking compares and stores. A light
 * becomes a packed key that still tells apart levels up to twice unit brightness, while pixel
 * channels stop at 255. Recolouring takes a pixel from bytes to floats, through the tint step,
 * times the light and back to bytes, rounding once at the end.
 */
#include "scene/colour.h"

#include <cmath>

namespace qs {
namespace {

int LightChannelKey(float c) {
  float scaled = c * 255.0f + 0.5f;
  if (!(scaled >= 0.0f)) return 0;  // NaN and negatives
  if (scaled >= 510.0f) return 510;
  return static_cast<int>(scaled);
}

// lroundf(v) limited to 0-255; the limits are applied first so that NaN and infinities,
// which lroundf leaves unspecified, give 0 and 255.
int RoundToByte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<int>(std::lroundf(v));
}

}  // namespace

int ColourFloatToByte(float x) { return RoundToByte(x * 255.0f); }

uint32_t PackLight(const float* rgb) {
  return static_cast<uint32_t>(LightChannelKey(rgb[0])) << 18 |
         static_cast<uint32_t>(LightChannelKey(rgb[1])) << 9 |
         static_cast<uint32_t>(LightChannelKey(rgb[2]));
}

void ApplyTintStep(const DrawTint& tint, float* c) {
  if (!tint.enabled || !(tint.strength > 0)) return;
  // Taken before the loop, which overwrites c one channel at a time.
  float lum = 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
  float k = tint.saturationBlend;
  float s = tint.strength;
  for (int i = 0; i < 3; ++i) c[i] = c[i] + (tint.colour[i] * ((lum - c[i]) * k + c[i]) - c[i]) * s;
}

void ApplyPaletteColorAdjustments(const DrawTint& tint, uint8_t* pixel) {
  float c[3];
  for (int i = 0; i < 3; ++i) c[i] = static_cast<float>(pixel[i]) / 255.0f;
  ApplyTintStep(tint, c);
  for (int i = 0; i < 3; ++i) pixel[i] = static_cast<uint8_t>(RoundToByte(tint.light[i] * c[i] * 255.0f));
}

}  // namespace qs
