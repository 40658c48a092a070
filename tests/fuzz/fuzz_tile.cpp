// Tiles: the header, the frames and their pictures.
#include <string>
#include <vector>

#include "resource/tile.h"

// Loads a tile and decodes at most its first 64 frames, which bounds the work for one input; a
// failed frame doesn't stop the rest.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qs::Tile tile;
  std::string error;
  if (!tile.Load(data, size, &error)) return 0;
  for (size_t i = 0; i < tile.frames.size() && i < 64; ++i) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    tile.DecodeFrame(static_cast<int>(i), &rgba, &width, &height, &error);
  }
  return 0;
}
