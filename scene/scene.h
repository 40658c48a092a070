// One loaded mission: the live entities, the caches that the renderer and the animation fill,
// the clock and turn state, the squad and selection, the combat random source, the log and
// the lighting. Built empty on the heap by the shell and filled once by Load; everything
// else works on it from the main thread. It is never copied or moved.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "resource/ent_proto.h"
#include "resource/path_index.h"
#include "resource/text_format.h"
#include "resource/util.h"
#include "resource/world.h"
#include "rules/ai_state.h"
#include "rules/ai_table.h"
#include "rules/detection.h"
#include "rules/unarmed.h"
#include "scene/bitmap.h"
#include "scene/layer_keys.h"
#include "scene/lighting.h"
#include "scene/live_entity.h"
#include "scene/nav_grid.h"
#include "scene/render.h"
#include "scene/render_bands.h"
#include "scene/scene_options.h"
#include "scene/sprite_cache.h"
#include "scene/tiles.h"
#include "scene/walk_reach.h"
#include "scene/way_ahead.h"
#include "script/mission_script.h"

namespace qs {
struct Audio;
}

namespace game {

// The length of one simulation tick.
constexpr int64_t kTickMs = 70;
// How near two footprints must come for one to use or talk to the other, in world units.
constexpr float kUseReach = 1.0f;
// The fewest ticks between two re-plans of one walker.
constexpr int64_t kReplanTicks = 15;

// The scene's combat random source: state 1 after construction.
using Rng = qs::Lcg;

class Scene {
 public:
  // A row of the punch or kick table, as it stands in the race tables.
  using UnarmedRow = game::UnarmedRow;

  // A mark on the ground such as blood.
  struct Decal {
    int32_t cellX = 0;
    int32_t cellY = 0;
    int32_t cellZ = 0;
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t kind = 0;
    int64_t tick = 0;  // tick count when made
  };

  // A text floating over an entity until its expiry time.
  struct StatusFloat {
    int32_t entity = -1;
    std::string text;
    int64_t expiryMs = 0;
  };

  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The bitmap of one layer of the entity's current frame and facing in `collection` (its
  // current collection, images loaded), decoded once into the frame cache; null when the slot
  // is absent or does not decode.
  const Bitmap* DecodeImage(const LiveEntity& entity, qs::Collection& collection, int layer);
  // Recolours each drawn layer by its tint and the light at the entity's position, reusing
  // earlier bakes of the same frame, light and layer.
  void BakeEntity(LiveEntity& entity);

  // Mission loading: the world, its tiles, entities, grid, script and AI. False with one
  // message when the world or a save overlay cannot be used.
  bool Load(const std::string& missionPath, const SceneOptions& options, std::string* error);
  // The world's entity instances as live entities, the spawn point and the squad.
  void ResolveEntities();
  // The instance an entity reference of the block names, or null.
  const qs::EntityInstance* ResolveRef(const qs::Esh& block, std::string_view name) const;
  void AttachTurrets();
  void RefreshDynamicBlockers();
  // The layers, anchor and screen box of the entity's current sequence, facing and frame.
  void RefreshEntityFrame(LiveEntity& entity);
  // False with a message when the map's bounds ask for an implausible grid.
  bool BuildNavGrid(std::string* error);
  // False for a cell outside the grid; otherwise its floor and whether anything blocks it.
  bool CellState(int x, int z, int* floor, bool* blocked) const;
  // Completes an actor as a combatant: sheet, hands, natural weapons, armour, race and pack.
  void LoadCombatant(LiveEntity& entity, const qs::Esh& instanceBlock, const qs::EntProto* proto);
  void ReadInventoryList(const qs::Esh& block, std::vector<LiveEntity::InvItem>* list) const;
  void ReadItemInstance(const qs::EntityInstance& instance, LiveEntity::InvItem* item) const;
  // Reads "tables/races.txt" once; true when the scene holds punch rows.
  bool LoadRaceTables();
  std::string UnarmedEntityFor(std::string_view race, const Attributes& sheet, int level, bool kick) const;
  void EquipUnarmed(LiveEntity& entity, std::string_view race);
  // The AI table, controllers with their routes, and one AI state per attached unit.
  void LoadAI();
  // The frame program of a sequence of the entity's sprite, built once.
  const std::vector<int16_t>* RawTable(const LiveEntity& entity, int sequence);
  // Makes the named sequence current; false and nothing changed when there is none usable.
  bool SetAnimationType(LiveEntity& entity, std::string_view name);
  // Puts the entity at the end of its current sequence, showing the last frame the program
  // draws, as a sequence that has played out (a body loaded dead).
  void EndAnimationSequence(LiveEntity& entity);
  // One line into the scene log, cut to 511 characters; the newest 256 are kept. Names go in
  // whole, NUL and control bytes included: the interface draws the line with its fonts, and
  // the shell escapes it for the terminal.
  template <class... A>
  void Logf(qs::FormatText<std::type_identity_t<A>...> format, const A&... args) {
    AddLogLine(qs::Format(format, args...));
  }
  void AddLogLine(std::string line);

