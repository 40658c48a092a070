// The window the drawing benchmarks draw into.
#pragma once

inline constexpr int kWidth = 1024;
inline constexpr int kHeight = 768;
