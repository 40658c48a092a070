// The scheduled campaign commands ("N:verb:args" from --cam): each runs once, in the frame
// whose count of presented frames is N, whatever screen is shown.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/campaign_mission.h"
#include "app/campaign_shell.h"
#include "resource/text_format.h"
#include "resource/util.h"

namespace game {
namespace {

// Runs timed text commands against the campaign state in g and the campaign screens. RunCamScript
// takes the due entries out of g.camScript one by one, SplitEntry cuts each into frame, verb and
// arguments, and Execute looks the verb up in kCamVerbs and calls its handler. The handlers turn
// the argument text into indices, coordinates or names and then use the same calls as the shell,
// such as OpenBriefing, CampaignEnterMission and RestoreMissionSnapshot. IsCampaignCommand and
// CampaignCommandVerbs read the same table, so a verb added there is known to all three.
constexpr const char* kFirstMission = "campaigns/missions/core/mission01.mis";
constexpr int kShotWidth = 160;
constexpr int kShotHeight = 120;

// Leading blanks and a sign, then digits up to the first other character; no digits give 0.
// Saturates instead of overflowing.
int64_t ReadNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f')) {
    ++i;
  }
  bool negative = false;
  // Either sign is consumed here, so "+7" gives 7 and "-7" gives -7.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  // Below this limit one more digit still fits: at most 922337203685477578 * 10 + 9, which is
  // under INT64_MAX. From the limit on, further digits are read but dropped, so the value stays
  // huge instead of wrapping.
  constexpr int64_t kLimit = INT64_MAX / 10 - 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < kLimit) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// Clamps before the cast, so a number too long for 32 bits ends at INT32_MIN or INT32_MAX rather
// than wrapping to an unrelated value.
int32_t ReadInt(const std::string& text) {
  return static_cast<int32_t>(std::clamp<int64_t>(ReadNumber(text), INT32_MIN, INT32_MAX));
}

struct CamEntry {
  int64_t frame = 0;
  std::string verb;
  std::string args;
};

// Only the first two colons separate: "120:load:C:/a.sav" gives frame 120, verb "load" and args
// "C:/a.sav". With one colon, as in "5:dump", the args are empty. A frame field without digits
// reads as 0 and is therefore due at once. False when there is no colon at all.
bool SplitEntry(const std::string& entry, CamEntry* out) {
  const size_t colon = entry.find(':');
  if (colon == std::string::npos) return false;
  out->frame = ReadNumber(entry.substr(0, colon));
  const size_t second = entry.find(':', colon + 1);
  if (second == std::string::npos) {
    out->verb = entry.substr(colon + 1);
    out->args.clear();
  } else {
    out->verb = entry.substr(colon + 1, second - colon - 1);
    out->args = entry.substr(second + 1);
  }
  return true;
}

bool InRange(int64_t index, size_t size) { return index >= 0 && static_cast<uint64_t>(index) < size; }

void ShowScreen(CampaignUi& ui, const std::string& name) {
  // A name that is not in the screen table gives kScreenNone. The screen is switched first, then
  // the cases below fill the data that it shows.
  g.screen = CampaignScreenByName(name);
  switch (g.screen) {
    case kScreenSave:
    case kScreenLoad: RefreshSaveSlots(); break;
    case kScreenTutorials: BuildTutorialList(); break;
    case kScreenCustom: BuildCustomList(false); break;
    case kScreenCharSelect:
      if (ui.premades.empty()) LoadPrefabs();
      if (g.uiOn && g.ui.ready) g.ui.suppressDebrief = true;
      break;
    case kScreenBriefing:
      // A briefing that already has text is kept. Otherwise the core mission under the squad is
      // opened, or the first mission without a core index when the squad stands on none.
      if (!ui.briefing.text.empty()) break;
      if (const int core = CoreUnderSquad(); core >= 0) {
        OpenBriefing(g.campaign.cores[static_cast<size_t>(core)].missionFile, core);
      } else {
        OpenBriefing(kFirstMission, -1);
      }
      break;
    default: break;
  }
}

