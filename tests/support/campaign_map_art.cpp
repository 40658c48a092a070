#include "support/campaign_map_art.h"

#include "support/files.h"
#include "support/gui_tree.h"
#include "support/zar_builder.h"

namespace fixture {

namespace {

// A background: the plain colour with a lighter frame and two darker panels for the lists.
Bytes Background(uint32_t colour, bool recruit) {
  Picture p = BlankPicture(800, 600);
  FillRect(&p, 0, 0, 800, 600, colour + 0x202020, 255);
  FillRect(&p, 4, 4, 796, 596, colour, 255);
  if (recruit) {
    FillRect(&p, 30, 62, 388, 456, colour - 0x101010, 255);
    FillRect(&p, 424, 196, 590, 448, colour - 0x101010, 255);
  } else {
    FillRect(&p, 26, 58, 390, 568, colour - 0x101010, 255);
    FillRect(&p, 440, 76, 780, 160, 0xB0A080, 255);  // the details card: dark text on light
  }
  return ZarBytes(ZarFromPicture(p));
}

// A round marker: transparent corners around a filled disc with a dark rim.
Bytes Marker(int size, uint32_t colour) {
  Picture p = BlankPicture(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int dx = 2 * x + 1 - size, dy = 2 * y + 1 - size, d = dx * dx + dy * dy;
      if (d <= size * size) FillRect(&p, x, y, x + 1, y + 1, d > (size - 3) * (size - 3) ? 0x101010 : colour, 255);
    }
  }
  return ZarBytes(ZarFromPicture(p));
}

// A portrait: a coloured backdrop and a head-and-shoulders shape.
Bytes Portrait(uint32_t colour) {
  Picture p = BlankPicture(CampaignMapArt::kPortraitW, CampaignMapArt::kPortraitH);
  FillRect(&p, 0, 0, p.width, p.height, colour, 255);
  FillRect(&p, 28, 20, 52, 50, 0xD0A080, 255);
  FillRect(&p, 14, 56, 66, 120, colour / 2, 255);
  return ZarBytes(ZarFromPicture(p));
}

}  // namespace

void WriteCampaignMapArt(const std::string& core) {
  using A = CampaignMapArt;
  WriteFile(core + "/gui/misc/worldm/location10.zar", ZarSolid(16, 16, A::kLocation));
  WriteFile(core + "/gui/misc/worldm/location20.zar", ZarSolid(16, 16, A::kBunker));
  WriteFile(core + "/gui/misc/worldm/dest.zar", ZarSolid(8, 8, A::kDestination));
  WriteFile(core + "/gui/misc/worldm/encounter.zar", Marker(12, A::kEncounter));
  WriteFile(core + "/gui/misc/world_map_pos.zar", ZarSolid(10, 10, A::kSquad));
  WriteFile(core + "/gui/misc/world_map_moving.zar", ZarSolid(10, 10, A::kSquadMoving));
  WriteFile(core + "/gui/back/RecruitSingle.zar", Background(A::kRecruitBack, true));
  WriteFile(core + "/gui/back/saveload.zar", Background(A::kSaveBack, false));
  const struct {
    const char* name;
    uint32_t colour;
  } portraits[] = {{"ranger", 0x405878}, {"scout", 0x587840}, {"medic", 0x784050}, {"gunner", 0x786040}};
  for (const auto& p : portraits) WriteFile(core + "/gui/char/CORE_rec_" + p.name + ".zar", Portrait(p.colour));
}

}  // namespace fixture
