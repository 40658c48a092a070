#include "app/world_input.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/interact_orders.h"
#include "rules/rule_checks.h"
#include "resource/text_format.h"

namespace game {
namespace {

// One world click as the branches see it.
struct Click {
  Scene& scene;
  int x = 0;
  int y = 0;
  int target = -1;  // the topmost entity under the pointer, -1 none
  bool shift = false;
};

// A living combatant of the player's team.
bool IsSquadMember(const Scene& scene, int index) {
  if (!IsIndex(scene.entities, index)) return false;
  const LiveEntity& e = scene.entities[index];
  return e.isCombatant && !e.dead && e.team == scene.playerTeam;
}

// A living combatant of another team.
bool IsAttackable(const Scene& scene, int index) {
  if (!IsIndex(scene.entities, index)) return false;
  const LiveEntity& e = scene.entities[index];
  return e.isCombatant && !e.dead && e.team != scene.playerTeam;
}

// Every selected member is ordered to attack the enemy under the pointer.
bool Attack(const Click& c) {
  if (!IsAttackable(c.scene, c.target)) return false;
  Scene& scene = c.scene;
  const std::vector<int32_t> members = scene.selection;
  std::string message;  // the last refusal
  bool firing = false;
  for (int32_t m : members) {
    std::string refusal;
    if (scene.OrderAttack(m, c.target, &refusal)) {
      firing = true;
    } else {
      message = refusal;
    }
  }
  qs::PrintVisible(stdout, "click (%d,%d) -> attack %s: %s\n", c.x, c.y, scene.entities[c.target].ShownName(),
                   firing ? "firing" : message);
  return true;
}

// Left click on a squad member: select him alone, or with shift add him to or take him out of
// the selection.
bool SelectMember(const Click& c) {
  if (!IsSquadMember(c.scene, c.target)) return false;
  Scene& scene = c.scene;
  if (c.shift) {
    auto it = std::find(scene.selection.begin(), scene.selection.end(), c.target);
    if (it != scene.selection.end()) {
      scene.selection.erase(it);
      if (scene.focus == c.target) scene.focus = scene.selection.empty() ? -1 : scene.selection.front();
    } else {
      scene.selection.push_back(c.target);
      scene.focus = c.target;
    }
  } else {
    scene.selection.assign(1, c.target);
    scene.focus = c.target;
  }
  qs::PrintVisible(stdout, "click (%d,%d) -> select %s%s\n", c.x, c.y, scene.entities[c.target].ShownName(),
                   c.shift ? " (add)" : "");
  return true;
}

// The selected members walk (or run) to the ground under the pointer, each to its own cell of
// the ring around it. Always handles the click.
bool GroundMove(const Click& c) {
  Scene& scene = c.scene;
  int gx = 0, gz = 0;
  if (!scene.ScreenToGround(g.camX, g.camY, c.x, c.y, &gx, &gz)) {
    std::printf("click (%d,%d) -> no walkable ground\n", c.x, c.y);
    return true;
  }
  const bool shift = c.shift || g.shiftHeld;
  // Copied: an order may not change the selection, but the loop must not depend on that.
  const std::vector<int32_t> members = scene.selection;
  int accepted = 0;
  bool anyRun = false;
  for (size_t k = 0; k < members.size(); ++k) {
    const int m = members[k];
    if (!IsIndex(scene.entities, m)) continue;
    const bool run = RunsOnGroundMove(scene.entities[m], shift, g.runMode);
    anyRun = anyRun || run;
    const auto& offset = kRing[k % kRing.size()];
    if (scene.OrderMove(m, gx + offset[0], gz + offset[1], run)) ++accepted;
  }
  std::printf("click (%d,%d) -> %s to world (%d,%d): %d of %zu moving\n", c.x, c.y, anyRun ? "run" : "walk", gx, gz,
              accepted, members.size());
  return true;
}

using Branch = bool (*)(const Click& c);

// A left click goes to the first branch that takes it, in this order: the interface's armed
// skill, selecting, talking, attacking, using containers, items, doors and corpses, and the
// ground move.
bool ArmedSkill(const Click& c) { return ClickArmedSkill(c.scene, c.x, c.y, c.target); }
bool CancelSkill(const Click& c) { return ClickCancelSkill(c.x, c.y); }
bool Talk(const Click& c) { return ClickTalk(c.scene, c.x, c.y, c.target); }
bool UseObject(const Click& c) { return ClickUse(c.scene, c.x, c.y, c.target); }

constexpr Branch kLeftClick[] = {
    ArmedSkill, SelectMember, Talk, Attack, UseObject, GroundMove,
};

// A right click cancels the interface's armed skill or attacks; any other right click does
// nothing and prints nothing.
constexpr Branch kRightClick[] = {
    CancelSkill,
    Attack,
};

}  // namespace

bool RunsOnGroundMove(const LiveEntity& member, bool shift, int runMode) {
  const bool base = shift != (runMode == 2);
  if (runMode != 1 || base) return base;
  return member.posture == "Stand" && (!member.sneaking || member.attributes->silentrunning != 0);
}

void WorldClick(int x, int y, bool right, bool shift) {
  if (g.scene == nullptr) return;
  Scene& scene = *g.scene;
  const Click click{scene, x, y, scene.Pick(g.camX, g.camY, x, y), shift};
  if (right) {
    for (Branch branch : kRightClick) {
      if (branch(click)) return;
    }
    return;
  }
  for (Branch branch : kLeftClick) {
    if (branch(click)) return;
  }
}

void BandSelect(int x0, int y0, int x1, int y1, bool add) {
  if (g.scene == nullptr) return;
  Scene& scene = *g.scene;
  const int left = std::min(x0, x1), top = std::min(y0, y1);
  const int right = std::max(x0, x1), bottom = std::max(y0, y1);
  std::vector<int32_t> chosen;
  if (add) chosen = scene.selection;
  for (size_t i = 0; i < scene.entities.size(); ++i) {
    const int index = static_cast<int>(i);
    if (!IsSquadMember(scene, index)) continue;
    const auto& box = scene.entities[i].screenBox;
    if (box[2] - g.camX < left || box[0] - g.camX > right) continue;
    if (box[3] - g.camY < top || box[1] - g.camY > bottom) continue;
    if (std::find(chosen.begin(), chosen.end(), index) != chosen.end()) continue;
    chosen.push_back(index);
  }
  if (!chosen.empty()) {
    scene.selection = chosen;
    scene.focus = chosen.front();
  }
  std::printf("band (%d,%d)-(%d,%d) -> %zu selected\n", left, top, right, bottom, chosen.size());
}

}  // namespace game
