// Painting one frame of the mission: floor tiles, decals, then standing tiles and entities in
// draw order.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

#include "scene/draw_order.h"
#include "scene/scene.h"
#include "rules/combat.h"

namespace game {
namespace {

// Paints a frame in two stages. Render first turns the visible flat tiles, the decals and the
// depth-sorted standing tiles and entities into a list of drawing steps, preparing their pictures
// on the calling thread. A thread pool then plays that list over horizontal bands of the buffer.
// Steps hold bare pointers to pixels, so the pictures and light caches behind them must stay
// unchanged until the bands are done. The entity order is left in drawOrder for picking.
constexpr uint32_t kDecalFrameHash = 0x9E3779B1u;

const char* const kDecalSprites[4] = {
    "sprites/impactfx/BloodSpurting.spr",
    "sprites/impactfx/BloodSpraying.spr",
    "sprites/impactfx/BloodGushing.spr",
    "sprites/impactfx/BloodPools.spr",
};

// lroundf limited to the int range: positions come from the file unchecked.
int RoundToInt(float v) {
  // Written as a negation so that NaN enters this branch and becomes 0. As a float, INT_MAX rounds
  // up to 2^31, so the next test catches the floats that would not fit.
  if (!(v > static_cast<float>(INT_MIN))) return v != v ? 0 : INT_MIN;
  if (v >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(std::lroundf(v));
}

// Edges that merely touch do not overlap: with camX 100 and w 50, a box starting at 150 or ending
// at 100 is out of view.
bool InView(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t camX, int64_t camY, int32_t w, int32_t h) {
  return x0 < camX + w && x1 > camX && y0 < camY + h && y1 > camY;
}

// Decals cover with their own colours and leave the buffer opaque where they do.
void DecalBlit(const qs::BlitTarget& target, const uint8_t* source, int32_t width, int32_t height, int64_t x,
               int64_t y) {
  // Clips in source coordinates: a picture of 20 rows at y = -5 over a target of 12 rows uses
  // source rows 5 to 16. If nothing overlaps, begin is not below end and the loops do not run.
  const int64_t rowBegin = std::max<int64_t>(0, -y), rowEnd = std::min<int64_t>(height, int64_t{target.height} - y);
  const int64_t colBegin = std::max<int64_t>(0, -x), colEnd = std::min<int64_t>(width, int64_t{target.width} - x);
  for (int64_t row = rowBegin; row < rowEnd; ++row) {
    const uint8_t* s = source + (row * width + colBegin) * 4;
    uint8_t* d = target.pixels + ((y + row) * target.width + x + colBegin) * 4;
    for (int64_t col = colBegin; col < colEnd; ++col, s += 4, d += 4) {
      const unsigned a = s[3];
      if (a == 0) continue;
      // Integer mix, rounded down: source 200 over 100 with alpha 128 gives (25600 + 12700) / 255
      // = 150.
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + d[c] * (255u - a)) / 255u);
      d[3] = 255;
    }
  }
}

// A drawing step carries no buffer length, so a picture with fewer bytes than its size calls for
// has to be turned away before a step is made.
bool HasPixels(const qs::DecodedTile& tile) {
  return tile.width > 0 && tile.height > 0 &&
         tile.pixels.size() >= static_cast<size_t>(tile.width) * static_cast<size_t>(tile.height) * 4;
}

// Fills the fields common to the kinds. A lit step also needs its light and quad set by the
// caller.
DrawStep PictureStep(DrawStep::Kind kind, const uint8_t* pixels, int32_t width, int32_t height, int64_t x, int64_t y) {
  DrawStep step;
  step.kind = kind;
  step.pixels = pixels;
  step.width = width;
  step.height = height;
  step.x = x;
  step.y = y;
  return step;
}

// Runs the steps over the rows [top, bottom) of the frame: the steps clipped to the band, in
// their order.
void DrawBand(const std::vector<DrawStep>& steps, const qs::BlitTarget& frame, int32_t top, int32_t bottom) {
  // The band is a smaller target whose first row is frame row top. Its origin moves down by the
  // same amount and step positions move up: with top 32, a step at y = 40 is drawn at 8.
  const qs::BlitTarget band{frame.pixels + static_cast<size_t>(top) * static_cast<size_t>(frame.width) * 4,
                            frame.width, bottom - top, frame.originX, frame.originY + top};
  for (const DrawStep& step : steps) {
    const int64_t y = step.y - top;
    if (y >= band.height || y + step.height <= 0) continue;
    switch (step.kind) {
      case DrawStep::kPlain:
        qs::BlitPlain(band, step.pixels, step.width, step.height, step.x, y);
        break;
      case DrawStep::kTable:
        qs::BlitTable(band, step.pixels, step.width, step.height, step.x, y, *step.lut);
        break;
      case DrawStep::kLit: {
        // The tint is built locally, so bands running at the same time share no writable state.
        qs::DrawTint tint;
        for (int c = 0; c < 3; ++c) tint.light[c] = step.light[c];
        qs::BlitRGBA(band, step.pixels, step.width, step.height, step.x, y, tint, &step.quad);
        break;
      }
      case DrawStep::kDecal:
        DecalBlit(band, step.pixels, step.width, step.height, step.x, y);
        break;
    }
  }
}

}  // namespace

