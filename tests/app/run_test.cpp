/*
 * Checks the camera position that centres a cell in a view: half the view's size is taken off the
 * cell's projected position.
 */
#include "app/run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(Run, CameraOnCellPutsTheCellAtTheCentre) {
  double fx = 0, fy = 0;
  game::CameraOnCell(10, 2, 4, 1024, 768, &fx, &fy);
  EXPECT_DOUBLE_EQ(fx, -512.0 + 6 * (10 - 4));
  EXPECT_DOUBLE_EQ(fy, -384.0 - 7 * 2 - 3 * (10 + 4));
  // Cells far beyond 32 bits still land where the arithmetic says, without overflow.
  game::CameraOnCell(int64_t{1} << 40, 0, -(int64_t{1} << 40), 64, 64, &fx, &fy);
  EXPECT_DOUBLE_EQ(fx, -32.0 + 12.0 * static_cast<double>(int64_t{1} << 40));
  EXPECT_DOUBLE_EQ(fy, -32.0);
  const int64_t big = std::numeric_limits<int64_t>::max(), small = std::numeric_limits<int64_t>::min();
  game::CameraOnCell(big, small, small, 16384, 16384, &fx, &fy);
  // Here x - z does not fit in 64 bits, so only the signs of the results are checked.
  EXPECT_GT(fx, 0);
  EXPECT_GT(fy, 0);
}

}  // namespace