  // Movement and orders (movement.cpp)
  // Plans a path to the scene cell and starts the walk or run; false when the entity may not
  // move or no path of two or more points exists.
  // A refusal that no path search explains (a rider's) writes its message to `error`.
  bool OrderMove(int index, int goalX, int goalZ, bool run, std::string* error = nullptr);
  // The same order planned as if no body stood anywhere: the walk meets the living as they come
  // and steps over the dead. For a unit whose ordinary search cannot get round bodies.
  bool OrderRouteMove(int index, int goalX, int goalZ, bool run);
  // One tick of a moving actor along its path.
  void StepMovement(LiveEntity& entity);
  void StopMove(int index);
  // Ends a walk where the entity stands: the path goes and a walk or run gives way to the
  // resting animation; any other action (an attack, a door's state) is left as it is.
  void HaltWalk(LiveEntity& entity);
  // The entity's remaining path, null for a bad index.
  const std::vector<PathPoint>* PathOf(int index) const;
  // In turn-based mode the entity whose turn it is; -1 otherwise.
  int ActiveTurnEntity() const;
  bool SetPosture(int index, const std::string& posture);
  // Whether the actor's body can stand on the cell: its box on floor that no scenery blocks
  // and, unless `ignoreActors`, clear of every other living actor's body.
  bool ActorBoxFree(const LiveEntity& entity, int cellX, int cellZ, bool ignoreActors) const;
  // The first other living actor whose body the entity's box at the cell would meet; -1 for
  // none. An actor blocks the cells of its box that it rises 4 or more above, as in the
  // navigation grid's layer of actors, so that searches and steps agree.
  int BlockingActor(const LiveEntity& entity, int cellX, int cellZ) const;
  // The actor that refuses the entity's step onto the cell; -1 for none. As BlockingActor,
  // except that a body the entity overlaps where it stands refuses only a step that covers
  // more of it, so that two overlapping bodies never hold each other.
  // `near`, when given, collects the walkers whose next cells may meet the step (a step refused
  // collects only some of them).
  int StepBlocker(const LiveEntity& entity, int cellX, int cellZ, std::vector<int>* near = nullptr) const;
  // The layer of actors as the entity's own searches see it: rebuilt, then its own box
  // cleared, so that it does not block itself, and the bodies that overlap it (LeaveOutOverlapping).
  // It stays so until the next rebuild.
  void BlockersFor(const LiveEntity& entity);
  // Clears from the layer of actors the living bodies that overlap the entity's own, and its own
  // box with them: bodies that overlap can always walk apart, a step refusing only a deeper one.
  void LeaveOutOverlapping(const LiveEntity& entity);
  // The layer of actors with everyone marked but `self` and `other` (when given); flowing, also
  // without the walkers going self's way that stepped last tick and those on the move far off;
  // passing, without any walker going self's way. It stays so until the next rebuild.
  enum class Marking { kEveryone, kFlowing, kPassing };
  void MarkActorsBut(const LiveEntity& self, const LiveEntity* other, Marking marking);
  bool FindNearestFreeGroundTile(const LiveEntity& entity, int cellX, int cellZ, int* outX, int* outZ) const;
  void SetEntityWorldPos(LiveEntity& entity, const float* xyz);
  void SetFacingFromVector(LiveEntity& entity, float dx, float dz);
  // World units the current step of the entity's walk or run covers.
  float FrameMoveDistance(const LiveEntity& entity) const;
  bool PlaySoundStem(const LiveEntity& entity, const std::string& stem, int channel, const char* reason);
  std::string TraceMovement() const;

  // How a walk ends (EndWalk).
  enum class WalkEnd {
    kArrived,       // at the end of its way or stopped near the goal: `arrivalTick` is set
    kStoppedShort,  // cannot go on; a log line says why
    kOutOfPoints,   // turn-based, no action points left
    kStopped,       // stopped by an order, or done standing aside: resting pose
    kHalted,        // put down or seated: resting pose only when it was walking
    kInterrupted,   // by its death or an attack, which set their own animation
  };
  // The one way into a walk: the path (point 0 where it stands) and the state, and the walk
  // or run animation.
  void StartWalk(LiveEntity& entity, std::vector<PathPoint> path, WalkState state);
  // The one way out of a walk: every walk field back to idle, for whatever reason it ends. In
  // turn-based mode a unit whose order ends without a step taken ends its turn.
  void EndWalk(LiveEntity& entity, WalkEnd how);
  // Ends a walk short of its goal with the line that says why; at the end of a path that
  // stopped short it still counts as an arrival there.
  void StopShort(LiveEntity& entity, const std::string& reason, WalkEnd how = WalkEnd::kStoppedShort);
  void LogStopShort(const LiveEntity& entity, const std::string& reason);
  // Whether the entity may take a move order now (the order's own refusals).
  bool MayOrderMove(int index, std::string* error);
  // Sets the last search's fields and starts the walk of a move order along the result; false
  // when it holds no way of two points or more.
  bool StartOrderedWalk(LiveEntity& entity, int goalX, int goalZ, bool run, PathResult result);
  // The line that says why an order of the player's found no way to walk.
  void LogNoWay(const LiveEntity& entity, int goalX, int goalZ);
  // Why a step was refused: "X is in the way", or the way is blocked when no body is.
  std::string BlockReason(int blocker) const;
  // Walks a way found toward the goal (thinned here), complete or not.
  void TakeWay(LiveEntity& entity, PathResult way);

