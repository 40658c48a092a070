// Loading the AI table from its brace-and-quote text format.
#include "rules/ai_table.h"

#include "rules/brace_text.h"
#include "resource/util.h"

#include <cstdio>

namespace game {

// Turns the table's text into name lists and number matrices, and gives the fixed names of
// demeanours and events by index. Parse strips comments, reads the name blocks first because their
// sizes set how many matrix rows are required, then checks and installs the numbers. The demeanour
// order here must agree with the switch in AiThink, which picks behaviour by index.
const char* const kDemeanourNames[kDemeanourCount] = {
    "Attack",        "MoveFlee",    "MoveCover",      "MoveWander",       "MiscAssistHeal",
    "MiscEatCorpse", "MiscLayTrap", "MiscDisarmTrap", "MiscTriggerAlarm", "MiscInvestigate",
};

// The position is the event number and the matrix row: kHearCombat is 4, so it uses the fifth row.
// The file's own event names are not matched against these.
const char* const kEventNames[kAiEventCount] = {
    "tookDamage",  "seeTarget",       "seeCorpse",    "seeTrap",        "hearCombat",
    "caughtThief", "overridePassify", "overrideFlee", "overrideAttack",
};

namespace {

// The contents of the named block, empty when it is absent or unclosed.
std::string Block(std::string_view text, std::string_view name) {
  std::string contents;
  BraceBlock(text, name, &contents);
  return contents;
}

// Splits `values` into `count` rows of ten; false when there are too few.
bool Rows(const std::vector<int32_t>& values, size_t count, std::vector<DemeanourRow>* rows) {
  // Whole rows only: 25 values make 2 rows, too few for 3, while 35 pass and the last 5 are
  // ignored.
  if (values.size() / kDemeanourCount < count) return false;
  rows->assign(count, DemeanourRow{});
  for (size_t k = 0; k < count; ++k) {
    for (int i = 0; i < kDemeanourCount; ++i) (*rows)[k][i] = values[k * kDemeanourCount + i];
  }
  return true;
}

}  // namespace

bool AiTable::Parse(std::string_view fileText, std::string* error) {
  // Cleared before any check, so every failure below leaves no matrices; the name lists may
  // already be replaced by then.
  demeanoursVersusNatures.clear();
  demeanoursVersusEvents.clear();
  std::string text(fileText);
  StripLineComments(&text);
  natures = QuotedStrings(Block(text, "natures"));
  events = QuotedStrings(Block(text, "events"));
  demeanours = QuotedStrings(Block(text, "demeanours"));
  if (demeanours.size() != kDemeanourCount) {
    char message[96];
    std::snprintf(message, sizeof message, "Only %zu of %d listed in AI Table", demeanours.size(), kDemeanourCount);
    qs::SetError(error, message);
    return false;
  }
  const std::vector<int32_t> starting = TextIntegers(Block(text, "starting_demeanours"));
  if (starting.size() < kDemeanourCount) {
    qs::SetError(error, "starting_demeanours is short");
    return false;
  }
  for (int i = 0; i < kDemeanourCount; ++i) startingDemeanours[i] = starting[i];

  // Built aside and moved in together, so a short second matrix cannot leave the first one
  // installed alone.
  std::vector<DemeanourRow> byNature;
  std::vector<DemeanourRow> byEvent;
  if (!Rows(TextIntegers(Block(text, "demeanours_versus_natures")), natures.size(), &byNature) ||
      !Rows(TextIntegers(Block(text, "demeanours_versus_events")), events.size(), &byEvent)) {
    qs::SetError(error, "a demeanour matrix is short");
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

// An index of -1, meaning no demeanour, gives "?" instead of reading outside the array.
const char* DemeanourName(int index) { return index >= 0 && index < kDemeanourCount ? kDemeanourNames[index] : "?"; }

const char* AiEventName(int index) { return index >= 0 && index < kAiEventCount ? kEventNames[index] : "?"; }

}  // namespace game
