/*
 * Feeds exact byte streams to the reader of <esh> property blocks and of the <entity> blocks that
 * wrap one, and checks what comes out. Good streams come from EshBuilder, damaged ones mostly from
 * ByteWriter by hand. Read turns a stream into the ordered list props, the getters and setters
 * look names up in that list, and Write turns it back into bytes. Most edits are judged by
 * comparing that output with a second, freshly built stream, so a stray change to a name, type,
 * order or payload shows up too.
 */
#include "resource/esh.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/esh_builder.h"

namespace {

using fixture::Bytes;
using fixture::EshBuilder;

// The reader dies with this call, so its position and failed flag are lost. Tests that look at
// those build their own qs::Reader instead.
bool EshReadEsh(const Bytes& bytes, qs::Esh* esh, std::string* error) {
  qs::Reader reader(bytes.data(), bytes.size());
  return esh->Read(reader, error);
}

// EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so cannot be
// used in a function that returns one. After a failed read the test therefore carries on with
// whatever esh holds.
qs::Esh MustReadEsh(const Bytes& bytes) {
  qs::Esh esh;
  std::string error;
  EXPECT_TRUE(EshReadEsh(bytes, &esh, &error)) << error;
  return esh;
}

Bytes EshWritten(const qs::Esh& esh) {
  Bytes out;
  esh.Write(&out);
  return out;
}

// Has its own version, 3 against the outer 12, and a further block inside it, so reading the wrong
// level gives a visibly different result. A new builder comes back from each call, which lets a
// test build the expected bytes again.
EshBuilder Inner() {
  EshBuilder inner;
  inner.Version(3).Int("Strength", 6).WideString("Motto", "never").Nested("Deeper", EshBuilder().Bool("x", true));
  return inner;
}

// One property of every kind the format knows, with narrow and wide names and strings.
EshBuilder EveryKind() {
  // Order and count matter here: tests expect 16 records and use index 2 (Hit Points), 8 (Ammo
  // Type) and 9 (Display Name). A record inserted near the top shifts those. WideName applies to
  // the record added just before it. The last three are an opaque type, an int of two bytes
  // instead of four and a record with no name or payload; reading has to accept them as they are.
  EshBuilder b;
  b.Version(12)
      .Bool("Enabled", true)
      .Float("Weight", 2.5f)
      .Int("Hit Points", -40)
      .Vec3("Offset", 1, 2, 3)
      .Colour("Team", {0.5f, 0.25f, 1, 2, 0})
      .Frame("frame", {1, 0, 0, 0, 1, 0, 0, 0, 1, 3.5f, 0, -2})
      .Rect("Box", -1, 2, 30, 40)
      .String("EntPath", "items/pistol.ent")
      .String("Ammo Type", "9mm", 9)
      .WideString("Display Name", "Gu\xe4rd")
      .WideName()
      .String("Empty", "", 25)
      .Utf16String("Foreign", u"a\u4e2db")
      .Nested("Stats", Inner())
      .Raw("Player Ref", 17, {1, 2, 3, 4, 5, 6, 7})
      .Raw("Short Int", 3, {1, 2})
      .Raw("", 0, {});
  return b;
}

TEST(Esh, EveryKindReadsAndWritesBackByteForByte) {
  Bytes bytes = EveryKind().Build();
  qs::Esh esh = MustReadEsh(bytes);
  EXPECT_EQ(esh.version, 12);
  ASSERT_EQ(esh.props.size(), 16u);
  // Equality here means payloads are kept as raw bytes, not decoded and encoded again. "Foreign"
  // shows why: GetString gives "a?b" for it, and writing that text back would lose the middle
  // character.
  EXPECT_EQ(EshWritten(esh), bytes);

  // The wide name and the '?' of a character above 0xFF.
  EXPECT_TRUE(esh.props[9].wideName);
  // The name is held as narrow text whatever its form in the stream; wideName is what lets Write
  // restore the wide form.
  EXPECT_EQ(esh.props[9].name, "Display Name");
  EXPECT_FALSE(esh.props[8].wideName);

  // The nested block writes back inside its payload too.
  qs::Esh stats;
  std::string error;
  ASSERT_TRUE(esh.GetNested("Stats", &stats, &error)) << error;
  EXPECT_EQ(stats.version, 3);
  EXPECT_EQ(EshWritten(stats), Inner().Build());
}

TEST(Esh, TypedGettersReadEveryKind) {
  qs::Esh esh = MustReadEsh(EveryKind().Build());
  bool flag = false;
  EXPECT_TRUE(esh.GetBool("Enabled", &flag));
  EXPECT_TRUE(flag);
  float weight = 0;
  EXPECT_TRUE(esh.GetFloat("Weight", &weight));
  EXPECT_EQ(weight, 2.5f);
  int32_t hp = 0;
  EXPECT_TRUE(esh.GetInt("Hit Points", &hp));
  EXPECT_EQ(hp, -40);
  std::array<float, 3> offset{};
  EXPECT_TRUE(esh.GetVec3("Offset", offset.data()));
  EXPECT_EQ(offset, (std::array<float, 3>{1, 2, 3}));
  std::array<float, 5> team{};
  EXPECT_TRUE(esh.GetColour("Team", team.data()));
  EXPECT_EQ(team, (std::array<float, 5>{0.5f, 0.25f, 1, 2, 0}));
  std::array<float, 12> frame{};
  EXPECT_TRUE(esh.GetFrame("frame", frame.data()));
  EXPECT_EQ(frame, (std::array<float, 12>{1, 0, 0, 0, 1, 0, 0, 0, 1, 3.5f, 0, -2}));
  std::array<int32_t, 4> box{};
  EXPECT_TRUE(esh.GetRect("Box", box.data()));
  EXPECT_EQ(box, (std::array<int32_t, 4>{-1, 2, 30, 40}));

  struct StringCase {
    const char* name;
    const char* text;
  };
  // Characters up to 0xFF become one byte each, so the wide "Gu\xe4rd" reads as five bytes, while
  // U+4E2D has no such byte and becomes '?'.
  for (const StringCase& c : {StringCase{"EntPath", "items/pistol.ent"}, StringCase{"Ammo Type", "9mm"},
                              StringCase{"Display Name", "Gu\xe4rd"}, StringCase{"Empty", ""},
                              StringCase{"Foreign", "a?b"}}) {
    // Starts with other text so that the "Empty" case proves an empty string is assigned and not
    // skipped.
    std::string text = "unchanged";
    EXPECT_TRUE(esh.GetString(c.name, &text)) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
  // A nested block is a string type too: its length prefix reads as a narrow header.
  std::string raw;
  EXPECT_TRUE(esh.GetString("Stats", &raw));
  EXPECT_EQ(raw.size(), esh.Find("Stats")->payload.size() - 4);
}

TEST(Esh, GettersCheckTypeAndExactSize) {
  EshBuilder b;
  // The sizes miss on purpose. A frame is 12 floats, 48 bytes, and gets 44; a vector needs 12 and
  // gets 16. A string payload is a 4-byte length, top bit set for wide, and then exactly that many
  // characters: "Wide Odd" announces two wide ones, 4 bytes, but holds 3. "Huge Wide" announces
  // 0x7FFFFFFF, which doubles to 0xFFFFFFFE bytes, so a signed 32-bit size would overflow.
  b.Raw("Long Int", 3, {1, 0, 0, 0, 0, 0, 0, 0})
      .Raw("Bool Two", 1, {2})
      .Raw("Bool Wide", 1, {1, 0})
      .Int("Int", 7)
      .Raw("Short Frame", 13, Bytes(44))
      .Raw("Long Vec", 5, Bytes(16))
      .Raw("Opaque", 7, Bytes(4))
      .Raw("Five Of Ten", 4, fixture::ByteWriter().U32(5).Text("0123456789").bytes)
      .Raw("Three Of Two", 4, fixture::ByteWriter().U32(3).Text("ab").bytes)
      .Raw("Tiny", 4, {0, 0})
      .Raw("Wide Odd", 4, fixture::ByteWriter().U32(0x80000002u).U16('a').U8('b').bytes)
      .Raw("Huge Wide", 4, fixture::ByteWriter().U32(0xFFFFFFFFu).U16('a').bytes)
      .Raw("Not String", 5, fixture::ByteWriter().U32(0).bytes);
  qs::Esh esh = MustReadEsh(b.Build());

  int32_t value = 99;
  EXPECT_FALSE(esh.GetInt("Long Int", &value));
  EXPECT_FALSE(esh.GetInt("Opaque", &value));
  EXPECT_FALSE(esh.GetInt("Missing", &value));
  EXPECT_EQ(value, 99);  // untouched on failure
  float f = 9;
  EXPECT_FALSE(esh.GetFloat("Int", &f));
  EXPECT_EQ(f, 9);

  bool flag = false;
  // The stored byte is 2: a nonzero value other than 1 counts as true as well.
  EXPECT_TRUE(esh.GetBool("Bool Two", &flag));
  EXPECT_TRUE(flag);
  EXPECT_FALSE(esh.GetBool("Bool Wide", &flag));

  float floats[12] = {};
  EXPECT_FALSE(esh.GetFrame("Short Frame", floats));
  EXPECT_FALSE(esh.GetVec3("Long Vec", floats));

  std::string text = "untouched";
  // "Not String" holds a well-formed empty string under type 5, so it is the type code alone that
  // refuses it.
  for (const char* name : {"Five Of Ten", "Three Of Two", "Tiny", "Wide Odd", "Huge Wide", "Not String", "Int"}) {
    EXPECT_FALSE(esh.GetString(name, &text)) << name;
  }
  EXPECT_EQ(text, "untouched");
}

TEST(Esh, StringTypeCodes) {
  std::vector<uint32_t> strings;
  for (uint32_t code = 0; code < 100; ++code) {
    if (qs::EshTypeIsString(code)) strings.push_back(code);
  }
  EXPECT_EQ(strings, (std::vector<uint32_t>{4, 8, 9, 10, 11, 16, 19, 21, 25, 26}));
  EXPECT_FALSE(qs::EshTypeIsString(0xFFFFFFFFu));
  // 36 modulo 32 is 4, a string code. A 32-bit mask shifted without a range check could take 36
  // for 4 on common processors.
  EXPECT_FALSE(qs::EshTypeIsString(4 + 32));  // no wrap of the shift
}

TEST(Esh, LookupPrefersExactNameThenFirstCaseInsensitive) {
  // Indices used below: 0 Weight, 1 weight, 2 Dup, 3 dup, 4 DUP, 5 the second Dup.
  qs::Esh esh = MustReadEsh(EshBuilder().Float("Weight", 1.5f).Int("weight", 3).Int("Dup", 1).Int("dup", 2)
                             .Int("DUP", 3).Int("Dup", 4).Build());
  int32_t value = 0;
  EXPECT_TRUE(esh.GetInt("weight", &value));
  EXPECT_EQ(value, 3);
  // The lookup settles on one property before the type is checked; it does not go on to the int at
  // index 1.
  EXPECT_FALSE(esh.GetInt("WEIGHT", &value));  // finds Weight first, a float
  float weight = 0;
  EXPECT_TRUE(esh.GetFloat("WEIGHT", &weight));
  EXPECT_EQ(weight, 1.5f);

  EXPECT_EQ(esh.Find("Dup"), &esh.props[2]);  // first exact match wins
  EXPECT_EQ(esh.Find("DUP"), &esh.props[4]);  // exact before case-insensitive
  EXPECT_EQ(esh.Find("dUp"), &esh.props[2]);  // first case-insensitive
  EXPECT_EQ(esh.FindMut("dup"), &esh.props[3]);
  // The whole name has to match, so "Dup" is no answer for a longer name that begins with it.
  EXPECT_EQ(esh.Find("Dupe"), nullptr);
  EXPECT_EQ(esh.Find(""), nullptr);
}

TEST(Esh, InPlaceSettersChangeOnlyMatchingProperties) {
  EshBuilder b;
  b.Int("Level", 1).Float("Speed", 1).Frame("frame").Raw("Long Int", 3, Bytes(8)).Nested("Stats", EshBuilder())
      .Int("Int Frame", 0);
  Bytes original = b.Build();
  qs::Esh esh = MustReadEsh(original);

  float moved[12] = {0, 0, 1, 0, 1, 0, -1, 0, 0, 4, 5, 6};
  EXPECT_FALSE(esh.SetInt("Speed", 5));
  EXPECT_FALSE(esh.SetInt("Long Int", 5));
  EXPECT_FALSE(esh.SetInt("Missing", 5));
  EXPECT_FALSE(esh.SetFloat("Level", 5));
  EXPECT_FALSE(esh.SetFrame("Int Frame", moved));
  EXPECT_FALSE(esh.SetNested("Level", qs::Esh()));
  EXPECT_FALSE(esh.SetNested("Missing", qs::Esh()));
  // Seven refused calls, and not one byte differs: a setter must check type and size before it
  // touches the payload.
  EXPECT_EQ(EshWritten(esh), original);

  // Found without regard to case, but the stored spelling stays: the expected stream below still
  // says "Level".
  EXPECT_TRUE(esh.SetInt("level", -7));
  EXPECT_TRUE(esh.SetFloat("Speed", 0.75f));
  EXPECT_TRUE(esh.SetFrame("frame", moved));
  std::array<float, 12> frame;
  std::copy(moved, moved + 12, frame.begin());
  EXPECT_EQ(EshWritten(esh), EshBuilder().Int("Level", -7).Float("Speed", 0.75f).Frame("frame", frame)
                              .Raw("Long Int", 3, Bytes(8)).Nested("Stats", EshBuilder()).Int("Int Frame", 0)
                              .Build());
}

TEST(Esh, SetNestedThenGetNestedGivesTheSameBlock) {
  // Starts with an empty payload, too short even for the length prefix. SetNested goes by the
  // type, 11, and supplies prefix and stream itself, whereas GetNested would refuse this property
  // as it stands.
  qs::Esh esh = MustReadEsh(EshBuilder().Raw("Stats", 11, {}).Int("After", 1).Build());
  qs::Esh stats = MustReadEsh(EveryKind().Build());
  ASSERT_TRUE(esh.SetNested("Stats", stats));
  qs::Esh back;
  std::string error;
  ASSERT_TRUE(esh.GetNested("Stats", &back, &error)) << error;
  EXPECT_EQ(EshWritten(back), EshWritten(stats));
  EXPECT_EQ(esh.props[1].name, "After");

  // A block may be nested into itself.
  ASSERT_TRUE(esh.SetNested("Stats", esh));
  ASSERT_TRUE(esh.GetNested("Stats", &back, &error)) << error;
  // Stats and After, as in the outer block. The argument is the object being changed, so its bytes
  // have to be complete before the old payload is replaced.
  EXPECT_EQ(back.props.size(), 2u);
}

TEST(Esh, GetNestedRefusesBadLengthsAndReportsStreamErrors) {
  Bytes stream = EshBuilder().Int("x", 1).Build();
  fixture::ByteWriter damaged;
  // 9 is the true length of what follows: "<zar>" and its terminator take 6 bytes, "1" and its
  // terminator 2, the last byte 1. The prefix check thus passes and the failure comes from reading
  // the stream itself.
  damaged.U32(9).Token("<zar>", 1).U8(0);
  EshBuilder b;
  b.Raw("Negative", 11, fixture::ByteWriter().I32(-4).Raw(stream).bytes)
      .Raw("Zero", 11, fixture::ByteWriter().U32(0).bytes)
      .Raw("Short", 11, {1, 0})
      .Raw("Longer", 11, fixture::ByteWriter().U32(static_cast<uint32_t>(stream.size()) + 1).Raw(stream).bytes)
      .Raw("Wrong Type", 4, fixture::ByteWriter().U32(static_cast<uint32_t>(stream.size())).Raw(stream).bytes)
      .Raw("Damaged", 11, damaged.bytes);
  qs::Esh esh = MustReadEsh(b.Build());
  for (const char* name : {"Negative", "Zero", "Short", "Longer", "Wrong Type", "Missing"}) {
    qs::Esh out;
    std::string error = "untouched";
    EXPECT_FALSE(esh.GetNested(name, &out, &error)) << name;
    // A property that is absent, of another type or badly prefixed fails without a message.
    // Callers can tell that from a damaged stream, which does set error, as "Damaged" shows below.
    EXPECT_EQ(error, "untouched") << name;
  }
  qs::Esh out;
  std::string error;
  EXPECT_FALSE(esh.GetNested("Damaged", &out, &error));
  EXPECT_EQ(error, "expected <esh>, got <zar>");
}

TEST(Esh, PutOperationsReplaceInPlaceOrAppend) {
  qs::Esh esh = MustReadEsh(EshBuilder().Int("Count", 1).Float("Mixed", 2).Int("Ammo Type", 5).WideName()
                             .Raw("Odd", 3, Bytes(2)).Build());
  float frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4};
  esh.PutInt("count", 10);       // overwrites through case-insensitive lookup
  esh.PutInt("Mixed", 20);       // a float of that name: a new int after it
  esh.PutInt("Odd", 30);         // wrong size: appended
  esh.PutInt("New", 40);         // absent: appended
  esh.PutString("Ammo Type", "9mm", 9);   // int becomes a string in place, wide name kept
  esh.PutString("EntPath", "a.ent", 4);   // absent: appended narrow
  esh.PutFrame("frame", frame);
  esh.PutFrame("FRAME", frame);  // found again: overwritten, not appended

  EshBuilder expected;
  expected.Int("Count", 10).Float("Mixed", 2).String("Ammo Type", "9mm", 9).WideName().Raw("Odd", 3, Bytes(2))
      .Int("Mixed", 20).Int("Odd", 30).Int("New", 40).String("EntPath", "a.ent", 4)
      .Frame("frame", {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4});
  // Replaced properties keep their index and stored spelling ("Count", though "count" was asked
  // for); appended ones follow at the end in the order of the calls.
  EXPECT_EQ(EshWritten(esh), expected.Build());

  float mixed = 0;
  EXPECT_TRUE(esh.GetFloat("Mixed", &mixed));  // lookup still finds the float first
  std::string ammo;
  EXPECT_TRUE(esh.GetString("Ammo Type", &ammo));
  EXPECT_EQ(ammo, "9mm");
}

TEST(Esh, PutStringOverAWideStringWritesNarrow) {
  qs::Esh esh = MustReadEsh(EshBuilder().WideString("Name", "old", 26).Build());
  esh.PutString("Name", "new text", 26);
  // The type code is 26 before and after. Whether text is wide is told by the top bit of its
  // length prefix, not by the type, so replacing the text can change the width alone.
  EXPECT_EQ(EshWritten(esh), EshBuilder().String("Name", "new text", 26).Build());
}

// ----- damaged streams -----

struct ReadCase {
  const char* what;
  // The complete input; where it ends is often the point of the case.
  Bytes bytes;
  // Compared in full, so rewording a message in the reader means changing it here as well.
  const char* message;
};

// A valid start of a block that promises count records and holds none; tests append the records,
// whole or cut short.
Bytes Header(uint32_t count) { return fixture::ByteWriter().Token("<esh>", 1).U32(count).bytes; }

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Esh, EveryReadErrorHasItsMessage) {
  using fixture::ByteWriter;
  // Cases follow the order of reading: tag and version, count, then name, type, length and payload
  // of a record. The size limit is tested before the remaining bytes are: 16000001 with no payload
  // behind it reports "oversized", not "truncated". Type 11 is exempt from that limit, so its
  // 0xFFFFFFF0 ends as "truncated".
  std::vector<ReadCase> cases = {
      {"empty", {}, "truncated <esh> token"},
      {"no version", ByteWriter().CStr("<esh>").CStr("").bytes, "truncated <esh> token"},
      {"letters in version", ByteWriter().CStr("<esh>").CStr("1x").U32(0).bytes, "truncated <esh> token"},
      {"unterminated tag", ByteWriter().Text("<esh").bytes, "truncated <esh> token"},
      {"other tag", ByteWriter().Token("<ESH>", 1).U32(0).bytes, "expected <esh>, got <ESH>"},
      {"no count", ByteWriter().Token("<esh>", 1).U16(1).bytes, "truncated <esh> record count"},
      {"count 100001", Header(100001), "implausible <esh> record count"},
      {"negative count", Header(0xFFFFFFFFu), "implausible <esh> record count"},
      {"no name", Header(1), "truncated <esh> record header"},
      {"name past end", Concat(Header(1), ByteWriter().U32(50).Text("ab").bytes), "truncated <esh> record header"},
      {"wide name past end", Concat(Header(1), ByteWriter().U32(0x80000003u).Text("abcde").bytes),
       "truncated <esh> record header"},
      {"no type", Concat(Header(1), ByteWriter().Tagged("n").U16(3).bytes), "truncated <esh> record header"},
      {"no length", Concat(Header(1), ByteWriter().Tagged("n").U32(3).bytes), "truncated <esh> record header"},
      {"oversized int", Concat(Header(1), ByteWriter().Tagged("Hit Points").U32(3).U32(16000001).bytes),
       "oversized <esh> payload for 'Hit Points'"},
      {"oversized opaque", Concat(Header(1), ByteWriter().Tagged("o", true).U32(77).U32(0xFFFFFFFFu).bytes),
       "oversized <esh> payload for 'o'"},
      {"short payload", Concat(Header(1), ByteWriter().Tagged("Weight").U32(2).U32(4).U16(0).bytes),
       "truncated <esh> payload for 'Weight'"},
      {"huge nested payload", Concat(Header(1), ByteWriter().Tagged("Stats").U32(11).U32(0xFFFFFFF0u).U32(0).bytes),
       "truncated <esh> payload for 'Stats'"},
      {"second record short",
       Concat(Header(2), ByteWriter().Tagged("a").U32(3).U32(4).I32(1).Tagged("b").U32(3).U32(4).bytes),
       "truncated <esh> payload for 'b'"},
  };
  for (const ReadCase& c : cases) {
    qs::Esh esh;
    std::string error;
    EXPECT_FALSE(EshReadEsh(c.bytes, &esh, &error)) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
    qs::Esh quiet;
    EXPECT_FALSE(EshReadEsh(c.bytes, &quiet, nullptr)) << c.what;  // no error string needed
  }
}

