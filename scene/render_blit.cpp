// The general blit, the light quad of a tile and the per-colour channel tables.
#include <algorithm>
#include <cmath>

#include "resource/world.h"
#include "scene/lighting.h"
#include "scene/render.h"

namespace qs {
namespace {

float Clamp01(double t) {
  if (!(t > 0.0)) return 0.0f;  // negatives and NaN
  if (t > 1.0) return 1.0f;
  return static_cast<float>(t);
}

int RoundByte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<int>(std::lroundf(v));
}

bool SameColour(const float* a, const float* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

void Copy3(const float* from, float* to) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

void VertexAt(const SceneLighting& lighting, double x, double y, double z, float* rgb) {
  const float point[3] = {static_cast<float>(x / 4.0), static_cast<float>(y / 4.0), static_cast<float>(z / 4.0)};
  lighting.Vertex(point, rgb);
}

// lroundf for values already limited to 0-255, without the library call: the fraction of a
// float below 2^23 is exact, so halves go up exactly as lroundf sends them away from zero.
inline int RoundSmall(float v) {
  const int whole = static_cast<int>(v);
  return v - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole;
}

int RoundByteFast(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return RoundSmall(v);
}

// Byte i as a fraction, i / 255.0f exactly as the general path computes it.
struct ByteFractions {
  float value[256];
  ByteFractions() {
    for (int i = 0; i < 256; ++i) value[i] = static_cast<float>(i) / 255.0f;
  }
};
const ByteFractions kFractions;

// The light-quad path without a tint step: the quad colour times the tint multipliers, per
// pixel, with the plane's row terms computed once per row. Same arithmetic as LightQuad::At.
void BlitLit(const BlitTarget& target, const uint8_t* source, int32_t sourceWidth, int64_t x, int64_t y,
             int64_t rowBegin, int64_t rowEnd, int64_t colBegin, int64_t colEnd, const float* light,
             const LightQuad& q) {
  for (int64_t row = rowBegin; row < rowEnd; ++row) {
    const double Y = static_cast<double>(row + y + target.originY);
    const double uRow = q.uY * Y, vRow = q.vY * Y;
    const uint8_t* s = source + (row * sourceWidth + colBegin) * 4;
    uint8_t* d = target.pixels + ((y + row) * target.width + x + colBegin) * 4;
    for (int64_t col = colBegin; col < colEnd; ++col, s += 4, d += 4) {
      if (s[3] == 0) continue;
      const double X = static_cast<double>(col + x + target.originX);
      const float u = Clamp01(q.uX * X + uRow + q.uC);
      const float v = Clamp01(q.vX * X + vRow + q.vC);
      uint8_t out[3];
      for (int k = 0; k < 3; ++k) {
        const float a = q.c0[k] + (q.c1[k] - q.c0[k]) * u;
        const float b = q.c2[k] + (q.c3[k] - q.c2[k]) * u;
        const float m = light[k] * (a + (b - a) * v);
        out[k] = static_cast<uint8_t>(RoundByteFast(kFractions.value[s[k]] * m * 255.0f));
      }
      BlendPixel(d, out[0], out[1], out[2], s[3]);
    }
  }
}

}  // namespace

bool LightQuad::Uniform() const { return SameColour(c0, c1) && SameColour(c0, c2) && SameColour(c0, c3); }

void LightQuad::At(double X, double Y, float* rgb) const {
  const float u = Clamp01(uX * X + uY * Y + uC);
  const float v = Clamp01(vX * X + vY * Y + vC);
  for (int c = 0; c < 3; ++c) {
    const float a = c0[c] + (c1[c] - c0[c]) * u;
    const float b = c2[c] + (c3[c] - c2[c]) * u;
    rgb[c] = a + (b - a) * v;
  }
}

int ClassifyTileShape(uint8_t a, uint8_t b, uint8_t c) {
  if (a == b && b == c) return 5;
  if (b < 2) return 2;
  if (c < a) return 3;
  if (c > a) return 1;
  if (2 * b < a) return 2;
  if (2 * c < b) return 4;
  return 0;
}

void BuildLightQuad(const SceneLighting& lighting, const TileInstance& tile, int shape, LightQuad* quad) {
  *quad = LightQuad{};
  quad->valid = true;
  // Doubles throughout: the box comes from the mission file unchecked.
  const double x0 = tile.x0, y0 = tile.y0, z0 = tile.z0, x1 = tile.x1, y1 = tile.y1, z1 = tile.z1;
  const double dx = x1 - x0, dy = y1 - y0, dz = z1 - z0;
  if (shape == 1 && dy > 0 && dz > 0) {
    VertexAt(lighting, x0, y0, z0, quad->c0);
    VertexAt(lighting, x0, y0, z1, quad->c1);
    VertexAt(lighting, x0, y1, z0, quad->c2);
    VertexAt(lighting, x0, y1, z1, quad->c3);
    quad->vX = 1.0 / (14.0 * dy);
    quad->vY = -1.0 / (7.0 * dy);
    quad->vC = (-6.0 * x0 / 7.0 - y0) / dy;
    quad->uX = -1.0 / (6.0 * dz);
    quad->uC = (x0 - z0) / dz;
  } else if (shape == 3 && dy > 0 && dx > 0) {
    VertexAt(lighting, x0, y0, z0, quad->c0);
    VertexAt(lighting, x1, y0, z0, quad->c1);
    VertexAt(lighting, x0, y1, z0, quad->c2);
    VertexAt(lighting, x1, y1, z0, quad->c3);
    quad->vX = -1.0 / (14.0 * dy);
    quad->vY = -1.0 / (7.0 * dy);
    quad->vC = (-6.0 * z0 / 7.0 - y0) / dy;
    quad->uX = 1.0 / (6.0 * dx);
    quad->uC = (z0 - x0) / dx;
  } else if (shape == 4 && dy > 0) {
    VertexAt(lighting, x0, y0, z0, quad->c0);
    Copy3(quad->c0, quad->c1);
    VertexAt(lighting, x0, y1, z0, quad->c2);
    Copy3(quad->c2, quad->c3);
    quad->vY = -1.0 / (7.0 * dy);
    quad->vC = (-3.0 * (x0 + z0) / 7.0 - y0) / dy;
  } else {
    const float lo[3] = {static_cast<float>(x0 / 4.0), static_cast<float>(y0 / 4.0), static_cast<float>(z0 / 4.0)};
    const float hi[3] = {static_cast<float>(x1 / 4.0), static_cast<float>(y1 / 4.0), static_cast<float>(z1 / 4.0)};
    float corners[4][3];
    lighting.CornersForBox(lo, hi, corners);
    Copy3(corners[0], quad->c0);
    Copy3(corners[1], quad->c1);
    Copy3(corners[2], quad->c2);
    Copy3(corners[3], quad->c3);
    if (dx > 0) {
      quad->vX = 1.0 / (12.0 * dx);
      quad->vY = -1.0 / (6.0 * dx);
      quad->vC = (-7.0 * y1 / 6.0 - x0) / dx;
    }
    if (dz > 0) {
      quad->uX = -1.0 / (12.0 * dz);
      quad->uY = -1.0 / (6.0 * dz);
      quad->uC = (-7.0 * y1 / 6.0 - z0) / dz;
    }
  }
}

void BlitRGBA(const BlitTarget& target, const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int64_t x,
              int64_t y, const DrawTint& tint, const LightQuad* quad) {
  if (source == nullptr || sourceWidth <= 0 || sourceHeight <= 0) return;
  const int64_t rowBegin = std::max<int64_t>(0, -y);
  const int64_t rowEnd = std::min<int64_t>(sourceHeight, int64_t{target.height} - y);
  const int64_t colBegin = std::max<int64_t>(0, -x);
  const int64_t colEnd = std::min<int64_t>(sourceWidth, int64_t{target.width} - x);
  if (rowBegin >= rowEnd || colBegin >= colEnd) return;

  const bool lit = quad != nullptr && quad->valid;
  const bool plain = !tint.enabled && tint.light[0] == 1.0f && tint.light[1] == 1.0f && tint.light[2] == 1.0f && !lit;
  if (lit && !(tint.enabled && tint.strength > 0)) {
    BlitLit(target, source, sourceWidth, x, y, rowBegin, rowEnd, colBegin, colEnd, tint.light, *quad);
    return;
  }
  for (int64_t row = rowBegin; row < rowEnd; ++row) {
    const uint8_t* s = source + (row * sourceWidth + colBegin) * 4;
    uint8_t* d = target.pixels + ((y + row) * target.width + x + colBegin) * 4;
    for (int64_t col = colBegin; col < colEnd; ++col, s += 4, d += 4) {
      if (s[3] == 0) continue;
      if (plain) {
        BlendPixel(d, s[0], s[1], s[2], s[3]);
        continue;
      }
      float m[3] = {tint.light[0], tint.light[1], tint.light[2]};
      float c[3] = {s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f};
      // The tint step stays in floats: the colour is rounded to a byte only once, at the end.
      ApplyTintStep(tint, c);
      if (lit) {
        float q[3];
        quad->At(static_cast<double>(col + x + target.originX), static_cast<double>(row + y + target.originY), q);
        for (int k = 0; k < 3; ++k) m[k] *= q[k];
      }
      BlendPixel(d, static_cast<uint8_t>(RoundByte(c[0] * m[0] * 255.0f)),
                 static_cast<uint8_t>(RoundByte(c[1] * m[1] * 255.0f)),
                 static_cast<uint8_t>(RoundByte(c[2] * m[2] * 255.0f)), s[3]);
    }
  }
}

void BuildChannelLut(const float* light, ChannelLut* lut) {
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) lut->channel[c][i] = static_cast<uint8_t>(ColourFloatToByte(i / 255.0f * light[c]));
  }
}

}  // namespace qs
