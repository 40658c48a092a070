/*
 * Checks how entity prototypes are found, read, cached and laid over placed entities, and how a
 * sprite frame is then picked for an entity. The fixture writes small prototype files to a
 * temporary folder; a PathIndex over it resolves names, an EntProtoCache reads and keeps the
 * results, and ApplyEntOverride copies them into an EntityInstance. The sprite tests build their
 * data in memory and need no files. The property dump is tested by direct call and, where
 * KORVANE_BIN is defined, by running the program.
 */
#include "resource/ent_proto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "resource/ent_props_dump.h"
#include "resource/vfs.h"
#include "support/esh_builder.h"
#include "support/files.h"
#include "support/process.h"

namespace {

using fixture::EshBuilder;

// The three files are a good prototype, one that is found but can't be read, and one without any
// names. Capitals in Units/Guard.ent make lookups fold case. The program run in the last test
// reports three files, so a file added here changes that test.
class EntProtoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qs::VfsReset();
    // Tag Name, Posture and EntPath are set so that the override test can show they are not
    // carried over. The eight properties are counted again in the dump of the program.
    EshBuilder guard;
    guard.String("Sprite", "art\\units\\Guard")
        .String("Display Name", "Guard")
        .String("Internal Name", "guard")
        .String("Item Type", "none")
        .String("Race Type", "Human")
        .String("Tag Name", "proto-tag")
        .String("Posture", "Crouch")
        .String("EntPath", "entities/other.ent");
    fixture::WriteFile(dir / "core/entities/Units/Guard.ent", fixture::EntityFileBytes("Actor", guard));
    // Neither a terminator nor a version follows the tag, so the file ends inside its first token.
    fixture::WriteFile(dir / "core/entities/items/broken.ent", std::string("<entity>"));
    fixture::WriteFile(dir / "core/entities/items/crate.ent",
                       fixture::EntityFileBytes("Container", EshBuilder().Int("Slots", 12)));
  }
  void TearDown() override { qs::VfsReset(); }

  fixture::TempDir dir;
};

TEST_F(EntProtoTest, FindsPrototypesByAnySpellingOneEntryEach) {
  qs::PathIndex index(dir / "core/entities", "entities/", ".ent");
  qs::EntProtoCache cache(&index);
  std::string error;
  std::vector<const qs::EntProto*> found;
  // The spellings differ in case, slashes and prefix, and the last is a full path from a drive
  // letter, which is matched by the part from Entities on.
  for (const char* name : {"entities\\Units\\Guard.ENT", "entities/units/guard.ent", "units/guard.ent",
                           "C:\\Game\\Core\\Entities\\units\\guard.ent"}) {
    const qs::EntProto* proto = cache.Get(name, &error);
    ASSERT_NE(proto, nullptr) << name << ": " << error;
    EXPECT_EQ(proto->block.className, "Actor");
    // The location is spelled as on disk, not as asked for.
    EXPECT_EQ(proto->location, dir / "core/entities/Units/Guard.ent");
    found.push_back(proto);
  }
  EXPECT_EQ(cache.protos.size(), 4u);  // the key is the EntPath as asked for
  // The same pointer comes back although another entry was added in between, so pointers handed
  // out earlier must stay good while the cache grows.
  EXPECT_EQ(cache.Get("units/guard.ent", &error), found[2]);
  EXPECT_EQ(cache.protos.size(), 4u);
}

