// Save games: the writer against the format written independently by the builder, a played
// campaign saved and loaded back field by field, saves written by the builder, and damaged
// saves that must fail cleanly and leave the running campaign as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "campaign/campaign_state.h"
#include "campaign_fixture.h"
#include "resource/reader.h"
#include "resource/world.h"
#include "support/damage.h"
#include "support/hostile_files.h"
#include "support/world_builder.h"

namespace {

using fixture::Bytes;

// A world save of a small mission, as a running mission would embed it.
Bytes MissionSnapshot() {
  qs::World world;
  std::string error;
  EXPECT_TRUE(world.LoadFromMemory(fixture::SyntheticWorld(4, 30, 12).Build(), "depot.mis", &error)) << error;
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(world.BuildSaveWorld(&bytes, qs::World::BuildSavePrefix("depot", 7.0f, 100, 7.0f, {}, {}), &error))
      << error;
  return bytes;
}

game::RosterItem Item(const std::string& name, int32_t count) {
  game::RosterItem item;
  item.name = name;
  item.displayName = "dn_" + name;
  item.itemType = "Weapon";
  item.entityPath = "entities/items/" + name + ".ent";
  item.sprite = "sprites/items/" + name;
  item.count = count;
  return item;
}

// A knife defined inside a unit's file: no entity path, only its own properties.
fixture::EshBuilder KnifeDefinition() {
  return fixture::EshBuilder().String("Display Name", "Old Knife").Int("Count", 1).Float("Weight", 0.5f);
}

qs::Esh EshOf(const Bytes& bytes) {
  qs::Esh block;
  qs::Reader r(bytes.data(), bytes.size());
  EXPECT_TRUE(block.Read(r, nullptr));
  return block;
}

Bytes BytesOf(const qs::Esh& block) {
  std::vector<uint8_t> out;
  if (!block.props.empty()) block.Write(&out);
  return out;
}

// A campaign after a trip and part of a mission: changed roster, stock, variables, mission
// states, a snapshot of the mission and the save header's pictures.
game::CampaignState PlayedCampaign(const std::string& folder) {
  game::CampaignState s;
  std::string error;
  EXPECT_TRUE(s.New(folder, &error)) << error;
  s.encountersOn = false;
  s.SetDestination(100, 50);
  for (int i = 0; i < 200 && s.travelling; ++i) s.Step(100);
  s.encountersOn = true;
  s.SetMissionState("Depot", game::kMissionVisited);
  s.SetVar("depot_done", "yes");
  s.SetVar("Alpha", "first");
  s.ApplyTag("mission02");
  s.stock["entities/items/grenade.ent"] = 7;
  game::RosterMember& lead = s.roster[0];
  lead.nameKey = "ranger";
  lead.rank = "Sergeant";
  lead.extraText = "\xe9t\xe9";  // bytes above 0x7f survive
  lead.hp = 31;
  lead.maxHp = 40;
  lead.xp = 1450;
  lead.level = 2;
  lead.hand1 = "entities/items/rifle.ent";
  lead.armour = "entities/items/vest.ent";
  lead.ammo = 12;
  lead.pack = {Item("knife", 1), Item("clip", 3), Item("medkit", 2)};
  // The lead came out of a mission: a rifle with 12 rounds, the vest, and a knife of his file's.
  lead.carried = true;
  lead.held.resize(game::kHeldSlots);
  lead.held[0] = Item("rifle", 1);
  lead.held[0].loadedRounds = 12;
  lead.held[2] = Item("vest", 1);
  lead.pack[0].entityPath.clear();
  lead.pack[0].definition = EshOf(KnifeDefinition().Build());
  lead.pack[1].loadedRounds = 4;
  s.missionCore = 0;
  s.roster[1].dead = true;
  s.roster[1].inSquad = false;
  s.reputation = -3;
  s.seed = 0xdeadbeef;
  s.targetX = 100.3;
  s.targetY = 12.7;
  s.travelling = true;
  s.targetMission = -1;
  s.title = "Ranger";
  s.location = "Depot";
  s.missionName = "Depot";
  s.snapshot = MissionSnapshot();
  s.snapshotName = "user/$$current$$/depot.sav";
  s.currentMission = "missions/depot.mis";
  s.shotWidth = 280;
  s.shotHeight = 165;
  s.shotPixels = fixture::CubePicture(280, 165, 3);
  for (int i = 0; i < 3; ++i) {
    game::CampaignState::SavePortrait p;
    p.width = i == 1 ? 64 : 25;  // 64 wide: runs of 63 and 1
    p.height = 33;
    p.pixels = fixture::CubePicture(p.width, p.height, 10 + i);
    p.id = 100 + i;
    s.portraits.push_back(p);
  }
  return s;
}

struct Campaign : ::testing::Test {
  fixture::TempDir dir;
  std::string folder;
  void SetUp() override {
    folder = dir / "game";
    campaign_test::WriteGameFolder(folder, campaign_test::SmallCampaign().Build());
  }
};

// The bytes the state should produce, written by the builder from the state's fields.
Bytes ExpectedSave(const game::CampaignState& s, const std::string& saveName, const std::string& dateLine) {
  fixture::SaveGameBuilder save;
  fixture::SaveHeaderBuilder& h = *save.header;
  h.saveName = saveName;
  h.title = s.title;
  h.location = s.location;
  h.dateLine = dateLine;
  auto resample = [&](int w, int hgt) {
    fixture::SaveImageSpec spec{w, hgt, {}};
    if (s.shotPixels.empty()) return fixture::SaveImageSpec{};
    for (int y = 0; y < hgt; ++y) {
      for (int x = 0; x < w; ++x) {
        size_t src = (static_cast<size_t>(y * s.shotHeight / hgt) * s.shotWidth + x * s.shotWidth / w) * 4;
        spec.rgba.insert(spec.rgba.end(), s.shotPixels.begin() + src, s.shotPixels.begin() + src + 4);
      }
    }
    return spec;
  };
  h.images[0] = resample(280, 165);
  h.images[1] = resample(128, 76);
  for (size_t i = 0; i < s.portraits.size() && i < 6; ++i) {
    if (s.portraits[i].width > 0) h.images[2 + i] = {s.portraits[i].width, s.portraits[i].height, s.portraits[i].pixels};
    h.ids[i] = s.portraits[i].id;
  }

  fixture::CampaignSectionBuilder cam;
  cam.campaignPath = "campaigns/iwk.cam";
  cam.columns = s.file.columns;
  cam.rows = s.file.rows;
  cam.currentMission = s.snapshotName;
  cam.clock = s.clock;
  for (const auto& [name, value] : s.vars) {
    cam.varNames.push_back(name);
    cam.varValues.push_back(value);
  }
  cam.spareX = static_cast<float>(s.spareX);
  cam.spareY = static_cast<float>(s.spareY);
  cam.posX = static_cast<float>(s.posX);
  cam.posY = static_cast<float>(s.posY);
  const char* kStates[] = {"Covered", "UnCovered", "Visited"};
  for (const game::CoreMission& c : s.cores) {
    cam.cores.push_back({c.name, c.locX, c.locY, c.radius, c.missionFile, kStates[c.state], c.isBunker});
  }
  for (const game::SpecialMission& sp : s.file.specials) {
    cam.specials.push_back({sp.name, sp.radius, sp.missionFile, sp.shouldMorph});
  }
  for (const game::ForceDef& f : s.file.forces) {
    fixture::ForceSpec spec;
    spec.name = f.name;
    spec.note = f.note;
    spec.minCount = f.minCount;
    spec.maxCount = f.maxCount;
    spec.enabled = f.enabled;
    spec.note2 = f.note2;
    for (const game::ForceMember& m : f.members) {
      spec.units.push_back(m.unit);
      spec.counts.push_back(m.count);
      spec.weights.push_back(m.weight);
    }
    cam.forces.push_back(spec);
  }
  cam.landscapes = s.file.landscapes;
  cam.prefabs = s.file.prefabs;
  for (const game::StockEntry& r : s.file.stock) cam.stock.push_back({r.tag, r.item, r.count});
  for (const game::RecruitEntry& r : s.file.recruits) cam.recruits.push_back({r.tag, r.recruit, r.action});
  cam.missionName = s.missionName;
  save.blobs.push_back({"user/$$current$$/save.cam", cam.Build()});
  if (!s.snapshot.empty()) save.blobs.push_back({s.snapshotName, s.snapshot});

  fixture::RosterSectionBuilder roster;
  for (const game::RosterMember& m : s.roster) {
    fixture::RosterMemberSpec spec{m.entityPath, m.nameKey, m.rank, m.extraText, m.hp, m.maxHp, m.xp, m.level,
                                   m.dead, m.inSquad, m.hand1, m.hand2, m.armour, m.ammo, {}, {}};
    const auto itemSpec = [](const game::RosterItem& i) {
      return fixture::RosterItemSpec{i.name,   i.displayName, i.itemType,     i.entityPath,
                                     i.sprite, i.count,       i.loadedRounds, BytesOf(i.definition)};
    };
    for (const game::RosterItem& i : m.pack) spec.pack.push_back(itemSpec(i));
    if (m.carried) {
      fixture::RosterGearSpec gear;
      for (size_t k = 0; k < 3; ++k) gear.held[k] = itemSpec(m.held[k]);
      for (const game::RosterItem& i : m.pack) gear.pack.push_back(itemSpec(i));
      spec.gear = gear;
    }
    roster.members.push_back(spec);
  }
  roster.gearCore = s.missionCore;
  roster.pool = s.pool;
  for (const auto& [item, count] : s.stock) roster.stock.push_back({item, count});
  roster.reputation = s.reputation;
  roster.encountersOn = s.encountersOn;
  roster.targetMission = s.targetMission;
  roster.travelling = s.travelling;
  roster.targetX = static_cast<float>(s.targetX);
  roster.targetY = static_cast<float>(s.targetY);
  roster.seed = s.seed;
  save.trailingRoster = roster.Build();
  return save.Build();
}

void ExpectSameCampaign(const game::CampaignState& a, const game::CampaignState& b) {
  ASSERT_EQ(a.roster.size(), b.roster.size());
  for (size_t i = 0; i < a.roster.size(); ++i) {
    const game::RosterMember &x = a.roster[i], &y = b.roster[i];
    EXPECT_EQ(x.entityPath, y.entityPath);
    EXPECT_EQ(x.nameKey, y.nameKey);
    EXPECT_EQ(x.rank, y.rank);
    EXPECT_EQ(x.extraText, y.extraText);
    EXPECT_EQ(std::make_tuple(x.hp, x.maxHp, x.xp, x.level, x.dead, x.inSquad, x.ammo),
              std::make_tuple(y.hp, y.maxHp, y.xp, y.level, y.dead, y.inSquad, y.ammo));
    EXPECT_EQ(std::make_tuple(x.hand1, x.hand2, x.armour), std::make_tuple(y.hand1, y.hand2, y.armour));
    ASSERT_EQ(x.pack.size(), y.pack.size());
    for (size_t k = 0; k < x.pack.size(); ++k) {
      const game::RosterItem &p = x.pack[k], &q = y.pack[k];
      EXPECT_EQ(std::make_tuple(p.name, p.displayName, p.itemType, p.entityPath, p.sprite, p.count, p.loadedRounds),
                std::make_tuple(q.name, q.displayName, q.itemType, q.entityPath, q.sprite, q.count, q.loadedRounds));
      EXPECT_TRUE(BytesOf(p.definition) == BytesOf(q.definition)) << i << " " << k;
    }
    EXPECT_EQ(x.carried, y.carried);
    ASSERT_EQ(x.held.size(), y.held.size());
    for (size_t k = 0; k < x.held.size(); ++k) {
      EXPECT_EQ(std::make_tuple(x.held[k].entityPath, x.held[k].loadedRounds, BytesOf(x.held[k].definition)),
                std::make_tuple(y.held[k].entityPath, y.held[k].loadedRounds, BytesOf(y.held[k].definition)));
    }
  }
  EXPECT_EQ(a.missionCore, b.missionCore);
  EXPECT_EQ(a.DeployedPaths(), b.DeployedPaths());
  EXPECT_EQ(a.pool, b.pool);
  EXPECT_EQ(a.stock, b.stock);
  EXPECT_EQ(a.vars, b.vars);
  ASSERT_EQ(a.cores.size(), b.cores.size());
  for (size_t i = 0; i < a.cores.size(); ++i) {
    const game::CoreMission &x = a.cores[i], &y = b.cores[i];
    EXPECT_EQ(std::make_tuple(x.name, x.missionFile, x.locX, x.locY, x.radius, x.state, x.isBunker),
              std::make_tuple(y.name, y.missionFile, y.locX, y.locY, y.radius, y.state, y.isBunker));
  }
  EXPECT_EQ(a.clock, b.clock);
  EXPECT_EQ(static_cast<float>(a.posX), b.posX);
  EXPECT_EQ(static_cast<float>(a.posY), b.posY);
  EXPECT_EQ(static_cast<float>(a.spareX), b.spareX);
  EXPECT_EQ(static_cast<float>(a.targetX), b.targetX);
  EXPECT_EQ(static_cast<float>(a.targetY), b.targetY);
  EXPECT_EQ(std::make_tuple(a.travelling, a.targetMission, a.seed, a.reputation, a.encountersOn),
            std::make_tuple(b.travelling, b.targetMission, b.seed, b.reputation, b.encountersOn));
  EXPECT_EQ(a.snapshot, b.snapshot);
  EXPECT_EQ(a.snapshotName, b.snapshotName);
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.location, b.location);
  EXPECT_EQ(std::make_tuple(a.shotWidth, a.shotHeight), std::make_tuple(b.shotWidth, b.shotHeight));
  EXPECT_TRUE(a.shotPixels == b.shotPixels);
  ASSERT_EQ(a.portraits.size(), b.portraits.size());
  for (size_t i = 0; i < a.portraits.size(); ++i) {
    EXPECT_EQ(std::make_tuple(a.portraits[i].width, a.portraits[i].height, a.portraits[i].id),
              std::make_tuple(b.portraits[i].width, b.portraits[i].height, b.portraits[i].id));
    EXPECT_TRUE(a.portraits[i].pixels == b.portraits[i].pixels) << i;
  }
}

