/*
 * Writes six single-colour pictures and one locale file for the character screens. The texts come
 * from a constant table that is joined into one string and written in a single call, so adding a
 * label takes only a new table row. The stat, sheet and button labels go into skill.txt along with
 * the skill names.
 */
#include "support/character_art.h"

#include "support/files.h"
#include "support/gui_tree.h"

namespace fixture {

namespace {

// Both pointers refer to string literals, which live as long as the program, so the table can be
// constexpr and nothing has to be freed.
struct Label {
  const char* key;
  const char* text;
};

// Keys are stored without braces. Two of them, name_skills and knackbook, share the text "Skills",
// so a test looking for that word cannot tell which label it found.
constexpr Label kLabels[] = {
    {"short_strength", "ST"},           {"short_perception", "PE"},        {"short_endurance", "EN"},
    {"short_charisma", "CH"},           {"short_intelligence", "IN"},      {"short_agility", "AG"},
    {"short_luck", "LK"},               {"name_strength", "Strength"},     {"name_perception", "Perception"},
    {"name_endurance", "Endurance"},    {"name_charisma", "Charisma"},     {"name_intelligence", "Intelligence"},
    {"name_agility", "Agility"},        {"name_luck", "Luck"},             {"name_maxHitPoints", "Hit Points"},
    {"short_armorClass", "Armor Class"}, {"short_meleeDamage", "Melee Damage"}, {"short_bonusDamage", "Bonus Damage"},
    {"short_normalResist", "Damage Res."}, {"short_poisonResist", "Poison Res."},
    {"short_radiationResist", "Radiation Res."}, {"short_maxActionPoints", "Action Points"},
    {"short_maxCarryWeight", "Carry Weight"}, {"short_healRate", "Healing Rate"},
    {"short_criticalChance", "Critical Chance"}, {"short_skillPerLevel", "Skill Rate"},
    {"short_levelsPerPerk", "Perk Rate"}, {"name_skills", "Skills"},    {"name_smallGuns", "Small Guns"},
    {"name_bigGuns", "Big Guns"},       {"name_energyWeapons", "Energy Weapons"}, {"name_unarmed", "Unarmed"},
    {"name_meleeWeapons", "Melee Weapons"}, {"name_throwing", "Throwing"}, {"name_firstAid", "First Aid"},
    {"name_doctor", "Doctor"},          {"name_sneak", "Sneak"},           {"name_lockpick", "Lockpick"},
    {"name_steal", "Steal"},            {"name_traps", "Traps"},           {"name_science", "Science"},
    {"name_repair", "Repair"},          {"name_pilot", "Pilot"},           {"name_barter", "Barter"},
    {"name_gambling", "Gambling"},      {"name_outdoorsman", "Outdoorsman"}, {"name_rank", "Rank"},
    {"name_level", "Level"},            {"name_experience", "Experience"}, {"name_nextLevel", "Next Level"},
    {"name_skillPoints", "Skill Points"}, {"genericGui_done", "Done"},     {"genericGui_close", "Close"},
    {"knackbook", "Skills"},            {"desc_sneak", "Move unseen."},    {"desc_lockpick", "Open locks."},
    {"desc_steal", "Take from others."}, {"desc_traps", "Set and disarm traps."},
    {"desc_firstAid", "Heal small wounds."}, {"desc_doctor", "Heal wounds and cripples."},
    {"desc_science", "Work machines."}, {"desc_repair", "Mend machines."},
};

}  // namespace

// CharRightFill and Knackbook have the same size and differ only in colour, as do the two tag
// marks, so a test has to tell them apart by a pixel.
void WriteCharacterScreensArt(const std::string& root) {
  WriteFile(root + "/gui/back/CharReview.zar", ZarSolid(600, 472, 0x2a3a2a));
  WriteFile(root + "/gui/back/CharRightFill.zar", ZarSolid(200, 472, 0x3a2a2a));
  WriteFile(root + "/gui/back/Knackbook.zar", ZarSolid(200, 472, 0x2a2a3a));
  WriteFile(root + "/gui/btn/tag_up.zar", ZarSolid(12, 10, 0x505a50));
  WriteFile(root + "/gui/btn/tag_dn.zar", ZarSolid(12, 10, 0xc0a040));
  WriteFile(root + "/gui/rank/sergeant.zar", ZarSolid(30, 16, 0x8080a0));
  std::string text;
  // The first piece must be a std::string, because two C string pointers cannot be added. A row
  // becomes a line such as "{short_strength} = {ST}".
  for (const Label& label : kLabels) text += std::string("{") + label.key + "} = {" + label.text + "}\n";
  // Replaces the whole file, so text appended to it earlier is gone.
  WriteFile(root + "/locale/game/skill.txt", text);
}

}  // namespace fixture