  // Blocked walkers (movement_blocked.cpp)
  // A step into the cell refused: wait, follow, look for a way round, ask for room, stop near
  // the goal, or give up.
  void BlockedStep(LiveEntity& entity, int cellX, int cellZ, float step);
  // A tick of the walk without a step: counts toward giving up, and gives up with `reason`
  // at the limit (true then). `behind`: the actor in the way, if any.
  bool Stalls(LiveEntity& entity, const std::string& reason, int behind = -1);
  // No step for 120 ticks since its last one or its order, the most any walker waits.
  bool WaitedTooLong(const LiveEntity& entity) const;
  void StopNearGoal(LiveEntity& entity, float step);
  // The path is used up: stand aside, walk on from a path that stopped short, or arrive.
  void FinishPath(LiveEntity& entity);
  // From where it stands toward its goal again: round the others where a way shows, else,
  // when `throughOthers`, through them (they are dealt with as they come). kNoWay when none
  // leads there, kLater when the tick's search budget is spent.
  enum class WalkOnResult { kWalking, kNoWay, kLater };
  WalkOnResult WalkOn(LiveEntity& entity, bool throughOthers);
  // Close to a goal that other bodies hold or that is no place to stand, a walker short of it
  // stops or packs round it; anywhere else it goes on toward the goal.
  bool StopsNearGoal(LiveEntity& entity);
  // The free cell nearest the walker's goal that a walk may reach, where others hold the goal or
  // no body can stand on it.
  bool StandIn(const LiveEntity& entity, int* cellX, int* cellZ) const;
  // A walker's own search for a way round the others toward its goal (toward a free tile
  // near it where others hold it). False when the tick's search budget is spent.
  // kKeepRight: the ways of those coming toward it are marked too, so that it passes them on
  // its right; kPassing: besides, the walkers going its way are left out, as it follows them.
  enum class WayRound { kPlain, kKeepRight, kPassing };
  bool SearchWayRound(const LiveEntity& entity, PathResult* way, WayRound how = WayRound::kKeepRight);
  bool GivesWay(const LiveEntity& entity, int cellX, int cellZ) const;
  // The walker waits behind another going its way that waits itself: the head of the file
  // looks for the way on. False where the walkers wait for each other in a ring.
  bool WaitsInFile(const LiveEntity& entity, int blocker) const;
  void SettleNear(LiveEntity& entity, int cellX, int cellZ);
  void SettleOn(LiveEntity& entity, int cellX, int cellZ);
  bool Recentre(LiveEntity& entity);
  // A walker's own search (a re-plan, a way aside), of at most `cap` expansions: it draws on
  // the tick's budget of search expansions. False, searching nothing, when this tick's
  // budget is spent.
  bool WalkerSearch(const LiveEntity& entity, int64_t fromX, int64_t fromZ, int64_t toX, int64_t toZ, int32_t cap,
                    int32_t stopRadius, bool partial, PathResult* result);

  // Goals that other bodies hold (movement_settle.cpp)
  // What holds the cells the walker's body would cover at a goal: nothing, only the bodies of
  // the dynamic layer, or the map itself (off the grid, no floor, scenery).
  enum class GoalHold { kFree, kByOthers, kNoPlace };
  GoalHold GoalHoldAt(const LiveEntity& entity, int64_t cellX, int64_t cellZ) const;
  // The same at the walker's goal, where bodies that stand there or go there too hold it and
  // those on their way elsewhere only pass.
  GoalHold GoalHoldNow(const LiveEntity& entity) const;
  // The cell nearest the goal (in a straight line; between equals the one nearest the walker)
  // within `reach` (at most 64) where the walker's body stands free in the grid as marked and
  // which a walk from where it stands may reach; false for none.
  bool FreeCellNear(const LiveEntity& entity, int goalX, int goalZ, int reach, int* cellX, int* cellZ) const;
  // False where the cell lies in a closed pocket of the grid as marked that the walker stands
  // outside of; true where a walk reaches it or the pocket is too wide to tell.
  bool WalkMayReach(const LiveEntity& entity, int cellX, int cellZ) const;
  // Blocked close to a goal that others hold: a way onto the free cell nearest the goal over
  // cells all nearer it than the walker stands, taken when one shows. False where none does.
  bool MoveNearerGoal(LiveEntity& entity);

