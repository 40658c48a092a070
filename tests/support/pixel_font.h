// A small pixel font for the glyph strips of test data: the printable ASCII characters drawn at
// most 5 pixels wide and 7 high, with descenders one row below, so that text drawn with it can
// be read in a picture.
#pragma once

#include "support/files.h"

namespace fixture {

// A glyph strip PNG of `height` rows for the bytes 32 to 126. Every glyph starts with `gap` blank
// columns, the first of them holding the magenta separator (transparent); the glyph's own columns
// follow, trimmed to the ink of the letter, drawn opaque white on a transparent ground, scaled
// by whole pixels to the strip's height and centred below the marker row; descenders take the
// rows below the line, as far as the strip reaches. A font loaded with a
// negative spacing needs a wider gap to keep its letters apart.
Bytes PixelFontStrip(int height, int gap = 1);

}  // namespace fixture
