// The dumps of a loaded mission: the trigger script, the raw entity table, the combatant
// records, the asset manifest, and the load report printed before the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class Scene;
struct LiveEntity;

// Each prints to standard output and returns the exit code.
int DumpTriggers(const Scene& scene);
// Instances whose class name or EntPath contains `filter` (an empty filter keeps all).
int DumpEntityTable(const Scene& scene, const std::string& filter);
int DumpCombatants(const Scene& scene, bool stats);
// One asset file a line; 1 with "cannot write" on standard error when the file cannot be written.
int WriteManifest(const Scene& scene, const std::string& path);

// The mission path, its load summary and, with a spawn point, the squad placed there.
void PrintLoadReport(const Scene& scene, const std::string& missionPath);

// The entity's internal name: the prototype's "Internal Name" stands in for an instance's empty one.
std::string InternalName(const Scene& scene, const LiveEntity& entity);

// "HITCALC" lines: each spec "attacker,target,weapon,gap[,mode]" places the target at the gap
// from the attacker and prints the to-hit terms and the damage band there.
int DumpHitCalcs(Scene& scene, const std::vector<std::string>& specs);

// The value text of one property in the entity table.
std::string PropertyValueText(uint32_t type, const std::vector<uint8_t>& payload);

}  // namespace game
