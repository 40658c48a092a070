// Deriving final values of a character sheet, and the sheet's name tables.
#include "rules/attributes.h"

#include <initializer_list>

#include "rules/sheet_math.h"
#include "rules/text.h"

namespace game {

// Indexed by Skill, so the order must follow that enum. The sheet reader also uses these strings
// as property keys of the "Skills" block, and prefixed with "tg" for the tag flags, so changing
// one changes which data is read.
const char* const kSkillNames[kSkillCount] = {
    "smallGuns", "bigGuns", "energyWeapons", "unarmed",  "meleeWeapons", "throwing",
    "firstAid",  "doctor",  "sneak",         "lockpick", "steal",        "traps",
    "science",   "repair",  "pilot",         "barter",   "gambling",     "outdoorsman",
};

// Indexed by Trait and used as the keys of the "OTraits" block, so an entry moved here without
// moving its enumerator would set the wrong flag. The races and the "do" switches share this one
// flag array with the ordinary traits.
const char* const kOTraitNames[kTraitCount] = {
    "fastMetabolism",
    "bruiser",
    "smallFrame",
    "oneHander",
    "finesse",
    "kamikaze",
    "heavyHanded",
    "fastShot",
    "bloodyMess",
    "jinxed",
    "goodNatured",
    "chemReliant",
    "chemResistant",
    "nightPerson",
    "skilled",
    "gifted",
    "glowingOne",
    "techWizard",
    "fearTheReaper",
    "vatSkin",
    "hamFisted",
    "domesticated",
    "rabid",
    "tightNuts",
    "targetingComputer",
    "betaSoftware",
    "empShielding",
    "Human",
    "Ghoul",
    "Mutant",
    "RobotHumanoid",
    "Gorehorn",
    "Dog",
    "doAdrenalineRush",
    "doDieHard",
    "doHthEvade",
    "doDrunkenMaster",
    "doNightPerson",
};

namespace {

// Amounts a race adds to the sheet; both arrays are indexed by DamageType. Terms that don't fit
// this shape are in the switch of ApplyRace.
struct RaceTerms {
  Trait flag;
  int hitPoints;
  int thresholds[kDamageTypeCount];
  int resistances[kDamageTypeCount];
};

// Checked in this order; only the first race flag set applies.
const RaceTerms kRaces[] = {
    {kHuman, 15, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 10}},
    {kGhoul, 10, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 10}},
    {kMutant, 25, {5, 2, 5, 5, 3, 2}, {25, 10, 15, 30, 10, 10}},
    {kGorehorn, 30, {5, 3, 0, 5, 2, 2}, {15, 10, 0, 25, 10, 10}},
    {kRobotHumanoid, 0, {16, 4, 20, 0, 4, 0}, {50, 15, 55, 100, 15, -50}},
    {kDog, 8, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 10}},
};

void ApplyRace(Attributes& a) {
  for (const RaceTerms& race : kRaces) {
    if (!a.traits[race.flag]) continue;
    Add(a.derivedMaxHitPoints, race.hitPoints);
    for (int i = 0; i < kDamageTypeCount; ++i) {
      Add(a.thresholds[i], race.thresholds[i]);
      Add(a.resistances[i], race.resistances[i]);
    }
    switch (race.flag) {
      case kHuman:
        Add(a.levelsPerPerk, -1);
        break;
      case kGhoul:
        Add(a.radiationResist, 40);
        Add(a.poisonResist, 10);
        break;
      case kMutant:
        Add(a.bonusDamage, 6);
        Add(a.radiationResist, 20);
        Add(a.poisonResist, 20);
        break;
      case kGorehorn:
        Add(a.bonusDamage, 3);
        Add(a.radiationResist, 10);
        break;
      case kRobotHumanoid:
        Add(a.skillPerLevel, 5);
        // These three assignments replace what was read, unlike the sums around them. Terms
        // applied later still add on top: kSkilled turns the 99 into 100.
        a.levelsPerPerk = 99;
        a.radiationResist = 100;
        a.poisonResist = 100;
        break;
      case kDog:
        Add(a.levelsPerPerk, -2);
        break;
      default:
        break;
    }
    return;
  }
}

void AddSkills(Attributes& a, std::initializer_list<Skill> skills, int64_t amount) {
  for (Skill s : skills) Add(a.skills[s], amount);
}

