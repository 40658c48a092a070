#include "sample_campaign.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/campaign_builder.h"
#include "support/esh_builder.h"
#include "support/files.h"
#include "support/mission_builder.h"
#include "support/sample_game.h"
#include "support/zar_builder.h"

namespace {

constexpr int kColumns = 8;
constexpr int kRows = 6;
constexpr int kTilePixels = 64;

// A tile's art: a flat land colour with a darker border, lighter toward the north.
fixture::ZarSpec TileArt(int column, int row) {
  fixture::Picture p = fixture::BlankPicture(kTilePixels, kTilePixels);
  const uint32_t land = 0x405020 + static_cast<uint32_t>(row * 0x0a0800 + column * 0x040404);
  fixture::FillRect(&p, 0, 0, kTilePixels, kTilePixels, land - 0x101008, 255);
  fixture::FillRect(&p, 2, 2, kTilePixels - 2, kTilePixels - 2, land, 255);
  return fixture::ZarFromPicture(p);
}

// Half the map's resolution; grey 0 is a lake the squad cannot cross, the rest full speed
// except a slow marsh band.
fixture::Bytes TerrainMap() {
  const int w = kColumns * kTilePixels / 2, h = kRows * kTilePixels / 2;
  std::vector<uint8_t> green(static_cast<size_t>(w) * h, 255);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int dx = x - 160, dy = y - 40;
      if (dx * dx + dy * dy < 18 * 18) green[static_cast<size_t>(y) * w + x] = 0;
      if (y >= 120 && y < 136) green[static_cast<size_t>(y) * w + x] = 96;
    }
  }
  return fixture::BmpBytes(w, h, 8, green);
}

void WriteUnit(const std::string& core, const std::string& path, const std::string& name,
               std::array<int32_t, 7> primary) {
  fixture::EshBuilder props;
  props.String("Sprite", "sprites/units/soldier").String("Display Name", name).String("Race Type", "Human");
  props.Nested("Attributes", fixture::SheetProps(primary, 40));
  fixture::WriteFile(core + "/" + path, fixture::EntityFileBytes("Actor", props));
}

// The squad's people: three to choose from, two who join at the start, two recruits for later.
constexpr const char* kMaren = "entities/units/maren.ent";
constexpr const char* kIdris = "entities/units/idris.ent";
constexpr const char* kSefa = "entities/units/sefa.ent";
constexpr const char* kCorran = "entities/units/corran.ent";
constexpr const char* kPell = "entities/units/pell.ent";
constexpr const char* kYsolde = "entities/units/ysolde.ent";
constexpr const char* kBrannoc = "entities/units/brannoc.ent";

// What the quartermaster hands out: rifles, vests and 7 mm rounds, filed where his rules look
// for weapons, armour and ammunition.
constexpr const char* kStockRifle = "entities/weapons/Rifles/sarn_rifle.ent";
constexpr const char* kStockVest = "entities/items/armor/vest.ent";
constexpr const char* kStockRounds = "entities/items/ammo/7mm.ent";

void WriteStockItems(const std::string& core) {
  fixture::EshBuilder rifle = fixture::FirearmProps("Sarn Rifle", 8, 20, 10, "7mm", 5);
  rifle.String("Sprite", "sprites/items/long_rifle");
  fixture::WriteFile(core + "/" + kStockRifle, fixture::EntityFileBytes("Weapon", rifle));
  // Padded well enough that a raider's carbine hits a squad member a good deal less often than
  // a rifle hits a raider: a squad that answers the fire has the better of a fight.
  fixture::EshBuilder effect;
  effect.Nested("DerivedStats", fixture::EshBuilder().Int("armorClass", 15));
  fixture::EshBuilder vest;
  vest.String("Display Name", "Padded Vest").String("Sprite", "sprites/items/vest").Float("Weight", 4.0f);
  vest.String("Item Type", "Padded").Nested("Effect", effect);
  fixture::WriteFile(core + "/" + kStockVest, fixture::EntityFileBytes("Armour", vest));
  fixture::EshBuilder rounds;
  rounds.String("Display Name", "7mm rounds").String("Ammo Type", "7mm").Float("Weight", 0.01f);
  fixture::WriteFile(core + "/" + kStockRounds, fixture::EntityFileBytes("Ammo", rounds));
}

// The campaign's yards, one file each so that each has a briefing of its own: the three
// locations, the wreck and the road where raiders waylay the squad.
constexpr const char* kOutpost = "campaigns/missions/outpost.mis";
constexpr const char* kRidge = "campaigns/missions/ridge.mis";
constexpr const char* kBunker = "campaigns/missions/bunker.mis";
constexpr const char* kWreck = "campaigns/missions/wreck.mis";
constexpr const char* kRoadside = "campaigns/missions/roadside.mis";