TEST_F(Campaign, TheWriterFollowsTheFormat) {
  game::CampaignState s = PlayedCampaign(folder);
  s.clock = 0;
  const Bytes expected = ExpectedSave(s, "slot03", "Jan 1 2197.  06:29");
  EXPECT_TRUE(s.SaveBytes("slot03") == expected);

  // On the world map: one blob, no pictures, fewer portraits.
  s.snapshot.clear();
  s.shotPixels.clear();
  s.portraits.resize(1);
  s.portraits[0].width = 0;
  s.portraits[0].pixels.clear();
  s.clock = 86400000LL * 40 + 3600000;
  EXPECT_TRUE(s.SaveBytes("x") == ExpectedSave(s, "x", "Feb 10 2197.  07:29"));
}

TEST_F(Campaign, APlayedCampaignComesBackFieldByField) {
  game::CampaignState played = PlayedCampaign(folder);
  const std::string path = dir / "saves/slot01.sav";
  std::filesystem::create_directories(dir / "saves");
  std::string error;
  ASSERT_TRUE(played.Save(path, "label", &error)) << error;

  game::CampaignState loaded;
  ASSERT_TRUE(loaded.New(folder, &error)) << error;
  ASSERT_TRUE(loaded.LoadSave(path, &error)) << error;
  ExpectSameCampaign(played, loaded);
  EXPECT_EQ(loaded.currentMission, "user/$$current$$/depot.sav");
  EXPECT_EQ(loaded.campaignPath, "campaigns/iwk.cam");

  // The embedded world save reads as the mission's world save.
  qs::World world;
  ASSERT_TRUE(world.LoadFromMemory(loaded.snapshot, loaded.snapshotName, &error)) << error;
  EXPECT_TRUE(world.isSave);
  EXPECT_EQ(world.saveName, "depot");

  // The generator goes on where it stopped.
  EXPECT_EQ(played.Rand(), loaded.Rand());

  game::SaveGameHeader header;
  ASSERT_TRUE(game::CampaignState::ReadHeaderOnly(path, &header, &error)) << error;
  EXPECT_EQ(header.saveName, "slot01");
  EXPECT_EQ(header.title, "Ranger");
  EXPECT_EQ(header.location, "Depot");
  EXPECT_EQ(header.version, 2);

  // Saving what was loaded gives the same file, once the shell has named the mission again.
  loaded.missionName = played.missionName;
  const std::string again = dir / "saves/slot02.sav";
  ASSERT_TRUE(loaded.Save(again, "label", &error)) << error;
  const Bytes a = fixture::ReadFile(again), b = played.SaveBytes("slot02");
  ASSERT_EQ(a.size(), b.size());
  size_t first = 0;
  while (first < a.size() && a[first] == b[first]) ++first;
  EXPECT_EQ(first, a.size());
}

