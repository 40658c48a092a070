// The real korvane over an asset folder whose ".iwk" archive holds the mission and is damaged:
// the run names the archive's problem and ends with an exit code, never a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/damage.h"
#include "support/files.h"
#include "support/mission_builder.h"
#include "support/process.h"
#include "support/zip_builder.h"

namespace {

#ifdef KORVANE_BIN

using fixture::Bytes;
using fixture::ZipBuilder;
using fixture::ZipLayout;

// The sample mission with every file, the mission included, deflated into one archive.
ZipBuilder MissionArchive(const fixture::MissionBuilder& m) {
  ZipBuilder zip;
  zip.Deflated(m.missionPath, m.WorldBytes());
  for (const auto& [path, bytes] : m.files) zip.Deflated(path, bytes);
  return zip;
}

fixture::RunResult RunWithArchive(const fixture::TempDir& dir, const std::string& folder, const Bytes& archive,
                                  const std::string& missionPath) {
  const std::string root = dir / folder;
  fixture::WriteFile(root + "/data.iwk", archive);
  return fixture::Run(KORVANE_BIN, {"--assets", root, "--headless", "--no-sound", "--frames", "1", root + "/" + missionPath});
}

// Patches a little-endian 32-bit field of a built archive.
void PatchU32(Bytes* bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Each damage keeps the mission from loading. A damaged directory is named when the archive
// mounts; a damaged member reached through the mission's host path reports that path, as any
// file that cannot be read there does ("{root}" stands for the asset folder).
TEST(DamagedArchiveE2E, TheRunStopsOnADamagedArchive) {
  const fixture::MissionBuilder m = fixture::SampleMission();
  ASSERT_EQ(MissionArchive(m).members[0].name, m.missionPath);
  struct Case {
    const char* folder;
    Bytes archive;
    std::string message;
  };
  std::vector<Case> cases;
  {
    const Bytes good = MissionArchive(m).Build();
    cases.push_back({"cut", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
                     "resources: {root}/data.iwk: no end-of-central-directory record"});
  }
  {
    ZipLayout layout;
    Bytes bytes = MissionArchive(m).Build(&layout);
    PatchU32(&bytes, layout.end_offset + 16, 0xFFFFFFFFu);
    cases.push_back({"zip64", bytes, "resources: {root}/data.iwk: zip64 archives are not supported"});
  }
  {
    ZipBuilder zip = MissionArchive(m);
    zip.members[0].raw = Bytes{0xFF, 0xFF, 0xFF, 0xFF};  // block type 3 does not exist
    cases.push_back({"corrupt", zip.Build(), "cannot open {root}/" + m.missionPath});
  }
  {
    ZipLayout layout;
    Bytes bytes = MissionArchive(m).Build(&layout);
    PatchU32(&bytes, layout.local_offsets[0], 0xFFFFFFFFu);
    cases.push_back({"header", bytes, "cannot open {root}/" + m.missionPath});
  }
  {
    ZipBuilder zip = MissionArchive(m);
    zip.members[0].stated_size = 0x7FFFFFFFu;
    cases.push_back({"size", zip.Build(), "cannot open {root}/" + m.missionPath});
  }

  fixture::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string root = dir / c.folder;
    std::string message = c.message;
    message.replace(message.find("{root}"), 6, root);
    fixture::RunResult r = RunWithArchive(dir, c.folder, c.archive, m.missionPath);
    EXPECT_FALSE(fixture::Crashed(r)) << r.err;
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
}

// Damage anywhere in the archive: the run ends with an exit code of its own. The good archive
// runs the mission, so the damage is what the sweep tests.
TEST(DamagedArchiveE2E, MutatedArchivesNeverCrashTheRun) {
  const fixture::MissionBuilder m = fixture::SampleMission();
  const Bytes good = MissionArchive(m).Build();
  fixture::TempDir dir;
  fixture::RunResult sound = RunWithArchive(dir, "good", good, m.missionPath);
  ASSERT_EQ(sound.exit_code, 0) << sound.err;
  int index = 0;
  for (const Bytes& bad : fixture::Mutations(good, 6, 41)) {
    SCOPED_TRACE(index);
    fixture::RunResult r = RunWithArchive(dir, "mutated" + std::to_string(index++), bad, m.missionPath);
    EXPECT_FALSE(fixture::Crashed(r)) << r.err;
  }
  for (const Bytes& cut : fixture::Truncations(good, 4)) {
    SCOPED_TRACE(cut.size());
    fixture::RunResult r = RunWithArchive(dir, "cut" + std::to_string(cut.size()), cut, m.missionPath);
    EXPECT_FALSE(fixture::Crashed(r)) << r.err;
    EXPECT_NE(r.err.find(dir / ("cut" + std::to_string(cut.size())) + "/data.iwk"), std::string::npos) << r.err;
  }
}

#endif

}  // namespace