TEST(Esh, TruncatedPayloadAlsoFailsTheReader) {
  Bytes bytes = Concat(Header(1), fixture::ByteWriter().Tagged("w").U32(2).U32(4).U8(0).bytes);
  qs::Reader reader(bytes.data(), bytes.size());
  qs::Esh esh;
  std::string error;
  EXPECT_FALSE(esh.Read(reader, &error));
  // Two separate reports: error names the record that failed, while the reader keeps its own flag
  // and text for a caller that goes on using it.
  EXPECT_TRUE(reader.failed);
  EXPECT_EQ(reader.error, "read past end");
}

TEST(Esh, FailuresKeepOldPropertiesOrThoseReadSoFar) {
  qs::Esh esh = MustReadEsh(EshBuilder().Int("old", 1).Build());
  std::string error;
  EXPECT_FALSE(EshReadEsh(Header(200000), &esh, &error));
  // The count is checked before the old properties are dropped, so a refused count leaves them
  // alone.
  ASSERT_EQ(esh.props.size(), 1u);
  EXPECT_EQ(esh.props[0].name, "old");

  // Promises three records, but "a" is whole and "b" stops after its name. By then the old list
  // has been dropped, so "a" is what remains.
  Bytes partial = Concat(Header(3), fixture::ByteWriter().Tagged("a").U32(3).U32(4).I32(5).Tagged("b").bytes);
  EXPECT_FALSE(EshReadEsh(partial, &esh, &error));
  ASSERT_EQ(esh.props.size(), 1u);
  EXPECT_EQ(esh.props[0].name, "a");
}