void Scene::ApplyRenderInterpolation() {
  float t = 1.0f;
  // The share of the current tick that has passed: a remainder of 35 gives 0.5. Clamping keeps a
  // late frame from running past the present position.
  if (interpolate) t = std::clamp(static_cast<float>(tickRemainder) / 70.0f, 0.0f, 1.0f);
  for (LiveEntity& e : entities) {
    int baseX = 0, baseY = 0;
    if (e.smallStep && interpolate) {
      const float world[3] = {e.worldX, e.worldY, e.worldZ};
      float p[3];
      // Blends from the previous position to the present one; times 4 gives the cell units of the
      // projection below. From 1.0 to 1.5 at t = 0.5 this is 1.25 * 4 = 5.
      for (int c = 0; c < 3; ++c) p[c] = (e.prevWorld[c] + (world[c] - e.prevWorld[c]) * t) * 4.0f;
      baseX = RoundToInt((p[0] - p[2]) * 6.0f);
      baseY = RoundToInt(-3.0f * (p[0] + p[2]) - 7.0f * p[1]);
    } else if (e.smallStep || e.interpolating) {
      // Snaps to the whole cell. This runs for small steps with interpolation off, and for one
      // more frame after interpolation ends, while the flag from the previous call is still set.
      // Cell x 6, y 0, z 4 gives (12, -30).
      baseX = ClampToInt32(6 * (int64_t{e.cellX} - e.cellZ));
      baseY = ClampToInt32(-7 * int64_t{e.cellY} - 3 * (int64_t{e.cellX} + e.cellZ));
    } else {
      continue;
    }
    // The frame is refreshed only when the base has moved by at least a pixel.
    if (baseX != e.screenBase[0] || baseY != e.screenBase[1]) {
      e.screenBase = {baseX, baseY};
      RefreshEntityFrame(e);
    }
    // Remembered for the next call, which uses it to settle an entity whose small step has ended.
    e.interpolating = e.smallStep && interpolate;
  }
}

void Scene::DrawDecals(int64_t cameraX, int64_t cameraY, int32_t width, int32_t height, uint8_t* pixels) {
  std::vector<DrawStep> steps;
  AddDecalSteps(cameraX, cameraY, &steps);
  DrawBand(steps, qs::BlitTarget{pixels, width, height, cameraX, cameraY}, 0, height);
}

