// Loading a mission world into the scene: tiles, lights, entities, the navigation grid, the
// trigger script and the AI, with a one-line summary.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "resource/text_format.h"
#include "resource/tile.h"
#include "resource/util.h"
#include "resource/vfs.h"
#include "scene/scene.h"
#include "scene/shared_records.h"
#include "rules/combat.h"

namespace game {

namespace {

// Every frame of an animated tile prototype is decoded up front; together they may take at
// most this many pixels. A prototype whose frames do not fit any more is shown still.
constexpr uint64_t kAnimatedTilePixelBudget = uint64_t{32} << 20;

// The start values are crossed, the minimum at the largest number and the maximum at the smallest,
// so the first Widen replaces all four. A range that still has hi below lo was never widened.
constexpr int64_t kBoundsStartMin = std::numeric_limits<int64_t>::max();
constexpr int64_t kBoundsStartMax = std::numeric_limits<int64_t>::min();

struct Bounds {
  int64_t minX = kBoundsStartMin, minY = kBoundsStartMin;
  int64_t maxX = kBoundsStartMax, maxY = kBoundsStartMax;

  void Widen(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    minX = std::min(minX, x0);
    minY = std::min(minY, y0);
    maxX = std::max(maxX, x1);
    maxY = std::max(maxY, y1);
  }
};

// The printed size of a bounds range: 0 while nothing widened it.
long long Extent(int64_t lo, int64_t hi) {
  if (hi < lo) return 0;
  // The difference is taken in unsigned arithmetic because two signed 64-bit values can lie
  // farther apart than a signed one can hold. For -300 and 500 it gives 800.
  return static_cast<long long>(static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo));
}

// Decodes one frame into `out`, with its offset relative to the tile's origin.
bool DecodeTileFrame(qs::Tile& tile, int index, qs::DecodedTile* out) {
  // On failure the reason stays in `out->error` and the pixels are dropped, so no half-decoded
  // picture is kept. The size, offsets and `ok` are written only on success.
  std::string error;
  int width = 0, height = 0;
  if (!tile.DecodeFrame(index, &out->pixels, &width, &height, &error)) {
    out->error = error;
    out->pixels.clear();
    return false;
  }
  out->width = width;
  out->height = height;
  // Widened to 64 bits before subtracting, so extreme values from the file cannot overflow, then
  // clamped. A frame at x 10 in a tile whose origin is 30 gets the offset -20.
  out->offsetX = ClampToInt32(int64_t{tile.frames[index].x} - tile.header.headerValues[0]);
  out->offsetY = ClampToInt32(int64_t{tile.frames[index].y} - tile.header.headerValues[1]);
  out->frameCount = tile.frames.size();
  out->ok = true;
  return true;
}

uint64_t FramePixels(const qs::TileFrame& frame) {
  // A negative size counts as 0, and the product is formed in 64 bits, where two 32-bit sizes
  // cannot overflow it.
  return static_cast<uint64_t>(std::max(frame.image.width, 0)) * static_cast<uint64_t>(std::max(frame.image.height, 0));
}

std::string GridTooLarge(const qs::World& w) {
  char text[160];
  // The bounds are inclusive, hence the + 1: cells 0 to 99 make 100. Widening comes first so that
  // bounds far apart still print correctly.
  std::snprintf(text, sizeof text, "navigation grid of %lld x %lld cells is too large",
                static_cast<long long>(int64_t{w.boundsMax[0]} - w.boundsMin[0] + 1),
                static_cast<long long>(int64_t{w.boundsMax[2]} - w.boundsMin[2] + 1));
  return text;
}

uint64_t ColumnKey(int32_t x0, int32_t z0) {
  // Both halves pass through uint32_t so that a negative z0 is not sign-extended over the x half:
  // (1, -1) becomes 0x00000001FFFFFFFF.
  return static_cast<uint64_t>(static_cast<uint32_t>(x0)) << 32 | static_cast<uint32_t>(z0);
}

}  // namespace

