// Worlds built to cost their readers as much memory as their bytes allow: streams that inflate
// past the limit, entity files of nothing but property records, and files larger than any world.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "resource/world.h"
#include "script/mission_script.h"
#include "support/hostile_files.h"
#include "support/world_builder.h"

namespace {

using fixture::Bytes;

std::string LoadError(const Bytes& bytes, uint64_t limit, qs::World* world) {
  world->streamLimit = limit;
  std::string error;
  EXPECT_FALSE(world->LoadFromMemory(bytes, "hostile", &error));
  return error;
}

// A 1.1 MB mission whose stream goes on for a gigabyte is refused at the limit, whatever its size
// field claims; the reader's buffer never grows past the limit on the way.
TEST(HostileWorlds, AStreamPastTheLimitIsRefusedAtIt) {
  fixture::MapManagerBuilder map;
  map.Proto("tiles/floor.til");
  for (int32_t hint : {0, INT32_MAX}) {
    SCOPED_TRACE(hint);
    const Bytes bomb = fixture::PackedWorldContainer(fixture::ZlibWithZeros(map.Build(), 1100), INT32_MAX, 1, hint);
    ASSERT_LT(bomb.size(), 1200000u);
    qs::World world;
    EXPECT_EQ(LoadError(bomb, qs::kWorldStreamLimit, &world), "world stream larger than 134217728 bytes");
  }
}

// Property records of 12 bytes each take 72 in memory: an entity file may hold as many as fit
// its memory limit (18 entities of 100,000 records), and one past it is left unparsed with the
// slot's message, in a mission and in a save alike. A class name of 64 KiB copied into every one
// of 65,534 slots (4 GiB from a 1.2 MB stream) is refused the same way.
TEST(HostileWorlds, EntityFilesPastTheMemoryAWorldHoldsAreLeftUnparsed) {
  struct Case {
    const char* name;
    Bytes file;
    size_t instances;
    std::string error;
  };
  fixture::EntityListBuilder named;
  named.classes = {std::string(65536, 'c')};
  for (int i = 0; i < 65534; ++i) named.RawSlot(0, 0, 0).slots.back().props = fixture::EshBuilder();
  fixture::WorldBuilder longNames;
  longNames.MapManager(fixture::MapManagerBuilder().Proto("tiles/floor.til")).Entities(named);
  const Case cases[] = {
      {"a mission at the limit", fixture::PropertyFloodWorld(18, 100000, ""), 18, ""},
      {"a save past it", fixture::PropertyFloodWorld(19, 100000, "missions/m.mis", 400 << 10), 0,
       "slot 19 (Actor): <esh> records past the memory a file may take"},
      {"one long class name in every slot", longNames.Build(), 0, "entities past the memory a file may take"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qs::World world;
    const bool save = c.file[1] == 's';  // "<saveh>"
    if (save) world.streamLimit = qs::SaveStreamLimit(c.file.size());
    std::string error;
    ASSERT_TRUE(world.LoadFromMemory(c.file, "hostile", &error)) << error;
    EXPECT_TRUE(world.entities.error.ends_with(c.error)) << world.entities.error.substr(0, 200);
    if (c.error.empty()) {
      EXPECT_EQ(world.entities.instances.size(), c.instances);
      EXPECT_EQ(world.entities.instances[17].properties.props.size(), 100000u);
    } else {
      EXPECT_EQ(world.entityFileEnd, 0u);
    }
  }
}

// A mission file larger than any world is refused before it is read, by the world and by the
// script that reads the same file (the test file is sparse: it takes no room on the disk).
TEST(HostileWorlds, AFileLargerThanAnyWorldIsRefusedUnread) {
  fixture::TempDir dir;
  const std::string path = dir / "huge.mis";
  fixture::WriteFile(path, fixture::WorldBuilder().MapManager(fixture::MapManagerBuilder().Proto("t.til")).Build());
  std::filesystem::resize_file(path, qs::kWorldFileLimit + 1);
  const std::string message = "file larger than 135266304 bytes: " + path;
  qs::World world;
  std::string error;
  EXPECT_FALSE(world.Load(path, &error));
  EXPECT_EQ(error, message);
  game::MissionScript script;
  EXPECT_FALSE(script.Load(path, &error));
  EXPECT_EQ(error, message);

  std::filesystem::resize_file(path, qs::kWorldFileLimit);
  EXPECT_TRUE(qs::World().Load(path, &error)) << error;
}

}  // namespace
