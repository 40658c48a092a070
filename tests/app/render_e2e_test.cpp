// Rendering through the real korvane: headless runs on built missions, with the written
// screenshots read back and checked pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/mission_builder.h"
#include "support/png_check.h"
#include "support/process.h"

namespace {

#ifdef KORVANE_BIN

using fixture::MissionBuilder;

struct RenderShot {
  fixture::RunResult run;
  fixture::PngFile png;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &png.rgba[(static_cast<size_t>(y) * png.width + x) * 4];
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
  }
  // Opaque colours (0xRRGGBB) and how many pixels have each.
  std::map<uint32_t, int> Colours() const {
    std::map<uint32_t, int> count;
    for (size_t i = 0; i + 3 < png.rgba.size(); i += 4) {
      if (png.rgba[i + 3] == 0) continue;
      count[static_cast<uint32_t>(png.rgba[i]) << 16 | png.rgba[i + 1] << 8 | png.rgba[i + 2]]++;
    }
    return count;
  }
  int Count(uint32_t rgb) const {
    auto colours = Colours();
    auto it = colours.find(rgb);
    return it == colours.end() ? 0 : it->second;
  }
  uint32_t MostCommon() const {
    uint32_t best = 0;
    int most = 0;
    for (auto [colour, n] : Colours()) {
      if (n > most) best = colour, most = n;
    }
    return best;
  }
};

// Writes the mission and runs it headless for `frames` frames with a screenshot at the end.
RenderShot RunShot(const fixture::TempDir& dir, const MissionBuilder& m, std::vector<std::string> extra = {},
             int frames = 1, int exitCode = 0) {
  m.Write(dir.path);
  const std::string shot = dir / "shot.png";
  std::vector<std::string> args = {"--assets", dir.path, "--no-sound", "--no-ui", "--frames", std::to_string(frames),
                                   "--screenshot", shot, dir / m.missionPath};
  args.insert(args.end(), extra.begin(), extra.end());
  RenderShot result;
  result.run = fixture::Run(KORVANE_BIN, args);
  EXPECT_EQ(result.run.exit_code, exitCode) << result.run.out << result.run.err;
  result.png = fixture::ReadPng(shot);
  return result;
}

// A 32 x 32 cell yard of the builder's standard floor (0x808060 with a dark top edge).
MissionBuilder Yard() {
  MissionBuilder m;
  const int16_t floor = m.FloorProto("tiles/ground/dirt.til");
  m.FloorArea(floor, 0, 0, 32, 32, 0);
  return m;
}

// Under plain white light: ambient 1, extra colour 0.
MissionBuilder WhiteLit(MissionBuilder m) {
  m.map.ExtraColour(0, 0, 0);
  return m;
}
const std::vector<std::string> kWhite = {"--light-base", "white"};

TEST(RenderE2E, AnEmptyViewIsAllZero) {
  fixture::TempDir dir;
  RenderShot shot = RunShot(dir, MissionBuilder());
  ASSERT_EQ(shot.png.width, 1024);
  ASSERT_EQ(shot.png.height, 768);
  EXPECT_EQ(shot.png.rgba, std::vector<uint8_t>(1024 * 768 * 4, 0));
  EXPECT_NE(shot.run.out.find("wrote " + (dir / "shot.png") + " (1024x768) at frame 1\n"), std::string::npos)
      << shot.run.out;
  EXPECT_NE(shot.run.out.find("render: 1 frames in "), std::string::npos) << shot.run.out;
  EXPECT_NE(shot.run.out.find("last frame 0 tiles, 0 entities, 0 sorted\n"), std::string::npos) << shot.run.out;
}

TEST(RenderE2E, WhiteLightCopiesTilePixelsExactly) {
  fixture::TempDir dir;
  RenderShot shot = RunShot(dir, WhiteLit(Yard()), kWhite);
  const std::map<uint32_t, int> colours = shot.Colours();
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_GT(colours.at(0x808060), 10000);
  EXPECT_GT(colours.at(0x202020), 100);
  EXPECT_NE(shot.run.out.find("last frame 64 tiles, 0 entities, 0 sorted"), std::string::npos) << shot.run.out;
}

