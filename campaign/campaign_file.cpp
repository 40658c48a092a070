/*
 * Parses a campaign file section by section, in the order the sections are stored, into a
 * CampaignFile. The helpers share one Reader, so each must consume exactly its own section or the
 * next one starts at the wrong byte. A wrong tag or malformed block returns its own message at
 * once, while many short reads only set the reader's failed flag, which ends the loops and is
 * reported at the end of LoadFromMemory. Tile art is only measured while loading; TileArt decodes
 * it later from the kept file bytes. The lookups turn map positions into tiles and core missions.
 */
#include "campaign/campaign_file.h"

#include <cstdlib>

#include "resource/esh.h"
#include "resource/reader.h"
#include "resource/text_format.h"
#include "resource/util.h"
#include "resource/vfs.h"
#include "resource/zar.h"

namespace game {

namespace {

constexpr int32_t kMaxGridEdge = 4096;
constexpr int32_t kMaxTileArray = 100000;
// The fewest bytes a tile can take: its token with a one-byte version field, three empty
// arrays and the art flag. A grid asking for more tiles than that is cut inside the tiles.
constexpr uint64_t kMinTileBytes = sizeof("<campaign_tile>") + 1 + 3 * 4 + 1;

// An int32 count followed by that many int32 values.
std::vector<int32_t> ReadTileArray(qs::Reader& r) {
  int32_t count = r.I32();
  std::vector<int32_t> values;
  // A count of zero or less is an empty array, not an error.
  if (r.failed || count <= 0) return values;
  if (count > kMaxTileArray) {
    r.Fail("bad tile array");
    return values;
  }
  // Checked before the resize, so a damaged count cannot reserve more memory than the file could
  // fill.
  if (static_cast<uint64_t>(count) * 4 > r.Remaining()) {
    r.Fail("read past end");
    return values;
  }
  values.resize(static_cast<size_t>(count));
  for (int32_t& v : values) v = r.I32();
  return values;
}

// Measures the tile's <zar> block without decoding it. False for anything malformed.
bool MeasureTileArt(qs::Reader& r, CampaignTile* tile) {
  // The offset is taken before the token is read, because TileArt hands the whole block, token
  // included, to the image reader.
  tile->artOffset = r.position;
  std::string tag;
  int version = 0;
  r.FormatToken(&tag, &version);
  if (r.failed || tag != "<zar>" || version < 2 || version > 4) return false;
  tile->artWidth = r.I32();
  tile->artHeight = r.I32();
  // A non-zero byte announces a colour table of four bytes per entry, at most 256 entries; version
  // 4 has one more byte after it.
  if (r.U8() != 0) {
    uint32_t colours = r.U32();
    if (r.failed || colours > 256) return false;
    r.Skip(static_cast<uint64_t>(colours) * 4);
    if (version >= 4) r.Skip(1);
  }
  uint32_t payload = r.U32();
  r.Skip(payload);
  // Covers the sizes read above as well as the two skips, so artSize is set only for a block that
  // lies wholly inside the file.
  if (r.failed) return false;
  tile->artSize = r.position - tile->artOffset;
  return true;
}

std::vector<std::string> ReadStringList(qs::Reader& r) {
  std::vector<std::string> list;
  int32_t count = r.I32();
  // Nothing is reserved from the count: a negative one gives an empty list, and one that is too
  // large ends when the data does. A string cut short is not added.
  for (int32_t i = 0; i < count && !r.failed; ++i) {
    std::string text = r.LengthPrefixedString();
    if (!r.failed) list.push_back(std::move(text));
  }
  return list;
}

// int32 count, then count int32 values (none when the count is below 1).
std::vector<int32_t> ReadIntList(qs::Reader& r) {
  std::vector<int32_t> list;
  int32_t count = r.I32();
  for (int32_t i = 0; i < count && !r.failed; ++i) {
    int32_t v = r.I32();
    if (!r.failed) list.push_back(v);
  }
  return list;
}

// Case is ignored, and any text other than the two words reads as covered.
int32_t StateFromText(const std::string& text) {
  std::string lower = qs::Lower(text);
  if (lower == "uncovered") return kMissionUnCovered;
  if (lower == "visited") return kMissionVisited;
  return kMissionCovered;
}

bool ReadTiles(qs::Reader& r, CampaignFile* file, std::string* error) {
  file->columns = r.I32();
  file->rows = r.I32();
  file->tilePixels = r.I32();
  if (r.failed) return qs::Fail(error, "truncated campaign file");
  if (file->columns < 1 || file->columns > kMaxGridEdge || file->rows < 1 || file->rows > kMaxGridEdge) {
    return qs::Fail(error, "implausible campaign grid");
  }
  const uint64_t count = static_cast<uint64_t>(file->columns) * static_cast<uint64_t>(file->rows);
  // Tested before the tiles are allocated. sizeof counts the literal's closing zero, so a tile
  // needs at least 16 + 1 + 12 + 1 = 30 bytes here, and 3000 remaining bytes allow no more than
  // 100 tiles.
  if (count > r.Remaining() / kMinTileBytes) return qs::Fail(error, "truncated campaign tiles");
  // Replaces the tiles of an earlier load, whereas the lists read later are appended to.
  file->tiles.assign(count, CampaignTile{});
  for (int32_t c = 0; c < file->columns; ++c) {
    for (int32_t row = 0; row < file->rows; ++row) {
      // Tiles are stored column by column, in the file as in the vector: with 24 rows, column 2,
      // row 3 is index 2 * 24 + 3 = 51.
      CampaignTile& tile = file->tiles[static_cast<size_t>(c) * file->rows + row];
      std::string tag;
      r.FormatToken(&tag, nullptr);
      if (r.failed) return qs::Fail(error, "truncated campaign tiles");
      if (tag != "<campaign_tile>") {
        return qs::Fail(error, "expected <campaign_tile> at " + std::to_string(c) + "," + std::to_string(row) +
                               " got '" + qs::Visible(tag) + "'");
      }
      tile.forceWeights = ReadTileArray(r);
      tile.specialChances = ReadTileArray(r);
      tile.landscapeWeights = ReadTileArray(r);
      tile.hasArt = r.U8() != 0;
      // The failed test comes before the measuring, so a file that ends at the art flag is
      // reported as truncated and not as bad art.
      if (tile.hasArt && !r.failed && !MeasureTileArt(r, &tile)) return qs::Fail(error, "bad <zar> in campaign tile");
      if (r.failed) return qs::Fail(error, "truncated campaign tiles");
    }
  }
  return true;
}

bool ReadBitmap(qs::Reader& r, CampaignFile* file, std::string* error) {
  if (r.Remaining() < 6) return qs::Fail(error, "truncated world map bitmap");
  // Looks ahead without moving the reader: the BMP header holds the file size as a little-endian
  // number in bytes 2 to 5, and the decoder needs the block from its first byte.
  const uint8_t* p = r.data + r.position;
  uint32_t size = static_cast<uint32_t>(p[2]) | static_cast<uint32_t>(p[3]) << 8 |
                  static_cast<uint32_t>(p[4]) << 16 | static_cast<uint32_t>(p[5]) << 24;
  if (p[0] != 'B' || p[1] != 'M' || size > r.Remaining()) return qs::Fail(error, "world map bitmap is not a BMP");
  // A bitmap of an unsupported kind leaves the terrain not loaded, and the campaign still loads
  // without a speed map.
  DecodeBmpGrey(p, size, &file->terrain);
  r.Skip(size);
  return true;
}

// Reads the reveal states, which carry their own column and row counts. An empty grid is accepted
// and leaves the tiles hidden.
void ReadTileValues(qs::Reader& r, CampaignFile* file) {
  int32_t columns = r.I32();
  int32_t rows = r.I32();
  if (r.failed || columns <= 0 || rows <= 0) return;
  // Dividing the remaining bytes avoids multiplying the product by four, and the test spares the
  // loop from running through a huge damaged grid.
  if (static_cast<uint64_t>(columns) * static_cast<uint64_t>(rows) > r.Remaining() / 4) {
    r.Fail("read past end");
    return;
  }
  for (int32_t c = 0; c < columns; ++c) {
    for (int32_t row = 0; row < rows; ++row) {
      int32_t value = r.I32();
      // Values beyond the tile grid are still read, to keep the position right, but dropped. When
      // the file refers to another campaign and no tiles were loaded, that applies to all of them.
      if (c < file->columns && row < file->rows) {
        file->tiles[static_cast<size_t>(c) * file->rows + row].revealState = value;
      }
    }
  }
}

bool ReadCores(qs::Reader& r, CampaignFile* file, std::string* error) {
  int32_t count = r.I32();
  for (int32_t i = 0; i < count && !r.failed; ++i) {
    qs::Esh block;
    std::string blockError;
    if (!block.Read(r, &blockError)) return qs::Fail(error, "core mission " + std::to_string(i) + ": " + blockError);
    CoreMission core;
    block.GetString("Name", &core.name);
    block.GetString("MissionFile", &core.missionFile);
    block.GetInt("Loc x", &core.locX);
    block.GetInt("Loc y", &core.locY);
    block.GetInt("Radius", &core.radius);
    std::string state;
    // Without a state in the block the mission keeps its default, covered.
    if (block.GetString("State", &state)) core.state = StateFromText(state);
    block.GetBool("Is Bunker", &core.isBunker);
    block.GetBool("vehicleMission", &core.vehicleMission);
    block.GetBool("specialMission", &core.specialMission);
    file->cores.push_back(std::move(core));
  }
  return true;
}

bool ReadSpecials(qs::Reader& r, CampaignFile* file, std::string* error) {
  int32_t count = r.I32();
  for (int32_t i = 0; i < count && !r.failed; ++i) {
    qs::Esh block;
    std::string blockError;
    if (!block.Read(r, &blockError)) return qs::Fail(error, "special mission " + std::to_string(i) + ": " + blockError);
    SpecialMission special;
    block.GetString("Name", &special.name);
    block.GetString("MissionFile", &special.missionFile);
    block.GetInt("Radius", &special.radius);
    block.GetBool("Should Morph", &special.shouldMorph);
    block.GetBool("Once Only", &special.onceOnly);
    file->specials.push_back(std::move(special));
  }
  return true;
}

bool ReadForces(qs::Reader& r, CampaignFile* file, std::string* error) {
  int32_t count = r.I32();
  for (int32_t i = 0; i < count && !r.failed; ++i) {
    std::string tag;
    r.FormatToken(&tag, nullptr);
    if (tag != "<random_force>") {
      return qs::Fail(error, "expected <random_force>, got '" + qs::Visible(tag) + "'");
    }
    ForceDef force;
    force.name = r.LengthPrefixedString();
    force.note = r.LengthPrefixedString();
    force.minCount = r.I32();
    force.maxCount = r.I32();
    force.enabled = r.U8() != 0;
    // Units, counts and weights are three parallel lists stored one after the other, so all are
    // read before the members can be put together.
    std::vector<std::string> units = ReadStringList(r);
    std::vector<int32_t> counts = ReadIntList(r);
    std::vector<int32_t> weights = ReadIntList(r);
    force.note2 = r.LengthPrefixedString();
    for (size_t u = 0; u < units.size(); ++u) {
      ForceMember member;
      member.unit = units[u];
      // The unit list decides how many members there are. With three units and two counts the
      // third member gets a count of 0; surplus counts or weights are ignored.
      member.count = u < counts.size() ? counts[u] : 0;
      member.weight = u < weights.size() ? weights[u] : 0;
      force.members.push_back(std::move(member));
    }
    // A force cut off by the end of the data is dropped, and the caller reports the truncation.
    if (!r.failed) file->forces.push_back(std::move(force));
  }
  return true;
}

void ReadRules(qs::Reader& r, CampaignFile* file) {
  int32_t stock = r.I32();
  for (int32_t i = 0; i < stock && !r.failed; ++i) {
    StockEntry entry;
    entry.tag = r.LengthPrefixedString();
    entry.item = r.LengthPrefixedString();
    entry.count = r.I32();
    if (!r.failed) file->stock.push_back(std::move(entry));
  }
  ReadStringList(r);  // a list the engine has no use for
  int32_t skipped = r.I32();
  // The sign is tested first because a negative count would become an enormous skip once cast to
  // unsigned.
  if (skipped > 0) r.Skip(static_cast<uint64_t>(skipped) * 4);
  int32_t recruits = r.I32();
  for (int32_t i = 0; i < recruits && !r.failed; ++i) {
    RecruitEntry entry;
    entry.tag = r.LengthPrefixedString();
    entry.recruit = r.LengthPrefixedString();
    entry.action = r.LengthPrefixedString();
    if (!r.failed) file->recruits.push_back(std::move(entry));
  }
}

std::string Summary(const CampaignFile& f) {
  std::string s;
  s += qs::Format("campaign v%d: %dx%d tiles of %dpx, %zu cores, %zu specials, %zu forces, %zu landscapes, "
                  "%zu prefabs, %zu stock, %zu recruit rules",
                  f.version, f.columns, f.rows, f.tilePixels, f.cores.size(), f.specials.size(), f.forces.size(),
                  f.landscapes.size(), f.prefabs.size(), f.stock.size(), f.recruits.size());
  if (f.terrain.loaded) s += qs::Format(", terrain %dx%d", f.terrain.width, f.terrain.height);
  return s;
}

}  // namespace

const char* MissionStateWord(int32_t state) {
  if (state == kMissionUnCovered) return "UnCovered";
  if (state == kMissionVisited) return "Visited";
  return "Covered";
}

bool CoreHolds(const CoreMission& c, int32_t x, int32_t y) {
  // Offsets beyond the radius are outside; the rest square and add without overflow.
  uint64_t dx = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(x) - c.locX));
  uint64_t dy = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(y) - c.locY));
  // A negative radius counts by its size. No radius exceeds 2^31, so the two squares below add up
  // to 2^63 at most, which fits.
  uint64_t r = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(c.radius)));
  if (dx > r || dy > r) return false;
  // Compares squares, so no root or rounding is involved. With radius 37 the limit is 1369: offset
  // (30, 20) gives 1300 and is inside, (30, 22) gives 1384 and is outside.
  return dx * dx + dy * dy <= r * r;
}

