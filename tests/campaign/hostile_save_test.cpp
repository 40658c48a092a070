// Saves built to cost a load as much memory as their bytes allow, refused or loaded within their
// bounds; and saves the game could not load back, which are never written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "campaign/campaign_state.h"
#include "campaign_fixture.h"
#include "resource/vfs.h"
#include "support/hostile_files.h"

namespace {

using fixture::Bytes;
using fixture::SaveList;

constexpr uint64_t kSaveLimit = uint64_t{128} << 20;

struct HostileSaves : ::testing::Test {
  fixture::TempDir dir;
  std::string folder;
  game::CampaignState running;

  void SetUp() override {
    folder = dir / "game";
    campaign_test::WriteGameFolder(folder, campaign_test::SmallCampaign().Build());
    std::string error;
    ASSERT_TRUE(running.New(folder, &error)) << error;
  }
};

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The length of the list a loaded state holds.
size_t ListLength(const game::CampaignState& s, SaveList list) {
  switch (list) {
    case SaveList::kPack: return s.roster.empty() ? 0 : s.roster[0].pack.size();
    case SaveList::kPool: return s.pool.size();
    case SaveList::kStock: return s.stock.size();
    case SaveList::kMembers: return s.roster.size();
    case SaveList::kVars: return s.vars.size();
  }
  return 0;
}

// Each list as long as the bytes allow, or far longer in memory than any campaign's, is refused
// with its section's message and changes nothing; the same lists of a thousand records load.
// Counted to the largest a 128 MiB save holds, one member's pack would take a gigabyte.
TEST_F(HostileSaves, ListsPastWhatALoadHoldsAreRefused) {
  struct Case {
    SaveList list;
    uint64_t count;
    const char* message;
  };
  const uint64_t largestPack = (kSaveLimit - 4096) / fixture::SaveListRecordBytes(SaveList::kPack);
  const uint64_t largestVars = (20000000 - 1000) / fixture::SaveListRecordBytes(SaveList::kVars);
  const Case cases[] = {
      {SaveList::kPack, largestPack, "bad roster section in save"},
      {SaveList::kPool, 9000000, "bad roster section in save"},
      {SaveList::kMembers, 900000, "bad roster section in save"},
      {SaveList::kStock, 3500000, "bad roster section in save"},
      {SaveList::kVars, largestVars, "bad campaign section in save"},
  };
  const Bytes before = running.SaveBytes("probe");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.list));
    std::string error;
    {
      const Bytes bytes = fixture::SaveWithLongList(c.list, c.count);
      ASSERT_LE(bytes.size(), kSaveLimit);
      EXPECT_FALSE(running.LoadSaveBytes(bytes, &error));
    }
    EXPECT_EQ(error, c.message);
    EXPECT_TRUE(running.SaveBytes("probe") == before);

    game::CampaignState loaded;
    ASSERT_TRUE(loaded.LoadSaveBytes(fixture::SaveWithLongList(c.list, 1000), &error)) << error;
    EXPECT_EQ(ListLength(loaded, c.list), 1000u);
  }
}

// Header pictures of transparent runs (63 pixels a byte) are kept while they are as small as
// portraits; eight of the largest edge in a 140 KB save are not decoded at all, and the save
// loads without them.
TEST_F(HostileSaves, HeaderPicturesOfRunsAreKeptOnlyWhileSmall) {
  std::string error;
  game::CampaignState s;
  ASSERT_TRUE(s.LoadSaveBytes(fixture::SaveWithTransparentPictures(1024), &error)) << error;
  EXPECT_TRUE(s.shotPixels.empty());
  EXPECT_EQ(s.shotWidth, 0);
  EXPECT_TRUE(s.portraits.empty());

  ASSERT_TRUE(s.LoadSaveBytes(fixture::SaveWithTransparentPictures(100), &error)) << error;
  EXPECT_EQ(s.shotWidth, 100);
  EXPECT_EQ(s.shotPixels, std::vector<uint8_t>(100 * 100 * 4, 0));
  ASSERT_EQ(s.portraits.size(), 6u);
  EXPECT_EQ(s.portraits[5].pixels, std::vector<uint8_t>(100 * 100 * 4, 0));
}