// A channel byte scaled by a uniform light as the tile tables do it.
uint32_t Scaled(uint32_t rgb, const float* light) {
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const int v = static_cast<int>((rgb >> (16 - 8 * c)) & 0xFF);
    long scaled = std::lroundf(static_cast<float>(v) / 255.0f * light[c] * 255.0f);
    scaled = std::min(255L, std::max(0L, scaled));
    out |= static_cast<uint32_t>(scaled) << (16 - 8 * c);
  }
  return out;
}

TEST(RenderE2E, TheClockScalesTheFloor) {
  // The time-of-day colour T and factor d: ambient T x d plus the extra colour T.
  struct Case {
    std::vector<std::string> args;
    float t[3];
    float d;
  };
  const float day = 0.9803922f;
  const float nightK = 0.7f * (4 * 0.0909091f + 1);
  const Case cases[] = {
      // Scene time 0: 06:29 on 1 January 2197, a day with weather W1 (base 0.7, d 0.65).
      {{}, {day * 0.7f, day * 0.7f, day * 0.7f}, 0.65f},
      // 07:00 the same day: clear (the hour 7 suppresses W1).
      {{"--time", "7:00"}, {day, day, day}, 0.45f},
      // 18:00: night under moon value 4 with W1.
      {{"--time", "18:00"}, {0.21568629f * nightK, 0.23529413f * nightK, 0.37647063f * nightK}, 0.5f},
  };
  for (const Case& c : cases) {
    fixture::TempDir dir;
    RenderShot shot = RunShot(dir, Yard(), c.args);
    float light[3];
    for (int i = 0; i < 3; ++i) light[i] = c.t[i] * c.d + c.t[i];
    EXPECT_EQ(shot.MostCommon(), Scaled(0x808060, light)) << (c.args.empty() ? "default" : c.args[1]);
  }
}

MissionBuilder FigureBehindWall(bool wallInFront) {
  MissionBuilder m = WhiteLit(Yard());
  const int16_t wall = m.WallProto("tiles/walls/brick.til");
  m.Sprite("sprites/units/man.spr");
  m.Prototype("entities/units/man.ent", "Actor", fixture::EshBuilder().String("Sprite", "sprites/units/man"));
  m.Actor("entities/units/man.ent", {16, 0, 16}, 1);
  // The wall runs along z; nearer the viewer (smaller x) it hides the figure.
  const int32_t x = wallInFront ? 12 : 20;
  for (int32_t z = 8; z < 28; z += 4) m.Tile(wall, {x, 0, z}, {x + 1, 12, z + 4});
  return m;
}

TEST(RenderE2E, AWallHidesTheFigureBehindIt) {
  fixture::TempDir behind, front;
  RenderShot visible = RunShot(behind, FigureBehindWall(false), kWhite);
  RenderShot hidden = RunShot(front, FigureBehindWall(true), kWhite);
  const uint32_t figure = 0x204080;
  EXPECT_GT(visible.Count(figure), 50);
  EXPECT_LT(hidden.Count(figure), visible.Count(figure));
  EXPECT_GT(hidden.Count(0x605040), visible.Count(0x605040) / 2);  // the wall's own colour
}

MissionBuilder Hut() {
  MissionBuilder m = WhiteLit(Yard());
  fixture::TileLook roof;
  roof.kind = 3;
  roof.extent = {4, 1, 4};
  roof.colour = 0x8a3a2a;
  const int16_t proto = m.TileProto("tiles/roofs/red.til", roof);
  for (int32_t z = 8; z < 24; z += 4) {
    for (int32_t x = 8; x < 24; x += 4) m.Tile(proto, {x, 16, z}, {x + 4, 17, z + 4});
  }
  return m;
}

