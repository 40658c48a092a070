/*
 * Parses a tile in one forward pass over a Reader: the header token and fields, the frame token
 * and count, each frame's image followed by its offset, then the palette. The order of the reads
 * is the file's layout, so none can be moved. Decoding works on what a load left behind and hands
 * the image the trailing palette as its fallback.
 */
#include "resource/tile.h"
#include "resource/util.h"

namespace qs {

namespace {

// Header bytes 1-3, values 1-4 and bytes 4-5: the part every version shares.
void ReadCommonFields(Reader& r, TileHeader* h) {
  for (int i = 0; i < 3; ++i) h->headerBytes[i] = r.U8();
  for (int32_t& value : h->headerValues) value = r.I32();
  h->headerBytes[3] = r.U8();
  h->headerBytes[4] = r.U8();
}

// Older versions keep two flag bits in separate bytes, with padding bytes in between.
uint16_t ReadFlags(Reader& r, int version) {
  switch (version) {
    case 10:
      return r.U16();
    case 9:
      return r.U8();
    case 8:
      r.Skip(1);
      return r.U8();
    case 7: {
      r.Skip(1);
      uint8_t b0 = r.U8();
      uint8_t b1 = r.U8();
      return static_cast<uint16_t>((b0 & 1) + 2 * (b1 & 1));
    }
    // Version 6, the one other version that Read lets through, has a padding byte before each flag
    // byte: bytes 0, 1, 0, 1 give 1 + 2 * 1 = 3.
    default: {
      r.Skip(1);
      uint8_t b0 = r.U8();
      r.Skip(1);
      uint8_t b1 = r.U8();
      return static_cast<uint16_t>((b0 & 1) + 2 * (b1 & 1));
    }
  }
}

}  // namespace

bool TileHeader::Read(Reader& reader, std::string* error) {
  std::string tag;
  int tokenVersion = 0;
  bool tokenOk = reader.FormatToken(&tag, &tokenVersion);
  if (!tokenOk || tag != "<tile>" || tokenVersion < 6 || tokenVersion > 10) {
    std::string text =
        "Unknown tile file type: tag='" + Visible(tag) + "' version=" + std::to_string(tokenVersion);
    reader.Fail(text);
    return Fail(error, text);
  }
  version = tokenVersion;
  ReadCommonFields(reader, this);
  flags = ReadFlags(reader, version);
  // One test covers the whole group of reads above, so the fields may be incomplete when this
  // returns false.
  if (reader.failed) return Fail(error, "truncated <tile> header");
  return true;
}

bool TileHeader::ReadV10Payload(Reader& reader) {
  // No token states the version here, so it is set by hand; the fields follow in the order Read
  // uses for version 10.
  version = 10;
  ReadCommonFields(reader, this);
  flags = reader.U16();
  return !reader.failed;
}

bool Tile::Load(const uint8_t* bytes, size_t size, std::string* error) {
  Reader r(bytes, size);
  // Frames are appended below, so a tile loaded a second time would otherwise keep its old ones.
  frames.clear();
  palette.clear();
  if (!header.Read(r, error)) return false;

  std::string tag;
  int version = 0;
  bool tokenOk = r.FormatToken(&tag, &version);
  if (!tokenOk || tag != "<tiledata>" || version != 1) {
    std::string text = "Unknown tiledata file type: tag='" + Visible(tag) + "'";
    r.Fail(text);
    return Fail(error, text);
  }
  uint32_t count = r.U32();
  if (r.failed) return Fail(error, "truncated <tiledata>");
  // A tile without frames ends here: no palette is read and the cleared one stays empty.
  if (count == 0) return true;
  if (count > kTileMaxFrames) {
    return Fail(error, "implausible tiledata frame count " + std::to_string(count));
  }
  for (uint32_t i = 0; i < count; ++i) {
    TileFrame frame;
    std::string zarError;
    if (!frame.image.Read(r, &zarError)) {
      // Frames read before the bad one stay in the tile, so only the return value tells whether
      // the load is complete.
      return Fail(error, "frame " + std::to_string(i) + ": " + zarError);
    }
    frame.x = r.I32();
    frame.y = r.I32();
    frames.push_back(std::move(frame));
  }

  uint32_t paletteCount = r.U32();
  if (r.failed || paletteCount > 256) return Fail(error, "bad trailing palette");
  // Tested before the resize: 256 colours, the most allowed, need 1024 bytes still unread.
  if (uint64_t{paletteCount} * 4 > r.Remaining()) return Fail(error, "truncated trailing palette");
  palette.resize(paletteCount);
  for (uint32_t& colour : palette) colour = r.U32();
  if (r.failed) return Fail(error, "truncated trailing palette");
  return true;
}

bool Tile::DecodeFrame(int index, std::vector<uint8_t>* rgba, int* width, int* height,
                       std::string* error) {
  if (index < 0 || static_cast<size_t>(index) >= frames.size()) {
    return Fail(error, "frame index out of range");
  }
  ZarImage& image = frames[index].image;
  if (width) *width = image.width;
  if (height) *height = image.height;
  return image.DecodeToRGBA(palette, rgba, error);
}

}  // namespace qs
