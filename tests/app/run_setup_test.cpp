// The start-up lines of a run and the image dump, through the real korvane.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/gui_tree.h"
#include "support/jpeg_fixture.h"
#include "support/png_builder.h"
#include "support/png_check.h"
#include "support/process.h"
#include "support/sound_tree.h"

namespace {

using fixture::Matching;

// Pixels of the written picture, read by an independent PNG decoder.
std::vector<uint8_t> WrittenPixels(const std::string& path, int* width, int* height) {
  fixture::PngFile png;
  std::string error;
  // EXPECT is used because a gtest ASSERT can only stand in a function that returns void. After a
  // failed parse the caller still gets whatever png holds, so the checks on the pixels matter too.
  EXPECT_TRUE(fixture::ParsePng(fixture::ReadFile(path), &png, &error)) << error;
  *width = png.width;
  *height = png.height;
  return png.rgba;
}

TEST(RunSetup, ImageDumpDecodesPngZarAndJpeg) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  fixture::WriteGuiTree(core);
  // The four pixels have alpha 255, 128, 0 and 4, so a dump that multiplied colour by alpha or
  // cleared transparent pixels would not give the same bytes back.
  const fixture::Bytes rgba = {10, 20, 30, 255, 40, 50, 60, 128, 70, 80, 90, 0, 1, 2, 3, 4};
  fixture::WriteFile(core + "/gui/pics/two.png", fixture::PngRgba(2, 2, rgba));
  fixture::WriteFile(core + "/gui/pics/solid.zar", fixture::ZarSolid(3, 2, 0x112233));
  std::vector<uint8_t> grey(8 * 8 * 3, 128);
  fixture::WriteFile(core + "/gui/pics/back.jpg", fixture::EncodeJpeg(8, 8, grey, 100));
  // A PNG with 16 bits a channel, kept for the second run because a refused picture turns the exit
  // code to 1.
  fixture::PngSpec deep;
  deep.bitDepth = 16;
  deep.colourType = 6;
  deep.samples.assign(8, 0);
  fixture::WriteFile(core + "/gui/pics/deep.png", fixture::BuildPng(deep));

  fixture::RunResult ok = fixture::Run(
      KORVANE_BIN, {"--assets", core, "--no-sound", "--image-dump", "gui/pics/two.png:" + (dir / "two.png"),
                    "--image-dump", "gui/pics/solid.zar:" + (dir / "solid.png"), "--image-dump", "gui/pics/back.jpg"});
  ASSERT_EQ(ok.exit_code, 0) << ok.out << ok.err;
  std::vector<std::string> images = Matching(ok.out, "IMAGE ");
  // An image gives one line, and a second one when an output path follows the colon: 2 + 2 + 1 =
  // 5, which puts the JPEG at index 4.
  ASSERT_EQ(images.size(), 5u) << ok.out;
  // The byte count is that of the encoded file, got by building the same PNG again, not the 16
  // bytes of raw pixels.
  EXPECT_EQ(images[0], "IMAGE gui/pics/two.png                   png    2x2 " +
                           std::to_string(fixture::PngRgba(2, 2, rgba).size()) + " bytes");
  EXPECT_EQ(images[1], "IMAGE gui/pics/two.png                   wrote " + (dir / "two.png"));
  EXPECT_EQ(images[2].rfind("IMAGE gui/pics/solid.zar                 zar    3x2 ", 0), 0u) << images[2];
  EXPECT_EQ(images[4].rfind("IMAGE gui/pics/back.jpg                  jpeg   8x8 ", 0), 0u) << images[4];