// A new roster member straight from the pool: level 1, in the squad, nothing else known.
void TakeFromPool(int64_t index) {
  CampaignState& c = g.campaign;
  if (!InRange(index, c.pool.size())) return;
  RosterMember member;
  member.entityPath = c.pool[static_cast<size_t>(index)];
  member.level = 1;
  member.inSquad = true;
  c.roster.push_back(std::move(member));
  // Later pool entries move down by one, so "take" with 0 given twice takes the first two of the
  // pool.
  c.pool.erase(c.pool.begin() + index);
}

// Only the entity path goes back, to the end of the pool. Level, hit points and pack are lost, and
// taking the member again starts at level 1.
void DropToPool(int64_t index) {
  CampaignState& c = g.campaign;
  if (!InRange(index, c.roster.size())) return;
  c.pool.push_back(c.roster[static_cast<size_t>(index)].entityPath);
  c.roster.erase(c.roster.begin() + index);
}

// Whatever FindCore resolves wins; only then is the text read as two whole numbers. Text that is
// neither leaves the destination as it was.
void Travel(const std::string& args) {
  CampaignState& c = g.campaign;
  if (const int core = c.FindCore(args); core >= 0) {
    c.SetDestination(c.cores[static_cast<size_t>(core)].locX, c.cores[static_cast<size_t>(core)].locY);
    return;
  }
  int64_t xy[2] = {0, 0};
  if (qs::ParseInts(args.c_str(), 2, xy)) c.SetDestination(static_cast<double>(xy[0]), static_cast<double>(xy[1]));
}

// The weapon in hand 1 for the dump: its entity path, its name when it was defined in place
// (no path), "-" for an empty hand.
std::string HeldWeapon(const LiveEntity& e) {
  const WeaponDef& w = *e.hand1;
  if (!w.valid) return "-";
  if (!w.entPath.empty()) return w.entPath;
  // Tested after the path, so a natural weapon that has an entity path is still printed by that
  // path.
  if (e.hand1Natural) return "-";
  return w.displayName.empty() ? std::string("Weapon") : w.displayName;
}

void Dump() {
  const CampaignState& c = g.campaign;
  // Names and paths come from the save: their bytes are escaped.
  std::printf("STATE mission=%s pos=%.1f,%.1f time=%lld rep=%d vars=%zu\n", qs::Visible(c.currentMission).c_str(),
              c.posX, c.posY,
              static_cast<long long>(c.clock), c.reputation, c.vars.size());
  for (size_t i = 0; i < c.roster.size(); ++i) {
    const RosterMember& m = c.roster[i];
    std::printf("STATE roster %zu %s hp=%d/%d xp=%d lvl=%d dead=%d squad=%d h1=%s arm=%s inv=%zu\n", i,
                qs::Visible(m.entityPath).c_str(), m.hp, m.maxHp, m.xp, m.level, m.dead ? 1 : 0, m.inSquad ? 1 : 0,
                qs::Visible(m.hand1).c_str(), qs::Visible(m.armour).c_str(), m.pack.size());
  }
  for (size_t i = 0; i < c.cores.size(); ++i) {
    // Covered missions are left out, but the number printed is the index in cores, so gaps in the
    // sequence are normal.
    if (c.cores[i].state != kMissionCovered)
      std::printf("STATE core %zu %s %d\n", i, qs::Visible(c.cores[i].name).c_str(), c.cores[i].state);
  }
  std::printf("STATE pool %zu stock %zu\n", c.pool.size(), c.stock.size());
  // The scene pointer alone does not tell that a mission runs: RestoreMissionSnapshot, for one,
  // clears the mission path and leaves the scene in place.
  if (g.scene == nullptr || g.missionPath.empty()) return;
  const Scene& scene = *g.scene;
  for (size_t k = 0; k < scene.squad.size(); ++k) {
    const int32_t index = scene.squad[k];
    // A squad entry that points outside the entity list is skipped; the units after it keep their
    // own squad number.
    if (index < 0 || static_cast<size_t>(index) >= scene.entities.size()) continue;
    const LiveEntity& e = scene.entities[static_cast<size_t>(index)];
    std::printf("STATE unit %zu %s at %d,%d,%d hp=%d dead=%d ammo=%d+%d w=%s\n", k, qs::Visible(e.name).c_str(),
                e.cellX, e.cellY, e.cellZ, e.hitPoints, e.dead ? 1 : 0, e.loadedRounds, e.spareRounds,
                qs::Visible(HeldWeapon(e)).c_str());
  }
  std::printf("STATE objectives %zu exitgrids %d\n", scene.script.objectives.size(), scene.script.exitGridsOn ? 1 : 0);
}

