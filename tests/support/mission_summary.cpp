/*
 * Reads a MissionBuilder's own tables back and derives the counts and sizes a load of that mission
 * should report, so a test can compare the two. ExpectSummary first settles which tile prototypes
 * are usable, because the pass over placed tiles skips the others. That pass collects floor cells,
 * blocked cells and the screen extent, from which the navigation and screen figures follow; entity
 * slots are handled last and independently. The helpers decode property payloads and tile bytes,
 * and Head turns the finished figures into text.
 */
#include "support/mission_summary.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

namespace fixture {

namespace {

constexpr uint16_t kInvisibleFlag = 0x0080;
constexpr uint8_t kFloorKind = 1;

// The text of a narrow string property the builder wrote; empty when there is none.
std::string RecordText(const EshBuilder& props, const std::string& name) {
  // The first record of that name with room for a length word decides the result; shorter payloads
  // are passed over.
  for (const EshBuilder::Record& r : props.records) {
    if (r.name != name || r.payload.size() < 4) continue;
    uint32_t length = 0;
    std::memcpy(&length, r.payload.data(), 4);
    // The top bit of the length word is not part of the count: 0x80000005 means five characters. A
    // length that runs past the payload yields an empty text instead of a read beyond its end.
    length &= 0x7FFFFFFFu;
    if (r.payload.size() < 4 + size_t{length}) return "";
    return std::string(r.payload.begin() + 4, r.payload.begin() + 4 + length);
  }
  return "";
}

int32_t RecordInt(const EshBuilder& props, const std::string& name) {
  for (const EshBuilder::Record& r : props.records) {
    // Only a payload of exactly four bytes is read as an integer, so a missing property and a
    // stored 0 look alike to the caller.
    if (r.name != name || r.payload.size() != 4) continue;
    int32_t value = 0;
    std::memcpy(&value, r.payload.data(), 4);
    return value;
  }
  return 0;
}

bool HasRecord(const EshBuilder& props, const std::string& name) {
  return std::any_of(props.records.begin(), props.records.end(), [&](const EshBuilder::Record& r) { return r.name == name; });
}

// The number of frames the `<tiledata>` block of a tile file the builder wrote declares.
uint32_t TileFrames(const Bytes& file) {
  static const char kTag[] = "<tiledata>";
  // sizeof kTag is 11, the ten characters plus the terminating zero, so a match includes the zero
  // after the tag and the version text starts right behind it. The loop bound keeps the comparison
  // inside the file.
  for (size_t at = 0; at + sizeof kTag + 6 <= file.size(); ++at) {
    if (std::memcmp(file.data() + at, kTag, sizeof kTag) != 0) continue;
    size_t count = at + sizeof kTag;
    while (count < file.size() && file[count] != 0) ++count;  // the version text
    uint32_t frames = 0;
    // The count follows the version text's zero, hence the offset of 1 and the need for five
    // bytes. A file that ends earlier leaves 0, which ExpectSummary takes as unusable.
    if (count + 5 <= file.size()) std::memcpy(&frames, file.data() + count + 1, 4);
    return frames;
  }
  return 0;
}

}  // namespace

std::string ExpectedSummary::Head() const {
  char text[512];
  // The roof count is a literal 0 in the format, not a computed figure.
  std::snprintf(text, sizeof text,
                "tiles %zu/%zu protos (%zu animated), %zu placed (%zu invisible, 0 roof); entities %zu (%zu animated); "
                "lights %zu (%zu flickering); nav %dx%d cells (%zu walkable); screen %lldx%lld",
                protosOk, protosUsed, animatedProtos, placed, invisible, entities, animatedEntities, lights, flickering,
                navWidth, navHeight, walkable, static_cast<long long>(screenWidth),
                static_cast<long long>(screenHeight));
  return text;
}

ExpectedSummary ExpectSummary(const MissionBuilder& m) {
  ExpectedSummary s;
  const std::vector<TileProtoSpec>& protos = m.map.protos;
  std::set<int16_t> used;
  for (const auto& region : m.map.regions) {
    for (const PlacedTile& t : region.tiles) {
      // Index 0 and indices past the table are not counted as used. The set counts a prototype
      // once however many tiles share it.
      if (t.proto > 0 && static_cast<size_t>(t.proto) < protos.size()) used.insert(t.proto);
    }
  }
  std::set<int16_t> ok;
  for (int16_t p : used) {
    // A prototype without a written file, as MissingProto makes, stays in `used` but not in `ok`,
    // so protosOk drops below protosUsed.
    auto file = m.files.find(protos[p].name);
    if (file == m.files.end() || TileFrames(file->second) == 0) continue;
    ok.insert(p);
    if (TileFrames(file->second) >= 2) ++s.animatedProtos;
  }
  s.protosUsed = used.size();
  s.protosOk = ok.size();

  // Placed tiles; floors lay walkable cells and draw their diamonds, anything else standing
  // on them blocks its footprint.
  std::set<std::pair<int32_t, int32_t>> floor, blocked;
  // The limits start inverted so that the first floor tile replaces all four; if they are still
  // inverted after the loop, there was no floor.
  int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
  for (const auto& region : m.map.regions) {
    for (const PlacedTile& t : region.tiles) {
      if (!ok.count(t.proto)) continue;
      // An invisible tile is counted here and then dropped: it neither lays floor nor blocks a
      // cell.
      if (t.flags & kInvisibleFlag) {
        ++s.invisible;
        continue;
      }
      ++s.placed;
      const auto& b = t.box;  // x0, y0, z0, x1, y1, z1
      const bool isFloor = protos[t.proto].tile.headerBytes[3] == kFloorKind;
      // The upper edge is exclusive, so a box from 0 to 4 covers cells 0 to 3. The max gives a
      // tile with no extent along an axis one cell there.
      for (int32_t x = b[0]; x < std::max(b[3], b[0] + 1); ++x) {
        for (int32_t z = b[2]; z < std::max(b[5], b[2] + 1); ++z) (isFloor ? floor : blocked).insert({x, z});
      }
      if (!isFloor) continue;
      // A point projects to x = 6 * (x - z) and y = -3 * (x + z) - 7 * height. A 4 x 4 floor at
      // the origin spans -24 to 24 across and -24 to 0 down, the 48 x 24 of the plain TileLook.
      minX = std::min<int64_t>(minX, 6 * (b[0] - b[5]));
      maxX = std::max<int64_t>(maxX, 6 * (b[3] - b[2]));
      minY = std::min<int64_t>(minY, -3 * (b[3] + b[5]) - 7 * b[1]);
      maxY = std::max<int64_t>(maxY, -3 * (b[0] + b[2]) - 7 * b[1]);
    }
  }
  // The bounds count as inclusive, so 0 to 31 gives 32 cells.
  s.navWidth = m.map.boundsMax[0] - m.map.boundsMin[0] + 1;
  s.navHeight = m.map.boundsMax[2] - m.map.boundsMin[2] + 1;
  for (const auto& cell : floor) {
    bool inside = cell.first >= 0 && cell.first < s.navWidth && cell.second >= 0 && cell.second < s.navHeight;
    // Blocking is tested only now, when both sets are complete, so the order in which floors and
    // walls were placed does not matter.
    if (inside && !blocked.count(cell)) ++s.walkable;
  }
  if (minX <= maxX) {
    s.screenWidth = maxX - minX;
    s.screenHeight = maxY - minY;
  }

  // Entities: drawn when placed with a frame, not an editor marker, and their prototype names
  // a sprite the builder wrote; animated when that sprite has two frames or more.
  for (const auto& slot : m.entities.slots) {
    if (!slot.props || slot.classIndex >= m.entities.classes.size()) continue;
    const std::string& className = m.entities.classes[slot.classIndex];
    const EshBuilder& props = *slot.props;
    if (!HasRecord(props, "frame")) continue;
    if (className == "Light") {
      ++s.lights;
      // A light flickers only with both a positive rate and a non-empty intensity string.
      if (RecordInt(props, "Rate of change (ms)") > 0 && !RecordText(props, "Intensity string (a-z)").empty()) {
        ++s.flickering;
      }
      continue;
    }
    if (className == "SpawnPoint" || className == "WayPoint") continue;
    auto proto = m.prototypeProps.find(RecordText(props, "EntPath"));
    if (proto == m.prototypeProps.end()) continue;
    // The prototype names its sprite without the extension while spriteLooks is keyed by file
    // path: "sprites/units/guard" is looked up as "sprites/units/guard.spr".
    auto look = m.spriteLooks.find(RecordText(proto->second, "Sprite") + ".spr");
    if (look == m.spriteLooks.end()) continue;
    ++s.entities;
    if (look->second.frames >= 2) ++s.animatedEntities;
  }
  return s;
}

}  // namespace fixture
