// Little-endian cursor over a byte range, shared by every binary loader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qs {

// A plain value over bytes it does not own. The first failure sticks: later reads yield
// 0 or empty so a loader can read a whole record and test `failed` once.
struct Reader {
  const uint8_t* data = nullptr;
  uint64_t size = 0;
  uint64_t position = 0;
  bool failed = false;
  std::string error;

  Reader() = default;
  Reader(const void* bytes, uint64_t count) : data(static_cast<const uint8_t*>(bytes)), size(count) {}

  uint64_t Remaining() const { return position <= size ? size - position : 0; }

  uint8_t U8();
  int16_t I16();
  uint16_t U16();
  int32_t I32();
  uint32_t U32();
  float F32();
  const uint8_t* Take(uint64_t count);
  void Skip(uint64_t count);
  void Seek(uint64_t target);
  std::string CString();
  std::string LengthPrefixedString();
  std::string TaggedString(bool* wide);
  bool FormatToken(std::string* tag, int* version);

  // Marks the reader failed with `text` unless it already failed.
  void Fail(const std::string& text);
};

// The property-block module's variant of Reader::TaggedString: a string longer than what
// remains fails with "read past end" instead of "bad string length".
std::string ReadTaggedString(Reader& reader, bool* wide);

// Appends one tagged string; the wide form stores every byte as a 16-bit character.
void WriteTaggedString(std::vector<uint8_t>* out, const std::string& text, bool wide);
// The bytes WriteTaggedString appends.
inline uint64_t TaggedStringSize(const std::string& text, bool wide) { return 4 + text.size() * (wide ? 2 : 1); }

// Little-endian appenders for writers of the game's block formats.
void AppendU8(std::vector<uint8_t>* out, uint8_t value);
void AppendU16(std::vector<uint8_t>* out, uint16_t value);
void AppendU32(std::vector<uint8_t>* out, uint32_t value);
void AppendF32(std::vector<uint8_t>* out, float value);
void AppendBytes(std::vector<uint8_t>* out, const void* bytes, size_t count);
void AppendFormatToken(std::vector<uint8_t>* out, const std::string& tag, int version);
// The bytes AppendFormatToken appends.
inline uint64_t FormatTokenSize(const std::string& tag, int version) {
  return tag.size() + 1 + std::to_string(version).size() + 1;
}

}  // namespace qs