// Runs before Derive reads the primaries, so a trait's change to one carries into everything
// computed from it. Strength 5 with kBruiser becomes 7, which then gives 25 * 7 carry weight and,
// without kDomesticated, one extra point of melee damage.
void ApplyTraits(Attributes& a) {
  const uint8_t* t = a.traits;
  if (t[kBruiser]) {
    Add(a.strength, 2);
    Add(a.derivedMaxActionPoints, -2);
  }
  if (t[kFastMetabolism]) Add(a.healRate, 2);
  if (t[kSmallFrame]) {
    Add(a.maxCarryWeight, -50);
    Add(a.agility, 1);
  }
  if (t[kFinesse]) {
    Add(a.criticalChance, 10);
    Add(a.bonusDamage, -25);
  }
  if (t[kKamikaze]) Add(a.bonusDamage, 25);
  if (t[kHeavyHanded]) Add(a.meleeDamage, 4);
  if (t[kGoodNatured]) {
    AddSkills(a, {kSmallGuns, kBigGuns, kEnergyWeapons, kUnarmed, kMeleeWeapons, kThrowing}, -10);
    AddSkills(a, {kFirstAid, kDoctor, kBarter}, 20);
  }
  if (t[kSkilled]) {
    Add(a.levelsPerPerk, 1);
    Add(a.skillPerLevel, 5);
  }
  if (t[kGifted]) {
    for (int32_t* p : {&a.strength, &a.perception, &a.endurance, &a.charisma, &a.intelligence, &a.agility, &a.luck}) {
      Add(*p, 1);
    }
    for (int32_t& s : a.skills) Add(s, -10);
    Add(a.skillPerLevel, -5);
  }
  if (t[kGlowingOne]) Add(a.radiationResist, 35);
  if (t[kTechWizard]) {
    AddSkills(a, {kScience, kRepair, kLockpick}, 20);
    Add(a.perception, -1);
  }
  if (t[kOneHander]) {
    AddSkills(a, {kSmallGuns, kThrowing, kUnarmed}, 10);
    Add(a.skills[kBigGuns], -30);
  }
  if (t[kFearTheReaper]) Add(a.levelsPerPerk, -1);
  if (t[kVatSkin]) Add(a.armorClass, 10);
  if (t[kHamFisted]) {
    AddSkills(a, {kTraps, kLockpick, kScience, kRepair, kDoctor, kFirstAid}, -10);
    // Set before Derive's tag loop, so unarmed gets its 20 points there; a sheet that already tags
    // it gains nothing more.
    a.tagged[kUnarmed] = 1;
  }
  if (t[kDomesticated]) Add(a.intelligence, 2);
  if (t[kTightNuts]) {
    // Relies on the enum order: normal through explode are covered, electrical is left out.
    for (int i = kDamageNormal; i <= kDamageExplode; ++i) Add(a.thresholds[i], 5);
  }
  if (t[kEmpShielding]) {
    Add(a.agility, -2);
    Add(a.resistances[kDamageElectrical], 30);
  }
}

// Adds the share of each skill that comes from the primaries, so it needs their final values. They
// are widened to 64 bits first, so that a product of an extreme value can't overflow before Add
// receives it.
void ApplySkillTerms(Attributes& a) {
  const int64_t st = a.strength, pe = a.perception, en = a.endurance, ch = a.charisma;
  const int64_t in = a.intelligence, ag = a.agility, lk = a.luck;
  int32_t* s = a.skills;
  Add(s[kSmallGuns], 4 * ag);
  Add(s[kBigGuns], 2 * ag);
  Add(s[kEnergyWeapons], 2 * ag);
  Add(s[kUnarmed], 2 * (st + ag) + (a.traits[kDoDrunkenMaster] ? 20 : 0));
  Add(s[kMeleeWeapons], 2 * (st + ag));
  Add(s[kThrowing], 4 * ag);
  Add(s[kFirstAid], 2 * (pe + in));
  Add(s[kDoctor], pe + in);
  Add(s[kSneak], 3 * ag);
  Add(s[kLockpick], pe + ag);
  Add(s[kSteal], 3 * ag);
  Add(s[kTraps], pe + ag);
  Add(s[kScience], 4 * in);
  Add(s[kRepair], 3 * in);
  Add(s[kPilot], 2 * (pe + ag));
  Add(s[kBarter], 4 * ch);
  Add(s[kGambling], 2 * in + 3 * lk);
  Add(s[kOutdoorsman], 2 * (en + in));
}

}  // namespace

