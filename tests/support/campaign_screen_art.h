// The art and texts of the campaign's title, menus, character selection, briefing, loading and
// end screens, over a tree made by WriteGuiTree and WriteInterfaceArt. Every picture is one
// solid colour (the kCampaignArt colours below), so tests can tell them apart by a pixel.
#pragma once

#include <cstdint>
#include <string>

namespace fixture {

constexpr uint32_t kTitleColour = 0x284878;      // gui/back/title_screen.JPG, 800 x 600
constexpr uint32_t kHelmetColour = 0x301810;     // gui/back/flaminghelmet.zar, 800 x 600
constexpr uint32_t kSelCharColour = 0x102018;    // gui/back/sel_char.zar, 800 x 600
constexpr uint32_t kWristdeckColour = 0x101820;  // gui/back/Wristdeck.zar, 800 x 600
constexpr uint32_t kDeathColour = 0x600000;      // gui/back/DEATHscreen.JPG, 800 x 600
constexpr uint32_t kBigUpColour = 0x505050;      // gui/btn/big/Up.zar, 40 x 40 knob
constexpr uint32_t kBigDnColour = 0x90C090;      // gui/btn/big/Dn.zar, 40 x 40 knob
constexpr uint32_t kSmallColour = 0x383830;      // gui/btn/small/0.zar, 125 x 24
constexpr uint32_t kArrowColour = 0x607080;      // gui/btn/ArrowL_Up.zar, ArrowR_Up.zar, 29 x 24
constexpr uint32_t kPortraitColour = 0xC8A080;   // gui/char/big/<name>.zar, 298 x 308

// The colour of big button picture n (0 to 10), "gui/btn/big/<n>.zar", 230 x 40.
uint32_t BigButtonColour(int n);

// Writes the pictures and appends the screens' texts to the general locale files. `portraits`
// names the pre-made characters given a big portrait, separated by commas ("Ranger,Scout").
void WriteCampaignScreenArt(const std::string& root, const std::string& portraits = "Ranger,Scout,Medic");

}  // namespace fixture
