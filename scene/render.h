// Software drawing of a mission frame: the counts of a frame, the general blit with its light
// quad, the tile shape classes and the light quad of a tile.
#pragma once

#include <cstdint>

#include "scene/colour.h"

namespace qs {

struct SceneLighting;
struct TileInstance;

// A 32-bit RGBA buffer and the scene screen position of its pixel (0, 0).
struct BlitTarget {
  uint8_t* pixels = nullptr;  // not owned
  int32_t width = 0;
  int32_t height = 0;
  int64_t originX = 0;
  int64_t originY = 0;
};

// Four corner colours over a face of a tile and the plane that maps a scene screen point
// (X, Y) to the interpolation parameters v = vX X + vY Y + vC and u = uX X + uY Y + uC.
struct LightQuad {
  bool valid = false;
  float c0[3] = {0, 0, 0};
  float c1[3] = {0, 0, 0};
  float c2[3] = {0, 0, 0};
  float c3[3] = {0, 0, 0};
  double vX = 0, vY = 0, vC = 0;
  double uX = 0, uY = 0, uC = 0;

  bool Uniform() const;
  // The colour lerp(lerp(c0, c1, u), lerp(c2, c3, u), v) at a scene screen point, u and v
  // limited to 0-1.
  void At(double X, double Y, float* rgb) const;
};

// The face class of a tile from its header bytes 1-3 (extent in x, height, extent in z):
// 1 a face in the plane x = x0, 3 one in z = z0, 4 a post, 0, 2 and 5 lit from the top.
int ClassifyTileShape(uint8_t a, uint8_t b, uint8_t c);

// The light quad of a placed tile from the scene lighting at the corners of its face.
void BuildLightQuad(const SceneLighting& lighting, const TileInstance& tile, int shape, LightQuad* quad);

// Blends a source picture into the target at buffer position (x, y), clipped, recoloured by the
// tint and, when valid, the light quad.
void BlitRGBA(const BlitTarget& target, const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int64_t x,
              int64_t y, const DrawTint& tint, const LightQuad* quad);

// BlitRGBA without tint or light: the picture's own colours.
void BlitPlain(const BlitTarget& target, const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int64_t x,
               int64_t y);

struct ChannelLut;
// The picture's colours through a uniform light's channel tables, then the usual blend.
void BlitTable(const BlitTarget& target, const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int64_t x,
               int64_t y, const ChannelLut& lut);

// One pixel of the blend every drawing step but the decals uses.
inline void BlendPixel(uint8_t* d, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (a == 0) return;
  if (a == 255) {
    d[0] = r;
    d[1] = g;
    d[2] = b;
    d[3] = 255;
    return;
  }
  const unsigned inv = 255u - a;
  d[0] = static_cast<uint8_t>((r * a + d[0] * inv) / 255u);
  d[1] = static_cast<uint8_t>((g * a + d[1] * inv) / 255u);
  d[2] = static_cast<uint8_t>((b * a + d[2] * inv) / 255u);
  d[3] = static_cast<uint8_t>(a + d[3] * inv / 255u);
}

// The three 256-byte tables that scale each channel by one light colour:
// channel[c][i] = ColourFloatToByte(i / 255 * light[c]).
struct ChannelLut {
  uint8_t channel[3][256];
};
void BuildChannelLut(const float* light, ChannelLut* lut);

}  // namespace qs

namespace game {

// One drawing step of a frame: a picture at a buffer position and how it is coloured.
struct DrawStep {
  enum Kind : uint8_t { kPlain, kTable, kLit, kDecal };
  Kind kind = kPlain;
  int32_t width = 0;
  int32_t height = 0;
  int64_t x = 0;  // buffer position of the picture's top-left pixel
  int64_t y = 0;
  const uint8_t* pixels = nullptr;  // RGBA, not owned
  const qs::ChannelLut* lut = nullptr;  // kTable
  float light[3] = {1, 1, 1};           // kLit: multipliers over the quad
  qs::LightQuad quad;                   // kLit
};

// The counts of one rendered frame.
struct RenderStats {
  int64_t tiles = 0;     // flat and standing tiles in view
  int64_t entities = 0;  // entities in view, removed ones included
  int64_t sorted = 0;    // elements that went through the draw-order sort
};

}  // namespace game
