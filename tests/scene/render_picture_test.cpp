// Whole frames of built missions against digests recorded from a known-good renderer: every
// pixel of every frame must stay what it was, whatever the renderer does to get there (bands,
// threads, vector code). A case covers one lighting or drawing situation; each frame's digest
// is an FNV-1a hash of its bytes and of the draw-order list.
//
// After a change that is meant to alter the pictures, record them again and paste the lines
// printed into kRecorded:
//   KORVANE_RECORD_PICTURES=1 build/release/tests/test_scene --gtest_filter='RenderPicture.*'
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "mission_fixture.h"

namespace {

using fixture::MissionBuilder;

// A tile picture with a pattern of colours and, when `holes`, transparent corners and a few
// translucent rows, so that every blend path and the row ends of a clipped blit show.
fixture::Picture PatternPicture(int width, int height, uint32_t base, int frame, bool holes) {
  fixture::Picture p = fixture::BlankPicture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t index = static_cast<uint32_t>((x / 3 + y / 2 + frame * 5) % 13);
      const uint32_t colour = (base ^ (index * 0x0B0713u)) & 0xFFFFFF;
      uint8_t alpha = 255;
      if (holes) {
        const int dx = 2 * x - width, dy = 2 * y - height;
        if ((dx < 0 ? -dx : dx) * height + (dy < 0 ? -dy : dy) * width > width * height) alpha = 0;
        else if (y % 7 == 3) alpha = 160;
      }
      fixture::FillRect(&p, x, y, x + 1, y + 1, colour, alpha);
    }
  }
  return p;
}

// A tile prototype whose file holds patterned frames.
int16_t PatternProto(MissionBuilder& m, const std::string& path, const fixture::TileLook& look, bool holes) {
  const int16_t proto = m.TileProto(path, look);
  std::vector<fixture::Picture> frames;
  for (int f = 0; f < look.frames; ++f) frames.push_back(PatternPicture(look.width, look.height, look.colour, f, holes));
  m.files[path] = fixture::TileBytes(fixture::TileFile(look, frames));
  return proto;
}

struct TownLook {
  int size = 64;        // cells along x and z
  bool lamps = false;   // a grid of lamps reaching every tile
  bool tints = false;   // the figures carry layer colours
  int figureStep = 12;  // cells between figures
};

// Floors with a translucent overlay here and there, an animated floor, walls facing both
// ways, posts, crates, figures and optionally lamps.
MissionBuilder Town(const TownLook& look) {
  MissionBuilder m;
  m.map.Bounds({0, -8, 0}, {look.size - 1, 31, look.size - 1});
  m.map.Ambient(0.7f, 0.6f, 0.9f).ExtraColour(0.1f, 0.05f, 0.0f);
  fixture::TileLook floorLook;
  floorLook.colour = 0x70604c;
  const int16_t floor = PatternProto(m, "tiles/ground/dirt.til", floorLook, true);
  fixture::TileLook overlayLook = floorLook;
  overlayLook.colour = 0x3050a0;
  const int16_t overlay = PatternProto(m, "tiles/ground/puddle.til", overlayLook, true);
  fixture::TileLook animatedLook = floorLook;
  animatedLook.colour = 0x20a040;
  animatedLook.frames = 3;
  const int16_t animated = PatternProto(m, "tiles/ground/water.til", animatedLook, false);

  fixture::TileLook wallX;
  wallX.kind = 0;
  wallX.extent = {1, 12, 4};
  wallX.height = 72;
  wallX.colour = 0x806040;
  const int16_t wallA = PatternProto(m, "tiles/walls/brick.til", wallX, false);
  fixture::TileLook wallZ = wallX;
  wallZ.extent = {4, 12, 1};
  wallZ.colour = 0x507090;
  const int16_t wallB = PatternProto(m, "tiles/walls/stone.til", wallZ, true);
  fixture::TileLook postLook = wallX;
  postLook.extent = {1, 12, 1};
  postLook.width = 12;
  postLook.colour = 0x909090;
  const int16_t post = PatternProto(m, "tiles/walls/post.til", postLook, false);
  fixture::TileLook crateLook = wallX;
  crateLook.extent = {4, 6, 4};
  crateLook.height = 48;
  crateLook.colour = 0xa08030;
  const int16_t crate = PatternProto(m, "tiles/props/crate.til", crateLook, true);

  m.FloorArea(floor, 0, 0, look.size, look.size, 0);
  for (int32_t x = 0; x < look.size; x += 12) m.Tile(overlay, {x, 0, x / 2}, {x + 4, 0, x / 2 + 4});
  m.FloorArea(animated, 16, 40, 24, 48, 0);
  for (int32_t x = 8; x < look.size; x += 16) {
    for (int32_t z = 4; z < look.size - 4; z += 12) {
      m.Tile(wallA, {x, 0, z}, {x + 1, 12, z + 4});
      m.Tile(wallB, {x + 4, 0, z + 6}, {x + 8, 12, z + 7});
      m.Tile(post, {x - 3, 0, z + 9}, {x - 2, 12, z + 10});
      m.Tile(crate, {x + 2, 0, z + 1}, {x + 6, 6, z + 5});
    }
  }
  m.RaceTables().AiTable();
  m.Sprite("sprites/units/man.spr");
  fixture::FigureLook blood;
  blood.frames = 3;
  blood.directions = 1;
  blood.colour = 0x900000;
  m.Sprite("sprites/impactfx/BloodSpurting.spr", blood);
  m.Sprite("sprites/impactfx/BloodPools.spr", blood);
  m.Prototype("entities/units/man.ent", "Actor", fixture::EshBuilder().String("Sprite", "sprites/units/man"));
  int n = 0;
  for (int32_t x = 3; x < look.size; x += look.figureStep) {
    for (int32_t z = 2; z < look.size; z += look.figureStep + n % 2) {
      fixture::EshBuilder extra;
      if (look.tints) {
        const float k = static_cast<float>(n % 5) / 5.0f;
        extra.Colour("Base", {0.9f, 0.3f + k * 0.5f, 0.2f, 0.4f + k, 0.25f});
        extra.Colour("Hair", {0.1f, 0.8f, 0.6f - k * 0.5f, 0.8f, 0.7f - k});
      }
      m.Actor("entities/units/man.ent", {x, 0, z}, n % 3, extra);
      ++n;
    }
  }
  if (look.lamps) {
    int i = 0;
    for (int32_t x = 0; x < look.size; x += 20) {
      for (int32_t z = 0; z < look.size; z += 20, ++i) {
        m.Light({x + 2, 6 + i % 3, z + 3}, 6.0f + static_cast<float>(i % 3), 0, i % 2 ? "mzq" : "");
      }
    }
  }
  return m;
}

