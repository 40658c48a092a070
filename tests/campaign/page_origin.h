// Where the campaign screens draw their plain 800 x 600 page in the tests' 1024 x 768 frame,
// and the style's text green and gold.
#pragma once

#include <cstdint>

inline constexpr int kOx = 112, kOy = 84;
inline constexpr uint32_t kGreen = 0x3CF800;
inline constexpr uint32_t kGold = 0xE0D078;
