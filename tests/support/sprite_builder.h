// Writes ".spr" sprite files from the format description, for tests and the sample game.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/zar_builder.h"

namespace fixture {

struct SpriteSequenceSpec {
  std::string name;
  int16_t collectionId = 0;
  std::vector<int16_t> words;    // the frame script words
  std::vector<uint32_t> values;  // one per word; missing ones are written as 0
  std::optional<int16_t> wordCount;  // written in place of words.size()
};

struct SpriteRect {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct SpriteSlotSpec {
  bool present = false;
  int32_t x = 0;
  int32_t y = 0;
  ZarSpec image;
  std::vector<uint8_t> raw;  // when not empty, written in place of the whole entry
};

// How the image list is stored: type 1 plain, or type 2 as a gzip or a zlib stream.
enum class Packing { kPlain, kGzip, kZlib };

struct SpriteCollectionSpec {
  std::string name;
  int32_t frames = 0;
  int32_t directions = 0;
  std::vector<SpriteRect> rects;  // frame-major; missing ones are written as zeros
  std::optional<int64_t> rectCount;  // rectangles written in place of frames * directions
  Packing packing = Packing::kPlain;
  std::array<std::vector<uint32_t>, 4> palettes;
  std::vector<SpriteSlotSpec> slots;  // in file order
  bool endMarker = false;             // write "<" after the slots

  std::optional<std::vector<uint8_t>> imageList;   // replaces palettes and slots
  std::optional<std::vector<uint8_t>> imageBlock;  // replaces the whole <spranim_img> block
  std::optional<uint32_t> statedSize;              // packed blocks: replaces the real size
  std::optional<int32_t> offset;                   // replaces the real image-block offset
  std::optional<int> blockVersion;                 // replaces the version of the block token

  // Stores a slot where the block type's order puts layer `layer` of frame and direction
  // (plain: (f * directions + d) * 4 + l; packed: (l * directions + d) * frames + f),
  // growing the slot list with empty slots as needed.
  void SetSlot(int frame, int direction, int layer, const SpriteSlotSpec& slot);
};

struct SpriteSpec {
  std::string tag = "<sprite>";
  int version = 4;
  uint8_t headerBytes[6] = {0, 0, 0, 0, 0, 0};  // bytes 1-3 before the values, 4-6 after
  int32_t headerValues[2] = {0, 0};
  std::vector<SpriteSequenceSpec> sequences;
  std::vector<SpriteCollectionSpec> collections;
  std::optional<uint32_t> sequenceCount;    // written in place of sequences.size()
  std::optional<uint32_t> collectionCount;  // written in place of collections.size()
};

std::vector<uint8_t> SpriteBytes(const SpriteSpec& sprite);

// The image list of a collection as it stands in the file before packing.
std::vector<uint8_t> ImageListBytes(const SpriteCollectionSpec& collection);

// Compression for packed blocks and damaged streams.
std::vector<uint8_t> GzipBytes(const std::vector<uint8_t>& data);
std::vector<uint8_t> ZlibBytes(const std::vector<uint8_t>& data);

// A collection made from pictures, indexed (frame * directions + direction) * 4 + layer;
// a picture of width 0 leaves its slot empty. Each picture is anchored at its bottom centre;
// layers share their layer palette.
SpriteCollectionSpec CollectionFromPictures(const std::string& name, int frames, int directions,
                                            const std::vector<Picture>& pictures,
                                            Packing packing = Packing::kPlain);

// A simple coloured figure: body and head in `colour`, a darker stripe that moves with the
// frame, a marker on the side the direction faces and a soft translucent shadow below.
Picture FigurePicture(int width, int height, uint32_t colour, int frame, int direction,
                      int directions);

// A sprite of `collections` collections of figures, each with one sequence "anim<i>" that
// plays its frames in order. Layer 0 holds the figure, layer 1 a translucent outline band.
SpriteSpec FigureSprite(int collections, int frames, int directions, int width, int height,
                        Packing packing = Packing::kPlain);

}  // namespace fixture
