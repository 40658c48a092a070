// The campaign file: its grid, tiles with their art, the terrain bitmap, the missions, forces and
// rules; then the tile art decoded and a walk over the map with encounters rolled from it.
#include <cstddef>
#include <vector>

#include "campaign/campaign_state.h"

namespace {

// Decoding is the world-map screen's, tile by tile: a few tiles show that it holds.
constexpr int kArtTiles = 8;
constexpr int kSteps = 40;

void DecodeArt(const game::CampaignFile& file) {
  int decoded = 0;
  for (int32_t c = 0; c < file.columns && decoded < kArtTiles; ++c) {
    for (int32_t r = 0; r < file.rows && decoded < kArtTiles; ++r) {
      const game::CampaignTile* tile = file.TileAtPixel(int64_t{c} * file.tilePixels, int64_t{r} * file.tilePixels);
      if (!tile || !tile->hasArt) continue;
      std::vector<uint8_t> rgba;
      file.TileArt(c, r, &rgba);
      ++decoded;
    }
  }
}

// Travel from the start toward the far corner, rolling encounters on every step.
void Walk(const game::CampaignFile& file) {
  game::CampaignState state;
  state.file = file;
  state.cores = file.cores;
  state.posX = file.startX;
  state.posY = file.startY;
  state.SetDestination(static_cast<double>(file.columns) * file.tilePixels, static_cast<double>(file.rows) * file.tilePixels);
  for (int i = 0; i < kSteps && state.travelling; ++i) state.Step(100);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  game::CampaignFile file;
  std::string error;
  if (!file.LoadFromMemory(std::vector<uint8_t>(data, data + size), &error)) return 0;
  DecodeArt(file);
  Walk(file);
  return 0;
}
