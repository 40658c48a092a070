// Small drawing helpers the screens share.
#pragma once

#include <string>

#include "resource/text_format.h"
#include "ui/canvas.h"

namespace game {

// Draws the image stretched to w x h by nearest-neighbour sampling, skipping transparent
// pixels; red and blue are scaled by their factors (capped at 255), green stays.
void BlitScaled(Canvas& canvas, const Art& art, int x, int y, int w, int h, float red, float blue);

}  // namespace game
