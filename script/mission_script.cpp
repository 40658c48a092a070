/*
 * Keeps the script's log within bounds, reports a missing name once per condition or action, and
 * derives the events that wake a trigger from its conditions.
 */
#include "script/mission_script.h"

#include <utility>

namespace game {

// At 8192 lines the oldest 4096 go before the new one is added.
void MissionScript::AddLogLine(std::string line) {
  if (line.size() > 1023) line.resize(1023);
  // Trimmed in whole batches so that the cost per line stays constant.
  if (log.size() >= 2 * kLogKeep) log.erase(log.begin(), log.end() - static_cast<std::ptrdiff_t>(kLogKeep));
  log.push_back(std::move(line));
  ++logWritten;
}

void MissionScript::ReportMissing(ScriptObj& object, const char* what, const std::string& name) {
  if (object.reportedMissing) return;
  object.reportedMissing = true;
  Logf("%s: no %s '%s'", object.kind, what, name);
}

// Bits add up: skill use and speech conditions together give 6.
void MissionScript::ComputeMask(Trigger& trigger) {
  int32_t mask = 0;
  for (const ScriptObj& condition : trigger.conditions) {
    if (condition.kind == "Skill Use Occured") mask |= 2;
    if (condition.kind == "Speech Occured") mask |= 4;
    if (condition.kind == "Right Click on Tab") mask |= 8;
  }
  trigger.eventMask = mask == 0 ? 1 : mask;
}

}  // namespace game
