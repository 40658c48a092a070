// An RGBA image made by the scene: a decoded sprite frame, a baked layer or an item icon.
#pragma once

#include <cstdint>
#include <vector>

namespace game {

struct Bitmap {
  int32_t width = 0;  // 0 records a decode that failed
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, rows top down, R G B A
};

}  // namespace game
