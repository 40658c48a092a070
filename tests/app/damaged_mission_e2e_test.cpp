// The real korvane on missions whose world file or script is damaged: every run ends with a
// normal exit code and no sanitizer report, and a refused world is named with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/damage.h"
#include "support/files.h"
#include "support/mission_builder.h"
#include "support/process.h"
#include "support/script_builder.h"

namespace {

#ifdef KORVANE_BIN

using fixture::Bytes;
using fixture::MissionBuilder;

// The sample mission with a short trigger script after its entity file.
MissionBuilder ScriptedMission() {
  MissionBuilder m = fixture::SampleMission();
  fixture::TriggerSpec start;
  start.name = "start";
  start.If("Timer", fixture::EshBuilder().Raw("is", fixture::kTypeQualified, fixture::QualifiedPayload(1, 0, 0)))
      .Do("Wait", fixture::EshBuilder().Float("Seconds", 1));
  fixture::ScriptBuilder script;
  script.Zone("Camp", {0, 0, 0}, {4, 1, 4}).Team("Squad").Team("Raiders").Triggers({start});
  m.sections.push_back(script.Build());
  return m;
}

struct Outcome {
  fixture::RunResult run;
  std::string mission;  // the path as given to korvane
};

// Writes the mission's files once, then runs two frames with each world in place of its
// world file.
std::vector<Outcome> RunEach(const MissionBuilder& m, const std::vector<Bytes>& worlds) {
  fixture::TempDir dir;
  m.Write(dir.path);
  const std::string mission = dir / m.missionPath;
  std::vector<Outcome> outcomes;
  for (const Bytes& world : worlds) {
    fixture::WriteFile(mission, world);
    outcomes.push_back({fixture::Run(KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", "--headless",
                                                   "--frames", "2", mission}),
                        mission});
  }
  return outcomes;
}

// A normal end: no signal, no sanitizer report, and a refusal that names the mission.
void ExpectCleanEnd(const Outcome& o, const std::string& what) {
  const fixture::RunResult& r = o.run;
  EXPECT_FALSE(fixture::Crashed(r)) << what << "\n" << r.err;
  EXPECT_TRUE(r.exit_code >= 0 && r.exit_code <= 2) << what << ": exit " << r.exit_code << "\n" << r.err;
  if (r.exit_code == 1) {
    EXPECT_NE(r.err.find(o.mission + ": "), std::string::npos) << what << "\n" << r.err;
  }
}

TEST(DamagedMissionE2E, CutAndMutatedWorldsEndCleanly) {
  const MissionBuilder m = ScriptedMission();
  const Bytes stream = m.WorldStream();
  const size_t mapEnd = m.map.Build().size();
  // The exit code each world must give, where it is known: every cut of the file leaves the
  // zlib stream short, a stream cut inside the map leaves no map, and one cut after it only
  // loses entities or script records.
  std::vector<Bytes> worlds;
  std::vector<int> exitCodes;
  for (const Bytes& cut : fixture::Truncations(m.WorldBytes(), 3)) {
    worlds.push_back(cut);
    exitCodes.push_back(1);
  }
  for (const Bytes& cut : fixture::Truncations(stream, 5)) {
    worlds.push_back(fixture::WorldContainer(cut));
    exitCodes.push_back(cut.size() < mapEnd ? 1 : 0);
  }
  for (const Bytes& mutated : fixture::Mutations(stream, 8, 41)) {
    worlds.push_back(fixture::WorldContainer(mutated));
    exitCodes.push_back(-1);
  }
  const std::vector<Outcome> outcomes = RunEach(m, worlds);
  for (size_t i = 0; i < outcomes.size(); ++i) {
    const std::string what = "damaged world #" + std::to_string(i);
    ExpectCleanEnd(outcomes[i], what);
    if (exitCodes[i] >= 0) {
      EXPECT_EQ(outcomes[i].run.exit_code, exitCodes[i]) << what << "\n" << outcomes[i].run.err;
    }
  }
}

// Sets a 32-bit field of the stream at `offset`.
Bytes Patched(Bytes stream, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) stream.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
  return stream;
}

TEST(DamagedMissionE2E, HostileFieldsAreNamed) {
  const MissionBuilder m = ScriptedMission();
  MissionBuilder wide = m;
  wide.map.Bounds({INT32_MIN, 0, INT32_MIN}, {INT32_MAX, 8, INT32_MAX});
  const Bytes stream = m.WorldStream();
  // After "<mapManager>", "50" and the 60 header bytes: the prototype count.
  const size_t protoCount = fixture::ByteWriter().Token("<mapManager>", 50).Size() + 60;
  // After the map, "<entity_file>" and "3": the class count.
  const size_t classCount = m.map.Build().size() + fixture::ByteWriter().Token("<entity_file>", 3).Size();
  const std::string manager("<TriggerManager>", 17);
  const auto at = std::search(stream.begin(), stream.end(), manager.begin(), manager.end());
  ASSERT_NE(at, stream.end());
  // After the tag and "1": the trigger count.
  const size_t triggerCount = static_cast<size_t>(at - stream.begin()) + manager.size() + 2;
  // A terminal's clear-screen sequence before the world's tag.
  Bytes escaped = {0x1b, '[', '2', 'J'};
  const Bytes world = m.WorldBytes();
  escaped.insert(escaped.end(), world.begin(), world.end());

  struct Case {
    const char* what;
    Bytes world;
    int exitCode;
    std::string err;  // in stderr, after the mission's path when the world is refused
    std::string out;  // in stdout
  };
  const std::vector<Case> cases = {
      {"bounds of the whole 32-bit range", wide.WorldBytes(), 1,
       "navigation grid of 4294967296 x 4294967296 cells is too large", ""},
      {"prototype count all ones", fixture::WorldContainer(Patched(stream, protoCount, 0xFFFFFFFFu)), 1,
       "bad prototype count", ""},
      {"world size hint 2^31-1", fixture::WorldContainer(stream, 1, 0x7FFFFFFF), 0, "", "; script: 1 triggers"},
      {"class count all ones", fixture::WorldContainer(Patched(stream, classCount, 0xFFFFFFFFu)), 0,
       "mission entities: bad <entity_file> class count", ""},
      {"trigger count all ones", fixture::WorldContainer(Patched(stream, triggerCount, 0xFFFFFFFFu)), 0, "",
       "; script: implausible trigger count"},
      {"control bytes in the tag", escaped, 1, "not a world file: tag='\\x1b[2J<world>'\n", ""},
  };
  std::vector<Bytes> worlds;
  for (const Case& c : cases) worlds.push_back(c.world);
  const std::vector<Outcome> outcomes = RunEach(m, worlds);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Outcome& o = outcomes[i];
    ExpectCleanEnd(o, c.what);
    EXPECT_EQ(o.run.exit_code, c.exitCode) << c.what << "\n" << o.run.err;
    const std::string err = c.exitCode == 1 ? o.mission + ": " + c.err : c.err;
    EXPECT_NE(o.run.err.find(err), std::string::npos) << c.what << "\n" << o.run.err;
    EXPECT_NE(o.run.out.find(c.out), std::string::npos) << c.what << "\n" << o.run.out;
    EXPECT_EQ(o.run.err.find('\x1b'), std::string::npos) << c.what;  // bytes of the file come out escaped
  }
}

#endif

}  // namespace