TEST(Esh, RecordCountLimitAndReservationBoundedByData) {
  // Exactly 100000 records is accepted.
  EshBuilder many;
  // These share one empty name, and reading keeps them as separate properties without merging
  // duplicates.
  for (int i = 0; i < 100000; ++i) many.Int("", i);
  qs::Esh esh = MustReadEsh(many.Build());
  EXPECT_EQ(esh.props.size(), 100000u);

  // A plausible count over a few bytes reserves no more than those bytes could hold.
  qs::Esh small;
  std::string error;
  // A record takes at least 12 bytes: name length, type and payload length. The 30 zero bytes give
  // two empty records, and the 6 left over cannot hold a third header. Reserving by the promised
  // count would allocate room for 100000 properties first.
  EXPECT_FALSE(EshReadEsh(Concat(Header(100000), Bytes(30)), &small, &error));
  EXPECT_EQ(error, "truncated <esh> record header");
  EXPECT_LE(small.props.capacity(), 8u);
}

TEST(Esh, NestedPayloadMayExceedTheSizeLimit) {
  const uint32_t size = 20000000;
  fixture::ByteWriter w;
  w.Token("<esh>", 1).U32(1).Tagged("Big").U32(11).U32(size);
  // The filler is no valid nested stream. Read does not look inside a type 11 payload; that is
  // left to GetNested.
  w.bytes.resize(w.bytes.size() + size, 0xAB);
  qs::Esh esh = MustReadEsh(w.bytes);
  ASSERT_EQ(esh.props.size(), 1u);
  EXPECT_EQ(esh.props[0].payload.size(), size);
  EXPECT_EQ(EshWritten(esh), w.bytes);
}