  // Walkers coming toward each other, and merging onto a narrow way (movement_passing.cpp)
  // Cells its walk or run covers a tick, as its current step goes (a hundredth at least).
  double Speed(const LiveEntity& entity) const;
  // The walker's way ahead, taken once a tick (and again after a new way).
  const WayAhead& WayAheadOf(const LiveEntity& entity);
  // The same without keeping it: the one taken this tick, or one looked along into `fresh`.
  const WayAhead& WayAheadNow(const LiveEntity& entity, WayAhead* fresh) const;
  void ForgetWayAhead(const LiveEntity& entity);
  // Where on the other's way ahead the two would meet: from `first` to `last` of its cells,
  // about `at`, with (lx, lz) the entity's left across the line between them; `narrow` where
  // the ground there is too narrow for them to pass as they come.
  struct Meeting {
    int64_t first = 0, last = -1;
    SweptCell at;
    double lx = 0, lz = 0;
    bool narrow = false;
  };
  Meeting MeetingOf(const LiveEntity& entity, const LiveEntity& other, const WayAhead& theirs) const;
  // Cells of ground (on floor, clear of scenery) across a line at a cell, along (lx, lz) and
  // back, the cell itself included, counted up to `enough`.
  int64_t GroundAcross(const SweptCell& at, double lx, double lz, int64_t enough) const;
  // The walker's way ahead leads through ground too narrow for three bodies side by side.
  bool NarrowAhead(const LiveEntity& entity);
  // Marks the ways ahead of those coming toward the entity, up to where they would meet it,
  // and as much again on its left, so that a search passes them on its right.
  void MarkOncomingWays(const LiveEntity& entity);
  // Every few ticks a walker looks along its way: where it runs into the way of one coming
  // toward it, it takes a way that passes that one on its right, when one shows.
  void KeepRightAhead(LiveEntity& entity);
  // Ground across a cell along the narrowest of the four lines through it (the two axes and
  // the two diagonals), counted up to `enough`.
  int64_t NarrowestAcross(const SweptCell& at, int64_t enough) const;
  // A step onto the way just ahead of a walker going the same way, where that way goes on
  // through ground too narrow for the two side by side, waits for it when it gets there first:
  // of the walkers `near` (StepBlocker's), the one to let go first, or -1. On a way through
  // ground two bodies wide, where walkers do not file, a step that would leave it and another
  // going about its way each in the other's next step waits for the other instead.
  // Asked only where MayMerge holds.
  int LetsGoFirst(const LiveEntity& entity, int cellX, int cellZ, const std::vector<int>& near) const;
  // The narrowest ground across the walker's way from where it stands to the end of its path
  // lies between two bodies side by side (included) and three (excluded).
  bool TwoWideOnWay(const LiveEntity& entity) const;
  // Ground for one body only within a few bodies' lengths along the walker's way.
  bool OneWideAhead(const LiveEntity& entity) const;
  // Of two going the same way that hold each other where ground for one lies just ahead, one
  // steps aside for the other (the later comer first), the room it steps to kept for it; true
  // when one did. Asked while the walker has asked nobody for room yet.
  bool MakeRoomAtMouth(LiveEntity& entity, int blocker);
  // Whether a step onto the cell may have to wait for another (LetsGoFirst): a walk in real
  // time near enough to narrow ground, as others of the walker's own size go; in the open none.
  bool MayMerge(const LiveEntity& entity, int cellX, int cellZ) const;

  // Walkers passing each other (movement_traffic.cpp)
  // Of the walker refused by `blocker` and the blocker, one steps aside so that the other
  // passes; false when neither can. A walker waiting in a file only keeps to its right.
  bool ArrangePassing(LiveEntity& walker, int blocker, bool inFile = false);
  bool StepAside(LiveEntity& yielder, LiveEntity& passer);
  bool FindAside(const LiveEntity& yielder, const LiveEntity& passer, std::vector<PathPoint>* way);
  // The walker in the way, or the first of the walkers ahead that wait behind one another,
  // that comes the other way; -1 for none.
  int OncomingAhead(const LiveEntity& walker, int blocker) const;
  // Head-on: the walker moves over to its right, off the line of the one coming (kClear) or as
  // far as it gets (kPartly), and stands there while that one passes.
  enum class Over { kNone, kPartly, kClear };
  Over KeepRight(LiveEntity& walker, const LiveEntity& oncoming);
  // The yielder takes the way aside and stands there while the passer passes.
  void GiveWay(LiveEntity& yielder, const LiveEntity& passer, std::vector<PathPoint> way);
  // At the end of its way aside, or as far as it got: it stands there while the other passes.
  void StandAsideHere(LiveEntity& entity);
  // One tick of an actor standing aside: waits while the one it made room for passes.
  void StandAside(LiveEntity& entity);
  // One standing aside from the goal its walk had reached, the one it made room for got by:
  // walks back once nobody walks about it and a way shows, or stays where it stands.
  void GoBackAfterRoom(LiveEntity& entity, const LiveEntity& passer);
  bool Passed(const LiveEntity& entity, const LiveEntity& passer) const;
  int OncomingNear(const LiveEntity& entity) const;
  // Ends making room: the actor takes up its own walk again, or stays. Without
  // `throughOthers` only a way round the others will do; else it stays aside.
  void FinishGivingWay(LiveEntity& entity, bool throughOthers = true);

  // The scene tick (update.cpp)
  // Advances the clock by `elapsedMs` and runs the whole 70 ms ticks that became due.
  void Update(int64_t elapsedMs);
  // One whole 70 ms tick of the simulation.
  void RunTick();
  void UpdateAmbient(int64_t elapsedMs);
  void DoorThink(LiveEntity& door);
  bool VehicleStep(LiveEntity& vehicle);
  void StepPendingUse();
  void StepPendingSkill();

  // Animation programs (animation.cpp)
  void ProcessAnimation(LiveEntity& entity);
  void FinishedAnimationSequence(LiveEntity& entity);
  bool ApplyAction(LiveEntity& entity);
  // The walk, run or resting animation for the entity's movement state.
  void SelectDestinationAnimationState(LiveEntity& entity);
  bool SetDoorState(LiveEntity& door, const std::string& state);
  void FrameEventSound(LiveEntity& entity, int word);
  std::string TraceAnimation() const;