TEST(RenderE2E, InsideHidesTheRoofInFrontOfThePoint) {
  fixture::TempDir whole, opened;
  RenderShot roofed = RunShot(whole, Hut(), kWhite);
  RenderShot inside = RunShot(opened, Hut(), {"--light-base", "white", "--inside", "20,20"});
  EXPECT_NE(inside.run.out.find("(0 invisible, 4 roof)"), std::string::npos) << inside.run.out;
  EXPECT_GT(roofed.Count(0x8a3a2a), 0);
  EXPECT_LT(inside.Count(0x8a3a2a), roofed.Count(0x8a3a2a));
  EXPECT_GT(inside.Count(0x808060), roofed.Count(0x808060));  // floor shows where the roof was
}

TEST(RenderE2E, ScheduledAndPeriodicShots) {
  fixture::TempDir dir;
  MissionBuilder m = WhiteLit(Yard());
  RenderShot shot = RunShot(dir, m,
                      {"--light-base", "white", "--shot-at", "2:" + (dir / "a.png"), "--shot-at",
                       "3:" + (dir / "out/b:c.png"), "--shot-every",
                       "10:" + (dir / "p")},
                      5, 1);
  const std::string& out = shot.run.out;
  EXPECT_NE(out.find("wrote " + (dir / "p000.png") + " (1024x768) at frame 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("wrote " + (dir / "a.png") + " (1024x768) at frame 2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("wrote " + (dir / "shot.png") + " (1024x768) at frame 5\n"), std::string::npos) << out;
  // A folder that does not exist: reported, and the run goes on, but its exit code says that a
  // picture asked for is missing.
  EXPECT_NE(shot.run.err.find("screenshot " + (dir / "out/b:c.png") + ": "), std::string::npos) << shot.run.err;
  EXPECT_EQ(fixture::ReadPng(dir / "a.png").rgba, shot.png.rgba);
  EXPECT_EQ(fixture::ReadPng(dir / "p000.png").rgba, shot.png.rgba);
}

// The last frame's picture that cannot be written: every frame still runs, and the run ends
// with 1.
TEST(RenderE2E, AnUnwrittenScreenshotEndsTheRunWithOne) {
  fixture::TempDir dir;
  WhiteLit(Yard()).Write(dir.path);
  const std::string missing = dir / "no/such/folder/last.png";
  const fixture::RunResult r =
      fixture::Run(KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", "--frames", "3", "--screenshot",
                                 missing, dir / MissionBuilder().missionPath});
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  EXPECT_EQ(fixture::Matching(r.err, "screenshot "),
            std::vector<std::string>{"screenshot " + missing + ": cannot open " + missing + " for writing"})
      << r.err;
  EXPECT_NE(r.out.find("render: 3 frames "), std::string::npos) << r.out;
}

TEST(RenderE2E, HudLineOverTheFrame) {
  fixture::TempDir dir;
  RenderShot shot = RunShot(dir, WhiteLit(Yard()), {"--light-base", "white", "--hud"});
  // "R" of "REAL-TIME" at (6, 6): its first column is lit on all seven rows.
  for (int y = 6; y < 13; ++y) EXPECT_EQ(shot.At(6, y), 0xFFDC78FFu) << y;
  // The gap column after it is backdrop: the black frame stays black, its alpha untouched.
  EXPECT_EQ(shot.At(11, 8), 0u);
}

