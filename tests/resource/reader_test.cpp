/*
 * Checks the cursor that reads numbers and strings from a block of bytes, above all what it does
 * when the bytes run out or make no sense. The first failure sets a flag and a message that stay;
 * later reads then give empty values, so callers can read on and check once at the end. Each test
 * lays out a few bytes by hand and follows value, position and error.
 */
#include "resource/reader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

// The reader gets a pointer and a length, so the tests keep the bytes in named locals that outlive
// it.
qs::Reader Over(const Bytes& bytes) { return qs::Reader(bytes.data(), bytes.size()); }

TEST(Reader, ExactRangeThenReadPastEnd) {
  Bytes four = {1, 0, 0, 0};
  qs::Reader r = Over(four);
  EXPECT_EQ(r.I32(), 1);
  EXPECT_EQ(r.position, 4u);
  // A read that does not fit gives 0 and leaves the position at 4.
  EXPECT_EQ(r.I32(), 0);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.error, "read past end");
  EXPECT_EQ(r.position, 4u);
}

TEST(Reader, SeekAfterFailureMovesButReadsStayEmpty) {
  Bytes bytes = {7, 8};
  qs::Reader r = Over(bytes);
  // Four bytes are asked for where two remain, which puts the reader in its failed state.
  r.U32();
  ASSERT_TRUE(r.failed);
  r.Seek(0);
  EXPECT_EQ(r.position, 0u);
  EXPECT_EQ(r.U8(), 0);
  EXPECT_EQ(r.error, "read past end");
}

TEST(Reader, SeekToEndAndBeyond) {
  Bytes bytes = {1, 2, 3};
  qs::Reader r = Over(bytes);
  // The end itself is a valid position; one past it is not, and that failed seek leaves the
  // position at 3.
  r.Seek(3);
  EXPECT_FALSE(r.failed);
  r.Seek(4);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.error, "seek past end");
  EXPECT_EQ(r.position, 3u);
}

TEST(Reader, IntegersAreLittleEndianAndSigned) {
  Bytes bytes = {0xFE, 0xFF, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3F};
  qs::Reader r = Over(bytes);
  // FE FF is 0xFFFE, which is -2 when signed; the last four bytes are 0x3F800000, the float 1.0.
  EXPECT_EQ(r.I16(), -2);
  EXPECT_EQ(r.U16(), 0x1234);
  EXPECT_EQ(r.F32(), 1.0f);
  EXPECT_FALSE(r.failed);
}

struct TokenCase {
  const char* name;
  Bytes bytes;
  // What FormatToken returns is separate from whether the reader failed: an empty version gives
  // false without a failure.
  bool ok;
  bool failed;
  const char* error;
  // The version is checked on failure too: "12a" leaves 12, and eleven nines stop after nine
  // digits, before an int could overflow.
  int version;
};

Bytes Token(const std::string& tag, const std::string& version) {
  Bytes b(tag.begin(), tag.end());
  b.push_back(0);
  b.insert(b.end(), version.begin(), version.end());
  b.push_back(0);
  return b;
}

TEST(Reader, FormatTokenCases) {
  std::vector<TokenCase> cases = {
      {"plain", Token("<zar>", "4"), true, false, "", 4},
      {"empty version", Token("<zar>", ""), false, false, "", 0},
      {"letters after digits", Token("<zar>", "12a"), false, true, "non-numeric format version", 12},
      {"too many digits", Token("<zar>", "99999999999"), false, true, "non-numeric format version", 999999999},
      {"no terminator", Bytes{'<', 'z', 0, '4'}, false, true, "unterminated string", -1},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    qs::Reader r = Over(c.bytes);
    std::string tag;
    // Starts at -1 to show when the version was never written, as with the tag that has no
    // terminator.
    int version = -1;
    EXPECT_EQ(r.FormatToken(&tag, &version), c.ok);
    EXPECT_EQ(r.failed, c.failed);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(version, c.version);
    if (c.ok) {
      EXPECT_EQ(tag, "<zar>");
    }
  }
}

TEST(Reader, TaggedStrings) {
  // The length is 0x80000002: the top bit marks wide text and the rest counts two units. 0x0041 is
  // A, and 0x0141 does not fit the narrow result and becomes a question mark.
  Bytes wide = {0x02, 0x00, 0x00, 0x80, 0x41, 0x00, 0x41, 0x01};
  qs::Reader r = Over(wide);
  bool is_wide = false;
  EXPECT_EQ(r.TaggedString(&is_wide), "A?");
  EXPECT_TRUE(is_wide);

  // A length of 2147483647 with one byte behind it. The member refuses the length and stays just
  // after it, while the free function reports a read past the end.
  Bytes huge = {0xFF, 0xFF, 0xFF, 0x7F, 'a'};
  qs::Reader a = Over(huge);
  EXPECT_EQ(a.TaggedString(nullptr), "");
  EXPECT_EQ(a.error, "bad string length");
  EXPECT_EQ(a.position, 4u);
  qs::Reader b = Over(huge);
  EXPECT_EQ(qs::ReadTaggedString(b, nullptr), "");
  EXPECT_EQ(b.error, "read past end");
}

TEST(Reader, LengthPrefixedStrings) {
  Bytes ok = {3, 0, 0, 0, 'a', 'b', 'c'};
  qs::Reader r = Over(ok);
  EXPECT_EQ(r.LengthPrefixedString(), "abc");
  // The same check for the plain prefix, with all 32 bits set.
  Bytes bad = {0xFF, 0xFF, 0xFF, 0xFF, 'a'};
  qs::Reader b = Over(bad);
  EXPECT_EQ(b.LengthPrefixedString(), "");
  EXPECT_EQ(b.error, "bad string length");
  EXPECT_EQ(b.position, 4u);
}

TEST(Reader, CStringStopsAtEnd) {
  Bytes bytes = {'a', 'b'};
  qs::Reader r = Over(bytes);
  // The characters read before the end are still returned, along with the error.
  EXPECT_EQ(r.CString(), "ab");
  EXPECT_EQ(r.error, "unterminated string");
  EXPECT_EQ(r.position, 2u);
}

TEST(Reader, WriteTaggedStringWideRoundTrip) {
  Bytes out;
  qs::WriteTaggedString(&out, "abc", true);
  // Three units with the top bit set give 0x80000003, and each letter takes two bytes, low byte
  // first.
  EXPECT_EQ(out, (Bytes{0x03, 0x00, 0x00, 0x80, 'a', 0, 'b', 0, 'c', 0}));
  qs::Reader r = Over(out);
  bool wide = false;
  EXPECT_EQ(r.TaggedString(&wide), "abc");
  EXPECT_TRUE(wide);
}

}  // namespace
