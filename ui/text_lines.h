// Line helpers shared by the interface's text-file readers.
#pragma once

#include <string>
#include <vector>

namespace game {

// Cuts at every line feed; the text after the last one is a line too (empty when the text
// ends with a line feed). Carriage returns stay.
std::vector<std::string> SplitLines(const std::string& text);

// In a line longer than one character, drops the first "//" and everything after it.
void StripComment(std::string* line);

}  // namespace game
