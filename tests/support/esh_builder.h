// Writes property blocks (<esh> streams) and ".ent" files (<entity> blocks) for tests,
// straight from the format description.
//
//   fixture::EshBuilder props;
//   props.Int("Hit Points", 40).String("Display Name", "Guard").WideName()
//        .Nested("Stats", fixture::EshBuilder().Int("Strength", 6));
//   fixture::Bytes ent = fixture::EntityFileBytes("Actor", props);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/files.h"

namespace fixture {

// Type codes of the property-block format.
enum EshTypeCode : uint32_t {
  kTypeBool = 1,
  kTypeFloat = 2,
  kTypeInt = 3,
  kTypeString = 4,
  kTypeVec3 = 5,
  kTypeColour = 6,
  kTypeNested = 11,
  kTypeFrame = 13,
  kTypeRect = 14,
};

// The identity orientation at the origin.
constexpr std::array<float, 12> kIdentityFrame = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

struct EshBuilder {
  struct Record {
    std::string name;
    bool wideName = false;
    uint32_t type = 0;
    Bytes payload;
  };

  EshBuilder& Version(int value);

  EshBuilder& Bool(const std::string& name, bool value);
  EshBuilder& Float(const std::string& name, float value);
  EshBuilder& Int(const std::string& name, int32_t value);
  EshBuilder& Vec3(const std::string& name, float x, float y, float z);
  EshBuilder& Colour(const std::string& name, const std::array<float, 5>& values);
  EshBuilder& Frame(const std::string& name, const std::array<float, 12>& values = kIdentityFrame);
  EshBuilder& Rect(const std::string& name, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  // A tagged string of any string type; `wide` stores every byte as a 16-bit character.
  EshBuilder& String(const std::string& name, const std::string& text, uint32_t type = kTypeString,
                     bool wide = false);
  EshBuilder& WideString(const std::string& name, const std::string& text, uint32_t type = kTypeString);
  // A wide string of arbitrary 16-bit code units (characters above 0xFF included).
  EshBuilder& Utf16String(const std::string& name, const std::u16string& units, uint32_t type = kTypeString);
  // A nested block: i32 length, then the inner block's stream.
  EshBuilder& Nested(const std::string& name, const EshBuilder& inner);
  // Any type code with any payload, sized or damaged as the test needs.
  EshBuilder& Raw(const std::string& name, uint32_t type, Bytes payload);
  // Stores the name of the record added last with 16-bit characters.
  EshBuilder& WideName();

  // The whole stream: token, record count, records.
  Bytes Build() const;
  void AppendTo(ByteWriter& out) const;

  int version = 1;
  std::vector<Record> records;
};

// An ".ent" file: the <entity> token, the class name as a tagged string, the property block.
Bytes EntityFileBytes(const std::string& className, const EshBuilder& props, int version = 1,
                      bool wideClassName = false);

}  // namespace fixture
