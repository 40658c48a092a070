// The scheduled orders and the world-click branches of interaction: using objects, talking,
// skills, looting and vehicles. Each order takes the scene and the entry's argument text and
// prints its line; each click branch returns whether it took the click.
#pragma once

#include <string>

#include "scene/scene.h"

namespace game {

void OrderUseTarget(Scene& scene, const std::string& args);
// "entity,path[,count]": the item goes where it fits.
void OrderGive(Scene& scene, const std::string& args);
void OrderTalkTo(Scene& scene, const std::string& args);
void OrderSkill(Scene& scene, const std::string& args);
void OrderLootTake(Scene& scene, const std::string& args);
void OrderLootPut(Scene& scene, const std::string& args);
void OrderLootAll(Scene& scene, const std::string& args);
void OrderLootClose(Scene& scene, const std::string& args);
// "mount", "dismount", "drive" and "fire", as given with --vehicle.
void OrderVehicle(Scene& scene, const std::string& verb, const std::string& args);
void OrderMount(Scene& scene, const std::string& args);
void OrderDismount(Scene& scene, const std::string& args);
void OrderDrive(Scene& scene, const std::string& args);
void OrderFire(Scene& scene, const std::string& args);

// Left click with the interface's armed skill (always takes the click).
bool ClickArmedSkill(Scene& scene, int x, int y, int target);
// Right click with an armed skill: cancels it.
bool ClickCancelSkill(int x, int y);
bool ClickTalk(Scene& scene, int x, int y, int target);
bool ClickUse(Scene& scene, int x, int y, int target);

// The end-of-run loot dump.
void PrintLootDump(const Scene& scene);

}  // namespace game
