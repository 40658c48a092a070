// Names of the game's sound files for game events. Pure functions: each turns an event and the
// names of the things involved into a stem under "sound/game/" (no variant number, no extension),
// which the caller passes to Audio::PickVariant. An empty stem means no sound.
#pragma once

#include <cstdint>
#include <string>

namespace qs::snd {

// Case-insensitive substring test; an empty needle always matches.
bool Has(const std::string& text, const std::string& needle);

const char* SurfaceName(int surface);
std::string FootPosture(const std::string& posture);
std::string ArmourTier(const std::string& armour);
std::string ImpactTier(const std::string& armour);
std::string WeightClass(const std::string& actor);
std::string Footstep(const std::string& posture, const std::string& actor, const std::string& armour,
                     int surface);

std::string ActorVoiceSet(const std::string& actor, const std::string& armour);
bool VoiceSetIsNumbered(const std::string& set);
std::string ActorVoice(const std::string& actor, const std::string& actorKey, const std::string& armour,
                       int count);

std::string AttackStem(const std::string& weapon, const std::string& mode);
std::string ReloadStem(const std::string& weapon);
std::string OutOfAmmoStem(const std::string& weapon);
std::string ImpactStem(const std::string& targetArmour, const std::string& damageType,
                       const std::string& weapon, bool melee, bool unarmed, bool burst);
std::string DeathStem(const std::string& prefix, const std::string& override);
std::string HitStem(const std::string& prefix);
std::string FidgetStem(const std::string& prefix);
std::string BodyFallStem(const std::string& actor, const std::string& armour);
std::string DoorStem(const std::string& door, bool open);

}  // namespace qs::snd
