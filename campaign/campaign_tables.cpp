/*
 * Turns the text of the campaign tables into typed lists. Comments are stripped, the brace block
 * of each named section is cut out, and its content is split into rows of strings, whose fields
 * are parted by semicolons. One adder for each structured list checks the field count and passes
 * over rows that are too short. Comments have to go first, because the later steps would take
 * braces and quotes inside them for real ones. Stock and recruit rules are tried again in an
 * unquoted form when the quoted form yields nothing.
 */
#include "campaign/campaign_tables.h"

#include <algorithm>
#include <cstdint>

#include "resource/config.h"
#include "resource/text_lines.h"
#include "resource/util.h"
#include "resource/vfs.h"

namespace game {

namespace {

using TableRow = std::vector<std::string>;

// Drops every "//" comment outside a quoted string, leaving one line feed in its place.
std::string StripComments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The quoted state runs across line ends, so an unclosed quote keeps every "//" up to the next
  // quote as text.
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!quoted && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      size_t end = text.find('\n', i);
      // SectionContent looks for a line feed followed by the section name, so the line after a
      // comment must still begin with one.
      out.push_back('\n');
      if (end == std::string_view::npos) break;
      i = end;  // the line feed itself is consumed
      continue;
    }
    if (c == '"') quoted = !quoted;
    out.push_back(c);
  }
  return out;
}

// The text inside the first brace block after the first line that begins with `name`.
bool SectionContent(const std::string& text, const std::string& name, std::string* content) {
  // A header on the very first line counts too: it is at the start of a line like any other.
  size_t at = text.compare(0, name.size(), name) == 0 ? 0 : text.find("\n" + name);
  // The name is compared as a prefix and with its letter case: an indented header is not found,
  // while a longer word that starts with `name` is.
  if (at == std::string::npos) return false;
  size_t open = text.find('{', at);
  if (open == std::string::npos) return false;
  // Depth lets a section hold groups of its own: for "{ {a} {b} }" the content is " {a} {b} ".
  // Braces inside quotes count here too, and a block that never closes makes the section fail.
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}' && --depth == 0) {
      *content = text.substr(open + 1, i - open - 1);
      return true;
    }
  }
  return false;
}

// Brace groups of quoted strings first, then every loose quoted string as an entry of its own.
std::vector<TableRow> SectionRows(const std::string& content) {
  // For {"a;b" "c"} "d" the rows are [a;b, c] and then [d]. A loose string comes last even when it
  // stands before a group.
  std::vector<TableRow> rows;
  TableRow loose, current;
  int depth = 0;
  for (size_t i = 0; i < content.size(); ++i) {
    char c = content[i];
    if (c == '"') {
      size_t close = content.find('"', i + 1);
      // An unclosed quote ends the scan. Groups already closed and loose strings already found are
      // still returned, but the group being read is lost.
      if (close == std::string::npos) break;
      std::string text = content.substr(i + 1, close - i - 1);
      (depth > 0 ? current : loose).push_back(std::move(text));
      i = close;
    } else if (c == '{') {
      current.clear();
      ++depth;
    } else if (c == '}') {
      // Empty groups are left out, so every row has at least one string and the adders can read
      // row[0] without a test.
      if (depth > 0 && !current.empty()) rows.push_back(current);
      current.clear();
      --depth;
    }
  }
  for (std::string& s : loose) rows.push_back(TableRow{std::move(s)});
  return rows;
}

// The plain form of a rule section: each "{" and the first "}" after it enclose one entry.
std::vector<TableRow> RawRows(const std::string& content) {
  std::vector<TableRow> rows;
  size_t at = 0;
  while ((at = content.find('{', at)) != std::string::npos) {
    size_t close = content.find('}', at + 1);
    if (close == std::string::npos) break;
    // Such a row has exactly one string, the whole text between the braces: {m; 5; x} becomes the
    // single string "m; 5; x".
    rows.push_back(TableRow{content.substr(at + 1, close - at - 1)});
    at = close + 1;
  }
  return rows;
}

std::string Trim(std::string_view text) {
  const char* kBlank = " \t\r\n";
  size_t begin = text.find_first_not_of(kBlank);
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(kBlank);
  return std::string(text.substr(begin, end - begin + 1));
}

// There is always one field more than there are semicolons: "a; b;" gives "a", "b" and an empty
// third field, and empty text gives one empty field. A trailing semicolon therefore counts towards
// the minimum the adders ask for.
std::vector<std::string> Fields(std::string_view text) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    size_t semi = text.find(';', start);
    fields.push_back(Trim(text.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start)));
    if (semi == std::string_view::npos) return fields;
    start = semi + 1;
  }
}

// Anything but "false" in any letter case counts as true, an empty field included.
bool NotFalse(const std::string& field) { return qs::Lower(field) != "false"; }