// A debrief page of locale texts, one paragraph per non-empty key.
void Debrief(const std::string& args) {
  BriefingData page;
  page.isDebrief = true;
  page.coreIndex = -1;
  page.title = g.missionPath;
  size_t start = 0;
  // The <= lets the last key through, where the end of the text stands in for a comma; start then
  // becomes size + 1 and ends the loop. "a,,b" gives two paragraphs, and empty args still open a
  // page, without text.
  while (start <= args.size()) {
    size_t comma = args.find(',', start);
    if (comma == std::string::npos) comma = args.size();
    const std::string key = args.substr(start, comma - start);
    if (!key.empty()) {
      // These are backslash and n as characters, not real line breaks.
      if (!page.text.empty()) page.text += "\\n\\n";
      page.text += LocalText(key);
    }
    start = comma + 1;
  }
  OpenDebrief(page);
}

// Without args the core under the squad is entered, else the one FindCore resolves. A negative
// index must stop here, since it is used below to index cores.
void Enter(const std::string& args) {
  const int core = args.empty() ? CoreUnderSquad() : g.campaign.FindCore(args);
  if (core < 0) {
    if (g.campaignUi) g.campaignUi->status = "no mission here";
    return;
  }
  CampaignEnterMission(g.campaign.cores[static_cast<size_t>(core)].missionFile, core);
}

// A 160 x 120 picture of the frame by nearest neighbour, for the save's header.
void TakeHeaderShot() {
  CampaignState& c = g.campaign;
  const int64_t w = g.width, h = g.height;
  // Filled with zeros at full size first, so a missing or too short frame still leaves a picture
  // that matches shotWidth and shotHeight.
  c.shotPixels.assign(static_cast<size_t>(kShotWidth) * kShotHeight * 4, 0);
  c.shotWidth = kShotWidth;
  c.shotHeight = kShotHeight;
  if (w <= 0 || h <= 0 || g.frame.size() < static_cast<size_t>(w * h * 4)) return;
  for (int k = 0; k < kShotHeight; ++k) {
    for (int l = 0; l < kShotWidth; ++l) {
      // Multiplying before dividing keeps the scale exact and the source inside the frame. For a
      // 640 x 480 frame, k = 1 and l = 1 read row 4, column 4, at byte (4 * 640 + 4) * 4 = 10256.
      const size_t from = static_cast<size_t>((h * k / kShotHeight) * w + w * l / kShotWidth) * 4;
      const size_t to = (static_cast<size_t>(k) * kShotWidth + l) * 4;
      std::copy_n(g.frame.begin() + static_cast<std::ptrdiff_t>(from), 4,
                  c.shotPixels.begin() + static_cast<std::ptrdiff_t>(to));
    }
  }
}

