// One object in play in a loaded mission. The scene holds its live entities by value and
// every other place names one by its index in the scene's `entities` (-1: none); entities are
// made only while a mission loads and are never erased, so an index stays valid for the
// scene's life. An entity that leaves play keeps its index and has `removed` set.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/attributes.h"
#include "rules/weapons.h"
#include "scene/bitmap.h"
#include "scene/colour.h"
#include "scene/lazy_record.h"
#include "scene/path_search.h"
#include "scene/sprite_cache.h"

namespace game {

// The property of a trap's block that keeps it disarmed (set off, yet still standing) through
// a world save.
inline constexpr const char* kTrapDisarmedProperty = "Is Disarmed";

// What a walker is doing.
enum class WalkState : uint8_t {
  kIdle,           // not walking
  kWalking,        // on its path toward its goal; a refused step makes it wait (`blockedSteps`)
  kGivingWay,      // on a short way aside, making room for `giveWayTo`
  kStandingAside,  // aside, until `giveWayTo` has passed
};

struct LiveEntity {
  // One item carried in a pack, held in a container, or lying on the ground.
  struct InvItem {
    std::string className;
    std::string displayName;  // the class name when the item has none
    std::string itemType;
    std::string tagName;
    std::string entPath;
    std::string sprite;  // also names its icon
    std::string skillType;
    int remainingUses = 0;
    std::array<int, kSkillCount> skillModifiers = {};  // in the skill order of the sheet
    int count = 1;
    float weight = 0;  // of one piece
    std::string ammoType;     // class "Ammo": the kind of rounds, matched with a weapon's "Type of ammo"
    std::string ammoVariant;  // class "Ammo": the variant the rounds give the weapon that fires them
    int loadedRounds = -1;    // class "Weapon": the rounds in its magazine; -1 as found, a full magazine
    LazyRecord<WeaponDef> weapon;  // for class "Weapon"
    LazyRecord<ArmourDef> armour;  // for class "Armour" or "Armor"

    bool operator==(const InvItem&) const = default;
  };

  // What a person says and how it is shown, read from the entity's file; most entities have
  // none, and a crowd of one kind shares one.
  struct Persona {
    std::string clickSpeech;
    std::string randomSpeech;
    std::string deathStyle;
    std::string displayNameKey;
    std::string rank;
    std::string portrait;  // the picture "gui/char/" + portrait + ".zar"; empty: none

    bool operator==(const Persona&) const = default;
  };

  // A vehicle's handling, its seats and its drive toward a target.
  struct Drive {
    std::string vehicleType;
    float acceleration = 0;
    float maxSpeed = 0;
    float maxRunSpeed = 0;
    float turningRate = 0;
    int passengerSeats = 0;
    bool gunnerEnabled = false;
    std::vector<int> passengers;
    std::array<float, 3> velocity = {0, 0, 0};  // cells per tick
    bool driveDone = true;
    std::array<float, 3> driveTarget = {0, 0, 0};  // cells
  };

  // One drawn image layer; the bitmaps live in the scene's caches.
  struct Layer {
    bool on = false;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    const Bitmap* baked = nullptr;
    const Bitmap* frame = nullptr;
  };

  LiveEntity() = default;
  LiveEntity(LiveEntity&&) = default;
  LiveEntity& operator=(LiveEntity&&) = default;
  LiveEntity(const LiveEntity&) = delete;
  LiveEntity& operator=(const LiveEntity&) = delete;

  // The name shown to the player.
  const std::string& ShownName() const { return displayName.empty() ? name : displayName; }

  // Identity and names
  int64_t instanceIndex = 0;
  std::string className;
  std::string name;
  std::string spriteName;
  std::string race;

  // Sprite and animation
  qs::LoadedSprite* sprite = nullptr;  // in the scene's sprite cache
  int sequence = -1;
  int collection = -1;
  int facing = 0;
  int directions = 1;
  std::string sequenceName;
  const std::vector<int16_t>* program = nullptr;  // in the scene's program cache
  int programPos = -1;  // -1: start at the first word on the next step
  int frame = 0;
  int16_t frameDelay = 66;
  int64_t nextFrameMs = 0;
  bool animated = false;

  // Posture, action, kind and footprint
  std::string posture = "Stand";
  std::string action;
  bool isActor = false;
  bool isDoor = false;
  int footprintW = 4;
  int footprintH = 12;
  int footprintD = 4;

