#include "rules/races.h"

#include "rules/brace_text.h"

namespace game {

namespace {

// The text between a row's first "{" and its first "}" after it, when it has such a pair.
bool InnerBraces(const std::string& row, std::string* name) {
  const size_t open = row.find('{');
  if (open == std::string::npos) return false;
  const size_t close = row.find('}', open);
  if (close == std::string::npos) return false;
  *name = row.substr(open + 1, close - open - 1);
  return true;
}

}  // namespace

void ParseRaceTables(std::string text, RaceTables* tables) {
  BlankLineComments(&text);
  std::string contents;
  if (BraceBlock(text, "races", &contents)) {
    // The rows of this block hold their names in an inner brace pair.
    std::string name;
    for (const std::string& row : BraceRows(contents)) {
      if (InnerBraces(row, &name)) tables->raceNames.push_back(name);
    }
  }
  if (BraceBlock(text, "punch_entities", &contents)) tables->punchEntities = QuotedStrings(contents);
  if (BraceBlock(text, "kick_entities", &contents)) tables->kickEntities = QuotedStrings(contents);
  for (const UnarmedRow& row : ReadUnarmedTable(text, "punch_table")) tables->punchTable.push_back(row);
  for (const UnarmedRow& row : ReadUnarmedTable(text, "kick_table")) tables->kickTable.push_back(row);
}

}  // namespace game
