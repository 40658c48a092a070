/*
 * Cuts a text into lines and strips "//" comments from single lines.
 */
#include "ui/text_lines.h"

namespace game {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    // "a\nb\n" gives "a", "b" and an empty line; an empty text gives one empty line.
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

void StripComment(std::string* line) {
  if (line->size() <= 1) return;
  size_t at = line->find("//");
  if (at != std::string::npos) line->erase(at);
}

}  // namespace game
