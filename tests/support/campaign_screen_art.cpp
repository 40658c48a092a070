/*
 * Fills a tree with single-colour pictures, encoded as JPEG or ZAR to suit the file name, and adds
 * the screens' label texts to the locale files. Pictures are written whole, but texts go through
 * AppendText, which reads a file and writes it back longer. A second call on one tree therefore
 * repeats every text entry. WriteCharacterScreensArt writes locale/game/skill.txt whole, so on a
 * shared tree it has to run before this code or the skill names added here are lost.
 */
#include "support/campaign_screen_art.h"

#include <sstream>
#include <vector>

#include "support/files.h"
#include "support/gui_tree.h"
#include "support/jpeg_fixture.h"

namespace fixture {

namespace {

// Repeats one R, G, B triple for w * h pixels and encodes the result. The casts keep the low byte
// of each shift, so 0x284878 becomes 0x28, 0x48, 0x78. JPEG is lossy, so a decoded pixel may
// differ slightly from the constant.
Bytes SolidJpeg(int w, int h, uint32_t colour) {
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(w) * h * 3);
  for (int i = 0; i < w * h; ++i)
    rgb.insert(rgb.end(), {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                           static_cast<uint8_t>(colour)});
  return EncodeJpeg(w, h, rgb, 95);
}

// Other builders write these files too: the screens' keys go after what is there.
void AppendText(const std::string& path, const std::string& text) { WriteFile(path, ReadText(path) + text); }

}  // namespace

// Each step adds 8 to red and to blue and leaves green at 0x30: n = 0 gives 0x203040 and n = 10
// gives 0x703090. Blue would carry into green from n = 24.
uint32_t BigButtonColour(int n) { return 0x203040 + static_cast<uint32_t>(n) * 0x080008; }

