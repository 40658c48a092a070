// The orders list of the scheduled commands: direct orders and tests on the scene, one handler
// per verb.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "app/interact_orders.h"
#include "app/scheduled.h"
#include "app/ui_input.h"
#include "resource/util.h"
#include "rules/combat.h"
#include "resource/text_format.h"

namespace game {
namespace {

// Carries out scheduled text commands on the loaded scene. RunOrders hands each due entry to the
// handler whose table verb matches, and the handler parses its own argument text, calls the scene
// and, as a rule, prints the outcome. Many handlers act on the scene's focus entity, so a select
// order has to come before them, while others name their entity by index or tag. Indices pass
// through IndexArg, which turns unusable numbers into -1, and this bounds test guards direct reads
// of the entity list.
bool Exists(const Scene& scene, int64_t index) {
  return index >= 0 && static_cast<uint64_t>(index) < scene.entities.size();
}

// The focus entity alone becomes the selection. A number that names no entity leaves both
// empty: the selection only ever holds existing entities.
void OrderSelect(Scene& scene, const std::string& args) {
  // The number ends at the first character that cannot belong to it, and text without a leading
  // number reads as 0, so an empty argument asks for entity 0.
  const long long number = std::atoll(args.c_str());
  const int entity = IndexArg(number);
  scene.selection.clear();
  scene.focus = -1;
  // The old selection is already gone here, so selecting -1 or an index past the end serves as a
  // deselect. The name below is read only when the focus was set, which implies this test passed.
  if (Exists(scene, entity)) {
    scene.focus = entity;
    scene.selection.push_back(entity);
  }
  PrintFramePrefix();
  qs::PrintVisible(stdout, "select %lld%s%s\n", number, scene.focus >= 0 ? " " : "",
                   scene.focus >= 0 ? scene.entities[entity].name : "");
}

// Moves the focus entity and reports the goal cell and the path search in one line.
void OrderMoveTo(Scene& scene, const std::string& args, bool run) {
  int64_t xz[2] = {0, 0};
  // Both coordinates must parse; otherwise no move is ordered and no line is printed.
  if (!qs::ParseInts(args.c_str(), 2, xz)) return;
  const int x = ClampToInt32(xz[0]), z = ClampToInt32(xz[1]);
  std::string refusal;
  // The order goes first, because the rest of the method only reports on it. The printed
  // coordinates are the numbers as typed, while the scene receives the clamped ones.
  const bool ok = scene.OrderMove(scene.focus, x, z, run, &refusal);
  int floor = 0;
  bool blocked = false;
  // The cell is looked up separately from the order, so a failed move still shows whether the goal
  // lay off the grid or was blocked. The starting values of floor and blocked keep the printout
  // defined for a cell outside the grid.
  const bool inGrid = scene.CellState(x, z, &floor, &blocked);
  PrintFramePrefix();
  std::printf("%s %d -> world (%lld,%lld) [goal cell %s surface %d %s]: ", run ? "run" : "move", scene.focus,
              static_cast<long long>(xz[0]), static_cast<long long>(xz[1]), inGrid ? "in grid" : "OFF GRID", floor,
              blocked ? "BLOCKED" : "free");
  // A refusal with its own message made no search to report on.
  if (!refusal.empty()) {
    std::printf("%s\n", refusal.c_str());
    return;
  }
  // These results come from the scene's last-path fields, not from a return value, so no other
  // path search may be placed between OrderMove and this line.
  std::printf("%s", ok ? (scene.lastPathComplete ? "exact path " : "PARTIAL path ") : "NO PATH");
  std::printf("(%zu nodes expanded) ", static_cast<size_t>(scene.lastPathSearched));
  // Waypoints are asked for only after an accepted order, so that a path left from an earlier move
  // is not listed under NO PATH.
  const std::vector<PathPoint>* path = ok ? scene.PathOf(scene.focus) : nullptr;
  if (path != nullptr) {
    std::printf("%zu waypoints:", path->size());
    for (const PathPoint& p : *path) std::printf(" (%d,%d,%d)", p.x, p.y, p.z);
  }
  std::printf("\n");
}

void OrderWalk(Scene& scene, const std::string& args) { OrderMoveTo(scene, args, false); }
void OrderRun(Scene& scene, const std::string& args) { OrderMoveTo(scene, args, true); }

// The whole argument is the posture word and goes to the scene unchecked; the scene's answer
// decides between ok and refused.
void OrderPosture(Scene& scene, const std::string& args) {
  const bool ok = scene.SetPosture(scene.focus, args);
  PrintFramePrefix();
  std::printf("posture %d -> %s: %s\n", scene.focus, args.c_str(), ok ? "ok" : "refused");
}

// "entity[,posture]", standing without a posture.
void OrderPostureAt(Scene& scene, const std::string& args) {
  // Parsing stops at the comma, so "7,Stand" gives entity 7. A trailing comma, as in "7,", passes
  // an empty posture instead of the default.
  const long long number = std::atoll(args.c_str());
  const size_t comma = args.find(',');
  const std::string posture = comma == std::string::npos ? "Stand" : args.substr(comma + 1);
  const bool ok = scene.SetPosture(IndexArg(number), posture);
  PrintFramePrefix();
  std::printf("entity %lld posture -> %s (%s)\n", number, posture.c_str(), ok ? "ok" : "refused");
}

// Restarts the scene's random sequence. The cast keeps the low 32 bits: 4294967297 seeds 1, and -1
// seeds 4294967295.
void OrderSeed(Scene& scene, const std::string& args) { scene.rng.state = static_cast<uint32_t>(std::atoll(args.c_str())); }

void OrderPlace(Scene& scene, const std::string& args) {
  int64_t v[3] = {0, 0, 0};
  // Takes entity, x and z; with fewer readable numbers the order ends silently.
  if (!qs::ParseInts(args.c_str(), 3, v)) return;
  const bool ok = scene.PlaceEntity(IndexArg(v[0]), ClampToInt32(v[1]), ClampToInt32(v[2]));
  PrintFramePrefix();
  std::printf("place %lld at world (%lld,%lld): %s\n", static_cast<long long>(v[0]), static_cast<long long>(v[1]),
              static_cast<long long>(v[2]), ok ? "ok" : "refused");
}

// Only the exact texts "off" and "0" switch turn-based play off; an empty argument switches it on.
void OrderTurnBased(Scene& scene, const std::string& args) { scene.SetTurnBased(!(args == "off" || args == "0")); }

void OrderEndTurn(Scene& scene, const std::string&) {
  scene.EndTurn();
  const int active = scene.ActiveTurnEntity();
  // The active entity is asked for after the turn has passed on, and may be an index that names
  // nobody, so it is checked before its name is read.
  const bool named = Exists(scene, active);
  PrintFramePrefix();
  qs::PrintVisible(stdout, "end turn -> now %d%s%s\n", active, named ? " " : "",
                   named ? scene.entities[active].name : "");
}

// The returned view points into the scene's own name storage, so use it before anything changes
// the entity list.
std::string_view NameOrUnknown(const Scene& scene, int64_t index) {
  return Exists(scene, index) ? std::string_view(scene.entities[index].name) : "?";
}

// The focus entity attacks the target; the line shows the chance and its terms.
void OrderAttackTarget(Scene& scene, const std::string& args) {
  const long long number = std::atoll(args.c_str());
  const int target = IndexArg(number);
  Scene::HitTerms terms;
  // The terms are computed before the attack is ordered, so the line shows the odds as they stood
  // when the order was given, not after its effects.
  scene.ComputeHitChance(scene.focus, target, &terms);
  std::string message;
  const bool ok = scene.OrderAttack(scene.focus, target, &message);
  PrintFramePrefix();
  qs::PrintVisible(stdout,
                   "attack %d -> %lld (%s): chance %d%% [skill %d acc %d rangeClass %d rangePen %d close %d ac %d "
                   "dodge %d cover %d down %d big %d dist %.2f]%s%s\n",
                   scene.focus, number, NameOrUnknown(scene, target), terms.chance, terms.skill, terms.accuracy,
                   terms.rangeClass, terms.rangePenalty, terms.closeBonus, terms.targetAC, terms.dodge, terms.cover,
                   terms.down, terms.big, static_cast<double>(terms.distance), ok ? "" : "  REFUSED: ",
                   ok ? "" : message);
}

void OrderWeaponMode(Scene& scene, const std::string& args) {
  const bool ok = scene.SetWeaponMode(scene.focus, args);
  PrintFramePrefix();
  std::printf("weapon mode %d -> %s: %s\n", scene.focus, args.c_str(), ok ? "ok" : "refused");
}

// "target,count": rolls the focus entity's attacks without firing them.
void OrderHitTest(Scene& scene, const std::string& args) {
  int64_t v[2] = {0, 0};
  if (!qs::ParseInts(args.c_str(), 2, v)) return;
  Scene::HitTerms terms;
  int64_t hits = 0, shots = 0;
  // Unlike the attack order, this reports through counters: hits and shots stay 0 if the test is
  // refused, and terms.reason then supplies the text at the end of the line.
  const bool ran = scene.HitRateTest(scene.focus, IndexArg(v[0]), static_cast<int>(v[1]), &terms, &hits, &shots);
  // Guards the division when no shot was rolled. With 37 hits in 50 shots the observed rate is
  // 74.00%, to be compared with the computed chance.
  const double observed = shots < 1 ? 0.0 : static_cast<double>(hits) * 100.0 / static_cast<double>(shots);
  const std::string refusal = ran ? std::string() : "REFUSED: " + terms.reason;
  std::printf("HITTEST attacker=%d target=%lld n=%lld dist=%.2fm chance=%d%% shots=%lld hits=%lld observed=%.2f%% "
              "[skill %d acc %d rc %d rangePen %d close %d ac %d dodge %d cover %d down %d big %d] %s\n",
              scene.focus, static_cast<long long>(v[0]), static_cast<long long>(v[1]),
              static_cast<double>(terms.distance), terms.chance, static_cast<long long>(shots),
              static_cast<long long>(hits), observed, terms.skill, terms.accuracy, terms.rangeClass, terms.rangePenalty,
              terms.closeBonus, terms.targetAC, terms.dodge, terms.cover, terms.down, terms.big, refusal.c_str());
}

// "entity[,hp]", 1 hit point without a number.
void OrderHurt(Scene& scene, const std::string& args) {
  const long long number = std::atoll(args.c_str());
  // The number after the comma is the new hit point total, not an amount to subtract: "12,5"
  // leaves entity 12 at 5. A bare "12" leaves it at 1, and "12," at 0.
  const size_t comma = args.find(',');
  // Hit points are clamped to the unit's range anyway: a huge number means full health.
  const int hp = comma == std::string::npos ? 1 : ClampToInt32(std::atoll(args.c_str() + comma + 1));
  const bool ok = scene.SetHitPoints(IndexArg(number), hp);
  PrintFramePrefix();
  std::printf("hurt %lld -> %d hp: %s\n", number, hp, ok ? "ok" : "no such entity");
}

// "entity[,mode]": "off", "on", anything else or nothing scout.
void OrderSentry(Scene& scene, const std::string& args) {
  const long long number = std::atoll(args.c_str());
  const size_t comma = args.find(',');
  const std::string word = comma == std::string::npos ? std::string() : args.substr(comma + 1);
  // The words compare exactly, so "12,on" gives kSentryOn, while "12" and "12,ON" both give
  // kSentryScout.
  const int mode = word == "off" ? kSentryOff : word == "on" ? kSentryOn : kSentryScout;
  scene.SetSentry(IndexArg(number), mode);
  PrintFramePrefix();
  std::printf("entity %lld sentry -> %s\n", number, word.c_str());
}

void OrderKill(Scene& scene, const std::string& args) {
  // The whole argument is the tag; the index found is passed on as it is, and ScriptKill's result
  // decides the wording.
  const int entity = scene.FindByTag(args);
  const bool ok = scene.ScriptKill(entity);
  PrintFramePrefix();
  std::printf("kill '%s' (entity %d): %s\n", args.c_str(), entity, ok ? "dead" : "refused");
}

// "tag,x,z": puts the tagged entity down on a cell.
void OrderTeleport(Scene& scene, const std::string& args) {
  const size_t comma = args.find(',');
  // Without a comma the whole text becomes the tag. The order then places nothing, but still
  // prints a refusal.
  const std::string tag = args.substr(0, comma);
  const int entity = scene.FindByTag(tag);
  int64_t xz[2] = {0, 0};
  bool ok = false;
  if (comma != std::string::npos && qs::ParseInts(args.c_str() + comma + 1, 2, xz)) {
    ok = scene.PlaceEntity(entity, ClampToInt32(xz[0]), ClampToInt32(xz[1]));
  } else {
    // Clears whatever a failed parse may have stored, so the refusal reports (0,0) and not
    // half-read coordinates.
    xz[0] = xz[1] = 0;
  }
  PrintFramePrefix();
  std::printf("teleport '%s' (entity %d) to (%lld,%lld): %s\n", tag.c_str(), entity, static_cast<long long>(xz[0]),
              static_cast<long long>(xz[1]), ok ? "ok" : "refused");
}

// "tag=node": the tagged unit (or nobody, -1) speaks the node.
void OrderSpeech(Scene& scene, const std::string& args) {
  // Splits at the first equals sign, so the node may contain further ones. Without any, the whole
  // text is the tag and the node is empty.
  const size_t equals = args.find('=');
  const std::string tag = args.substr(0, equals);
  const std::string node = equals == std::string::npos ? std::string() : args.substr(equals + 1);
  const int entity = scene.FindByTag(tag);
  scene.script.PlaySpeechNode(scene, entity, node);
  PrintFramePrefix();
  std::printf("speech '%s' by '%s' (entity %d)\n", node.c_str(), tag.c_str(), entity);
}

// "name=value": sets a mission variable; nothing without "=".
void OrderSetVar(Scene& scene, const std::string& args) {
  const size_t equals = args.find('=');
  if (equals == std::string::npos) return;
  // "a=b=c" sets a to "b=c", and "a=" sets a to an empty value.
  const std::string name = args.substr(0, equals);
  const std::string value = args.substr(equals + 1);
  scene.script.SetVar(name, value);
  PrintFramePrefix();
  std::printf("%s = %s\n", name.c_str(), value.c_str());
}

void OrderCursor(Scene&, const std::string& args) { CursorOrder(args); }

// One row of the verb table. Handlers share this signature, including those that ignore the scene
// or the arguments, so a new order needs just a function and a row.
struct OrderVerb {
  const char* verb;
  void (*run)(Scene& scene, const std::string& args);
};

// Verbs compare exactly; an unknown verb does nothing and prints nothing.
constexpr OrderVerb kOrders[] = {
    {"select", OrderSelect},         {"move", OrderWalk},
    {"run", OrderRun},               {"posture", OrderPosture},
    {"posture-at", OrderPostureAt},  {"seed", OrderSeed},
    {"place", OrderPlace},           {"turnbased", OrderTurnBased},
    {"endturn", OrderEndTurn},       {"attack", OrderAttackTarget},
    {"mode", OrderWeaponMode},       {"hittest", OrderHitTest},
    {"hurt", OrderHurt},             {"kill", OrderKill},
    {"teleport", OrderTeleport},
    {"use", OrderUseTarget},         {"give", OrderGive},
    {"talk", OrderTalkTo},           {"skill", OrderSkill},
    {"loot-take", OrderLootTake},    {"loot-put", OrderLootPut},
    {"loot-all", OrderLootAll},      {"loot-close", OrderLootClose},
    {"mount", OrderMount},           {"dismount", OrderDismount},
    {"drive", OrderDrive},           {"fire", OrderFire},
    {"speech", OrderSpeech},         {"setvar", OrderSetVar},
    {"sentry", OrderSentry},
    {"cursor", OrderCursor},
};

}  // namespace

// Tests the range before narrowing: 4294967296 would otherwise wrap to 0 and hit the first entity.
// The result -1 fails the Exists test.
int IndexArg(int64_t number) { return number < 0 || number > INT32_MAX ? -1 : static_cast<int>(number); }

int IndexArg(const char* text) { return IndexArg(static_cast<int64_t>(std::atoll(text))); }

void RunOrders(int64_t firstFrame) {
  // Handlers take the scene by reference, so without one the list is not walked at all.
  if (g.scene == nullptr) return;
  ForEachDue(g.orders, ScheduledList::kOrders, firstFrame, [](const ScheduledEntry& entry) {
    // The scan does not stop at a match, so a verb must stand in the table once; a second row
    // would run its handler too.
    for (const OrderVerb& order : kOrders) {
      if (entry.verb == order.verb) order.run(*g.scene, entry.args);
    }
  });
}

// Reads the same table as RunOrders, so a verb added there is recognised here without further
// change.
bool IsOrderVerb(const std::string& verb) {
  for (const OrderVerb& order : kOrders) {
    if (verb == order.verb) return true;
  }
  return false;
}

}  // namespace game
