// A little-endian byte writer for the fixture builders. Kept apart from the engine's own
// writers so that a reader fault and a writer fault cannot cancel out.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fixture {

struct ByteWriter {
  std::vector<uint8_t> bytes;

  ByteWriter& U8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  ByteWriter& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
  ByteWriter& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
  ByteWriter& I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
  ByteWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  ByteWriter& F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return U32(bits);
  }
  ByteWriter& Raw(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
    return *this;
  }
  ByteWriter& Raw(const std::vector<uint8_t>& v) { return Raw(v.data(), v.size()); }
  ByteWriter& Text(const std::string& s) { return Raw(s.data(), s.size()); }
  // Bytes then a NUL.
  ByteWriter& CStr(const std::string& s) { return Text(s).U8(0); }
  // Block token: tag, NUL, decimal version, NUL.
  ByteWriter& Token(const std::string& tag, int version) { return CStr(tag).CStr(std::to_string(version)); }
  // Tagged string: header with bit 31 for 16-bit characters, low bits the character count.
  ByteWriter& Tagged(const std::string& s, bool wide = false) {
    U32(static_cast<uint32_t>(s.size()) | (wide ? 0x80000000u : 0u));
    for (char c : s) {
      U8(static_cast<uint8_t>(c));
      if (wide) U8(0);
    }
    return *this;
  }
  // 32-bit byte count, then the bytes.
  ByteWriter& Prefixed(const std::string& s) { return U32(static_cast<uint32_t>(s.size())).Text(s); }
  // Overwrites a 32-bit value already written at `offset` (for sizes known only later).
  void PatchU32(size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  size_t Size() const { return bytes.size(); }
};

}  // namespace fixture
