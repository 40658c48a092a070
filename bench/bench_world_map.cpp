// Drawing the world map screen at 1024 x 768 over a 2048 x 1536 map whose tiles are all
// revealed and carry art: the tile art is decoded on the first frame and reused after it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "campaign/campaign_ui.h"
#include "support/campaign_builder.h"
#include "support/zar_builder.h"
#include "ui/canvas.h"

namespace {

constexpr int kColumns = 32, kRows = 24, kTile = 64;
constexpr int kW = 1024, kH = 768;

game::CampaignState ArtMap() {
  fixture::CampaignFileBuilder cam;
  cam.Grid(kColumns, kRows, kTile);
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < kRows; ++r) {
      fixture::Picture p = fixture::BlankPicture(kTile, kTile);
      fixture::FillRect(&p, 0, 0, kTile, kTile, 0x405020 + static_cast<uint32_t>(c * 0x040404), 255);
      fixture::FillRect(&p, 8, 8, 24, 24, 0x2060A0, 255);
      cam.TileAt(c, r).art = fixture::ZarFromPicture(p);
    }
  }
  for (int i = 0; i < 12; ++i) {
    cam.Core(fixture::CoreProps("Mission " + std::to_string(i), "missions/m.mis", 150 * i, 100 * i, {}, "UnCovered"));
  }
  game::CampaignState s;
  std::string error;
  s.file.LoadFromMemory(cam.Build(), &error);
  for (game::CampaignTile& tile : s.file.tiles) tile.revealState = 1;
  s.cores = s.file.cores;
  s.posX = 1000;
  s.posY = 700;
  return s;
}

void BM_WorldMapFrame(benchmark::State& state) {
  const game::CampaignState campaign = ArtMap();
  std::vector<uint8_t> pixels(static_cast<size_t>(kW) * kH * 4);
  game::Canvas canvas;
  canvas.pixels = pixels.data();
  canvas.width = kW;
  canvas.height = kH;
  canvas.SetClip(0, 0, kW, kH);
  game::CampaignUi screens(nullptr);
  screens.DrawWorldMap(canvas, kW, kH, campaign);  // decodes the visible tiles once
  for (auto _ : state) {
    screens.DrawWorldMap(canvas, kW, kH, campaign);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["cachedTiles"] = static_cast<double>(screens.tileArtCache.size());
}
BENCHMARK(BM_WorldMapFrame)->Unit(benchmark::kMillisecond);

}  // namespace