TEST_F(EntProtoTest, FailuresAreCachedAndNeverRetried) {
  qs::PathIndex index(dir / "core/entities", "entities/", ".ent");
  qs::EntProtoCache cache(&index);
  std::string error;

  // An empty path is answered without making an entry, unlike a name that was looked up and not
  // found.
  EXPECT_EQ(cache.Get("", &error), nullptr);
  EXPECT_EQ(error, "no EntPath");
  EXPECT_TRUE(cache.protos.empty());

  for (int i = 0; i < 2; ++i) {
    // Clearing the text shows that the second call, answered from the cache, fills in the message
    // again.
    error.clear();
    EXPECT_EQ(cache.Get("entities/units/ghost.ent", &error), nullptr);
    EXPECT_EQ(error, "not found in ent directory");
  }
  EXPECT_EQ(cache.protos.size(), 1u);

  EXPECT_EQ(cache.Get("items/broken.ent", &error), nullptr);
  EXPECT_EQ(error, "truncated <entity> token");
  // The location is kept even though the file could not be read. A missing key would be created by
  // the brackets with an empty location, and the comparison would fail.
  EXPECT_EQ(cache.protos["items/broken.ent"].location, dir / "core/entities/items/broken.ent");
  // Mending the file does not help: the failure stays.
  fixture::WriteFile(dir / "core/entities/items/broken.ent", fixture::EntityFileBytes("Item", EshBuilder()));
  EXPECT_EQ(cache.Get("items/broken.ent", &error), nullptr);

  // The file disappears after the index has listed it, so the lookup still succeeds and the
  // failure comes from opening it.
  std::filesystem::remove(dir / "core/entities/items/crate.ent");
  EXPECT_EQ(cache.Get("items/crate.ent", &error), nullptr);
  EXPECT_EQ(error.rfind("cannot open ", 0), 0u) << error;
  fixture::WriteFile(dir / "core/entities/items/crate.ent", fixture::EntityFileBytes("Item", EshBuilder()));
  // A separate string shows that the stored message is given back word for word, although a
  // readable file is in place again by now.
  std::string again;
  EXPECT_EQ(cache.Get("items/crate.ent", &again), nullptr);
  EXPECT_EQ(again, error);

  qs::EntProtoCache no_index;
  EXPECT_EQ(no_index.Get("units/guard.ent", &error), nullptr);
  EXPECT_EQ(error, "no --ents directory");
  // With nothing mounted, an index with an empty root is treated like no index at all. The mount
  // test below uses the same empty root and succeeds.
  qs::PathIndex rootless("", "entities/", ".ent");
  qs::EntProtoCache empty_root(&rootless);
  EXPECT_EQ(empty_root.Get("units/guard.ent", &error), nullptr);
  EXPECT_EQ(error, "no --ents directory");
}

TEST_F(EntProtoTest, LoadsThroughMountedResources) {
  // Once resources are mounted the empty root is no obstacle, and names are looked up among the
  // mounted files.
  qs::VfsMountAssetRoot(dir / "core", nullptr);
  qs::PathIndex index("", "entities/", ".ent");
  qs::EntProtoCache cache(&index);
  std::string error;
  const qs::EntProto* proto = cache.Get("Entities\\Items\\Crate.ent", &error);
  ASSERT_NE(proto, nullptr) << error;
  EXPECT_EQ(proto->block.className, "Container");
  EXPECT_EQ(cache.Get("items/crate.ent", &error), nullptr);  // only full keys when mounted
}