void WriteCampaignScreenArt(const std::string& root, const std::string& portraits) {
  const std::string gui = root + "/gui/";
  WriteFile(gui + "back/title_screen.JPG", SolidJpeg(800, 600, kTitleColour));
  WriteFile(gui + "back/DEATHscreen.JPG", SolidJpeg(800, 600, kDeathColour));
  WriteFile(gui + "back/flaminghelmet.zar", ZarSolid(800, 600, kHelmetColour));
  WriteFile(gui + "back/sel_char.zar", ZarSolid(800, 600, kSelCharColour));
  WriteFile(gui + "back/Wristdeck.zar", ZarSolid(800, 600, kWristdeckColour));
  // The bound is inclusive, giving eleven files, 0.zar to 10.zar.
  for (int n = 0; n <= 10; ++n)
    WriteFile(gui + "btn/big/" + std::to_string(n) + ".zar", ZarSolid(230, 40, BigButtonColour(n)));
  WriteFile(gui + "btn/big/Up.zar", ZarSolid(40, 40, kBigUpColour));
  WriteFile(gui + "btn/big/Dn.zar", ZarSolid(40, 40, kBigDnColour));
  WriteFile(gui + "btn/small/0.zar", ZarSolid(125, 24, kSmallColour));
  WriteFile(gui + "btn/small/up.zar", ZarSolid(24, 24, 0x605848));
  WriteFile(gui + "btn/small/dn.zar", ZarSolid(24, 24, 0xA08850));
  WriteFile(gui + "btn/med/up.zar", ZarSolid(24, 24, 0x605848));
  WriteFile(gui + "btn/ArrowL_Up.zar", ZarSolid(29, 24, kArrowColour));
  WriteFile(gui + "btn/ArrowR_Up.zar", ZarSolid(29, 24, kArrowColour));

  std::string characters;
  std::stringstream names(portraits);
  // Splits at commas only and trims nothing, so "Ranger, Scout" would yield a second name with a
  // leading space. An empty list makes no pass at all.
  for (std::string name; std::getline(names, name, ',');) {
    // A doubled comma yields an empty name, which would otherwise produce a file called ".zar" and
    // the key "{name_}".
    if (name.empty()) continue;
    WriteFile(gui + "char/big/" + name + ".zar", ZarSolid(298, 308, kPortraitColour));
    // The doubled backslash puts a literal backslash and n inside the description, while the plain
    // newlines end the entries. Each name thus adds exactly two lines.
    characters += "{name_" + name + "} = {" + name + "}\n{desc_" + name + "} = {" + name +
                  " walked the wastes for years before the squad found " + name +
                  ".\\n Steady under fire and quick with a rifle.}\n";
  }
  AppendText(root + "/locale/game/characters.txt", characters);

  AppendText(root + "/locale/gui/gui_text.txt",
             "{mainMenu_intro} = {Intro}\n{mainMenu_singlePlayer} = {Single player}\n"
             "{mainMenu_multiplayer} = {Multiplayer}\n{mainMenu_options} = {Options}\n"
             "{mainMenu_credits} = {Credits}\n{mainMenu_exit} = {Exit}\n{demoMenu_tutorials} = {Tutorials}\n"
             "{mainMenu_new} = {New game}\n{mainMenu_load} = {Load game}\n{singleMenu_back} = {Back}\n"
             "{singleMenu_customCampaign} = {Custom campaign}\n{singleMenu_customMission} = {Custom mission}\n"
             "{charSelectMenu_select} = {Select}\n{charSelectMenu_modify} = {Modify}\n"
             "{charSelectMenu_new} = {New}\n{charSelectMenu_back} = {Back}\n"
             "{charSelectMenu_title} = {Choose your character}\n{charSelect_story} = {'s story}\n"
             "{wristdeck_briefings} = {Briefing}\n{wristdeck_dialogue} = {Results}\n{wristdeck_map} = {Map}\n"
             "{wristdeck_archives} = {Objectives}\n{wristdeck_off} = {Off}\n"
             "{wristdeck_startMission} = {Start mission}\n{genericGui_done} = {Done}\n");
  std::string stats;
  // These keys also occur in the table of WriteCharacterScreensArt, there capitalised and stored
  // in skill.txt instead of stat.txt.
  for (const char* stat : {"strength", "perception", "endurance", "charisma", "intelligence", "agility", "luck"})
    stats += "{name_" + std::string(stat) + "} = {" + stat + "}\n";
  const char* const kRates[] = {"Awful", "Poor",  "Low",       "Fair",     "Average",
                                "Good",  "Great", "Excellent", "Superior", "Heroic"};
  // Keys count from 1 and the table from 0: stat_rate1 is Awful, stat_rate5 Average, stat_rate10
  // Heroic. The bound is separate from the table, so change both together.
  for (int r = 1; r <= 10; ++r) stats += "{stat_rate" + std::to_string(r) + "} = {" + kRates[r - 1] + "}\n";
  stats += "{name_hitPoints} = {Hit points}\n{name_armorClass} = {Armour class}\n"
           "{name_maxActionPoints} = {Action points}\n{name_meleeDamage} = {Melee damage}\n";
  AppendText(root + "/locale/game/stat.txt", stats);
  AppendText(root + "/locale/game/skill.txt",
             "{name_smallGuns} = {Small guns}\n{name_bigGuns} = {Big guns}\n{name_energyWeapons} = {Energy weapons}\n"
             "{name_unarmed} = {Unarmed}\n{name_meleeWeapons} = {Melee weapons}\n{name_throwing} = {Throwing}\n"
             "{name_firstAid} = {First aid}\n{name_doctor} = {Doctor}\n{name_sneak} = {Sneak}\n"
             "{name_lockpick} = {Lockpick}\n{name_steal} = {Steal}\n{name_traps} = {Traps}\n"
             "{name_science} = {Science}\n{name_repair} = {Repair}\n{name_pilot} = {Pilot}\n"
             "{name_barter} = {Barter}\n{name_gambling} = {Gambling}\n{name_outdoorsman} = {Outdoorsman}\n");
}

}  // namespace fixture
