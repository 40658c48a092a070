// The interface's own reader for the PNG subset the game data uses: 8 bits per sample,
// no interlacing, every colour type, the five row filters, palette and its transparency.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/canvas.h"

namespace game {

// Sides above this, or more pixels than the budget, are refused as unsupported rather than
// allocated: the data the game ships stays far below both.
constexpr int64_t kPngMaxSide = 32768;
constexpr int64_t kPngMaxPixels = int64_t{1} << 25;

// Decodes a whole file into `art` (valid on success). On failure `art` is untouched and
// `error` gets "not a png", "unsupported png (8-bit non-interlaced only)" or "png inflate failed".
bool ReadPng(const std::vector<uint8_t>& bytes, Art* art, std::string* error);

}  // namespace game
