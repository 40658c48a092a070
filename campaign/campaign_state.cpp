/*
 * Builds a running campaign from the campaign file as read, with the text tables laid over it, and
 * then keeps the roster, recruit pool, stock, variables and mission states that play changes. Tags
 * drive this: ApplyTag runs the recruit and stock rules of one tag over `pool` and `stock`, and
 * New applies two tags in a fixed order to get the first squad and the first recruits. Hire and
 * Dismiss move an entity path between `pool` and `roster`. The squad limit and the squad's level
 * count just the members that are in the squad and not dead.
 */
#include "campaign/campaign_state.h"

#include <algorithm>

#include "resource/util.h"

namespace game {

namespace {

std::string JoinPath(const std::string& folder, const std::string& relative) {
  if (folder.empty()) return relative;
  if (folder.back() == '/') return folder + relative;
  return folder + "/" + relative;
}

}  // namespace

bool CampaignState::New(const std::string& folder, std::string* error) {
  const std::string path = JoinPath(folder, "campaigns/iwk.cam");
  // The file is read again only for another path or when nothing usable is held; otherwise the new
  // campaign starts from the copy in memory.
  if (path != campaignPath || fileAsRead.columns == 0) {
    // Read into a fresh object: the loader appends, and a failure must not touch the
    // campaign that is running.
    CampaignFile fresh;
    if (!fresh.Load(path, error)) return false;
    fileAsRead = std::move(fresh);
    campaignPath = path;
  }
  // A copy, because the tables below overwrite lists in `file` and `fileAsRead` must stay as it
  // was read.
  file = fileAsRead;
  for (CampaignTile& tile : file.tiles) tile.revealState = 0;

  // A failed read is no error here: Load empties the lists first, so each test below finds an
  // empty list and the campaign file's own entries stay.
  std::string ignored;
  tables.Load(JoinPath(folder, "tables/campaign.txt"), &ignored);

  if (tables.cores.empty()) {
    cores = file.cores;
  } else {
    cores = tables.cores;
    if (!file.cores.empty()) {
      for (size_t i = 0; i < cores.size(); ++i) {
        // Table rows carry no coordinates, so they come from the file's mission at the same index.
        // Surplus missions share the last place: with three table missions and two in the file,
        // index 2 uses min(2, 1) = 1.
        const CoreMission& located = file.cores[std::min(i, file.cores.size() - 1)];
        cores[i].locX = located.locX;
        cores[i].locY = located.locY;
      }
    }
  }
  if (!tables.forces.empty()) file.forces = tables.forces;
  if (!tables.specials.empty()) {
    std::vector<SpecialMission> specials = tables.specials;
    // Unlike the core missions, specials beyond the file's count borrow no place and keep the
    // coordinates they were built with.
    for (size_t i = 0; i < specials.size() && i < file.specials.size(); ++i) {
      specials[i].x = file.specials[i].x;
      specials[i].y = file.specials[i].y;
    }
    file.specials = std::move(specials);
  }
  if (!tables.landscapes.empty()) file.landscapes = tables.landscapes;
  if (!tables.prefabs.empty()) file.prefabs = tables.prefabs;
  if (!tables.stock.empty()) file.stock = tables.stock;
  if (!tables.recruits.empty()) file.recruits = tables.recruits;

  posX = targetX = file.startX;
  posY = targetY = file.startY;
  spareX = file.spareX;
  spareY = file.spareY;
  currentMission.clear();
  clock = 0;

  vars.clear();
  // Surplus names or values without a partner are dropped, and a repeated name keeps its last
  // value.
  const size_t pairs = std::min(file.varNames.size(), file.varValues.size());
  for (size_t i = 0; i < pairs; ++i) vars[file.varNames[i]] = file.varValues[i];

  roster.clear();
  pool.clear();
  stock.clear();
  // The recruits of this tag become the starting roster. That must happen before "mission01" is
  // applied, because ApplyTag skips a recruit who is already in the roster.
  ApplyTag("mission00");
  for (const std::string& path : pool) {
    RosterMember member;
    member.entityPath = path;
    roster.push_back(std::move(member));
  }
  // Without this the starting members would also stand in the pool and could be hired a second
  // time.
  pool.clear();
  ApplyTag("mission01");
  Logf("new campaign: %s", file.summary);
  return true;
}

// Rules run in list order, so an "add" followed by a removal of the same recruit leaves it out.
// Tags match in any letter case, but the variable set at the end keeps the caller's spelling.
// Stock counts are added on every call, so applying a tag twice adds them twice.
void CampaignState::ApplyTag(const std::string& tag) {
  const std::string t = qs::Lower(tag);
  for (const RecruitEntry& rule : file.recruits) {
    if (qs::Lower(rule.tag) != t) continue;
    if (qs::Lower(rule.action) == "add") {
      bool known = std::find(pool.begin(), pool.end(), rule.recruit) != pool.end() ||
                   std::any_of(roster.begin(), roster.end(),
                               [&](const RosterMember& m) { return m.entityPath == rule.recruit; });
      if (!known) pool.push_back(rule.recruit);
    } else {
      pool.erase(std::remove(pool.begin(), pool.end(), rule.recruit), pool.end());
    }
  }
  for (const StockEntry& rule : file.stock) {
    if (qs::Lower(rule.tag) != t) continue;
    // Counts saturate: a hostile table cannot wrap a stock around to a negative number.
    int64_t sum = static_cast<int64_t>(stock[rule.item]) + rule.count;
    stock[rule.item] = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
  }
  SetVar("TAG_" + tag, "TRUE");
}

// The first match in list order wins. The name and the whole mission path must match exactly,
// while the part after the last slash matches in any case: "alpha.mis" finds "maps/Alpha.mis".
int CampaignState::FindCore(const std::string& name) const {
  const std::string lower = qs::Lower(name);
  for (size_t i = 0; i < cores.size(); ++i) {
    const std::string& file = cores[i].missionFile;
    if (cores[i].name == name || file == name) return static_cast<int>(i);
    size_t slash = file.rfind('/');
    if (slash != std::string::npos && qs::Lower(file.substr(slash + 1)) == lower) return static_cast<int>(i);
  }
  return -1;
}

void CampaignState::SetMissionState(const std::string& name, int32_t state) {
  int i = FindCore(name);
  if (i < 0) {
    Logf("set mission state: no such mission '%s'", name);
    return;
  }
  cores[static_cast<size_t>(i)].state = state;
  Logf("mission '%s' -> %s", cores[static_cast<size_t>(i)].name, MissionStateWord(state));
}

void CampaignState::SetVar(const std::string& name, const std::string& value) { vars[name] = value; }

// An unset variable and one set to an empty string look the same to the caller.
std::string CampaignState::Var(const std::string& name) const {
  auto it = vars.find(name);
  return it == vars.end() ? std::string() : it->second;
}

std::vector<std::string> CampaignState::DeployedPaths() const {
  std::vector<std::string> paths;
  for (const RosterMember& m : roster) {
    if (m.inSquad && !m.dead) paths.push_back(m.entityPath);
  }
  return paths;
}

int CampaignState::DeployedCount() const {
  return static_cast<int>(std::count_if(roster.begin(), roster.end(),
                                        [](const RosterMember& m) { return m.inSquad && !m.dead; }));
}

int CampaignState::SquadLevel() const {
  int64_t sum = 0, count = 0;
  for (const RosterMember& m : roster) {
    if (!m.inSquad || m.dead) continue;
    sum += m.level;
    ++count;
  }
  if (count == 0) return 1;
  // The average is rounded down and never below 1: levels 3 and 4 give 7 / 2 = 3. An empty squad
  // returned 1 above, which also avoids dividing by zero.
  int64_t level = sum / count;
  return level < 2 ? 1 : static_cast<int>(level);
}

void CampaignState::AddLogLine(std::string line) {
  if (line.size() > 1023) line.resize(1023);
  log.push_back(std::move(line));
}

bool CampaignState::Hire(int poolIndex, std::string* error) {
  if (poolIndex < 0 || static_cast<size_t>(poolIndex) >= pool.size()) return qs::Fail(error, "no such recruit");
  // A new member is in the squad by default, so hiring needs a free place there and not just in
  // the roster.
  if (DeployedCount() >= kMaxDeployed) return qs::Fail(error, "the squad is full");
  RosterMember member;
  member.entityPath = pool[static_cast<size_t>(poolIndex)];
  roster.push_back(std::move(member));
  pool.erase(pool.begin() + poolIndex);
  return true;
}

// Just the entity path goes back to the pool; level, experience and gear are dropped with the
// roster entry. Roster indices after this one shift down by one.
bool CampaignState::Dismiss(int rosterIndex, std::string* error) {
  if (rosterIndex < 0 || static_cast<size_t>(rosterIndex) >= roster.size()) return qs::Fail(error, "no such squad member");
  pool.push_back(roster[static_cast<size_t>(rosterIndex)].entityPath);
  roster.erase(roster.begin() + rosterIndex);
  return true;
}

bool CampaignState::SetDeployed(int rosterIndex, bool inSquad, std::string* error) {
  if (rosterIndex < 0 || static_cast<size_t>(rosterIndex) >= roster.size()) return qs::Fail(error, "no such squad member");
  RosterMember& member = roster[static_cast<size_t>(rosterIndex)];
  // The limit matters only when the call would add a living member. Taking someone out, repeating
  // the current setting or flagging a dead member passes even with six deployed.
  if (inSquad && !member.inSquad && !member.dead && DeployedCount() >= kMaxDeployed) {
    return qs::Fail(error, "the squad is full");
  }
  member.inSquad = inSquad;
  return true;
}

}  // namespace game