int CoreIndexAt(const std::vector<CoreMission>& cores, int32_t x, int32_t y) {
  for (size_t i = 0; i < cores.size(); ++i) {
    if (CoreHolds(cores[i], x, y)) return static_cast<int>(i);
  }
  return -1;
}

bool CampaignFile::Load(const std::string& path, std::string* error) {
  std::vector<uint8_t> data;
  std::string readError;
  if (!qs::ReadWholeFile(path, &data, &readError)) return qs::Fail(error, readError);
  return LoadFromMemory(std::move(data), error);
}

// Fills the object as it goes, so a failure part way leaves the sections already read in place;
// summary and bytes are set only on success.
bool CampaignFile::LoadFromMemory(std::vector<uint8_t> data, std::string* error) {
  qs::Reader r(data.data(), data.size());
  std::string tag;
  r.FormatToken(&tag, &version);
  if (tag != "<campaign>") return qs::Fail(error, "not a campaign file: tag='" + qs::Visible(tag) + "'");

  if (r.U8() != 0) {
    r.LengthPrefixedString();  // a reference to another campaign: no grid follows
  } else {
    if (!ReadTiles(r, this, error)) return false;
    // The flag byte tells whether a bitmap follows. If reading the flag itself failed, the bitmap
    // is passed over and the checks further down report the error.
    if (r.U8() != 0 && !r.failed && !ReadBitmap(r, this, error)) return false;
  }
  ReadTileValues(r, this);
  currentMission = r.LengthPrefixedString();
  // Four values that are not kept; they must be read to reach the table that follows.
  for (int i = 0; i < 4; ++i) r.I32();

  r.FormatToken(&tag, nullptr);
  if (tag != "varTableHeader") return qs::Fail(error, "expected varTableHeader, got '" + qs::Visible(tag) + "'");
  // The file stores the values ahead of the names, so the order of these two reads matters.
  std::vector<std::string> values = ReadStringList(r);
  std::vector<std::string> names = ReadStringList(r);
  varValues.insert(varValues.end(), values.begin(), values.end());
  varNames.insert(varNames.end(), names.begin(), names.end());
  spareX = r.F32();
  spareY = r.F32();
  startX = r.F32();
  startY = r.F32();

  // The order is that of the file. A helper returns false only with a message of its own; after a
  // plain short read it returns true and leaves the report to the failed test below.
  if (!ReadCores(r, this, error) || !ReadSpecials(r, this, error) || !ReadForces(r, this, error)) return false;
  std::vector<std::string> maps = ReadStringList(r);
  landscapes.insert(landscapes.end(), maps.begin(), maps.end());
  std::vector<std::string> chars = ReadStringList(r);
  prefabs.insert(prefabs.end(), chars.begin(), chars.end());
  ReadRules(r, this);

  if (r.failed) return qs::Fail(error, "truncated campaign file");
  summary = Summary(*this);
  // Moved last because the reader works on this buffer until here. The art offsets count from the
  // start of the file, so they hold for bytes unchanged.
  bytes = std::move(data);
  return true;
}

