// Saves and loads from the campaign shell: the save list, the name of a new save, the running
// mission's world as a snapshot, the header's title, location and portraits, and the resume of
// a saved mission.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/app.h"
#include "app/campaign_mission.h"
#include "app/campaign_shell.h"
#include "resource/text_format.h"
#include "resource/util.h"
#include "resource/world.h"

namespace game {
namespace {

constexpr int kPortraitWidth = 25;
constexpr int kPortraitHeight = 33;
constexpr size_t kMaxPortraits = 6;
// Far beyond any real save list; the search for a free name stops there.
constexpr size_t kMaxSaveNumber = 100000;

std::string SlotName(size_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "slot%02zu.sav", number);
  return name;
}

bool Taken(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

std::string LocalisedName(const std::string& key) {
  if (!InterfaceReady()) return key;
  const std::string& text = g.ui.locale.Get("name_" + key);
  return text == "name_" + key ? key : text;
}

std::string HeaderTitle() {
  if (g.campaignUi && !g.campaignUi->premades.empty()) {
    const std::vector<PrefabChar>& premades = g.campaignUi->premades;
    const int64_t n = static_cast<int64_t>(premades.size());
    const int64_t index = ((int64_t{g.campaignUi->premadeIndex} % n) + n) % n;
    if (!premades[index].localName.empty()) return premades[index].localName;
  }
  for (const RosterMember& m : g.campaign.roster) {
    if (m.inSquad && !m.nameKey.empty()) return LocalisedName(m.nameKey);
  }
  return "";
}

int FirstCoreOfFile(const std::string& path) {
  for (size_t i = 0; i < g.campaign.cores.size(); ++i) {
    if (g.campaign.cores[i].missionFile == path) return static_cast<int>(i);
  }
  return -1;
}

// Also records the mission being played in the campaign's mission name (the core entered, or
// for an encounter the first core that plays the same map) and the core credited by a resume
// (none for an encounter).
std::string HeaderLocation() {
  DropStaleMission();
  g.campaign.missionName.clear();
  g.campaign.missionCore = -1;
  const std::string& path = g.missionPath;
  if (path.empty()) return "";
  const bool entered = g.coreIndex >= 0 && static_cast<size_t>(g.coreIndex) < g.campaign.cores.size() &&
                       g.campaign.cores[static_cast<size_t>(g.coreIndex)].missionFile == path;
  if (entered) g.campaign.missionCore = g.coreIndex;
  const int index = entered ? g.coreIndex : FirstCoreOfFile(path);
  if (index >= 0) {
    const CoreMission& core = g.campaign.cores[static_cast<size_t>(index)];
    g.campaign.missionName = core.name;
    if (!core.name.empty() && InterfaceReady()) {
      const std::string& text = g.ui.locale.Get(core.name);
      if (text != core.name) return text;
    }
  }
  return qs::FileStem(path);
}

// The member's portrait picture scaled to 25 x 33 by nearest neighbour; an empty record when
// there is none.
CampaignState::SavePortrait Portrait(const RosterMember& m) {
  CampaignState::SavePortrait portrait;
  portrait.id = std::bit_cast<int32_t>(m.dead ? 0.0f : static_cast<float>(m.hp));
  if (!InterfaceReady() || !g.ui.root) return portrait;
  const std::string base = m.nameKey.empty() ? "CORE_rec_" + qs::FileStem(m.entityPath) : m.nameKey;
  const Art& art = g.ui.root->Image("gui/char/" + base + ".zar");
  if (!art.valid || art.width <= 0 || art.height <= 0 ||
      art.rgba.size() < static_cast<size_t>(art.width) * static_cast<size_t>(art.height) * 4) {
    return portrait;
  }
  portrait.width = kPortraitWidth;
  portrait.height = kPortraitHeight;
  portrait.pixels.resize(size_t{kPortraitWidth} * kPortraitHeight * 4);
  for (int i = 0; i < kPortraitHeight; ++i) {
    for (int j = 0; j < kPortraitWidth; ++j) {
      const int64_t sx = int64_t{art.width} * j / kPortraitWidth;
      const int64_t sy = int64_t{art.height} * i / kPortraitHeight;
      const uint8_t* from = art.rgba.data() + (sy * art.width + sx) * 4;
      std::copy(from, from + 4, portrait.pixels.data() + (size_t(i) * kPortraitWidth + j) * 4);
    }
  }
  return portrait;
}

// The core mission a resumed mission is credited to: the one the save names, else (a save that
// does not say) the one whose circle holds the squad among those that play the file. None for
// an encounter.
int ResumedCore(const std::string& path) {
  const int32_t saved = g.campaign.missionCore;
  if (saved == -1) return -1;
  if (saved >= 0 && static_cast<size_t>(saved) < g.campaign.cores.size() &&
      g.campaign.cores[static_cast<size_t>(saved)].missionFile == path) {
    return saved;
  }
  return CoreOfMission(path);
}

}  // namespace

std::vector<SaveSlot> ListSaveSlots(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec)) continue;
    const std::string name = it->path().filename().string();
    if (name.size() >= 5 && name.compare(name.size() - 4, 4, ".sav") == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::vector<SaveSlot> slots;
  for (const std::string& name : names) {
    SaveSlot slot;
    slot.path = folder + "/" + name;
    slot.label = name;
    std::string ignored;
    if (!CampaignState::ReadHeaderOnly(slot.path, &slot.header, &ignored)) slot.header = SaveGameHeader();
    slots.push_back(std::move(slot));
  }
  return slots;
}

