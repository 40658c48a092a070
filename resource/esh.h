// Property blocks (`<esh>` streams) and the `<entity>` block of ".ent" files.
//
// A block keeps every property exactly as stored (name, type code, raw payload) so that
// writing it back reproduces the input; typed access checks the type code and the exact
// payload size on every call and never reports text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "resource/memory_budget.h"
#include "resource/reader.h"

namespace qs {

// Type codes of the payload forms the engine understands. Any other code is opaque and is
// kept and written back unchanged.
enum EshType : uint32_t {
  kEshBool = 1,       // 1 byte, non-zero is true
  kEshFloat = 2,      // 4 bytes, IEEE single
  kEshInt = 3,        // 4 bytes, signed
  kEshString = 4,     // the plainest of the string types
  kEshVec3 = 5,       // 12 bytes, three floats
  kEshColour = 6,     // 20 bytes, five floats
  kEshNested = 11,    // i32 length, then an <esh> stream of that many bytes
  kEshFrame = 13,     // 48 bytes, twelve floats: 3x3 orientation row by row, then position
  kEshRect = 14,      // 16 bytes, four signed 32-bit integers
};

// True for the string type codes: 4, 8, 9, 10, 11, 16, 19, 21, 25 and 26. A nested block (11)
// counts as well: its length prefix has the shape of a narrow string header.
bool EshTypeIsString(uint32_t type);

struct EshProp {
  std::string name;              // 16-bit characters above 0xFF read as '?'
  uint32_t type = 0;
  std::vector<uint8_t> payload;  // exactly as stored
  bool wideName = false;         // the name was stored with 16-bit characters
};

struct Esh {
  int32_t version = 0;
  std::vector<EshProp> props;  // in stored order; names need not be unique

  // Replaces the contents with one <esh> block read at the reader's position. False with a
  // message in `error` (may be null). A failure before the records leaves the old properties;
  // one inside the records leaves those appended so far. With a budget every record is charged
  // to it before it is kept, and one it cannot pay for fails the read.
  bool Read(Reader& reader, std::string* error, MemoryBudget* budget = nullptr);
  // Appends the block's <esh> stream.
  void Write(std::vector<uint8_t>* out) const;
  // The bytes Write appends.
  uint64_t WrittenSize() const;

  // The first property whose name matches byte for byte, else the first that matches after
  // ASCII lower-casing both; null when neither exists.
  const EshProp* Find(std::string_view name) const;
  EshProp* FindMut(std::string_view name);

  // Typed getters: true only for a property of the right type code and exact payload size;
  // the value out is written only on success.
  bool GetBool(std::string_view name, bool* value) const;
  bool GetFloat(std::string_view name, float* value) const;
  bool GetInt(std::string_view name, int32_t* value) const;
  bool GetVec3(std::string_view name, float* values) const;    // 3 floats
  bool GetColour(std::string_view name, float* values) const;  // 5 floats
  bool GetFrame(std::string_view name, float* values) const;   // 12 floats
  bool GetRect(std::string_view name, int32_t* values) const;  // 4 integers
  // Any string type whose payload is exactly one tagged string.
  bool GetString(std::string_view name, std::string* value) const;
  // Parses a nested block (type 11) into `block`; the error is set only when its stream
  // fails to read.
  bool GetNested(std::string_view name, Esh* block, std::string* error) const;

  // In-place setters: change an existing property of the right type and size; false and
  // nothing changed otherwise.
  bool SetInt(std::string_view name, int32_t value);
  bool SetFloat(std::string_view name, float value);
  bool SetFrame(std::string_view name, const float* values);  // 12 floats
  // Needs an existing type 11 property; its payload becomes the written block.
  bool SetNested(std::string_view name, const Esh& block);

  // Overwrite a matching property of the same type and size, else append a new one at the end.
  void PutInt(std::string_view name, int32_t value);
  void PutFloat(std::string_view name, float value);
  void PutBool(std::string_view name, bool value);
  // A nested block (type 11) of that name takes the written block, else one is appended.
  void PutNested(std::string_view name, const Esh& block);
  void PutFrame(std::string_view name, const float* values);  // 12 floats
  // A property of that name, of any type, takes the given code and the text in place;
  // otherwise a new one is appended. The payload is always a narrow tagged string.
  void PutString(std::string_view name, std::string_view text, uint32_t type);
};

// The whole content of an ".ent" file.
struct EntityBlock {
  int32_t version = 0;
  std::string className;
  Esh properties;

  // With a budget the class name and the property block are charged as they are read.
  bool Read(Reader& reader, std::string* error, MemoryBudget* budget = nullptr);
  // Appends the <entity> block; the class name is written narrow (its stored width is not kept).
  void Write(std::vector<uint8_t>* out) const;
};

}  // namespace qs
