// The orders list of the scheduled commands: direct orders and tests on the scene, one handler
// per verb.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "app/scheduled.h"
#include "resource/util.h"

namespace game {
namespace {

void PrintPrefix() { std::printf("frame %lld: ", static_cast<long long>(g.frameCount)); }

bool Exists(const Scene& scene, int64_t index) {
  return index >= 0 && static_cast<uint64_t>(index) < scene.entities.size();
}

// The focus entity alone becomes the selection. A number that names no entity leaves both
// empty: the selection only ever holds existing entities.
void OrderSelect(Scene& scene, const std::string& args) {
  const int number = static_cast<int>(std::atoll(args.c_str()));
  scene.selection.clear();
  scene.focus = -1;
  if (Exists(scene, number)) {
    scene.focus = number;
    scene.selection.push_back(number);
  }
  PrintPrefix();
  std::printf("select %d%s%s\n", number, scene.focus >= 0 ? " " : "",
              scene.focus >= 0 ? scene.entities[number].name.c_str() : "");
}

// Moves the focus entity and reports the goal cell and the path search in one line.
void OrderMoveTo(Scene& scene, const std::string& args, bool run) {
  int64_t xz[2] = {0, 0};
  if (!qs::ParseInts(args.c_str(), 2, xz)) return;
  const int x = static_cast<int>(xz[0]), z = static_cast<int>(xz[1]);
  const bool ok = scene.OrderMove(scene.focus, x, z, run);
  int floor = 0;
  bool blocked = false;
  const bool inGrid = scene.CellState(x, z, &floor, &blocked);
  PrintPrefix();
  std::printf("%s %d -> world (%lld,%lld) [goal cell %s surface %d %s]: %s", run ? "run" : "move", scene.focus,
              static_cast<long long>(xz[0]), static_cast<long long>(xz[1]), inGrid ? "in grid" : "OFF GRID", floor,
              blocked ? "BLOCKED" : "free", ok ? (scene.lastPathComplete ? "exact path " : "PARTIAL path ") : "NO PATH");
  std::printf("(%zu nodes expanded) ", static_cast<size_t>(scene.lastPathExpansions));
  const std::vector<PathPoint>* path = ok ? scene.PathOf(scene.focus) : nullptr;
  if (path != nullptr) {
    std::printf("%zu waypoints:", path->size());
    for (const PathPoint& p : *path) std::printf(" (%d,%d,%d)", p.x, p.y, p.z);
  }
  std::printf("\n");
}

void OrderWalk(Scene& scene, const std::string& args) { OrderMoveTo(scene, args, false); }
void OrderRun(Scene& scene, const std::string& args) { OrderMoveTo(scene, args, true); }

void OrderPosture(Scene& scene, const std::string& args) {
  const bool ok = scene.SetPosture(scene.focus, args);
  PrintPrefix();
  std::printf("posture %d -> %s: %s\n", scene.focus, args.c_str(), ok ? "ok" : "refused");
}

// "entity[,posture]", standing without a posture.
void OrderPostureAt(Scene& scene, const std::string& args) {
  const int entity = static_cast<int>(std::atoll(args.c_str()));
  const size_t comma = args.find(',');
  const std::string posture = comma == std::string::npos ? "Stand" : args.substr(comma + 1);
  const bool ok = scene.SetPosture(entity, posture);
  PrintPrefix();
  std::printf("entity %d posture -> %s (%s)\n", entity, posture.c_str(), ok ? "ok" : "refused");
}

void OrderSeed(Scene& scene, const std::string& args) { scene.rng.state = static_cast<uint32_t>(std::atoll(args.c_str())); }

void OrderPlace(Scene& scene, const std::string& args) {
  int64_t v[3] = {0, 0, 0};
  if (!qs::ParseInts(args.c_str(), 3, v)) return;
  const bool ok = scene.PlaceEntity(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]));
  PrintPrefix();
  std::printf("place %lld at world (%lld,%lld): %s\n", static_cast<long long>(v[0]), static_cast<long long>(v[1]),
              static_cast<long long>(v[2]), ok ? "ok" : "refused");
}

void OrderTurnBased(Scene& scene, const std::string& args) { scene.SetTurnBased(!(args == "off" || args == "0")); }

void OrderEndTurn(Scene& scene, const std::string&) {
  scene.EndTurn();
  const int active = scene.ActiveTurnEntity();
  const bool named = Exists(scene, active);
  PrintPrefix();
  std::printf("end turn -> now %d%s%s\n", active, named ? " " : "", named ? scene.entities[active].name.c_str() : "");
}

struct OrderVerb {
  const char* verb;
  void (*run)(Scene& scene, const std::string& args);
};

// Verbs compare exactly. The orders of combat, inventory, use, talk, skills, loot, vehicles,
// sentries, the cursor and the mission script join this table with their rules; until then
// their entries do nothing and print nothing, like any unknown verb.
constexpr OrderVerb kOrders[] = {
    {"select", OrderSelect},     {"move", OrderWalk},       {"run", OrderRun},
    {"posture", OrderPosture},   {"posture-at", OrderPostureAt}, {"seed", OrderSeed},
    {"place", OrderPlace},       {"turnbased", OrderTurnBased},  {"endturn", OrderEndTurn},
};

}  // namespace

void RunOrders() {
  if (g.scene == nullptr) return;
  for (const std::string& text : g.orders) {
    ScheduledEntry entry;
    if (!ParseScheduled(text, ScheduledList::kOrders, &entry) || entry.frame != g.frameCount) continue;
    for (const OrderVerb& order : kOrders) {
      if (entry.verb == order.verb) order.run(*g.scene, entry.args);
    }
  }
}

}  // namespace game
