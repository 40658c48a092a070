// Small drawing helpers the screens share.
#pragma once

#include <string>

#include "ui/canvas.h"

namespace game {

// printf-style formatting, cut to 511 characters.
std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Draws the image stretched to w x h by nearest-neighbour sampling, skipping transparent
// pixels; red and blue are scaled by their factors (capped at 255), green stays.
void BlitScaled(Canvas& canvas, const Art& art, int x, int y, int w, int h, float red, float blue);

}  // namespace game