// Appends steps relative to the camera, in the order of the decal list, so later marks cover
// earlier ones. A mark whose sprite or images fail to load is left out.
void Scene::AddDecalSteps(int64_t cameraX, int64_t cameraY, std::vector<DrawStep>* steps) {
  if (!sprites || decals.empty()) return;
  // Marks are untinted: one record of plain tints under the render factors serves them all.
  std::array<qs::DrawTint, 4> plain = {};
  for (qs::DrawTint& tint : plain) {
    for (int c = 0; c < 3; ++c) tint.light[c] = options.renderFactors[c];
  }
  const LazyRecord<std::array<qs::DrawTint, 4>> plainTints = plain;
  for (const Decal& decal : decals) {
    // A kind outside 0 to 3 falls back to the first sprite.
    const char* name = kDecalSprites[decal.kind >= 0 && decal.kind <= 3 ? decal.kind : 0];
    qs::LoadedSprite* sprite = sprites->Get(name);
    if (!sprite->ok || sprite->sprite.collections.empty()) continue;
    if (!sprite->sprite.LoadCollectionImages(sprite->bytes, 0)) continue;
    const qs::Collection& collection = sprite->sprite.collections[0];
    if (collection.frames <= 0 || collection.directions <= 0) continue;

    // The frame is derived from the decal's tick, so a mark looks the same in each render without
    // storing a choice. Tick 1 gives 0x9E3779 after the shift, which is frame 1 of 4.
    const uint32_t spread = static_cast<uint32_t>(static_cast<uint32_t>(decal.tick) * kDecalFrameHash) >> 8;
    // A temporary entity lets marks use the same frame placement and baking as actors.
    LiveEntity mark;
    mark.sprite = sprite;
    mark.collection = 0;
    mark.facing = 0;
    mark.directions = collection.directions;
    mark.frame = static_cast<int>(spread % static_cast<uint32_t>(collection.frames));
    mark.screenBase = {decal.screenX, decal.screenY};
    mark.spriteOrigin = {sprite->sprite.OriginX(), sprite->sprite.OriginY()};
    mark.tints = plainTints;
    RefreshEntityFrame(mark);
    BakeEntity(mark);
    for (const LiveEntity::Layer& layer : mark.layers) {
      if (!layer.on || layer.baked == nullptr || layer.baked->width <= 0 || layer.baked->height <= 0) continue;
      steps->push_back(PictureStep(DrawStep::kDecal, layer.baked->pixels.data(), layer.baked->width,
                                   layer.baked->height, int64_t{mark.anchor[0]} + layer.offsetX - cameraX,
                                   int64_t{mark.anchor[1]} + layer.offsetY - cameraY));
    }
  }
}

// Returns a copy of the picture mapped through the light's table, made on first use and then
// cached. The key holds the address of the pixels, not their contents, so a picture must stay in
// place and unchanged while its entry lives.
const std::vector<uint8_t>& Scene::TileUnderLight(const qs::DecodedTile& picture, const float* light) {
  std::vector<uint8_t>& mapped = tilesUnderLight[{picture.pixels.data(), qs::PackLight(light)}];
  if (mapped.empty() && !picture.pixels.empty()) {
    const qs::ChannelLut& lut = LightTable(light);
    mapped.resize(picture.pixels.size());
    for (size_t i = 0; i + 3 < picture.pixels.size(); i += 4) {
      for (int c = 0; c < 3; ++c) mapped[i + c] = lut.channel[c][picture.pixels[i + c]];
      // Alpha is copied as it is, so light does not change a tile's outline.
      mapped[i + 3] = picture.pixels[i + 3];
    }
    // Counted once per entry made; Render compares this total with its limit.
    tilesUnderLightBytes += mapped.size();
  }
  return mapped;
}

// Also creates the pool, or replaces it when the resolved count has changed, so it must run before
// the pool is used.
int Scene::RenderThreadCount() {
  const int threads = qs::ResolveRenderThreads(options.renderThreads);
  if (!renderPool || renderPool->Threads() != threads) renderPool = std::make_unique<qs::BandPool>(threads);
  return threads;
}

const qs::ChannelLut& Scene::LightTable(const float* light) {
  // The table sits behind a pointer, so a reference handed out earlier stays good when the
  // container grows.
  std::unique_ptr<qs::ChannelLut>& table = lightTables[qs::PackLight(light)];
  if (!table) {
    table = std::make_unique<qs::ChannelLut>();
    qs::BuildChannelLut(light, table.get());
  }
  return *table;
}

namespace {

// The drawing step of a placed tile: its current frame under its light.
struct TileSteps {
  // Held by reference: although Add is const, it appends to the caller's list and may fill the
  // scene's light caches.
  Scene& scene;
  int64_t cameraX, cameraY;
  std::vector<DrawStep>& steps;

