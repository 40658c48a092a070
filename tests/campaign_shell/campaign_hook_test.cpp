// The exported state report, read back by a strict JSON parser: whatever the names hold, the
// text is one valid JSON object that gives them back.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/campaign_shell.h"
#include "shell_game.h"
#include "support/files.h"

namespace {

// A JSON value as far as the report needs: strings as code points, numbers as integers.
// A member is declared here and defined after Json: a std::pair naming Json inside its own
// definition needs a complete type, which clang's checks of the standard library refuse.
struct Json {
  struct Member;
  // The default kind makes a fresh value read as null with number zero and empty text, items and
  // members. That is also what a lookup of an absent member gives back.
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  int64_t number = 0;
  std::vector<uint32_t> text;
  std::vector<Json> items;
  std::vector<Member> members;  // in order; keys are plain ASCII here

  const Json& operator[](const std::string& key) const;
};

// Members keep the order of the text, and a repeated key is stored twice, so a test can compare
// the exact key sequence.
struct Json::Member {
  std::string key;
  Json value;
};

// A linear search that returns the first match. An absent key records a test failure but does not
// stop the test: the caller gets a shared null value, so a chained lookup still works, while
// indexing its items needs a size check first.
const Json& Json::operator[](const std::string& key) const {
  for (const auto& [k, v] : members) {
    if (k == key) return v;
  }
  static const Json kMissing;
  ADD_FAILURE() << "no member " << key;
  return kMissing;
}

// RFC 8259 without leniency: no raw control characters in strings, only the defined escapes,
// well-formed UTF-8 only, nothing after the value.
class StrictParser {
 public:
  // Only a reference is kept, so the text must outlive the parser. One parser serves one parse,
  // since the position is never reset.
  explicit StrictParser(const std::string& s) : s_(s) {}

  bool Parse(Json* out, std::string* error) {
    // The comma expression skips trailing blanks before the end check, so whitespace after the
    // value passes and anything else is reported as trailing text.
    if (!Value(out, 0) || (Blank(), pos_ != s_.size())) {
      *error = error_.empty() ? "trailing text at " + std::to_string(pos_) : error_;
      return false;
    }
    return true;
  }