TEST(RenderE2E, NavPictureAndFarthestCell) {
  fixture::TempDir dir;
  MissionBuilder m;
  const int16_t floor = m.FloorProto("tiles/ground/dirt.til");
  const int16_t wall = m.WallProto("tiles/walls/brick.til");
  m.FloorArea(floor, 0, 0, 16, 4, 0);      // a strip where the walk happens
  m.FloorArea(floor, 32, 0, 36, 4, 146);   // a raised patch, not connected
  m.FloorArea(floor, 40, 0, 44, 4, 0);
  m.Tile(wall, {40, 0, 0}, {41, 12, 4});   // blocks its column of the last patch
  m.SpawnPoint({0, 0, 0}, 0);
  m.Write(dir.path);
  const std::string nav = dir / "nav.png";
  fixture::RunResult r = fixture::Run(KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", "--frames", "1",
                                                    "--farthest", "--nav-png", nav, dir / m.missionPath});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("reachable from spawn: 64 cells; farthest is 15 steps at world (15, 0)\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("nav grid 64x64 -> " + nav + "\n"), std::string::npos) << r.out;
  fixture::PngFile png = fixture::ReadPng(nav);
  ASSERT_EQ(png.width, 64);
  ASSERT_EQ(png.height, 64);
  auto cell = [&png](int x, int z) {
    const uint8_t* p = &png.rgba[(static_cast<size_t>(z) * 64 + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(cell(3, 2), (std::vector<int>{30, 0, 30, 255}));     // height 0
  EXPECT_EQ(cell(33, 1), (std::vector<int>{30, 216, 30, 255}));  // height 146
  EXPECT_EQ(cell(40, 1), (std::vector<int>{200, 40, 40, 255}));  // blocked
  EXPECT_EQ(cell(20, 20), (std::vector<int>{0, 0, 0, 255}));     // no floor

  // A picture that cannot be written is reported and the run still ends well.
  fixture::RunResult bad = fixture::Run(KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", "--frames", "1",
                                                      "--nav-png", dir / "no/such/nav.png", dir / m.missionPath});
  EXPECT_EQ(bad.exit_code, 0);
  EXPECT_NE(bad.err.find(dir / "no/such/nav.png" + ": "), std::string::npos) << bad.err;
}

TEST(RenderE2E, ManifestsOfAFrameRun) {
  fixture::TempDir dir;
  MissionBuilder m = Yard();
  m.Write(dir.path);
  const std::string resources = dir / "res.txt";
  fixture::RunResult r =
      fixture::Run(KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", "--frames", "1", "--resource-manifest",
                                 resources, "--sprite-manifest", dir / "no/such/spr.txt", dir / m.missionPath});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const size_t names = fixture::Lines(fixture::ReadText(resources)).size();
  EXPECT_NE(r.out.find("resource-manifest: " + std::to_string(names) + " names -> " + resources + "\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.err.find("sprite-manifest: cannot write " + (dir / "no/such/spr.txt") + "\n"), std::string::npos)
      << r.err;

  // The sequences whose pictures loaded, recorded from the start of the run.
  fixture::TempDir figures;
  MissionBuilder withFigure = FigureBehindWall(false);
  withFigure.Write(figures.path);
  const std::string spriteList = figures / "spr.txt";
  fixture::RunResult s = fixture::Run(KORVANE_BIN, {"--assets", figures.path, "--no-sound", "--no-ui", "--frames", "1",
                                                    "--sprite-manifest", spriteList, figures / withFigure.missionPath});
  ASSERT_EQ(s.exit_code, 0) << s.out << s.err;
  EXPECT_EQ(fixture::ReadText(spriteList), "Death\nStandBreathe\ndefault\n");
  EXPECT_NE(s.out.find("sprite-manifest: 3 sequences -> " + spriteList + "\n"), std::string::npos) << s.out;
}

TEST(RenderE2E, VehicleCensusOfTheCoreMissions) {
  fixture::TempDir dir;
  fixture::MissionBuilder m = fixture::SampleMission();
  m.missionPath = "campaigns/missions/core/a.mis";
  m.Write(dir.path);
  fixture::WriteFile(dir / "campaigns/missions/core/b.mis", std::string("not a world"));
  fixture::WriteFile(dir / "campaigns/missions/core/.mis", std::string("too short a name"));
  fixture::RunResult r = fixture::Run(KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", "--vehicle-census"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  std::vector<std::string> lines;
  for (const std::string& line : fixture::Lines(r.out)) {
    if (line.rfind("VEHICLE ", 0) == 0) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 1u) << r.out;
  EXPECT_EQ(lines[0].rfind("VEHICLE a.mis          entity ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("seats 3"), std::string::npos) << lines[0];

  // A game folder without core missions.
  fixture::TempDir empty;
  fixture::WriteFile(empty / "iwk.cfg", "");
  fixture::RunResult none = fixture::Run(KORVANE_BIN, {"--assets", empty.path, "--no-sound", "--no-ui", "--vehicle-census"});
  EXPECT_EQ(none.exit_code, 0);
  EXPECT_EQ(none.out.find("VEHICLE"), std::string::npos);
}

#endif

}  // namespace