TEST_F(EntProtoTest, ApplyOverrideTakesOnlyTheNames) {
  qs::PathIndex index(dir / "core/entities", "entities/", ".ent");
  qs::EntProtoCache cache(&index);
  std::string error;
  qs::EntityInstance e;
  e.sprite = e.ownSprite = "mine";
  e.tagName = "t";
  e.posture = "Stand";
  e.entPath = "entities/units/guard.ent";
  // Without a prototype the override does nothing, so a failed lookup can be passed straight in.
  qs::ApplyEntOverride(nullptr, &e);
  EXPECT_FALSE(e.overridden);

  qs::ApplyEntOverride(cache.Get(e.entPath, &error), &e);
  EXPECT_TRUE(e.overridden);
  EXPECT_EQ(e.prototypePath, dir / "core/entities/Units/Guard.ent");
  // The sprite of the prototype replaces the one in use, while ownSprite keeps what the entity
  // brought itself.
  EXPECT_EQ(e.sprite, "art\\units\\Guard");
  EXPECT_EQ(e.ownSprite, "mine");
  EXPECT_EQ(e.displayName, "Guard");
  EXPECT_EQ(e.internalName, "guard");
  EXPECT_EQ(e.itemType, "none");
  EXPECT_EQ(e.raceType, "Human");
  // The prototype says proto-tag, Crouch and entities/other.ent for these three, yet the values of
  // the placed entity stay.
  EXPECT_EQ(e.tagName, "t");
  EXPECT_EQ(e.posture, "Stand");
  EXPECT_EQ(e.entPath, "entities/units/guard.ent");

  // This prototype has no Sprite, and that must not blank the entity's own. The overridden flag is
  // set all the same: it says a prototype was applied, not that a field changed.
  qs::EntityInstance crate;
  crate.sprite = "own";
  qs::ApplyEntOverride(cache.Get("items/crate.ent", &error), &crate);
  EXPECT_TRUE(crate.overridden);
  EXPECT_EQ(crate.sprite, "own");
}

TEST(NormaliseSpriteName, Table) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The ending is added unless the name already has it in either case, so Guard.SPR stays as it
  // is. The dot counts: "spr" becomes "spr.spr", and "a.sprx" still gets an ending. Slashes are
  // turned, letters keep their case.
  for (const Case& c : {Case{"art\\units\\Guard.SPR", "art/units/Guard.SPR"},
                        Case{"art\\units\\guard", "art/units/guard.spr"}, Case{"spr", "spr.spr"},
                        Case{".spr", ".spr"}, Case{"", ".spr"}, Case{"a.sprx", "a.sprx.spr"}}) {
    EXPECT_EQ(qs::NormaliseSpriteName(c.in), c.out) << c.in;
  }
}

qs::Sequence Seq(const std::string& name, int16_t collection, std::vector<int16_t> values) {
  qs::Sequence s;
  s.name = name;
  s.collectionId = collection;
  for (int16_t v : values) {
    qs::Frame f;
    f.value = v;
    s.script.push_back(f);
  }
  return s;
}

// Frames 0 to 4 fit collection 0. Collection 1 has directions but no frames, which makes it the
// empty case.
qs::Sprite TwoCollections() {
  qs::Sprite sprite;
  sprite.collections.resize(2);
  sprite.collections[0].frames = 5;
  sprite.collections[0].directions = 8;
  sprite.collections[1].frames = 0;
  sprite.collections[1].directions = 8;
  return sprite;
}

TEST(PickSprite, ChoosesTheSequence) {
  qs::EntityInstance e;
  qs::Sprite sprite = TwoCollections();
  qs::SpritePick none = qs::PickSprite(sprite, e);
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.note, "sprite has no sequences");

  // The entity has no stored sequenceIndex yet, so the pick falls back to sequence 0 and says so
  // in the note.
  sprite.sequences = {Seq("walk", 0, {3}), Seq("idle", 0, {-2, 4, 1})};
  qs::SpritePick first = qs::PickSprite(sprite, e);
  EXPECT_TRUE(first.ok);
  EXPECT_EQ(first.sequence, 0);
  EXPECT_EQ(first.note, "no 'default' sequence; used sequence 0");
  EXPECT_EQ(first.frame, 3);

  e.sequenceIndex = 1;
  qs::SpritePick stored = qs::PickSprite(sprite, e);
  EXPECT_EQ(stored.sequence, 1);
  EXPECT_EQ(stored.note, "no 'default' sequence; used stored sequenceIndex");
  EXPECT_EQ(stored.frame, 4);  // the first entry that is not negative

  // The name default is matched in any case and wins over the stored index 1. An empty note means
  // no fallback was needed.
  sprite.sequences.push_back(Seq("DEFAULT", 0, {7, 2}));
  qs::SpritePick def = qs::PickSprite(sprite, e);
  EXPECT_TRUE(def.ok);
  EXPECT_EQ(def.sequence, 2);
  EXPECT_EQ(def.sequenceName, "DEFAULT");
  EXPECT_EQ(def.note, "");
  EXPECT_EQ(def.collection, 0);
  EXPECT_EQ(def.directions, 8);
  EXPECT_EQ(def.frame, 0);  // 7 does not fit 5 frames, and the later 2 is not looked at

  // The pick fails, but the directions of the collection are still reported.
  sprite.sequences[2].collectionId = 1;
  qs::SpritePick empty = qs::PickSprite(sprite, e);
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.note, "empty collection");
  EXPECT_EQ(empty.directions, 8);
  // With two collections the valid ids are 0 and 1, so these lie just past the end and just below
  // the start.
  for (int16_t id : {int16_t{2}, int16_t{-1}}) {
    sprite.sequences[2].collectionId = id;
    qs::SpritePick bad = qs::PickSprite(sprite, e);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.note, "sequence collection id out of range");
    EXPECT_EQ(bad.collection, id);
  }
}

