// Decoding speed of ZAR images next to a plain copy of the same output, and loading every
// collection of a large sprite.
#include <benchmark/benchmark.h>

#include <cstring>

#include "resource/spr.h"
#include "resource/zar.h"
#include "support/sprite_builder.h"
#include "support/zar_builder.h"

namespace {

// A screen-sized picture: a transparent margin, an opaque floor pattern and translucent
// figures, roughly the mix of an interface or map image.
fixture::Picture ScreenPicture(int width, int height) {
  fixture::Picture p = fixture::BlankPicture(width, height);
  // Blocks of 32 start at 16, so the margin stays even only if each side less 32 is a multiple of
  // 32. For 1024 x 768 that makes 31 columns ending at 1008 and 23 rows ending at 752.
  for (int y = 16; y < height - 16; y += 32) {
    for (int x = 16; x < width - 16; x += 32) {
      // The multiplication repeats one value below 200 in all three colour bytes, giving a grey:
      // at (16, 16), 112 + 48 = 160 becomes 0xA0A0A0.
      uint32_t colour = static_cast<uint32_t>((x * 7 + y * 3) % 200) * 0x010101u;
      fixture::FillRect(&p, x, y, x + 32, y + 32, colour, 255);
    }
  }
  // The remainders scatter the figures yet keep each 24 x 60 rectangle inside the picture, which
  // must be wider than 64 and taller than 96. For 1024 x 768, i = 10 lands at (970 % 960, 530 %
  // 672) = (10, 530).
  for (int i = 0; i < 40; ++i) {
    int x = (i * 97) % (width - 64), y = (i * 53) % (height - 96);
    fixture::FillRect(&p, x, y, x + 24, y + 60, 0x00FF00u + static_cast<uint32_t>(i), 140);
  }
  return p;
}

// Encodes the picture to ZAR bytes and parses them back, so the decoder gets a real encoded image.
// A parse failure aborts, as there is no benchmark state here to report it to.
qs::ZarImage ReadImage(const fixture::Picture& picture) {
  std::vector<uint8_t> bytes = fixture::ZarBytes(fixture::ZarFromPicture(picture));
  qs::Reader reader(bytes.data(), bytes.size());
  qs::ZarImage image;
  std::string error;
  if (!image.Read(reader, &error)) std::abort();
  return image;
}

// Call it after the timed loop, when the iteration count is final. kIsRate divides the total by
// the elapsed time, giving pixels per second.
void SetPixelRate(benchmark::State& state, int width, int height) {
  state.counters["pixels"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * width * height, benchmark::Counter::kIsRate);
}

void DecodeBench(benchmark::State& state, const fixture::Picture& picture) {
  qs::ZarImage image = ReadImage(picture);
  std::vector<uint8_t> rgba;
  std::string error;
  for (auto _ : state) {
    if (!image.DecodeToRGBA({}, &rgba, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(rgba.data());
  }
  SetPixelRate(state, picture.width, picture.height);
}

void CopyBench(benchmark::State& state, int width, int height) {
  std::vector<uint8_t> source(static_cast<size_t>(width) * height * 4, 7);
  std::vector<uint8_t> target;
  // The target outlives each pass, so after the first one assign reuses its storage and the loop
  // times the copy without an allocation.
  for (auto _ : state) {
    target.assign(source.begin(), source.end());
    benchmark::DoNotOptimize(target.data());
  }
  SetPixelRate(state, width, height);
}

void BM_ZarDecode_1024x768(benchmark::State& state) { DecodeBench(state, ScreenPicture(1024, 768)); }
void BM_Copy_1024x768(benchmark::State& state) { CopyBench(state, 1024, 768); }
void BM_ZarDecode_SpriteFrame_64x96(benchmark::State& state) {
  DecodeBench(state, fixture::FigurePicture(64, 96, 0x3366CC, 1, 2, 8));
}
void BM_Copy_64x96(benchmark::State& state) { CopyBench(state, 64, 96); }

// 100 collections of 8 frames x 8 directions of 64 x 96 figures with two layers each.
void LoadAllCollections(benchmark::State& state, fixture::Packing packing) {
  // The file is built once, before timing; each pass then loads it into a new Sprite, so creating
  // and freeing that sprite's memory counts too.
  std::vector<uint8_t> bytes = fixture::SpriteBytes(fixture::FigureSprite(100, 8, 8, 64, 96, packing));
  for (auto _ : state) {
    qs::Sprite sprite;
    std::string error;
    if (!sprite.Load(bytes, true, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(sprite.collections.data());
  }
  state.counters["file MiB"] = static_cast<double>(bytes.size()) / (1 << 20);
  // The 100 must match the collection count given to FigureSprite above, or the rate is wrong.
  state.counters["collections"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 100, benchmark::Counter::kIsRate);
}
void BM_SpriteLoadAll_100_Plain(benchmark::State& state) {
  LoadAllCollections(state, fixture::Packing::kPlain);
}
void BM_SpriteLoadAll_100_Gzip(benchmark::State& state) {
  LoadAllCollections(state, fixture::Packing::kGzip);
}

}  // namespace

BENCHMARK(BM_ZarDecode_1024x768);
BENCHMARK(BM_Copy_1024x768);
BENCHMARK(BM_ZarDecode_SpriteFrame_64x96);
BENCHMARK(BM_Copy_64x96);
BENCHMARK(BM_SpriteLoadAll_100_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpriteLoadAll_100_Gzip)->Unit(benchmark::kMillisecond);