// The order matters: base terms, then race and traits, then the values computed from the
// primaries, and the skills near the end, once nothing changes a primary any more.
void Attributes::Derive() {
  Attributes& a = *this;
  // Base terms every combatant has.
  Add(a.maxCarryWeight, 25);
  Add(a.healRate, 1);
  Add(a.meleeDamage, 1);
  Add(a.skillPerLevel, 5);
  Add(a.levelsPerPerk, 4);
  a.derivedMaxHitPoints = a.maxHitPoints;
  a.derivedMaxActionPoints = Wrap(static_cast<int64_t>(a.maxActionPoints) + 5);
  Add(a.skills[kSmallGuns], 5);
  Add(a.skills[kUnarmed], 30);
  Add(a.skills[kMeleeWeapons], 20);
  Add(a.skills[kFirstAid], 30);
  Add(a.skills[kLockpick], 10);
  Add(a.skills[kTraps], 10);

  ApplyRace(a);
  ApplyTraits(a);
  // Evasion works from the unarmed skill before the primaries add to it.
  const int64_t unarmedBase = a.skills[kUnarmed];

  // Uses intelligence after the traits but before the kNightPerson shift below. Intelligence 5
  // without other terms gives 5 + 10 = 15.
  Add(a.skillPerLevel, 2 * static_cast<int64_t>(a.intelligence));
  // Comes before the strength-based terms so that the gain counts in carry weight, hit points,
  // melee damage and skills.
  if (a.traits[kDoAdrenalineRush]) Add(a.strength, a.adrenalineRush);

  Add(a.maxCarryWeight, 25 * static_cast<int64_t>(a.strength));
  Add(a.criticalChance, a.luck);
  Add(a.derivedMaxActionPoints, a.agility / 2);
  // Truncating division makes this one point per three of endurance, starting at 6: 5 gives 2 / 3
  // = 0, 6 gives 1, 9 gives 2. The check keeps a low endurance from reducing the rate.
  const int64_t healGain = (static_cast<int64_t>(a.endurance) - 3) / 3;
  if (healGain >= 1) Add(a.healRate, healGain);
  Add(a.derivedMaxHitPoints, static_cast<int64_t>(a.strength) + 2 * static_cast<int64_t>(a.endurance));

  if (!a.traits[kFastMetabolism]) {
    Add(a.radiationResist, 2 * static_cast<int64_t>(a.endurance));
    Add(a.poisonResist, 5 * static_cast<int64_t>(a.endurance));
  }
  if (!a.traits[kKamikaze]) Add(a.armorClass, a.agility);
  // Multiplies before dividing, so less is lost to truncation: a base of 30 at perk level 2 gives
  // 60 / 8 = 7, where dividing first would give 6.
  if (a.traits[kDoHthEvade]) Add(a.armorClass, unarmedBase * a.hthEvade / 8);
  Add(a.armorClass, a.bonusAC);

  // kDomesticated moves the point above which strength adds melee damage from 6 to 10: strength 12
  // adds 2 rather than 6.
  if (a.traits[kDomesticated]) {
    if (a.strength > 10) Add(a.meleeDamage, static_cast<int64_t>(a.strength) - 10);
  } else if (a.strength > 6) {
    Add(a.meleeDamage, static_cast<int64_t>(a.strength) - 6);
  }

  if (a.traits[kDoDieHard]) {
    const int64_t gain = 10 * static_cast<int64_t>(a.dieHard);
    for (int32_t& r : a.resistances) Add(r, gain);
    Add(a.radiationResist, gain);
    Add(a.poisonResist, gain);
  }

  // Late enough that skillPerLevel keeps the unshifted intelligence; within Derive the shift
  // reaches the skills alone. Intelligence 5 lowered to 4 makes the science term 16 rather than
  // 20.
  if (a.traits[kNightPerson]) {
    const int delta = a.traits[kDoNightPerson] ? 1 : -1;
    Add(a.perception, delta);
    Add(a.intelligence, delta);
  }

  ApplySkillTerms(a);
  for (int i = 0; i < kSkillCount; ++i) {
    if (a.tagged[i]) Add(a.skills[i], 20);
  }

  if (a.derivedMaxActionPoints < 1) a.derivedMaxActionPoints = 1;
  if (a.derivedMaxHitPoints < 1) a.derivedMaxHitPoints = 1;
}

// Returns the first match ignoring case, or -1, which a caller must check before using the result
// as an index.
int SkillIndexFromName(std::string_view name) {
  for (int i = 0; i < kSkillCount; ++i) {
    if (SameNoCase(name, kSkillNames[i])) return i;
  }
  return -1;
}

const char* SkillName(int skill) { return skill >= 0 && skill < kSkillCount ? kSkillNames[skill] : ""; }

const char* OTraitName(int trait) { return trait >= 0 && trait < kTraitCount ? kOTraitNames[trait] : ""; }

// Several words share a type, so this isn't the exact inverse of DamageTypeName. An unknown name
// falls through to kDamageNormal, which is also how "normal" itself is resolved.
DamageType DamageTypeFromName(std::string_view name) {
  struct Alias {
    const char* name;
    DamageType type;
  };
  static const Alias kAliases[] = {
      {"energy", kDamageEnergy},
      {"laser", kDamageEnergy},
      {"plasma", kDamageEnergy},
      {"fire", kDamageFire},
      {"gas", kDamageGas},
      {"explode", kDamageExplode},
      {"explosive", kDamageExplode},
      {"electrical", kDamageElectrical},
      {"electric", kDamageElectrical},
  };
  for (const Alias& alias : kAliases) {
    if (SameNoCase(name, alias.name)) return alias.type;
  }
  return kDamageNormal;
}

const char* DamageTypeName(DamageType type) {
  static const char* const kNames[kDamageTypeCount] = {"normal", "energy", "fire", "gas", "explode", "electrical"};
  return type >= 0 && type < kDamageTypeCount ? kNames[type] : "normal";
}

}  // namespace game