// The picture, world snapshot and header fields must be in g.campaign before Save writes it.
// Unlike CampaignSaveAction, this uses the path as given, without looking for a free name, and
// does not refresh the slot list. A snapshot that cannot be written does not stop the save.
void Save(const std::string& path) {
  TakeHeaderShot();
  SaveMissionSnapshot();
  PrepareSaveHeaderFields();
  std::string error;
  if (g.campaign.Save(path, "slot", &error)) {
    std::printf("campaign: saved %s\n", path.c_str());
  } else {
    qs::PrintVisible(stderr, "save %s: %s\n", path, error);
  }
}

// A failed load leaves the screen as it is. When the load succeeds but its mission cannot be
// resumed, the loaded campaign stays and the map is shown.
void Load(const std::string& path) {
  std::string error;
  if (!g.campaign.LoadSave(path, &error)) {
    qs::PrintVisible(stderr, "load %s: %s\n", path, error);
    return;
  }
  std::printf("campaign: loaded %s\n", path.c_str());
  if (g.campaign.snapshot.empty()) {
    g.screen = kScreenMap;
  } else if (RestoreMissionSnapshot()) {
    std::printf("campaign: resumed mission %s\n", qs::Visible(g.campaign.currentMission).c_str());
  } else {
    g.screen = kScreenMap;
  }
}

void Loading(CampaignUi& ui, const std::string& args) {
  const int32_t n = ReadInt(args);
  char art[40];
  // ReadInt stops at the comma, so "3,45" picks wait3.jpg and a progress of 0.45. A number outside
  // 1 to 7 falls back to picture 1.
  std::snprintf(art, sizeof art, "gui/wait/wait%d.jpg", n >= 1 && n <= 7 ? n : 1);
  ui.loadingArt = art;
  const size_t comma = args.find(',');
  const double pct = comma == std::string::npos ? 0.0 : std::strtod(args.c_str() + comma + 1, nullptr);
  ui.loadingProgress = static_cast<float>(pct / 100.0);
  g.screen = kScreenLoading;
}

void ClickVerb(const std::string& args) {
  int64_t xy[2] = {0, 0};
  if (!qs::ParseInts(args.c_str(), 2, xy)) return;
  const int x = static_cast<int>(std::clamp<int64_t>(xy[0], INT32_MIN, INT32_MAX));
  const int y = static_cast<int>(std::clamp<int64_t>(xy[1], INT32_MIN, INT32_MAX));
  // The pointer is moved before the click is sent, so that both name the same position.
  g.mouseX = x;
  g.mouseY = y;
  g.mouseIn = true;
  CampaignClick(x, y);
}

void CamEndScreen(CampaignUi& ui, const std::string& a) {
  ui.endArt = a.empty() ? "gui/back/DEATHscreen.JPG" : a;
  g.screen = kScreenEnd;
}

void CamEncounters(const std::string& a) {
  // Only the exact text "off" turns encounters off; anything else, even empty args, turns them on.
  g.campaign.encountersOn = a != "off";
  std::printf("campaign: random encounters %s\n", g.campaign.encountersOn ? "on" : "off");
}

void CamWdk(CampaignUi& ui, const std::string& a) {
  // Out-of-range numbers go to the nearest tab: "9" selects 4. The scroll offset restarts at the
  // top for the new tab.
  ui.briefTab = std::clamp(ReadInt(a), 0, 4);
  ui.briefScroll = 0;
}

void CamPickCharacter(CampaignUi& ui, const std::string& a) {
  // The list must be filled first, or the remainder below would divide by zero. Numbers past the
  // end wrap, so with 6 premades "8" picks index 2; negative ones pick 0.
  if (ui.premades.empty()) return;
  const int64_t count = static_cast<int64_t>(ui.premades.size());
  ui.premadeIndex = static_cast<int32_t>(std::max(ReadNumber(a), int64_t{0}) % count);
}

void CamBrief(const std::string& a) {
  OpenBriefing(a.empty() ? kFirstMission : a, a.empty() ? -1 : g.campaign.FindCore(a));
}