const CampaignTile* CampaignFile::TileAtPixel(int64_t x, int64_t y) const {
  if (tilePixels <= 0) return nullptr;
  // With 64-pixel tiles and 24 rows, pixel (130, 70) is column 2, row 1, hence index 2 * 24 + 1 =
  // 49.
  int64_t c = x / tilePixels, r = y / tilePixels;
  if (c < 0 || r < 0 || c >= columns || r >= rows) return nullptr;
  size_t index = static_cast<size_t>(c) * static_cast<size_t>(rows) + static_cast<size_t>(r);
  // The grid size is stored before the tiles are allocated, so after a failed load the vector can
  // be shorter than the size promises.
  return index < tiles.size() ? &tiles[index] : nullptr;
}

CampaignTile* CampaignFile::TileAtPixel(int64_t x, int64_t y) {
  // Casting const away is allowed because this overload runs only on an object that is not const.
  return const_cast<CampaignTile*>(static_cast<const CampaignFile*>(this)->TileAtPixel(x, y));
}

bool CampaignFile::TileArt(int32_t column, int32_t row, std::vector<uint8_t>* rgba) const {
  if (column < 0 || row < 0 || column >= columns || row >= rows) return false;
  size_t index = static_cast<size_t>(column) * static_cast<size_t>(rows) + static_cast<size_t>(row);
  if (index >= tiles.size()) return false;
  const CampaignTile& tile = tiles[index];
  // The size is compared with what is left after the offset, since adding the two could wrap. If
  // no load has succeeded yet, bytes is empty and the answer is false.
  if (!tile.hasArt || tile.artSize == 0 || tile.artOffset > bytes.size() ||
      tile.artSize > bytes.size() - tile.artOffset) {
    return false;
  }
  // The reader sees this one block only, so damaged art cannot run on into the next tile.
  qs::Reader r(bytes.data() + tile.artOffset, tile.artSize);
  qs::ZarImage image;
  std::string error;
  if (!image.Read(r, &error)) return false;
  return image.DecodeToRGBA({}, rgba, &error);
}

}  // namespace game