  // Turns, placement and sides (rules/turns.cpp)
  void RebuildTurnQueue();
  // Takes a unit that died out of the queue; every other unit keeps its place and the turn
  // stays where it is (the dead unit's own turn passes on).
  void LeaveTurnQueue(int entity);
  void SetTurnBased(bool on);
  void EndTurn();
  void BeginTurnFor(int entity);
  // Puts the entity down on a cell at the floor height there and stops it; false for a bad index.
  bool PlaceEntity(int entity, int cellX, int cellZ);
  int PlayerSide() const;
  bool IsPlayerOwned(int entity) const;
  // The AI drives the unit: the AI is on and the unit has an AI state.
  bool AiDriven(int entity) const;
  // The player gives the unit its orders: his and not driven by the AI.
  bool PlayerControls(int entity) const { return IsPlayerOwned(entity) && !AiDriven(entity); }
  void PushStatusFloat(int entity, const std::string& text, int64_t durationMs);
  // In turn-based mode, ends the current turn when its combatant is neither the player's nor
  // driven by the AI, so that the round does not wait for it forever. True when it did.
  bool EndUnattendedTurn();

  // Combat (rules/): measures, hostility, the hit chance, attack orders, hits, damage and death.
  // The terms of one to-hit computation.
  struct HitTerms {
    int32_t skill = 0;
    int32_t accuracy = 0;
    int32_t rangeClass = 0;    // 5, 4 or 2
    int32_t rangePenalty = 0;  // beyond the effective range
    int32_t closeBonus = 0;
    int32_t targetAC = 0;  // at most 80
    int32_t dodge = 0;     // the target's melee defence
    int32_t cover = 0;     // 5 per blocker on the line, at most 20
    int32_t calledShot = 0;
    int32_t down = 0;  // against a knocked-down target
    int32_t big = 0;   // against a big target
    int32_t difficulty = 0;
    int32_t chance = 0;  // 0 to 95
    float distance = 0;  // box gap in metres
    bool noLineOfFire = false;
    bool outOfRange = false;
    bool outOfAmmo = false;
    bool notEnoughAP = false;
    std::string reason;  // empty when the attack is possible
  };

  // Metres between two entities' positions and between their footprints; a large value for a
  // bad index.
  float BoxGapDistance(int a, int b) const;
  float CentreDistance(int a, int b) const;
  // Cover on the line between two entities: partial blockers above the sight line, stopping
  // with `solid` set at a solid one.
  int CountLineBlockers(int from, int to, bool* solid) const;
  bool LineOfSight(int a, int b) const;
  // Whether the two entities' teams are enemies; IsHostile also refuses bad indices.
  bool Hostile(const LiveEntity& a, const LiveEntity& b) const;
  bool IsHostile(int a, int b) const;
  // The first entity with this tag, else the first with this name; -1 for none or "".
  int FindByTag(const std::string& text) const;
  // Fills the terms (also when refused); true when the attack is possible.
  bool ComputeHitChance(int attacker, int target, HitTerms* out) const;
  bool OrderAttack(int attacker, int target, std::string* error);
  bool ReloadWeapon(int entity);
  bool SetWeaponMode(int entity, const std::string& modeName);
  // The fire frame of an attack animation.
  void ResolveAttack(LiveEntity& entity);
  int RollHits(int chance, int shots, bool burst, int criticalChance, bool betterCriticals, int* criticalFlags);
  void ResolveBurst(int attacker, const HitTerms& terms, int shots, float apBefore, int roundsBefore);
  void ApplyHit(int attacker, int target, int hits, int criticalFlags);
  // The damage band of the entity's weapon and mode at `distance`; each out may be null, and
  // the caller pre-sets the two factors to 1.
  void DamageBandOf(int entity, int* min, int* max, float* ammoMultiplier, float* armourFactor,
                    float distance) const;
  void SpawnBlood(int entity, int damage);
  // Adds a decal, the oldest giving way once kMaxDecals are kept.
  void AddDecal(const Decal& decal);
  void KillEntity(int entity, const std::string& damageTypeName, int damage);
  bool ScriptKill(int entity);
  bool ScriptSetPlayer(int entity, int team);
  // Hit points clamped to 0..maximum; nothing else changes.
  bool SetHitPoints(int entity, int hitPoints);
  // Rolls `count` attacks without changing anything but the combat source.
  bool HitRateTest(int attacker, int target, int count, HitTerms* terms, int64_t* hits, int64_t* shots);
  // One "COMBAT tick=" line per combatant.
  std::string TraceCombat() const;

  // Detection (rules/detection.cpp)
  // Whether `observer` notices `target`; the factors go to `terms` when given.
  bool Detect(int observer, int target, DetectTerms* terms, float actionFactor) const;
  // The light level at the entity, 0..1.
  float EntityLightLevel(int entity) const;
  // Whether `observer` notices the body of `corpse` lying in its view: the detection radius
  // with the facing and the light at the body, a body counting as lying prone.
  bool SpotsCorpse(int observer, int corpse) const;

