// Whole-file MP3 decoding to interleaved signed 16-bit PCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qs {

// Skips a leading ID3v2 tag (and its footer when flagged), a trailing ID3v1 tag and an APE
// tag, then decodes the MPEG audio frames in order. The rate and channel count of the first
// decoded frame hold for the whole result: decoding stops at the first frame that differs.
// Fails with "no audio frames (tags only)" or "no decodable MPEG audio frames". The samples
// out is emptied first and stays empty on failure. Every out may be null. Safe on any thread.
bool DecodeMp3Buffer(const std::vector<uint8_t>& bytes, int* sampleRate, int* channels,
                     std::vector<int16_t>* samples, std::string* error);

}  // namespace qs
