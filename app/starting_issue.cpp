// The quartermaster's first issue for a single mission started as a campaign start: each squad
// member without a weapon, armour or ammunition gets them from a fresh campaign's stock.
#include <array>
#include <cstdio>
#include <map>
#include <string>

#include "app/app.h"
#include "app/campaign_mission.h"
#include "resource/text_format.h"

namespace game {
namespace {

constexpr std::array<const char*, 4> kWeaponKinds = {"weapons/Rifles/", "weapons/SMG/", "weapons/Pistols/",
                                                     "weapons/Blades/"};
constexpr int kIssuedRounds = 50;

// The first entry in key order whose key holds `part` and that has at least `count` left,
// which then loses them; empty when none.
std::string TakeFromStock(std::map<std::string, int32_t>& stock, const std::string& part, int count) {
  for (auto& [key, left] : stock) {
    if (left < count || key.find(part) == std::string::npos) continue;
    left -= count;
    return key;
  }
  return "";
}

bool HasAmmo(const LiveEntity& e) {
  for (const LiveEntity::InvItem& item : e.inventory) {
    if (item.className == "Ammo") return true;
  }
  return false;
}

}  // namespace

void IssueStartingEquipment() {
  if (g.scene == nullptr || g.scene->squad.empty()) return;
  Scene& scene = *g.scene;
  CampaignState campaign;
  std::string error;
  if (!campaign.New(g.assetRoot.empty() ? std::string("core") : g.assetRoot, &error)) {
    qs::PrintVisible(stderr, "issue: %s (squad stays unarmed)\n", error);
    return;
  }
  std::map<std::string, int32_t>& stock = campaign.stock;
  int armed = 0;
  for (int32_t index : scene.squad) {
    if (index < 0 || static_cast<size_t>(index) >= scene.entities.size()) continue;
    const LiveEntity& e = scene.entities[index];
    std::string weapon, armour, ammo;
    if (!e.hand1->valid || e.hand1Natural) {
      for (const char* kind : kWeaponKinds) {
        weapon = TakeFromStock(stock, kind, 1);
        if (!weapon.empty()) break;
      }
    }
    if (!e.armour->valid) armour = TakeFromStock(stock, "items/armor/", 1);
    if (!HasAmmo(e)) ammo = TakeFromStock(stock, "items/ammo/", kIssuedRounds);
    std::string ignored;
    if (!weapon.empty() && scene.GiveItemByPath(index, weapon, 0, 1, &ignored)) ++armed;
    if (!armour.empty()) scene.GiveItemByPath(index, armour, 2, 1, &ignored);
    if (!ammo.empty()) scene.GiveItemByPath(index, ammo, -1, kIssuedRounds, &ignored);
    const LiveEntity& given = scene.entities[index];
    qs::PrintVisible(stdout, "issue: %s <- %s%s%s%s%s\n", given.ShownName(), weapon.empty() ? "(nothing)" : weapon,
                     armour.empty() ? "" : ", ", armour, ammo.empty() ? "" : ", ", ammo);
  }
  scene.RefreshAmmoReserves();
  std::printf("issue: armed %d of %zu squad members from the quartermaster's stock\n", armed, scene.squad.size());
}

}  // namespace game
