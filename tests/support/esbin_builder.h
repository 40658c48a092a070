// Writes the payload of an "esbin" property: a binary character sheet record opened by the
// "<attribs>" token, laid out by the offsets of the format description.
//
//   fixture::EsbinBuilder record;
//   record.Int(fixture::kAttribsStrength, 7).Skill(3, 40).Tag(3).Trait(27);
//   props.Raw("esbin", fixture::kTypeString, record.Build());
#pragma once

#include <cstdint>
#include <string>

#include "support/bytes.h"
#include "support/files.h"

namespace fixture {

// Offsets from the first byte after the record's version text.
enum AttribsOffset : uint32_t {
  kAttribsStrength = 0,
  kAttribsPerception = 4,
  kAttribsEndurance = 8,
  kAttribsCharisma = 12,
  kAttribsIntelligence = 16,
  kAttribsAgility = 20,
  kAttribsLuck = 24,
  kAttribsExperience = 28,
  kAttribsSkillPoints = 32,
  kAttribsPerksToTake = 44,
  kAttribsBonusAC = 60,
  kAttribsRace = 68,
  kAttribsMaxHitPoints = 72,
  kAttribsMaxCarryWeight = 76,
  kAttribsMaxActionPoints = 80,
  kAttribsRadiationResist = 84,
  kAttribsPoisonResist = 88,
  kAttribsArmorClass = 92,
  kAttribsCriticalChance = 96,
  kAttribsFallover = 100,
  kAttribsThresholds = 104,   // six ints, by damage type
  kAttribsResistances = 128,  // six ints, by damage type
  kAttribsHealRate = 156,
  kAttribsMeleeDamage = 160,
  kAttribsBonusDamage = 164,
  kAttribsSkillPerLevel = 168,
  kAttribsLevelsPerPerk = 172,
  kAttribsSkills = 176,  // eighteen ints
  kAttribsTags = 248,    // eighteen bytes
  kAttribsTraits = 266,  // thirty-eight bytes
};

// The smallest record body a reader accepts.
constexpr size_t kAttribsRecordSize = 788;

struct EsbinBuilder {
  std::string lead;  // bytes before the token
  std::string tag = "<attribs>";
  uint8_t afterTag = 0;       // the byte that ends the token
  std::string version = "3";  // version text, NUL-terminated unless `terminated` is false
  bool terminated = true;
  Bytes body = Bytes(kAttribsRecordSize, 0);

  EsbinBuilder& Int(uint32_t offset, int32_t value);
  EsbinBuilder& Byte(uint32_t offset, uint8_t value);
  EsbinBuilder& Threshold(int type, int32_t value) { return Int(kAttribsThresholds + 4 * type, value); }
  EsbinBuilder& Resistance(int type, int32_t value) { return Int(kAttribsResistances + 4 * type, value); }
  EsbinBuilder& Skill(int skill, int32_t value) { return Int(kAttribsSkills + 4 * skill, value); }
  EsbinBuilder& Tag(int skill, uint8_t value = 1) { return Byte(kAttribsTags + skill, value); }
  EsbinBuilder& Trait(int trait, uint8_t value = 1) { return Byte(kAttribsTraits + trait, value); }
  // Shortens or lengthens the body (new bytes are zero).
  EsbinBuilder& BodySize(size_t size);

  Bytes Build() const;
};

}  // namespace fixture
