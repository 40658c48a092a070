/*
 * Implements a bounds-checked little-endian cursor and the appenders that write the same layouts.
 * Fixed-width reads go through ReadLittle to Take, which checks what is left, advances the
 * position and returns a pointer into the caller's bytes; CString and Seek move the position
 * themselves. The first failure is recorded in the reader and blocks later reads, so callers may
 * test it after a whole record.
 */
#include "resource/reader.h"

#include <cstdint>
#include <cstring>

namespace qs {

namespace {

// Reads an unsigned little-endian value of `bytes` bytes, or fails with "read past end".
uint32_t ReadLittle(Reader& r, int bytes) {
  const uint8_t* p = r.Take(static_cast<uint64_t>(bytes));
  if (!p) return 0;
  uint32_t value = 0;
  // Goes from the last byte to the first, so bytes 34 12 give 0x12 and then 0x1234.
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

// Shared body of the two tagged-string readers; only the text for a too-long string differs.
std::string TaggedStringWith(Reader& r, bool* wide, const char* too_long) {
  if (r.failed) return {};
  uint32_t header = r.U32();
  if (r.failed) return {};
  // The top bit marks the wide form and the other 31 count characters, not bytes: 0x80000003 means
  // 3 characters in 6 bytes.
  bool is_wide = (header & 0x80000000u) != 0;
  if (wide) *wide = is_wide;
  uint64_t count = header & 0x7FFFFFFFu;
  uint64_t bytes = is_wide ? count * 2 : count;
  // Checked before Take so that the caller's own message is recorded, and before reserve so that a
  // false count cannot allocate memory.
  if (bytes > r.Remaining()) {
    r.Fail(too_long);
    return {};
  }
  const uint8_t* p = r.Take(bytes);
  std::string text;
  if (!is_wide) {
    text.assign(reinterpret_cast<const char*>(p), bytes);
    return text;
  }
  text.reserve(count);
  for (uint64_t i = 0; i < count; ++i) {
    uint8_t low = p[2 * i], high = p[2 * i + 1];
    // Wide text is narrowed to one byte per character: 0x0041 gives 'A', while 0x0141 gives '?'.
    text.push_back(high == 0 ? static_cast<char>(low) : '?');
  }
  return text;
}

}  // namespace

void Reader::Fail(const std::string& text) {
  if (failed) return;
  failed = true;
  error = text;
}

const uint8_t* Reader::Take(uint64_t count) {
  if (failed) return nullptr;
  // Compared with what is left, since position + count could wrap for a huge count.
  if (count > Remaining()) {
    Fail("read past end");
    return nullptr;
  }
  const uint8_t* p = data + position;
  position += count;
  return p;
}

void Reader::Skip(uint64_t count) { Take(count); }

uint8_t Reader::U8() { return static_cast<uint8_t>(ReadLittle(*this, 1)); }
uint16_t Reader::U16() { return static_cast<uint16_t>(ReadLittle(*this, 2)); }
int16_t Reader::I16() { return static_cast<int16_t>(U16()); }
uint32_t Reader::U32() { return ReadLittle(*this, 4); }
int32_t Reader::I32() { return static_cast<int32_t>(U32()); }

float Reader::F32() {
  uint32_t bits = U32();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void Reader::Seek(uint64_t target) {
  // Seeking exactly to the end is allowed. A seek never clears `failed`, so moving back does not
  // revive a failed reader.
  if (target > size) {
    Fail("seek past end");
    return;
  }
  position = target;
}

std::string Reader::CString() {
  if (failed) return {};
  std::string text;
  while (position < size) {
    char c = static_cast<char>(data[position++]);
    if (c == '\0') return text;
    text.push_back(c);
  }
  Fail("unterminated string");
  // The text gathered so far is still returned, which lets FormatToken pass on a partial tag.
  return text;
}

std::string Reader::LengthPrefixedString() {
  if (failed) return {};
  uint32_t count = U32();
  if (failed) return {};
  // A count with its top bit set is refused as negative, however many bytes remain.
  if (static_cast<int32_t>(count) < 0 || count > Remaining()) {
    Fail("bad string length");
    return {};
  }
  const uint8_t* p = Take(count);
  return std::string(reinterpret_cast<const char*>(p), count);
}

std::string Reader::TaggedString(bool* wide) { return TaggedStringWith(*this, wide, "bad string length"); }

std::string ReadTaggedString(Reader& reader, bool* wide) {
  return TaggedStringWith(reader, wide, "read past end");
}

bool Reader::FormatToken(std::string* tag, int* version) {
  if (failed) return false;
  std::string tag_text = CString();
  std::string version_text = CString();
  // Stored before the failure test so that callers can quote the tag in their error message.
  if (tag) *tag = tag_text;
  if (failed) return false;
  int value = 0;
  if (version) *version = 0;
  for (char c : version_text) {
    if (c < '0' || c > '9') {
      Fail("non-numeric format version");
      return false;
    }
    // Computed in 64 bits so the limit can be tested before narrowing: 2147483647 passes,
    // 2147483648 fails.
    int64_t next = static_cast<int64_t>(value) * 10 + (c - '0');
    // More digits than a version can hold is as unreadable as a letter.
    if (next > INT32_MAX) {
      Fail("non-numeric format version");
      return false;
    }
    value = static_cast<int>(next);
    // Updated digit by digit, so "12a" fails but leaves 12 in `version`.
    if (version) *version = value;
  }
  // An empty version returns false without marking the reader failed, so callers must test the
  // result as well as `failed`.
  return !version_text.empty();
}

// Wide "ab" is written as 02 00 00 80 61 00 62 00, the layout TaggedStringWith reads.
void WriteTaggedString(std::vector<uint8_t>* out, const std::string& text, bool wide) {
  uint32_t header = static_cast<uint32_t>(text.size()) & 0x7FFFFFFFu;
  if (wide) header |= 0x80000000u;
  AppendU32(out, header);
  for (char c : text) {
    out->push_back(static_cast<uint8_t>(c));
    if (wide) out->push_back(0);
  }
}

void AppendU8(std::vector<uint8_t>* out, uint8_t value) { out->push_back(value); }

void AppendU16(std::vector<uint8_t>* out, uint16_t value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}

void AppendU32(std::vector<uint8_t>* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void AppendF32(std::vector<uint8_t>* out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  AppendU32(out, bits);
}

// `bytes` must not point into `*out`, as a vector cannot insert a range of its own elements.
void AppendBytes(std::vector<uint8_t>* out, const void* bytes, size_t count) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  out->insert(out->end(), p, p + count);
}

// Writes the two zero-terminated strings FormatToken reads. The version must not be negative,
// because FormatToken refuses a minus sign.
void AppendFormatToken(std::vector<uint8_t>* out, const std::string& tag, int version) {
  AppendBytes(out, tag.data(), tag.size());
  out->push_back(0);
  std::string digits = std::to_string(version);
  AppendBytes(out, digits.data(), digits.size());
  out->push_back(0);
}

}  // namespace qs
