// MP3 test data: tones encoded by the lame program, and hand-made ID3v2, ID3v1 and APE tags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

// The lame program's path, or empty when it is not installed.
std::string LamePath();

// A sine tone, `seconds` long, encoded at `rate` with one or two channels. Stereo tones
// carry `frequency` on the left and twice that on the right so that swapped or dropped
// channels show. Empty (with a message) when lame is missing or fails.
std::vector<uint8_t> LameTone(int rate, int channels, double seconds, double frequency,
                              std::string* error);

// An ID3v2 tag with `body` bytes of frame data; with `footer` a version-4 tag with the
// footer flag and its 10-byte footer (the declared size never counts header or footer).
std::vector<uint8_t> Id3v2Tag(const std::vector<uint8_t>& body, bool footer);

// A 128-byte ID3v1 tag.
std::vector<uint8_t> Id3v1Tag(const std::string& title);

// An APE tag footer: "APETAGEX", version 2000, the declared `size`, item count 0, flags 0,
// 8 reserved bytes. Any item bytes go before it, counted in `size` by the caller.
std::vector<uint8_t> ApeFooter(uint32_t size);

}  // namespace fixture