TEST(PickSprite, ChoosesTheDirection) {
  qs::Sprite sprite = TwoCollections();
  // A sequence with an empty script is still usable and gives frame 0.
  sprite.sequences = {Seq("default", 0, {})};
  qs::EntityInstance e;
  EXPECT_EQ(qs::PickSprite(sprite, e).direction, 0);
  EXPECT_EQ(qs::PickSprite(sprite, e).frame, 0);

  e.hasFrame = true;  // identity: atan2(1, 0) is a quarter turn
  EXPECT_EQ(qs::PickSprite(sprite, e).direction, 2);
  e.frame[0] = 0;
  // The angle is atan2(frame[0], frame[2]). With 8 directions a half turn is 4 steps, as the
  // quarter turn above was 2.
  e.frame[2] = -1;  // half a turn
  EXPECT_EQ(qs::PickSprite(sprite, e).direction, 4);
  // The angle is about -0.1 radians, or 6.18 after adding a full turn. Times 8 and divided by 2 pi
  // that is about 7.87, which rounds up to 8.
  e.frame[0] = -0.1f;
  e.frame[2] = 1;  // just short of a full turn rounds to 8, wrapped to 0
  EXPECT_EQ(qs::PickSprite(sprite, e).direction, 0);
  e.frame[0] = std::nanf("");
  EXPECT_EQ(qs::PickSprite(sprite, e).direction, 0);

  // A stored rotation goes before the frame. The frame still holds the NaN, which alone would give
  // 0, so the results 1 and 7 below can come from the rotation only.
  e.hasAnimationRotation = true;
  // 9 wraps to 1 and 8 to 0, but 20 and -3 give 0 where a full modulo would give 4 and 5. Values
  // far outside the range fall back instead of wrapping.
  for (auto [rotation, direction] : std::vector<std::pair<int, int>>{{9, 1}, {20, 0}, {-3, 0}, {7, 7}, {8, 0}}) {
    e.animationRotation = rotation;
    EXPECT_EQ(qs::PickSprite(sprite, e).direction, direction) << rotation;
  }
}

