// The hit-calculation dump: one attacker, one target placed at a requested gap, and the to-hit
// terms and damage band between them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/dumps.h"
#include "rules/combat.h"
#include "scene/scene.h"
#include "rules/fmt.h"

namespace game {

namespace {

// Starts with one empty piece and opens another at each comma, so there is one more piece than
// there are commas: "a,,b" gives "a", "" and "b", and an empty text gives a single empty piece.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == ',') {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

// "#n" names an index; anything else the first combatant (other than `skip`) whose shown name,
// name, internal name or tag equals the text, or whose entity path contains it.
int FindEntity(const Scene& scene, const std::string& text, int skip) {
  // An index is only checked against the range; the combatant and `skip` tests belong to the
  // search by name. Text that is not a number reads as 0 in atoll, so "#" alone means entity 0.
  if (!text.empty() && text[0] == '#') {
    const long long index = std::atoll(text.c_str() + 1);
    return index >= 0 && static_cast<size_t>(index) < scene.entities.size() ? static_cast<int>(index) : -1;
  }
  for (size_t i = 0; i < scene.entities.size(); ++i) {
    const LiveEntity& e = scene.entities[i];
    if (!e.isCombatant || static_cast<int>(i) == skip) continue;
    // An empty text is found in every path, so an empty piece picks the first combatant that is
    // not `skip`.
    if (text == e.ShownName() || text == e.name || text == e.tag || text == InternalName(scene, e) ||
        e.entPath.find(text) != std::string::npos) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Tries cells on rings round the attacker for the one whose box gap comes closest to `gap`,
// and leaves the target there.
void PlaceAtGap(Scene& scene, int attacker, int target, double gap) {
  // Factors of the gap, the exact one first and then further and further out and in: a gap of 10
  // tries radii 10, 11.5, 8.5, 13, 7, 15 and 5. A plain circle is not enough because the gap is
  // measured between boxes, and some cells refuse the target.
  static const double kRadii[] = {1.0, 1.15, 0.85, 1.3, 0.7, 1.5, 0.5};
  const LiveEntity& a = scene.entities[attacker];
  double best = 1e9;
  int bestX = 0, bestZ = 0;
  for (int ring = 0; ring < 7; ++ring) {
    const double radius = kRadii[ring] * gap;
    for (int k = 0; k < 32; ++k) {
      // 0.03125 is 1/32, so each ring is tried in 32 steps of 11.25 degrees.
      const double angle = k * 6.28318530717958 * 0.03125;
      // Four cells make one world unit: with the attacker at worldX 10 and a radius of 3, the
      // first step gives (3 + 10) * 4 = cell 52.
      const int x = static_cast<int>((std::cos(angle) * radius + a.worldX) * 4);
      const int z = static_cast<int>((std::sin(angle) * radius + a.worldZ) * 4);
      if (!scene.PlaceEntity(target, x, z)) continue;
      Scene::HitTerms terms;
      int64_t hits = 0, shots = 0;
      // Called only for the distance it leaves in `terms`; the result and the counts are ignored.
      scene.HitRateTest(attacker, target, 1, &terms, &hits, &shots);
      const double error = std::fabs(static_cast<double>(terms.distance) - gap);
      // Strictly smaller, so of equally good cells the first one tried is kept.
      if (error < best) {
        bestX = x;
        bestZ = z;
      }
      best = std::min(best, error);
    }
    // Checked after a whole ring: the search ends once the best error is 0.15 or less, or with the
    // last ring.
    if (!(ring <= 5 && best > 0.15)) break;
  }
  // The trials leave the target on the last accepted cell, so it has to be moved back to the best
  // one. `best` is still 1e9 when no cell was accepted, and then there is nothing to go back to.
  if (best < 1e8) scene.PlaceEntity(target, bestX, bestZ);
}

// The spec is attacker,target,weapon,gap with an optional fifth piece for the weapon mode. Weapon
// and mode are set before the target is placed and the terms are taken, so the printed line
// describes the final setup.
void HitCalc(Scene& scene, const std::string& spec) {
  const std::vector<std::string> pieces = SplitCommas(spec);
  if (pieces.size() < 4) {
    std::printf("HITCALC spec=%s error=wants attacker,target,weapon,gap\n", spec.c_str());
    return;
  }
  const int attacker = FindEntity(scene, pieces[0], -1);
  // Skipping the attacker lets both pieces hold the same name: the target is then the next
  // combatant that matches.
  const int target = FindEntity(scene, pieces[1], attacker);
  const double gap = std::atof(pieces[3].c_str());
  if (attacker == -1 || target == -1) {
    std::printf("HITCALC spec=%s error=no such entity (attacker=%d target=%d)\n", spec.c_str(), attacker, target);
    return;
  }
  // A weapon piece puts that weapon into the attacker's first hand; when it cannot, the
  // attacker keeps its own weapon and the note says why.
  if (!pieces[2].empty() && pieces[2] != "-") {
    std::string error;
    if (!scene.ForceEquipByPath(attacker, pieces[2], &error)) {
      std::printf("HITCALC spec=%s note=could not equip %s (%s)\n", spec.c_str(), pieces[2].c_str(), error.c_str());
    }
  }

  // An empty piece or "-" keeps the present mode, as it keeps the present weapon above.
  if (pieces.size() > 4 && !pieces[4].empty() && pieces[4] != "-") scene.SetWeaponMode(attacker, pieces[4]);
  PlaceAtGap(scene, attacker, target, gap);

  Scene::HitTerms terms;
  int64_t hits = 0, shots = 0;
  // Measured afresh, because the terms of the search belong to trial cells and not to where the
  // target now stands.
  const bool possible = scene.HitRateTest(attacker, target, 1, &terms, &hits, &shots);
  int low = 0, high = 0;
  float ammoMultiplier = 1.0f, armourFactor = 1.0f;
  // The damage band is taken at the requested gap, while the terms above hold the distance really
  // reached.
  scene.DamageBandOf(attacker, &low, &high, &ammoMultiplier, &armourFactor, static_cast<float>(gap));

  const LiveEntity& a = scene.entities[attacker];
  const LiveEntity& t = scene.entities[target];
  const WeaponDef& weapon = a.hand1;
  const bool modeValid = weapon.currentMode >= 0 && static_cast<size_t>(weapon.currentMode) < weapon.modes.size();
  const std::string modeName = modeValid ? weapon.modes[static_cast<size_t>(weapon.currentMode)].name : "";
  // Distance between the two positions on the ground plane, printed as `centre` beside the `dist`
  // of the hit terms.
  const double dx = static_cast<double>(t.worldX) - a.worldX;
  const double dz = static_cast<double>(t.worldZ) - a.worldZ;
  qs::PrintVisible(
      stdout,
      "HITCALC spec=%s attacker=%s target=%s weapon=%s dist=%.2f chance=%d skill=%d acc=%d rc=%d rangePen=%d "
      "close=%d ac=%d dodge=%d cover=%d down=%d big=%d dmg_min=%d dmg_max=%d wname=%s base_min=%d base_max=%d "
      "ammomult=%g ammo=%s mode=%s reserve=%d diff=%d centre=%.2f%s%s\n",
      spec, a.ShownName(), t.ShownName(), OrDash(weapon.entPath),
      static_cast<double>(terms.distance), terms.chance, terms.skill, terms.accuracy, terms.rangeClass,
      terms.rangePenalty, terms.closeBonus, terms.targetAC, terms.dodge, terms.cover, terms.down, terms.big,
      TruncToInt(static_cast<float>(low) * ammoMultiplier),
      TruncToInt(static_cast<float>(high) * ammoMultiplier), OrDash(weapon.displayName), weapon.minDamage,
      weapon.maxDamage, static_cast<double>(ammoMultiplier), OrDash(weapon.defaultAmmoVariant), OrDash(modeName),
      a.spareRounds, terms.difficulty, std::sqrt(dx * dx + dz * dz), possible ? "" : " refused=",
      possible ? "" : terms.reason);
}

}  // namespace

// The specs run in order on one scene, so weapons, modes and positions set by one carry over to
// the next. A spec that fails prints its own error line and does not stop the rest.
int DumpHitCalcs(Scene& scene, const std::vector<std::string>& specs) {
  for (const std::string& spec : specs) HitCalc(scene, spec);
  return 0;
}

}  // namespace game