std::string NextSaveName(const std::string& folder, size_t listed) {
  for (size_t number = listed + 1; number < kMaxSaveNumber; ++number) {
    const std::string name = SlotName(number);
    if (!Taken(folder + "/" + name)) return name;
  }
  return "";
}

void RefreshSaveSlots() {
  if (!g.campaignUi) return;
  CampaignUi& screens = *g.campaignUi;
  screens.saveSlots = ListSaveSlots(g.saveDir);
  if (screens.selectedSlot < 0 || static_cast<size_t>(screens.selectedSlot) >= screens.saveSlots.size()) {
    screens.selectedSlot = 0;
  }
}

void SaveMissionSnapshot() {
  g.campaign.snapshot.clear();
  g.campaign.snapshotName.clear();
  DropStaleMission();
  if (g.scene == nullptr || g.missionPath.empty()) return;
  std::string error;
  if (!g.scene->WriteWorldSave(g.missionPath, &g.campaign.snapshot, &error)) {
    g.campaign.snapshot.clear();
    qs::PrintVisible(stderr, "save: cannot write the mission world: %s\n", error);
    return;
  }
  g.campaign.snapshotName = "user/$$current$$/" + qs::FileStem(g.missionPath) + ".sav";
}

void PrepareSaveHeaderFields() {
  g.campaign.title = HeaderTitle();
  g.campaign.location = HeaderLocation();
  g.campaign.portraits.clear();
  for (const RosterMember& m : g.campaign.roster) {
    if (g.campaign.portraits.size() >= kMaxPortraits) break;
    if (m.inSquad) g.campaign.portraits.push_back(Portrait(m));
  }
}

void CampaignSaveAction() {
  const size_t listed = g.campaignUi ? g.campaignUi->saveSlots.size() : ListSaveSlots(g.saveDir).size();
  const std::string name = NextSaveName(g.saveDir, listed);
  std::string error = "no free save name in " + g.saveDir;
  bool saved = false;
  if (!name.empty()) {
    // The folder may have gone since the run began.
    std::error_code ec;
    std::filesystem::create_directories(g.saveDir, ec);
    SaveMissionSnapshot();
    PrepareSaveHeaderFields();
    saved = g.campaign.Save(g.saveDir + "/" + name, name, &error);
  }
  if (!saved) {
    SetCampaignStatus("save failed: " + error);
    qs::PrintVisible(stderr, "campaign: save failed: %s\n", error);
    return;
  }
  SetCampaignStatus("saved " + name);
  std::printf("campaign: saved %s\n", name.c_str());
  RefreshSaveSlots();
}

void CampaignLoadAction() {
  if (!g.campaignUi) return;
  const CampaignUi& screens = *g.campaignUi;
  if (screens.selectedSlot < 0 || static_cast<size_t>(screens.selectedSlot) >= screens.saveSlots.size()) return;
  const std::string path = screens.saveSlots[screens.selectedSlot].path;
  std::string error;
  if (!g.campaign.LoadSave(path, &error)) {
    SetCampaignStatus("load failed: " + error);
    return;
  }
  SetCampaignStatus("loaded");
  if (!RestoreMissionSnapshot()) g.screen = kScreenMap;
}

bool RestoreMissionSnapshot() {
  // A mission still running belongs to the campaign the load replaced: a later save must not
  // store its world, nor its end write into the loaded roster.
  g.missionPath.clear();
  g.squadLinks.clear();
  if (g.campaign.snapshot.empty()) return false;
  std::string path;
  std::string error;
  // Parsed for its name only, and gone before the mission loads it again.
  if (!qs::SnapshotMapName(g.campaign.snapshot.data(), g.campaign.snapshot.size(), &path, &error)) {
    qs::PrintVisible(stderr, "load: %s\n", error);
    return false;
  }
  if (!IsResourceName(path, &error)) {
    qs::PrintVisible(stderr, "load: %s\n", error);
    return false;
  }
  const int core = ResumedCore(path);
  g.pendingWorld = g.campaign.snapshot;
  if (CampaignEnterMission(path, core)) return true;
  g.pendingWorld.clear();
  return false;
}

}  // namespace game
