// What a left click on each campaign screen does, by the id of the hot area under it.
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/campaign_mission.h"
#include "app/campaign_shell.h"
#include "resource/text_format.h"

namespace game {
namespace {

// Ids of the buttons the screens register.
constexpr int kIdNewGame = 1;
constexpr int kIdLoad = 2;
constexpr int kIdSave = 3;
constexpr int kIdMenuBack = 4;
constexpr int kIdMapMenu = 5;
constexpr int kIdWorldMap = 6;
constexpr int kIdQuartermaster = 7;
constexpr int kIdBack = 8;
constexpr int kIdListSave = 9;
constexpr int kIdListLoad = 10;
constexpr int kIdIntro = 20;
constexpr int kIdSinglePlayer = 21;
constexpr int kIdMultiplayer = 22;
constexpr int kIdOptions = 23;
constexpr int kIdCredits = 24;
constexpr int kIdExit = 25;
constexpr int kIdTutorials = 26;
constexpr int kIdCustomCampaign = 27;
constexpr int kIdCustomMission = 28;
constexpr int kIdPrevious = 29;
constexpr int kIdNext = 30;
constexpr int kIdSelect = 31;
constexpr int kIdModify = 32;
constexpr int kIdNewCharacter = 33;
constexpr int kIdStartMission = 34;
// Ids from here on are a base plus a row index, so 3004 is roster row 4; the 1000 between bases
// bounds what RowOf accepts.
constexpr int kIdCoreBase = 1000;
constexpr int kIdPoolBase = 2000;
constexpr int kIdRosterBase = 3000;
constexpr int kIdSlotBase = 4000;
constexpr int kIdTabBase = 5000;
// One past the last tab id (5000 to 5003), and itself a button that BriefingClick treats like the
// start button.
constexpr int kIdTabOff = 5004;
constexpr int kIdListBase = 6000;
constexpr int kListMax = 10;

// The index of a row id within [base, base + 1000), or -1.
int RowOf(int id, int base) { return id >= base && id < base + 1000 ? id - base : -1; }

// Stores the screen that Back in SaveLoadClick leads to, so each caller passes its own screen.
void OpenSaveList(int screen, int returnScreen) {
  RefreshSaveSlots();
  g.screen = screen;
  g.returnScreen = returnScreen;
}

void TitleClick(CampaignUi& ui, int id) {
  switch (id) {
    case kIdSinglePlayer: g.screen = kScreenMenu; break;
    case kIdMenuBack:
    case kIdExit: g.running = false; break;
    case kIdIntro:
      ui.status = "intro movie: movie/intro.bik (video, not decoded)";
      std::printf("campaign: intro movie requested (movie/intro.bik)\n");
      break;
    case kIdMultiplayer: ui.status = "multiplayer is not supported"; break;
    case kIdOptions:
    case kIdCredits: ui.status = "not implemented on the front end"; break;
    default: break;
  }
}

void MenuClick(CampaignUi& ui, int id) {
  switch (id) {
    case kIdNewGame:
      CampaignNewGame();
      g.screen = kScreenCharSelect;
      ui.status.clear();
      break;
    case kIdLoad: OpenSaveList(kScreenLoad, kScreenMenu); break;
    case kIdMenuBack:
    case kIdBack: g.screen = kScreenTitle; break;
    case kIdTutorials:
      BuildTutorialList();
      g.screen = kScreenTutorials;
      break;
    case kIdCustomCampaign:
      BuildCustomList(true);
      g.screen = kScreenCustom;
      break;
    case kIdCustomMission:
      BuildCustomList(false);
      g.screen = kScreenCustom;
      break;
    default: break;
  }
}

void ListClick(CampaignUi& ui, int id) {
  if (id == kIdBack) {
    g.screen = kScreenMenu;
    return;
  }
  // Ids 6000 to 6009 give rows 0 to 9 and others -1; the next check also drops a row past the end
  // of a shorter list.
  const int row = id >= kIdListBase && id < kIdListBase + kListMax ? id - kIdListBase : -1;
  if (row < 0 || static_cast<size_t>(row) >= ui.listItems.size()) return;
  const std::string path = ui.listItems[static_cast<size_t>(row)].second;
  // At least five characters, so the subtraction cannot wrap and a bare ".cam" does not match: for
  // "iwk.cam" the last four are compared from position 3.
  if (path.size() >= 5 && path.compare(path.size() - 4, 4, ".cam") == 0) {
    ui.status = "custom campaigns beyond iwk.cam are not loaded";
    return;
  }
  OpenBriefing(path, -1);
}

// A pre-made character joins at the head of the roster.
void TakePrefab(const PrefabChar& p) {
  RosterMember member;
  member.entityPath = p.entityPath;
  member.nameKey = p.key;
  // Deploy puts recorded hit points on the unit when maxHp is above zero; otherwise it takes them
  // from the unit's own sheet.
  member.hp = p.hitPoints;
  member.maxHp = p.maxHitPoints;
  member.level = 1;
  member.inSquad = true;
  // Insertion at the front shifts the other members by one, so indices and references into the
  // roster do not survive it.
  g.campaign.roster.insert(g.campaign.roster.begin(), std::move(member));
  CampaignQuartermaster();
  // Set after the quartermaster call, so the map is shown whichever screen that call chose.
  g.screen = kScreenMap;
  if (g.campaignUi) g.campaignUi->status = p.localName + " joins the squad. Travel to a location and click it.";
  qs::PrintVisible(stdout, "campaign: took prefab %s (%s)\n", p.localName, p.entityPath);
}

void CharSelectClick(CampaignUi& ui, int id) {
  // With n = 5 a stored index of -1 becomes 4 and 7 becomes 2; with no characters s is 0 and the
  // cases below test n before indexing.
  const int n = static_cast<int>(ui.premades.size());
  // The index kept in range whatever was stored in it.
  const int s = n > 0 ? (ui.premadeIndex % n + n) % n : 0;
  switch (id) {
    case kIdPrevious:
      if (n > 0) ui.premadeIndex = (s + n - 1) % n;
      break;
    case kIdNext:
      if (n > 0) ui.premadeIndex = (s + 1) % n;
      break;
    case kIdSelect:
      // A copy: the status text is built after the roster changed.
      if (n > 0 && ui.premades[static_cast<size_t>(s)].selectable)
        TakePrefab(PrefabChar(ui.premades[static_cast<size_t>(s)]));
      break;
    case kIdModify:
    case kIdNewCharacter: ui.status = "character creation is not implemented"; break;
    case kIdBack: g.screen = kScreenMenu; break;
    default: break;
  }
}

void BriefingClick(CampaignUi& ui, int id) {
  if (id >= kIdTabBase && id < kIdTabOff) {
    ui.briefTab = id - kIdTabBase;
    ui.briefScroll = 0;
    return;
  }
  if (id != kIdTabOff && id != kIdStartMission) return;
  // A debrief has no mission to enter, so both buttons just close it to the stored return screen.
  if (ui.briefing.isDebrief) {
    g.screen = g.returnScreen;
    return;
  }
  // A copy, because CampaignEnterMission takes the path by reference and still uses it after
  // painting the loading screen and replacing the scene.
  const BriefingData page = ui.briefing;
  CampaignEnterMission(page.missionPath, page.coreIndex);
}

// Buttons are tested first, then core locations; what is left counts as a click on the map itself.
void MapClick(CampaignUi& ui, int id, int x, int y) {
  CampaignState& c = g.campaign;
  if (id == kIdSave) return OpenSaveList(kScreenSave, kScreenMap);
  if (id == kIdLoad) return OpenSaveList(kScreenLoad, kScreenMap);
  if (id == kIdMapMenu) {
    g.screen = kScreenMenu;
    return;
  }
  if (id >= kIdCoreBase) {
    const size_t i = static_cast<size_t>(id - kIdCoreBase);
    if (i >= c.cores.size()) return;
    const CoreMission& core = c.cores[i];
    const double dx = c.posX - core.locX, dy = c.posY - core.locY, r = core.radius;
    // Squared distances avoid a root, and the edge counts as inside: radius 5 with offsets 3 and 4
    // gives 25 >= 25 and opens the briefing.
    if (r * r >= dx * dx + dy * dy) {
      OpenBriefing(core.missionFile, static_cast<int>(i));
      return;
    }
    // Out of reach, the click only sets the destination to the location's centre; no briefing
    // opens here.
    c.SetDestination(core.locX, core.locY);
    ui.status = "travelling to " + LocalText(core.name);
    return;
  }
  double mapX = 0, mapY = 0;
  if (ui.MapPointAt(x, y, &mapX, &mapY)) c.SetDestination(mapX, mapY);
}

void RecruitClick(CampaignUi& ui, int id) {
  CampaignState& c = g.campaign;
  if (id == kIdSave) return OpenSaveList(kScreenSave, kScreenRecruit);
  if (id == kIdQuartermaster) return CampaignQuartermaster();
  if (id == kIdWorldMap) {
    g.screen = kScreenMap;
    return;
  }
  if (const int row = RowOf(id, kIdRosterBase); row >= 0) {
    if (static_cast<size_t>(row) >= c.roster.size()) return;
    // Pool entries are bare entity paths, so name, level, experience and gear do not come along;
    // the path is taken before erase destroys the member.
    c.pool.push_back(c.roster[static_cast<size_t>(row)].entityPath);
    c.roster.erase(c.roster.begin() + row);
    return;
  }
  if (const int row = RowOf(id, kIdPoolBase); row >= 0) {
    if (c.DeployedCount() >= kMaxDeployed) {
      ui.status = "the squad is full";
      return;
    }
    if (static_cast<size_t>(row) >= c.pool.size()) return;
    // Hit points are not set here; Deploy reads them from the unit's sheet for a member without a
    // record.
    RosterMember member;
    member.entityPath = c.pool[static_cast<size_t>(row)];
    member.level = 1;
    member.inSquad = true;
    c.roster.push_back(std::move(member));
    c.pool.erase(c.pool.begin() + row);
  }
}

void SaveLoadClick(CampaignUi& ui, int id) {
  switch (id) {
    case kIdBack: g.screen = g.returnScreen; return;
    case kIdListSave: CampaignSaveAction(); return;
    case kIdListLoad: CampaignLoadAction(); return;
    default: break;
  }
  const int row = RowOf(id, kIdSlotBase);
  if (row >= 0 && static_cast<size_t>(row) < ui.saveSlots.size()) ui.selectedSlot = row;
}

// Takes no id, so a click anywhere closes the end screen. CampaignLeaveMission can put the end
// screen ahead of a debrief page; that page comes next if it has text.
void EndScreenClick(const CampaignUi& ui) {
  const bool debriefWaits = ui.briefing.isDebrief && !ui.briefing.text.empty();
  g.screen = debriefWaits ? kScreenBriefing : g.returnScreen;
}

}  // namespace

void CampaignClick(int x, int y) {
  if (!g.campaignUi) return;
  CampaignUi& ui = *g.campaignUi;
  // An id has meaning only together with the screen: kIdBack leads to the title from the menu, but
  // to the menu from a list.
  ui.pointerX = x;
  ui.pointerY = y;
  const int id = ui.HitTest(x, y);
  switch (g.screen) {
    case kScreenTitle: TitleClick(ui, id); break;
    case kScreenMenu: MenuClick(ui, id); break;
    case kScreenTutorials:
    case kScreenCustom: ListClick(ui, id); break;
    case kScreenCharSelect: CharSelectClick(ui, id); break;
    case kScreenBriefing: BriefingClick(ui, id); break;
    case kScreenMap: MapClick(ui, id, x, y); break;
    case kScreenRecruit: RecruitClick(ui, id); break;
    case kScreenSave:
    case kScreenLoad: SaveLoadClick(ui, id); break;
    case kScreenEnd: EndScreenClick(ui); break;
    default: break;  // the loading screen takes no clicks
  }
}

}  // namespace game
