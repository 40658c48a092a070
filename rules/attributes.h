// The character sheet of a combatant and the character rules: reading a sheet from an
// entity's property block, deriving final values, experience and levels, skill points, and
// the names of skills, traits and damage types.
#pragma once

#include <cstdint>
#include <string_view>

namespace qs {
struct Esh;
}

namespace game {

enum DamageType : int32_t {
  kDamageNormal = 0,
  kDamageEnergy = 1,
  kDamageFire = 2,
  kDamageGas = 3,
  kDamageExplode = 4,
  kDamageElectrical = 5,
};

constexpr int kDamageTypeCount = 6;
constexpr int kSkillCount = 18;
constexpr int kTraitCount = 38;
// Levels whose experience threshold fits a signed 32-bit integer.
constexpr int kMaxThresholdLevel = 57;
// The highest level experience alone can reach.
constexpr int kMaxExperienceLevel = 51;

enum Skill : int32_t {
  kSmallGuns = 0,
  kBigGuns,
  kEnergyWeapons,
  kUnarmed,
  kMeleeWeapons,
  kThrowing,
  kFirstAid,
  kDoctor,
  kSneak,
  kLockpick,
  kSteal,
  kTraps,
  kScience,
  kRepair,
  kPilot,
  kBarter,
  kGambling,
  kOutdoorsman,
};

// Indices into Attributes::traits; the names are the "OTraits" property names.
enum Trait : int32_t {
  kFastMetabolism = 0,
  kBruiser,
  kSmallFrame,
  kOneHander,
  kFinesse,
  kKamikaze,
  kHeavyHanded,
  kFastShot,
  kBloodyMess,
  kJinxed,
  kGoodNatured,
  kChemReliant,
  kChemResistant,
  kNightPerson,
  kSkilled,
  kGifted,
  kGlowingOne,
  kTechWizard,
  kFearTheReaper,
  kVatSkin,
  kHamFisted,
  kDomesticated,
  kRabid,
  kTightNuts,
  kTargetingComputer,
  kBetaSoftware,
  kEmpShielding,
  kHuman,
  kGhoul,
  kMutant,
  kRobotHumanoid,
  kGorehorn,
  kDog,
  kDoAdrenalineRush,
  kDoDieHard,
  kDoHthEvade,
  kDoDrunkenMaster,
  kDoNightPerson,
};

// Every value starts at 0 except the primaries, which start at 5: a combatant whose
// entity gives no "Stats" is an average one.
struct Attributes {
  int32_t strength = 5;
  int32_t perception = 5;
  int32_t endurance = 5;
  int32_t charisma = 5;
  int32_t intelligence = 5;
  int32_t agility = 5;
  int32_t luck = 5;
  int32_t armorClass = 0;
  int32_t thresholds[kDamageTypeCount] = {};
  int32_t resistances[kDamageTypeCount] = {};  // percent
  int32_t fallover = 0;
  int32_t meleeDamage = 0;
  int32_t criticalChance = 0;
  int32_t maxHitPoints = 0;  // base; level gains are added here
  int32_t maxActionPoints = 0;
  int32_t radiationResist = 0;
  int32_t poisonResist = 0;
  int32_t maxCarryWeight = 0;
  int32_t healRate = 0;
  int32_t bonusDamage = 0;
  int32_t skillPerLevel = 0;
  int32_t levelsPerPerk = 0;
  int32_t bonusAC = 0;
  int32_t race = 0;
  int32_t experience = 0;
  int32_t skillPoints = 0;
  int32_t perksToTake = 0;
  int32_t levSincePerk = 0;
  int32_t skills[kSkillCount] = {};
  uint8_t tagged[kSkillCount] = {};
  uint8_t traits[kTraitCount] = {};
  // Perk levels.
  int32_t sharpshooter = 0;
  int32_t bonusRangedDamage = 0;
  int32_t betterCriticals = 0;
  int32_t bonusMove = 0;
  int32_t steadyArm = 0;
  int32_t silentrunning = 0;
  int32_t adrenalineRush = 0;
  int32_t hthEvade = 0;
  int32_t dieHard = 0;
  int32_t healer = 0;
  // Final values, computed by Derive; each at least 1.
  int32_t derivedMaxHitPoints = 0;
  int32_t derivedMaxActionPoints = 0;

  // Turns freshly read base values into final values in place. It adds to what is there,
  // so it runs exactly once per read sheet.
  void Derive();

  bool operator==(const Attributes&) const = default;
};

// Fills `sheet` from an entity's "Attributes" block (add false) or adds a "Modifiers" block
// onto it (add true). True when the binary record or any of the named blocks was found.
bool ReadAttributes(const qs::Esh& block, Attributes* sheet, bool add);

int ExperienceForLevel(int level);
int LevelForExperience(int experience);
// Raises the sheet to a level stored on an entity instance; returns the levels gained.
int ApplyStoredLevel(Attributes* sheet, int level);
void AutoAllocateLevelUpPoints(Attributes* sheet);
// Returns the points not spent.
int SpendSkillPointsOnSkill(Attributes* sheet, int skill, int points);

int SkillIndexFromName(std::string_view name);
const char* SkillName(int skill);
const char* OTraitName(int trait);
DamageType DamageTypeFromName(std::string_view name);
const char* DamageTypeName(DamageType type);

extern const char* const kSkillNames[kSkillCount];
extern const char* const kOTraitNames[kTraitCount];
extern const int32_t kXPLevelValues[15];

}  // namespace game