// Fills the grid in three stages: floors, then everything that is not a floor, then the open
// ground derived from both. Scenery therefore always meets a grid whose floors are complete,
// whatever the order of tiles in the map. Returns false, with the reason in `error`, when the grid
// refuses the bounds.
bool Scene::BuildNavGrid(std::string* error) {
  const qs::World& w = world;
  if (!nav.Reset(w.boundsMin[0], w.boundsMin[2], w.boundsMax[0], w.boundsMax[2])) {
    if (error) *error = GridTooLarge(w);
    return false;
  }
  const size_t protoCount = w.tileProtos.size();
  // Prototype 0 and numbers past the table are left out. Hidden tiles are too, whatever
  // `showInvisible` says: that option changes what is drawn, not where one can walk.
  auto usable = [&](const qs::TileInstance& t) {
    return t.proto > 0 && static_cast<size_t>(t.proto) < protoCount && !(t.flags & qs::kTileHidden);
  };
  for (const qs::TileInstance& t : w.tiles) {
    if (!usable(t)) continue;
    const qs::TileHeader& header = w.tileProtos[t.proto].header;
    // The tile's top, y1, is what is handed over as the floor's height, not its bottom.
    if (IsFloorKind(header.headerBytes[3])) nav.AddFloor(t.x0, t.z0, t.x1, t.z1, t.y1, header.headerBytes[4]);
  }
  for (const qs::TileInstance& t : w.tiles) {
    if (!usable(t)) continue;
    const qs::TileHeader& header = w.tileProtos[t.proto].header;
    if (!IsFloorKind(header.headerBytes[3])) nav.AddScenery(t.x0, t.z0, t.x1, t.z1, t.y1, CoverKindOf(header.flags));
  }
  nav.BuildOpenGround();
  return true;
}

// Outside the grid it returns false and leaves both outputs untouched. Inside, `floor` may still
// be kNoFloor, and a cell counts as blocked if either the scenery or the current dynamic blockers
// hold it.
bool Scene::CellState(int x, int z, int* floor, bool* blocked) const {
  if (!nav.Inside(x, z)) return false;
  const size_t i = nav.Index(x, z);
  *floor = nav.floor[i];
  *blocked = nav.staticBlocked[i] || nav.dynamicBlocked[i];
  return true;
}

