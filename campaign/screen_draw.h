// Drawing helpers of the world map, recruit and save/load screens: the style of an interface
// that may be missing, a page that is either a picture or the plain 800 x 600 page, and text
// kept inside its column however long it is.
#pragma once

#include <cstdint>
#include <string>

#include "ui/canvas.h"
#include "ui/font.h"

namespace game {

class CampaignUi;
class Ui;
struct Style;

namespace screen {

// The interface's style; a default one (no fonts loaded) when there is no interface.
const Style& StyleOf(const Ui* ui);

// A screen page: a background picture fixes its size, else the usual 800 x 600 page.
struct Page {
  int32_t x = 0;  // origin in frame pixels
  int32_t y = 0;
  int32_t width = 800;
  int32_t height = 600;
};

// Draws the picture centred in the frame when it is loaded, else fills the plain page with
// `fill`; returns the page either way.
Page DrawPage(Canvas& canvas, const CampaignUi& screens, const std::string& picture, int frameW, int frameH,
              uint32_t fill);

// The longest start of `text` no wider than `maxWidth` in `font`. Only that start is looked
// at, so a text of any length costs what fits.
std::string Fit(const Font& font, const std::string& text, int maxWidth);
// Draws `text` at (x, y) with nothing drawn at or right of `maxX`.
void DrawIn(Canvas& canvas, const Font& font, int x, int y, int maxX, const std::string& text, uint32_t colour);
// Centred in the box x0..x1, y0..y1, cut to the box's width first.
void DrawCentred(Canvas& canvas, const Font& font, int x0, int y0, int x1, int y1, const std::string& text,
                 uint32_t colour);

// The text after the last '/', cut before its last '.'.
std::string BaseName(const std::string& path);

// A double position in whole pixels, truncated toward zero; not-a-number and values beyond
// the 32-bit range (a damaged save) are held at 0 and at the range's ends.
int64_t Truncate(double value);
// A frame coordinate clamped well inside 32 bits; whatever lies that far off is never drawn.
int32_t Coord(int64_t value);

}  // namespace screen
}  // namespace game
