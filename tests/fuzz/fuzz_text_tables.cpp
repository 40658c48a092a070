// Text tables: the race tables, the AI table and the brace-text helpers under them.
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "rules/ai_table.h"
#include "rules/brace_text.h"
#include "rules/races.h"

// Hands the text after the selector byte to the race parser, the AI table parser or, in the third
// case, the brace-text helpers in turn.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int kind = 0;
  if (!fuzz::TakeSelector(&data, &size, 3, &kind)) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (kind == 0) {
    game::RaceTables tables;
    game::ParseRaceTables(text, &tables);
  } else if (kind == 1) {
    game::AiTable table;
    std::string error;
    table.Parse(text, &error);
  } else {
    std::string contents;
    game::BraceBlock(text, "Races", &contents);
    game::BraceRows(contents);
    game::QuotedStrings(text);
    game::TextIntegers(text);
    // Both comment removers edit in place, so the first gets a copy and the second still finds the
    // comments.
    std::string blanked = text;
    game::BlankLineComments(&blanked);
    game::StripLineComments(&text);
  }
  return 0;
}
