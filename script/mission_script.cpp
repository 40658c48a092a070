#include "script/mission_script.h"

#include <cstdarg>
#include <cstdio>

namespace game {

void MissionScript::Logf(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // Trimmed in whole batches so that the cost per line stays constant.
  if (log.size() >= 2 * kLogKeep) log.erase(log.begin(), log.end() - static_cast<std::ptrdiff_t>(kLogKeep));
  log.emplace_back(line);
  ++logWritten;
}

void MissionScript::ReportMissing(ScriptObj& object, const char* what, const std::string& name) {
  if (object.reportedMissing) return;
  object.reportedMissing = true;
  Logf("%s: no %s '%s'", object.kind.c_str(), what, name.c_str());
}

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
