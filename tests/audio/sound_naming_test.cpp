// Every naming table, as tables of cases.

#include <gtest/gtest.h>

#include <set>

#include "audio/sound_naming.h"
#include "resource/util.h"

namespace snd = qs::snd;

namespace {

// An input and the exact text it must give. The comparison is case-sensitive even where the
// matching under test is not, so the spelling of an expected name counts. Functions with more
// arguments get their own case struct inside their test.
struct Case {
  std::string input;
  std::string expected;
};

TEST(SoundNaming, BaseAndHas) {
  // Both slash kinds end a folder part, and then only the last dot of what remains is cut:
  // "Guard.Female.ent" keeps "Guard.Female", the dot in "dir.v2" is ignored, and ".hidden" leaves
  // nothing.
  const Case cases[] = {
      {"data/core/ent/Wolf.ent", "Wolf"},
      {"C:\\game\\ent\\Guard.Female.ent", "Guard.Female"},
      {"NoExtension", "NoExtension"},
      {".hidden", ""},
      {"dir.v2/file", "file"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(qs::FileStem(c.input), c.expected) << c.input;
  // The keyword search ignores case, and an empty keyword is found in any text, so a caller must
  // not pass one to mean "no match".
  EXPECT_TRUE(snd::Has("PowerArmour", "POWER"));
  EXPECT_TRUE(snd::Has("anything", ""));
  EXPECT_FALSE(snd::Has("", "x"));
}

TEST(SoundNaming, CreatureVoiceSetsInRowOrder) {
  // Many names match several rows, so the first match decides. "GorehornBaby01" and "GorehornEgg"
  // must be tried before plain gorehorn, and "MutantDog" must reach the dog row before the mutant
  // fallback. Moving a row changes voices. The sets keep their mixed spelling ("dog" but "Wolf",
  // "RBTsec" but "RbtBeh").
  const Case cases[] = {
      {"TwoHeadedYarrox", "yarrox"},      {"ent/YarroxTippable.ent", "yarrox"},
      {"MutantDog", "dog"},               {"GiantRat", "rat"},
      {"Stingcrawler", "scorpion"},       {"MutantLizard", "lizard"},
      {"GorehornBaby01", "babgorehorn"},  {"GorehornEgg", "gorehornegg"},
      {"BigGorehorn", "gorehorn"},        {"Wasp", "wasp"},
      {"greywolf", "Wolf"},               {"KLX_Scout", "Klx"},
      {"KSX", "Ksx"},                     {"robot_kmx", "Klx"},
      {"Humanoid", "RBThum"},             {"LoadLifter", "RBTload"},
      {"Pacification", "RBTpac"},         {"HoverBot", "RBThov"},
      {"Scurry", "RBTscur"},              {"SecurityBot", "RBTsec"},
      {"Behemoth", "RbtBeh"},             {"GunTurret", "Turret"},
      // Not a creature row: ghouls and mutants, then the human sets.
      {"ghoul_01", "GhoulM"},             {"MutantBrute", "MutantM"},
      {"Villager", "NormalM"},            {"Villager_FEMALE", "NormalF"},
      {"PowerSuit", "HeavyM"},            {"MetalGuardFemale", "HeavyF"},
      {"LeatherJack", "LightM"},
      // Only the base name counts.
      {"wolf/Villager.ent", "NormalM"},
  };
  // Armour is left empty so that the name alone decides, as with "PowerSuit" giving HeavyM.
  for (const Case& c : cases) EXPECT_EQ(snd::ActorVoiceSet(c.input, ""), c.expected) << c.input;
}

TEST(SoundNaming, HumanVoiceSetByArmour) {
  struct ArmourCase {
    std::string actor, armour, expected;
  };
  // A tier word in the actor's name beats the armour worn: "PowerGuard" in leather stays HeavyM
  // and "LeatherGuard" in power armour stays LightM. Armour decides only for a name without such a
  // word, like "Villager". Cloth counts as light, while no armour at all is Normal.
  const ArmourCase cases[] = {
      {"Villager", "", "NormalM"},          {"Villager", "Leather Jacket", "LightM"},
      {"Villager", "Metal Plates", "HeavyM"}, {"Villager", "Power Armour", "HeavyM"},
      {"PowerGuard", "Leather", "HeavyM"},  {"LeatherGuard", "Power Armour", "LightM"},
      {"female", "Cloth", "LightF"},
  };
  for (const ArmourCase& c : cases) EXPECT_EQ(snd::ActorVoiceSet(c.actor, c.armour), c.expected) << c.actor;
}

TEST(SoundNaming, NumberedVoiceSets) {
  // These are the sets whose names take a number at the end. The match is exact: "normalm" fails
  // on case, and "NormalM1" fails because it already carries its number.
  const std::set<std::string> numbered = {"NormalM", "NormalF", "LightM", "LightF",
                                          "HeavyM",  "HeavyF",  "GhoulM", "MutantM"};
  for (const std::string& set : numbered) EXPECT_TRUE(snd::VoiceSetIsNumbered(set)) << set;
  for (const char* other : {"normalm", "Wolf", "", "NormalM1", "Klx"}) EXPECT_FALSE(snd::VoiceSetIsNumbered(other)) << other;
}

TEST(SoundNaming, ActorVoiceNumbersByKey) {
  // The arguments are actor, key, armour and the number of variants. A creature set is returned
  // bare, so the key and the 4 have no effect here.
  EXPECT_EQ(snd::ActorVoice("greywolf", "wolf_3", "", 4), "Wolf");
  EXPECT_EQ(snd::ActorVoice("Villager", "anyone", "", 1), "NormalM1");
  // Zero variants still yields voice 1. The count must be caught before the modulo, since a
  // remainder by zero is undefined.
  EXPECT_EQ(snd::ActorVoice("Villager", "anyone", "", 0), "NormalM1");
  // FNV-1a of "guard_1NormalM" is 0x8f584ef8; modulo 4 plus 1 gives 1, modulo 7 plus 1 gives 5.
  EXPECT_EQ(snd::ActorVoice("Villager", "guard_1", "", 4), "NormalM1");
  // The number depends on the count as well as the key, so adding voice variants can give an
  // existing actor a different voice.
  EXPECT_EQ(snd::ActorVoice("Villager", "guard_1", "", 7), "NormalM5");
  // The same key always gives the same voice; different keys spread over the variants.
  std::set<std::string> seen;
  for (int i = 0; i < 40; ++i) {
    const std::string key = "actor" + std::to_string(i);
    const std::string voice = snd::ActorVoice("Villager", key, "", 4);
    // A second call with equal arguments must agree, so the choice cannot come from a random draw
    // or from state kept between calls.
    EXPECT_EQ(voice, snd::ActorVoice("Villager", key, "", 4));
    seen.insert(voice);
  }
  // Comparing the whole set checks two things: no number falls outside 1 to 4, and 40 keys are
  // enough to reach all four.
  EXPECT_EQ(seen, (std::set<std::string>{"NormalM1", "NormalM2", "NormalM3", "NormalM4"}));
}

TEST(SoundNaming, Footsteps) {
  struct FootCase {
    std::string posture, actor, armour;
    int surface;
    std::string expected;
  };
  // The name is built as posture, weight, armour tier, surface: "LargeBeast" in a metal vest on
  // surface 4 gives Stand + Heavy + Metal + Water. Without armour the tier part is simply absent.
  // Surfaces 9 and -1 are out of range and fall back to Stone.
  const FootCase cases[] = {
      {"Stand", "Villager.spr", "", 0, "sound/game/StandNormalStone"},
      {"Prone", "Villager.spr", "", 1, "sound/game/ProneNormalGravel"},
      {"prone", "Villager.spr", "", 2, "sound/game/StandNormalMetal"},
      {"Crouch", "PowerTrooper.spr", "Power Armour", 3, "sound/game/StandHeavyPowWood"},
      {"Stand", "x/LargeBeast.spr", "Metal Vest", 4, "sound/game/StandHeavyMetalWater"},
      {"Stand", "Villager", "Leather", 5, "sound/game/StandNormalLeathSnow"},
      {"Stand", "Villager", "", 9, "sound/game/StandNormalStone"},
      {"Stand", "Villager", "", -1, "sound/game/StandNormalStone"},
  };
  for (const FootCase& c : cases) {
    EXPECT_EQ(snd::Footstep(c.posture, c.actor, c.armour, c.surface), c.expected) << c.actor << c.surface;
  }
}

TEST(SoundNaming, WeightClassAndTiers) {
  // Weight comes from the base name alone, so the "power" folder does not make a villager heavy.
  // Armour is not an input here, unlike in the voice sets.
  const Case weight[] = {
      {"PowerGuard", "Heavy"}, {"mutant", "Heavy"},     {"HugeThing", "Heavy"},  {"large", "Heavy"},
      {"MetalMan", "Heavy"},   {"gorehorn", "Heavy"},   {"BEHEMOTH", "Heavy"},   {"Villager", "Normal"},
      {"power/Villager.spr", "Normal"},
  };
  for (const Case& c : weight) EXPECT_EQ(snd::WeightClass(c.input), c.expected) << c.input;
  // Power is tested before metal, so "Power Metal" is Pow. Cloth matches neither and lands in
  // Leath; only empty armour gives an empty tier.
  const Case armour[] = {{"", ""}, {"Power Metal", "Pow"}, {"METAL", "Metal"}, {"Leather", "Leath"}, {"Cloth", "Leath"}};
  for (const Case& c : armour) EXPECT_EQ(snd::ArmourTier(c.input), c.expected) << c.input;
  // Impacts need a tier in their name, so bare skin becomes Flesh where the armour tier would be
  // empty.
  EXPECT_EQ(snd::ImpactTier(""), "Flesh");
  EXPECT_EQ(snd::ImpactTier("power"), "Pow");
  // Posture is compared exactly, unlike the keyword searches: "PRONE" counts as standing.
  EXPECT_EQ(snd::FootPosture("Prone"), "Prone");
  EXPECT_EQ(snd::FootPosture("PRONE"), "Stand");
  const std::pair<int, std::string> surfaces[] = {{0, "Stone"}, {1, "Gravel"}, {2, "Metal"}, {3, "Wood"},
                                                  {4, "Water"}, {5, "Snow"},   {6, "Stone"}};
  for (const auto& s : surfaces) EXPECT_EQ(snd::SurfaceName(s.first), s.second);
}

TEST(SoundNaming, WeaponStems) {
  struct AttackCase {
    std::string weapon, mode, expected;
  };
  // "burst" or "spray" anywhere in the mode, in any case, selects the burst sound; other modes,
  // even an empty one, mean single. Without a weapon there is no stem.
  const AttackCase attack[] = {
      {"Rifle", "Burst", "sound/game/Rifleburst"},  {"Rifle", "SPRAY fire", "sound/game/Rifleburst"},
      {"Rifle", "Aimed", "sound/game/Riflesingle"}, {"Rifle", "", "sound/game/Riflesingle"},
      {"", "Burst", ""},
  };
  for (const AttackCase& c : attack) EXPECT_EQ(snd::AttackStem(c.weapon, c.mode), c.expected) << c.mode;
  EXPECT_EQ(snd::ReloadStem("Pistol"), "sound/game/Pistolreload");
  EXPECT_EQ(snd::ReloadStem(""), "");
  EXPECT_EQ(snd::OutOfAmmoStem("Pistol"), "sound/game/Pistoloutofammo");
  // Running dry has a generic sound for an empty weapon name, while attack and reload return
  // nothing.
  EXPECT_EQ(snd::OutOfAmmoStem(""), "sound/game/outofammo");
}

TEST(SoundNaming, Impacts) {
  struct ImpactCase {
    std::string armour, damage, weapon;
    bool melee, unarmed, burst;
    std::string expected;
  };
  // The damage text is searched first. When it is empty or "none" in any case, the weapon name is
  // used instead: no damage with "LaserRifle" gives Laser. "esbin" matches no other kind and ends
  // as Bullet, to which the burst flag adds "_Burst".
  const ImpactCase cases[] = {
      {"Metal Vest", "Laser", "", false, false, false, "sound/game/Metal_Laser"},
      {"", "none", "Knife", true, false, false, "sound/game/Flesh_Stab"},
      {"", "", "Fists", true, true, false, "sound/game/Flesh_Punch"},
      {"", "esbin", "Assault Rifle", false, false, true, "sound/game/Flesh_Bullet_Burst"},
      {"", "", "LaserRifle", false, false, false, "sound/game/Flesh_Laser"},
      {"Power Armour", "PLASMA", "", false, false, false, "sound/game/Pow_Plasma"},
      {"Leather", "fire", "", false, false, false, "sound/game/Leath_Plasma"},
      {"", "cattle prod", "", false, false, false, "sound/game/Flesh_Prod"},
      {"", "Electric", "", false, false, false, "sound/game/Flesh_Prod"},
      {"", "shock", "", false, false, false, "sound/game/Flesh_Prod"},
      {"", "kick", "", false, false, false, "sound/game/Flesh_Punch"},
      {"", "fist", "", false, false, false, "sound/game/Flesh_Punch"},
      {"", "Ripper", "", false, false, false, "sound/game/Flesh_Ripper"},
      {"", "spasm", "", false, false, false, "sound/game/Flesh_Spasm"},
      {"", "spear", "", false, false, false, "sound/game/Flesh_Stab"},
      {"", "blade", "", false, false, false, "sound/game/Flesh_Stab"},
      {"", "knife", "", false, false, false, "sound/game/Flesh_Stab"},
      {"", "ballistic", "", false, false, false, "sound/game/Flesh_Bullet"},
      // "laser" wins over "fire" because it is tested first.
      {"", "laserfire", "", false, false, false, "sound/game/Flesh_Laser"},
      {"", "None", "Spear", false, false, false, "sound/game/Flesh_Stab"},
  };
  for (const ImpactCase& c : cases) {
    EXPECT_EQ(snd::ImpactStem(c.armour, c.damage, c.weapon, c.melee, c.unarmed, c.burst), c.expected)
        << c.damage << "/" << c.weapon;
  }
}

TEST(SoundNaming, VoiceStems) {
  EXPECT_EQ(snd::DeathStem("HeavyM2", ""), "sound/game/HeavyM2Death");
  // A given death name replaces the whole "Death" ending, so it must contain that word itself. An
  // empty voice gives no stem even when a death name is passed.
  EXPECT_EQ(snd::DeathStem("HeavyM2", "DeathFire"), "sound/game/HeavyM2DeathFire");
  EXPECT_EQ(snd::DeathStem("", "DeathFire"), "");
  EXPECT_EQ(snd::HitStem("Wolf"), "sound/game/WolfHit");
  EXPECT_EQ(snd::HitStem(""), "");
  EXPECT_EQ(snd::FidgetStem("Wolf"), "sound/game/WolfFidget");
  EXPECT_EQ(snd::FidgetStem(""), "");
}

TEST(SoundNaming, BodyFalls) {
  struct FallCase {
    std::string actor, armour, expected;
  };
  // Weight comes from the actor and material from the armour. This family spells its parts its own
  // way: no armour is "Cloth", and power is "POW" instead of "Pow".
  const FallCase cases[] = {
      {"Villager", "", "sound/game/bfall_Normal_Cloth"},
      {"Villager", "Power Armour", "sound/game/bfall_Normal_POW"},
      {"PowerTrooper", "Metal", "sound/game/bfall_Heavy_Metal"},
      {"Villager", "Leather", "sound/game/bfall_Normal_Leath"},
  };
  for (const FallCase& c : cases) EXPECT_EQ(snd::BodyFallStem(c.actor, c.armour), c.expected) << c.armour;
}

TEST(SoundNaming, Doors) {
  // Specific names must be tried before general words. "WoodDoor2" has its own sound while
  // "OldWoodGate" falls to Wood1, "WireFenceGate" must not end as plain Fence, and "woodfence"
  // shows that fence is tested before wood. "BlastDoor" matches no keyword and becomes Metal.
  const Case cases[] = {
      {"IWK InteriorDoor1", "IWKInterior1"}, {"IWK InteriorDoor2", "IWKInterior2"},
      {"IWK InteriorDoor3", "IWKInterior3"}, {"WoodDoor1", "Wood1"},
      {"WoodDoor2", "Wood2"},                {"WoodDoor3", "Wood3"},
      {"PWT WoodDoor", "Wood1"},             {"Flyscreen", "Flyscreen"},
      {"ent/doors/WireFenceGate.ent", "WireFence"}, {"Junk", "Junk"},
      {"Mis4Gate", "Mis4Gate"},              {"JailCell", "JailCell"},
      {"RaiderMainGate", "RaiderMainGate"},  {"RobotInterior", "RobotInterior"},
      {"RobotEnergy", "RobotEnergy"},        {"RobotFortified", "RobotFortified"},
      {"RobotHuge", "RobotHuge"},            {"KeepwayEntrance", "KeepwayEntrance"},
      {"KeepwayInterior", "KeepwayInterior"}, {"TrapDoor", "TrapDoor"},
      {"GardenFence", "Fence"},              {"Locker", "Locker"},
      {"Chest", "Chest"},                    {"WallSafe", "Safe"},
      {"OldWoodGate", "Wood1"},              {"BlastDoor", "Metal"},
      {"woodfence", "Fence"},
  };
  // The table holds only the middle of the name, so each row checks the opening and the closing
  // sound together.
  for (const Case& c : cases) {
    EXPECT_EQ(snd::DoorStem(c.input, true), "sound/game/" + c.expected + "Open") << c.input;
    EXPECT_EQ(snd::DoorStem(c.input, false), "sound/game/" + c.expected + "Close") << c.input;
  }
}

}  // namespace
