// Text for the HUD and traces drawn with a built-in 5 x 7 dot font: needs no game data and
// allocates nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

class Scene;

// Glyphs for the bytes 32 to 126, five column bytes each; bit k of a column is row k, row 0
// at the top.
extern const uint8_t kFont5x7[95 * 5];

// Draws one line into an RGBA buffer of width x height over a darkened backdrop. Each byte
// takes 6 columns; bytes outside 32-126 leave a gap.
void HudText(uint8_t* rgba, int width, int height, int x, int y, std::string_view text, uint8_t r, uint8_t g,
             uint8_t b);

// The mission HUD into the application's frame: the mode line, the focus entity's line and
// the newest log lines.
void DrawHud(const Scene& scene);

}  // namespace game