TEST_F(Campaign, SaveNames) {
  game::CampaignState s = PlayedCampaign(folder);
  std::filesystem::create_directories(dir / "s");
  struct Case {
    std::string file, name;
  } cases[] = {{"slot03.sav", "slot03"}, {"a.b.sav", "a.b"}, {".sav", "label"}, {"plain", "plain"}};
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(s.Save(dir / ("s/" + c.file), "label", &error)) << error;
    game::SaveGameHeader header;
    ASSERT_TRUE(game::CampaignState::ReadHeaderOnly(dir / ("s/" + c.file), &header, &error)) << error;
    EXPECT_EQ(header.saveName, c.name) << c.file;
  }
}

TEST_F(Campaign, SavesWrittenByTheBuilder) {
  game::CampaignState s;
  std::string error;
  ASSERT_TRUE(s.New(folder, &error)) << error;

  fixture::CampaignSectionBuilder cam;
  cam.campaignPath = "campaigns/iwk.cam";
  cam.varNames = {"b", "a", "c"};
  cam.varValues = {"2", "1"};
  cam.cores = {{"Depot", 1, 2, 30, "missions/depot.mis", "Visited", true},
               {"Fort", 3, 4, 10, "missions/fort.mis", "visited", false}};
  cam.rawCores.push_back(fixture::EshBuilder().String("Name", "Bare").String("State", "UnCovered", 9));
  cam.rawCores.push_back(fixture::EshBuilder().Int("Name", 5).Bool("Radius", true));
  cam.posX = 100.3f;
  cam.clock = (int64_t{3} << 32) + 17;
  fixture::RosterSectionBuilder roster;
  fixture::RosterMemberSpec m;
  m.entityPath = "entities/units/ranger.ent";
  m.dead = true;
  m.inSquad = false;
  m.pack = {{"knife", "", "", "entities/items/knife.ent", "", 1, -1, {}},
            {"a", "b", "c", "d", "e", 4, -1, {}},
            {"x", "", "", "", "", 9, -1, {}}};
  roster.members = {m, fixture::RosterMemberSpec{}};
  roster.pool = {"entities/units/scout.ent"};
  roster.stock = {{"a.ent", 1}, {"a.ent", 5}};
  roster.targetMission = -1;
  roster.targetX = 100.3f;
  roster.seed = 99;

  for (bool asBlob : {false, true}) {
    fixture::SaveGameBuilder save;
    save.header->title = "T";
    save.blobs.push_back({"user/$$current$$/save.cam", cam.Build()});
    save.blobs.push_back({"user/other.txt", Bytes{1, 2, 3}});
    if (asBlob) {
      save.blobs.push_back({"user/$$current$$/roster.vx4k", roster.Build()});
    } else {
      save.trailingRoster = roster.Build();
    }
    game::CampaignState t = s;
    ASSERT_TRUE(t.LoadSaveBytes(save.Build(), &error)) << error;
    EXPECT_EQ(t.vars, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
    ASSERT_EQ(t.cores.size(), 4u);
    EXPECT_EQ(t.cores[0].state, game::kMissionVisited);
    EXPECT_TRUE(t.cores[0].isBunker);
    EXPECT_EQ(t.cores[1].state, game::kMissionCovered);  // the lower-case word is not known
    EXPECT_EQ(t.cores[2].state, game::kMissionUnCovered);
    EXPECT_EQ(t.cores[2].radius, 37);
    EXPECT_EQ(t.cores[3].name, "");  // properties of another type keep the defaults
    EXPECT_EQ(t.cores[3].radius, 37);
    EXPECT_FALSE(t.cores[0].vehicleMission);
    EXPECT_EQ(t.clock, (int64_t{3} << 32) + 17);
    EXPECT_EQ(t.posX, static_cast<double>(100.3f));
    ASSERT_EQ(t.roster.size(), 2u);
    EXPECT_TRUE(t.roster[0].dead);
    EXPECT_FALSE(t.roster[0].inSquad);
    EXPECT_EQ(t.roster[0].pack.size(), 3u);
    EXPECT_EQ(t.roster[0].pack[1].count, 4);
    EXPECT_EQ(t.roster[1].level, 1);
    EXPECT_EQ(t.stock, (std::map<std::string, int32_t>{{"a.ent", 5}}));
    EXPECT_EQ(t.targetMission, -1);
    EXPECT_EQ(t.targetX, static_cast<double>(100.3f));
    EXPECT_EQ(t.seed, 99u);
    // A roster without the gear record: no core is named, nobody carried gear out.
    EXPECT_EQ(t.missionCore, game::kMissionCoreUnknown);
    EXPECT_FALSE(t.roster[0].carried);
    EXPECT_EQ(t.title, "T");
    EXPECT_TRUE(t.snapshot.empty());
    EXPECT_EQ(t.file.cores.size(), 2u);  // the campaign file is not touched
  }

  // Without a header, and without a roster (a save of the shipped game): loads, roster empty,
  // pool kept.
  fixture::SaveGameBuilder bare;
  bare.header.reset();
  bare.blobs.push_back({"save.cam", cam.Build()});
  game::CampaignState t = s;
  t.title = "old";
  ASSERT_TRUE(t.LoadSaveBytes(bare.Build(), &error)) << error;
  EXPECT_TRUE(t.roster.empty());
  EXPECT_EQ(t.pool, s.pool);
  EXPECT_EQ(t.title, "");
  bare.trailingRoster = Bytes{'X', 'Y', 0, 0, 1};  // not a roster: still a shipped save
  ASSERT_TRUE(t.LoadSaveBytes(bare.Build(), &error)) << error;

  // A blob over 20,000,000 bytes is passed over.
  fixture::SaveGameBuilder big;
  big.blobs.push_back({"save.cam", cam.Build()});
  big.blobs.push_back({"huge.sav", Bytes(20000001, 7)});
  big.trailingRoster = roster.Build();
  ASSERT_TRUE(t.LoadSaveBytes(big.Build(), &error)) << error;
  EXPECT_TRUE(t.snapshot.empty());
  EXPECT_EQ(t.roster.size(), 2u);
}

TEST_F(Campaign, RefusedSavesHaveTheirMessages) {
  fixture::CampaignSectionBuilder cam;
  fixture::RosterSectionBuilder roster;
  roster.members.resize(2);
  roster.pool = {"a", "b", "c"};
  auto save = [&](auto change) {
    fixture::SaveGameBuilder b;
    b.blobs.push_back({"user/$$current$$/save.cam", cam.Build()});
    b.trailingRoster = roster.Build();
    change(b);
    return b.Build();
  };
  struct Case {
    const char* what;
    Bytes bytes;
    std::string message;
  };
  fixture::CampaignSectionBuilder noRef;
  noRef.reference = 0;
  fixture::CampaignSectionBuilder badVars;
  badVars.varTag = "vars";
  const Bytes good = save([](fixture::SaveGameBuilder&) {});
  const Bytes rosterBytes = roster.Build();
  // The gear record must repeat each carried member's pack entry by entry.
  fixture::RosterSectionBuilder unevenGear = roster;
  unevenGear.gearCore = 0;
  unevenGear.members[0].pack.resize(1);
  unevenGear.members[0].gear = fixture::RosterGearSpec{};
  unevenGear.members[0].gear->pack.resize(2);
  // A count claiming more records than the bytes after it could hold, at `offset` from `token`.
  const auto claim = [&good](const std::string& token, size_t offset) {
    Bytes bytes = good;
    const auto at = std::search(bytes.begin(), bytes.end(), token.begin(), token.end());
    EXPECT_NE(at, bytes.end()) << token;
    if (at == bytes.end()) return bytes;
    for (size_t k = 0; k < 4; ++k) at[static_cast<std::ptrdiff_t>(offset + k)] = 0xff;
    return bytes;
  };
  // Offsets past the roster's token (16 bytes) and count: a bare member is 54 bytes, its pack's
  // count 50 bytes in; then the pool (4 + three one-letter texts of 6 bytes) and the stock. Past
  // the variable table's token (17 bytes): the two lists' counts and four floats, then the cores.
  const std::string rosterToken = "<vx4k_roster>", varsToken = "varTableHeader";
  std::vector<Case> cases = {
      {"another second block", save([](fixture::SaveGameBuilder& b) { b.listTag = "<campaign>"; }),
       "not a save: tag='<campaign>'"},
      {"cut inside the header", Bytes(good.begin(), good.begin() + 40), "not a save: tag=''"},
      {"a token of control bytes", save([](fixture::SaveGameBuilder& b) { b.listTag = "\x1b[2J\r"; }),
       "not a save: tag='\\x1b[2J\\x0d'"},
      {"no campaign blob", save([](fixture::SaveGameBuilder& b) { b.blobs[0].first = "x.txt"; }),
       "save is missing its campaign section"},
      {"a reference flag of 0", save([&](fixture::SaveGameBuilder& b) { b.blobs[0].second = noRef.Build(); }),
       "bad campaign section in save"},
      {"another variable table", save([&](fixture::SaveGameBuilder& b) { b.blobs[0].second = badVars.Build(); }),
       "bad campaign section in save"},
      {"a campaign blob cut short",
       save([&](fixture::SaveGameBuilder& b) { b.blobs[0].second.resize(60); }),
       "bad campaign section in save"},
      {"a roster blob that is not one",
       save([](fixture::SaveGameBuilder& b) { b.blobs.push_back({"roster.vx4k", Bytes{'<', 'x', 0, '1', 0}}); }),
       "bad roster section in save"},
      // A roster cut inside its pool is a damaged save, not one of the shipped game.
      {"a roster cut in its pool", Bytes(good.begin(), good.end() - 40), "bad roster section in save"},
      {"a roster cut in its token", Bytes(good.begin(), good.end() - static_cast<long>(rosterBytes.size()) + 5),
       "bad roster section in save"},
      {"a blob list cut short", Bytes(good.begin(), good.end() - static_cast<long>(rosterBytes.size()) - 3),
       "truncated save: read past end"},
      {"a gear record whose pack count differs from the roster's",
       save([&](fixture::SaveGameBuilder& b) { b.trailingRoster = unevenGear.Build(); }), "bad roster section in save"},
      {"a member count", claim(rosterToken, 16), "bad roster section in save"},
      {"a pack count", claim(rosterToken, 16 + 4 + 50), "bad roster section in save"},
      {"a pool count", claim(rosterToken, 16 + 4 + 2 * 54), "bad roster section in save"},
      {"a stock count", claim(rosterToken, 16 + 4 + 2 * 54 + 4 + 3 * 6), "bad roster section in save"},
      {"a variable count", claim(varsToken, 17), "bad campaign section in save"},
      {"a core count", claim(varsToken, 17 + 4 + 4 + 16), "bad campaign section in save"},
  };
  game::CampaignState s;
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(s.LoadSaveBytes(c.bytes, &error)) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
  }

  fixture::TempDir d;
  game::SaveGameHeader header;
  std::string error;
  fixture::WriteFile(d / "a.sav", Bytes(good.begin() + 5, good.end()));
  EXPECT_FALSE(game::CampaignState::ReadHeaderOnly(d / "a.sav", &header, &error));
  EXPECT_EQ(error, "no <saveh> block");
  EXPECT_FALSE(game::CampaignState::ReadHeaderOnly(d / "missing.sav", &header, &error));
  EXPECT_EQ(error.rfind("cannot open ", 0), 0u);
  EXPECT_FALSE(s.LoadSave(d / "missing.sav", &error));
}

