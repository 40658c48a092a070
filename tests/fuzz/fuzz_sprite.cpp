// Sprites: the tables, every collection's images and the layer pictures.
#include <algorithm>
#include <string>
#include <vector>

#include "resource/spr.h"

// Loads a sprite and decodes the layers present in its loaded collections, counting failed decodes
// too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qs::Sprite sprite;
  std::string error;
  if (!sprite.Load(data, size, true, &error)) return 0;
  int decoded = 0;
  for (qs::Collection& col : sprite.collections) {
    if (!col.loaded) continue;
    for (int f = 0; f < col.frames && decoded < 256; ++f) {
      for (int d = 0; d < col.directions && decoded < 256; ++d) {
        // The budget is tested per frame and direction, not per layer, so a direction that starts
        // at 255 can end at 259.
        for (int layer = 0; layer < 4; ++layer) {
          if (!col.Slot(f, d, layer)) continue;
          std::vector<uint8_t> rgba;
          int width = 0, height = 0;
          col.DecodeLayer(f, d, layer, &rgba, &width, &height, &error);
          ++decoded;
        }
      }
    }
  }
  return 0;
}