  // The AI (rules/ai_think.cpp, ai_behaviours.cpp, ai_controllers.cpp, sentry.cpp, ai_dump.cpp)
  // The AI of one tick: the think steps that are due, then the squad's sentries.
  void AiTick();
  void AiRaiseEvent(int unit, int event, int source);
  // Tells the AI units within earshot of `attacker` that a fight started, and `victim` that
  // it was attacked.
  void AiBroadcastCombat(int attacker, int victim);
  void AiPerceive(BaseAiState& state);
  float AiTargetScore(int observer, int candidate) const;
  bool AiSelectTarget(BaseAiState& state);
  // The highest weighted desire (0 when none) and the best demeanour (-1 when none).
  float AiHighestDesire(const BaseAiState& state, int* index) const;
  void AiThink(BaseAiState& state);
  // A move order of the AI: cells cut toward zero, a pause after a failure, a bounded number
  // of path searches per tick. When the order to (x, z) is refused and `orElse` is given, one
  // to that cell follows. True when the unit now walks.
  struct AiCell {
    float x, z;
    bool round = false;  // planned as if no body stood anywhere (OrderRouteMove)
  };
  bool AiOrderMove(BaseAiState& state, float x, float z, bool run, const AiCell* orElse = nullptr);
  // The same for goals tried in turn until one walks. A goal the tick's search limit leaves
  // unsearched ends the try without counting as a failed move.
  bool AiOrderGoals(BaseAiState& state, const std::vector<AiCell>& goals, bool run);
  bool MoveToward(BaseAiState& state, float x, float z, bool run);
  float DemeanourAttack(BaseAiState& state);
  float DemeanourCover(BaseAiState& state);
  float DemeanourFlee(BaseAiState& state);
  float DemeanourWander(BaseAiState& state);
  float DemeanourInvestigate(BaseAiState& state);
  bool ControllerThink(BaseAiState& state);
  void RunWaypointAction(LiveEntity& unit, const WaypointNode& waypoint);
  bool ControllerRandomMove(BaseAiState& state, const ControllerState& controller);
  bool SentryThink(LiveEntity& unit);
  void SetSentry(int entity, int mode);
  bool ScriptSetMoveState(int player, const std::string& moveType, const std::string& targetTag,
                          const std::string& zone);
  bool ScriptSetPriority(int player, const std::string& name, int value);
  // Sets the random-move flag of the controllers of `player` (all of them when negative);
  // returns how many.
  int SetControllerRandMove(int player, bool on);
  // The AI table, the controllers and the AI states, for people.
  std::string DescribeAI() const;
  // One "AI tick=" line per living AI unit.
  std::string TraceAI() const;

  // Selection operations of the interface (scene/selection.cpp).
  // Takes the entity out of the selection, or adds it and makes it the focus; nothing for e < 0.
  void SelectToggle(int entity);
  // The selection becomes the list, the focus its first entry (-1 when empty).
  void SelectMany(const std::vector<int32_t>& list);
  // The focus becomes the entity and the selection holds it alone (nothing for e < 0).
  void SelectOnly(int entity);

  // Inventory and equipment (rules/inventory_*.cpp). Slots: 0 right hand,
  // 1 left hand, 2 armour, 3 + i pack entry i, -1 the ground.
  // Puts a copy of the entry into the pack, on top of a stack of the same entity path when it
  // may stack; an entry of no pieces adds nothing. The entry that took the pieces, or null.
  const LiveEntity::InvItem* AddToInventory(LiveEntity& entity, const LiveEntity::InvItem& entry);
  // Recounts the spare rounds of every combatant and trims loaded rounds to the magazine.
  void RefreshAmmoReserves();
  void RefreshAmmoFor(LiveEntity& entity);
  // The same for the entity at that index when it is a combatant; nothing otherwise. Every
  // order that changes a pack or a hand calls it (or RefreshAmmoAfter) for each unit it touched.
  void RefreshAmmoAt(int entity);
  // RefreshAmmoAt after `entry` entered or left the pack, or moved within it (`withinPack`), the
  // hands untouched: the count is kept without walking the pack when the entry cannot change it.
  void RefreshAmmoAfter(int entity, const LiveEntity::InvItem& entry, bool withinPack);
  // Kilograms in the pack and the hands (natural weapons and worn armour weigh nothing).
  float CarriedWeight(const LiveEntity& entity) const;
  bool IsEncumbered(const LiveEntity& entity) const;
  // An item of `count` pieces made from the entity at `path`, put into the slot asked for
  // when it fits there, else appended to the pack.
  bool GiveItemByPath(int actor, const std::string& path, int slot, int count, std::string* error);
  // Puts the entry into the slot asked for when it fits there (a weapon into an empty or
  // natural hand with the rounds of its magazine, armour onto a unit wearing none), else
  // appends it to the pack.
  void GiveItem(int actor, LiveEntity::InvItem item, int slot);
  // Empties both hands (natural weapons come back), takes the armour off and empties the pack.
  void StripEquipment(int actor);
  // An entry read from an item's class, entity path and property block, as a placed item
  // instance would be read.
  LiveEntity::InvItem ItemFromProperties(const std::string& className, const std::string& entPath,
                                         const qs::Esh& properties) const;
  // Replaces the right-hand weapon with the one at `path`, magazine full.
  bool ForceEquipByPath(int actor, const std::string& path, std::string* error);
  // Hands an item of the tagged holder (or the entity tagged with the item's name) to the squad.
  bool ScriptGiveItem(const std::string& holderTag, const std::string& itemName);
  bool MoveItem(int actor, int from, int to, std::string* error);
  bool SwapHands(int entity);
  // Starts a reload of the right-hand weapon (ReloadWeapon); a dead unit does not reload.
  bool Reload(int entity);
  // The item's "guibig" or "guismall" picture, cached for the scene's life (failures too).
  bool ItemIcon(const std::string& spritePath, bool big, const Bitmap** icon);