 private:
  bool Fail(const std::string& why) {
    // The first message wins. A bad escape inside a key stays "bad escape" even though Object then
    // fails with "bad key" on the way out.
    if (error_.empty()) error_ = why + " at byte " + std::to_string(pos_);
    return false;
  }
  void Blank() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }
  // Blanks are skipped even when the character does not match; the mismatching character itself
  // stays for the caller to judge.
  bool Eat(char c) {
    Blank();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool Value(Json* v, int depth) {
    // Bounds the recursion through Object and Array. The outermost value has depth 0, so a value
    // at depth 64 is still read and one at 65 is refused.
    if (depth > 64) return Fail("too deep");
    Blank();
    if (pos_ >= s_.size()) return Fail("end of text");
    const char c = s_[pos_];
    if (c == '{') return Object(v, depth);
    if (c == '[') return Array(v, depth);
    if (c == '"') {
      v->kind = Json::kString;
      return String(&v->text);
    }
    if (c == '-' || (c >= '0' && c <= '9')) return Number(v);
    // Only the word itself is matched, so "nullx" leaves the x for the caller to reject. For true
    // and false just the kind is recorded, not which of the two it was.
    for (const char* word : {"true", "false", "null"}) {
      if (s_.compare(pos_, std::string(word).size(), word) == 0) {
        pos_ += std::string(word).size();
        v->kind = word[0] == 'n' ? Json::kNull : Json::kBool;
        return true;
      }
    }
    return Fail("unexpected character");
  }
  bool Object(Json* v, int depth) {
    v->kind = Json::kObject;
    ++pos_;
    // The empty object has to be accepted before the loop, because the loop demands a key after
    // each comma. That is how {"a":1,} fails.
    if (Eat('}')) return true;
    do {
      Blank();
      std::vector<uint32_t> key;
      // String steps over its first character unseen, so the opening quote must be checked here.
      if (pos_ >= s_.size() || s_[pos_] != '"' || !String(&key)) return Fail("bad key");
      if (!Eat(':')) return Fail("missing ':'");
      Json member;
      if (!Value(&member, depth + 1)) return false;
      // Each code point becomes one char of the key, which is exact only for ASCII keys.
      v->members.push_back({std::string(key.begin(), key.end()), std::move(member)});
    } while (Eat(','));
    return Eat('}') || Fail("missing '}'");
  }
  bool Array(Json* v, int depth) {
    v->kind = Json::kArray;
    ++pos_;
    if (Eat(']')) return true;
    // A value must follow each comma, so in [1,] the closing bracket reaches Value and fails as an
    // unexpected character.
    do {
      Json item;
      if (!Value(&item, depth + 1)) return false;
      v->items.push_back(std::move(item));
    } while (Eat(','));
    return Eat(']') || Fail("missing ']'");
  }
  bool Number(Json* v) {
    v->kind = Json::kNumber;
    bool negative = false;
    if (s_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    if (pos_ >= s_.size() || s_[pos_] < '0' || s_[pos_] > '9') return Fail("bad number");
    // A zero may only stand alone: 0 and -0 pass, 012 does not.
    if (s_[pos_] == '0' && pos_ + 1 < s_.size() && s_[pos_ + 1] >= '0' && s_[pos_ + 1] <= '9') {
      return Fail("leading zero");
    }
    int64_t n = 0;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') n = n * 10 + (s_[pos_++] - '0');
    if (pos_ < s_.size() && (s_[pos_] == '.' || s_[pos_] == 'e' || s_[pos_] == 'E')) return Fail("not an integer");
    v->number = negative ? -n : n;
    return true;
  }
  bool Hex4(uint32_t* out) {
    if (pos_ + 4 > s_.size()) return Fail("short \\u");
    *out = 0;
    // Exactly four digits, most significant first: 20ac runs through 2, 32 and 522 to 8364, which
    // is 0x20ac.
    for (int i = 0; i < 4; ++i) {
      const char c = s_[pos_++];
      const int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
      if (d < 0) return Fail("bad hex digit");
      *out = *out * 16 + static_cast<uint32_t>(d);
    }
    return true;
  }
  bool Utf8(std::vector<uint32_t>* out) {
    // The lead byte gives the number of continuation bytes, the first bits of the code point and
    // the smallest value that length may encode. Stray continuation bytes and bytes from 0xF8 up
    // have no branch and fail.
    const unsigned char c = static_cast<unsigned char>(s_[pos_]);
    int need = 0;
    uint32_t cp = 0, min = 0;
    if (c >= 0xC0 && c < 0xE0) {
      need = 1, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c < 0xF0) {
      need = 2, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c < 0xF8) {
      need = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return Fail("bad UTF-8 lead byte");
    }
    // The last byte needed sits at pos_ + need, so that index must lie inside the text.
    if (pos_ + need >= s_.size()) return Fail("short UTF-8");
    for (int i = 1; i <= need; ++i) {
      const unsigned char k = static_cast<unsigned char>(s_[pos_ + i]);
      if ((k & 0xC0) != 0x80) return Fail("bad UTF-8 continuation");
      cp = cp << 6 | (k & 0x3F);
    }
    // The minimum catches overlong forms: C0 AF decodes to 0x2F, below 0x80. F4 90 80 80 gives
    // 0x110000, past the upper limit.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Fail("ill-formed UTF-8");
    pos_ += need + 1;
    out->push_back(cp);
    return true;
  }
  bool String(std::vector<uint32_t>* out) {
    ++pos_;
    while (pos_ < s_.size()) {
      // Unsigned, so that bytes from 0x80 up go to the UTF-8 branch instead of comparing as
      // negative and looking like control characters.
      const unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return Fail("raw control character");
      if (c >= 0x80) {
        if (!Utf8(out)) return false;
        // Utf8 has already moved past the whole sequence, so the single step below must be
        // skipped.
        continue;
      }
      ++pos_;
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      // A backslash as the last byte leaves the loop and is reported as an unterminated string.
      if (pos_ >= s_.size()) break;
      const char e = s_[pos_++];
      const std::map<char, uint32_t> simple = {{'"', '"'}, {'\\', '\\'}, {'/', '/'}, {'b', 8},
                                               {'f', 12},  {'n', 10},    {'r', 13},  {'t', 9}};
      if (auto it = simple.find(e); it != simple.end()) {
        out->push_back(it->second);
      } else if (e == 'u') {
        uint32_t cp = 0;
        if (!Hex4(&cp)) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return Fail("surrogate escape");  // the report never needs pairs
        out->push_back(cp);
      } else {
        return Fail("bad escape");
      }
    }
    return Fail("unterminated string");
  }

  const std::string& s_;
  size_t pos_ = 0;
  std::string error_;
};

// Takes a new report on each call, so a test sees the state it has just set. Failures are recorded
// without stopping the test, and whatever was parsed so far is returned.
Json ParseReport() {
  const std::string text = hv_campaign_state();
  Json json;
  std::string error;
  EXPECT_TRUE(StrictParser(text).Parse(&json, &error)) << error << "\n" << text;
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;  // one line
  return json;
}

std::vector<uint32_t> Points(const std::string& ascii) { return std::vector<uint32_t>(ascii.begin(), ascii.end()); }

TEST(CampaignHook, WithoutTheCampaignShellReportsNothingShown) {
  Json report = ParseReport();
  ASSERT_EQ(report.kind, Json::kObject);
  std::vector<std::string> keys;
  for (const auto& [k, v] : report.members) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"screen", "mission", "status", "hot", "squad", "menu"}));
  EXPECT_EQ(report["screen"].text, Points("none"));
  EXPECT_TRUE(report["mission"].text.empty());
  EXPECT_TRUE(report["status"].text.empty());
  EXPECT_TRUE(report["hot"].items.empty());
  // Fatal, because the next lines index the two entries.
  ASSERT_EQ(report["squad"].items.size(), 2u);
  EXPECT_EQ(report["squad"].items[0].number, 0);
  EXPECT_TRUE(report["menu"].items.empty());
}

