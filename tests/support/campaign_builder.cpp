/*
 * Serialises campaign files, bitmaps and saves into byte vectors for tests. The builders hold
 * plain fields, and each Build or AppendTo writes them in one fixed order with few sizes and no
 * offsets, so a reader reaches a field by consuming everything before it and the order of the
 * writes is the format. Campaign files mostly store text as counted bytes, while the save builders
 * pass theirs through Wide. Save pictures and the test pictures share the palette of CubeColour.
 * SaveGameBuilder comes last, joining an optional header, named blobs and optional roster bytes.
 */
#include "support/campaign_builder.h"

#include <algorithm>

namespace fixture {

namespace {

void WritePrefixedList(ByteWriter& out, const std::vector<std::string>& list) {
  out.I32(static_cast<int32_t>(list.size()));
  for (const std::string& s : list) out.Prefixed(s);
}

void WriteIntList(ByteWriter& out, const std::vector<int32_t>& list) {
  out.I32(static_cast<int32_t>(list.size()));
  for (int32_t v : list) out.I32(v);
}

// Texts of a save: 16-bit characters.
ByteWriter& Wide(ByteWriter& out, const std::string& s) { return out.Tagged(s, true); }

void WideList(ByteWriter& out, const std::vector<std::string>& list) {
  out.U32(static_cast<uint32_t>(list.size()));
  for (const std::string& s : list) Wide(out, s);
}

// A property block whose names and texts are 16-bit, as a save writes them.
struct WideProps {
  // Records gather here first, because AppendTo must write their final count ahead of them.
  ByteWriter records;
  uint32_t count = 0;
  WideProps& Prop(const std::string& name, uint32_t type, const Bytes& payload) {
    Wide(records, name).U32(type).U32(static_cast<uint32_t>(payload.size())).Raw(payload);
    ++count;
    return *this;
  }
  // The payload size counts bytes, not characters: "Hero" takes 4 for its header and 8 for its
  // characters, so 12.
  WideProps& Text(const std::string& name, uint32_t type, const std::string& text) {
    ByteWriter v;
    Wide(v, text);
    return Prop(name, type, v.bytes);
  }
  WideProps& Int(const std::string& name, int32_t value) { return Prop(name, 3, ByteWriter().I32(value).bytes); }
  WideProps& Bool(const std::string& name, bool value) { return Prop(name, 1, Bytes{static_cast<uint8_t>(value)}); }
  void AppendTo(ByteWriter& out) const { out.Token("<esh>", 1).U32(count).Raw(records.bytes); }
};

void WriteSaveImage(ByteWriter& out, const SaveImageSpec& image) {
  out.Token("<zar>", 4).U32(static_cast<uint32_t>(image.width)).U32(static_cast<uint32_t>(image.height));
  // A picture without pixels still writes its dimensions, then a zero flag and a zero count, with
  // no palette or runs.
  if (image.rgba.empty() || image.width <= 0 || image.height <= 0) {
    out.U8(0).U32(0);
    return;
  }
  out.U8(1).U32(256);
  // Entry i is the colour CubeColour gives for i, so the packed pixel bytes below serve directly
  // as palette indices.
  for (uint32_t i = 0; i < 256; ++i) {
    std::array<uint8_t, 3> c = CubeColour(static_cast<uint8_t>(i));
    out.U8(c[2]).U8(c[1]).U8(c[0]).U8(0xFF);  // B, G, R, 0xFF
  }
  out.U8(0);
  ZarRuns runs;
  for (int32_t y = 0; y < image.height; ++y) {
    std::vector<uint8_t> row;
    for (int32_t x = 0; x < image.width; ++x) {
      // The pixel array must hold width * height * 4 bytes; only an empty one is caught above.
      const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
      // Keeps the top three bits of red, three of green and two of blue, and ignores alpha. (255,
      // 128, 64) packs to 0xE0 | 0x10 | 0x01 = 0xF1, which the palette shows as (255, 145, 85).
      row.push_back(static_cast<uint8_t>((p[0] & 0xE0) | ((p[1] >> 3) & 0x1C) | (p[2] >> 6)));
    }
    runs.Opaque(row);
  }
  out.U32(static_cast<uint32_t>(runs.bytes.size())).Raw(runs.bytes);
}

}  // namespace

CampaignFileBuilder& CampaignFileBuilder::Grid(int32_t c, int32_t r, int32_t pixels) {
  columns = c;
  rows = r;
  tilePixels = pixels;
  return *this;
}

// Tiles are stored column by column, so with 3 rows tile (2, 1) has index 7. Call Grid first,
// since the index depends on rows. A call that grows the list can move the tiles, so don't keep an
// earlier reference across it.
CampaignTileSpec& CampaignFileBuilder::TileAt(int32_t c, int32_t r) {
  size_t index = static_cast<size_t>(c) * static_cast<size_t>(rows) + static_cast<size_t>(r);
  if (tiles.size() <= index) tiles.resize(index + 1);
  return tiles[index];
}

CampaignFileBuilder& CampaignFileBuilder::Var(const std::string& name, const std::string& value) {
  varNames.push_back(name);
  varValues.push_back(value);
  return *this;
}

CampaignFileBuilder& CampaignFileBuilder::Core(const EshBuilder& props) {
  cores.push_back(props);
  return *this;
}

CampaignFileBuilder& CampaignFileBuilder::Special(const EshBuilder& props) {
  specials.push_back(props);
  return *this;
}

Bytes CampaignFileBuilder::Build() const {
  ByteWriter out;
  out.Token(tag, version);
  // A reference replaces the grid, tiles and bitmap with a path; everything from the value grid
  // onwards is written in both cases.
  if (reference) {
    out.U8(1).Prefixed(*reference);
  } else {
    out.U8(0).I32(columns).I32(rows).I32(tilePixels);
    // Without writeTiles the dimensions above are still written but no tile follows. The product
    // is taken in 64 bits so that large dimensions cannot overflow it.
    const int64_t count = writeTiles ? static_cast<int64_t>(columns) * rows : 0;
    for (int64_t i = 0; i < count; ++i) {
      // Cells that TileAt never reached get a default tile, so the number written always matches
      // the count.
      CampaignTileSpec tile = static_cast<size_t>(i) < tiles.size() ? tiles[static_cast<size_t>(i)] : CampaignTileSpec{};
      out.Token(tile.tag, 1);
      // forceCount replaces the true count while the loop still writes every weight, which lets a
      // test make the two disagree.
      out.I32(tile.forceCount.value_or(static_cast<int32_t>(tile.forceWeights.size())));
      for (int32_t v : tile.forceWeights) out.I32(v);
      WriteIntList(out, tile.specialChances);
      WriteIntList(out, tile.landscapeWeights);
      out.U8(tile.art ? 1 : 0);
      if (tile.art) WriteZar(out, *tile.art);
    }
    out.U8(bitmap ? 1 : 0);
    if (bitmap) out.Raw(*bitmap);
  }
  // The dimensions are not checked against the number of values, so the caller must keep them in
  // step for a well-formed file.
  out.I32(valueColumns).I32(valueRows);
  for (int32_t v : values) out.I32(v);
  out.Prefixed(currentMission);
  out.I32(0).I32(0).I32(0).I32(0);
  out.Token(varTag, 1);
  // Values come before names here; CampaignSectionBuilder writes the names first.
  WritePrefixedList(out, varValues);
  WritePrefixedList(out, varNames);
  out.F32(spareX).F32(spareY).F32(startX).F32(startY);
  out.I32(static_cast<int32_t>(cores.size()));
  for (const EshBuilder& core : cores) core.AppendTo(out);
  out.I32(static_cast<int32_t>(specials.size()));
  for (const EshBuilder& special : specials) special.AppendTo(out);
  out.I32(static_cast<int32_t>(forces.size()));
  for (const ForceSpec& f : forces) {
    out.Token(f.tag, 2).Prefixed(f.name).Prefixed(f.note).I32(f.minCount).I32(f.maxCount).U8(f.enabled ? 1 : 0);
    WritePrefixedList(out, f.units);
    WriteIntList(out, f.counts);
    WriteIntList(out, f.weights);
    out.Prefixed(f.note2);
  }
  WritePrefixedList(out, landscapes);
  WritePrefixedList(out, prefabs);
  out.I32(static_cast<int32_t>(stock.size()));
  for (const StockRuleSpec& s : stock) out.Prefixed(s.tag).Prefixed(s.item).I32(s.count);
  WritePrefixedList(out, droppedStrings);
  WriteIntList(out, skippedInts);
  out.I32(static_cast<int32_t>(recruits.size()));
  for (const RecruitRuleSpec& r : recruits) out.Prefixed(r.tag).Prefixed(r.recruit).Prefixed(r.action);
  return out.bytes;
}

EshBuilder CoreProps(const std::string& name, const std::string& missionFile, int32_t x, int32_t y,
                     std::optional<int32_t> radius, const std::string& state) {
  EshBuilder props;
  props.String("Name", name).String("MissionFile", missionFile, 25).Int("Loc x", x).Int("Loc y", y);
  // Presence is tested, not the number, so a radius of 0 is written while an unset one leaves the
  // property out.
  if (radius) props.Int("Radius", *radius);
  if (!state.empty()) props.String("State", state, 9);
  return props;
}

Bytes BmpBytes(int32_t width, int32_t height, int bits, const std::vector<uint8_t>& green, bool bottomUp) {
  // Bitmap rows are padded to a multiple of four bytes: 3 pixels at 24 bits need 9 bytes and take
  // 12.
  const int32_t stride = (width * bits / 8 + 3) / 4 * 4;
  const uint32_t paletteBytes = bits == 8 ? 256 * 4 : 0;
  // File header, info header and palette precede the pixels: offset 54 without a palette, 1078
  // with the 1024-byte one for 8 bits.
  const uint32_t offset = 14 + 40 + paletteBytes;
  const uint32_t size = offset + static_cast<uint32_t>(stride * height);
  ByteWriter out;
  out.U8('B').U8('M').U32(size).U32(0).U32(offset);
  // A negative height marks the rows as stored top down.
  out.U32(40).I32(width).I32(bottomUp ? height : -height).U16(1).U16(static_cast<uint16_t>(bits)).U32(0);
  out.U32(static_cast<uint32_t>(stride * height)).I32(2835).I32(2835).I32(bits == 8 ? 256 : 0).I32(0);
  // A grey palette, so that an 8-bit index g also has green value g.
  for (uint32_t i = 0; i < paletteBytes / 4; ++i) out.U8(static_cast<uint8_t>(i)).U8(static_cast<uint8_t>(i)).U8(static_cast<uint8_t>(i)).U8(0);
  for (int32_t stored = 0; stored < height; ++stored) {
    // Input rows run top down in both cases; for a bottom-up file of height 3 the first stored row
    // is row 2.
    const int32_t row = bottomUp ? height - 1 - stored : stored;
    size_t start = out.Size();
    for (int32_t x = 0; x < width; ++x) {
      uint8_t g = green[static_cast<size_t>(row) * width + x];
      if (bits == 8) {
        out.U8(g);
      } else {
        out.U8(7).U8(g).U8(200);  // blue and red differ from green
        if (bits == 32) out.U8(255);
      }
    }
    while (out.Size() - start < static_cast<size_t>(stride)) out.U8(0);
  }
  return out.bytes;
}

// Spreads 3 bits of red, 3 of green and 2 of blue over 0 to 255, so 0xFF is white. Packing the
// result as WriteSaveImage does gives the same index back, so these colours survive a save
// exactly.
std::array<uint8_t, 3> CubeColour(uint8_t index) {
  return {static_cast<uint8_t>((index >> 5) * 255 / 7), static_cast<uint8_t>(((index >> 2) & 7) * 255 / 7),
          static_cast<uint8_t>((index & 3) * 85)};
}

std::vector<uint8_t> CubePicture(int32_t width, int32_t height, uint32_t seed) {
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(width) * height * 4);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // The sum wraps to a byte: x 20, y 10 and seed 0 give 270, hence index 14.
      std::array<uint8_t, 3> c = CubeColour(static_cast<uint8_t>(x * 7 + y * 13 + seed * 31));
      rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
    }
  }
  return rgba;
}