  // Walking
  std::vector<PathPoint> path;  // thinned; point 0 is where the walk started
  int64_t pathIndex = 0;  // the next point to reach
  bool moving = false;  // set in every walk state but kIdle
  bool running = false;
  int goalX = 0;
  int goalFloor = 0;
  int goalZ = 0;
  std::string pendingPosture;
  bool ordered = false;
  int64_t arrivalTick = -1;
  int blockedSteps = 0;
  int64_t lastReplanTick = -1;
  // The state of the walk. The scene's StartWalk and EndWalk are the only ways into and out of
  // a walk, and keep `moving` in step with it.
  WalkState walk = WalkState::kIdle;
  bool pathPartial = false;   // the stored path ends short of the goal
  int stuckTicks = 0;         // ticks of this walk without a step, counted toward giving up
  bool walkStepped = false;   // the current order has moved the walker at least one step
  int64_t lastStepTick = -1;  // the tick of its last step
  int64_t lastMoveTick = -1;  // the same, or the tick of its order when it has taken none since
  int blockedBy = -1;         // the actor that refused its last step; -1 once it steps
  // The tick it came to wait at ground too narrow for two going its way, or to be waited for
  // there; -1 once it steps on in the open.
  int64_t fileTick = -1;
  // Making room for another walker: whom for, until when at the latest, and whether a walk of
  // its own is taken up again afterwards.
  int giveWayTo = -1;
  int64_t giveWayUntil = 0;
  bool giveWayResume = false;
  int asideRounds = 0;  // room this order has asked of others
  bool keepsAside = false;  // making room at a mouth: the place it steps to is kept for it
  // Blocked close to its goal, a walker moves nearer it only from nearer than it last did: the
  // squared distance to the goal from which it last moved so.
  int64_t settleFrom = INT64_MAX;
  int failedReplans = 0;  // searches for a way round in a row that found none
  int64_t lookAheadTick = 0;  // the next tick it looks ahead for others coming toward it
  bool StandsAside() const { return walk == WalkState::kStandingAside; }
  // Stands where its last order sent it, having walked there.
  bool OnOwnGoal() const { return ordered && arrivalTick >= 0 && !moving && cellX == goalX && cellZ == goalZ; }
  // A body that takes room on the ground: an actor, not a door, and not seated in a vehicle
  // (a rider's place is his seat, whatever cell he boarded from).
  bool HasBody() const { return isActor && !isDoor && riding < 0; }
  // Within this many cells of its goal a blocked walker stops as arrived.
  int NearGoalReach() const { return std::max(footprintW, footprintD) + 8; }

  // Doors
  bool doorOpen = false;
  int64_t doorHoldMs = 0;

  // Character sheet
  bool isCombatant = false;
  LazyRecord<Attributes> attributes;
  LazyRecord<WeaponDef> hand1;
  LazyRecord<ArmourDef> armour;
  int hitPoints = 0;
  int maxHitPoints = 0;
  float actionPoints = 0;
  int maxActionPoints = 0;
  int loadedRounds = 0;
  int spareRounds = 0;
  int team = -1;
  std::string tag;
  bool sneaking = false;
  LazyRecord<Persona> persona;
  int pendingTalk = -1;
  int pendingSkillTarget = -1;
  std::string pendingSkill;
  int kills = 0;
  int experience = 0;
  int level = 1;
  bool dead = false;
  bool knockedDown = false;
  std::string voice;
  int deferredSound = -1;
  std::string entPath;
  std::string displayName;
  LazyRecord<WeaponDef> hand2;
  int hand2Rounds = 0;  // in the left-hand weapon's magazine: it is carried loaded, never fired
  int activeHand = 0;  // 0: hand 1, 1: hand 2
  std::vector<InvItem> inventory;

  // Containers, traps and ground items
  bool isContainer = false;
  bool alwaysOpen = false;
  bool isOpen = false;
  bool locked = false;
  bool lockable = false;
  int unlockChance = 0;
  bool isTrap = false;
  int maxWeight = 0;
  bool isGroundItem = false;
  LazyRecord<InvItem> groundItem;  // for ground items only
  bool lootable = true;
  bool removed = false;

  // Use and loot requests
  int lootWaiting = -1;
  bool lootOnOpen = false;
  int pendingUse = -1;
  bool lootOpenRequest = false;

  // Natural weapons and attack
  LazyRecord<WeaponDef> punch;  // actors only
  LazyRecord<WeaponDef> kick;
  bool hand1Natural = false;
  bool hand2Natural = false;
  int attackTarget = -1;
  bool attackResolved = false;
  int attackChance = 0;
  int attackShots = 0;
  int64_t turnStartTick = 0;  // for a sentry, the tick of its next check
  bool attacked = false;

  // Vehicles
  bool isVehicle = false;
  bool isTurret = false;
  LazyRecord<Drive> drive;  // vehicles only
  LazyRecord<WeaponDef> mainWeapon;
  int driver = -1;
  int gunner = -1;
  int riding = -1;

  // Interaction: traps and locks on doors, containers and items, and the gunner's own weapon
  // while he holds the vehicle's turret. (The one who opened a container is `lootWaiting`,
  // a running opening is `lootOnOpen`, an item that may be picked up is `lootable`.)
  bool trapped = false;
  bool trapDisarmed = false;
  int lockDifficulty = 0;
  bool holdsTurret = false;  // the gunner's own weapon waits in ownHand1
  LazyRecord<WeaponDef> ownHand1;
  bool ownHand1Natural = false;
  int ownLoadedRounds = 0;

  // AI
  int aiState = -1;
  int lastAttacker = -1;
  int sentryMode = 1;  // SentryMode: scout
  std::array<int, 3> disturbance = {0, -1, 0};  // y = -1: none

  // Position and drawing
  int cellX = 0;
  int cellY = 0;
  int cellZ = 0;
  float worldX = 0;
  float worldY = 0;
  float worldZ = 0;
  std::array<int, 6> box = {};         // x0, y0, z0, x1, y1, z1 in cells
  std::array<int, 2> screenBase = {};  // 6 (x - z), -7 y - 3 (x + z)
  std::array<int, 2> spriteOrigin = {};
  LazyRecord<std::array<qs::DrawTint, 4>> tints;
  std::array<int, 2> anchor = {};
  std::array<int, 4> screenBox = {};  // left, top, right, bottom
  std::array<Layer, 4> layers = {};
  uint32_t bakedLight = qs::kNeverLit;  // qs::PackLight of the last bake
  bool rebake = true;
  std::array<float, 3> prevWorld = {0, 0, 0};
  bool smallStep = false;
  bool interpolating = false;
};

}  // namespace game
