/*
 * Works out where a screen's page and texts go and cuts each text to its room before the font
 * draws it. DrawPage gives the origin that callers add to their own offsets, and DrawIn and
 * DrawCentred both shorten through Fit. The number helpers bring positions into a range that later
 * 32-bit arithmetic can hold.
 */
#include "campaign/screen_draw.h"

#include <algorithm>
#include <cmath>

#include "campaign/screen_kit.h"
#include "ui/ui.h"

namespace game::screen {

namespace {

// No column of any frame holds more characters than this; a longer text is looked at no
// further, whatever its glyphs measure.
constexpr size_t kMaxShownChars = 4096;

}  // namespace

const Style& StyleOf(const Ui* ui) {
  static const Style kPlain;
  return ui ? ui->style : kPlain;
}

Page DrawPage(Canvas& canvas, const CampaignUi& screens, const std::string& picture, int frameW, int frameH,
              uint32_t fill) {
  Page page;
  const Art& art = CampaignImage(screens, picture);
  if (art.valid) {
    page.width = art.width;
    page.height = art.height;
  }
  // A picture larger than the frame gets a negative origin and is cut evenly on both sides.
  page.x = (frameW - page.width) / 2;
  page.y = (frameH - page.height) / 2;
  if (art.valid) {
    canvas.Blit(art, page.x, page.y);
  } else {
    canvas.Fill(page.x, page.y, page.x + page.width, page.y + page.height, fill, 255);
  }
  return page;
}

std::string Fit(const Font& font, const std::string& text, int maxWidth) {
  if (!font.loaded || maxWidth <= 0) return {};
  int64_t used = 0;
  size_t n = 0;
  for (; n < text.size() && n < kMaxShownChars; ++n) {
    const Font::Glyph* g = font.Find(static_cast<uint8_t>(text[n]));
    // A character without a glyph takes no width but stays in the text.
    if (!g) continue;
    const int64_t next = used + g->width;
    if (next > maxWidth) break;
    // Spacing counts only before a further glyph: with width 5 and spacing 1, two glyphs fit in
    // 11.
    used = next + font.spacing;
  }
  return text.substr(0, n);
}

void DrawIn(Canvas& canvas, const Font& font, int x, int y, int maxX, const std::string& text, uint32_t colour) {
  if (maxX <= x) return;
  const std::string shown = Fit(font, text, maxX - x);
  const int32_t oldX1 = canvas.clipX1;
  // The clip is only ever narrowed, and is put back after drawing.
  canvas.clipX1 = std::min(canvas.clipX1, maxX);
  font.Draw(canvas, x, y, shown, colour);
  canvas.clipX1 = oldX1;
}

void DrawCentred(Canvas& canvas, const Font& font, int x0, int y0, int x1, int y1, const std::string& text,
                 uint32_t colour) {
  font.DrawAligned(canvas, x0, y0, x1, y1, Fit(font, text, x1 - x0), colour, 2);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

int64_t Truncate(double value) {
  if (std::isnan(value)) return 0;
  // Tested before the cast, since converting a double out of range is undefined.
  if (value <= -2147483648.0) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<int64_t>(value);
}

int32_t Coord(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, -(int64_t{1} << 30), int64_t{1} << 30));
}

}  // namespace game::screen