struct Case {
  const char* name;
  TownLook town;
  int width, height;
  int64_t offsetX, offsetY;  // camera from the centre of the scene's screen bounds
  int lightBase;             // 0 the clock, 1 the map, 2 white
  int hour;
  bool lightsOn;
  std::array<float, 3> factors;
  bool decals;
  bool interpolation;
  int64_t tick;
};

const Case kCases[] = {
    {"plain", {}, 640, 480, 0, 0, 2, 12, true, {1, 1, 1}, false, false, 0},
    {"map_light", {}, 640, 480, 0, 0, 1, 12, true, {1, 1, 1}, false, false, 1},
    {"noon", {}, 640, 480, 0, 0, 0, 12, true, {1, 1, 1}, false, false, 2},
    {"lamps_dusk", {64, true}, 640, 480, 0, 0, 0, 19, true, {1, 1, 1}, false, false, 0},
    {"night_lamps", {64, true}, 640, 480, 37, -21, 0, 23, true, {1, 1, 1}, false, false, 5},
    {"night_dark", {64, true}, 640, 480, 0, 0, 0, 2, false, {1, 1, 1}, false, false, 0},
    {"tints_factors", {64, true, true}, 640, 480, -50, 30, 0, 21, true, {0.9f, 1.15f, 0.8f}, false, false, 0},
    {"tints_day", {64, false, true, 6}, 512, 384, 0, 0, 0, 10, true, {1, 1, 1}, false, false, 0},
    {"decals", {}, 640, 480, 0, 0, 0, 12, true, {1, 1, 1}, true, false, 0},
    {"interpolation", {64, true, true}, 640, 480, 0, 0, 0, 22, true, {1, 1, 1}, false, true, 0},
    {"clipped_edges", {64, true}, 333, 217, -250, -60, 0, 20, true, {1.05f, 1, 1}, false, false, 1},
    {"large_lamps", {128, true}, 1920, 1080, 0, 0, 0, 23, true, {1, 1, 1}, false, false, 0},
    {"large_crowd", {128, false, true, 4}, 1920, 1080, 0, 0, 0, 15, true, {1, 1, 1}, false, false, 0},
};

