// Trimming plus verification over a synthetic set of sprites of about 50 MB, as kelvrun's
// trim and self-test modes do it: throughput, and the heap the work needs on top of the input
// bytes against the largest single file.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/heap_count.h"
#include "resource/sprite_trim.h"
#include "support/sprite_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Sprites of 8 frames x 8 directions per collection, in varied sizes and both block types;
// four of each sprite's animations carry names of the sample keep set.
const std::vector<Bytes>& SpriteSet() {
  static const std::vector<Bytes> set = [] {
    const int collections[] = {40, 12, 60, 20, 8, 50, 30, 16, 70, 24, 36, 10, 44, 28};
    std::vector<Bytes> sprites;
    size_t total = 0;
    for (size_t i = 0; total < (50u << 20); ++i) {
      int count = collections[i % std::size(collections)];
      auto packing = i % 3 == 2 ? fixture::Packing::kGzip : fixture::Packing::kPlain;
      fixture::SpriteSpec spec = fixture::FigureSprite(count, 8, 8, 48, 72, packing);
      const char* names[] = {"stand", "walk", "run", "death1"};
      for (int k = 0; k < 4; ++k) spec.sequences[(k * 7 + i) % count].name = names[k];
      sprites.push_back(fixture::SpriteBytes(spec));
      total += sprites.back().size();
    }
    return sprites;
  }();
  return set;
}

void TrimAndVerify(benchmark::State& state, const qs::TrimOptions& options) {
  const std::vector<Bytes>& sprites = SpriteSet();
  size_t total = 0, largest = 0;
  for (const Bytes& s : sprites) {
    total += s.size();
    largest = std::max(largest, s.size());
  }
  int64_t peakExtra = 0;
  for (auto _ : state) {
    for (const Bytes& input : sprites) {
      const int64_t base = bench::StartHeapPeak();
      Bytes output;
      std::string error;
      if (!qs::TrimSprite(input, options, &output, nullptr, &error) ||
          !qs::VerifyTrim(input, output, &error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      benchmark::DoNotOptimize(output.data());
      output = Bytes();
      peakExtra = std::max(peakExtra, bench::HeapPeak() - base);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(total));
  state.counters["files"] = static_cast<double>(sprites.size());
  state.counters["set MB"] = static_cast<double>(total) / 1e6;
  state.counters["largest MB"] = static_cast<double>(largest) / 1e6;
  state.counters["peak heap MB"] = static_cast<double>(peakExtra) / 1e6;
  state.counters["peak/largest"] = static_cast<double>(peakExtra) / static_cast<double>(largest);
}

// The self-test's sample trim: a handful of animations out of each sprite.
void BM_KelvrunTrimVerify_Sample(benchmark::State& state) {
  qs::TrimOptions options;
  options.keep = {"stand", "walk", "run", "crouch", "prone", "death1", "idle"};
  options.keepUnreferenced = false;
  TrimAndVerify(state, options);
}

// A repack keeps everything, so verification decodes every picture of the set twice.
void BM_KelvrunTrimVerify_Repack(benchmark::State& state) { TrimAndVerify(state, {}); }

}  // namespace

BENCHMARK(BM_KelvrunTrimVerify_Sample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KelvrunTrimVerify_Repack)->Unit(benchmark::kMillisecond);