// One row of the verb table. Handlers that do not need the screens are wrapped in lambdas without
// captures, which convert to the same plain function pointer.
struct CamVerb {
  const char* verb;
  void (*run)(CampaignUi& ui, const std::string& args);
};

// Verbs compare exactly.
constexpr CamVerb kCamVerbs[] = {
    {"newgame", [](CampaignUi&, const std::string&) { CampaignNewGame(); }},
    {"loading", Loading},
    {"endscreen", CamEndScreen},
    {"screen", ShowScreen},
    {"take", [](CampaignUi&, const std::string& a) { TakeFromPool(ReadNumber(a)); }},
    {"drop", [](CampaignUi&, const std::string& a) { DropToPool(ReadNumber(a)); }},
    {"travel", [](CampaignUi&, const std::string& a) { Travel(a); }},
    {"dump", [](CampaignUi&, const std::string&) { Dump(); }},
    {"encounters", [](CampaignUi&, const std::string& a) { CamEncounters(a); }},
    {"wdk", CamWdk},
    {"wdkscroll", [](CampaignUi& ui, const std::string& a) { ui.ScrollBriefing(ReadInt(a)); }},
    {"char", CamPickCharacter},
    {"debrief", [](CampaignUi&, const std::string& a) { Debrief(a); }},
    {"brief", [](CampaignUi&, const std::string& a) { CamBrief(a); }},
    {"quartermaster", [](CampaignUi&, const std::string&) { CampaignQuartermaster(); }},
    {"enter", [](CampaignUi&, const std::string& a) { Enter(a); }},
    {"exit", [](CampaignUi&, const std::string&) { CampaignLeaveMission(); }},
    {"save", [](CampaignUi&, const std::string& a) { Save(a); }},
    {"load", [](CampaignUi&, const std::string& a) { Load(a); }},
    {"click", [](CampaignUi&, const std::string& a) { ClickVerb(a); }},
};

// An unknown verb does nothing. The loop does not stop at a match, so verbs must stay unique in
// the table or several handlers would run.
void Execute(CampaignUi& ui, const CamEntry& e) {
  for (const CamVerb& v : kCamVerbs) {
    if (e.verb == v.verb) v.run(ui, e.args);
  }
}

}  // namespace

// Without campaign screens nothing runs and the entries stay in the list. The list is searched
// afresh after each command, because a handler may raise g.frameCount and make more entries due.
void RunCamScript() {
  if (!g.campaignUi) return;
  // A command may present frames of its own (entering a mission paints the loading screen), so
  // every frame reached so far has its commands run: the oldest frame first, each frame's in
  // list order.
  for (;;) {
    size_t next = g.camScript.size();
    CamEntry entry;
    for (size_t i = 0; i < g.camScript.size(); ++i) {
      CamEntry candidate;
      // Entries that have no colon, a negative frame or a frame still to come are passed over and
      // stay in the list.
      if (!SplitEntry(g.camScript[i], &candidate) || candidate.frame < 0 || candidate.frame > g.frameCount) continue;
      // The strict comparison keeps the earlier entry on a tie. At frame 5, "5:save:a", "3:dump",
      // "5:exit" run as dump, save, exit.
      if (next == g.camScript.size() || candidate.frame < entry.frame) {
        next = i;
        entry = candidate;
      }
    }
    if (next == g.camScript.size()) return;
    // Out of the list before it runs, so that it never runs twice.
    g.camScript.erase(g.camScript.begin() + static_cast<std::ptrdiff_t>(next));
    Execute(*g.campaignUi, entry);
  }
}

bool IsCampaignCommand(const std::string& verb) {
  for (const CamVerb& v : kCamVerbs) {
    if (verb == v.verb) return true;
  }
  return false;
}

std::vector<std::string> CampaignCommandVerbs() {
  std::vector<std::string> verbs;
  for (const CamVerb& v : kCamVerbs) verbs.push_back(v.verb);
  return verbs;
}

}  // namespace game