  int w = 0, h = 0;
  EXPECT_EQ(WrittenPixels(dir / "two.png", &w, &h), rgba);
  std::vector<uint8_t> solid = WrittenPixels(dir / "solid.png", &w, &h);
  // Six pixels of four bytes, 24 in all; with fewer than four bytes the copy below would read past
  // the end.
  ASSERT_EQ(solid.size(), 3u * 2u * 4u);
  EXPECT_EQ(std::vector<uint8_t>(solid.begin(), solid.begin() + 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 255}));

  fixture::RunResult bad = fixture::Run(
      KORVANE_BIN, {"--assets", core, "--no-sound", "--image-dump", "gui/pics/deep.png", "--image-dump", "gui/pics/two.png"});
  EXPECT_EQ(bad.exit_code, 1);
  images = Matching(bad.out, "IMAGE ");
  // The refused picture comes first, so a second line shows that the run went on to the next dump
  // before it ended with 1.
  ASSERT_EQ(images.size(), 2u) << bad.out;
  EXPECT_EQ(images[0], "IMAGE gui/pics/deep.png                  png    FAILED");
}

// A JPEG whose component names a quantisation table the stream never gives, with DC steps
// large enough that a table read unset overflows the decoder's products. The run fills fresh
// memory with 0x7F in the sanitizer build, where an unset table would be reported.
TEST(RunSetup, ImageDumpOfAJpegWithATableNeverGivenIsMidGrey) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  fixture::WriteGuiTree(core);
  fixture::RawJpeg spec;
  spec.frameTable = 1;
  spec.definedTables = {0};
  fixture::WriteFile(core + "/gui/pics/unset.jpg", fixture::BuildRawJpeg(spec));
  const char* asan = std::getenv("ASAN_OPTIONS");
  // ASan fills only the first max_malloc_fill_size bytes of a block, so the limit is raised to 16
  // MiB. Options already in the environment stay in front, and getenv's null is replaced because
  // std::string cannot be built from it.
  const std::string filled = std::string(asan ? asan : "") + ":malloc_fill_byte=127:max_malloc_fill_size=16777216";

  fixture::RunResult run = fixture::Run(
      KORVANE_BIN, {"--assets", core, "--no-sound", "--image-dump", "gui/pics/unset.jpg:" + (dir / "unset.png")},
      {{"ASAN_OPTIONS", filled}});
  EXPECT_FALSE(fixture::Crashed(run)) << run.err;
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  std::vector<std::string> images = Matching(run.out, "IMAGE ");
  ASSERT_EQ(images.size(), 2u) << run.out;
  EXPECT_EQ(images[0].rfind("IMAGE gui/pics/unset.jpg                 jpeg   32x8 ", 0), 0u) << images[0];
  int w = 0, h = 0;
  const std::vector<uint8_t> pixels = WrittenPixels(dir / "unset.png", &w, &h);
  std::vector<uint8_t> grey;
  // The table never given has to act as zeros: each product is then 0, and only the 128 that JPEG
  // adds back to its samples remains.
  for (int i = 0; i < 32 * 8; ++i) grey.insert(grey.end(), {128, 128, 128, 255});
  EXPECT_EQ(pixels, grey);
}

TEST(RunSetup, AudioLineReportsModeAndVolumes) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  fixture::SoundTree().Wav("sound/game/click.wav").WriteLoose(core);
  fixture::WriteFile(core + "/iwk.cfg", "{sound.musicVolume} {40}\n{sound.sfxVolume} {90}\n");
  fixture::RunResult run = fixture::Run(KORVANE_BIN, {"--campaign", "--no-ui", "--headless", "--assets", core});
  // No campaign in the folder: the run ends after the mixer started.
  EXPECT_EQ(run.exit_code, 1) << run.err;
  std::vector<std::string> audio = Matching(run.out, "audio: ");
  ASSERT_EQ(audio.size(), 1u) << run.out;
  // The file sets only music and sfx; master and speech are expected at 100 without an entry.
  EXPECT_EQ(audio[0], "audio: offline (headless)  master 100 music 40 sfx 90 speech 100");

  fixture::WriteFile(dir / "quiet/iwk.cfg", "");
  fixture::RunResult none = fixture::Run(KORVANE_BIN, {"--campaign", "--no-ui", "--headless", "--assets", dir / "quiet"});
  // No sound file was written to this folder, and the one audio line is then expected on stderr
  // instead of stdout.
  EXPECT_EQ(Matching(none.out, "audio: ").size(), 0u);
  EXPECT_EQ(Matching(none.err, "audio: ").size(), 1u) << none.err;
}

}  // namespace
