// Loading a mission world of 20,000 placed tiles, 300 tile prototypes and 2,000 entities, and
// writing its world save.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "resource/world.h"
#include "bench/peak_memory.h"
#include "support/files.h"
#include "support/world_builder.h"

namespace {

constexpr int kTileProtos = 300;
constexpr int kTiles = 20000;
constexpr int kWorldEntities = 2000;

// Serialized on the first call and then shared, so both benchmarks work on the same bytes and
// neither times the building.
const fixture::Bytes& MissionBytes() {
  static const fixture::Bytes bytes = fixture::SyntheticWorld(kTileProtos, kTiles, kWorldEntities).Build();
  return bytes;
}

void BM_LoadWorld(benchmark::State& state) {
  const fixture::Bytes& bytes = MissionBytes();
  uint64_t stream = 0;
  for (auto _ : state) {
    // A new world for each pass, so its construction and destruction are timed along with the
    // load.
    qs::World world;
    std::string error;
    // The tile count is checked as well, so a load that reports success but yields a different
    // number of tiles is not timed as a good one.
    if (!world.LoadFromMemory(bytes, "synthetic.mis", &error) || world.tiles.size() != kTiles) {
      state.SkipWithError(error.c_str());
      return;
    }
    stream = world.streamSize;
    benchmark::DoNotOptimize(world.tiles.data());
  }
  state.counters["file_KiB"] = static_cast<double>(bytes.size()) / 1024.0;
  state.counters["stream_KiB"] = static_cast<double>(stream) / 1024.0;
  state.counters["peak_rss_MiB"] = PeakRssMiB();
  // The rate is based on the stream size the world reports, not on the size of the file; the two
  // are shown separately above.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream));
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond);

void BM_WriteWorldSave(benchmark::State& state) {
  qs::World world;
  std::string error;
  if (!world.LoadFromMemory(MissionBytes(), "synthetic.mis", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The prefix is built once, outside the loop, so only writing the world behind it is measured.
  std::vector<uint8_t> prefix = qs::World::BuildSavePrefix("synthetic", 70.0f, 1000, 70.0f, {}, {});
  fixture::TempDir dir;
  std::string path = dir / "slot01.sav";
  for (auto _ : state) {
    // Each pass writes to the same path, so passes after the first meet an existing file.
    if (!world.WriteSaveWorld(path, prefix, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  // Measured by reading back the file that the last pass left, after timing has ended.
  state.counters["save_KiB"] = static_cast<double>(fixture::ReadFile(path).size()) / 1024.0;
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_WriteWorldSave)->Unit(benchmark::kMillisecond);

}  // namespace
