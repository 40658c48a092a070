// Trimming sprites to the animations a use of them needs, and proving that a trimmed sprite
// shows exactly the same pictures as the original.
//
// A trimmed sprite keeps the whole sequence table and every collection record, so each
// sequence's collection index still names the same collection; only the image blocks of
// collections that are not needed are left out (their records get a frame count of 0).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "resource/spr.h"

namespace qs {

struct TrimOptions {
  // Lower-case sequence names whose collections keep their images. Empty: every collection
  // some sequence uses.
  std::set<std::string> keep;
  // Collections no sequence uses keep their images too.
  bool keepUnreferenced = true;
};

struct TrimStats {
  uint64_t collections = 0;  // collections in the sprite
  uint64_t copied = 0;       // collections whose image block was copied
  uint64_t inputBytes = 0;
  uint64_t outputBytes = 0;
};

// Rewrites a sprite file with only the image blocks the options ask for. Blocks are copied as
// raw bytes; no picture is decoded. `stats` may be null.
bool TrimSprite(const std::vector<uint8_t>& input, const TrimOptions& options,
                std::vector<uint8_t>* output, TrimStats* stats, std::string* error);

// Checks that `trimmed` is a trim of `input`: same header, sequences and collection records,
// and every picture of every collection it kept decodes to the same pixels. Holds the images
// of one collection at a time.
bool VerifyTrim(const std::vector<uint8_t>& input, const std::vector<uint8_t>& trimmed,
                std::string* error);

// Whether every collection that holds pictures has its image block start inside the file, as a
// repack (which keeps them all) needs; false with the first one's "image block out of range".
bool ImageBlocksInside(const Sprite& sprite, uint64_t fileSize, std::string* error);

// Where each collection's image block ends: at the smallest image-block offset of any
// collection that is greater than its own, or at the end of the file; never past the file.
std::vector<uint64_t> ImageBlockEnds(const Sprite& sprite, uint64_t fileSize);

}  // namespace qs