// Every cut and a few hundred mutated copies of a good save: a load either succeeds or fails
// with a message, and a failed one leaves the running campaign exactly as it was.
TEST_F(Campaign, DamagedSavesLeaveTheCampaignUnchanged) {
  game::CampaignState played = PlayedCampaign(folder);
  // Keep the copies small: the snapshot need not be a world here, and the portraits stand for
  // the pictures.
  played.snapshot.resize(600);
  played.shotPixels.clear();
  const Bytes good = played.SaveBytes("slot01");
  game::CampaignState running;
  std::string error;
  ASSERT_TRUE(running.New(folder, &error)) << error;
  running.SetVar("running", "1");
  running.Logf("x");
  const Bytes before = running.SaveBytes("probe");

  // One state for all copies: a refused load must leave it as it was, so it is only
  // replaced after a load that succeeded.
  game::CampaignState s = running;
  size_t loaded = 0;
  for (const Bytes& bytes : fixture::Truncations(good, 300)) {
    if (s.LoadSaveBytes(bytes, &error)) {
      ++loaded;
      s = running;
      continue;
    }
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(s.SaveBytes("probe") == before) << bytes.size();
  }
  EXPECT_EQ(loaded, 0u);  // every cut of a save with a roster is refused
  for (const Bytes& bytes : fixture::Mutations(good, 300, 7)) {
    if (s.LoadSaveBytes(bytes, &error)) {
      // A loaded state must be usable: travel and save again.
      s.SetDestination(s.targetX, s.targetY);
      s.Step(100);
      s.SaveBytes("again");
      s = running;
      continue;
    }
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(s.SaveBytes("probe") == before);
  }
}