TEST(Esh, ReadStopsAtTheBlockEnd) {
  Bytes bytes = Concat(EshBuilder().Int("a", 1).Build(), {9, 9, 9});
  qs::Reader reader(bytes.data(), bytes.size());
  qs::Esh esh;
  std::string error;
  ASSERT_TRUE(esh.Read(reader, &error)) << error;
  // The trailing bytes stay unread and are no error, so a block can be followed by other data in
  // the same reader.
  EXPECT_EQ(reader.Remaining(), 3u);
}

// ----- entity blocks -----

bool EshReadEntity(const Bytes& bytes, qs::EntityBlock* entity, std::string* error) {
  qs::Reader reader(bytes.data(), bytes.size());
  return entity->Read(reader, error);
}

TEST(EntityBlock, EntFileReadsAndWritesBackByteForByte) {
  fixture::TempDir dir;
  fixture::WriteFile(dir / "ents/guard.ent", fixture::EntityFileBytes("Actor", EveryKind(), 4));
  Bytes bytes = fixture::ReadFile(dir / "ents/guard.ent");

  qs::EntityBlock entity;
  std::string error;
  ASSERT_TRUE(EshReadEntity(bytes, &entity, &error)) << error;
  EXPECT_EQ(entity.version, 4);
  EXPECT_EQ(entity.className, "Actor");
  // The entity tag and the property block inside it carry separate versions, 4 and 12.
  EXPECT_EQ(entity.properties.version, 12);
  EXPECT_EQ(entity.properties.props.size(), 16u);
  Bytes out;
  entity.Write(&out);
  EXPECT_EQ(out, bytes);

  // Changed and written back: only the changed bytes differ.
  ASSERT_TRUE(entity.properties.SetInt("Hit Points", 55));
  // Emptied so that the comparison below sees this write alone.
  out.clear();
  entity.Write(&out);
  EshBuilder changed = EveryKind();
  // Index 2 is Hit Points in EveryKind. The expected file is built anew from the changed record,
  // so the test does not need to know its offset.
  changed.records[2].payload = fixture::ByteWriter().I32(55).bytes;
  EXPECT_EQ(out, fixture::EntityFileBytes("Actor", changed, 4));
}

