// The art the world map, recruit and save/load screens read, for tests and the sample game:
// map markers, the two screen backgrounds and the recruit portraits. Every picture is made
// here from plain colours.
#pragma once

#include <cstdint>
#include <string>

namespace fixture {

// Sizes and colours of the pictures, so tests can find them on screen.
struct CampaignMapArt {
  static constexpr uint32_t kLocation = 0xC08020;     // gui/misc/worldm/location10.zar, 16 x 16
  static constexpr uint32_t kBunker = 0x2080C0;       // gui/misc/worldm/location20.zar, 16 x 16
  static constexpr uint32_t kDestination = 0x20E020;  // gui/misc/worldm/dest.zar, 8 x 8
  static constexpr uint32_t kEncounter = 0xE02020;    // gui/misc/worldm/encounter.zar, 12 x 12
  static constexpr uint32_t kSquad = 0xF04040;        // gui/misc/world_map_pos.zar, 10 x 10
  static constexpr uint32_t kSquadMoving = 0xF0A040;  // gui/misc/world_map_moving.zar, 10 x 10
  static constexpr uint32_t kRecruitBack = 0x283020;  // gui/back/RecruitSingle.zar, 800 x 600
  static constexpr uint32_t kSaveBack = 0x302818;     // gui/back/saveload.zar, 800 x 600
  static constexpr int kPortraitW = 80;               // gui/char/CORE_rec_<name>.zar
  static constexpr int kPortraitH = 120;
};

// Writes the pictures below `core`, with portraits for the recruits ranger, scout, medic and
// gunner (shown for members without a display name).
void WriteCampaignMapArt(const std::string& core);

}  // namespace fixture