// Returns false only for an unreadable world, a grid that is too large or an unusable save; the
// scene may then be partly filled. Missing or broken tiles, damaged mission entities and a script
// that does not load leave gaps but let the mission start.
bool Scene::Load(const std::string& path, const SceneOptions& loadOptions, std::string* error) {
  options = loadOptions;
  missionPath = path;
  std::string message;
  if (!world.Load(path, &message)) {
    if (error) *error = message;
    return false;
  }
  if (!world.entities.error.empty()) qs::PrintVisible(stderr, "mission entities: %s\n", world.entities.error);
  // The grid is sized from the map's bounds: refuse an implausible map before any work.
  if (!NavGridFits(world.boundsMin[0], world.boundsMin[2], world.boundsMax[0], world.boundsMax[2])) {
    if (error) *error = GridTooLarge(world);
    return false;
  }

  // A null or empty save means a fresh start. Otherwise the save is read into a world of its own
  // and checked completely before anything is moved, so a refused save leaves the mission's
  // entities as they were.
  if (options.saveWorld && !options.saveWorld->empty()) {
    qs::World save;
    save.streamLimit = qs::SaveStreamLimit(options.saveWorld->size());
    if (!save.LoadFromMemory(*options.saveWorld, path + " (save)", &message)) {
      if (error) *error = message;
      return false;
    }
    if (!save.isSave) {
      if (error) *error = "the supplied world is not a save (no <sgd> section)";
      return false;
    }
    if (!save.entities.error.empty()) {
      if (error) *error = "save world entities: " + save.entities.error;
      return false;
    }
    // A save without an entity file would wipe the mission's entities.
    if (save.entityFileEnd == 0) {
      if (error) *error = "save world entities: the save has no entity file";
      return false;
    }
    // Only the entity side comes from the save; tiles, bounds and header stay the mission's, so
    // the grid check above still holds. The surrounding bytes, offsets and counts move along with
    // the entities because they describe the same save.
    world.entities = std::move(save.entities);
    world.bytesBefore = std::move(save.bytesBefore);
    world.bytesAfter = std::move(save.bytesAfter);
    world.entityFileOffset = save.entityFileOffset;
    world.entityFileEnd = save.entityFileEnd;
    world.classCount = save.classCount;
    world.eshCount = save.eshCount;
  }

  // The indexes are made before the caches, which are handed raw pointers to them.
  tileIndex = std::make_unique<qs::PathIndex>(options.tilesRoot, "tiles/", ".til");
  spriteIndex = std::make_unique<qs::PathIndex>(options.spritesRoot, "sprites/", ".spr");
  entityIndex = std::make_unique<qs::PathIndex>(options.entitiesRoot, "entities/", ".ent");
  sprites = std::make_unique<qs::SpriteCache>(spriteIndex.get());
  protos = std::make_unique<qs::EntProtoCache>(entityIndex.get());
  naturalWeapons.clear();  // read from the prototypes above

  const size_t protoCount = world.tileProtos.size();
  // Both tables have one slot per prototype, so a tile's `proto` indexes them directly. Slot 0 is
  // not decoded, as the loop below starts at 1.
  decodedTiles.assign(protoCount, qs::DecodedTile());
  tileFrames.assign(protoCount, {});
  size_t decoded = 0, failed = 0;
  animatedProtos = 0;
  uint64_t animatedPixels = 0;
  for (size_t k = 1; k < protoCount; ++k) {
    const qs::TileProto& proto = world.tileProtos[k];
    // A prototype no tile uses counts neither as decoded nor as failed. With ten in use and two
    // missing, the summary reads 8/10.
    if (proto.useCount == 0) continue;
    qs::DecodedTile& first = decodedTiles[k];
    std::string location;
    if (!tileIndex->Find(proto.name, &location)) {
      first.error = "not found";
      ++failed;
      continue;
    }
    std::vector<uint8_t> bytes;
    if (!qs::ReadWholeFile(location, &bytes, &first.error)) {
      ++failed;
      continue;
    }
    // Listed as soon as it has been read, so a file that then fails to decode is still among the
    // mission's assets.
    assetFiles.push_back(location);
    qs::Tile tile;
    std::string tileError;
    if (!tile.Load(bytes, &tileError) || tile.frames.empty()) {
      first.error = tileError.empty() ? "no frames" : tileError;
      ++failed;
      continue;
    }
    if (!DecodeTileFrame(tile, 0, &first)) {
      ++failed;
      continue;
    }
    ++decoded;
    if (tile.frames.size() < 2) continue;
    uint64_t pixels = 0;
    // Each frame is charged at least the size of frame 0, because one that fails to decode is
    // replaced by a copy of it. A 100 x 100 first frame and a 10 x 10 second cost 20000 pixels.
    for (const qs::TileFrame& frame : tile.frames) pixels += std::max(FramePixels(frame), FramePixels(tile.frames[0]));
    // Compared with what is left rather than by adding to the total: `animatedPixels` stays within
    // the budget, so the subtraction cannot wrap. With 30000000 of 33554432 pixels spent, a
    // prototype needing 4000000 is shown still and charged nothing, so a smaller one after it may
    // yet fit.
    if (pixels > kAnimatedTilePixelBudget - animatedPixels) {
      std::fprintf(stderr, "  tile %s: %zu frames exceed the animation budget (shown still)\n",
                   qs::Visible(proto.name).c_str(),
                   tile.frames.size());
      continue;
    }
    animatedPixels += pixels;
    std::vector<qs::DecodedTile>& frames = tileFrames[k];
    frames.push_back(first);
    for (size_t f = 1; f < tile.frames.size(); ++f) {
      qs::DecodedTile frame;
      // A broken later frame shows the first picture instead of being skipped, which keeps frame
      // numbers and list positions equal.
      if (!DecodeTileFrame(tile, static_cast<int>(f), &frame)) frame = first;
      frames.push_back(std::move(frame));
    }
    ++animatedProtos;
  }

  // A diagnostic listing, switched on by the variable being set at all, whatever its value. It
  // goes through all tiles once for each animated prototype.
  if (std::getenv("KORVANE_ANIM_TILES")) {
    for (size_t k = 1; k < protoCount; ++k) {
      if (tileFrames[k].size() < 2) continue;
      size_t placements = 0;
      const qs::TileInstance* firstTile = nullptr;
      for (const qs::TileInstance& t : world.tiles) {
        if (t.proto < 0 || static_cast<size_t>(t.proto) != k) continue;
        if (!firstTile) firstTile = &t;
        ++placements;
      }
      qs::PrintVisible(stderr, "animated tile proto %zu  %s  frames %zu  placements %zu  first %lld,%lld,%lld\n", k,
                       world.tileProtos[k].name, tileFrames[k].size(), placements,
                       static_cast<long long>(firstTile ? firstTile->x0 : 0),
                       static_cast<long long>(firstTile ? firstTile->y0 : 0),
                       static_cast<long long>(firstTile ? firstTile->z0 : 0));
    }
  }

  lighting.enabled = options.lightsOn;
  lighting.time = options.hasClock ? qs::WorldTime::FromHourMinute(options.clockHour, options.clockMinute)
                                   : qs::WorldTime::FromMillis(0);
  // Base 0 derives both colours from the time of day. Base 1 takes the ambient colour from map
  // header floats 0 to 2, and other values use full white; both take the extra colour from floats
  // 3 to 5.
  if (options.lightBase == 0) {
    qs::ComputeTimeOfDayLighting(lighting.time, lighting.extra, lighting.ambient);
  } else {
    for (int i = 0; i < 3; ++i) {
      lighting.ambient[i] = options.lightBase == 1 ? world.MapHeaderFloat(i) : 1.0f;
      lighting.extra[i] = world.MapHeaderFloat(3 + i);
    }
  }
  for (const qs::EntityInstance& instance : world.entities.instances) {
    if (instance.className != "Light" || !instance.hasFrame) continue;
    const qs::EntProto* proto = instance.entPath.empty() ? nullptr : protos->Get(instance.entPath, nullptr);
    qs::SceneLight light = qs::BuildSceneLight(instance, proto ? &proto->block.properties : nullptr);
    // The two flicker lists and `lighting.lights` grow together, one entry per light, so one index
    // serves all three.
    flickerPeriods.push_back(light.rateOfChange);
    flickerClocks.push_back(0);
    lighting.lights.push_back(std::move(light));
  }

  // Worked on as a copy, so the height found here does not replace the "not given" mark in
  // `options`. That mark, the smallest int64_t, asks for the lowest tile bottom over the point:
  // bottoms at 4 and -8 give -8, and no tile gives 0.
  SceneOptions view = options;
  if (view.hasInside && view.insideY == std::numeric_limits<int64_t>::min()) {
    bool found = false;
    int64_t lowest = 0;
    for (const qs::TileInstance& t : world.tiles) {
      if (t.proto <= 0) continue;
      if (t.x0 > view.insideX || view.insideX > t.x1 || t.z0 > view.insideZ || view.insideZ > t.z1) continue;
      if (!found || t.y0 < lowest) lowest = t.y0;
      found = true;
    }
    view.insideY = found ? lowest : 0;
  }

  // For each corner position, the lowest bottom among tiles of kind 1. The placing loop needs it
  // complete, since a lower tile may come later in the list.
  std::unordered_map<uint64_t, int32_t> lowestFloor;
  for (const qs::TileInstance& t : world.tiles) {
    if (t.proto <= 0 || static_cast<size_t>(t.proto) >= protoCount) continue;
    if (world.tileProtos[t.proto].header.headerBytes[3] != 1) continue;
    auto [it, added] = lowestFloor.emplace(ColumnKey(t.x0, t.z0), t.y0);
    if (!added) it->second = std::min(it->second, t.y0);
  }

  Bounds bounds;
  size_t invisible = 0, roofs = 0;
  placedTiles.clear();
  placedTiles.reserve(world.tiles.size());
  for (size_t i = 0; i < world.tiles.size(); ++i) {
    const qs::TileInstance& t = world.tiles[i];
    if (t.proto < 0 || static_cast<size_t>(t.proto) >= protoCount || !decodedTiles[t.proto].ok) continue;
    if (!view.showInvisible && (t.flags & qs::kTileHidden)) {
      ++invisible;
      continue;
    }
    const qs::TileHeader& header = world.tileProtos[t.proto].header;
    if (view.hasInside &&
        qs::TileInstanceRoofHidden(t, header, view.insideX, view.insideY, view.insideZ, view.insideScale)) {
      ++roofs;
      continue;
    }
    const qs::DecodedTile& picture = decodedTiles[t.proto];
    // Projects the tile's low corner to the screen: x goes right, z left, and x, z and height all
    // go up. The cell (10, 2, 4) lands at 6 * 6 = 36 and -14 - 42 = -56.
    const int64_t baseX = 6 * (int64_t{t.x0} - t.z0);
    const int64_t baseY = -7 * int64_t{t.y0} - 3 * (int64_t{t.x0} + t.z0);
    PlacedTile placed;
    placed.instance = static_cast<int64_t>(i);
    placed.proto = t.proto;
    placed.rectX0 = ClampToInt32(baseX + picture.offsetX);
    placed.rectY0 = ClampToInt32(baseY + picture.offsetY);
    placed.rectX1 = ClampToInt32(int64_t{placed.rectX0} + picture.width);
    placed.rectY1 = ClampToInt32(int64_t{placed.rectY0} + picture.height);
    // The two keys bracket 7 (x + z) - 6 y over the tile's box: the largest takes the far corner
    // and the bottom, the smallest the near corner and the top. A box of x and z 0 to 3 and y 0 to
    // 1 gives 42 and -6.
    placed.maxKey = 7 * (int64_t{t.x1} + t.z1) - 6 * int64_t{t.y0};
    placed.minKey = 7 * (int64_t{t.x0} + t.z0) - 6 * int64_t{t.y1};
    placed.bottomY = t.y0;
    placed.flat = header.headerBytes[3] == 1;
    if (placed.flat) {
      auto column = lowestFloor.find(ColumnKey(t.x0, t.z0));
      const int64_t above = column == lowestFloor.end() ? 0 : int64_t{t.y0} - column->second;
      // A tile lying 1 to 4 cells above the lowest one at its corner is not treated as flat. Over
      // a floor at 0, one at 3 loses the mark, while those at 0 and 5 keep it.
      if (above >= 1 && above <= 4) placed.flat = false;
    }
    bounds.Widen(placed.rectX0, placed.rectY0, placed.rectX1, placed.rectY1);
    placedTiles.push_back(placed);
  }

  ResolveEntities();

  for (const qs::EntityInstance& instance : world.entities.instances) {
    std::string location;
    if (!instance.entPath.empty() && entityIndex->Find(instance.entPath, &location)) assetFiles.push_back(location);
  }
  // Sorted first because std::unique drops only neighbouring duplicates, and entities that share a
  // file each added it.
  std::sort(assetFiles.begin(), assetFiles.end());
  assetFiles.erase(std::unique(assetFiles.begin(), assetFiles.end()), assetFiles.end());

  for (LiveEntity& e : entities) {
    // The frame is refreshed before `screenBox` is read, so the bounds cover the picture as it is
    // shown at the start.
    RefreshEntityFrame(e);
    bounds.Widen(e.screenBox[0], e.screenBox[1], e.screenBox[2], e.screenBox[3]);
  }
  screenMinX = bounds.minX;
  screenMinY = bounds.minY;
  screenMaxX = bounds.maxX;
  screenMaxY = bounds.maxY;

  if (!BuildNavGrid(&message)) {
    if (error) *error = message;
    return false;
  }
  AttachTurrets();
  // Needs the grid built above, since it marks the cells the entities hold.
  RefreshDynamicBlockers();
  ShareEqualRecords(entities);

  size_t animatedEntities = 0, flickering = 0;
  for (const LiveEntity& e : entities) animatedEntities += e.animated;
  // A light counts as flickering only with both a positive period and a list of intensities to
  // step through.
  for (const qs::SceneLight& light : lighting.lights) flickering += light.rateOfChange > 0 && !light.intensity.empty();
  char summary[512];
  std::snprintf(summary, sizeof summary,
                "tiles %zu/%zu protos (%zu animated), %zu placed (%zu invisible, %zu roof); entities %zu (%zu "
                "animated); lights %zu (%zu flickering); nav %dx%d cells (%zu walkable); screen %lldx%lld",
                decoded, decoded + failed, animatedProtos, placedTiles.size(), invisible, roofs, entities.size(),
                animatedEntities, lighting.lights.size(), flickering, nav.width, nav.depth, nav.WalkableCount(),
                Extent(screenMinX, screenMaxX), Extent(screenMinY, screenMaxY));
  loadSummary = summary;

  std::string scriptError;
  // A script that fails to load does not stop the mission; its error goes into the summary.
  if (script.Load(path, &scriptError)) {
    loadSummary += "; " + script.summary;
  } else {
    loadSummary += "; script: " + scriptError;
  }
  LoadAI();
  char aiPart[192];
  std::snprintf(aiPart, sizeof aiPart, "; ai %zu baseAI, %zu controllers", aiStates.size(), controllers.size());
  loadSummary += aiPart;
  return true;
}

}  // namespace game