// What every yard's briefing says after its own opening: where the squad stands, where the
// raiders are and how the yard is won.
constexpr const char* kYardOrders =
    "\\n\\nYour squad waits in the gatehouse on the yard's right, out of the raiders' sight: nothing "
    "happens until you move. One raider stands above the gatehouse by the hut, the other at the yard's "
    "far left with his back to you. Step out by the gatehouse's doorway on its left, where its wall "
    "hides you from the raider by the hut, and fire at the other first; answer the fire of whoever "
    "shoots at you, the raider by the hut too when he comes round the gatehouse.\\n\\nThen get "
    "someone into the pen by its gate, at the bottom of the yard.";

void WriteYards(const std::string& core) {
  const std::pair<const char*, const char*> yards[] = {
      {kOutpost, "Raiders have taken the outpost's yard."},
      {kRidge, "On the ridge raiders hold another yard."},
      {kBunker, "Raiders camp in the yard above the bunker."},
      {kWreck, "Raiders are stripping the wreck's yard."},
      {kRoadside, "Raiders waylay the squad on the road, by a yard."},
  };
  for (const auto& [path, opening] : yards) {
    fixture::WriteSampleCampaignMission(core, path, std::string(opening) + kYardOrders);
  }
}

}  // namespace

void WriteSampleCampaign(const std::string& core) {
  WriteYards(core);
  fixture::CampaignFileBuilder cam;
  cam.Grid(kColumns, kRows, kTilePixels);
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < kRows; ++r) {
      fixture::CampaignTileSpec& tile = cam.TileAt(c, r);
      tile.art = TileArt(c, r);
      // Raiders roam the east; the wreck lies in the south-west.
      if (c >= 4) tile.forceWeights = {20 + 5 * (c - 4)};
      if (c >= 4) tile.landscapeWeights = {1};
      if (c <= 1 && r >= 4) tile.specialChances = {40};
    }
  }
  cam.bitmap = TerrainMap();
  cam.Var("sample_intro", "1");
  cam.startX = 70;
  cam.startY = 300;
  // A location's name is a locale key; the new game uncovers "mission_name_01", the first.
  cam.Core(fixture::CoreProps("mission_name_01", kOutpost, 120, 250, 40, "UnCovered"));
  // Every location is known from the start: their yards, alike but for their names, cannot tell
  // which place to uncover next.
  cam.Core(fixture::CoreProps("Ridge", kRidge, 300, 120, 40, "UnCovered"));
  cam.Core(fixture::CoreProps("Bunker", kBunker, 440, 320, 30, "UnCovered").Bool("Is Bunker", true));
  cam.Special(fixture::EshBuilder().String("Name", "Wreck").String("MissionFile", kWreck, 25));
  fixture::ForceSpec raiders;
  raiders.name = "Raiders";
  raiders.minCount = 2;
  raiders.maxCount = 4;
  raiders.units = {"entities/units/raider.ent"};
  raiders.counts = {1};
  raiders.weights = {1};
  cam.forces = {raiders};
  cam.landscapes = {kRoadside};
  // The characters to choose from are people of their own, never one of the recruits.
  cam.prefabs = {kMaren, kIdris, kSefa};
  cam.recruits = {{"mission00", kCorran, "add"},
                  {"mission00", kPell, "add"},
                  {"mission01", kYsolde, "add"},
                  {"mission01", kBrannoc, "add"}};
  fixture::WriteFile(core + "/campaigns/iwk.cam", cam.Build());

  // The tables add the quartermaster's stock; the rest comes from the campaign file. A new game
  // arms and dresses a squad of three (the chosen character, the ranger and the scout) with 50
  // rounds each.
  fixture::WriteFile(core + "/tables/campaign.txt",
                     std::string("// sample campaign lists\n"
                                 "quarterMaster {\n"
                                 "  { \"mission00; 2; entities/props/barrel.ent\" }\n"
                                 "  { \"mission00; 3; ") + kStockRifle + "\" }\n"
                                 "  { \"mission00; 3; " + kStockVest + "\" }\n"
                                 "  { \"mission00; 200; " + kStockRounds + "\" }\n"
                                 "  { \"mission01; 1; entities/props/barrel.ent\" }\n"
                                 "}\n");
  WriteStockItems(core);

  fixture::WriteFile(core + "/locale/game/generic_mission.txt", std::string("{mission_name_01} = {Outpost}\n"));

  // The ranger who joins at the start carries his rifle and rounds in his entity file, as the
  // sample mission's rangers do.
  fixture::WriteFile(core + "/" + kCorran, fixture::EntityFileBytes("Actor", fixture::SampleRangerProps("Corran")));
  WriteUnit(core, kPell, "Pell", {5, 8, 5, 6, 6, 6, 5});
  WriteUnit(core, kYsolde, "Ysolde", {5, 6, 5, 8, 7, 5, 6});
  WriteUnit(core, kBrannoc, "Brannoc", {8, 5, 8, 4, 5, 5, 5});
  WriteUnit(core, kMaren, "Maren", {6, 7, 6, 5, 6, 7, 5});
  WriteUnit(core, kIdris, "Idris", {5, 8, 5, 6, 6, 6, 5});
  WriteUnit(core, kSefa, "Sefa", {5, 6, 5, 8, 7, 5, 6});
}
