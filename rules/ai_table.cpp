// Loading the AI table from its brace-and-quote text format.
#include "rules/ai_table.h"

#include <cstdio>
#include <limits>

namespace game {

const char* const kDemeanourNames[kDemeanourCount] = {
    "Attack",        "MoveFlee",    "MoveCover",      "MoveWander",       "MiscAssistHeal",
    "MiscEatCorpse", "MiscLayTrap", "MiscDisarmTrap", "MiscTriggerAlarm", "MiscInvestigate",
};

const char* const kEventNames[kAiEventCount] = {
    "tookDamage",  "seeTarget",       "seeCorpse",    "seeTrap",        "hearCombat",
    "caughtThief", "overridePassify", "overrideFlee", "overrideAttack",
};

namespace {

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsWordChar(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Drops every "//" comment up to its line break, keeping the break; quotes do not protect.
std::string StripComments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    out.push_back(text[i++]);
  }
  return out;
}

// The text between the "{" after `name =` and its matching "}". The name counts only where
// it begins a word and the next non-blank character is "="; empty when absent or unclosed.
std::string_view Block(std::string_view text, std::string_view name) {
  size_t from = 0;
  while (true) {
    const size_t at = text.find(name, from);
    if (at == std::string_view::npos) return {};
    from = at + name.size();
    if (at > 0 && IsWordChar(text[at - 1])) continue;
    size_t p = from;
    while (p < text.size() && IsSpace(text[p])) ++p;
    if (p >= text.size() || text[p] != '=') continue;
    const size_t open = text.find('{', p);
    if (open == std::string_view::npos) return {};
    int depth = 1;
    for (size_t q = open + 1; q < text.size(); ++q) {
      if (text[q] == '{') {
        ++depth;
      } else if (text[q] == '}' && --depth == 0) {
        return text.substr(open + 1, q - open - 1);
      }
    }
    return {};
  }
}

// Every pair of double quotes gives one name; a final unmatched quote is ignored.
std::vector<std::string> Quoted(std::string_view content) {
  std::vector<std::string> names;
  size_t from = 0;
  while (true) {
    const size_t open = content.find('"', from);
    if (open == std::string_view::npos) break;
    const size_t close = content.find('"', open + 1);
    if (close == std::string_view::npos) break;
    names.emplace_back(content.substr(open + 1, close - open - 1));
    from = close + 1;
  }
  return names;
}

// Base-10 numbers with an optional leading minus; everything else separates them. Values
// beyond 32 bits saturate rather than wrap.
std::vector<int32_t> Integers(std::string_view content) {
  std::vector<int32_t> values;
  size_t i = 0;
  while (i < content.size()) {
    const bool negative = content[i] == '-' && i + 1 < content.size() && IsDigit(content[i + 1]);
    if (!negative && !IsDigit(content[i])) {
      ++i;
      continue;
    }
    if (negative) ++i;
    const int64_t limit =
        negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min()) : std::numeric_limits<int32_t>::max();
    int64_t magnitude = 0;
    while (i < content.size() && IsDigit(content[i])) {
      magnitude = magnitude * 10 + (content[i] - '0');
      if (magnitude > limit) magnitude = limit;
      ++i;
    }
    values.push_back(static_cast<int32_t>(negative ? -magnitude : magnitude));
  }
  return values;
}

// Splits `values` into `count` rows of ten; false when there are too few.
bool Rows(const std::vector<int32_t>& values, size_t count, std::vector<DemeanourRow>* rows) {
  if (values.size() / kDemeanourCount < count) return false;
  rows->assign(count, DemeanourRow{});
  for (size_t k = 0; k < count; ++k) {
    for (int i = 0; i < kDemeanourCount; ++i) (*rows)[k][i] = values[k * kDemeanourCount + i];
  }
  return true;
}

}  // namespace

bool AiTable::Parse(std::string_view fileText, std::string* error) {
  demeanoursVersusNatures.clear();
  demeanoursVersusEvents.clear();
  const std::string text = StripComments(fileText);
  natures = Quoted(Block(text, "natures"));
  events = Quoted(Block(text, "events"));
  demeanours = Quoted(Block(text, "demeanours"));
  if (demeanours.size() != kDemeanourCount) {
    char message[96];
    std::snprintf(message, sizeof message, "Only %zu of %d listed in AI Table", demeanours.size(), kDemeanourCount);
    SetError(error, message);
    return false;
  }
  const std::vector<int32_t> starting = Integers(Block(text, "starting_demeanours"));
  if (starting.size() < kDemeanourCount) {
    SetError(error, "starting_demeanours is short");
    return false;
  }
  for (int i = 0; i < kDemeanourCount; ++i) startingDemeanours[i] = starting[i];

  std::vector<DemeanourRow> byNature;
  std::vector<DemeanourRow> byEvent;
  if (!Rows(Integers(Block(text, "demeanours_versus_natures")), natures.size(), &byNature) ||
      !Rows(Integers(Block(text, "demeanours_versus_events")), events.size(), &byEvent)) {
    SetError(error, "a demeanour matrix is short");
    return false;
  }
  demeanoursVersusNatures = std::move(byNature);
  demeanoursVersusEvents = std::move(byEvent);
  return true;
}

int AiTable::NatureIndex(std::string_view name) const {
  for (size_t i = 0; i < natures.size(); ++i) {
    if (natures[i] == name) return static_cast<int>(i);
  }
  return -1;
}

const char* DemeanourName(int index) { return index >= 0 && index < kDemeanourCount ? kDemeanourNames[index] : "?"; }

const char* AiEventName(int index) { return index >= 0 && index < kAiEventCount ? kEventNames[index] : "?"; }

}  // namespace game