// The recorded digests: pixels, then draw order.
const std::map<std::string, std::string> kRecorded = {
    {"plain", "7f6bb3f3ae13ade8 938b91d51840911b"},
    {"map_light", "ac152bec5f87a61e 938b91d51840911b"},
    {"noon", "29fc52d8727832b5 938b91d51840911b"},
    {"lamps_dusk", "27262ce47b2623dc 938b91d51840911b"},
    {"night_lamps", "0cd6c09e0acccf37 fdb359ff31306196"},
    {"night_dark", "39386e6dd3dd8c5a 938b91d51840911b"},
    {"tints_factors", "b94b537b16099b4e f99ada622ae1a135"},
    {"tints_day", "5475250d433f1f2c 16a81f18eda00913"},
    {"decals", "9554d36714f9bb58 938b91d51840911b"},
    {"interpolation", "1f28d72a03569d69 938b91d51840911b"},
    {"clipped_edges", "53da28ab746b1760 4fca389c8ec7f930"},
    {"large_lamps", "63598546f976e51b 285153c8e11288ab"},
    {"large_crowd", "ec290f916fa46354 0661de42acbfd4a7"},
};

uint64_t Fnv(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

std::string Digest(const std::vector<uint8_t>& pixels, const std::vector<int32_t>& order) {
  char text[48];
  std::snprintf(text, sizeof text, "%016" PRIx64 " %016" PRIx64, Fnv(pixels.data(), pixels.size()),
                Fnv(order.data(), order.size() * sizeof(int32_t)));
  return text;
}

// Loads the case's mission, sets it up and renders one frame with each thread count given.
std::vector<std::string> RenderCase(const Case& c, const std::vector<int>& threadCounts) {
  auto loaded = game::LoadMission(Town(c.town), [&](game::SceneOptions& o) {
    o.lightBase = c.lightBase;
    o.hasClock = true;
    o.clockHour = c.hour;
    o.clockMinute = 17;
    o.lightsOn = c.lightsOn;
    o.renderFactors = c.factors;
  });
  EXPECT_TRUE(loaded->ok) << loaded->error;
  game::Scene& scene = *loaded->scene;
  scene.tickCount = c.tick;
  if (c.decals) {
    for (int i = 0; i < 12; ++i) {
      game::Scene::Decal d;
      d.screenX = (i % 4) * 37 - 60;
      d.screenY = (i / 4) * 23 - 140;
      d.kind = i % 5;
      d.tick = i * 7;
      scene.decals.push_back(d);
    }
  }
  if (c.interpolation) {
    scene.tickRemainder = 29;
    scene.interpolate = true;
    for (size_t i = 0; i < scene.entities.size(); i += 2) {
      game::LiveEntity& e = scene.entities[i];
      e.prevWorld = {e.worldX - 0.25f * static_cast<float>(i % 3), e.worldY, e.worldZ + 0.25f};
      e.smallStep = true;
    }
  }
  const int64_t camX = (scene.screenMinX + scene.screenMaxX) / 2 - c.width / 2 + c.offsetX;
  const int64_t camY = (scene.screenMinY + scene.screenMaxY) / 2 - c.height / 2 + c.offsetY;
  std::vector<std::string> digests;
  for (int threads : threadCounts) {
    scene.options.renderThreads = threads;
    std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height * 4, 0x5A);
    scene.Render(camX, camY, c.width, c.height, pixels.data(), nullptr);
    size_t drawn = 0;
    for (size_t i = 3; i < pixels.size(); i += 4) drawn += pixels[i] != 0;
    EXPECT_GT(drawn, pixels.size() / 4 / 4) << "a frame of mostly nothing tells little";
    digests.push_back(Digest(pixels, scene.drawOrder));
  }
  return digests;
}

TEST(RenderPicture, FramesMatchTheRecordedPictures) {
  const bool record = std::getenv("KORVANE_RECORD_PICTURES") != nullptr;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string digest = RenderCase(c, {1})[0];
    if (record) {
      std::printf("    {\"%s\", \"%s\"},\n", c.name, digest.c_str());
      continue;
    }
    const auto it = kRecorded.find(c.name);
    ASSERT_NE(it, kRecorded.end()) << "no recorded picture";
    EXPECT_EQ(digest, it->second);
  }
}

// Bands on several threads draw the same frames as one thread, frame after frame of the same
// scene: each case with a few thread counts, including more threads than bands.
TEST(RenderPicture, ThreadCountsDrawTheSameFrames) {
  const std::vector<int> counts = {3, 1, 40};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto it = kRecorded.find(c.name);
    ASSERT_NE(it, kRecorded.end());
    const std::vector<std::string> digests = RenderCase(c, counts);
    for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(digests[i], it->second) << counts[i] << " threads";
  }
}

}  // namespace