std::string DumpText(const std::string& root, const std::vector<std::string>& paths) {
  std::FILE* out = std::tmpfile();
  // The status is 0 even when a path in the list can't be found; such a path gets an error line in
  // the text.
  EXPECT_EQ(qs::DumpEntProps(root, paths, out), 0);
  std::string text;
  // The same stream was just written to, and C requires a repositioning call before it may be
  // read.
  std::rewind(out);
  // The variable is an int so that EOF stays distinct from a byte of 0xFF.
  for (int c; (c = std::fgetc(out)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(out);
  return text;
}

TEST_F(EntProtoTest, PropertyDump) {
  // Damage and damage differ just in case, and both are listed. The header counts the 8 properties
  // of the top level, not those in nested blocks, whose lines follow their parent with the path in
  // front. The frame takes 48 bytes, 12 floats of 4.
  EshBuilder props;
  props.String("Display Name", "Rifle")
      .Bool("Enabled", true)
      .Int("Damage", -4)
      .Float("Weight", 2.5f)
      .Nested("Mode[0]", EshBuilder().Int("Shots", 3).Nested("Effect", EshBuilder().Bool("Stun", false)))
      .Frame("frame")
      .Raw("Odd", 77, {1, 2, 3})
      .Int("damage", 9);
  fixture::WriteFile(dir / "core/entities/items/rifle.ent", fixture::EntityFileBytes("Weapon", props));

  std::string text = DumpText(dir / "core/entities", {"entities/items/Rifle.ent", "items/none.ent"});
  EXPECT_EQ(text,
            "ENTPROPS entities/items/Rifle.ent class=Weapon props=8\n"
            "PROP Display Name = \"Rifle\"\n"
            "PROP Enabled = true\n"
            "PROP Damage = -4\n"
            "PROP Weight = 2.5\n"
            "PROP Mode[0] = <nested 2>\n"
            "PROP Mode[0]/Shots = 3\n"
            "PROP Mode[0]/Effect = <nested 1>\n"
            "PROP Mode[0]/Effect/Stun = false\n"
            "PROP frame = <type 13, 48 bytes>\n"
            "PROP Odd = <type 77, 3 bytes>\n"
            "PROP damage = 9\n"
            "ENTPROPS items/none.ent error=not found in ent directory\n");

  EXPECT_EQ(DumpText("", {"items/crate.ent"}), "ENTPROPS items/crate.ent error=no --ents directory\n");
}

#ifdef KORVANE_BIN
// A hostile entity nested thousands of levels deep is listed to a fixed depth: every level holds
// a copy of what lies inside it, so listing them all took memory by the square of the depth.
TEST_F(EntProtoTest, DeepNestingIsListedToAFixedDepth) {
  EshBuilder deep = EshBuilder().Int("Leaf", 1);
  // Every turn wraps the block so far in a new one, so the leaf ends up under 1000 levels.
  for (int level = 0; level < 1000; ++level) deep = EshBuilder().Nested("N", deep);
  fixture::WriteFile(dir / "core/entities/deep.ent", fixture::EntityFileBytes("Thing", deep));
  fixture::RunResult run = fixture::Run(KORVANE_BIN, {"--ent-props", "entities/deep.ent", "--assets", dir / "core"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> lines = fixture::Lines(run.out);
  // One line for the resources, one ENTPROPS line and 33 lines for N make 35.
  ASSERT_EQ(lines.size(), 35u) << run.out;
  EXPECT_EQ(lines[2], "PROP N = <nested 1>");
  std::string prefix;
  // Thirty-two parents stand in front of the last N. Its line says that the listing stops there,
  // and the program still ends normally.
  for (int level = 0; level < 32; ++level) prefix += "N/";
  EXPECT_EQ(lines[34], "PROP " + prefix + "N = <nested 1, too deep to list>");
}

TEST_F(EntProtoTest, KorvanePrintsThePropertyDumpAndExits) {
  fixture::RunResult run = fixture::Run(
      KORVANE_BIN, {"--ent-props", "Entities\\Units\\Guard.ent", "--ent-props", "entities/none.ent", "--assets",
                    dir / "core"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> lines = fixture::Lines(run.out);
  // The resources line, a header, eight properties and one error line make 11. The missing entity
  // does not change the exit code.
  ASSERT_EQ(lines.size(), 11u) << run.out;
  EXPECT_EQ(lines[0].rfind("resources: 3 files", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "ENTPROPS Entities\\Units\\Guard.ent class=Actor props=8");
  EXPECT_EQ(lines[2], "PROP Sprite = \"art\\units\\Guard\"");
  EXPECT_EQ(lines[9], "PROP EntPath = \"entities/other.ent\"");
  EXPECT_EQ(lines[10], "ENTPROPS entities/none.ent error=not found in ent directory");
}
#endif

}  // namespace
