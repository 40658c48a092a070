// The squad walking in the sample game through the real korvane: scheduled orders and clicks,
// arrival in the movement trace, the hut's door opening and closing, the path overlay, and
// runs that repeat byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/png_check.h"
#include "support/process.h"
#include "support/sample_game.h"

namespace {

#ifdef KORVANE_BIN

struct SampleRun {
  fixture::RunResult run;
  std::vector<std::string> lines;
};

// Runs the sample game headless for `frames` frames without sound or interface.
SampleRun WalkRunSample(const fixture::TempDir& dir, int frames, const std::vector<std::string>& extra) {
  const std::string mission = fixture::WriteSampleGame(dir.path);
  std::vector<std::string> args = {"--assets", dir / "core", mission, "--no-sound", "--no-ui", "--no-ai",
                                   "--frames", std::to_string(frames)};
  args.insert(args.end(), extra.begin(), extra.end());
  SampleRun r;
  r.run = fixture::Run(KORVANE_BIN, args);
  r.lines = fixture::Lines(r.run.out);
  return r;
}

std::vector<std::string> WalkStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

// The action word of an entity's line in a movement trace ("  [5] Door  Opening  world ...").
std::string ActionOf(const std::string& traceLine) {
  const size_t action = traceLine.find_first_not_of(' ', traceLine.find("] ") + 2 + 20);
  return traceLine.substr(action, traceLine.find(' ', action) - action);
}

// The trace blocks of a run: per "--- move" header, the entity lines under it. The footlocker,
// a container, stands in every trace as "Closed"; it is left out, and so is a trace of nothing else.
std::vector<std::vector<std::string>> TraceBlocks(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> blocks;
  for (const std::string& line : lines) {
    if (line.rfind("--- move, frame ", 0) == 0) {
      blocks.emplace_back();
    } else if (!blocks.empty() && line.rfind("  [", 0) == 0 && line.find("] Footlocker ") == std::string::npos) {
      blocks.back().push_back(line);
    }
  }
  blocks.erase(std::remove_if(blocks.begin(), blocks.end(), [](const auto& b) { return b.empty(); }), blocks.end());
  return blocks;
}

TEST(WalkE2E, ARangerWalksToTheOrderedCellAndArrives) {
  fixture::TempDir dir;
  const SampleRun r = WalkRunSample(dir, 120, {"--select", "0:0", "--move", "0:22,36", "--trace-move", "--screenshot",
                                           dir / "end.png"});
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
  EXPECT_EQ(WalkStarting(r.lines, "frame "), (std::vector<std::string>{
                                             "frame 0: select 0 ranger1",
                                             "frame 0: move 0 -> world (22,36) [goal cell in grid surface 0 free]: "
                                             "exact path (17 nodes expanded) 2 waypoints: (22,0,20) (22,0,36)",
                                         }))
      << r.run.out;
  // 16 cells are 4 world units: 40 steps of 0.1, one per 70 ms tick. The trace comes with the
  // screenshot after the last frame, when the scene has run 56 ticks.
  EXPECT_EQ(WalkStarting(r.lines, "--- move"), std::vector<std::string>{"--- move, frame 120 (tick 56) ---"});
  EXPECT_EQ(WalkStarting(r.lines, "  [0] "),
            std::vector<std::string>{"  [0] ranger1              (idle)    world   22,  0,  36 cell  22, 36 Stand  dir "
                                     "0/8 seq StandBreathe   frame 3   step 0.000 node  2/0 blocked=0 floor=1 "
                                     "goaldist=0.0 arrived=40"})
      << r.run.out;
}

// An order beyond the map's edge walks to the edge and says that it stopped short of the goal,
// instead of passing for an arrival.
TEST(WalkE2E, AWalkThatEndsShortOfItsGoalSaysSo) {
  fixture::TempDir dir;
  const SampleRun r = WalkRunSample(dir, 300, {"--select", "0:0", "--move", "0:22,120", "--trace-move", "--screenshot",
                                              dir / "end.png"});
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
  const std::vector<std::string> orders = WalkStarting(r.lines, "frame 0: move ");
  ASSERT_EQ(orders.size(), 1u) << r.run.out;
  EXPECT_NE(orders[0].find(": PARTIAL path "), std::string::npos) << orders[0];
  // 42 cells at 0.1 world units a tick: 105 ticks.
  EXPECT_EQ(WalkStarting(r.lines, "[tick "),
            std::vector<std::string>{"[tick 105] ranger1 stops short of world (22, 120): no way leads there."})
      << r.run.out;
  const std::vector<std::string> ranger = WalkStarting(r.lines, "  [0] ");
  ASSERT_EQ(ranger.size(), 1u) << r.run.out;
  EXPECT_NE(ranger[0].find("(idle)    world   22,  0,  62 "), std::string::npos) << ranger[0];
}

TEST(WalkE2E, ABandAndAClickSendTheSquadToTheRing) {
  struct Case {
    std::vector<std::string> args;
    const char* gait;
    const char* action;   // of both, on the way
    const char* arrived;  // tick of arrival
  };
  // The configuration's run mode is 0: a click walks, and runs with shift. Mode 1 runs standing
  // members.
  const Case cases[] = {
      {{"--click", "2:160,120"}, "walk", "Walk", "arrived=27"},
      {{"--click", "2:160,120,shift"}, "run", "Run", "arrived=14"},
      {{"--run-mode", "1", "--click", "2:160,120"}, "run", "Run", "arrived=14"},
  };
  for (const Case& c : cases) {
    fixture::TempDir dir;
    std::vector<std::string> args = {"--size", "320,240", "--centre", "30,30", "--band", "1:0,0,319,239",
                                      "--trace-every", "20"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const SampleRun r = WalkRunSample(dir, 201, args);
    ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
    EXPECT_EQ(WalkStarting(r.lines, "frame "),
              (std::vector<std::string>{"frame 1: band (0,0)-(319,239) -> 2 selected",
                                        std::string("frame 2: click (160,120) -> ") + c.gait +
                                            " to world (30,30): 2 of 2 moving"}))
        << r.run.out;
    const auto blocks = TraceBlocks(r.lines);
    ASSERT_EQ(blocks.size(), 10u) << r.run.out;  // frames 20, 40, ... 200
    ASSERT_EQ(blocks[0].size(), 2u) << r.run.out;
    EXPECT_EQ(ActionOf(blocks[0][0]), c.action);
    EXPECT_EQ(ActionOf(blocks[0][1]), c.action);
    // The second member stands on its ring cell, two cells off the clicked one. Its box
    // overlaps the clicked cell's, so the first one, blocked near its goal, stopped where the
    // second stood in its way instead of jumping past it.
    ASSERT_EQ(blocks[9].size(), 2u) << r.run.out;
    EXPECT_NE(blocks[9][0].find("(idle)    world   28,  0,  26 "), std::string::npos) << blocks[9][0];
    EXPECT_NE(blocks[9][0].find("goaldist=4.5 " + std::string(c.arrived)), std::string::npos) << blocks[9][0];
    EXPECT_NE(blocks[9][1].find("(idle)    world   32,  0,  28 "), std::string::npos) << blocks[9][1];
    EXPECT_NE(blocks[9][1].find("goaldist=0.0 " + std::string(c.arrived)), std::string::npos) << blocks[9][1];
  }
}

TEST(WalkE2E, TwoRangersSentHeadOnThroughThePenGateBothArrive) {
  // They meet in the yard before the gate, each in the other's way. The first finds a way
  // round; the second waits until that way shows and takes the other side.
  fixture::TempDir dir;
  const SampleRun r =
      WalkRunSample(dir, 300, {"--no-script", "--place", "1:0,10,4", "--place", "1:1,10,40", "--select", "2:0", "--move",
                               "3:10,44", "--select", "3:1", "--move", "3:10,6", "--trace-move", "--screenshot",
                               dir / "end.png"});
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
  const auto blocks = TraceBlocks(r.lines);
  ASSERT_FALSE(blocks.empty()) << r.run.out;
  ASSERT_EQ(blocks.back().size(), 3u) << r.run.out;  // the two rangers and the gate's door
  EXPECT_NE(blocks.back()[0].find("(idle)    world   10,  0,  44 "), std::string::npos) << blocks.back()[0];
  EXPECT_NE(blocks.back()[0].find(" goaldist=0.0 arrived="), std::string::npos) << blocks.back()[0];
  EXPECT_NE(blocks.back()[1].find("(idle)    world   10,  0,   6 "), std::string::npos) << blocks.back()[1];
  EXPECT_NE(blocks.back()[1].find(" goaldist=0.0 arrived="), std::string::npos) << blocks.back()[1];
}

TEST(WalkE2E, ARangerWhoWalkedToTheDoorStandsToUseIt) {
  fixture::TempDir dir;
  const SampleRun r = WalkRunSample(dir, 120, {"--no-script", "--click", "2:436,407", "--trace-move", "--screenshot",
                                           dir / "end.png"});
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
  EXPECT_EQ(WalkStarting(r.lines, "frame "),
            std::vector<std::string>{"frame 2: click (436,407) -> use Door: Out of range. (gap 1.61 m) -- walking to it"})
      << r.run.out;
  // Arrived and used the door: standing, breathing, not walking on the spot.
  const std::vector<std::string> ranger = WalkStarting(r.lines, "  [0] ");
  ASSERT_EQ(ranger.size(), 1u) << r.run.out;
  EXPECT_EQ(ActionOf(ranger[0]), "(idle)") << ranger[0];
  EXPECT_NE(ranger[0].find(" seq StandBreathe "), std::string::npos) << ranger[0];
}

TEST(WalkE2E, OrdersRefuseEntitiesBeyondTheIntRangeAndUnknownPostures) {
  // Numbers past the int range name no entity: before, they were cut and named entity 0, 1, 2.
  fixture::TempDir dir;
  const SampleRun r = WalkRunSample(
      dir, 10, {"--no-script", "--select", "4:4294967296", "--select", "5:0", "--attack", "5:4294967298", "--hurt",
                "6:4294967297,5", "--place", "6:4294967296,30,30", "--posture-at", "7:1,Sit", "--posture-at",
                "7:4294967297,Crouch", "--posture-at", "7:1,Crouch", "--posture", "7:Kneel", "--skill", "8:bogus,1"});
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
  EXPECT_EQ(WalkStarting(r.lines, "frame "),
            (std::vector<std::string>{
                "frame 4: select 4294967296",
                "frame 5: select 0 ranger1",
                "frame 5: attack 0 -> 4294967298 (?): chance 0% [skill 0 acc 0 rangeClass 0 rangePen 0 close 0 ac 0 "
                "dodge 0 cover 0 down 0 big 0 dist 0.00]  REFUSED: no such entity",
                "frame 6: hurt 4294967297 -> 5 hp: no such entity",
                "frame 6: place 4294967296 at world (30,30): refused",
                "frame 7: entity 1 posture -> Sit (refused)",
                "frame 7: entity 4294967297 posture -> Crouch (refused)",
                "frame 7: entity 1 posture -> Crouch (ok)",
                "frame 7: posture 0 -> Kneel: refused",
                "frame 8: skill bogus by -1 on 1: refused Cannot do that.",
            }))
      << r.run.out;
}

TEST(WalkE2E, ThePenDoorOpensForARangerAndClosesAfterHeLeaves) {
  fixture::TempDir dir;
  const SampleRun r = WalkRunSample(dir, 330, {"--size", "320,240", "--select", "0:0", "--move", "0:10,6", "--run",
                                           "150:26,24", "--trace-every", "10"});
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
  // Into the pen through its gate, and out again.
  const std::vector<std::string> orders = WalkStarting(r.lines, "frame ");
  ASSERT_EQ(orders.size(), 3u) << r.run.out;
  EXPECT_EQ(orders[1].rfind("frame 0: move 0 -> world (10,6) [goal cell in grid surface 0 free]: exact path ", 0), 0u);
  EXPECT_EQ(orders[2].rfind("frame 150: run 0 -> world (26,24) [goal cell in grid surface 0 free]: exact path ", 0), 0u);

  // The door's state in every trace: a closed door is not listed.
  std::vector<std::string> states;
  for (const auto& block : TraceBlocks(r.lines)) {
    std::string state = "Closed";
    for (const std::string& line : block) {
      if (line.rfind("  [5] Door ", 0) == 0) state = ActionOf(line);
    }
    if (states.empty() || states.back() != state) states.push_back(state);
  }
  EXPECT_EQ(states, (std::vector<std::string>{"Closed", "Opening", "Opened", "Closing", "Closed"})) << r.run.out;
}

TEST(WalkE2E, TheSameCommandLineGivesTheSameOutputAndPictures) {
  const std::vector<std::string> args = {"--size", "320,240", "--centre", "30,30", "--band", "1:0,0,319,239",
                                         "--click", "2:160,120", "--select", "20:1", "--run", "20:12,36",
                                         "--path", "--hud", "--trace-every", "15", "--shot-at", "30:mid.png"};
  std::string outputs[2];
  fixture::Bytes pictures[2][2];
  fixture::TempDir dir;  // the same folder twice: its name is printed
  for (int i = 0; i < 2; ++i) {
    std::vector<std::string> run = args;
    run.back() = "30:" + (dir / "mid.png");
    run.insert(run.end(), {"--screenshot", dir / "end.png"});
    const SampleRun r = WalkRunSample(dir, 60, run);
    ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
    for (const std::string& line : r.lines) {
      // Timings differ from run to run.
      if (line.rfind("render: ", 0) != 0) outputs[i] += line + "\n";
    }
    pictures[i][0] = fixture::ReadFile(dir / "mid.png");
    pictures[i][1] = fixture::ReadFile(dir / "end.png");
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_NE(outputs[0].find("frame 20: run 1 -> world (12,36)"), std::string::npos) << outputs[0];
  EXPECT_FALSE(pictures[0][0].empty());
  EXPECT_TRUE(pictures[0][0] == pictures[1][0]);
  EXPECT_TRUE(pictures[0][1] == pictures[1][1]);
  EXPECT_FALSE(pictures[0][0] == pictures[0][1]);  // the squad moved in between
}

TEST(WalkE2E, ThePathOverlayFollowsTheFocusWhileItWalks) {
  // Yellow path pixels and red point markers only with --path, and only while a path remains.
  struct Case {
    bool path;
    int frames;
    bool drawn;
  };
  const Case cases[] = {{true, 20, true}, {false, 20, false}, {true, 200, false}};
  for (const Case& c : cases) {
    fixture::TempDir dir;
    std::vector<std::string> args = {"--size", "320,240", "--centre", "22,28", "--select", "0:0", "--move", "0:22,36",
                                     "--screenshot", dir / "shot.png"};
    if (c.path) args.push_back("--path");
    const SampleRun r = WalkRunSample(dir, c.frames, args);
    ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
    fixture::PngFile png;
    std::string error;
    ASSERT_TRUE(fixture::ParsePng(fixture::ReadFile(dir / "shot.png"), &png, &error)) << error;
    int yellow = 0, red = 0;
    for (size_t i = 0; i + 3 < png.rgba.size(); i += 4) {
      const uint8_t* p = &png.rgba[i];
      yellow += p[0] == 255 && p[1] == 230 && p[2] == 60;
      red += p[0] == 255 && p[1] == 90 && p[2] == 90;
    }
    EXPECT_EQ(yellow > 0, c.drawn) << c.path << " " << c.frames << ": " << yellow;
    EXPECT_EQ(red > 0, c.drawn) << c.path << " " << c.frames << ": " << red;
  }
}

// The overlay runs from where the focus unit stands through the points it has still to reach:
// the point its walk started from lies behind it and gets no marker.
TEST(WalkE2E, ThePathOverlayStartsAtTheUnit) {
  fixture::TempDir dir;
  const SampleRun r = WalkRunSample(dir, 20, {"--size", "320,240", "--centre", "22,28", "--select", "0:0", "--move",
                                              "0:22,36", "--path", "--trace-screen", "0", "--trace-move",
                                              "--screenshot", dir / "shot.png"});
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
  // From the printed lines: the walk's two points, the camera and the unit's cell at the end.
  int start[3] = {0, 0, 0}, goal[3] = {0, 0, 0}, cell[2] = {0, 0};
  long long camX = 0, camY = 0;
  int found = 0;
  for (const std::string& line : r.lines) {
    const size_t points = line.find("waypoints: ");
    if (points != std::string::npos) {
      found += std::sscanf(line.c_str() + points, "waypoints: (%d,%d,%d) (%d,%d,%d)", &start[0], &start[1], &start[2],
                           &goal[0], &goal[1], &goal[2]) == 6;
    }
    const size_t cam = line.find(" cam ");
    if (line.rfind("screen frame 19 ", 0) == 0 && cam != std::string::npos) {
      found += std::sscanf(line.c_str() + cam, " cam %lld,%lld", &camX, &camY) == 2;
    }
    const size_t at = line.find(" cell ");
    if (line.rfind("  [0] ", 0) == 0 && at != std::string::npos) {
      found += std::sscanf(line.c_str() + at, " cell %d, %d", &cell[0], &cell[1]) == 2;
    }
  }
  ASSERT_EQ(found, 3) << r.run.out;
  ASSERT_NE(cell[1], start[2]) << "the unit has not left its first cell";
  fixture::PngFile png;
  std::string error;
  ASSERT_TRUE(fixture::ParsePng(fixture::ReadFile(dir / "shot.png"), &png, &error)) << error;
  // The colour of the window pixel of a cell on the flat yard.
  auto colourAt = [&](int x, int y, int z) {
    const long long px = 6LL * (x - z) - camX, py = -7LL * y - 3LL * (x + z) - camY;
    EXPECT_TRUE(px >= 0 && py >= 0 && px < png.width && py < png.height) << px << "," << py;
    const uint8_t* p = &png.rgba[(static_cast<size_t>(py) * png.width + static_cast<size_t>(px)) * 4];
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  };
  constexpr uint32_t kLine = 0xffe63c, kMarker = 0xff5a5a;
  EXPECT_EQ(colourAt(cell[0], start[1], cell[1]), kLine);
  EXPECT_EQ(colourAt(goal[0], goal[1], goal[2]), kMarker);
  EXPECT_NE(colourAt(start[0], start[1], start[2]), kMarker);
  EXPECT_NE(colourAt(start[0], start[1], start[2]), kLine);
}

TEST(WalkE2E, CombatAndPlacingOrdersPrintTheirLines) {
  fixture::TempDir dir;
  const SampleRun r = WalkRunSample(
      dir, 4, {"--hurt", "0:2,5", "--hurt", "0:99", "--teleport", "0:raider2,30,40", "--teleport", "0:raider2",
               "--teleport", "0:raider2,x", "--kill", "1:raider1", "--kill", "1:nobody", "--place", "1:1,26,30",
               "--place", "1:1,2", "--select", "1:0", "--mode", "2:Single", "--mode", "2:Nope", "--hittest", "2:3,0",
               "--hittest", "2:3", "--attack", "3:77"});
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
  EXPECT_EQ(WalkStarting(r.lines, "frame "),
            (std::vector<std::string>{
                "frame 0: hurt 2 -> 5 hp: ok",
                "frame 0: hurt 99 -> 1 hp: no such entity",
                "frame 0: teleport 'raider2' (entity 3) to (30,40): ok",
                "frame 0: teleport 'raider2' (entity 3) to (0,0): refused",
                "frame 0: teleport 'raider2' (entity 3) to (0,0): refused",
                "frame 1: kill 'raider1' (entity 2): dead",
                "frame 1: kill 'nobody' (entity -1): refused",
                "frame 1: place 1 at world (26,30): ok",
                "frame 1: select 0 ranger1",
                "frame 2: weapon mode 0 -> Single: ok",
                "frame 2: weapon mode 0 -> Nope: refused",
                "frame 3: attack 0 -> 77 (?): chance 0% [skill 0 acc 0 rangeClass 0 rangePen 0 close 0 ac 0 dodge 0 "
                "cover 0 down 0 big 0 dist 0.00]  REFUSED: no such entity",
            }))
      << r.run.out;
  // A count of 0 rolls nothing; the line has no frame prefix.
  const std::vector<std::string> hittest = WalkStarting(r.lines, "HITTEST ");
  ASSERT_EQ(hittest.size(), 1u) << r.run.out;
  EXPECT_EQ(hittest[0].rfind("HITTEST attacker=0 target=3 n=0 dist=", 0), 0u) << hittest[0];
  EXPECT_NE(hittest[0].find(" shots=0 hits=0 observed=0.00% [skill "), std::string::npos) << hittest[0];
}

#endif  // KORVANE_BIN

}  // namespace
