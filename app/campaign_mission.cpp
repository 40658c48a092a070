// Entering a campaign mission (a fresh deployment of the squad or the resume of a saved world),
// the frame check that ends it, and leaving it with its results written into the campaign.
#include "app/campaign_mission.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <unordered_set>

#include "app/app.h"
#include "app/campaign_gear.h"
#include "app/campaign_shell.h"
#include "app/frame_loop.h"
#include "app/loading_screen.h"
#include "app/mission_setup.h"
#include "resource/text_format.h"
#include "resource/util.h"
#include "scene/squad_path.h"

namespace game {
namespace {

// Every roster member gets a link of its own; a copied member that shares one gets a new one.
void LinkRoster(CampaignState& campaign) {
  std::unordered_set<uint64_t> seen;
  for (RosterMember& m : campaign.roster) {
    if (m.missionLink == 0 || !seen.insert(m.missionLink).second) {
      m.missionLink = g.nextMissionLink++;
      seen.insert(m.missionLink);
    }
  }
}

RosterMember* MemberByLink(uint64_t link) {
  if (link == 0) return nullptr;
  for (RosterMember& m : g.campaign.roster) {
    if (m.missionLink == link) return &m;
  }
  return nullptr;
}

bool Deployed(const RosterMember& m) { return m.inSquad && !m.dead; }

// A fresh mission places the deployed members in roster order, leaving out any whose entity
// would not load: walk both lists together and pair each placed entity with the next deployed
// member placed under its entity path.
std::vector<uint64_t> PairFreshSquad(const Scene& scene, const CampaignState& campaign) {
  std::vector<uint64_t> links(scene.squad.size(), 0);
  size_t next = 0;
  for (size_t k = 0; k < scene.squad.size(); ++k) {
    const int32_t index = scene.squad[k];
    if (index < 0 || static_cast<size_t>(index) >= scene.entities.size()) continue;
    const std::string& placed = scene.entities[index].entPath;
    for (size_t j = next; j < campaign.roster.size(); ++j) {
      const RosterMember& m = campaign.roster[j];
      if (!Deployed(m) || SquadEntPath(m.entityPath) != placed) continue;
      links[k] = m.missionLink;
      next = j + 1;
      break;
    }
  }
  return links;
}

// A resumed world brings its own squad: each unit is paired with the first member of the same
// entity path not yet taken, deployed members first.
std::vector<uint64_t> PairResumedSquad(const Scene& scene, const CampaignState& campaign) {
  std::vector<uint64_t> links(scene.squad.size(), 0);
  std::vector<bool> taken(campaign.roster.size(), false);
  for (size_t k = 0; k < scene.squad.size(); ++k) {
    const int32_t index = scene.squad[k];
    if (index < 0 || static_cast<size_t>(index) >= scene.entities.size()) continue;
    const std::string& placed = scene.entities[index].entPath;
    for (int pass = 0; pass < 2 && links[k] == 0; ++pass) {
      for (size_t j = 0; j < campaign.roster.size(); ++j) {
        const RosterMember& m = campaign.roster[j];
        if (taken[j] || !m.inSquad || (pass == 0 && m.dead)) continue;
        if (m.entityPath != placed && SquadEntPath(m.entityPath) != placed) continue;
        taken[j] = true;
        links[k] = m.missionLink;
        break;
      }
    }
  }
  return links;
}

// The member's record onto its freshly placed entity.
void Deploy(Scene& scene, int index, RosterMember& m) {
  LiveEntity& e = scene.entities[index];
  if (m.maxHp > 0) {
    e.maxHitPoints = m.maxHp;
    e.hitPoints = m.hp >= 2 ? m.hp : 1;
  } else {
    // A fresh recruit has no record yet: the entity's sheet becomes it.
    m.hp = e.hitPoints;
    m.maxHp = e.maxHitPoints;
  }
  e.experience = m.xp;
  e.level = m.level;
  if (m.nameKey.empty()) m.nameKey = e.persona->displayNameKey;
  if (m.rank.empty()) m.rank = e.persona->rank;
  HandOverGear(scene, index, m);
}

// A saved world holds the squad's health, hands, armour and pack but not its experience, level
// and the maximum hit points the campaign gave: those come from the save's roster.
void Resume(Scene& scene, int index, const RosterMember& m) {
  LiveEntity& e = scene.entities[index];
  e.experience = m.xp;
  e.level = m.level;
  if (m.maxHp <= 0 || e.dead) return;
  e.maxHitPoints = m.maxHp;
  // The load held the saved hit points to the sheet's maximum; read them again under the
  // campaign's.
  const std::vector<qs::EntityInstance>& instances = scene.world.entities.instances;
  if (e.instanceIndex < 0 || static_cast<uint64_t>(e.instanceIndex) >= instances.size()) return;
  qs::Esh current;
  int32_t hp = 0;
  if (instances[e.instanceIndex].properties.GetNested("Current Attributes", &current, nullptr) &&
      current.GetInt("hitPoints", &hp) && hp >= 1) {
    e.hitPoints = std::min(hp, e.maxHitPoints);
  }
}

void ApplySquad(Scene& scene, bool fresh) {
  LinkRoster(g.campaign);
  g.squadLinks = fresh ? PairFreshSquad(scene, g.campaign) : PairResumedSquad(scene, g.campaign);
  for (size_t k = 0; k < g.squadLinks.size(); ++k) {
    RosterMember* m = MemberByLink(g.squadLinks[k]);
    if (m == nullptr) continue;
    if (fresh) {
      Deploy(scene, scene.squad[k], *m);
    } else {
      Resume(scene, scene.squad[k], *m);
    }
  }
}

// Puts the spawn point at the centre of the frame when there is one, then keeps the camera
// inside the map.
void PlaceCamera(const Scene& scene) {
  g.mapMinX = scene.screenMinX;
  g.mapMinY = scene.screenMinY;
  g.mapMaxX = scene.screenMaxX;
  g.mapMaxY = scene.screenMaxY;
  if (scene.hasSpawn) {
    const double x = scene.spawnX, y = scene.spawnY, z = scene.spawnZ;
    g.camFX = 6.0 * (x - z) - g.width / 2.0;
    g.camFY = -7.0 * y - 3.0 * (x + z) - g.height / 2.0;
  }
  ClampCamera();
}

// Every mission entered here is named by data (the campaign, its tables, a save or a snapshot),
// so it is read under the game folder whatever its form; only the command line names a mission
// file elsewhere, and that one does not come this way.
std::string MissionFullPath(const std::string& missionPath) {
  return (g.assetRoot.empty() ? std::string("core") : g.assetRoot) + "/" + missionPath;
}

// The path comes from data, a save among them: its bytes are escaped, as `reason`'s are already.
void RefuseEnter(const std::string& missionPath, const std::string& fullPath, const std::string& reason) {
  qs::PrintVisible(stderr, "enter mission %s: %s\n", fullPath, reason);
  SetCampaignStatus("cannot load " + missionPath + ": " + reason);
}

const std::string& Localised(const std::string& key) {
  if (InterfaceReady()) return g.ui.locale.Get(key);
  return key;
}

int32_t SaturatingSum(int64_t a, int64_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The unit's state after the mission into its roster record.
void TakeResults(const LiveEntity& e, int32_t share, RosterMember& m) {
  m.dead = e.dead;
  m.hp = e.dead ? 0 : e.hitPoints;
  m.maxHp = e.maxHitPoints;
  m.xp = SaturatingSum(e.experience, share);
  m.nameKey = e.persona->displayNameKey;
  m.rank = e.persona->rank;
  TakeGear(e, m);
  m.level = 1 + std::max(0, m.xp / 1000);
}

BriefingData DebriefPage(const MissionScript& script) {
  BriefingData page;
  page.isDebrief = true;
  page.coreIndex = -1;
  page.title = g.missionPath;
  for (const auto& line : script.debriefLines) {
    if (!page.text.empty()) page.text += "\\n\\n";
    page.text += Localised(line.second);
  }
  for (const Objective& objective : script.objectives) {
    page.objectiveLines.push_back((objective.done ? "[X] " : "[ ] ") + Localised(objective.name));
  }
  char result[96];
  std::snprintf(result, sizeof result, "EXPERIENCE %d    REPUTATION %+d", script.experience, script.reputation);
  page.resultLines.push_back(result);
  return page;
}

}  // namespace

bool CampaignEnterMission(const std::string& missionPath, int coreIndex) {
  SceneOptions options = g.baseOptions;
  std::vector<uint8_t> pending = std::move(g.pendingWorld);
  g.pendingWorld.clear();
  const bool fresh = pending.empty();
  if (fresh) {
    options.squadPaths = g.campaign.DeployedPaths();
    options.campaignStart = true;
  } else {
    options.saveWorld = &pending;
  }
  const std::string fullPath = MissionFullPath(missionPath);
  std::string error;
  if (!IsResourceName(missionPath, &error)) {
    RefuseEnter(missionPath, fullPath, error);
    return false;
  }

  PaintLoadingScreen(missionPath, 0.1f);
  auto scene = std::make_unique<Scene>();
  scene->audio = g.audio.ready ? &g.audio : nullptr;
  if (!scene->Load(fullPath, options, &error)) {
    RefuseEnter(missionPath, fullPath, qs::Visible(error));
    return false;
  }
  // The saved world's bytes die with this call; the loaded scene no longer needs them.
  scene->options.saveWorld = nullptr;
  ReplaceScene(std::move(scene));
  Scene& loaded = *g.scene;
  loaded.rng.state = g.campaign.seed != 0 ? g.campaign.seed : 1;
  ApplySceneSwitches(loaded);
  ApplySquad(loaded, fresh);

  g.missionPath = missionPath;
  g.coreIndex = coreIndex;
  g.campaign.currentMission = missionPath;
  g.screen = kScreenNone;
  PlaceCamera(loaded);
  if (InterfaceReady()) {
    g.ui.screen = 0;
    g.ui.dragging = false;
    g.ui.LoadMissionStrings(fullPath);
  }
  PaintLoadingScreen(missionPath, 1.0f);
  const std::string tag = qs::FileStem(missionPath);
  g.campaign.ApplyTag(tag);
  g.campaign.ApplyTag(tag + "a");
  MissionStarted();
  std::printf("campaign: entered %s (squad %zu)\n", qs::Visible(missionPath).c_str(), options.squadPaths.size());
  std::printf("campaign: scene %s\n", loaded.loadSummary.c_str());
  return true;
}

void MissionStarted() {
  if (g.scene == nullptr) return;
  Scene& scene = *g.scene;
  if (InterfaceReady()) {
    for (LiveEntity& e : scene.entities) {
      if (e.persona->displayNameKey.empty()) continue;
      const std::string key = "name_" + e.persona->displayNameKey;
      if (g.ui.locale.Has(key)) {
        e.displayName = g.ui.locale.Get(key);
      } else if (e.tag.empty()) {
        e.displayName = e.persona->displayNameKey;
      }
    }
  }
  if (scene.focus >= 0) return;
  int focus = -1;
  if (!scene.squad.empty()) {
    focus = scene.squad.front();
  } else {
    for (size_t i = 0; i < scene.entities.size(); ++i) {
      const LiveEntity& e = scene.entities[i];
      if (e.isCombatant && !e.dead && e.team >= 0 && e.team == scene.playerTeam) {
        focus = static_cast<int>(i);
        break;
      }
    }
  }
  if (focus < 0 || static_cast<size_t>(focus) >= scene.entities.size()) return;
  scene.SelectOnly(focus);
}

bool DropStaleMission() {
  if (g.missionPath.empty() || g.campaign.currentMission == g.missionPath) return false;
  g.missionPath.clear();
  g.squadLinks.clear();
  return true;
}

void CampaignMissionEndCheck() {
  DropStaleMission();
  if (g.missionPath.empty() || g.scene == nullptr) return;
  MissionScript& script = g.scene->script;
  for (const auto& [name, state] : script.missionStateChanges) g.campaign.SetMissionState(name, state);
  script.missionStateChanges.clear();
  if (script.exitCode != 0) CampaignLeaveMission();
}

void CampaignLeaveMission() {
  // Only a running mission is left: a mission left already, or left behind by a load, must not
  // pay its reputation, clock and experience a second time.
  if (g.scene == nullptr || DropStaleMission() || g.missionPath.empty()) return;
  // The mission's screens close with it: a game menu left open would go on reporting its
  // buttons over the campaign screens.
  g.ui.screen = 0;
  Scene& scene = *g.scene;
  const MissionScript& script = scene.script;
  const int32_t exitCode = script.exitCode;

  // The experience award is shared by the members who played the mission.
  std::vector<std::pair<int32_t, RosterMember*>> played;
  for (size_t k = 0; k < g.squadLinks.size() && k < scene.squad.size(); ++k) {
    const int32_t index = scene.squad[k];
    if (index < 0 || static_cast<size_t>(index) >= scene.entities.size()) continue;
    if (RosterMember* m = MemberByLink(g.squadLinks[k])) played.emplace_back(index, m);
  }
  const int32_t share = played.empty() ? 0 : script.experience / static_cast<int32_t>(played.size());
  for (auto& [index, member] : played) TakeResults(scene.entities[index], share, *member);
  g.squadLinks.clear();

  g.campaign.reputation = SaturatingSum(g.campaign.reputation, script.reputation);
  for (const auto& [name, value] : script.campaignVars) g.campaign.SetVar(name, value);
  const BriefingData page = DebriefPage(script);
  g.campaign.clock += scene.tickCount * kTickMs;

  const bool atCore = g.coreIndex >= 0 && static_cast<size_t>(g.coreIndex) < g.campaign.cores.size();
  bool bunker = false;
  if (atCore) {
    CoreMission& core = g.campaign.cores[g.coreIndex];
    core.state = kMissionVisited;
    g.campaign.posX = core.locX;
    g.campaign.posY = core.locY;
    bunker = core.isBunker;
  }
  g.campaign.targetX = g.campaign.posX;
  g.campaign.targetY = g.campaign.posY;
  g.campaign.travelling = false;
  g.campaign.currentMission.clear();
  g.missionPath.clear();

  const int next = bunker ? kScreenRecruit : kScreenMap;
  g.screen = g.returnScreen = next;
  SetCampaignStatus(bunker ? "Bunker. Pick your squad, then take the world map." : "Back on the world map.");
  if (!page.text.empty()) {
    g.returnScreen = next;
    if (g.campaignUi) {
      g.campaignUi->briefing = page;
      g.campaignUi->briefTab = 0;
      g.campaignUi->briefScroll = 0;
    }
    g.screen = kScreenBriefing;
    std::printf("campaign: debrief page (%zu chars)\n", page.text.size());
  } else if (g.campaignUi) {
    // The page held belongs to an earlier mission or briefing: the end screen must not lead to it.
    g.campaignUi->briefing = page;
  }
  if (exitCode == 2 || exitCode == 3) {
    const char* art = exitCode == 3 ? "gui/back/DEATHscreen.JPG" : "gui/back/FailScreenMale.JPG";
    if (g.campaignUi) g.campaignUi->endArt = art;
    g.screen = kScreenEnd;
    std::printf("campaign: end screen %s\n", art);
  }
  std::printf("campaign: left mission, reputation %d\n", g.campaign.reputation);
}

}  // namespace game
