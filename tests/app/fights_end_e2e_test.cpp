// Fights run by the real korvane under several seeds: the sample game's, in real time and in
// turn-based rounds, and one in and around a room with bodies in its doorways; every fight
// ends, with one side dead or out of rounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/room_fight.h"
#include "support/sample_game.h"

namespace {

#ifdef KORVANE_BIN

constexpr int kFrames = 1500;  // about 700 ticks; the slowest seed ends before tick 350

struct SideState {
  int units = 0;
  int alive = 0;
  int armed = 0;  // alive with rounds left
};

// The sides (teams 0 to 2) at the end of a run, from the last "COMBAT" line of each unit
// ("i=N"): "player=N", "ammo=L+S" and "DEAD".
std::vector<SideState> SidesAtTheEnd(const std::string& out) {
  std::map<std::string, std::string> last;
  for (const std::string& line : fixture::MatchingAny(out, {"COMBAT tick="})) {
    const size_t unit = line.find(" i=");
    if (unit != std::string::npos) last[line.substr(unit, line.find(' ', unit + 1) - unit)] = line;
  }
  std::vector<SideState> sides(3);
  for (const auto& entry : last) {
    const std::string& line = entry.second;
    const size_t player = line.find(" player=");
    if (player == std::string::npos) continue;
    const int side = std::atoi(line.c_str() + player + 8);
    if (side < 0 || side > 2) continue;
    ++sides[static_cast<size_t>(side)].units;
    if (line.find(" DEAD") != std::string::npos) continue;
    ++sides[static_cast<size_t>(side)].alive;
    const size_t ammo = line.find(" ammo=");
    if (ammo == std::string::npos) continue;
    const char* at = line.c_str() + ammo + 6;
    char* plus = nullptr;
    const long loaded = std::strtol(at, &plus, 10);
    const long spare = *plus == '+' ? std::strtol(plus + 1, nullptr, 10) : 0;
    if (loaded + spare > 0) ++sides[static_cast<size_t>(side)].armed;
  }
  return sides;
}

// Runs seeds 1 to 10 and checks each fight is over by the end: the rangers (side 0) or the
// raiders (side 1, driven by the AI) all dead, or the raiders out of rounds.
void ExpectEveryFightEnds(bool turnBased) {
  fixture::TempDir dir;
  const std::string mission = fixture::WriteSampleGame(dir.path);
  for (int seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed) + (turnBased ? " turn-based" : " real time"));
    std::vector<std::string> args = {"--assets", dir / "core", mission, "--no-sound", "--no-ui", "--headless",
                                     "--frames", std::to_string(kFrames), "--seed", std::to_string(seed),
                                     "--trace-combat", "--trace-every", std::to_string(kFrames - 1)};
    if (turnBased) {
      // The rangers are the player's: their turns end on a schedule, as a player would end them.
      args.insert(args.end(), {"--turnbased", "0:on"});
      for (int frame = 30; frame < kFrames; frame += 30) args.insert(args.end(), {"--endturn", std::to_string(frame) + ":1"});
    }
    const fixture::RunResult r = fixture::Run(KORVANE_BIN, args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<SideState> sides = SidesAtTheEnd(r.out);
    ASSERT_EQ(sides[0].units, 2) << r.out;  // two rangers and two raiders traced
    ASSERT_EQ(sides[1].units, 2) << r.out;
    const bool over = sides[0].alive == 0 || sides[1].alive == 0 || sides[1].armed == 0;
    EXPECT_TRUE(over) << "rangers " << sides[0].alive << " alive, raiders " << sides[1].alive << " alive, "
                      << sides[1].armed << " with rounds\n"
                      << r.out;
  }
}

TEST(FightsEndE2E, EverySeedInRealTime) { ExpectEveryFightEnds(false); }

TEST(FightsEndE2E, EverySeedInTurnBasedRounds) { ExpectEveryFightEnds(true); }