TEST(EntityBlock, WideClassNameReadsAsBytesAndWritesNarrow) {
  qs::EntityBlock entity;
  std::string error;
  ASSERT_TRUE(EshReadEntity(fixture::EntityFileBytes("SpawnPoint", EshBuilder(), 1, true), &entity, &error)) << error;
  EXPECT_EQ(entity.className, "SpawnPoint");
  Bytes out;
  entity.Write(&out);
  // Unlike a property name, a class name does not keep its wide form, so such a file does not come
  // back byte for byte.
  EXPECT_EQ(out, fixture::EntityFileBytes("SpawnPoint", EshBuilder(), 1, false));
}

TEST(EntityBlock, EveryReadErrorHasItsMessage) {
  using fixture::ByteWriter;
  // Once the class name is read, errors come from the property block and pass through unchanged,
  // still naming <esh>. The length 0x7FFFFFFF has its top bit clear, so it is a narrow name of
  // 2147483647 bytes with three present.
  std::vector<ReadCase> cases = {
      {"empty", {}, "truncated <entity> token"},
      {"no version", ByteWriter().CStr("<entity>").CStr("").Tagged("Actor").bytes, "truncated <entity> token"},
      {"other tag", ByteWriter().Token("<esh>", 1).U32(0).bytes, "expected <entity>, got <esh>"},
      {"no class name", ByteWriter().Token("<entity>", 1).U16(0).bytes, "truncated <entity> class name"},
      {"class name past end", ByteWriter().Token("<entity>", 1).U32(0x7FFFFFFFu).Text("Act").bytes,
       "truncated <entity> class name"},
      {"no properties", ByteWriter().Token("<entity>", 1).Tagged("Actor").bytes, "truncated <esh> token"},
      {"damaged properties",
       Concat(ByteWriter().Token("<entity>", 1).Tagged("Actor").bytes, Header(100001)),
       "implausible <esh> record count"},
  };
  for (const ReadCase& c : cases) {
    qs::EntityBlock entity;
    std::string error;
    EXPECT_FALSE(EshReadEntity(c.bytes, &entity, &error)) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
  }
}

}  // namespace
