// The trigger engine: once per scene tick it evaluates polled triggers when their period comes
// round and event triggers when speech events were raised, and carries the actions of fired
// triggers to their end, across ticks while they wait.
#include <algorithm>

#include "scene/scene.h"
#include "script/mission_script.h"

namespace game {

namespace {

constexpr float kPollStep = 0.07f;

bool Finished(const Trigger& trigger) { return !trigger.repeatable && trigger.timesFired >= 1; }

}  // namespace

bool MissionScript::ActionComplete(const ScriptObj& action) const {
  return action.kind != "Wait" || !(time < action.waitUntil);
}

bool MissionScript::PollAction(Scene& scene, ScriptObj& action) {
  if (!action.started) {
    ExecuteAction(scene, action);
    unitCache.listsReady = false;
    unitCache.tagsReady = false;
    action.started = true;
    action.pollTime = time;
  }
  if (action.done) return true;
  if (time < action.pollTime) return false;
  action.done = ActionComplete(action);
  action.pollTime = time + kPollStep;
  return action.done;
}

void MissionScript::RunActions(Scene& scene, Trigger& trigger) {
  bool allDone = true;
  for (ScriptObj& action : trigger.actions) {
    if (PollAction(scene, action)) continue;
    allDone = false;
    if (action.blocking) return;
  }
  if (!allDone) return;
  ++trigger.timesFired;
  Logf("trigger fired: %s", trigger.name);
  if (!trigger.repeatable) return;
  trigger.active = false;
  trigger.timesFired = 0;
  for (ScriptObj& action : trigger.actions) {
    action.started = false;
    action.done = false;
    action.pollTime = 0;
  }
}

void MissionScript::Tick(Scene& scene) {
  if (!loaded || ticking) return;
  ticking = true;
  unitCache.listsReady = false;
  unitCache.tagsReady = false;
  time = static_cast<float>(static_cast<double>(scene.tickCount) * 0.07);
  const int64_t now = scene.clockMs;
  std::erase_if(floatingTexts, [now](const FloatingText& text) { return text.until <= now; });
  if (worldTextUntil <= now) worldText.clear();

  // Polled pass. Each trigger runs its actions at most once per tick, and what an action
  // raises wakes other triggers only through the speech pass below, whose triggers start in
  // the next tick: triggers that set one another off advance one step per tick.
  for (Trigger& trigger : triggers) {
    if (Finished(trigger)) continue;
    if ((trigger.eventMask & 1) && !trigger.active && time > trigger.nextCheck) {
      trigger.nextCheck = time + trigger.period;
      bool holds = !trigger.conditions.empty();
      for (ScriptObj& condition : trigger.conditions) {
        if (!EvaluateCondition(scene, condition)) {
          holds = false;
          break;
        }
      }
      if (holds) trigger.active = true;
    }
    if (trigger.active) {
      RunActions(scene, trigger);
      if (exitCode != 0) break;
    }
  }

  // Speech pass.
  if (!speechEvents.empty()) {
    for (Trigger& trigger : triggers) {
      if (!(trigger.eventMask & 4) || Finished(trigger)) continue;
      bool holds = true;
      for (ScriptObj& condition : trigger.conditions) {
        if (!EvaluateCondition(scene, condition)) {
          holds = false;
          break;
        }
      }
      if (holds) trigger.active = true;
    }
    speechEvents.clear();
  }
  ticking = false;
}

void MissionScript::SetVar(const std::string& name, const std::string& value) { missionVars[name] = value; }

}  // namespace game
