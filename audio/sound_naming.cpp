/*
 * Turns the names of actors, weapons, armour, surfaces and doors into stems of sound files, mostly
 * by case-insensitive substring tests whose order settles which name wins. Small classifiers such
 * as ArmourTier and WeightClass give name parts, which the Footstep and *Stem functions join
 * behind a common folder. Voices take two steps: ActorVoiceSet picks a set by creature, then by
 * build and sex, and ActorVoice adds a number where the set has variants. Nothing is kept between
 * calls, so equal arguments give equal names.
 */
#include "audio/sound_naming.h"

#include "resource/util.h"

namespace qs::snd {

namespace {

// Both pointers refer to string literals, so a value handed out by FirstMatch stays valid for the
// whole run.
struct Row {
  const char* needle;
  const char* value;
};

// Searched in order, first match wins: longer names come before the names they contain.
const Row kCreatures[] = {
    {"TwoHeadedYarrox", "yarrox"},  {"YarroxTippable", "yarrox"}, {"MutantDog", "dog"},
    {"GiantRat", "rat"},            {"Stingcrawler", "scorpion"}, {"MutantLizard", "lizard"},
    {"GorehornBaby", "babgorehorn"}, {"GorehornEgg", "gorehornegg"}, {"Gorehorn", "gorehorn"},
    {"Wasp", "wasp"},               {"Wolf", "Wolf"},             {"KLX", "Klx"},
    {"KSX", "Ksx"},                 {"KMX", "Klx"},               {"Humanoid", "RBThum"},
    {"LoadLifter", "RBTload"},      {"Pacification", "RBTpac"},   {"Hover", "RBThov"},
    {"Scurry", "RBTscur"},          {"Security", "RBTsec"},       {"Behemoth", "RbtBeh"},
    {"Turret", "Turret"},
};

// These are the sets ActorVoiceSet can return once no row of kCreatures has matched: three builds
// in two sexes, GhoulM and MutantM. A new set on that path must be added here too, or ActorVoice
// returns it without a number.
const char* const kNumbered[] = {"NormalM", "NormalF", "LightM", "LightF",
                                 "HeavyM",  "HeavyF",  "GhoulM", "MutantM"};

// Order matters here as in kCreatures: "WireFence" must precede "Fence", and the numbered wood
// doors must precede the bare "Wood", which would otherwise turn "WoodDoor3" into "Wood1".
const Row kRows[] = {
    {"IWK InteriorDoor1", "IWKInterior1"},
    {"IWK InteriorDoor2", "IWKInterior2"},
    {"IWK InteriorDoor3", "IWKInterior3"},
    {"WoodDoor1", "Wood1"},
    {"WoodDoor2", "Wood2"},
    {"WoodDoor3", "Wood3"},
    {"PWT WoodDoor", "Wood1"},
    {"Flyscreen", "Flyscreen"},
    {"WireFence", "WireFence"},
    {"Junk", "Junk"},
    {"Mis4Gate", "Mis4Gate"},
    {"JailCell", "JailCell"},
    {"RaiderMainGate", "RaiderMainGate"},
    {"RobotInterior", "RobotInterior"},
    {"RobotEnergy", "RobotEnergy"},
    {"RobotFortified", "RobotFortified"},
    {"RobotHuge", "RobotHuge"},
    {"KeepwayEntrance", "KeepwayEntrance"},
    {"KeepwayInterior", "KeepwayInterior"},
    {"TrapDoor", "TrapDoor"},
    {"Fence", "Fence"},
    {"Locker", "Locker"},
    {"Chest", "Chest"},
    {"Safe", "Safe"},
    {"Wood", "Wood1"},
};

// Being a std::string lets a stem begin with kGame + a const char*; two plain pointers could not
// be added.
const std::string kGame = "sound/game/";

// Returns null when no row matches, so callers supply their own fallback. N is deduced from the
// array, so tables can grow without a separate count.
template <size_t N>
const char* FirstMatch(const Row (&rows)[N], const std::string& text) {
  for (const Row& row : rows) {
    if (Has(text, row.needle)) return row.value;
  }
  return nullptr;
}

bool HasAny(const std::string& text, std::initializer_list<const char*> needles) {
  for (const char* needle : needles) {
    if (Has(text, needle)) return true;
  }
  return false;
}

// 32-bit FNV-1a, relying on unsigned wraparound. Its result is fixed by the bytes alone, whereas
// std::hash may differ between standard libraries, so a voice chosen from it is the same on each
// platform.
uint32_t Fnv1a(const std::string& bytes) {
  uint32_t h = 2166136261u;
  // Reading bytes as unsigned char keeps values from 0x80 up from being sign-extended into the
  // upper bits of h.
  for (unsigned char b : bytes) {
    h ^= b;
    h *= 16777619u;
  }
  return h;
}

}  // namespace

bool Has(const std::string& text, const std::string& needle) {
  return Lower(text).find(Lower(needle)) != std::string::npos;
}

const char* SurfaceName(int surface) {
  switch (surface) {
    case 1: return "Gravel";
    case 2: return "Metal";
    case 3: return "Wood";
    case 4: return "Water";
    case 5: return "Snow";
    default: return "Stone";
  }
}

// The comparison is exact, unlike Has: "prone" gives "Stand".
std::string FootPosture(const std::string& posture) { return posture == "Prone" ? "Prone" : "Stand"; }

// Power is tested before metal, so a name holding both words gives "Pow". Other non-empty names
// count as leather.
std::string ArmourTier(const std::string& armour) {
  if (armour.empty()) return "";
  if (Has(armour, "power")) return "Pow";
  if (Has(armour, "metal")) return "Metal";
  return "Leath";
}

std::string ImpactTier(const std::string& armour) { return armour.empty() ? "Flesh" : ArmourTier(armour); }

std::string WeightClass(const std::string& actor) {
  return HasAny(qs::FileStem(actor), {"power", "mutant", "huge", "large", "metal", "gorehorn", "behemoth"})
             ? "Heavy"
             : "Normal";
}

// For example, posture "Prone", actor "raider", armour "leather" and surface 2 give
// "sound/game/ProneNormalLeathMetal". Without armour the tier simply drops out, as in
// "StandNormalStone".
std::string Footstep(const std::string& posture, const std::string& actor, const std::string& armour,
                     int surface) {
  return kGame + FootPosture(posture) + WeightClass(actor) + ArmourTier(armour) + SurfaceName(surface);
}

// The creature table comes before the mutant test, so "MutantDog" gives "dog" and not "MutantM".
// For the rest the actor's own name outranks the armour worn: a "leather" actor in power armour
// stays "Light".
std::string ActorVoiceSet(const std::string& actor, const std::string& armour) {
  const std::string b = qs::FileStem(actor);
  if (const char* set = FirstMatch(kCreatures, b)) return set;
  if (Has(b, "ghoul")) return "GhoulM";
  if (Has(b, "mutant")) return "MutantM";
  std::string kind;
  if (HasAny(b, {"power", "metal"})) {
    kind = "Heavy";
  } else if (Has(b, "leather")) {
    kind = "Light";
  } else {
    const std::string tier = ArmourTier(armour);
    kind = tier == "Pow" || tier == "Metal" ? "Heavy" : tier == "Leath" ? "Light" : "Normal";
  }
  return kind + (Has(b, "female") ? "F" : "M");
}

bool VoiceSetIsNumbered(const std::string& set) {
  for (const char* numbered : kNumbered) {
    if (set == numbered) return true;
  }
  return false;
}

// Hashing actorKey together with the set gives an actor the same voice on each call, as long as
// set and count stay the same.
std::string ActorVoice(const std::string& actor, const std::string& actorKey, const std::string& armour,
                       int count) {
  const std::string set = ActorVoiceSet(actor, armour);
  if (!VoiceSetIsNumbered(set)) return set;
  // Also keeps zero and negative counts away from the modulo below.
  if (count <= 1) return set + "1";
  const uint32_t h = Fnv1a(actorKey + set);
  // The remainder runs from 0 to count - 1 and the numbers from 1 to count: a hash of 10 with
  // count 4 gives 10 % 4 + 1 = 3.
  return set + std::to_string(h % static_cast<uint32_t>(count) + 1);
}

std::string AttackStem(const std::string& weapon, const std::string& mode) {
  if (weapon.empty()) return "";
  return kGame + weapon + (HasAny(mode, {"burst", "spray"}) ? "burst" : "single");
}

std::string ReloadStem(const std::string& weapon) { return weapon.empty() ? "" : kGame + weapon + "reload"; }

std::string OutOfAmmoStem(const std::string& weapon) { return kGame + weapon + "outofammo"; }

std::string ImpactStem(const std::string& targetArmour, const std::string& damageType,
                       const std::string& weapon, bool melee, bool unarmed, bool burst) {
  std::string key = Lower(damageType);
  // Without a usable damage type the way of attacking decides, unarmed ahead of melee, and the
  // weapon's name comes last. An empty type with "Laser Pistol", no armour and a burst gives
  // "sound/game/Flesh_Laser_Burst".
  if (key.empty() || key == "none" || key == "esbin") key = unarmed ? "punch" : melee ? "stab" : Lower(weapon);
  const char* category = "Bullet";
  if (Has(key, "laser")) {
    category = "Laser";
  } else if (HasAny(key, {"plasma", "fire"})) {
    category = "Plasma";
  } else if (HasAny(key, {"prod", "electric", "shock"})) {
    category = "Prod";
  } else if (HasAny(key, {"punch", "kick", "fist"})) {
    category = "Punch";
  } else if (Has(key, "ripper")) {
    category = "Ripper";
  } else if (Has(key, "spasm")) {
    category = "Spasm";
  } else if (HasAny(key, {"stab", "knife", "spear", "blade"})) {
    category = "Stab";
  }
  return kGame + ImpactTier(targetArmour) + "_" + category + (burst ? "_Burst" : "");
}

// A non-empty override replaces only the "Death" ending; the prefix stays.
std::string DeathStem(const std::string& prefix, const std::string& override) {
  if (prefix.empty()) return "";
  return kGame + prefix + (override.empty() ? "Death" : override);
}

std::string HitStem(const std::string& prefix) { return prefix.empty() ? "" : kGame + prefix + "Hit"; }

std::string FidgetStem(const std::string& prefix) { return prefix.empty() ? "" : kGame + prefix + "Fidget"; }

// Has its own tier words, "Cloth" and the upper-case "POW", so ArmourTier cannot stand in here.
std::string BodyFallStem(const std::string& actor, const std::string& armour) {
  const char* tier = armour.empty()            ? "Cloth"
                     : Has(armour, "power") ? "POW"
                     : Has(armour, "metal") ? "Metal"
                                            : "Leath";
  return kGame + "bfall_" + WeightClass(actor) + "_" + tier;
}

std::string DoorStem(const std::string& door, bool open) {
  const char* kind = FirstMatch(kRows, qs::FileStem(door));
  return kGame + (kind ? kind : "Metal") + (open ? "Open" : "Close");
}

}  // namespace qs::snd
