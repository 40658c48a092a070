/*
 * Checks that an entity file survives reading and writing, and that a broken one is refused with
 * an exact message. The tests build the bytes with EntityListBuilder or by hand, read them into a
 * qs::EntityFile, and look at its class names, slots and instances or write it out again and
 * compare. Reading copies well-known properties out of an instance's block into plain fields,
 * while writing goes by the block. The small helpers at the top carry this path, and Sample is the
 * file that many of the tests share.
 */
#include "resource/entity_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/world_builder.h"

namespace {

using fixture::Bytes;
using fixture::EntityListBuilder;
using fixture::EshBuilder;

bool ReadFile(const Bytes& bytes, qs::EntityFile* file, std::string* error) {
  qs::Reader reader(bytes.data(), bytes.size());
  return file->Read(reader, error);
}

// The check does not stop the caller: after a failed read the file is returned as far as it got,
// and later checks may fail as well.
qs::EntityFile MustRead(const Bytes& bytes) {
  qs::EntityFile file;
  std::string error;
  EXPECT_TRUE(ReadFile(bytes, &file, &error)) << error;
  return file;
}

Bytes Written(const qs::EntityFile& file) {
  Bytes out;
  file.Write(&out);
  return out;
}

std::string ReadError(const Bytes& bytes) {
  qs::EntityFile file;
  std::string error;
  EXPECT_FALSE(ReadFile(bytes, &file, &error));
  return error;
}

// Several values are chosen for what reading does to them: the wide Internal Name becomes narrow,
// the rotation 200 does not fit a signed byte, and the position falls halfway between two cells.
EshBuilder Guard() {
  EshBuilder props;
  props.String("EntPath", "entities\\units\\Guard.ent")
      .String("Display Name", "Guard")
      .WideString("Internal Name", "guard_01")
      .String("Tag Name", "g1", 9)
      .String("Item Type", "none")
      .String("Race Type", "Human")
      .String("Posture", "Stand")
      .String("Sprite", "art\\units\\guard")
      .Frame("frame", {0, 0, 1, 0, 1, 0, -1, 0, 0, 1.125f, 0, -0.375f})
      .Int("animationRotation", 200)
      .Int("sequenceIndex", 2)
      .Int("animationFrame", 5)
      .Int("Player Index", 1)
      .Int("desiredTeam", 3)
      .Colour("Hair", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f})
      .Colour("Team", {1, 0, 0, 1, 0});
  return props;
}

// A version 3 file with an empty slot, wide class names and every pulled-out property.
EntityListBuilder Sample() {
  // Slots 1 and 3 are occupied and slot 2 is empty with ids of its own. The SpawnPoint has a
  // Sprite of the wrong type, to be treated as missing.
  EntityListBuilder ents;
  ents.Version(3);
  ents.wideClasses = true;
  ents.Entity("Actor", Guard(), 7, 9).Empty(3, 4).Entity("SpawnPoint", EshBuilder().Int("Sprite", 4));
  ents.liveCount = 17;  // disagrees with the slots and is kept anyway
  ents.extraWord = 0xBEEF;
  return ents;
}