int32_t StateWord(const std::string& field) {
  std::string lower = qs::Lower(field);
  if (lower == "uncovered") return kMissionUnCovered;
  if (lower == "visited") return kMissionVisited;
  // An unknown or empty word falls back to covered.
  return kMissionCovered;
}

// The first string of the row is the force's head with six fields, and each further string is one
// member with three. A short head drops the whole force; a short member is skipped alone, so a
// force may end up with no members.
void AddForce(const TableRow& row, CampaignTables* t) {
  std::vector<std::string> f = Fields(row[0]);
  if (f.size() < 6) return;
  ForceDef force;
  force.name = f[0];
  force.note = f[1];
  force.minCount = qs::ConfigInt(f[2]);
  force.maxCount = qs::ConfigInt(f[3]);
  force.enabled = NotFalse(f[4]);
  force.note2 = f[5];
  for (size_t i = 1; i < row.size(); ++i) {
    std::vector<std::string> m = Fields(row[i]);
    if (m.size() < 3) continue;
    force.members.push_back(ForceMember{m[0], qs::ConfigInt(m[1]), qs::ConfigInt(m[2])});
  }
  t->forces.push_back(std::move(force));
}

void AddCore(const TableRow& row, CampaignTables* t) {
  std::vector<std::string> f = Fields(row[0]);
  if (f.size() < 5) return;
  CoreMission core;
  core.name = f[0];
  core.missionFile = f[1];
  // The radius is kept within 5 to 250: 0 becomes 5 and 900 becomes 250. The location is not in
  // the table; CampaignState::New fills it in from the campaign file.
  core.radius = std::clamp(qs::ConfigInt(f[2]), 5, 250);
  core.state = StateWord(f[3]);
  core.isBunker = NotFalse(f[4]);
  t->cores.push_back(std::move(core));
}

void AddSpecial(const TableRow& row, CampaignTables* t) {
  std::vector<std::string> f = Fields(row[0]);
  if (f.size() < 5) return;
  SpecialMission special;
  special.name = f[0];
  special.missionFile = f[1];
  special.radius = std::clamp(qs::ConfigInt(f[2]), 5, 250);
  special.shouldMorph = NotFalse(f[3]);
  special.onceOnly = NotFalse(f[4]);
  t->specials.push_back(std::move(special));
}

void AddStock(const TableRow& row, CampaignTables* t) {
  std::vector<std::string> f = Fields(row[0]);
  if (f.size() < 3) return;
  // The count stands second in the text but last in the entry: "a; 5; b" is stored as a, b, 5.
  t->stock.push_back(StockEntry{f[0], f[2], qs::ConfigInt(f[1])});
}

void AddRecruit(const TableRow& row, CampaignTables* t) {
  std::vector<std::string> f = Fields(row[0]);
  if (f.size() < 3) return;
  t->recruits.push_back(RecruitEntry{f[0], f[1], f[2]});
}

// A section that is absent or never closes adds nothing, so its list stays as it was.
template <typename Add>
void ReadSection(const std::string& text, const char* name, CampaignTables* t, Add add) {
  std::string content;
  if (!SectionContent(text, name, &content)) return;
  for (const TableRow& row : SectionRows(content)) add(row, t);
}

template <typename Add>
void ReadRawSection(const std::string& text, const char* name, CampaignTables* t, Add add) {
  std::string content;
  if (!SectionContent(text, name, &content)) return;
  for (const TableRow& row : RawRows(content)) add(row, t);
}

}  // namespace

bool CampaignTables::Load(const std::string& path, std::string* error) {
  *this = CampaignTables{};
  std::vector<uint8_t> bytes;
  std::string readError;
  // `error` may be null, so the message is taken in a local string first.
  if (!qs::ReadWholeFileWithin(path, qs::kMaxTableFileBytes, &bytes, &readError, nullptr)) {
    if (error) *error = readError;
    return false;
  }
  Parse(qs::AsText(bytes));
  return true;
}

void CampaignTables::Parse(std::string_view source) {
  *this = CampaignTables{};
  const std::string text = StripComments(source);
  ReadSection(text, "forces", this, AddForce);
  ReadSection(text, "cores", this, AddCore);
  ReadSection(text, "specials", this, AddSpecial);
  ReadSection(text, "landscapes", this, [](const TableRow& row, CampaignTables* t) { t->landscapes.push_back(Trim(row[0])); });
  ReadSection(text, "prefabs", this, [](const TableRow& row, CampaignTables* t) { t->prefabs.push_back(Trim(row[0])); });
  ReadSection(text, "quarterMaster", this, AddStock);
  ReadSection(text, "recruitsPool", this, AddRecruit);
  // A section written without quotes gives SectionRows nothing to collect, which leaves the list
  // empty and leads here. One valid quoted entry is enough to skip this pass, which would
  // otherwise read the quote marks as part of the fields.
  if (stock.empty()) ReadRawSection(text, "quarterMaster", this, AddStock);
  if (recruits.empty()) ReadRawSection(text, "recruitsPool", this, AddRecruit);
}

}  // namespace game
