// Reading a character sheet from an entity's property block: the binary "<attribs>" record
// when the block carries one, else the named sub-blocks.
#include <cstring>

#include "resource/esh.h"
#include "rules/attributes.h"
#include "rules/sheet_math.h"

namespace game {

namespace {

using IntMember = int32_t Attributes::*;

// Pairs a byte offset in the record with the sheet field it fills. Each such value is a 32-bit
// integer, so ReadRecord handles the whole table with one loop.
struct RecordField {
  uint32_t offset;
  IntMember member;
};

// Offsets from the first byte after the record's version text.
const RecordField kRecordFields[] = {
    {0, &Attributes::strength},
    {4, &Attributes::perception},
    {8, &Attributes::endurance},
    {12, &Attributes::charisma},
    {16, &Attributes::intelligence},
    {20, &Attributes::agility},
    {24, &Attributes::luck},
    {28, &Attributes::experience},
    {32, &Attributes::skillPoints},
    {44, &Attributes::perksToTake},
    {60, &Attributes::bonusAC},
    {68, &Attributes::race},
    {72, &Attributes::maxHitPoints},
    {76, &Attributes::maxCarryWeight},
    {80, &Attributes::maxActionPoints},
    {84, &Attributes::radiationResist},
    {88, &Attributes::poisonResist},
    {92, &Attributes::armorClass},
    {96, &Attributes::criticalChance},
    {100, &Attributes::fallover},
    {156, &Attributes::healRate},
    {160, &Attributes::meleeDamage},
    {164, &Attributes::bonusDamage},
    {168, &Attributes::skillPerLevel},
    {172, &Attributes::levelsPerPerk},
};
// Starts of the arrays. Six thresholds of 4 bytes take 104 to 127, so the resistances begin at
// 128; 18 skills take 176 to 247, 18 tag bytes take 248 to 265, and the trait bytes follow at 266.
constexpr uint32_t kThresholdsAt = 104;
constexpr uint32_t kResistancesAt = 128;
constexpr uint32_t kSkillsAt = 176;
constexpr uint32_t kTagsAt = 248;
constexpr uint32_t kTraitsAt = 266;
// A record shorter than this after its version text is not trusted.
constexpr size_t kRecordBytes = 788;

const char kRecordTag[] = "<attribs>";
constexpr size_t kRecordTagSize = 9;

struct NamedField {
  const char* key;
  IntMember member;
};

const NamedField kStatsKeys[] = {
    {"strength", &Attributes::strength},
    {"perception", &Attributes::perception},
    {"endurance", &Attributes::endurance},
    {"charisma", &Attributes::charisma},
    {"intelligence", &Attributes::intelligence},
    {"agility", &Attributes::agility},
    {"luck", &Attributes::luck},
};

const NamedField kDerivedKeys[] = {
    {"armorClass", &Attributes::armorClass},           {"fallover", &Attributes::fallover},
    {"meleeDamage", &Attributes::meleeDamage},         {"criticalChance", &Attributes::criticalChance},
    {"maxHitPoints", &Attributes::maxHitPoints},       {"maxActionPoints", &Attributes::maxActionPoints},
    {"radiationResist", &Attributes::radiationResist}, {"poisonResist", &Attributes::poisonResist},
    {"maxCarryWeight", &Attributes::maxCarryWeight},   {"healRate", &Attributes::healRate},
    {"bonusDamage", &Attributes::bonusDamage},         {"skillPerLevel", &Attributes::skillPerLevel},
    {"levelsPerPerk", &Attributes::levelsPerPerk},
};

// Both key lists are in DamageType order, because ReadNamedBlocks uses one index for the key and
// the array slot.
const char* const kThresholdKeys[kDamageTypeCount] = {"normalThresh", "energyThresh",  "fireThresh",
                                                      "gasThresh",    "explodeThresh", "electricalThresh"};
const char* const kResistanceKeys[kDamageTypeCount] = {"normalResist", "energyResist",  "fireResist",
                                                       "gasResist",    "explodeResist", "electricalResist"};

const NamedField kTraitsKeys[] = {
    {"bonusAC", &Attributes::bonusAC},         {"race", &Attributes::race},
    {"experience", &Attributes::experience},   {"skillPoints", &Attributes::skillPoints},
    {"perksToTake", &Attributes::perksToTake},
};

const NamedField kPerkKeys[] = {
    {"sharpshooter", &Attributes::sharpshooter},
    {"silentrunning", &Attributes::silentrunning},
    {"bonusRangedDamage", &Attributes::bonusRangedDamage},
    {"betterCriticals", &Attributes::betterCriticals},
    {"bonusMove", &Attributes::bonusMove},
    {"steadyArm", &Attributes::steadyArm},
    {"adrenalineRush", &Attributes::adrenalineRush},
    {"hthEvade", &Attributes::hthEvade},
    {"dieHard", &Attributes::dieHard},
    {"healer", &Attributes::healer},
};

// The one place where reading a base block and layering a modifier differ: the first overwrites,
// the second sums.
void Store(int32_t* target, int32_t value, bool add) {
  if (add) {
    Add(*target, value);
  } else {
    *target = value;
  }
}

// An absent key leaves the target untouched.
void ReadNamedInt(const qs::Esh& block, const char* key, int32_t* target, bool add) {
  int32_t value = 0;
  if (block.GetInt(key, &value)) Store(target, value, add);
}

void ReadNamedInts(const qs::Esh& block, const NamedField* fields, size_t count, Attributes* sheet, bool add) {
  for (size_t i = 0; i < count; ++i) ReadNamedInt(block, fields[i].key, &(sheet->*fields[i].member), add);
}

// A true flag sets; nothing clears.
void ReadFlag(const qs::Esh& block, const std::string& key, uint8_t* flag) {
  bool value = false;
  if (block.GetBool(key, &value) && value) *flag = 1;
}

// Assembles a little-endian value byte by byte, so the record needs no alignment and the host's
// byte order doesn't matter. Bytes FF FF FF FF give -1. Each byte is widened to unsigned first, so
// shifting the top one can't run into a sign bit.
int32_t LoadI32(const uint8_t* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(v);
}

// The offset just after the record's version text, or 0 when the payload has no usable record.
size_t FindRecord(const std::vector<uint8_t>& payload) {
  const size_t size = payload.size();
  if (size <= 10) return 0;
  // Looks for the tag at the first 32 offsets. The second condition leaves at least one byte
  // beyond the tag and the byte that ends it, so memcmp stays inside the payload.
  for (size_t i = 0; i < 32 && i + 10 < size; ++i) {
    if (std::memcmp(payload.data() + i, kRecordTag, kRecordTagSize) != 0) continue;
    // The byte after the tag ends it; the version text runs to the next NUL.
    for (size_t p = i + 10; p < size; ++p) {
      if (payload[p] != 0) continue;
      const size_t start = p + 1;
      // A real start is at least 11, since the tag, its ending byte and the NUL come before it,
      // which leaves 0 free to mean no record. The length check is what lets ReadRecord go without
      // bounds checks.
      return size - start >= kRecordBytes ? start : 0;
    }
    // The first tag found decides; when no NUL follows it, no later tag is tried.
    return 0;
  }
  return 0;
}

// Expects kRecordBytes readable bytes at r. Numbers are stored or summed as add says, but tag and
// trait bytes can just switch a flag on, in both modes. Perk levels aren't filled from the record
// and keep their previous values.
void ReadRecord(const uint8_t* r, Attributes* sheet, bool add) {
  for (const RecordField& field : kRecordFields) Store(&(sheet->*field.member), LoadI32(r + field.offset), add);
  for (int i = 0; i < kDamageTypeCount; ++i) {
    Store(&sheet->thresholds[i], LoadI32(r + kThresholdsAt + 4 * i), add);
    Store(&sheet->resistances[i], LoadI32(r + kResistancesAt + 4 * i), add);
  }
  for (int i = 0; i < kSkillCount; ++i) Store(&sheet->skills[i], LoadI32(r + kSkillsAt + 4 * i), add);
  for (int i = 0; i < kSkillCount; ++i) {
    if (r[kTagsAt + i]) sheet->tagged[i] = 1;
  }
  for (int i = 0; i < kTraitCount; ++i) {
    if (r[kTraitsAt + i]) sheet->traits[i] = 1;
  }
}

// Takes the length from the array type, so a table can grow without a count to update. The call
// inside has five arguments and so selects the plain overload.
template <size_t N>
void ReadNamedInts(const qs::Esh& block, const NamedField (&fields)[N], Attributes* sheet, bool add) {
  ReadNamedInts(block, fields, N, sheet, add);
}

// Each sub-block is optional, and counts as found even if it holds none of the known keys.
bool ReadNamedBlocks(const qs::Esh& block, Attributes* sheet, bool add) {
  bool found = false;
  qs::Esh inner;
  if (block.GetNested("Stats", &inner, nullptr)) {
    found = true;
    ReadNamedInts(inner, kStatsKeys, sheet, add);
  }
  // A fresh object for each lookup, so nothing read from the previous block can be taken for part
  // of this one.
  inner = qs::Esh();
  if (block.GetNested("DerivedStats", &inner, nullptr)) {
    found = true;
    ReadNamedInts(inner, kDerivedKeys, sheet, add);
    for (int i = 0; i < kDamageTypeCount; ++i) {
      ReadNamedInt(inner, kThresholdKeys[i], &sheet->thresholds[i], add);
      ReadNamedInt(inner, kResistanceKeys[i], &sheet->resistances[i], add);
    }
  }
  inner = qs::Esh();
  if (block.GetNested("Traits", &inner, nullptr)) {
    found = true;
    ReadNamedInts(inner, kTraitsKeys, sheet, add);
  }
  inner = qs::Esh();
  if (block.GetNested("OTraits", &inner, nullptr)) {
    found = true;
    for (int i = 0; i < kTraitCount; ++i) ReadFlag(inner, kOTraitNames[i], &sheet->traits[i]);
  }
  inner = qs::Esh();
  if (block.GetNested("Skills", &inner, nullptr)) {
    found = true;
    for (int i = 0; i < kSkillCount; ++i) {
      ReadNamedInt(inner, kSkillNames[i], &sheet->skills[i], add);
      // The tag of a skill sits beside its value, as in "tgsmallGuns" next to "smallGuns".
      ReadFlag(inner, std::string("tg") + kSkillNames[i], &sheet->tagged[i]);
    }
  }
  inner = qs::Esh();
  if (block.GetNested("Perks", &inner, nullptr)) {
    found = true;
    ReadNamedInts(inner, kPerkKeys, sheet, add);
  }
  return found;
}

}  // namespace

// A usable record wins outright: the named blocks aren't looked at then. An "esbin" property
// without one falls back to them. levSincePerk is read from the block itself in either case and
// doesn't influence the result, so a block with just that key fills it and still returns false.
bool ReadAttributes(const qs::Esh& block, Attributes* sheet, bool add) {
  ReadNamedInt(block, "levSincePerk", &sheet->levSincePerk, add);
  if (const qs::EshProp* esbin = block.Find("esbin")) {
    const size_t at = FindRecord(esbin->payload);
    if (at > 0) {
      ReadRecord(esbin->payload.data() + at, sheet, add);
      return true;
    }
  }
  return ReadNamedBlocks(block, sheet, add);
}

}  // namespace game
