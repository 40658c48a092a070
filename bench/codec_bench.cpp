// Codec costs that a frame can pay: a screenshot written as PNG, a background JPEG decoded,
// a sound clip decoded from MP3.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "resource/image_codec.h"
#include "resource/mp3.h"
#include "resource/png_writer.h"
#include "support/files.h"
#include "support/jpeg_fixture.h"
#include "support/mp3_fixture.h"

namespace {

// A frame-like picture: smooth areas with some detail, like a rendered scene.
std::vector<uint8_t> Scene(int w, int h, int channels) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(w) * h * channels);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The ramp reaches 255 at the right edge, so the added texture can pass 255 and wrap in the
      // cast: x = 1023, y = 0 gives 255 + 15 = 270, stored as 14.
      bytes.push_back(static_cast<uint8_t>(x / 4 + ((x ^ y) & 15)));
      bytes.push_back(static_cast<uint8_t>(y / 3));
      // The product wraps too, so this channel repeats towards the far corner: 1023 * 767 >> 10 is
      // 766, stored as 254.
      bytes.push_back(static_cast<uint8_t>((x * y) >> 10));
      // Four channels suit the PNG writer's RGBA input; with three the JPEG encoder gets plain
      // RGB.
      if (channels == 4) bytes.push_back(255);
    }
  }
  return bytes;
}

void BM_WritePngScreenshot(benchmark::State& state) {
  fixture::TempDir dir;
  std::vector<uint8_t> pixels = Scene(1024, 768, 4);
  // Every pass writes to this one path, so the time includes the file output as well as the
  // compression.
  std::string path = dir / "shot.png";
  for (auto _ : state) {
    std::string error;
    if (!qs::WritePng(path, 1024, 768, pixels, &error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_WritePngScreenshot)->Unit(benchmark::kMillisecond);

void BM_DecodeJpegBackground(benchmark::State& state) {
  // Encoding happens once, ahead of the loop, so only decoding is timed.
  std::vector<uint8_t> jpeg = fixture::EncodeJpeg(1024, 768, Scene(1024, 768, 3), 90);
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    int w = 0, h = 0;
    if (!qs::DecodeJpegToRGBA(jpeg.data(), jpeg.size(), &w, &h, &pixels, nullptr)) {
      state.SkipWithError("decode failed");
    }
  }
}
BENCHMARK(BM_DecodeJpegBackground)->Unit(benchmark::kMillisecond);

void BM_DecodeMp3FiveSeconds(benchmark::State& state) {
  std::string error;
  std::vector<uint8_t> mp3 = fixture::LameTone(44100, 2, 5.0, 440.0, &error);
  // No clip means the encoder failed, so the benchmark stops here with the encoder's message.
  if (mp3.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    int rate = 0, channels = 0;
    // A new vector each pass keeps the growth of the sample buffer inside the timing.
    std::vector<int16_t> samples;
    if (!qs::DecodeMp3Buffer(mp3, &rate, &channels, &samples, nullptr)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(samples.data());
  }
}
BENCHMARK(BM_DecodeMp3FiveSeconds)->Unit(benchmark::kMillisecond);

}  // namespace