// Pictures sized from the file are held to the bytes present and a sane size; pictures of
// the state that do not cover their size are not read past their end.
TEST_F(Campaign, PictureSizesAreChecked) {
  fixture::CampaignSectionBuilder cam;
  fixture::SaveGameBuilder save;
  save.blobs.push_back({"save.cam", cam.Build()});
  save.trailingRoster = fixture::RosterSectionBuilder{}.Build();
  fixture::SaveHeaderBuilder& h = *save.header;
  h.images[0] = {4, 2, fixture::CubePicture(4, 2, 1)};
  h.images[2] = {2000, 2, fixture::CubePicture(2000, 2, 1)};  // wider than any save picture
  h.images[3] = {3, 3, fixture::CubePicture(3, 3, 1)};
  Bytes bytes = save.Build();
  game::CampaignState s;
  std::string error;
  ASSERT_TRUE(s.LoadSaveBytes(bytes, &error)) << error;
  EXPECT_EQ(s.shotWidth, 4);
  EXPECT_EQ(s.shotPixels, fixture::CubePicture(4, 2, 1));
  ASSERT_EQ(s.portraits.size(), 2u);
  EXPECT_TRUE(s.portraits[0].pixels.empty());
  EXPECT_EQ(s.portraits[1].pixels, fixture::CubePicture(3, 3, 1));

  // A screenshot header that claims 32768 x 32768 over a few bytes of runs: no picture, no
  // gigabyte buffer.
  Bytes token = {'<', 'z', 'a', 'r', '>', 0, '4', 0, 4, 0, 0, 0, 2, 0, 0, 0};
  auto at = std::search(bytes.begin(), bytes.end(), token.begin(), token.end());
  ASSERT_NE(at, bytes.end());
  at[8] = 0;
  at[9] = 0x80;
  at[12] = 0;
  at[13] = 0x80;
  ASSERT_TRUE(s.LoadSaveBytes(bytes, &error)) << error;
  EXPECT_TRUE(s.shotPixels.empty());
  EXPECT_EQ(s.shotWidth, 0);

  // The state's own pictures: sizes their pixels do not cover are written as empty images.
  game::CampaignState w;
  w.shotWidth = 280;
  w.shotHeight = 165;
  w.shotPixels.assign(40, 9);
  game::CampaignState::SavePortrait p;
  p.width = 25;
  p.height = 33;
  p.pixels.assign(100, 1);
  p.id = 5;
  w.portraits = {p};
  game::CampaignState back;
  ASSERT_TRUE(back.LoadSaveBytes(w.SaveBytes("x"), &error)) << error;
  EXPECT_TRUE(back.shotPixels.empty());
  ASSERT_EQ(back.portraits.size(), 1u);
  EXPECT_TRUE(back.portraits[0].pixels.empty());
  EXPECT_EQ(back.portraits[0].id, 5);
}