// Runs the two-team mission written in `dir` under each seed and checks every fight is over
// by the end: one team all dead or out of rounds.
void ExpectTwoTeamFightsEnd(const fixture::TempDir& dir, const fixture::MissionBuilder& m, const std::vector<int>& seeds,
                            int frames, bool turnBased, int blues, int reds) {
  for (int seed : seeds) {
    SCOPED_TRACE("seed " + std::to_string(seed) + (turnBased ? " turn-based" : " real time"));
    std::vector<std::string> args = {"--assets", dir.path, dir / m.missionPath, "--no-sound", "--no-ui", "--headless",
                                     "--frames", std::to_string(frames), "--seed", std::to_string(seed),
                                     "--trace-combat", "--trace-every", std::to_string(frames - 1)};
    if (turnBased) args.insert(args.end(), {"--turnbased", "0:on"});
    const fixture::RunResult r = fixture::Run(KORVANE_BIN, args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<SideState> sides = SidesAtTheEnd(r.out);
    ASSERT_EQ(sides[1].units, blues) << r.out;
    ASSERT_EQ(sides[2].units, reds) << r.out;
    const bool over = sides[1].alive == 0 || sides[2].alive == 0 || sides[1].armed == 0 || sides[2].armed == 0;
    EXPECT_TRUE(over) << "blue " << sides[1].alive << " alive, red " << sides[2].alive << " alive\n" << r.out;
  }
}

// Five riflemen in a room and two more in its doorways against five outside, all driven by
// the AI in real time. Fault mended: an attacker without a line of fire walked to a firing
// cell that was free at its centre only; where its body did not fit, the move was refused
// and asked for again for good, and two survivors stood across a wall with full rounds.
TEST(FightsEndE2E, ARoomFightWithBodiesInTheDoorwaysEnds) {
  fixture::TempDir dir;
  fixture::RoomFightSpec spec;
  spec.inDoorways = {{24, 0, 38}, {55, 0, 42}};
  const fixture::MissionBuilder m = fixture::RoomFightMission(spec);
  m.Write(dir.path);
  // About 550 ticks; of 60 seeds tried the slowest ends near tick 200.
  ExpectTwoTeamFightsEnd(dir, m, {15, 16, 17, 18, 19, 20, 21, 22}, 1200, false, 7, 5);
}

// Six against six in a maze of rooms with doors, the AI on both sides. Faults mended: with
// corpses in the only doorway between two rooms, the path search (which counts the dead) found
// no way to the firing cells across the one-cell wall, and survivors of both sides stood there
// in Attack with full points and a target for good; a firing cell a corpse held was taken and
// refused. An attacker that reaches no firing cell now goes round toward its target by the
// search that counts no bodies, stepping over the dead. Of seeds 1 to 64, seed 10 in real time
// and seeds 31 and 47 in turn-based rounds locked so; they end now (the slowest of seeds 1 to
// 16 near tick 270 in real time and near tick 1650 in turn-based rounds). Also mended: the last
// of a side, having looked into a noise, kept the urge to investigate over that to attack the
// foes it knew of and stood idle for good, while the foes knew of none of its side (seeds 49 and
// 58 in turn-based rounds).
TEST(FightsEndE2E, AMazeFightAcrossOneCellWallsEndsInRealTime) {
  fixture::TempDir dir;
  const fixture::MissionBuilder m = fixture::MazeFightMission();
  m.Write(dir.path);
  ExpectTwoTeamFightsEnd(dir, m, {9, 10, 11, 12}, 1200, false, 6, 6);  // about 565 ticks
}

TEST(FightsEndE2E, AMazeFightAcrossOneCellWallsEndsInTurnBasedRounds) {
  fixture::TempDir dir;
  const fixture::MissionBuilder m = fixture::MazeFightMission();
  m.Write(dir.path);
  // About 1320 ticks; they end near ticks 1090, 820, 560 and 820.
  ExpectTwoTeamFightsEnd(dir, m, {31, 47, 49, 58}, 2800, true, 6, 6);
}

#endif

}  // namespace