  // Appends at most one step; a tile with a missing prototype, instance or picture adds none. The
  // index itself must be valid for placedTiles.
  void Add(size_t index) const {
    const PlacedTile& placed = scene.placedTiles[index];
    if (placed.proto < 0 || static_cast<size_t>(placed.proto) >= scene.decodedTiles.size()) return;
    if (placed.instance < 0 || static_cast<size_t>(placed.instance) >= scene.world.tiles.size()) return;
    if (static_cast<size_t>(placed.proto) >= scene.world.tileProtos.size()) return;
    const qs::DecodedTile& first = scene.decodedTiles[placed.proto];
    const qs::DecodedTile* picture = &first;
    if (static_cast<size_t>(placed.proto) < scene.tileFrames.size()) {
      const std::vector<qs::DecodedTile>& frames = scene.tileFrames[placed.proto];
      if (frames.size() >= 2) {
        const int64_t n = static_cast<int64_t>(frames.size());
        // The second modulo keeps the index in range for a negative tick: with 4 frames, tick -1
        // gives (-1 + 4) % 4 = 3.
        picture = &frames[static_cast<size_t>((scene.tickCount % n + n) % n)];
      }
    }
    if (!HasPixels(*picture)) return;
    // The placed rectangle belongs to the first picture, so another frame is shifted by the
    // difference of their offsets. With rectX0 100 and offsets 3 against 5, it starts at 98 before
    // the camera is taken off.
    const int64_t x = int64_t{placed.rectX0} + picture->offsetX - first.offsetX - cameraX;
    const int64_t y = int64_t{placed.rectY0} + picture->offsetY - first.offsetY - cameraY;

    const uint8_t* header = scene.world.tileProtos[placed.proto].header.headerBytes;
    qs::LightQuad quad;
    qs::BuildLightQuad(scene.lighting, scene.world.tiles[placed.instance],
                       qs::ClassifyTileShape(header[0], header[1], header[2]), &quad);
    const auto& factors = scene.options.renderFactors;
    DrawStep step = PictureStep(DrawStep::kPlain, picture->pixels.data(), picture->width, picture->height, x, y);
    // One light over the whole tile allows a cached, already lit copy and a plain blit. Light that
    // varies across the tile has to be worked out while drawing, so that step takes the quad and
    // the factors separately.
    if (quad.Uniform()) {
      float light[3];
      for (int c = 0; c < 3; ++c) light[c] = quad.c0[c] * factors[c];
      // Full light changes nothing, so the original pixels are drawn and no copy is cached.
      if (!(light[0] == 1.0f && light[1] == 1.0f && light[2] == 1.0f)) {
        step.pixels = scene.TileUnderLight(*picture, light).data();
      }
    } else {
      step.kind = DrawStep::kLit;
      for (int c = 0; c < 3; ++c) step.light[c] = factors[c];
      step.quad = quad;
    }
    steps.push_back(step);
  }
};

}  // namespace