// Saves in a child process that may not write a byte, so the first write ends it as a killed
// save would end, leaving no core; returns the signal that ended it, or 0.
int SaveKilledAtItsFirstWrite(game::CampaignState& s, const std::string& path) {
  pid_t child = fork();
  if (child < 0) return 0;
  if (child == 0) {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    setrlimit(RLIMIT_FSIZE, &none);
    std::string error;
    s.Save(path, "label", &error);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// A save that cannot be written completely leaves the older save as it was and no stray
// temporary file. The child process runs under a small file-size limit.
TEST_F(Campaign, AFailedSaveKeepsTheOlderOne) {
  const std::string saves = dir / "saves";
  std::filesystem::create_directories(saves);
  const std::string path = saves + "/slot01.sav";
  const Bytes older = {'o', 'l', 'd'};
  fixture::WriteFile(path, older);
  game::CampaignState s = PlayedCampaign(folder);
  ASSERT_GT(s.SaveBytes("slot01").size(), 8192u);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    bool saved = s.Save(path, "label", &error);
    _exit(!saved && error.rfind("cannot write " + path, 0) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(fixture::ReadFile(path), older);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(saves)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u);

  std::string error;
  EXPECT_FALSE(s.Save(dir / "no/such/folder/slot.sav", "x", &error));
  EXPECT_EQ(error.rfind("cannot write " + (dir / "no/such/folder/slot.sav"), 0), 0u) << error;
}

// A save killed at its first write (as by kill -9) leaves its empty temporary file and the older
// save as it was. The next save of that slot takes the leftover over and touches nothing else in
// the folder, not even another slot's leftover.
TEST_F(Campaign, TheNextSaveTakesOverTheLeftoverOfAnInterruptedOne) {
  const std::string saves = dir / "saves";
  const std::string path = saves + "/slot01.sav";
  const std::string leftover = path + ".korvane-tmp";
  const std::map<std::string, std::string> others = {{"slot01.sav.bak", "backup"},
                                                     {"slot02.sav", "another save"},
                                                     {"slot02.sav.korvane-tmp", "another leftover"},
                                                     {"notes.txt", "notes"}};
  for (const auto& [name, text] : others) fixture::WriteFile(saves + "/" + name, text);
  fixture::WriteFile(path, std::string("old"));
  game::CampaignState s = PlayedCampaign(folder);

  EXPECT_EQ(SaveKilledAtItsFirstWrite(s, path), SIGXFSZ);
  EXPECT_EQ(fixture::ReadText(path), "old");
  ASSERT_TRUE(std::filesystem::exists(leftover));
  EXPECT_EQ(std::filesystem::file_size(leftover), 0u);

  std::string error;
  ASSERT_TRUE(s.Save(path, "label", &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_EQ(fixture::ReadFile(path), s.SaveBytes("slot01"));
  game::CampaignState back;
  EXPECT_TRUE(back.LoadSave(path, &error)) << error;
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(saves)) {
    ++entries;
    const std::string name = entry.path().filename().string();
    if (name != "slot01.sav") {
      EXPECT_EQ(fixture::ReadText(entry.path().string()), others.at(name)) << name;
    }
  }
  EXPECT_EQ(entries, others.size() + 1);
}

// A file in the save folder larger than any save can be is refused before it is read (the test
// file is sparse: it takes no room on the disk); one of exactly that size, a save followed by
// zeros, still loads.
TEST_F(Campaign, AFileLargerThanAnySaveIsRefusedUnread) {
  const std::string saves = dir / "saves";
  const std::string path = saves + "/slot01.sav";
  game::CampaignState played = PlayedCampaign(folder);
  const Bytes good = played.SaveBytes("slot01");
  fixture::WriteFile(path, good);
  const uint64_t limit = uint64_t{128} << 20;
  game::CampaignState running;
  std::string error;
  ASSERT_TRUE(running.New(folder, &error)) << error;
  const Bytes before = running.SaveBytes("probe");

  std::filesystem::resize_file(path, limit + 1);
  EXPECT_FALSE(running.LoadSave(path, &error));
  EXPECT_EQ(error, "save file larger than 134217728 bytes: " + path);
  EXPECT_TRUE(running.SaveBytes("probe") == before);
  game::SaveGameHeader header;
  EXPECT_TRUE(game::CampaignState::ReadHeaderOnly(path, &header, &error)) << error;
  EXPECT_EQ(header.saveName, "slot01");

  std::filesystem::resize_file(path, limit);
  ASSERT_TRUE(running.LoadSave(path, &error)) << error;
  EXPECT_EQ(running.snapshot, played.snapshot);
  EXPECT_EQ(running.roster.size(), played.roster.size());
}

// Saves at the edges of the file system: names up to the longest a folder takes, a pipe at
// the save's name, and something other than a leftover under the temporary file's name.
TEST_F(Campaign, SavesAtTheFileSystemsEdges) {
  const std::string saves = dir / "saves";
  std::filesystem::create_directories(saves);
  game::CampaignState s = PlayedCampaign(folder);
  std::string error;
  for (const size_t length : {243u, 244u, 250u, 255u}) {
    const std::string name = std::string(length - 4, 's') + ".sav";
    ASSERT_TRUE(s.Save(saves + "/" + name, "slot", &error)) << length << ": " << error;
    game::CampaignState back;
    ASSERT_TRUE(back.LoadSave(saves + "/" + name, &error)) << length << ": " << error;
    EXPECT_EQ(back.snapshot, s.snapshot);
    std::filesystem::remove(saves + "/" + name);
  }
  EXPECT_TRUE(std::filesystem::is_empty(saves));

  // A save of a long name killed at its first write leaves its temporary file, under a name
  // that fits; the next save takes it over.
  const std::string longPath = saves + "/" + std::string(251, 'l') + ".sav";
  EXPECT_EQ(SaveKilledAtItsFirstWrite(s, longPath), SIGXFSZ);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(saves)) left.push_back(entry.path().filename());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_LE(left[0].size(), 255u);
  ASSERT_TRUE(s.Save(longPath, "label", &error)) << error;
  left.clear();
  for (const auto& entry : std::filesystem::directory_iterator(saves)) left.push_back(entry.path().string());
  EXPECT_EQ(left, std::vector<std::string>{longPath});
  std::filesystem::remove(longPath);

  // A pipe that nothing reads: the save fails at once and the pipe stays.
  const std::string pipe = saves + "/slot02.sav";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(s.Save(pipe, "slot", &error));
  EXPECT_EQ(error, "cannot write " + pipe + ": it is a pipe that nothing reads");
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  // Nor does a load wait on it.
  EXPECT_FALSE(s.LoadSave(pipe, &error));
  EXPECT_EQ(error, "cannot size " + pipe);

  // A link under the temporary name is left alone; the message says what is in the way.
  const std::string path = saves + "/slot03.sav";
  fixture::WriteFile(path, std::string("old"));
  std::filesystem::create_symlink(saves + "/elsewhere", path + ".korvane-tmp");
  EXPECT_FALSE(s.Save(path, "slot", &error));
  EXPECT_EQ(error, "cannot write " + path + ": the temporary name " + path + ".korvane-tmp is taken by a symbolic link");
  EXPECT_EQ(fixture::ReadText(path), "old");
  EXPECT_TRUE(std::filesystem::is_symlink(path + ".korvane-tmp"));
  EXPECT_FALSE(std::filesystem::exists(saves + "/elsewhere"));
}

// The reading end of a pipe that waits until the writer has filled the pipe (and so waits for
// room), then either reads it in small pieces to its end, or closes it unread: a reader slower
// than its writer by design, or one that leaves early. It gives up waiting once the writer is
// done, so a writer that never fills the pipe cannot hang the test.
struct PipeReaderAfterFull {
  int fd = -1;
  std::vector<uint8_t> got;
  std::atomic<bool> writerDone{false};
  std::thread thread;

  PipeReaderAfterFull(const std::string& pipe, bool leave) {
    fd = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);  // before the writer, which needs a reader
    if (fd < 0) return;
    thread = std::thread([this, leave] {
      const int capacity = fcntl(fd, F_GETPIPE_SZ);
      int queued = 0;
      while (!writerDone && (ioctl(fd, FIONREAD, &queued) != 0 || queued < capacity)) std::this_thread::yield();
      if (leave) {
        close(fd);
        return;
      }
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      uint8_t piece[64];
      for (ssize_t n; (n = read(fd, piece, sizeof piece)) > 0;) got.insert(got.end(), piece, piece + n);
      close(fd);
    });
  }
  void Join() {
    writerDone = true;
    if (thread.joinable()) thread.join();
  }
};

// A save into a pipe is written whole however slowly its reader takes it; a reader that leaves
// before the end fails the save with a message, and the game goes on (no SIGPIPE).
TEST_F(Campaign, ASaveIntoAPipeWaitsForItsReaderAndFailsWhenTheReaderLeaves) {
  const std::string saves = dir / "saves";
  std::filesystem::create_directories(saves);
  const std::string pipe = saves + "/slot01.sav";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  game::CampaignState s = PlayedCampaign(folder);
  s.snapshot = fixture::PropertyFloodWorld(1, 4000, "missions/depot.mis", 1 << 20);  // many times a pipe's buffer
  const Bytes whole = s.SaveBytes("slot01");
  std::string error;

  PipeReaderAfterFull slow(pipe, false);
  ASSERT_GE(slow.fd, 0);
  const bool saved = s.Save(pipe, "slot", &error);
  slow.Join();
  EXPECT_TRUE(saved) << error;
  EXPECT_TRUE(slow.got == whole) << slow.got.size() << " of " << whole.size();

  PipeReaderAfterFull leaving(pipe, true);
  ASSERT_GE(leaving.fd, 0);
  EXPECT_FALSE(s.Save(pipe, "slot", &error));
  leaving.Join();
  EXPECT_EQ(error, "cannot write " + pipe + ": the pipe's reader left before the end");
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

}  // namespace