TEST(CampaignHook, HostileNamesStayValidJsonAndComeBackIntact) {
  game::g.campaignUi = std::make_unique<game::CampaignUi>(&game::g.ui);
  game::g.screen = game::kScreenEnd;
  // Quotes, backslashes, control characters, well-formed UTF-8 of two, three and four bytes,
  // then bytes that are not UTF-8: a lone Latin-1 byte, a surrogate, an overlong form, a code
  // point past U+10FFFF and a sequence cut short by the end of the text.
  const std::string hostile =
      "a\"b\\c\x01\x1f\t\x7f\xff\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xed\xa0\x80\xc0\xaf\xf4\x90\x80\x80\xe2\x82";
  // Well-formed sequences come back as one code point, C3 A9 as 0xe9. Each byte of an ill-formed
  // sequence comes back as the code point of the same value, so ED A0 80 yields three entries.
  const std::vector<uint32_t> back = {'a',     '"',  'b',  '\\', 'c',  0x01, 0x1f, '\t', 0x7f, 0xff, 0xe9, 0x20ac,
                                      0x1f600, 0xed, 0xa0, 0x80, 0xc0, 0xaf, 0xf4, 0x90, 0x80, 0x80, 0xe2, 0x82};
  game::g.missionPath = hostile;
  game::g.campaignUi->status = "line one\nline \"two\"\r" + hostile;
  // Corners first, then the id. The centre is the truncated midpoint: (100 + 151) / 2 is 125 and
  // (10 + 31) / 2 is 20.
  game::g.campaignUi->hots.push_back({100, 10, 151, 31, 21});
  game::g.campaignUi->hots.push_back({-5, -7, 0, 0, 4000});
  game::g.campaignUi->squadScreenX = -12;
  game::g.campaignUi->squadScreenY = 340;

  Json report = ParseReport();
  EXPECT_EQ(report["screen"].text, Points("endscreen"));
  EXPECT_EQ(report["mission"].text, back);
  // In the status the line feed and the carriage return each come back as a space, while the tab
  // and the other control characters survive unchanged.
  std::vector<uint32_t> status = Points("line one line \"two\" ");
  status.insert(status.end(), back.begin(), back.end());
  EXPECT_EQ(report["status"].text, status);
  const Json& hot = report["hot"];
  ASSERT_EQ(hot.items.size(), 2u);
  EXPECT_EQ(hot.items[0]["id"].number, 21);
  EXPECT_EQ(hot.items[0]["cx"].number, 125);
  EXPECT_EQ(hot.items[0]["cy"].number, 20);
  EXPECT_EQ(hot.items[1]["cx"].number, -2);  // halves round toward zero
  EXPECT_EQ(hot.items[1]["cy"].number, -3);
  EXPECT_EQ(report["squad"].items[0].number, -12);
  EXPECT_EQ(report["squad"].items[1].number, 340);

  // Every call rebuilds the text from the start.
  game::g.campaignUi->hots.clear();
  // A number that matches no screen name is reported as "none".
  game::g.screen = 99;
  report = ParseReport();
  EXPECT_EQ(report["screen"].text, Points("none"));
  EXPECT_TRUE(report["hot"].items.empty());
}

TEST(CampaignHook, TheGameMenuButtonsBesideTheLastCampaignScreen) {
  fixture::TempDir dir;
  shell_fixture::WriteShellGame(dir / "core");
  ASSERT_TRUE(shell_fixture::BootInProcess(dir / "core", dir / "saves"));
  game::DrawCampaignScreen();  // the title registers its buttons
  const size_t titleButtons = game::g.campaignUi->hots.size();
  ASSERT_GT(titleButtons, 0u);
  // In a mission (no campaign screen) with the game menu open.
  game::g.screen = game::kScreenNone;
  Json closed = ParseReport();
  EXPECT_TRUE(closed["menu"].items.empty());
  // This value alone turns the empty menu list of the previous report into the six buttons checked
  // below.
  game::g.ui.screen = 5;
  Json report = ParseReport();
  EXPECT_EQ(report["screen"].text, Points("none"));
  // The areas registered by the title are still listed, since nothing has redrawn or cleared them;
  // only the screen name tells that they are not showing.
  EXPECT_EQ(report["hot"].items.size(), titleButtons);
  const Json& menu = report["menu"];
  ASSERT_EQ(menu.items.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(menu.items[static_cast<size_t>(i)]["i"].number, i);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The expected centres come from the menu's own rectangles, so a changed layout does not break
    // the test as long as the report follows it.
    ASSERT_TRUE(game::g.ui.MenuButtonRect(i, &x0, &y0, &x1, &y1));
    EXPECT_EQ(menu.items[static_cast<size_t>(i)]["cx"].number, (x0 + x1) / 2);
    EXPECT_EQ(menu.items[static_cast<size_t>(i)]["cy"].number, (y0 + y1) / 2);
  }
}

}  // namespace
