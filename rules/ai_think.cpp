// AI states: events that raise desires, perception of hostile units, the choice of target and
// demeanour, the think step, and the AI of one tick.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "resource/text_format.h"
#include "rules/ai_common.h"
#include "rules/text.h"
#include "scene/scene.h"

namespace game {

namespace {

// Drives the AI units from perception to action. AiTick calls AiThink for living, active units
// whose think is due or whose turn it is; AiThink sets the next think, perceives now and then, and
// lets the demeanour with the highest desire times weight act, with ControllerThink as the
// fallback. Events arrive through AiRaiseEvent, from perception or from AiBroadcastCombat, and
// raise desires and bring the next think closer. All of this meets in the unit's BaseAiState, and
// the random draws make the order of calls matter for repeatable results.
constexpr size_t kDetectTraceLines = 4096;
constexpr float kHearingRange = 40.0f;  // metres from a fight to the units that hear it
constexpr int kSeeTarget = 1;
constexpr int kSeeCorpse = 2;
constexpr int kTookDamage = 0;
constexpr int kHearCombat = 4;

// Both places here that add to known ask this first, so neither enters a unit twice.
bool Knows(const BaseAiState& s, int entity) {
  return std::find(s.known.begin(), s.known.end(), entity) != s.known.end();
}

// Checks the link both ways: the entity's index must lie in the list and the state there must name
// the same entity. A stale index thus gives null, not another unit's state.
BaseAiState* StateOf(Scene& scene, int unit) {
  if (!AiValidEntity(scene, unit)) return nullptr;
  const int index = scene.entities[static_cast<size_t>(unit)].aiState;
  if (index < 0 || static_cast<size_t>(index) >= scene.aiStates.size()) return nullptr;
  BaseAiState& s = scene.aiStates[static_cast<size_t>(index)];
  return s.entity == unit ? &s : nullptr;
}

// The relation of o's team toward c's: negative is hostile. A mission script with players
// grades it (a bitter enemy scores above a wary one); without one a foe is a plain -10.
int TeamRelation(const Scene& scene, const LiveEntity& o, const LiveEntity& c) {
  if (scene.script.loaded && !scene.script.players.empty()) return scene.script.Relation(o.team, c.team);
  return scene.Hostile(o, c) ? -10 : 0;
}

// A unit coming upon the body of a friend or a bystander raises "seeCorpse" once per body and
// has the spot to look into, when the table makes anything of the event at all (an empty row
// leaves the unit's timing alone). Bodies of its foes are no news. The event has no source: a
// body is never a known unit.
void NoticeCorpse(Scene& scene, BaseAiState& s, int corpse) {
  const LiveEntity& self = scene.entities[static_cast<size_t>(s.entity)];
  const LiveEntity& body = scene.entities[static_cast<size_t>(corpse)];
  if (self.team < 0 || body.team < 0 || TeamRelation(scene, self, body) < 0) return;
  if (std::find(s.corpsesSeen.begin(), s.corpsesSeen.end(), corpse) != s.corpsesSeen.end()) return;
  if (!scene.SpotsCorpse(s.entity, corpse)) return;
  // Recorded before the table is consulted, so a body that raises nothing is not examined again. A
  // body not yet spotted is left unrecorded and gets another try at the next perception.
  s.corpsesSeen.push_back(corpse);
  const std::vector<DemeanourRow>& rows = scene.aiTable.demeanoursVersusEvents;
  if (scene.aiTable.demeanours.empty() || rows.size() <= static_cast<size_t>(kSeeCorpse)) return;
  const DemeanourRow& row = rows[static_cast<size_t>(kSeeCorpse)];
  // AiRaiseEvent shortens the wait by the desires the unit already has, even when the row raises
  // none, so such a row must be stopped here.
  if (std::none_of(row.begin(), row.end(), [](auto v) { return v >= 1; })) return;
  scene.AiRaiseEvent(s.entity, kSeeCorpse, -1);
  // With source -1 AiRaiseEvent leaves the disturbance alone, so the body's cell is set by hand.
  scene.entities[static_cast<size_t>(s.entity)].disturbance = {body.cellX, body.cellY, body.cellZ};
}

void TraceDetection(Scene& scene, const LiveEntity& unit, const LiveEntity& target, const DetectTerms& t) {
  // The trace is for the terminal: names are escaped. Lines are cut to 319 characters.
  std::string line = qs::FormatVisible(
      "DETECT tick=%lld obs=%s(PE %d) tgt=%s dist=%.2fm radius=%.3fm base=%.1f facing=%.4f(%.0fdeg) "
      "sneak=%.4f(skill %.0f) light=%.4f(%.4f) posture=%.2f(%s) action=%.2f blocked=%d -> %s",
      static_cast<long long>(scene.tickCount), unit.name, unit.attributes->perception, target.name,
      static_cast<double>(t.distance), static_cast<double>(t.radius), static_cast<double>(t.baseRadius),
      static_cast<double>(t.facingFactor), static_cast<double>(t.angle), static_cast<double>(t.sneakFactor),
      static_cast<double>(t.targetSneak), static_cast<double>(t.lightFactor), static_cast<double>(t.light),
      static_cast<double>(t.postureFactor), target.posture, static_cast<double>(t.actionFactor), t.blocked ? 1 : 0,
      t.detected ? "DETECTED" : "unseen");
  if (line.size() > 319) line.resize(319);
  std::printf("%s\n", line.c_str());
  scene.detectTrace.push_back(std::move(line));
  // One line in, at most one out: the trace keeps the latest 4096 lines.
  if (scene.detectTrace.size() > kDetectTraceLines) scene.detectTrace.erase(scene.detectTrace.begin());
}

}  // namespace

// The first match wins, ignoring case. The pointer leads into scene.script.zones and lasts only as
// long as that list is unchanged; null means no such zone.
const WorldZone* AiZone(const Scene& scene, const std::string& name) {
  for (const WorldZone& zone : scene.script.zones) {
    if (SameNoCase(zone.name, name)) return &zone;
  }
  return nullptr;
}

// Only positive products compete, and a tie stays with the lower index. Desire 0.5 at weight 1
// scores 0.5 and beats desire 0.8 at weight 0.5, which scores 0.4. With no positive product the
// index is -1 and the result 0.
float Scene::AiHighestDesire(const BaseAiState& s, int* index) const {
  int best = -1;
  float top = 0;
  for (int i = 0; i < kDemeanourCount; ++i) {
    const float w = s.desire[static_cast<size_t>(i)] * s.weight[static_cast<size_t>(i)];
    if (w > 0 && (best < 0 || w > top)) {
      best = i;
      top = w;
    }
  }
  if (index) *index = best;
  return best < 0 ? 0.0f : top;
}

void Scene::AiRaiseEvent(int unit, int event, int source) {
  BaseAiState* found = StateOf(*this, unit);
  if (!found || aiTable.demeanours.empty()) return;
  if (event < 0 || static_cast<size_t>(event) >= aiTable.demeanoursVersusEvents.size()) return;
  BaseAiState& s = *found;
  const DemeanourRow& row = aiTable.demeanoursVersusEvents[static_cast<size_t>(event)];
  for (size_t i = 0; i < row.size(); ++i) {
    // Entries below 1 are skipped, so an event can raise a desire but never lower one.
    if (row[i] < 1) continue;
    const float w = static_cast<float>(row[i]) * 0.1f;
    s.peakDesire[i] = std::max(s.peakDesire[i], w);
    // Raised to the event's level, not added to: a row value of 8 lifts 0.5 to 0.8, and a later 3
    // leaves it at 0.8.
    s.desire[i] = std::max(s.desire[i], w);
    s.highestScore = std::max(s.highestScore, w * s.weight[i]);
  }
  if (AiValidEntity(*this, source)) {
    // The test order matters: a source already known costs no random draw. A new one is learnt
    // only on a draw below 0.8, yet its cell becomes the disturbance either way.
    if (!Knows(s, source) && AiDraw(*this) < 0.8f) s.known.push_back(source);
    const LiveEntity& from = entities[static_cast<size_t>(source)];
    entities[static_cast<size_t>(unit)].disturbance = {from.cellX, from.cellY, from.cellZ};
  }
  const float m = AiHighestDesire(s, nullptr);
  const double now = AiNow(*this);
  // Cuts the remaining wait by the highest desire, capped at 1: with 2 s left and a desire of 0.6
  // the think comes in 0.8 s, and at 1 or more it is due at once. Repeated events shorten it
  // further.
  if (s.nextThink > now) s.nextThink = now + (s.nextThink - now) * (1.0 - static_cast<double>(std::min(m, 1.0f)));
  if (s.sleeping && m > 0) s.sleeping = false;
}

void Scene::AiBroadcastCombat(int attacker, int victim) {
  if (!AiValidEntity(*this, attacker)) return;
  for (size_t i = 0; i < entities.size(); ++i) {
    const LiveEntity& e = entities[i];
    const int index = static_cast<int>(i);
    if (index == attacker || !e.isCombatant || e.dead || e.aiState < 0) continue;
    // Listeners of any team hear it, the attacker's friends included. They may come to know the
    // attacker, but AiTargetScore gives 0 for a unit that is not hostile, so it does not become
    // their target.
    if (BoxGapDistance(index, attacker) <= kHearingRange) AiRaiseEvent(index, kHearCombat, attacker);
  }
  // Raised apart from the hearing loop, so a victim within range gets both events.
  if (victim >= 0) AiRaiseEvent(victim, kTookDamage, attacker);
}

float Scene::AiTargetScore(int observer, int candidate) const {
  if (!AiValidEntity(*this, observer) || !AiLivingEntity(*this, candidate)) return 0;
  const LiveEntity& o = entities[static_cast<size_t>(observer)];
  const LiveEntity& c = entities[static_cast<size_t>(candidate)];
  if (!c.isCombatant || o.team < 0 || c.team < 0) return 0;
  const int relation = TeamRelation(*this, o, c);
  if (relation >= 0) return 0;
  const float gap = std::max(BoxGapDistance(observer, candidate), 0.001f);
  // A relation of -10 adds 0.5, the base is 0.5, and nearness adds up to 0.5: at a gap of 2 the
  // score is 0.5 + 0.5 + 0.25 = 1.25, at 1 or less it is 1.5. Any hostile candidate therefore
  // scores above 0, the value that means no target.
  float score = -0.05f * static_cast<float>(relation) + 0.5f + 0.5f * (gap > 1 ? 1 / gap : 1.0f);
  if (o.aiState >= 0 && static_cast<size_t>(o.aiState) < aiStates.size()) {
    const ControllerState* controller = AiControllerOf(*this, aiStates[static_cast<size_t>(o.aiState)]);
    // Ten outweighs nearness and ordinary relations, so a known unit with the controller's tag is
    // preferred even when far away.
    if (controller && !controller->targetTag.empty() && controller->targetTag == c.tag) score += 10;
  }
  return score;
}

bool Scene::AiSelectTarget(BaseAiState& s) {
  int best = -1;
  float bestScore = 0;
  for (int32_t candidate : s.known) {
    const float score = AiTargetScore(s.entity, candidate);
    // Strictly greater, so equal scores keep the unit learnt first, and candidates scoring 0, such
    // as the dead, are never chosen.
    if (score > bestScore) {
      best = candidate;
      bestScore = score;
    }
  }
  s.target = best;
  s.targetScore = best < 0 ? 0.0f : bestScore;
  return best >= 0;
}

void Scene::AiPerceive(BaseAiState& s) {
  if (!AiLivingEntity(*this, s.entity)) return;
  const int unit = s.entity;
  // Taken before the loop, so the calm-down test below uses the target as it stood when perception
  // began.
  const bool livingTarget = AiLivingEntity(*this, s.target);
  for (size_t i = 0; i < entities.size(); ++i) {
    const int c = static_cast<int>(i);
    if (c == unit) continue;
    const LiveEntity& other = entities[i];
    if (!other.isCombatant || other.removed) continue;
    const LiveEntity& self = entities[static_cast<size_t>(unit)];
    // Nobody is detected dead: a body is no target and costs no draw, but finding a fallen
    // friend is news of its own.
    if (other.dead) {
      NoticeCorpse(*this, s, c);
      continue;
    }
    if (self.team < 0 || other.team < 0 || TeamRelation(*this, self, other) >= 0) continue;
    DetectTerms terms;
    const bool seen = Detect(unit, c, &terms, 1.0f);
    if (traceDetect) TraceDetection(*this, self, other, terms);
    if (!seen) continue;
    if (!s.firstDetectionLogged) {
      s.firstDetectionLogged = true;
      Logf("%s detects %s at %.1f m (radius %.1f m)", self.name, other.name,
           static_cast<double>(terms.distance), static_cast<double>(terms.radius));
    }
    // Seen is kept apart from known, so each foe raises "seeTarget" once for this unit, however
    // often it is detected again.
    if (std::find(s.seen.begin(), s.seen.end(), c) != s.seen.end()) continue;
    s.seen.push_back(c);
    // Heard of before (a fight, a hit) or not, the first sight of a foe raises "seeTarget"; it
    // is known by then, so the event draws nothing.
    if (!Knows(s, c)) s.known.push_back(c);
    AiRaiseEvent(unit, kSeeTarget, c);
    if (IsPlayerOwned(c)) PushStatusFloat(c, "ent_sneakRevealed", 3000);
  }
  // Nothing known, no spot to look into (a negative cell height means none) and no living target:
  // the unit calms down to its starting desires. A highest score of 0 then gives it the long think
  // interval.
  if (s.known.empty() && entities[static_cast<size_t>(unit)].disturbance[1] < 0 && !livingTarget) {
    for (size_t i = 0; i < s.desire.size(); ++i) {
      s.desire[i] = aiTable.demeanours.empty() ? 0.0f : static_cast<float>(aiTable.startingDemeanours[i]) * 0.1f;
    }
    s.peakDesire = {};
    s.highestScore = 0;
    s.target = -1;
  }
  // The dead are dropped after the calm-down test, so a unit whose last known foe has died calms
  // down at a later perception, not in this one.
  s.known.erase(std::remove_if(s.known.begin(), s.known.end(),
                               [this](int32_t k) { return !AiLivingEntity(*this, k); }),
                s.known.end());
}

void Scene::AiThink(BaseAiState& s) {
  const double now = AiNow(*this);
  const float interval = s.highestScore > 0 ? 0.5f : 1.5f + AiDraw(*this);
  s.thinkInterval = interval;
  // Set before any early return, so the unit is always rescheduled; an event raised while
  // perceiving can still bring it closer.
  s.nextThink = now + static_cast<double>(interval);

  const int unit = s.entity;
  const bool myTurn = turnBased && ActiveTurnEntity() == unit;
  // Perception runs on its own slower clock, 2 s plus 1.5 times the draw, except that the unit
  // whose turn it is perceives at each think.
  if (now >= s.nextPerceive || myTurn) {
    s.nextPerceive = now + 2.0 + static_cast<double>(1.5f * AiDraw(*this));
    AiPerceive(s);
  }

  if (!AiLivingEntity(*this, unit)) return;
  LiveEntity& e = entities[static_cast<size_t>(unit)];
  // Out of turn a unit may perceive and gather events, but goes no further.
  if (!e.isCombatant || (turnBased && !myTurn)) return;
  // An action other than walking must finish first; the "Attack" set by OrderAttack holds the unit
  // here until it is cleared.
  if (!e.action.empty() && e.action != "Walk" && e.action != "Run") return;
  if (s.sleeping) {
    if (s.highestScore <= 0) return;
    s.sleeping = false;
    Logf("%s wakes up", e.name);
  }

  const ControllerState* controller = AiControllerOf(*this, s);
  const int keepsPriority = turnBased ? 7 : 6;
  // A calm unit is left to its controller, or to ControllerThink without one, unless the
  // controller's priority reaches 6, or 7 in turn-based play; from there on the desires are
  // weighed even when calm.
  if (s.highestScore <= 0 && (!controller || controller->priority < keepsPriority)) {
    ControllerThink(s);
    if (turnBased) EndTurn();
    return;
  }
  if (e.actionPoints < 1) {
    if (turnBased) EndTurn();
    return;
  }

  int best = -1;
  const float top = AiHighestDesire(s, &best);
  if (best >= 0) {
    if (best != s.demeanour) {
      s.demeanour = best;
      s.demeanourName = DemeanourName(best);
      s.announced = false;
    }
    // Events only push this score up; here it is set to the current value and so can fall.
    s.highestScore = top;
    float acted = 0;
    // The numbers are positions in kDemeanourNames: 0 is Attack, 9 MiscInvestigate. For 4 to 8
    // acted stays 0 and control falls through to the controller.
    switch (best) {
      case 0: acted = DemeanourAttack(s); break;
      case 1: acted = DemeanourFlee(s); break;
      case 2: acted = DemeanourCover(s); break;
      case 3: acted = DemeanourWander(s); break;
      case 9: acted = DemeanourInvestigate(s); break;
      default: break;  // no behaviour of their own: the controller moves the unit
    }
    if (acted > 0) {
      if (turnBased) s.nextThink = now + static_cast<double>(0.33f);
      return;
    }
  }
  ControllerThink(s);
  if (turnBased) {
    s.nextThink = now;
    // A unit that has begun to walk keeps its turn and thinks again on a later tick; one standing
    // still has nothing more to do.
    if (!entities[static_cast<size_t>(unit)].moving) EndTurn();
  }
}

void Scene::AiTick() {
  if (!aiEnabled) return;
  // Counts per tick, so it must be zero before the first unit thinks.
  aiSearchesThisTick = 0;
  const double now = AiNow(*this);
  for (size_t i = 0; i < aiStates.size(); ++i) {
    BaseAiState& s = aiStates[i];
    if (!s.active || !AiLivingEntity(*this, s.entity)) continue;
    const bool due = s.nextThink <= now;
    if (due || (turnBased && ActiveTurnEntity() == s.entity)) AiThink(s);
  }
  // Combatants without an AI state act as sentries. When a player team is set, only its members
  // do.
  for (LiveEntity& e : entities) {
    if (e.aiState >= 0 || !e.isCombatant || e.dead || e.removed) continue;
    if (playerTeam >= 0 && e.team != playerTeam) continue;
    if (tickCount < e.turnStartTick) continue;
    // Holds the next allowed sentry tick: a unit served at tick 100 waits until 107.
    e.turnStartTick = tickCount + 7;
    SentryThink(e);
  }
}

}  // namespace game