  // Talking and skills (rules/talk.cpp, rules/skills.cpp). Messages are whole sentences.
  // The click-speech node of the entity: the script's override, else its own.
  const std::string& ClickSpeech(int entity) const;
  bool TalkTarget(int entity) const;
  // The living selected unit nearest to the entity, or -1.
  int NearestSelected(int entity) const;
  // The living selected combatant best at the skill, or -1.
  int BestSkilledSelected(const std::string& skill) const;
  bool OrderTalk(int actor, int target, std::string* error);
  bool CanReachToInteract(const LiveEntity& actor, const LiveEntity& target) const;
  bool CanReachToUse(const LiveEntity& actor, const LiveEntity& target) const;
  bool UseSkill(int actor, const std::string& skill, int target, std::string* message);
  // Takes one use of a helper item, removing it (or one of its stack) when used up.
  void ConsumeHelper(LiveEntity& entity, int index);

  // Using objects and looting (rules/use.cpp, rules/loot.cpp, rules/loot_trace.cpp).
  bool UseEntity(int actor, int target, std::string* error, bool* lootOpened);
  // The planar gap between two footprints in metres, at least 0.001.
  float ReachGap(const LiveEntity& actor, const LiveEntity& target) const;
  std::vector<int> Containers() const;
  std::vector<int> GroundItems() const;
  void CloseLoot();
  // Moves `count` pieces (0 or too many: the whole stack) of pack entry `entry` of `from` to `to`.
  bool TransferItem(int from, int to, int entry, int count, std::string* error);
  // Moves whole entries until the source is empty or one is refused; the number moved.
  int TakeAll(int from, int to, std::string* error);
  std::string TraceLoot() const;

  // Vehicles (rules/vehicles.cpp).
  std::vector<int> Vehicles() const;
  bool VehicleMount(int actor, int vehicle, std::string* error);
  bool VehicleDismount(int actor, std::string* error);
  bool VehicleDrive(int vehicle, int cellX, int cellZ, std::string* error);
  bool VehicleFire(int vehicle, int target, std::string* error);
  // Frees the rider's seat and gives a gunner his own weapon back (leaving, or dying aboard).
  void LeaveSeat(int rider);

  // Mission music (rules/mission_music.cpp): started once, when the mixer is ready.
  void StartMissionMusic();

  // The running mission as a world save (rules/world_save_writer.cpp); the scene is unchanged.
  bool WriteWorldSave(const std::string& saveName, std::vector<uint8_t>* bytes, std::string* error) const;

  // World and caches
  std::unordered_map<int, size_t> instanceBySlot;
  std::vector<std::string> raceNames;
  std::vector<std::string> punchEntities;
  std::vector<std::string> kickEntities;
  std::vector<UnarmedRow> punchTable;
  std::vector<UnarmedRow> kickTable;
  bool raceTablesRead = false;  // set by the first LoadRaceTables, found or not
  int32_t lootContainer = -1;
  int32_t lootLooter = -1;
  qs::World world;
  std::string missionPath;
  int64_t squadInserted = 0;
  SceneOptions options;
  std::unique_ptr<qs::PathIndex> tileIndex;  // null until Load
  std::unique_ptr<qs::PathIndex> spriteIndex;
  std::unique_ptr<qs::PathIndex> entityIndex;
  std::unique_ptr<qs::SpriteCache> sprites;  // over spriteIndex
  std::unique_ptr<qs::EntProtoCache> protos;  // over entityIndex
  // Natural weapons by (kick, entity path), read once from `protos` and shared by every actor
  // that gets them; an empty record: the path gives no weapon.
  std::map<std::pair<bool, std::string>, LazyRecord<WeaponDef>> naturalWeapons;
  std::vector<qs::DecodedTile> decodedTiles;  // per tile prototype: its first frame
  std::vector<std::vector<qs::DecodedTile>> tileFrames;  // per prototype: every frame when animated
  size_t animatedProtos = 0;
  std::vector<PlacedTile> placedTiles;
  std::vector<LiveEntity> entities;
  qs::SceneLighting lighting;
  std::vector<int32_t> flickerPeriods;  // per light: its flicker period in ms
  std::vector<int64_t> flickerClocks;   // per light: ms accumulated toward its next step
  std::unordered_map<FrameKey, Bitmap, FrameKeyHash> frameCache;
  std::map<std::string, Bitmap> itemIcons;
  std::unordered_map<BakeKey, Bitmap, BakeKeyHash> bakedLayers;
  std::unordered_map<uint64_t, std::vector<int16_t>> programs;

  // Clock, view and selection
  int64_t clockMs = 0;
  int64_t tickCount = 0;
  int64_t tickRemainder = 0;
  bool interpolate = true;
  int64_t screenMinX = 0;
  int64_t screenMinY = 0;
  int64_t screenMaxX = 0;
  int64_t screenMaxY = 0;
  int32_t focus = -1;
  std::vector<int32_t> selection;
  std::string loadSummary;
  std::vector<std::string> assetFiles;

