// Blood on the ground, death with its corpse, and the direct changes the mission script and
// the test orders make to a combatant.
#include <algorithm>
#include <cmath>

#include "audio/sound_naming.h"
#include "rules/combat.h"
#include "rules/weapons.h"
#include "rules/inventory.h"
#include "rules/rule_checks.h"
#include "scene/scene.h"

namespace game {

namespace {

void PlaceDecal(Scene::Decal& d) {
  d.screenX = ClampToInt32(6 * (int64_t{d.cellX} - d.cellZ));
  d.screenY = ClampToInt32(-7 * int64_t{d.cellY} - 3 * (int64_t{d.cellX} + d.cellZ));
}

Scene::Decal DecalAt(const LiveEntity& e, int kind, int64_t tick) {
  Scene::Decal d;
  d.cellX = e.cellX;
  d.cellY = e.cellY;
  d.cellZ = e.cellZ;
  d.kind = kind;
  d.tick = tick;
  PlaceDecal(d);
  return d;
}

// What a corpse keeps of its pack: each entry survives a roll against the death roll, and a
// stack keeps that share of its pieces.
std::vector<LiveEntity::InvItem> CorpsePack(std::vector<LiveEntity::InvItem>& pack, qs::Lcg& rng, int keepRoll) {
  std::vector<LiveEntity::InvItem> kept;
  for (LiveEntity::InvItem& item : pack) {
    const int roll = rng.Next() % 100;
    if (roll > keepRoll) continue;
    if (item.count >= 2) {
      // Counts come from files: the product is formed in 64 bits.
      item.count = ClampToInt32(int64_t{item.count} * roll / 100);
      if (item.count == 0) continue;
    }
    kept.push_back(std::move(item));
  }
  return kept;
}

const char* DeathKind(DamageType type, int damage, int maxHitPoints) {
  switch (type) {
    case kDamageEnergy:
      return "Melt";
    case kDamageFire:
      return "Fire";
    case kDamageExplode:
      return "Explode";
    case kDamageElectrical:
      return "Electrify";
    default:
      return damage > maxHitPoints ? "Riddled" : "";
  }
}

}  // namespace

void Scene::AddDecal(const Decal& decal) {
  if (decals.size() >= kMaxDecals) decals.erase(decals.begin(), decals.begin() + (decals.size() - kMaxDecals + 1));
  decals.push_back(decal);
}

void Scene::SpawnBlood(int entity, int damage) {
  if (!IsIndex(entities, entity)) return;
  const LiveEntity& e = entities[entity];
  const int kind = damage < 15 ? 0 : damage <= 30 ? 1 : 2;
  const Decal first = DecalAt(e, kind, tickCount);
  AddDecal(first);
  int splats = TruncToInt(std::log(std::max(static_cast<float>(damage) * 0.5f, 1.0f)));
  if (splats < 2) splats = 1;
  splats = std::min(splats, 10);
  for (int i = 0; i < splats; ++i) {
    Decal splat = first;
    splat.kind = 0;
    const int dx = TruncToInt(RandomFloat(rng, -3.0f, 3.0f));
    const int dz = TruncToInt(RandomFloat(rng, -3.0f, 3.0f));
    splat.cellX = ClampToInt32(int64_t{splat.cellX} + dx);
    splat.cellZ = ClampToInt32(int64_t{splat.cellZ} + dz);
    PlaceDecal(splat);
    AddDecal(splat);
  }
}

void Scene::KillEntity(int entity, const std::string& damageTypeName, int damage) {
  if (!IsIndex(entities, entity) || entities[entity].dead) return;
  // A rider dies out of his seat: the turret stays with the vehicle, his own weapon goes with him.
  LeaveSeat(entity);
  LiveEntity& e = entities[entity];
  e.dead = true;
  e.hitPoints = 0;
  const int keepRoll = rng.Next() % 100;
  e.inventory = CorpsePack(e.inventory, rng, keepRoll);
  // A held weapon goes into the pack with the rounds in its magazine.
  if (e.hand1->valid && !e.hand1Natural) {
    e.inventory.insert(e.inventory.begin(), WeaponItem(e.hand1, e.loadedRounds));
    e.loadedRounds = 0;
  }
  if (e.hand2->valid && !e.hand2Natural) {
    e.inventory.insert(e.inventory.begin(), WeaponItem(e.hand2, e.hand2Rounds));
    e.hand2Rounds = 0;
  }
  if (e.armour->valid) e.inventory.push_back(ArmourItem(e.armour));
  RefreshAmmoFor(e);

  PlaySoundStem(e, qs::snd::BodyFallStem(e.spriteName, e.armour->valid ? e.armour->itemType : std::string()), 0,
                "body-fall");
  EndWalk(e, WalkEnd::kInterrupted);
  e.attackTarget = -1;

  e.persona.Edit().deathStyle = DeathKind(DamageTypeFromName(damageTypeName), damage, e.maxHitPoints);
  if (!SetAnimationType(e, "Death" + e.persona->deathStyle)) {
    SetAnimationType(e, "Death");
    e.persona.Edit().deathStyle.clear();
  }
  e.action = "Death";
  e.nextFrameMs = tickCount * 70;

  RefreshDynamicBlockers();
  SpawnBlood(entity, damage);
  AddDecal(DecalAt(entities[entity], 3, tickCount));
  if (turnBased) LeaveTurnQueue(entity);
}

bool Scene::ScriptKill(int entity) {
  if (!IsIndex(entities, entity)) return false;
  const LiveEntity& e = entities[entity];
  if (e.dead || !e.isCombatant) return false;
  KillEntity(entity, "Normal", e.maxHitPoints);
  return true;
}

bool Scene::ScriptSetPlayer(int entity, int team) {
  if (!IsIndex(entities, entity)) return false;
  entities[entity].team = team;
  return true;
}

bool Scene::SetHitPoints(int entity, int hitPoints) {
  if (!IsIndex(entities, entity)) return false;
  LiveEntity& e = entities[entity];
  e.hitPoints = std::clamp(hitPoints, 0, std::max(0, e.maxHitPoints));
  return true;
}

}  // namespace game
