/*
 * Loads a strip image, cuts it into glyphs at the markers in its top row and draws text by
 * blending those glyphs in a chosen colour. Load must succeed first; until then Measure gives 0
 * and Draw leaves the position unchanged. Measure and Draw both go through Find and advance by the
 * same amount, which is what lets DrawAligned place a line before drawing it.
 */
#include "ui/font.h"

#include <algorithm>

#include "resource/vfs.h"
#include "ui/png_reader.h"

namespace game {

namespace {

// Magenta in the top row marks the first column of a glyph; its alpha does not matter.
bool IsSeparator(const uint8_t* topRow, int32_t x) {
  const uint8_t* p = topRow + static_cast<size_t>(x) * 4;
  return p[0] == 255 && p[1] == 0 && p[2] == 255;
}

// Column 0 starts a glyph with or without a marker, and a marker column belongs to the glyph it
// starts. A strip 10 wide with markers at 4 and 7 gives widths 4, 3 and 3.
std::vector<Font::Glyph> CutGlyphs(const uint8_t* topRow, int32_t width) {
  std::vector<int32_t> cuts{0};
  for (int32_t x = 1; x < width; ++x)
    if (IsSeparator(topRow, x)) cuts.push_back(x);
  if (cuts.back() != width) cuts.push_back(width);
  std::vector<Font::Glyph> glyphs;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) glyphs.push_back({cuts[i], cuts[i + 1] - cuts[i]});
  // A separator in the last column leaves a sliver that is no glyph.
  if (!glyphs.empty() && glyphs.back().width <= 1) glyphs.pop_back();
  return glyphs;
}

// Covers ASCII letters only; -1 means the byte has no other case.
int32_t SwapCase(uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') return byte - 'a' + 'A';
  if (byte >= 'A' && byte <= 'Z') return byte - 'A' + 'a';
  return -1;
}

}  // namespace

bool Font::Load(const std::string& path, int32_t newSpacing, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!qs::ReadWholeFile(path, &bytes, error)) return false;
  Art strip;
  if (!ReadPng(bytes, &strip, error)) return false;
  width = strip.width;
  height = strip.height;
  rgba = std::move(strip.rgba);
  spacing = newSpacing;
  // The strip has already replaced the old one here, so a strip without glyphs leaves the font
  // unloaded rather than as it was.
  glyphs = CutGlyphs(rgba.data(), width);
  loaded = !glyphs.empty();
  if (!loaded) {
    if (error) *error = "no glyphs in " + path;
    return false;
  }
  return true;
}

const Font::Glyph* Font::Find(uint8_t byte) const {
  if (byte < 32) return nullptr;
  size_t count = glyphs.size();
  // A strip of 64 glyphs covers the bytes 32 to 95: 'A' is glyph 33, while 'a' would be glyph 65
  // and so falls back to 'A' below.
  if (static_cast<size_t>(byte - 32) < count) return &glyphs[byte - 32];
  int32_t other = SwapCase(byte);
  if (other >= 32 && static_cast<size_t>(other - 32) < count) return &glyphs[other - 32];
  return nullptr;
}

// The spacing after the last glyph is counted too, and skipped bytes add nothing.
int Font::Measure(const std::string& text) const {
  if (!loaded) return 0;
  int total = 0;
  for (char c : text)
    if (const Glyph* g = Find(static_cast<uint8_t>(c))) total += g->width + spacing;
  return total;
}

int Font::Draw(Canvas& canvas, int x, int y, const std::string& text, uint32_t colour) const {
  if (!loaded) return x;
  // The colour multiplies the strip's own: white leaves it unchanged, and a channel of 128 turns a
  // strip value of 200 into 100.
  const float fr = static_cast<float>((colour >> 16) & 255) / 255.0f;
  const float fg = static_cast<float>((colour >> 8) & 255) / 255.0f;
  const float fb = static_cast<float>(colour & 255) / 255.0f;
  for (char c : text) {
    const Glyph* g = Find(static_cast<uint8_t>(c));
    if (!g) continue;
    // Without pixels the text is still walked, so the returned position is the same.
    if (canvas.pixels) {
      // Only the rows and columns of the glyph that land inside the clip.
      int64_t c0 = std::max<int64_t>(0, int64_t{canvas.clipX0} - x);
      int64_t c1 = std::min<int64_t>(g->width, int64_t{canvas.clipX1} - x);
      int64_t r0 = std::max<int64_t>(0, int64_t{canvas.clipY0} - y);
      int64_t r1 = std::min<int64_t>(height, int64_t{canvas.clipY1} - y);
      for (int64_t row = r0; row < r1; ++row) {
        const uint8_t* s = rgba.data() + (row * width + g->x + c0) * 4;
        uint8_t* d = canvas.pixels + ((int64_t{y} + row) * canvas.width + x + c0) * 4;
        for (int64_t col = c0; col < c1; ++col, s += 4, d += 4) {
          if (s[3] == 0) continue;
          BlendPixel(d, static_cast<uint32_t>(s[0] * fr), static_cast<uint32_t>(s[1] * fg),
                     static_cast<uint32_t>(s[2] * fb), s[3]);
        }
      }
    }
    // Glyphs outside the clip advance the position as well, so a partly hidden line keeps its
    // layout.
    x += g->width + spacing;
  }
  return x;
}

void Font::DrawAligned(Canvas& canvas, int x0, int y0, int x1, int y1, const std::string& text, uint32_t colour,
                       int align) const {
  int w = Measure(text);
  // In a box from 0 to 100, text 40 wide starts at 30 when centred and at 60 when right-aligned.
  int left = align == 2 ? x0 + (x1 - x0 - w) / 2 : align == 1 ? x1 - w : x0;
  int top = y0 + (y1 - y0 - height) / 2;
  // The caller's clip is kept, limited to the frame, and put back after drawing. In between it is
  // intersected with the box, so the text can leave neither.
  int32_t oldX0 = std::max(canvas.clipX0, 0), oldY0 = std::max(canvas.clipY0, 0);
  int32_t oldX1 = std::min(canvas.clipX1, canvas.width), oldY1 = std::min(canvas.clipY1, canvas.height);
  canvas.SetClip(std::max(x0, oldX0), std::max(y0, oldY0), std::min(x1, oldX1), std::min(y1, oldY1));
  Draw(canvas, left, top, text, colour);
  canvas.SetClip(oldX0, oldY0, oldX1, oldY1);
}

}  // namespace game