  // Navigation
  NavGrid nav;

  // Spawn and squad
  int32_t spawnX = 0;
  int32_t spawnY = 0;
  int32_t spawnZ = 0;
  int32_t playerTeam = -1;
  bool hasSpawn = false;
  std::vector<int32_t> squad;
  bool lastPathComplete = false;
  int64_t lastPathExpansions = 0;
  // Nodes the last order's search expanded, found or not (0 when no search ran): the order
  // line reports this, so a search that found nothing still shows what it cost.
  int64_t lastPathSearched = 0;
  // The walkers' ways ahead, by entity index (WayAheadOf).
  std::vector<WayAhead> waysAhead;
  // The walkers near the step being taken (StepMovement's, kept for its storage).
  std::vector<int> stepNear;
  // Walkers' own searches share a budget of expansions per tick (`walkSearchTick`).
  int64_t walkSearchTick = -1;
  int64_t walkSearchLeft = 0;
  // The walker served first in this tick and the first left waiting, in the order of service
  // (-1: none).
  int walkSearchFirst = -1;
  int walkSearchWaiting = -1;
  std::vector<int32_t> drawOrder;

  // Rules, turns, log and AI
  Rng rng;
  bool turnBased = false;
  std::vector<int32_t> turnQueue;
  std::vector<float> turnKeys;
  int64_t turnIndex = 0;
  int64_t round = 0;
  std::vector<std::string> log;  // the newest 256 are kept
  std::vector<Decal> decals;
  bool aiEnabled = true;
  MissionScript script;
  qs::Audio* audio = nullptr;  // the mixer, not owned; null when sound is off
  float listenerX = 0;
  float listenerY = 0;
  float listenerZ = 0;
  bool musicStarted = false;
  bool combatMusic = false;
  int64_t combatMusicUntil = 0;
  bool scriptEnabled = true;
  int32_t centreRequest = -1;
  AiTable aiTable;
  std::vector<BaseAiState> aiStates;
  std::vector<ControllerState> controllers;
  std::vector<StatusFloat> statusFloats;
  std::vector<std::string> detectTrace;  // the newest 4096 are kept
  bool traceDetect = false;
  int64_t aiPathSearches = 0;      // path searches the AI asked for, over the scene's life
  int32_t aiSearchesThisTick = 0;  // of those, in the tick `aiSearchTick`
  int64_t aiSearchTick = -1;
  float difficulty = 1.0f;

  // Channel tables of the uniform tile lights of this scene, by the exact key of the light
  // (qs::PackLight): a light never borrows the tables of a brighter or darker one, nor of
  // another mission.
  std::unordered_map<uint32_t, std::unique_ptr<qs::ChannelLut>> lightTables;

  // Drawing and picking (render.cpp, pick.cpp)
  // Paints one frame into `pixels` (width x height RGBA) with the camera at the buffer's
  // top-left pixel; fills `drawOrder` and, when given, the counts.
  void Render(int64_t cameraX, int64_t cameraY, int32_t width, int32_t height, uint8_t* pixels, RenderStats* stats);
  // Places the entities that made a small step in the last tick between their two positions.
  void ApplyRenderInterpolation();
  // The channel tables for a uniform tile light, built from the first light of its key.
  const qs::ChannelLut& LightTable(const float* light);
  void DrawDecals(int64_t cameraX, int64_t cameraY, int32_t width, int32_t height, uint8_t* pixels);
  // The drawing steps of the decals, for a camera at the buffer's top-left pixel.
  void AddDecalSteps(int64_t cameraX, int64_t cameraY, std::vector<DrawStep>* steps);
  // The renderer's thread count from the options and the environment; (re)starts its workers
  // when the count changed.
  int RenderThreadCount();
  // A tile picture with its colours through a uniform light's channel tables, made once per
  // picture and light key: drawn plain, it blends exactly as the tables would per pixel.
  const std::vector<uint8_t>& TileUnderLight(const qs::DecodedTile& picture, const float* light);
  struct PictureLightHash {
    size_t operator()(const std::pair<const uint8_t*, uint32_t>& k) const {
      return std::hash<const void*>()(k.first) ^ (size_t{k.second} * 0x9E3779B97F4A7C15ull);
    }
  };
  std::unordered_map<std::pair<const uint8_t*, uint32_t>, std::vector<uint8_t>, PictureLightHash> tilesUnderLight;
  size_t tilesUnderLightBytes = 0;
  // The steps of the last frame (kept to reuse their memory) and the band workers.
  std::vector<DrawStep> drawSteps;
  std::unique_ptr<qs::BandPool> renderPool;
  // The topmost entity drawn at a frame-buffer pixel by the last render, or -1.
  int32_t Pick(int64_t cameraX, int64_t cameraY, int32_t screenX, int32_t screenY) const;
  // The ground cell under a frame-buffer pixel, re-projected onto the floor height found there
  // (at most five times). The cell is always written; true when it lies on a floor.
  bool ScreenToGround(int64_t cameraX, int64_t cameraY, int32_t screenX, int32_t screenY, int* cellX,
                      int* cellZ) const;
  // Places the audio listener on a ground cell and passes it to the mixer when there is one.
  void SetListener(int32_t cellX, int32_t cellZ);
};

}  // namespace game
