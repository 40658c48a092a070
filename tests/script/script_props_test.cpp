// Typed reads of condition and action properties, with their fallbacks.
#include <gtest/gtest.h>

#include "script/mission_script.h"
#include "support/esh_builder.h"
#include "support/script_builder.h"

namespace {

using fixture::Bytes;
using fixture::ByteWriter;
using fixture::EshBuilder;

// Serialises the properties and reads them back through a Reader, so the accessors are tested on
// decoded data. EXPECT_TRUE does not stop the test: after a failed read the message is reported
// and the caller still gets an object holding whatever was read.
game::ScriptObj Obj(const EshBuilder& props) {
  Bytes bytes = props.Build();
  qs::Reader reader(bytes.data(), bytes.size());
  game::ScriptObj obj;
  std::string error;
  EXPECT_TRUE(obj.props.Read(reader, &error)) << error;
  return obj;
}

// Three of the raw records are malformed on purpose: "Short Int" has two bytes, "Long Bool" has
// two, and "Bad Text" announces ten characters but carries three. Each must act as if the property
// were absent.
TEST(ScriptProps, TypedAccessorsAndTheirFallbacks) {
  game::ScriptObj obj = Obj(EshBuilder()
                                .String("Text", "hello")
                                .WideString("Wide", "wide text", 19)
                                .Int("Count", -7)
                                .Float("Seconds", 2.5f)
                                .Bool("Flag", true)
                                .Raw("Short Int", fixture::kTypeInt, {1, 2})
                                .Raw("Long Bool", fixture::kTypeBool, {1, 0})
                                .Float("Float As Int", 3)
                                .Int("Int As Text", 4)
                                .Raw("Bad Text", fixture::kTypeString, ByteWriter().U32(10).Text("abc").bytes));
  EXPECT_EQ(obj.Str("Text"), "hello");
  EXPECT_EQ(obj.Str("text"), "hello");  // names fall back to a case-insensitive match
  EXPECT_EQ(obj.Str("Wide"), "wide text");
  EXPECT_EQ(obj.Str("Missing"), "");
  EXPECT_EQ(obj.Str("Int As Text"), "");
  EXPECT_EQ(obj.Str("Bad Text"), "");

  // The fallbacks are distinct and nonzero, so a returned zero or stored value shows up. The two
  // bytes of "Short Int" would make 513 if read as a little-endian number, yet 12 is expected. Nor
  // is the float 3 converted.
  EXPECT_EQ(obj.Int("Count", 0), -7);
  EXPECT_EQ(obj.Int("Missing", 11), 11);
  EXPECT_EQ(obj.Int("Short Int", 12), 12);
  EXPECT_EQ(obj.Int("Float As Int", 13), 13);

  // "Count" exists, but as an integer, so a float read gives the fallback and not -7.
  EXPECT_EQ(obj.Float("Seconds", 0), 2.5f);
  EXPECT_EQ(obj.Float("Count", 9.5f), 9.5f);
  EXPECT_EQ(obj.Float("Missing", -1), -1);

  EXPECT_TRUE(obj.Bool("Flag", false));
  EXPECT_FALSE(obj.Bool("Missing", false));
  EXPECT_TRUE(obj.Bool("Missing", true));
  // The first byte is 1, so a read that ignored the payload's size would return true here.
  EXPECT_FALSE(obj.Bool("Long Bool", false));

  // These three reads take no fallback argument. An absent qualified number comes back as op 0
  // with both bounds 1, which is the condition "< 1".
  EXPECT_EQ(obj.PlayerRef("Missing"), -1);
  EXPECT_EQ(obj.Pair("Missing").first, "");
  game::QualifiedNumber q = obj.Qual("Missing");
  EXPECT_EQ(q.op, 0);
  EXPECT_EQ(q.low, 1);
  EXPECT_EQ(q.high, 1);
}

TEST(ScriptProps, ValueTypesReadTheirPayloadWhateverTheTypeCode) {
  game::ScriptObj obj = Obj(EshBuilder()
                                .Raw("has", fixture::kTypeQualified, fixture::QualifiedPayload(1, 5, 2))
                                .Raw("as text", fixture::kTypeString, fixture::QualifiedPayload(2, 3, 3))
                                .Raw("short", fixture::kTypeQualified, {1, 5, 0, 5})
                                .Raw("type", fixture::kTypeStringPair, fixture::StringPairPayload("Units", "Alive"))
                                .Raw("who", fixture::kTypePlayerRef, {0x7F, 4})
                                .Raw("one byte", fixture::kTypePlayerRef, {4})
                                .Raw("int ref", fixture::kTypeInt, {9, 200, 0, 0}));
  // The bounds come back in stored order, 5 then 2; they are not sorted on reading.
  game::QualifiedNumber has = obj.Qual("has");
  EXPECT_EQ(has.op, 1);
  EXPECT_EQ(has.low, 5);
  EXPECT_EQ(has.high, 2);
  EXPECT_EQ(obj.Qual("as text").op, 2);
  // Four bytes are too few: "less than 1", true only for 0.
  game::QualifiedNumber short_q = obj.Qual("short");
  // The payload's leading 1 is dropped as well: op 1 would print ">", but the text shows "<".
  EXPECT_TRUE(short_q.Evaluate(0));
  EXPECT_FALSE(short_q.Evaluate(1));
  EXPECT_EQ(short_q.Describe(), "< 1");

  game::StringPair pair = obj.Pair("type");
  EXPECT_EQ(pair.first, "Units");
  EXPECT_EQ(pair.second, "Alive");

  // The player is the second byte of the payload, so {0x7F, 4} gives 4 and the integer record {9,
  // 200, 0, 0} gives 200. A single byte gives -1.
  EXPECT_EQ(obj.PlayerRef("who"), 4);
  EXPECT_EQ(obj.PlayerRef("one byte"), -1);
  EXPECT_EQ(obj.PlayerRef("int ref"), 200);
}

// Op 0 is less than, 1 greater than, 2 equal to; the other codes tried, 3 and 255, are false. With
// bounds 2 and 5 the value 4 fails "less than", since the comparison is with 2 whichever field
// holds it.
TEST(ScriptProps, QualifiedNumberComparesWithTheSmallerBound) {
  struct Case {
    uint8_t op;
    int16_t low, high;
    int64_t value;
    bool expected;
  };
  const Case cases[] = {
      {0, 5, 2, 1, true},   {0, 5, 2, 2, false}, {0, 2, 5, 4, false}, {1, 5, 2, 3, true},
      {1, 5, 2, 2, false},  {2, 5, 2, 2, true},  {2, 5, 2, 5, false}, {3, 2, 2, 2, false},
      {2, -4, -4, -4, true}, {255, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    game::QualifiedNumber q{c.op, c.low, c.high};
    EXPECT_EQ(q.Evaluate(c.value), c.expected) << int(c.op) << " " << c.low << " " << c.high << " " << c.value;
  }
  // Equal bounds print as one number and differing ones as a range, although Evaluate compares
  // with the smaller bound alone. An unknown op prints as "?".
  EXPECT_EQ((game::QualifiedNumber{0, 3, 3}).Describe(), "< 3");
  EXPECT_EQ((game::QualifiedNumber{1, 2, 5}).Describe(), "> rand[2,5]");
  EXPECT_EQ((game::QualifiedNumber{2, -3, -3}).Describe(), "== -3");
  EXPECT_EQ((game::QualifiedNumber{7, -32768, 32767}).Describe(), "? rand[-32768,32767]");
}

// A payload is two strings, each behind a signed 32-bit length. A bad first length empties both
// strings, because the second cannot be located; a bad second length leaves the first intact.
TEST(ScriptProps, StringPairDecoding) {
  struct Case {
    const char* what;
    Bytes payload;
    const char* first;
    const char* second;
  };
  // In the last two rows, 4 + 0x7FFFFFFF and 9 + 0x7FFFFFFC both exceed the largest signed 32-bit
  // value, so an end offset computed in that type would wrap and could pass a bounds check.
  const Case cases[] = {
      {"both", fixture::StringPairPayload("Units", "Dead"), "Units", "Dead"},
      {"empty payload", {}, "", ""},
      {"three bytes", {1, 0, 0}, "", ""},
      {"negative first length", ByteWriter().I32(-1).Text("abcd").bytes, "", ""},
      {"first runs past the end", ByteWriter().I32(5).Text("abcd").bytes, "", ""},
      {"no second length", ByteWriter().I32(3).Text("abc").U16(1).bytes, "abc", ""},
      {"second runs past the end", ByteWriter().I32(3).Text("abc").I32(4).Text("xyz").bytes, "abc", ""},
      {"negative second length", ByteWriter().I32(3).Text("abc").I32(-2).Text("xyz").bytes, "abc", ""},
      {"empty strings", ByteWriter().I32(0).I32(0).bytes, "", ""},
      // Lengths whose sums overflow 32 bits must still be found too long.
      {"first length near 2^31", ByteWriter().I32(0x7FFFFFFF).Text("abcdefgh").bytes, "", ""},
      {"second length near 2^31", ByteWriter().I32(1).Text("a").I32(0x7FFFFFFC).Text("xyz").bytes, "a", ""},
  };
  for (const Case& c : cases) {
    game::StringPair pair = game::StringPair::FromPayload(c.payload);
    EXPECT_EQ(pair.first, c.first) << c.what;
    EXPECT_EQ(pair.second, c.second) << c.what;
  }
}

// The first byte and anything after the second are ignored. The second is unsigned: 255 stays 255
// and is not confused with -1, the result for a payload that is too short.
TEST(ScriptProps, PlayerReference) {
  EXPECT_EQ(game::PlayerRefFromPayload({}), -1);
  EXPECT_EQ(game::PlayerRefFromPayload({3}), -1);
  EXPECT_EQ(game::PlayerRefFromPayload({0xFF, 0}), 0);
  EXPECT_EQ(game::PlayerRefFromPayload({0, 255, 9, 9}), 255);
}

}  // namespace
