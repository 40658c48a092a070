/*
 * Turns a loaded scene into text, one function for each kind of report, and leaves the scene
 * itself unchanged. The entity table prints the instances as the entity file holds them and
 * formats each property through `PropertyValueText`. The combatant dump and the load report
 * instead walk the live entities, and `InternalName` leads from a live entity back to its file
 * instance. An index printed by either of these two is a position in `scene.entities`, so their
 * lines can be matched.
 */
#include "app/dumps.h"

#include <cstdio>

#include "resource/esh.h"
#include "resource/file_write.h"
#include "resource/text_format.h"
#include "scene/scene.h"
#include "rules/fmt.h"

namespace game {

namespace {

// Little-endian whatever the host. The caller must have checked that four bytes are there.
uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Keeps a name with spaces a single token in the space-separated key=value line of
// `DumpCombatants`.
std::string Blanked(std::string text) {
  for (char& c : text) {
    if (c == ' ') c = '_';
  }
  return text;
}

}  // namespace

std::string InternalName(const Scene& scene, const LiveEntity& e) {
  const auto& instances = scene.world.entities.instances;
  if (e.instanceIndex < 0 || static_cast<size_t>(e.instanceIndex) >= instances.size()) return {};
  // A copy, because the override writes into the instance and the scene is const.
  qs::EntityInstance copy = instances[static_cast<size_t>(e.instanceIndex)];
  if (scene.protos) qs::ApplyEntOverride(scene.protos->Get(copy.entPath, nullptr), &copy);
  return copy.internalName;
}

std::string PropertyValueText(uint32_t type, const std::vector<uint8_t>& payload) {
  char text[64];
  // Two bytes, low one first: 34 12 (hex) prints as "id 4660". A shorter payload falls through to
  // the cases below.
  if (type == 17 && payload.size() > 1) {
    std::snprintf(text, sizeof text, "id %u", static_cast<unsigned>(payload[0] | payload[1] << 8));
    return text;
  }
  if (qs::EshTypeIsString(type)) {
    // With fewer than four bytes there is no length field, and the `size() - 4` below would wrap
    // around.
    if (payload.size() <= 3) return {};
    const int64_t length = static_cast<int32_t>(LoadU32(payload.data()));
    // The stored length must fit behind its own four bytes: in a 9-byte payload 5 is accepted,
    // while 6 gives an empty text.
    if (length <= 0 || static_cast<uint64_t>(length) > payload.size() - 4) return {};
    std::string value(payload.begin() + 4, payload.begin() + 4 + length);
    if (value.size() > 40) value = value.substr(0, 40) + "...";
    for (char& c : value) {
      const unsigned char b = static_cast<unsigned char>(c);
      if (b < 32 || b > 127) c = '.';
    }
    return value;
  }
  if (type == 1) return payload.empty() ? std::string() : payload[0] ? "true" : "false";
  // A payload too short for the number is shown as hex instead.
  if (type == 3 && payload.size() >= 4) return std::to_string(static_cast<int32_t>(LoadU32(payload.data())));
  std::string hex;
  // At most 16 bytes are shown, with no mark for the rest; the table prints the full byte count
  // beside the value.
  for (size_t i = 0; i < payload.size() && i < 16; ++i) {
    std::snprintf(text, sizeof text, "%02x", payload[i]);
    hex += text;
  }
  return hex;
}

int DumpTriggers(const Scene& scene) {
  std::puts(scene.script.Describe().c_str());
  return 0;
}

int DumpEntityTable(const Scene& scene, const std::string& filter) {
  const qs::EntityFile& file = scene.world.entities;
  // These totals cover the whole file, whatever the filter leaves out below.
  std::printf("entity_file v%d: %zu slots, %zu live\n", file.version, static_cast<size_t>(file.slotCount),
              file.instances.size());
  for (const qs::EntityInstance& e : file.instances) {
    if (e.className.find(filter) == std::string::npos && e.entPath.find(filter) == std::string::npos) continue;
    qs::PrintVisible(stdout, "slot %4d id %5u/%5u  %-14s %-46s frame=%d world=(%d,%d,%d)\n", e.slot, e.idA,
                       e.idB, e.className, e.entPath, e.hasFrame ? 1 : 0, e.cellX, e.cellY, e.cellZ);
    for (const qs::EshProp& p : e.properties.props) {
      qs::PrintVisible(stdout, "      %-28s t=%-3u %zu bytes  %s\n", p.name, p.type, p.payload.size(),
                         PropertyValueText(p.type, p.payload));
    }
  }
  return 0;
}

int DumpCombatants(const Scene& scene, bool stats) {
  for (size_t i = 0; i < scene.entities.size(); ++i) {
    const LiveEntity& e = scene.entities[i];
    // Skipped entities still use up their index, so the printed numbers can have gaps.
    if (!e.isCombatant) continue;
    const Attributes& a = e.attributes;
    // `ac_base` is the total without the armour's share: a total of 12 with armour worth 5 prints
    // 7. Both `armour` and `hand1` are dereferenced here for every combatant.
    qs::PrintVisible(
        stdout,
        "ENT index=%zu internal=%s tag=%s race=%s ent=%s class=%s race_index=%d hp=%d maxhp=%d hp_bonus=%d ac=%d "
        "ac_base=%d armour_ac=%d ap=%d maxap=%d armour=%s hand_r=%s",
        i, OrDash(InternalName(scene, e)), OrDash(Blanked(e.name)), OrDash(e.race), OrDash(e.entPath),
        OrDash(e.className), a.race, e.hitPoints, e.maxHitPoints, a.maxHitPoints, a.armorClass,
        a.armorClass - e.armour->armorClass, e.armour->armorClass, static_cast<int>(e.actionPoints), e.maxActionPoints,
        OrDash(e.armour->entPath), OrDash(e.hand1->entPath));
    // Continues the same output line; the newline comes after this block in either case.
    if (stats) {
      std::printf(" xp=%d level=%d primary=%d,%d,%d,%d,%d,%d,%d skills=", a.experience,
                  LevelForExperience(a.experience), a.strength, a.perception, a.endurance, a.charisma,
                  a.intelligence, a.agility, a.luck);
      for (int s = 0; s < kSkillCount; ++s) std::printf(s ? ",%d" : "%d", a.skills[s]);
    }
    std::printf("\n");
  }
  return 0;
}

int WriteManifest(const Scene& scene, const std::string& path) {
  std::string text;
  for (const std::string& file : scene.assetFiles) text += file + "\n";
  std::string error;
  if (!qs::WriteFileAtomic(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), &error)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("manifest: %zu files -> %s\n", scene.assetFiles.size(), path.c_str());
  return 0;
}

void PrintLoadReport(const Scene& scene, const std::string& missionPath) {
  std::printf("%s\n%s\n", missionPath.c_str(), scene.loadSummary.c_str());
  if (!scene.hasSpawn) return;
  std::printf("spawn point         world (%d, %d, %d); squad %zu placed", scene.spawnX, scene.spawnY, scene.spawnZ,
              scene.squad.size());
  for (int32_t index : scene.squad) {
    // A squad index outside the entity list is passed over, though the count printed above still
    // includes it.
    if (index < 0 || static_cast<size_t>(index) >= scene.entities.size()) continue;
    const LiveEntity& e = scene.entities[index];
    qs::PrintVisible(stdout, " [%d] %s @%d,%d,%d", index, e.name, e.cellX, e.cellY, e.cellZ);
  }
  std::printf("\n");
}

}  // namespace game