void SaveHeaderBuilder::AppendTo(ByteWriter& out) const {
  out.Token("<saveh>", version).U8(1);
  Wide(out, "");
  Wide(out, saveName);
  Wide(out, title);
  Wide(out, location);
  Wide(out, dateLine);
  // Neither the images nor the ids get a count, so a reader must know how many to expect and the
  // test must supply that many.
  for (const SaveImageSpec& image : images) WriteSaveImage(out, image);
  for (int32_t id : ids) out.I32(id);
}

Bytes CampaignSectionBuilder::Build() const {
  ByteWriter out;
  out.Token(tag, 21).U8(reference);
  Wide(out, campaignPath);
  out.I32(columns).I32(rows);
  for (int64_t i = 0; i < static_cast<int64_t>(columns) * rows; ++i) out.U32(0);
  Wide(out, currentMission);
  // The clock is split into two 32-bit halves, low half first: 0x100000002 is written as 2, then
  // 1.
  out.U32(0).U32(static_cast<uint32_t>(clock)).U32(static_cast<uint32_t>(static_cast<uint64_t>(clock) >> 32)).U32(0);
  out.Token(varTag, 1);
  WideList(out, varNames);
  WideList(out, varValues);
  out.F32(spareX).F32(spareY).F32(posX).F32(posY);
  // One count covers both lists, so the raw cores follow on as further entries of the same array.
  out.U32(static_cast<uint32_t>(cores.size() + rawCores.size()));
  for (const CoreSaveSpec& c : cores) {
    WideProps p;
    p.Text("Name", 4, c.name).Int("Loc x", c.locX).Int("Loc y", c.locY).Int("Radius", c.radius);
    p.Text("MissionFile", 25, c.missionFile).Text("State", 9, c.state).Bool("Is Bunker", c.bunker);
    p.AppendTo(out);
  }
  for (const EshBuilder& raw : rawCores) raw.AppendTo(out);
  out.U32(static_cast<uint32_t>(specials.size()));
  for (const SpecialSaveSpec& s : specials) {
    WideProps p;
    p.Text("Name", 4, s.name).Int("Radius", s.radius).Text("MissionFile", 25, s.missionFile);
    p.Bool("Should Morph", s.shouldMorph).AppendTo(out);
  }
  out.U32(static_cast<uint32_t>(forces.size()));
  for (const ForceSpec& f : forces) {
    out.Token("<random_force>", 2);
    Wide(out, f.name);
    Wide(out, f.note);
    out.I32(f.minCount).I32(f.maxCount).U8(f.enabled ? 1 : 0);
    WideList(out, f.units);
    out.U32(static_cast<uint32_t>(f.counts.size()));
    for (int32_t v : f.counts) out.I32(v);
    out.U32(static_cast<uint32_t>(f.weights.size()));
    for (int32_t v : f.weights) out.I32(v);
    Wide(out, f.note2);
  }
  WideList(out, landscapes);
  WideList(out, prefabs);
  out.U32(static_cast<uint32_t>(stock.size()));
  for (const StockRuleSpec& s : stock) {
    Wide(out, s.tag);
    Wide(out, s.item);
    out.I32(s.count);
  }
  out.U32(0).U32(0);
  out.U32(static_cast<uint32_t>(recruits.size()));
  for (const RecruitRuleSpec& r : recruits) {
    Wide(out, r.tag);
    Wide(out, r.recruit);
    Wide(out, r.action);
  }
  // From here missionName is the only value taken from the builder. The constants must keep their
  // widths, or the name shifts.
  for (int i = 0; i < 6; ++i) out.U32(0);
  out.U8(0).U8(0).U8(0).U32(0);
  Wide(out, "");
  for (int i = 0; i < 6; ++i) Wide(out, "").U32(0);
  out.F32(1.0f).U8(0).U32(1);
  Wide(out, missionName);
  out.U32(10).U32(0).U32(0).U32(1).U32(70);
  for (int i = 0; i < 7; ++i) out.U32(0);
  out.U32(0).U32(0);
  return out.bytes;
}

