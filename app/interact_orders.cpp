/*
 * Carries out orders given as text, and clicks on the world, that make units use things, talk,
 * apply skills, move loot or handle vehicles. An order reads its numbers from the argument text,
 * calls the scene, then prints the frame prefix and a result line. A click handler returns false
 * without printing when the click is not its concern, and true once it has dealt with it, even if
 * the scene refused. Both kinds share the scene's selection, focus and open loot pair, and the
 * interface's current screen and armed skill.
 */
#include "app/interact_orders.h"

#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "app/scheduled.h"
#include "resource/text_format.h"
#include "resource/util.h"
#include "rules/combat.h"
#include "rules/rule_checks.h"

namespace game {
namespace {

// Guards the interface's screen and message changes in this code, so the orders also work when no
// interface is running.
bool UiLive() { return g.uiOn && g.ui.ready; }

// A use or loot order that opened the loot view shows it on the interface.
void ShowLoot() {
  if (!UiLive()) return;
  // The same two settings as TakeLootRequest makes in the frame loop. OrderLootClose compares with
  // this screen number, so the three have to agree.
  g.ui.screen = 9;
  g.ui.dragging = false;
}

}  // namespace

// The focus entity is the one that acts. The line prints the number as it was read, not the index
// IndexArg made of it.
void OrderUseTarget(Scene& scene, const std::string& args) {
  const long long number = std::atoll(args.c_str());
  std::string message;
  bool lootOpened = false;
  const bool ok = scene.UseEntity(scene.focus, IndexArg(number), &message, &lootOpened);
  if (ok && lootOpened) ShowLoot();
  PrintFramePrefix();
  std::printf("use %d -> %lld: %s%s\n", scene.focus, number, ok ? "ok" : message.c_str(),
              lootOpened ? " (loot window open)" : "");
}

// Arguments are number,path,count. For "3,a/b,5" the commas are at 1 and 5, so the path is the 3
// characters from position 2, "a/b", and the count is 5. Without a second comma the count is 1;
// without any comma the path is empty.
void OrderGive(Scene& scene, const std::string& args) {
  const long long number = std::atoll(args.c_str());
  const size_t first = args.find(',');
  const size_t second = first == std::string::npos ? std::string::npos : args.find(',', first + 1);
  const std::string path =
      first == std::string::npos ? std::string() : args.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  const int count = second == std::string::npos ? 1 : static_cast<int>(std::atoll(args.c_str() + second + 1));
  std::string message;
  const bool ok = scene.GiveItemByPath(IndexArg(number), path, -1, count, &message);
  PrintFramePrefix();
  qs::PrintVisible(stdout, "give %lld %s x%d: %s\n", number, path, count, ok ? "ok" : message);
}

void OrderTalkTo(Scene& scene, const std::string& args) {
  const long long number = std::atoll(args.c_str());
  const int target = IndexArg(number);
  // The selected unit nearest to the target does the talking. When there is none the order is not
  // tried, and the line ends without a reason.
  const int talker = scene.NearestSelected(target);
  std::string message;
  const bool ok = talker >= 0 && scene.OrderTalk(talker, target, &message);
  PrintFramePrefix();
  std::printf("talk %d -> %lld: %s\n", talker, number, ok ? "speaking" : message.c_str());
}

void OrderSkill(Scene& scene, const std::string& args) {
  const size_t comma = args.find(',');
  // With no comma, substr takes the whole text as the skill and the target number becomes -1.
  const std::string skill = args.substr(0, comma);
  const long long number = comma == std::string::npos ? -1 : std::atoll(args.c_str() + comma + 1);
  const int target = IndexArg(number);
  const int user = scene.BestSkilledSelected(skill);
  std::string message;
  bool ok = false;
  // With no user the skill is not tried. An unknown skill then gets a message of its own, while a
  // known one is printed as refused with no text.
  if (user >= 0) {
    ok = scene.UseSkill(user, skill, target, &message);
  } else if (SkillIndexFromName(skill) < 0) {
    message = "Cannot do that.";  // the rules' answer to a skill they do not know
  }
  // Shown whether or not the skill succeeded, since the message may also tell the outcome.
  if (UiLive() && !message.empty()) g.ui.PushMessage(message);
  PrintFramePrefix();
  std::printf("skill %s by %d on %lld: %s%s\n", skill.c_str(), user, number, ok ? "ok " : "refused ", message.c_str());
}

void OrderLootTake(Scene& scene, const std::string& args) {
  const long long row = std::atoll(args.c_str());
  std::string message;
  // The giving side comes first: container to looter here, looter to container in OrderLootPut.
  const bool ok = scene.TransferItem(scene.lootContainer, scene.lootLooter, IndexArg(row), 0, &message);
  PrintFramePrefix();
  std::printf("loot-take %lld: %s\n", row, ok ? "ok" : message.c_str());
}

void OrderLootPut(Scene& scene, const std::string& args) {
  const long long row = std::atoll(args.c_str());
  std::string message;
  const bool ok = scene.TransferItem(scene.lootLooter, scene.lootContainer, IndexArg(row), 0, &message);
  PrintFramePrefix();
  std::printf("loot-put %lld: %s\n", row, ok ? "ok" : message.c_str());
}

void OrderLootAll(Scene& scene, const std::string&) {
  std::string message;
  const int moved = scene.TakeAll(scene.lootContainer, scene.lootLooter, &message);
  PrintFramePrefix();
  // The count and the message are printed together, so a transfer that stopped part-way shows how
  // far it got and why.
  std::printf("take all: %d items%s%s\n", moved, message.empty() ? "" : ", stopped: ", message.c_str());
}

void OrderLootClose(Scene& scene, const std::string&) {
  scene.CloseLoot();
  // The loot is closed in the scene in any case, but the interface leaves its screen only if that
  // is the loot view; another open screen stays.
  if (UiLive() && g.ui.screen == 9) {
    g.ui.screen = 0;
    g.ui.dragging = false;
  }
  PrintFramePrefix();
  std::printf("loot window closed\n");
}

// Mount and fire read two numbers, drive reads three, and dismount hands its text straight to
// IndexArg. When ParseInts refuses the numbers, the scene is not called and the line ends with an
// empty reason. An unknown verb prints nothing.
void OrderVehicle(Scene& scene, const std::string& verb, const std::string& args) {
  std::string message;
  bool ok = false;
  int64_t v[3] = {0, 0, 0};
  if (verb == "mount") {
    if (qs::ParseInts(args.c_str(), 2, v)) ok = scene.VehicleMount(IndexArg(v[0]), IndexArg(v[1]), &message);
  } else if (verb == "dismount") {
    ok = scene.VehicleDismount(IndexArg(args.c_str()), &message);
  } else if (verb == "drive") {
    if (qs::ParseInts(args.c_str(), 3, v)) {
      // The first number is an entity index; the other two are coordinates and are narrowed to 32
      // bits by clamping.
      ok = scene.VehicleDrive(IndexArg(v[0]), ClampToInt32(v[1]), ClampToInt32(v[2]), &message);
    }
  } else if (verb == "fire") {
    if (qs::ParseInts(args.c_str(), 2, v)) ok = scene.VehicleFire(IndexArg(v[0]), IndexArg(v[1]), &message);
  } else {
    return;
  }
  PrintFramePrefix();
  std::printf("vehicle %s %s: %s\n", verb.c_str(), args.c_str(), ok ? "ok" : message.c_str());
}

// These four fix the verb, which gives the vehicle orders the same parameters as the other orders.
void OrderMount(Scene& scene, const std::string& args) { OrderVehicle(scene, "mount", args); }
void OrderDismount(Scene& scene, const std::string& args) { OrderVehicle(scene, "dismount", args); }
void OrderDrive(Scene& scene, const std::string& args) { OrderVehicle(scene, "drive", args); }
void OrderFire(Scene& scene, const std::string& args) { OrderVehicle(scene, "fire", args); }

bool ClickCancelSkill(int x, int y) {
  if (g.ui.armedSkill.empty()) return false;
  // Printed before the clear, which wipes the name.
  std::printf("click (%d,%d) -> %s cancelled\n", x, y, g.ui.armedSkill.c_str());
  g.ui.armedSkill.clear();
  return true;
}

// The armed skill is good for one click: it is disarmed before anything else is decided, so a miss
// or a refusal uses it up too. The name is copied first because the lines below still need it.
bool ClickArmedSkill(Scene& scene, int x, int y, int target) {
  if (g.ui.armedSkill.empty()) return false;
  const std::string skill = g.ui.armedSkill;
  g.ui.armedSkill.clear();
  // A click that hit no entity cancels the skill and still counts as handled.
  if (!IsIndex(scene.entities, target)) {
    std::printf("click (%d,%d) -> %s cancelled\n", x, y, skill.c_str());
    return true;
  }
  const int user = scene.BestSkilledSelected(skill);
  std::string message;
  const bool ok = user >= 0 && scene.UseSkill(user, skill, target, &message);
  // "refused" stands in when the skill failed without a message, as when no selected unit can use
  // it.
  qs::PrintVisible(stdout, "click (%d,%d) -> %s on %s: %s\n", x, y, skill, scene.entities[target].ShownName(),
                   !ok && message.empty() ? "refused" : message);
  if (UiLive() && !message.empty()) g.ui.PushMessage(message);
  return true;
}

bool ClickTalk(Scene& scene, int x, int y, int target) {
  // Anything that cannot be talked to leaves the click to other handlers.
  if (!scene.TalkTarget(target)) return false;
  const int talker = scene.NearestSelected(target);
  std::string message;
  const bool ok = talker >= 0 && scene.OrderTalk(talker, target, &message);
  qs::PrintVisible(stdout, "click (%d,%d) -> talk to %s: %s\n", x, y, scene.entities[target].ShownName(),
                   ok ? "speaking" : message);
  return true;
}

bool ClickUse(Scene& scene, int x, int y, int target) {
  if (!IsIndex(scene.entities, target)) return false;
  const LiveEntity& t = scene.entities[target];
  // Only containers, ground items, doors and dead combatants are used by a click; one on a living
  // combatant is left to others.
  if (!t.isContainer && !t.isGroundItem && !t.isDoor && !(t.isCombatant && t.dead)) return false;
  const std::string name = t.name;
  // The focus entity acts, or else the first selected one: with focus -1 and units 4 and 7
  // selected, unit 4 goes.
  const int actor = scene.focus >= 0 ? scene.focus : scene.selection.empty() ? -1 : scene.selection.front();
  if (actor < 0) {
    qs::PrintVisible(stdout, "click (%d,%d) -> use %s: %s\n", x, y, name, "");
    return true;
  }
  std::string message;
  bool lootOpened = false;
  if (scene.UseEntity(actor, target, &message, &lootOpened)) {
    if (lootOpened) ShowLoot();
    qs::PrintVisible(stdout, "click (%d,%d) -> use %s%s\n", x, y, name, lootOpened ? " (loot)" : "");
  } else {
    qs::PrintVisible(stdout, "click (%d,%d) -> use %s: %s\n", x, y, name, message);
  }
  return true;
}

// fputs writes the text as it is, so a percent sign in it is not taken for a format.
void PrintLootDump(const Scene& scene) { std::fputs(scene.TraceLoot().c_str(), stdout); }

}  // namespace game
