// Damaged and hostile property blocks, ".ent" files, `<entity_file>` blocks, iwk.cfg text and
// raw reader input: every read returns, a refusal carries a message, and what is accepted
// survives a write and a second read unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resource/config.h"
#include "resource/entity_file.h"
#include "resource/esh.h"
#include "resource/reader.h"
#include "support/bytes.h"
#include "support/damage.h"
#include "support/esbin_builder.h"
#include "support/esh_builder.h"
#include "support/world_builder.h"

namespace {

using fixture::ByteWriter;
using fixture::Bytes;
using fixture::EshBuilder;

// One property of every kind the engine reads, a nested block, names stored wide and narrow,
// and a character sheet record as a string payload.
EshBuilder GoodProps() {
  fixture::EsbinBuilder sheet;
  sheet.Int(fixture::kAttribsStrength, 7).Skill(3, 40).Tag(3).Trait(2);
  EshBuilder stats;
  stats.Int("Strength", 6).Float("Weight", 2.5f);
  EshBuilder props;
  props.Bool("Visible", true)
      .Float("Scale", 1.5f)
      .Int("Hit Points", 40)
      .String("Display Name", "Guard")
      .WideName()
      .WideString("Tag Name", "gate")
      .Vec3("Offset", 1, 2, 3)
      .Colour("Skin", {1, 0.5f, 0.25f, 0, 1})
      .Frame("frame", {1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 0, 8})
      .Rect("Bounds", -1, -2, 3, 4)
      .Nested("Stats", stats)
      .Raw("esbin", fixture::kTypeString, sheet.Build())
      .Raw("Opaque", 77, Bytes{1, 2, 3});
  return props;
}

bool SameBlock(const qs::Esh& a, const qs::Esh& b) {
  if (a.version != b.version || a.props.size() != b.props.size()) return false;
  for (size_t i = 0; i < a.props.size(); ++i) {
    const qs::EshProp& x = a.props[i];
    const qs::EshProp& y = b.props[i];
    if (x.name != y.name || x.type != y.type || x.payload != y.payload || x.wideName != y.wideName) return false;
  }
  return true;
}

// Every typed getter on every property, and every nested block reached below it (a work list,
// so a deep file cannot deepen the test's own stack).
void QueryEverything(const qs::Esh& top) {
  std::vector<qs::Esh> pending = {top};
  size_t visited = 0;
  while (!pending.empty() && visited < 10000) {
    qs::Esh block = std::move(pending.back());
    pending.pop_back();
    ++visited;
    for (const qs::EshProp& p : block.props) {
      bool flag;
      float real, floats[12];
      int32_t integer, ints[4];
      std::string text;
      block.GetBool(p.name, &flag);
      block.GetFloat(p.name, &real);
      block.GetInt(p.name, &integer);
      block.GetVec3(p.name, floats);
      block.GetColour(p.name, floats);
      block.GetFrame(p.name, floats);
      block.GetRect(p.name, ints);
      block.GetString(p.name, &text);
      EXPECT_LE(text.size(), p.payload.size());
      qs::Esh nested;
      std::string error;
      if (block.GetNested(p.name, &nested, &error)) pending.push_back(std::move(nested));
    }
  }
}

// Reads an accepted block back from its own written form: it must come back the same.
void ExpectRewriteReadsBack(const qs::Esh& esh) {
  Bytes written;
  esh.Write(&written);
  qs::Reader again(written.data(), written.size());
  qs::Esh copy;
  std::string error;
  ASSERT_TRUE(copy.Read(again, &error)) << error;
  EXPECT_EQ(again.position, written.size());
  EXPECT_TRUE(SameBlock(esh, copy));
}

// A reader over `bytes` that reports the position it stopped at.
struct Attempt {
  bool ok = false;
  std::string error;
  uint64_t position = 0;
};

Attempt ReadEsh(const Bytes& bytes, qs::Esh* esh) {
  qs::Reader reader(bytes.data(), bytes.size());
  Attempt a;
  a.ok = esh->Read(reader, &a.error);
  a.position = reader.position;
  return a;
}

Attempt ReadEntity(const Bytes& bytes, qs::EntityBlock* entity) {
  qs::Reader reader(bytes.data(), bytes.size());
  Attempt a;
  a.ok = entity->Read(reader, &a.error);
  a.position = reader.position;
  return a;
}

Attempt ReadEntityFile(const Bytes& bytes, qs::EntityFile* file) {
  qs::Reader reader(bytes.data(), bytes.size());
  Attempt a;
  a.ok = file->Read(reader, &a.error);
  a.position = reader.position;
  return a;
}

TEST(DamagedEsh, TruncationsAreRefused) {
  const Bytes good = GoodProps().Build();
  for (const Bytes& cut : fixture::Truncations(good)) {
    qs::Esh esh;
    Attempt a = ReadEsh(cut, &esh);
    EXPECT_FALSE(a.ok) << cut.size();
    EXPECT_FALSE(a.error.empty()) << cut.size();
  }
}

TEST(DamagedEsh, MutationsAreRefusedOrReadBackUnchanged) {
  const Bytes good = GoodProps().Build();
  int accepted = 0;
  int index = 0;
  for (const Bytes& bad : fixture::Mutations(good, 400, 21)) {
    SCOPED_TRACE(index++);
    qs::Esh esh;
    Attempt a = ReadEsh(bad, &esh);
    if (!a.ok) {
      EXPECT_FALSE(a.error.empty());
      continue;
    }
    ++accepted;
    EXPECT_LE(a.position, bad.size());
    QueryEverything(esh);
    ExpectRewriteReadsBack(esh);
  }
  EXPECT_GT(accepted, 50);
}

TEST(DamagedEsh, EntFilesTruncatedOrMutated) {
  const Bytes good = fixture::EntityFileBytes("Actor", GoodProps(), 1, true);
  for (const Bytes& cut : fixture::Truncations(good)) {
    qs::EntityBlock entity;
    Attempt a = ReadEntity(cut, &entity);
    EXPECT_FALSE(a.ok) << cut.size();
    EXPECT_FALSE(a.error.empty()) << cut.size();
  }
  int index = 0;
  for (const Bytes& bad : fixture::Mutations(good, 300, 22)) {
    SCOPED_TRACE(index++);
    qs::EntityBlock entity;
    Attempt a = ReadEntity(bad, &entity);
    if (!a.ok) {
      EXPECT_FALSE(a.error.empty());
      continue;
    }
    EXPECT_LE(entity.className.size(), bad.size());
    QueryEverything(entity.properties);
    ExpectRewriteReadsBack(entity.properties);
  }
}

// A mission's entity list in both layouts: version 3, and version 1 with its second table.
std::vector<Bytes> GoodEntityLists() {
  std::vector<Bytes> lists;
  for (int version : {3, 1}) {
    fixture::EntityListBuilder list;
    list.Version(version);
    list.secondTable = {"old", "names"};
    list.Entity("Actor", GoodProps()).Empty(7, 7).Entity("Light", EshBuilder().Float("Radius", 3));
    list.Entity("Actor", EshBuilder().Frame("frame").String("EntPath", "entities/guard.ent"));
    lists.push_back(list.Build());
  }
  return lists;
}

TEST(DamagedEsh, EntityListsTruncatedOrMutated) {
  for (const Bytes& good : GoodEntityLists()) {
    for (const Bytes& cut : fixture::Truncations(good)) {
      qs::EntityFile file;
      Attempt a = ReadEntityFile(cut, &file);
      EXPECT_FALSE(a.ok) << cut.size();
      EXPECT_FALSE(a.error.empty()) << cut.size();
    }
    int index = 0;
    for (const Bytes& bad : fixture::Mutations(good, 250, 23)) {
      SCOPED_TRACE(index++);
      qs::EntityFile file;
      Attempt a = ReadEntityFile(bad, &file);
      if (!a.ok) {
        EXPECT_FALSE(a.error.empty());
        continue;
      }
      // Each slot record takes six bytes of the file: the slots are bounded by its size.
      EXPECT_LE(file.slots.size() * 6, bad.size());
      EXPECT_EQ(file.instances.size() + file.emptySlots, file.slots.size());
      for (const qs::EntityInstance& e : file.instances) EXPECT_LT(static_cast<size_t>(e.classIndex), file.classNames.size());
    }
  }
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A block nested `depth` times inside itself: "Inner" holds the next level down.
Bytes DeeplyNested(int depth) {
  Bytes stream = EshBuilder().Int("Bottom", 1).Build();
  for (int i = 0; i < depth; ++i) {
    ByteWriter w;
    w.Token("<esh>", 1).U32(1).Tagged("Inner").U32(fixture::kTypeNested).U32(static_cast<uint32_t>(stream.size() + 4));
    w.U32(static_cast<uint32_t>(stream.size())).Raw(stream);
    stream = std::move(w.bytes);
  }
  return stream;
}

// Hostile fields of the property block and the entity list not covered by their own tests:
// the largest counts and lengths, and deep nesting, which the reader must take level by level.
TEST(DamagedEsh, HostileFields) {
  const Bytes header = ByteWriter().Token("<esh>", 1).U32(1).bytes;
  auto token = [](const std::string& version) { return ByteWriter().CStr("<entity_file>").CStr(version); };
  struct Case {
    const char* name;
    Bytes bytes;
    bool entityList;  // read as an `<entity_file>` block, else as a property block
    const char* message;
  };
  const Case cases[] = {
      {"version past 32 bits", ByteWriter().CStr("<esh>").CStr("99999999999").U32(0).bytes, false,
       "truncated <esh> token"},
      {"wide name of 0x7FFFFFFF characters", Join(header, ByteWriter().U32(0xFFFFFFFFu).U32(3).bytes), false,
       "truncated <esh> record header"},
      {"nested length 0x7FFFFFFF", Join(header, ByteWriter().Tagged("n").U32(11).U32(0x7FFFFFFFu).U32(4).bytes),
       false, "truncated <esh> payload for 'n'"},
      {"class count 0xFFFFFFFF", token("3").U32(0xFFFFFFFFu).bytes, true, "bad <entity_file> class count"},
      {"class name of 0x7FFFFFFF characters", token("3").U32(1).U32(0x7FFFFFFFu).U16(2).U16(0).bytes, true,
       "truncated <entity_file> slot header"},
      {"second table 0xFFFFFFFF", token("1").U32(0).U32(0xFFFFFFFFu).bytes, true,
       "bad <entity_file> second table count"},
      {"65535 slots, none present", token("3").U32(0).U16(0xFFFF).U16(0).U16(0).bytes, true, "truncated slot 1"},
      {"slot class index 0xFFFE", token("3").U32(1).Tagged("A").U16(2).U16(1).U16(0).U16(1).U16(1).U16(0xFFFE).bytes,
       true, "slot 1: class index 65534 out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attempt a;
    if (c.entityList) {
      qs::EntityFile file;
      a = ReadEntityFile(c.bytes, &file);
    } else {
      qs::Esh esh;
      a = ReadEsh(c.bytes, &esh);
    }
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.error, c.message);
  }

  // A thousand levels read as one block; each level opens with one call.
  const Bytes deep = DeeplyNested(1000);
  qs::Esh block;
  ASSERT_TRUE(ReadEsh(deep, &block).ok);
  int levels = 0;
  qs::Esh inner;
  while (block.GetNested("Inner", &inner, nullptr)) {
    block = std::move(inner);
    ++levels;
  }
  EXPECT_EQ(levels, 1000);
  int32_t bottom = 0;
  EXPECT_TRUE(block.GetInt("Bottom", &bottom));
  EXPECT_EQ(bottom, 1);
}

// The configuration text is never refused; damaged lines are skipped and nothing read is
// longer than the text.
TEST(DamagedConfig, AnyTextGivesPairsOrNothing) {
  const std::string good = "{game.runMode} {1}\n{sound.musicVolume} {40}\r\n{ui.font} {fonts/main.fnt}\n";
  const Bytes goodBytes(good.begin(), good.end());
  std::vector<Bytes> inputs = fixture::Truncations(goodBytes);
  for (const Bytes& bad : fixture::Mutations(goodBytes, 200, 31)) inputs.push_back(bad);
  for (const Bytes& input : inputs) {
    const std::string text(input.begin(), input.end());
    qs::ForEachConfigEntry(text, [&](const qs::ConfigEntry& e) {
      EXPECT_LE(e.key.size() + e.value.size(), text.size());
      qs::ConfigInt(e.value);
    });
  }

  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> pairs;  // key, value, key, value...
  };
  const Case cases[] = {
      {"braces out of order", "}{a}{b\n}{\n{}{}", {"", ""}},
      {"a NUL inside a value", std::string("{k} {a\0b}\n", 10), {"k", std::string("a\0b", 3)}},
      {"a long line without braces", std::string(1 << 20, 'x') + "\n{k} {v}", {"k", "v"}},
      {"no line end at all", "{k} {v}", {"k", "v"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> pairs;
    qs::ForEachConfigEntry(c.text, [&](const qs::ConfigEntry& e) {
      pairs.emplace_back(e.key);
      pairs.emplace_back(e.value);
    });
    EXPECT_EQ(pairs, c.pairs);
  }
  EXPECT_EQ(qs::ConfigInt("99999999999999999999999"), INT32_MAX);
  EXPECT_EQ(qs::ConfigInt("-99999999999999999999999"), INT32_MIN);
}

// The cursor's limits at the extremes: lengths and positions near 2^32 and 2^64 fail cleanly.
TEST(DamagedReader, ExtremeLengthsAndPositions) {
  const Bytes bytes = ByteWriter().U32(0xFFFFFFFFu).U32(0x80000000u).U32(0x7FFFFFFFu).Text("abc").bytes;
  struct Case {
    const char* name;
    std::string (*read)(qs::Reader&);
    const char* error;
  };
  const Case cases[] = {
      {"tagged, wide 0x7FFFFFFF", [](qs::Reader& r) { return r.TaggedString(nullptr); }, "bad string length"},
      {"property-block tagged", [](qs::Reader& r) { return qs::ReadTaggedString(r, nullptr); }, "read past end"},
      {"length-prefixed 0xFFFFFFFF", [](qs::Reader& r) { return r.LengthPrefixedString(); }, "bad string length"},
      {"take UINT64_MAX", [](qs::Reader& r) { return std::string(r.Take(UINT64_MAX) ? "taken" : ""); },
       "read past end"},
      {"seek UINT64_MAX", [](qs::Reader& r) {
         r.Seek(UINT64_MAX);
         return std::string();
       },
       "seek past end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qs::Reader r(bytes.data(), bytes.size());
    EXPECT_EQ(c.read(r), "");
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.U32(), 0u);  // the failure sticks
  }
  // Past the end after a seek to the very end: nothing remains, nothing is read.
  qs::Reader r(bytes.data(), bytes.size());
  r.Seek(bytes.size());
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_EQ(r.CString(), "");
  EXPECT_EQ(r.error, "unterminated string");
}

}  // namespace
