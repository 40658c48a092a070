// The campaign shell's own steps: boot, a new game, the briefing and debrief pages, the
// quartermaster and the world-map step with its random encounters.
#include "app/campaign_shell.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/campaign_gear.h"
#include "app/campaign_mission.h"
#include "resource/ent_proto.h"
#include "resource/path_index.h"
#include "resource/text_format.h"
#include "resource/util.h"
#include "rules/weapons.h"

namespace game {
namespace {

constexpr const char* kWeaponPrefixes[] = {"weapons/Rifles/", "weapons/SMG/", "weapons/Pistols/", "weapons/Blades/"};
constexpr int kEncounterDelayFrames = 8;
constexpr int kAmmoIssue = 50;
constexpr int kIssueHand1 = 0;
constexpr int kIssueArmour = 2;

// The first stock entry, in key order, whose key holds `prefix`, whose count reaches `least`
// and whose entity loads (an item that cannot be given on deployment would be lost with its
// stock); it loses `take`. Empty when none.
std::string TakeFromStock(qs::EntProtoCache& protos, const std::string& prefix, int32_t least, int32_t take) {
  for (auto& [key, count] : g.campaign.stock) {
    if (count < least || key.find(prefix) == std::string::npos) continue;
    if (protos.Get(key, nullptr) == nullptr) continue;
    count -= take;
    return key;
  }
  return {};
}

// The rounds a weapon's magazine holds when issued: full.
int32_t FullMagazine(qs::EntProtoCache& protos, const std::string& path) {
  const qs::EntProto* proto = protos.Get(path, nullptr);
  WeaponDef weapon;
  if (proto) ReadWeapon(proto->block.properties, &weapon);
  return weapon.FullMagazine();
}

bool HasAmmoInPack(const RosterMember& member) {
  for (const RosterItem& item : member.pack) {
    if (item.entityPath.find("ammo") != std::string::npos) return true;
    // Rounds carried out of a mission that their unit's file defined.
    if (item.entityPath.empty() && item.name == "Ammo" && !item.definition.props.empty()) return true;
  }
  return false;
}

// A map position as an int pixel, truncated toward zero; positions beyond the int range are
// pinned to it so that no conversion overflows.
int32_t PixelOf(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t MissionNumberOfStem(const std::string& stem) {
  int64_t number = 0;
  for (char c : stem) {
    if (c < '0' || c > '9') continue;
    number = number * 10 + (c - '0');
    if (number > kMaxMissionNumber) number = kMaxMissionNumber;
  }
  return static_cast<int32_t>(number);
}

std::string LocalText(const std::string& key) {
  if (!g.ui.ready) return key;
  return g.ui.locale.Get(key);
}

int CoreUnderSquad() { return CoreIndexAt(g.campaign.cores, PixelOf(g.campaign.posX), PixelOf(g.campaign.posY)); }

int CoreOfMission(const std::string& missionPath) {
  const std::vector<CoreMission>& cores = g.campaign.cores;
  const int32_t x = PixelOf(g.campaign.posX), y = PixelOf(g.campaign.posY);
  for (size_t i = 0; i < cores.size(); ++i) {
    if (cores[i].missionFile == missionPath && CoreHolds(cores[i], x, y)) return static_cast<int>(i);
  }
  return -1;
}

bool CampaignBoot() {
  std::string error;
  if (!g.campaign.New(g.assetRoot, &error)) {
    qs::PrintVisible(stderr, "campaign: %s\n", error);
    g.running = false;
    return false;
  }
  std::printf("campaign: %s\n", g.campaign.file.summary.c_str());
  g.campaign.seed = 1;
  LoadPrefabs();
  // The shell shows its own debrief when a mission ends.
  if (g.uiOn && g.ui.ready) g.ui.suppressDebrief = true;
  g.screen = kScreenTitle;
  SetCampaignStatus("");
  return true;
}

void CampaignNewGame() {
  std::string ignored;
  g.campaign.New(g.assetRoot, &ignored);
  CampaignQuartermaster();
  g.campaign.SetMissionState("mission_name_01", kMissionUnCovered);
  g.campaign.RevealFog(g.campaign.posX, g.campaign.posY);
  g.screen = kScreenMap;
  SetCampaignStatus("New campaign. Travel to a location and click it to enter.");
  std::printf("campaign: new game, squad %zu, pool %zu, stock %zu\n", g.campaign.DeployedPaths().size(),
              g.campaign.pool.size(), g.campaign.stock.size());
}

void CampaignQuartermaster() {
  const qs::PathIndex index(g.baseOptions.entitiesRoot, "entities/", ".ent");
  qs::EntProtoCache protos(&index);
  int issued = 0;
  for (RosterMember& member : g.campaign.roster) {
    if (!member.inSquad || member.dead) continue;
    if (!RecordHolds(member, kIssueHand1)) {
      for (const char* prefix : kWeaponPrefixes) {
        std::string weapon = TakeFromStock(protos, prefix, 1, 1);
        if (weapon.empty()) continue;
        IssueToRecord(member, kIssueHand1, weapon, FullMagazine(protos, weapon));
        ++issued;
        break;
      }
    }
    if (!RecordHolds(member, kIssueArmour)) {
      const std::string armour = TakeFromStock(protos, "items/armor/", 1, 1);
      if (!armour.empty()) IssueToRecord(member, kIssueArmour, armour, 0);
    }
    if (!HasAmmoInPack(member)) {
      std::string ammo = TakeFromStock(protos, "items/ammo/", kAmmoIssue, kAmmoIssue);
      if (!ammo.empty()) {
        RosterItem item;
        item.name = "Ammo";
        item.entityPath = ammo;
        item.count = kAmmoIssue;
        member.pack.push_back(std::move(item));
      }
    }
  }
  SetCampaignStatus("quartermaster: issued equipment to " + std::to_string(issued) + " unarmed squad members");
  std::printf("campaign: quartermaster issued to %d members\n", issued);
}

void OpenBriefing(const std::string& missionPath, int coreIndex) {
  BriefingData page;
  page.coreIndex = coreIndex;
  page.missionPath = missionPath;
  const std::string stem = qs::FileStem(missionPath);
  page.title = stem;
  page.missionStem = stem;
  if (g.ui.ready) {
    g.ui.LoadMissionStrings(missionPath);
    const std::string& brief = g.ui.locale.Get("MISSION_BRIEF");
    if (brief != "MISSION_BRIEF") page.text = brief;
    const int32_t number = MissionNumberOfStem(stem);
    for (int k = 1; k <= 20; ++k) {
      char key[40];
      std::snprintf(key, sizeof key, "M%02d_MiniMap_%02d", number, k);
      if (g.ui.locale.Has(key)) page.minimapCaptions.push_back(g.ui.locale.Get(key));
    }
  }
  if (page.text.empty()) page.text = "No briefing ships for " + stem + ".";
  if (g.campaignUi) {
    g.campaignUi->briefing = page;
    g.campaignUi->briefTab = 0;
    g.campaignUi->briefScroll = 0;
  }
  g.screen = kScreenBriefing;
  SetCampaignStatus("");
  std::printf("campaign: briefing for %s (%zu chars)\n", qs::Visible(missionPath).c_str(), page.text.size());
}

void OpenDebrief(const BriefingData& page) {
  if (page.text.empty()) return;
  // Over a page already shown, the page's own way back stays: returning to the briefing
  // screen would show this debrief again, with no way out.
  if (g.screen != kScreenBriefing) g.returnScreen = g.screen;
  if (g.campaignUi) {
    g.campaignUi->briefing = page;
    g.campaignUi->briefTab = 0;
    g.campaignUi->briefScroll = 0;
  }
  g.screen = kScreenBriefing;
  std::printf("campaign: debrief page (%zu chars)\n", page.text.size());
}

void CampaignWorldStep(int64_t frameMs) {
  CampaignState& c = g.campaign;
  if (g.screen == kScreenMap && c.travelling) {
    EncounterRoll roll = c.Step(static_cast<double>(frameMs));
    if (roll.happened) {
      g.encounter = roll;
      g.encounterCountdown = kEncounterDelayFrames;
      if (g.campaignUi) {
        g.campaignUi->encounterName = roll.name;
        g.campaignUi->encounterX = c.posX;
        g.campaignUi->encounterY = c.posY;
      }
      SetCampaignStatus("encounter: " + roll.name);
    } else if (!c.travelling) {
      const int index = CoreUnderSquad();
      if (index >= 0) {
        SetCampaignStatus("arrived at " + LocalText(c.cores[static_cast<size_t>(index)].name) + " -- click it to enter");
      }
    }
  }
  if (g.encounterCountdown <= 0) return;
  if (--g.encounterCountdown > 0) return;
  if (g.campaignUi) g.campaignUi->encounterName.clear();
  const std::string path = g.encounter.mapPath;
  g.encounter = EncounterRoll();
  if (!path.empty()) CampaignEnterMission(path, -1);
}

}  // namespace game