// A save read from an archive member is refused by the size its directory states, before a byte
// is inflated: a member of more than a gigabyte in a 1.1 MB archive gives the save's message. A
// member within the limit, its save followed by zeros, loads.
TEST_F(HostileSaves, AnArchiveMemberLargerThanASaveIsRefusedUnread) {
  const Bytes save = fixture::SaveWithLongList(SaveList::kPool, 3);
  const std::string name = dir / "gone/core/user/slot01.sav";
  for (uint32_t zeroMiB : {2u, 1100u}) {
    SCOPED_TRACE(zeroMiB);
    const Bytes before = running.SaveBytes("probe");
    const Bytes archive = fixture::ArchiveWithPaddedMember("user/slot01.sav", save, zeroMiB);
    fixture::WriteFile(dir / "core/saves.iwk", archive);
    qs::VfsReset();
    std::string error;
    ASSERT_EQ(qs::VfsMountAssetRoot(dir / "core", &error), 1) << error;
    const bool fits = zeroMiB < 128;
    EXPECT_EQ(running.LoadSave(name, &error), fits) << error;
    if (fits) {
      EXPECT_EQ(running.pool.size(), 3u);
    } else {
      EXPECT_EQ(error, "save file larger than 134217728 bytes: " + name);
      EXPECT_TRUE(running.SaveBytes("probe") == before);
    }
  }
  qs::VfsReset();
}

// A save the game could not load back is refused with its reason, and the file that stood at the
// path stays as it was, with no temporary file left beside it: a mission snapshot or a campaign
// section larger than a load reads of a blob, a snapshot the mission would not resume from, a
// save grown past the largest file a load reads (texts stored one byte a character come back at
// two), and lists a load would not hold.
TEST_F(HostileSaves, ASaveThatWouldNotLoadIsNotWritten) {
  const std::string blobLimit = " bytes is over the 20000000 bytes a load reads";
  struct Case {
    const char* name;
    std::function<void(game::CampaignState&)> make;
    std::string begins, ends;  // the message, around a size the test does not work out
  };
  const Case cases[] = {
      {"snapshot past the blob limit",
       [](game::CampaignState& s) {
         s.snapshot.assign(20000001, 7);
         s.snapshotName = "user/$$current$$/depot.sav";
       },
       "the save would not load: mission snapshot of 20000001" + blobLimit, ""},
      {"snapshot at the blob limit that is not a world",
       [](game::CampaignState& s) {
         s.snapshot.assign(20000000, 7);
         s.snapshotName = "user/$$current$$/depot.sav";
       },
       "the save would not load: mission snapshot would not resume: bad mission world: not a world file: tag='" +
           Repeated("\\x07", 64) + "'",
       ""},
      {"snapshot of a world that names no map",
       [](game::CampaignState& s) {
         s.snapshot = fixture::PropertyFloodWorld(1, 4000, "");
         s.snapshotName = "user/$$current$$/depot.sav";
       },
       "the save would not load: mission snapshot would not resume: mission world names no map", ""},
      {"campaign section past the blob limit",
       [](game::CampaignState& s) {
         s.file.columns = 2300;
         s.file.rows = 2300;
       },
       "the save would not load: blob user/$$current$$/save.cam of 2116", blobLimit},
      {"texts of one byte a character saved at two",
       [](game::CampaignState& s) {
         std::string error;
         ASSERT_TRUE(s.LoadSaveBytes(fixture::SaveWithNarrowTexts(66, 1 << 20), &error)) << error;
       },
       "save of 138", " bytes is over the 134217728 bytes a load reads"},
      {"a pool past the memory a load holds", [](game::CampaignState& s) { s.pool.resize(8400000); },
       "the save would not load: bad roster section in save", ""},
  };
  const std::string path = dir / "saves/slot01.sav";
  const Bytes older = running.SaveBytes("slot01");
  fixture::WriteFile(path, older);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::CampaignState s = running;
    c.make(s);
    std::string error;
    EXPECT_FALSE(s.Save(path, "slot01", &error));
    EXPECT_TRUE(error.starts_with(c.begins) && error.ends_with(c.ends)) << error;
    EXPECT_EQ(fixture::ReadFile(path), older);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "saves"), {}), 1);
  }
  // At the limits themselves the save is written and loads back whole, its mission resumable.
  const uint64_t bare = fixture::PropertyFloodWorld(1, 4000, "missions/depot.mis").size();
  running.snapshot = fixture::PropertyFloodWorld(1, 4000, "missions/depot.mis", static_cast<uint32_t>(20000000 - bare));
  ASSERT_EQ(running.snapshot.size(), 20000000u);
  running.snapshotName = "user/$$current$$/depot.sav";
  std::string error;
  ASSERT_TRUE(running.Save(path, "slot01", &error)) << error;
  game::CampaignState back;
  ASSERT_TRUE(back.LoadSave(path, &error)) << error;
  EXPECT_EQ(back.snapshot, running.snapshot);
}

}  // namespace