TEST(EntityFile, ReadsClassesSlotsAndInstances) {
  qs::EntityFile file = MustRead(Sample().Build());
  EXPECT_EQ(file.version, 3);
  EXPECT_EQ(file.classNames, (std::vector<std::string>{"Actor", "SpawnPoint"}));
  EXPECT_TRUE(file.classNamesWide);
  // The stored count is one more than the number of slots, because slots are numbered from 1.
  // Hence slots[1] below is slot 2.
  EXPECT_EQ(file.slotCount, 4);
  EXPECT_EQ(file.liveCount, 17);
  EXPECT_EQ(file.extraWord, 0xBEEF);
  ASSERT_EQ(file.slots.size(), 3u);
  EXPECT_EQ(file.slots[1].idA, 3);
  EXPECT_EQ(file.slots[1].classIndex, qs::kEmptySlotClass);
  EXPECT_EQ(file.emptySlots, 1u);
  ASSERT_EQ(file.instances.size(), 2u);

  const qs::EntityInstance& g = file.instances[0];
  EXPECT_EQ(g.slot, 1);
  EXPECT_EQ(g.idA, 7);
  EXPECT_EQ(g.idB, 9);
  EXPECT_EQ(g.className, "Actor");
  EXPECT_EQ(g.entPath, "entities\\units\\Guard.ent");
  EXPECT_EQ(g.displayName, "Guard");
  EXPECT_EQ(g.internalName, "guard_01");
  EXPECT_EQ(g.tagName, "g1");
  EXPECT_EQ(g.itemType, "none");
  EXPECT_EQ(g.raceType, "Human");
  EXPECT_EQ(g.posture, "Stand");
  EXPECT_EQ(g.sprite, "art\\units\\guard");
  EXPECT_EQ(g.ownSprite, g.sprite);
  EXPECT_TRUE(g.hasFrame);
  EXPECT_EQ(g.frame[2], 1.0f);
  EXPECT_EQ(g.cellX, 5);  // 1.125 * 4 = 4.5, away from zero
  EXPECT_EQ(g.cellY, 0);
  EXPECT_EQ(g.cellZ, -2);  // -1.5 away from zero
  EXPECT_TRUE(g.hasAnimationRotation);
  // 200 taken as a signed byte is 200 - 256 = -56.
  EXPECT_EQ(g.animationRotation, -56);
  EXPECT_EQ(g.sequenceIndex, 2);
  EXPECT_EQ(g.animationFrame, 5);
  EXPECT_EQ(g.playerIndex, 1);
  EXPECT_EQ(g.desiredTeam, 3);
  // Hair goes to place 1 and Team to place 3; places without a property stay false.
  EXPECT_EQ(g.hasColour, (std::array<bool, 4>{false, true, false, true}));
  EXPECT_EQ(g.colours[1][4], 0.5f);
  EXPECT_EQ(g.colours[3][0], 1.0f);
  EXPECT_FALSE(g.overridden);

  const qs::EntityInstance& s = file.instances[1];
  EXPECT_EQ(s.slot, 3);
  EXPECT_EQ(s.className, "SpawnPoint");
  EXPECT_TRUE(s.sprite.empty());  // an integer "Sprite" counts as missing
  EXPECT_TRUE(s.ownSprite.empty());
  EXPECT_FALSE(s.hasFrame);
  EXPECT_EQ(s.cellX, 0);
  EXPECT_FALSE(s.hasAnimationRotation);
  EXPECT_EQ(s.sequenceIndex, -1);
  EXPECT_EQ(s.playerIndex, -1);
  // An instance without a frame gets the identity rotation and a position of zero.
  EXPECT_EQ(s.frame, (std::array<float, 12>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
}

TEST(EntityFile, ReaderStandsRightAfterTheBlock) {
  Bytes bytes = Sample().Build();
  size_t end = bytes.size();
  // Bytes after the block must stay unread, because in a world stream further sections follow the
  // entity file.
  bytes.insert(bytes.end(), {'t', 'a', 'i', 'l'});
  qs::Reader reader(bytes.data(), bytes.size());
  qs::EntityFile file;
  std::string error;
  ASSERT_TRUE(file.Read(reader, &error)) << error;
  EXPECT_EQ(reader.position, end);
}

TEST(EntityFile, RoundTripsVersionsTwoAndThree) {
  for (int version : {2, 3}) {
    EntityListBuilder ents = Sample();
    ents.Version(version);
    // The comparison is byte for byte, so the odd live count and the ids of the empty slot have to
    // survive too.
    Bytes original = ents.Build();
    qs::EntityFile file = MustRead(original);
    EXPECT_EQ(Written(file), original) << "version " << version;
  }
}

TEST(EntityFile, SmallSlotCountsGiveNoSlots) {
  // Both counts mean no slots. Zero is the edge case: one less than it must not wrap round to a
  // huge number of slots. The count itself is kept as read.
  for (uint16_t count : {0, 1}) {
    EntityListBuilder ents;
    ents.ClassIndex("Actor");
    ents.slotCount = count;
    qs::EntityFile file = MustRead(ents.Build());
    EXPECT_TRUE(file.slots.empty());
    EXPECT_TRUE(file.instances.empty());
    EXPECT_EQ(file.slotCount, count);
  }
}

TEST(EntityFile, OldVersionsSkipTheSecondTableAndWriteAsVersionTwo) {
  for (int version : {0, 1}) {
    EntityListBuilder ents;
    ents.Version(version);
    // In versions 0 and 1 this table stands between the class names and the slot header, so it has
    // to be skipped correctly for the slots to be found.
    ents.secondTable = {"alpha", "beta"};
    ents.Entity("Item", EshBuilder().String("EntPath", "entities/items/knife.ent")).Empty();
    qs::EntityFile file = MustRead(ents.Build());
    EXPECT_EQ(file.version, version);
    ASSERT_EQ(file.instances.size(), 1u);
    EXPECT_EQ(file.instances[0].entPath, "entities/items/knife.ent");

    // The table is not kept, so the file is written as the version that has none.
    qs::EntityFile again = MustRead(Written(file));
    EXPECT_EQ(again.version, 2);
    ASSERT_EQ(again.instances.size(), 1u);
    EXPECT_EQ(again.instances[0].entPath, "entities/items/knife.ent");
    EXPECT_EQ(again.slots.size(), 2u);
  }
}

TEST(EntityFile, OccupiedSlotWithoutInstanceIsWrittenEmpty) {
  qs::EntityFile file = MustRead(Sample().Build());
  // Writing takes a slot as occupied only if an instance belongs to it. Without one it is marked
  // empty but keeps its ids, here the 7.
  file.instances.erase(file.instances.begin());  // slot 1 stays occupied in `slots`
  qs::EntityFile again = MustRead(Written(file));
  ASSERT_EQ(again.slots.size(), 3u);
  EXPECT_EQ(again.slots[0].classIndex, qs::kEmptySlotClass);
  EXPECT_EQ(again.slots[0].idA, 7);
  EXPECT_EQ(again.emptySlots, 2u);
  ASSERT_EQ(again.instances.size(), 1u);
  EXPECT_EQ(again.instances[0].slot, 3);
}

TEST(EntityFile, WritesEditedPropertyBlocks) {
  qs::EntityFile file = MustRead(Sample().Build());
  file.instances[0].properties.SetInt("desiredTeam", 8);
  file.instances[0].desiredTeam = 99;  // pulled-out fields are not written
  qs::EntityFile again = MustRead(Written(file));
  EXPECT_EQ(again.instances[0].desiredTeam, 8);
}

TEST(EntityFile, WideClassNamesWithinLatin1SurviveAndWideCharactersBecomeQuestionMarks) {
  EntityListBuilder ents;
  ents.wideClasses = true;
  ents.Entity("Caf\xe9", EshBuilder());
  Bytes original = ents.Build();
  EXPECT_EQ(Written(MustRead(original)), original);

  fixture::ByteWriter w;
  // The top bit of the length marks wide characters and the rest is the count, 2. 0x263A lies
  // above 0xFF and has no one-byte form, so it becomes a question mark. A version 2 slot header is
  // two words, and its count of 1 means no slots.
  w.Token("<entity_file>", 2).U32(1).U32(0x80000002u).U16('A').U16(0x263A).U16(1).U16(0);
  qs::EntityFile file = MustRead(w.bytes);
  EXPECT_EQ(file.classNames[0], "A?");
}

TEST(EntityFile, CopyIsDeepAndMoveEmptiesTheSource) {
  qs::EntityFile file = MustRead(Sample().Build());
  file.error = "kept";
  qs::EntityFile copy(file);
  // An edit in the copy must not reach the original, so the property blocks may not be shared
  // between the two.
  copy.instances[0].properties.SetInt("desiredTeam", 1);
  EXPECT_EQ(Written(file), Sample().Build());
  qs::EntityFile moved;
  moved = std::move(copy);
  EXPECT_EQ(moved.instances.size(), 2u);
  EXPECT_EQ(moved.error, "kept");
  EXPECT_TRUE(copy.instances.empty());  // NOLINT(bugprone-use-after-move)
}

Bytes Truncated(Bytes bytes, size_t keep) {
  bytes.resize(keep);
  return bytes;
}

TEST(EntityFile, ReadErrors) {
  // The version is passed as text so that a malformed one such as "3a" can be written.
  auto token = [](const std::string& tag, const std::string& version) {
    return fixture::ByteWriter().CStr(tag).CStr(version);
  };
  EntityListBuilder one;
  one.Entity("Actor", EshBuilder().Int("x", 1));
  Bytes good = one.Build();
  // The extra 4 bytes are the class count, which makes this the offset of the slot header. The
  // header takes 6 bytes in version 3, and so do the three words of a slot, so adding 4 to either
  // start cuts halfway through.
  size_t header_end = fixture::ByteWriter().Token("<entity_file>", 3).Tagged("Actor").Size() + 4;

  EntityListBuilder no_classes;
  no_classes.RawSlot(1, 1, 0);
  EntityListBuilder bad_index;
  bad_index.ClassIndex("Actor");
  // The empty slot in front moves the bad one to number 2. The table has one name, so index 1 is
  // the first one past it.
  bad_index.Empty().RawSlot(1, 1, 1);
  EntityListBuilder bad_block;
  bad_block.ClassIndex("Door");
  // The slot claims to be occupied, but the file ends where its property block should start.
  bad_block.RawSlot(1, 1, 0);

  struct Case {
    const char* what;
    Bytes bytes;
    std::string message;
  };
  // A class name that runs out is not reported itself. The message comes from the number read
  // after the names: the slot header in version 2, the second table count in version 1.
  std::vector<Case> cases = {
      {"empty", {}, "truncated <entity_file> token"},
      {"letters in the version", token("<entity_file>", "3a").bytes, "truncated <entity_file> token"},
      {"other tag", token("<esh>", "1").U32(0).bytes, "expected <entity_file>, got <esh>"},
      {"version 4", token("<entity_file>", "4").bytes, "<entity_file> version 4 not supported"},
      {"no class count", token("<entity_file>", "3").U16(1).bytes, "bad <entity_file> class count"},
      {"4097 classes", token("<entity_file>", "3").U32(4097).bytes, "bad <entity_file> class count"},
      {"names run out, v2", token("<entity_file>", "2").U32(2).Tagged("A").bytes,
       "truncated <entity_file> slot header"},
      {"names run out, v1", token("<entity_file>", "1").U32(2).Tagged("A").bytes,
       "bad <entity_file> second table count"},
      {"second table too big", token("<entity_file>", "0").U32(0).U32(65537).bytes,
       "bad <entity_file> second table count"},
      {"second table short", token("<entity_file>", "1").U32(0).U32(2).Tagged("x").bytes,
       "truncated <entity_file> slot header"},
      {"slot header short", Truncated(good, header_end + 4), "truncated <entity_file> slot header"},
      {"slot words short", Truncated(good, header_end + 6 + 4), "truncated slot 1"},
      {"no classes", no_classes.Build(), "slot 1: class index 0 out of range"},
      {"index past table", bad_index.Build(), "slot 2: class index 1 out of range"},
      {"no property block", bad_block.Build(), "slot 1 (Door): truncated <esh> token"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadError(c.bytes), c.message) << c.what;

  // The version is taken as soon as the token reads, before the tag and the version are judged.
  for (const auto& [tag, version] : {std::pair<std::string, int>{"<esh>", 1}, {"<entity_file>", 7}}) {
    qs::EntityFile file;
    std::string error;
    EXPECT_FALSE(ReadFile(token(tag, std::to_string(version)).bytes, &file, &error));
    // The first pair is refused for its tag and the second for its version, yet both leave the
    // parsed number in the file.
    EXPECT_EQ(file.version, version) << tag;
  }
}

}  // namespace
