// The runtime records of the AI layer: one state per AI-driven unit, one movement controller
// per controller object of the mission, and the stops of a controller's route.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/ai_table.h"

namespace game {

// One stop of a controller route ("WayPoint" objects).
struct WaypointNode {
  int32_t entity = -1;  // the waypoint object's entity, -1 none
  int32_t number = 0;   // "Waypoint Index", the route's sort key
  float pause = 0;      // "Pause Time", seconds
  std::string action;   // "Action"
  std::string next;     // "Next Waypoint List" (kept, not used)
  int32_t cellX = 0;
  int32_t cellY = 0;
  int32_t cellZ = 0;
};

// The movement controller of one team ("Controller" objects).
struct ControllerState {
  int32_t entity = -1;  // the controller object's entity, -1 none
  int32_t player = 0;   // "Player Index": the team whose units it drives
  std::string moveType = "Stationary";  // "Controller Type"
  std::string targetTag;                // "Move Target Tag"
  int32_t priority = 0;                 // "Move Type Priority"
  int32_t aggression = 0;
  int32_t communication = 0;  // "Communicate"
  int32_t mobility = 0;
  std::string zone = "Anywhere";         // "Working Zone"
  std::string retreatZone = "Anywhere";  // "Retreat Zone"
  bool groupMove = false;
  bool randMove = false;
  bool neverLeaveZone = false;
  int32_t follow = -1;         // followed entity, -1 none
  std::vector<int32_t> units;  // entities whose AI states use it, in AI-state order
  std::vector<WaypointNode> route;  // sorted by number
  std::array<float, 3> home = {0, 0, 0};  // centre of the working zone, cells
  bool hasHome = false;
  std::array<float, 3> fleePoint = {0, 0, 0};  // centre of the retreat zone, cells
  bool hasFleePoint = false;
};

using DemeanourValues = std::array<float, kDemeanourCount>;

// The AI state of one AI-driven unit ("BaseAI" objects attached to it).
struct BaseAiState {
  bool active = true;
  int32_t entity = -1;
  int32_t controller = -1;  // the first controller of the unit's team, -1 none
  std::string nature = "Default";
  std::string tactic = "Advance";
  bool useCover = false;
  bool useSneak = false;
  bool sleeping = false;
  int32_t natureIndex = -1;  // in the AI table, -1 when the table lists no natures
  DemeanourValues desire = {};
  DemeanourValues peakDesire = {};
  DemeanourValues weight = {};
  float highestScore = 0;
  float targetScore = 0;  // starts at "Target Rating"
  int32_t target = -1;
  int32_t demeanour = -1;
  std::string demeanourName;
  float thinkInterval = 1.5f;  // seconds
  int32_t failedMoves = 0;
  bool announced = false;
  double nextThink = 0;    // seconds
  double nextPerceive = 0; // seconds
  std::vector<int32_t> known;  // hostile units it knows about, in the order learnt
  // Hostile units it has detected itself. A unit it only heard of is known but not seen: the
  // first sight of it is still news.
  std::vector<int32_t> seen;
  int32_t waypoint = 0;
  double waitUntil = -1.0;
  bool firstDetectionLogged = false;
  // Move orders wait until this time (seconds) after a failed one, so that a goal the unit
  // cannot reach costs a path search now and then, not one every think.
  double moveRetryAt = 0;
  // The goal of the last move order that walked, when it was given, and how many orders in a
  // row went to it without the unit getting there (stopped by a body that stays, say).
  int32_t lastGoalX = 0;
  int32_t lastGoalZ = 0;
  int64_t lastGoalTick = -1;
  int32_t goalRepeats = 0;
  // Bodies this unit has already come upon: each is news once.
  std::vector<int32_t> corpsesSeen;
};

}  // namespace game
