/*
 * Writes tile files and the header fields they share with map data. WriteTileHeaderFields leaves
 * the token to its caller and hands the flags to WriteFlags, whose layout depends on the version;
 * TileBytes adds both tokens, the frames and the trailing palette.
 */
#include "support/tile_builder.h"

namespace fixture {

namespace {

void WriteFlags(ByteWriter& out, const TileSpec& tile) {
  if (tile.flagBytes) {
    out.Raw(*tile.flagBytes);
    return;
  }
  // Versions 7 and below keep only these two bits: flags 0x0083 is stored whole in version 10, but
  // as 1 and 1 here.
  uint8_t bit0 = tile.flags & 1, bit1 = (tile.flags >> 1) & 1;
  switch (tile.version) {
    case 10: out.U16(tile.flags); break;
    case 9: out.U8(static_cast<uint8_t>(tile.flags)); break;
    case 8: out.U8(tile.padding).U8(static_cast<uint8_t>(tile.flags)); break;
    case 7: out.U8(tile.padding).U8(bit0).U8(bit1); break;
    default: out.U8(tile.padding).U8(bit0).U8(tile.padding).U8(bit1); break;
  }
}

}  // namespace

void WriteTileHeaderFields(ByteWriter& out, const TileSpec& tile) {
  for (int i = 0; i < 3; ++i) out.U8(tile.headerBytes[i]);
  for (int32_t value : tile.headerValues) out.I32(value);
  out.U8(tile.headerBytes[3]).U8(tile.headerBytes[4]);
  WriteFlags(out, tile);
}

std::vector<uint8_t> TileBytes(const TileSpec& tile) {
  ByteWriter out;
  out.Token(tile.tag, tile.version);
  WriteTileHeaderFields(out, tile);
  out.Token(tile.dataTag, tile.dataVersion);
  uint32_t count = tile.frameCount.value_or(static_cast<uint32_t>(tile.frames.size()));
  out.U32(count);
  // Tests the stated count, so a `frameCount` of 0 also leaves out existing frames and the
  // palette.
  if (count == 0) return out.bytes;
  for (const TileFrameSpec& frame : tile.frames) {
    WriteZar(out, frame.image);
    out.I32(frame.x).I32(frame.y);
  }
  out.U32(tile.paletteCount.value_or(static_cast<uint32_t>(tile.palette.size())));
  for (uint32_t colour : tile.palette) out.U32(colour);
  return out.bytes;
}

TileSpec TileFromPicture(const Picture& picture, int32_t x, int32_t y) {
  TileSpec tile;
  TileFrameSpec frame;
  frame.image = ZarFromPicture(picture, &tile.palette);
  frame.x = x;
  frame.y = y;
  tile.frames.push_back(frame);
  return tile;
}

}  // namespace fixture