Bytes RosterSectionBuilder::Build() const {
  ByteWriter out;
  out.Token("<vx4k_roster>", 1).U32(static_cast<uint32_t>(members.size()));
  for (const RosterMemberSpec& m : members) {
    Wide(out, m.entityPath);
    Wide(out, m.nameKey);
    Wide(out, m.rank);
    Wide(out, m.extraText);
    out.I32(m.hp).I32(m.maxHp).I32(m.xp).I32(m.level).U8(m.dead ? 1 : 0).U8(m.inSquad ? 1 : 0);
    Wide(out, m.hand1);
    Wide(out, m.hand2);
    Wide(out, m.armour);
    out.I32(m.ammo).U32(static_cast<uint32_t>(m.pack.size()));
    for (const RosterItemSpec& item : m.pack) {
      Wide(out, item.name);
      Wide(out, item.displayName);
      Wide(out, item.itemType);
      Wide(out, item.entityPath);
      Wide(out, item.sprite);
      out.I32(item.count);
    }
  }
  WideList(out, pool);
  out.U32(static_cast<uint32_t>(stock.size()));
  for (const auto& [item, count] : stock) {
    Wide(out, item);
    out.I32(count);
  }
  out.I32(reputation).U8(encountersOn ? 1 : 0).I32(targetMission).U8(travelling ? 1 : 0);
  out.F32(targetX).F32(targetY).U32(seed);
  // The gear block is optional; without gearCore the section ends after the seed.
  if (!gearCore) return out.bytes;
  // Gear items extend the pack records above with loaded rounds and a flagged definition. The
  // definition has no length in front, so its bytes must delimit themselves.
  const auto item = [&out](const RosterItemSpec& i) {
    Wide(out, i.name);
    Wide(out, i.displayName);
    Wide(out, i.itemType);
    Wide(out, i.entityPath);
    Wide(out, i.sprite);
    out.I32(i.count).I32(i.loadedRounds).U8(i.definition.empty() ? 0 : 1).Raw(i.definition);
  };
  out.Token("<vx4k_gear>", 1).I32(*gearCore).U32(static_cast<uint32_t>(members.size()));
  // Gear is matched to members by position, so a member without any still writes its zero flag.
  for (const RosterMemberSpec& m : members) {
    out.U8(m.gear ? 1 : 0);
    if (!m.gear) continue;
    // Held items are written without a count, unlike the pack.
    for (const RosterItemSpec& i : m.gear->held) item(i);
    out.U32(static_cast<uint32_t>(m.gear->pack.size()));
    for (const RosterItemSpec& i : m.gear->pack) item(i);
  }
  return out.bytes;
}

Bytes SaveGameBuilder::Build() const {
  ByteWriter out;
  if (header) header->AppendTo(out);
  out.Token(listTag, 1).U32(static_cast<uint32_t>(blobs.size()));
  for (const auto& [name, bytes] : blobs) {
    Wide(out, name);
    // Sizes come from the blobs themselves, so a reader can step over one without decoding it.
    out.U32(static_cast<uint32_t>(bytes.size())).Raw(bytes);
  }
  // Appended after the list with neither name nor size, and not included in the blob count.
  if (trailingRoster) out.Raw(*trailingRoster);
  return out.bytes;
}

}  // namespace fixture
