// The brace-and-quote text of the game's tables: named blocks, their rows and quoted names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

// The contents of the block written `name = ... { contents }`. The name counts only as a
// whole word (not preceded by a letter, digit or "_") followed, after white space, by "=";
// other occurrences are passed over. False when none is found, or when the one found has no
// "{" or never closes it (later occurrences are then not tried).
bool BraceBlock(std::string_view text, std::string_view name, std::string* contents);

// The contents of each top-level brace group, without its own braces, in order.
std::vector<std::string> BraceRows(std::string_view contents);

// Every double-quoted string, without the quotes, in order; an unpaired last quote ends it.
std::vector<std::string> QuotedStrings(std::string_view text);

// Every integer of a text in order: a run of decimal digits, negative when a "-" stands right
// before it; anything else separates. Values beyond 32 bits saturate.
std::vector<int32_t> TextIntegers(std::string_view text);

// Replaces every "//" comment, both slashes included, by spaces up to its line feed, so the
// text keeps its length and its lines.
void BlankLineComments(std::string* text);

// Removes every "//" comment, both slashes included, up to its line feed, which stays.
void StripLineComments(std::string* text);

}  // namespace game
