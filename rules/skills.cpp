// The eight active skills used on a target (or, for sneaking, on oneself): the checks, the
// walk into reach, the roll on the combat generator, the effects and their messages.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "rules/attributes.h"
#include "rules/rule_checks.h"
#include "rules/text.h"
#include "rules/weapons.h"
#include "scene/cell_math.h"
#include "scene/scene.h"
#include "rules/combat.h"

namespace game {
namespace {

// Carries out one use of a skill, from the first checks to the message the player reads. UseSkill
// first refuses what cannot be done, or sends the actor walking if the target is out of reach;
// only then does it take action points, add up the skill value and branch by skill. Each branch
// that needs luck draws from the scene's shared generator, so the number and order of draws affect
// later rolls. Healing and repair also need a helper item, whose pack index is found before the
// roll and must stay valid until ConsumeHelper takes a use from it.
struct SkillRoll {
  int roll = 0;
  bool success = false;
  bool critical = false;
};

// A roll succeeds when it is no higher than the skill, so 100 or more cannot fail. The lowest
// tenth of the skill is a critical success: with skill 55, a roll of 5 is critical, 6 to 55
// succeed plainly and 56 fails.
SkillRoll RollSkill(Rng& rng, int skill) {
  SkillRoll r;
  r.roll = rng.Next() % 100 + 1;
  r.success = r.roll <= skill;
  r.critical = r.success ? r.roll <= skill / 10 : r.roll <= 1 - skill / 10;
  return r;
}

// Writes the message, and logs it when asked; returns `result`.
struct Reply {
  Scene& scene;
  std::string* out;
  bool Say(const std::string& text, bool result, bool logged) {
    if (out) *out = text;
    if (logged) scene.Logf("%s", text);
    return result;
  }
};

// Whether the skill may be used on this target at all.
bool ValidTarget(int skill, const LiveEntity& t) {
  // These are only broad limits. Whether a lock, a trap or a console is really there is decided
  // later, in the branch of the skill.
  switch (skill) {
    case kLockpick: return t.isDoor || t.isContainer;
    // Traps and mines stand in the world as traps of their own.
    case kTraps: return t.isDoor || t.isContainer || t.isGroundItem || t.isTrap;
    case kSteal:
    case kFirstAid:
    case kDoctor: return t.isCombatant && !t.dead;
    case kScience: return !t.isCombatant;
    // A dead combatant counts as a thing here, while healing and stealing need a living one.
    case kRepair: return !t.isCombatant || t.dead;
    default: return false;
  }
}

// Gives the first matching entry in pack order that still has uses, or -1. The index holds only
// until the inventory changes.
int HelperIndex(const LiveEntity& actor, const std::string& key) {
  for (size_t i = 0; i < actor.inventory.size(); ++i) {
    const LiveEntity::InvItem& item = actor.inventory[i];
    if (SameNoCase(item.skillType, key) && item.remainingUses > 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int Scene::BestSkilledSelected(const std::string& key) const {
  const int skill = SkillIndexFromName(key);
  if (skill < 0) return -1;
  int best = -1;
  // Values must be strictly higher to win, so on a tie the member selected first is kept; a skill
  // of -1000 or less is not chosen.
  int bestValue = -1000;
  for (int s : selection) {
    if (!IsIndex(entities, s)) continue;
    const LiveEntity& e = entities[s];
    if (!e.isCombatant || e.dead) continue;
    if (e.attributes->skills[skill] > bestValue) {
      best = s;
      bestValue = e.attributes->skills[skill];
    }
  }
  return best;
}

// Takes one use from the entry, and one piece of the stack when that was its last use. An index
// outside the pack is ignored.
void Scene::ConsumeHelper(LiveEntity& entity, int index) {
  if (index < 0 || static_cast<size_t>(index) >= entity.inventory.size()) return;
  LiveEntity::InvItem& item = entity.inventory[static_cast<size_t>(index)];
  if (item.remainingUses > 0) {
    --item.remainingUses;
    if (item.remainingUses > 0) return;
  }
  // Logged before the entry may be erased, since item refers into the inventory.
  Logf("%s was used up.", item.displayName);
  // The next piece of a stack starts with one use: an entry with count 2 and one use left becomes
  // count 1 with one use, and the following call erases it.
  if (item.count >= 2) {
    --item.count;
    item.remainingUses = 1;
  } else {
    entity.inventory.erase(entity.inventory.begin() + index);
  }
}

bool Scene::UseSkill(int a, const std::string& key, int t, std::string* message) {
  Reply reply{*this, message};
  if (!IsIndex(entities, a)) return reply.Say("That target is invalid.", false, false);
  LiveEntity& actor = entities[a];
  const int skill = SkillIndexFromName(key);
  if (skill < 0 || actor.dead) return reply.Say("Cannot do that.", false, false);
  if (actor.riding >= 0) return reply.Say(kAboardRefusal, false, false);
  const float cost = static_cast<float>(ActionTypeCost(key));
  // Gives the reason the actor may not act now, or null. It is called late on purpose in the flow
  // below, after the walk and the checks on target and helper, so those answers come first and
  // cost nothing.
  auto turnRefusal = [&]() -> const char* {
    if (!turnBased) return nullptr;
    if (ActiveTurnEntity() != a) return "Cannot perform that action.";
    if (actor.actionPoints < cost) return "Not enough action points.";
    return nullptr;
  };

  // Sneaking needs no target, so it is settled before t is checked. In turn-based play, switching
  // it off costs as much as switching it on.
  if (skill == kSneak) {
    if (const char* refusal = turnRefusal()) return reply.Say(refusal, false, false);
    if (turnBased) actor.actionPoints -= cost;
    actor.sneaking = !actor.sneaking;
    if (actor.sneaking) actor.running = false;
    return reply.Say(actor.ShownName() + (actor.sneaking ? " is sneaking." : " has been detected."), true, true);
  }

  if (!IsIndex(entities, t) || entities[t].removed) return reply.Say("That target is invalid.", false, false);
  LiveEntity& target = entities[t];
  if (!ValidTarget(skill, target)) return reply.Say("That target is invalid.", false, false);
  SetFacingFromVector(actor, CellDelta(target.cellX, actor.cellX), CellDelta(target.cellZ, actor.cellZ));
  // Out of reach, the skill and target are noted on the actor and no points are taken. The answer
  // is false because the skill has not been used yet.
  if (!CanReachToUse(actor, target)) {
    actor.pendingSkill = key;
    actor.pendingSkillTarget = t;
    OrderMove(a, target.cellX, target.cellZ, false);
    return reply.Say("walking to " + target.ShownName(), false, false);
  }
  // The actor is in reach, so a use noted for an earlier walk no longer stands.
  actor.pendingSkill.clear();
  actor.pendingSkillTarget = -1;

  const bool healing = skill == kFirstAid || skill == kDoctor;
  // A knocked-down target at full health can still be treated by a doctor, but not with first aid.
  // Turning down a healthy target counts as success and costs neither points nor a helper use.
  if (healing && target.hitPoints >= target.maxHitPoints && (skill == kFirstAid || !target.knockedDown)) {
    return reply.Say(target.ShownName() + " does not need healing.", true, false);
  }
  const int helper = HelperIndex(actor, key);
  if ((healing || skill == kRepair) && helper < 0) {
    return reply.Say(actor.ShownName() + " requires a " + (skill == kRepair ? std::string("repair") : key) + " item.",
                     false, false);
  }
  if (const char* refusal = turnRefusal()) return reply.Say(refusal, false, false);
  // Points are spent from here on, whatever the branch below answers, including that there is
  // nothing to steal or no trap.
  if (turnBased) actor.actionPoints -= cost;

  int64_t value = actor.attributes->skills[skill];
  // Each pack entry adds its modifier once, whatever its count. The sum is kept in 64 bits and
  // clamped afterwards, so extreme values cannot overflow.
  for (const LiveEntity::InvItem& item : actor.inventory) value += item.skillModifiers[skill];
  int s = ClampToInt32(value);
  const std::string& who = actor.ShownName();
  const std::string whom = target.ShownName();

  switch (skill) {
    case kLockpick: {
      // The lock's difficulty comes straight off the skill: 60 against a lock of 45 leaves 15 to
      // roll under.
      s = ClampToInt32(int64_t{s} - target.lockDifficulty);
      // Drawn before the lockable check, so even that refusal advances the generator.
      const SkillRoll r = RollSkill(rng, s);
      if (!target.lockable) return reply.Say("Cannot perform that action.", false, false);
      if (!r.success) {
        return reply.Say(who + " failed to pick the lock on the " + target.name +
                             (s < 10 ? ". It seems very difficult." : "."),
                         false, true);
      }
      if (target.locked) {
        target.locked = false;
        return reply.Say(who + " unlocked the " + target.name + ".", true, true);
      }
      target.locked = true;
      // The new difficulty is what remained of the skill after the old one was taken off, but at
      // least 10: skill 60 on a lock of 20 leaves a lock of 40.
      target.lockDifficulty = std::max(s, 10);
      return reply.Say(who + " locked the " + target.name + ".", true, true);
    }
    case kFirstAid:
    case kDoctor: {
      const bool doctor = skill == kDoctor;
      const SkillRoll r = RollSkill(rng, s);
      if (!r.success) {
        std::string text = who + " failed to heal " + whom + ".";
        if (r.critical) {
          const int v = rng.Next();
          // The injury is 1 to 3 points, and the floor of 1 keeps a failed treatment from killing
          // the patient.
          target.hitPoints = std::max(target.hitPoints - 1 - v % 3, 1);
          text = whom + " was injured.";
        }
        ConsumeHelper(actor, helper);
        return reply.Say(text, false, true);
      }
      // Skill 100 gives a base of 35. A doctor then heals 35 to 58 points and first aid 26 to 43,
      // since each division drops the fraction. Each healer rank adds 4 to both ends.
      const int base = ClampToInt32(int64_t{s} * 35 / 100);
      int64_t low = doctor ? base : int64_t{base} * 75 / 100;
      int64_t high = doctor ? int64_t{base} * 166 / 100 : int64_t{base} * 125 / 100;
      low += int64_t{4} * actor.attributes->healer;
      high += int64_t{4} * actor.attributes->healer;
      // Critical first aid doubles the range with the healer bonus already in it; a doctor's
      // critical is handled below.
      if (!doctor && r.critical) {
        low *= 2;
        high *= 2;
      }
      std::string text;
      if (doctor && r.critical && !target.knockedDown) {
        target.hitPoints = target.maxHitPoints;
        text = whom + " was fully healed.";
      } else {
        int64_t heal = low;
        // The range includes both ends. When they are equal no number is drawn.
        if (high > low) heal += rng.Next() % (high - low + 1);
        // A knocked-down patient may already be at or above the maximum; the zero floor keeps the
        // treatment from lowering those hit points.
        const int64_t room = std::max<int64_t>(0, int64_t{target.maxHitPoints} - target.hitPoints);
        const int gain = ClampToInt32(std::min(heal, room));
        target.hitPoints = ClampToInt32(int64_t{target.hitPoints} + gain);
        // Getting the patient up takes precedence in the message, though the hit points above were
        // restored as well.
        if (doctor && target.knockedDown) {
          target.knockedDown = false;
          text = "Healed all cripples on " + whom + ".";
        } else if (target.hitPoints < target.maxHitPoints) {
          text = whom + " was healed for " + std::to_string(gain) + " hitpoints.";
        } else {
          text = whom + " was fully healed.";
        }
      }
      ConsumeHelper(actor, helper);
      return reply.Say(text, true, true);
    }
    case kRepair: {
      // Repairing changes nothing in the world yet: it answers as the game does.
      const SkillRoll r = RollSkill(rng, s);
      ConsumeHelper(actor, helper);
      if (r.success) return reply.Say(whom + " does not need repairing.", true, true);
      return reply.Say(who + " failed to repair that.", false, true);
    }
    case kScience: {
      // Other targets are turned away without a roll.
      if (!SameNoCase(target.className, "ScienceSwitch") && !SameNoCase(target.className, "Computer")) {
        return reply.Say("Looks like it needs a PHD to operate this thing.", false, true);
      }
      const SkillRoll r = RollSkill(rng, s);
      if (r.success) return reply.Say("Console activated.", true, true);
      return reply.Say(who + " looks stumped by the complexity.", false, true);
    }
    case kTraps: {
      if (!target.trapped) return reply.Say("Cannot trap that.", false, true);
      if (target.trapDisarmed) return reply.Say("The " + target.name + " was already disarmed.", true, false);
      const SkillRoll r = RollSkill(rng, s);
      if (r.success) {
        target.trapDisarmed = true;
        // A disarmed trap also leaves play: UseSkill refuses removed targets.
        target.removed = true;
        return reply.Say(who + " disarmed the " + target.name + ".", true, true);
      }
      if (r.critical) {
        target.trapDisarmed = true;
        return reply.Say(who + " fumbles carelessly and sets off the " + target.name + ".", false, true);
      }
      return reply.Say(who + " failed to disarm the " + target.name + ".", false, true);
    }
    case kSteal: {
      if (target.inventory.empty()) return reply.Say(whom + " has nothing to steal.", false, true);
      // Each point of the victim's perception takes 5 off: skill 70 against perception 6 leaves
      // 40.
      const SkillRoll r = RollSkill(rng, ClampToInt32(int64_t{s} - int64_t{5} * target.attributes->perception));
      if (!r.success) {
        // The victim takes it as an attack by the thief.
        AiRaiseEvent(static_cast<int>(&target - entities.data()), 0, static_cast<int>(&actor - entities.data()));
        return reply.Say(who + " was caught stealing.", false, true);
      }
      // Copied, because erasing the entry would leave a reference dangling. The whole first entry
      // is taken, with its full count.
      const LiveEntity::InvItem item = target.inventory.front();
      target.inventory.erase(target.inventory.begin());
      AddToInventory(actor, item);
      const std::string text = who + " steals " + item.displayName + " from " + whom + ".";
      // Spare rounds are a stored count of the pack, so both sides must be recounted after the
      // entry has moved.
      RefreshAmmoFor(actor);
      RefreshAmmoFor(target);
      return reply.Say(text, true, true);
    }
    default: return reply.Say("That target is invalid.", false, false);
  }
}

}  // namespace game