void Scene::Render(int64_t cameraX, int64_t cameraY, int32_t width, int32_t height, uint8_t* pixels,
                   RenderStats* stats) {
  ApplyRenderInterpolation();
  // The time of day moves the light on: pictures under old lights go when they fill too much.
  constexpr size_t kMostBytesUnderLight = size_t{96} << 20;
  // Must happen before steps are collected, since they point into these copies. The limit is
  // therefore checked between frames, and one frame may exceed it.
  if (tilesUnderLightBytes > kMostBytesUnderLight) {
    tilesUnderLight.clear();
    tilesUnderLightBytes = 0;
  }

  std::vector<size_t> flat;
  flat.reserve(1024);
  std::vector<qs::SortElem> elems;
  elems.reserve(2048);
  for (size_t i = 0; i < placedTiles.size(); ++i) {
    const PlacedTile& p = placedTiles[i];
    if (!InView(p.rectX0, p.rectY0, p.rectX1, p.rectY1, cameraX, cameraY, width, height)) continue;
    // Flat tiles stay out of the depth sort and are painted before everything that stands.
    if (p.flat) {
      flat.push_back(i);
      continue;
    }
    if (p.instance < 0 || static_cast<size_t>(p.instance) >= world.tiles.size()) continue;
    const qs::TileInstance& t = world.tiles[p.instance];
    qs::SortElem e;
    e.box = {t.x0, t.y0, t.z0, t.x1, t.y1, t.z1};
    e.rect = {p.rectX0, p.rectY0, p.rectX1, p.rectY1};
    e.minKey = p.minKey;
    e.maxKey = p.maxKey;
    e.flags = 1;
    // The id is the prototype, which several placed tiles can share; index is what leads back to
    // the placed tile.
    e.id = static_cast<uint32_t>(static_cast<int32_t>(t.proto));
    e.index = static_cast<int32_t>(i);
    e.kind = 0;
    elems.push_back(e);
  }
  int64_t entityCount = 0;
  for (size_t i = 0; i < entities.size(); ++i) {
    LiveEntity& ent = entities[i];
    const auto& sb = ent.screenBox;
    if (!InView(sb[0], sb[1], sb[2], sb[3], cameraX, cameraY, width, height)) continue;
    // Baked after the view test, so entities off screen cost no baking.
    BakeEntity(ent);
    qs::SortElem e;
    e.box = {ent.box[0], ent.box[1], ent.box[2], ent.box[3], ent.box[4], ent.box[5]};
    e.rect = {sb[0], sb[1], sb[2], sb[3]};
    e.minKey = qs::MinDepthKey(ent.box[0], ent.box[2], ent.box[4]);
    e.maxKey = qs::MaxDepthKey(ent.box[3], ent.box[5], ent.box[1]);
    e.id = static_cast<uint32_t>(i) + qs::kEntityIdBase;
    e.index = static_cast<int32_t>(i);
    e.kind = 1;
    elems.push_back(e);
    ++entityCount;
  }

  // The largest key is painted first. The stable sort keeps equal keys in list order, so
  // overlapping tiles do not swap between frames.
  std::stable_sort(flat.begin(), flat.end(),
                   [this](size_t a, size_t b) { return placedTiles[a].maxKey > placedTiles[b].maxKey; });
  // Pointers are taken once elems is complete, because further growth could move its elements.
  std::vector<qs::SortElem*> order;
  order.reserve(elems.size());
  for (qs::SortElem& e : elems) order.push_back(&e);
  qs::SortEntitiesByDrawOrder(order);

  // Everything a step reads is settled here, on this thread: the bands only draw.
  drawSteps.clear();
  const TileSteps tiles{*this, cameraX, cameraY, drawSteps};
  for (size_t index : flat) tiles.Add(index);
  AddDecalSteps(cameraX, cameraY, &drawSteps);
  drawOrder.clear();
  for (const qs::SortElem* e : order) {
    if (e->kind == 0) {
      tiles.Add(static_cast<size_t>(e->index));
      continue;
    }
    const LiveEntity& ent = entities[e->index];
    // Recorded before the removed test, so picking has to skip removed entities itself.
    drawOrder.push_back(e->index);
    if (ent.removed) continue;
    for (const LiveEntity::Layer& layer : ent.layers) {
      if (!layer.on || layer.baked == nullptr) continue;
      drawSteps.push_back(PictureStep(DrawStep::kPlain, layer.baked->pixels.data(), layer.baked->width,
                                      layer.baked->height, int64_t{ent.anchor[0]} + layer.offsetX - cameraX,
                                      int64_t{ent.anchor[1]} + layer.offsetY - cameraY));
    }
  }

  // Bands of a few dozen rows, several per thread so that a band of heavy tiles does not hold
  // the others up. Each band clears its rows, then runs every step clipped to them.
  const qs::BlitTarget frame{pixels, width, height, cameraX, cameraY};
  const int threads = RenderThreadCount();
  constexpr int32_t kMinBandRows = 16;
  // With 4 threads and 600 rows this gives min(16, 37) = 16 bands of 38 rows, the last one holding
  // 30. A frame under 16 rows still gets one band.
  const int32_t bands = threads == 1 ? 1 : std::max(1, std::min(threads * 4, height / kMinBandRows));
  const int32_t rows = bands == 0 ? 0 : (height + bands - 1) / bands;
  const std::function<void(int)> drawBand = [&](int band) {
    const int32_t top = band * rows, bottom = std::min(height, top + rows);
    // Rounding the rows up can leave bands past the end: 16 threads and 1025 rows give 64 bands of
    // 17 rows, and bands 61 to 63 have nothing to draw.
    if (top >= bottom) return;
    std::memset(pixels + static_cast<size_t>(top) * static_cast<size_t>(width) * 4, 0,
                static_cast<size_t>(bottom - top) * static_cast<size_t>(width) * 4);
    DrawBand(drawSteps, frame, top, bottom);
  };
  renderPool->Run(height > 0 ? bands : 0, drawBand);

  if (stats != nullptr) {
    // Counts the tiles that passed the view test, including those for which no step was made.
    stats->tiles = static_cast<int64_t>(flat.size() + elems.size()) - entityCount;
    stats->entities = entityCount;
    stats->sorted = static_cast<int64_t>(elems.size());
  }
}

}  // namespace game
