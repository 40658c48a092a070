#include "ui/ui.h"

namespace game {

std::vector<std::string> Ui::Wrap(const Font& font, const std::string& text, int maxWidth) {
  std::vector<std::string> lines;
  std::string line, word;
  const size_t length = text.size();
  size_t i = 0;
  while (i <= length) {
    // The two characters backslash and "n" written in a text end the line and leave a blank one.
    if (i + 1 < length && text[i] == '\\' && text[i + 1] == 'n') {
      if (!word.empty()) line += (line.empty() ? "" : " ") + word;
      if (!line.empty()) lines.push_back(line);
      lines.emplace_back();
      line.clear();
      word.clear();
      i += 2;
      continue;
    }
    if (i < length && text[i] != ' ' && text[i] != '\t') {
      word += text[i];
    } else if (!word.empty()) {
      std::string candidate = line.empty() ? word : line + " " + word;
      if (font.Measure(candidate) > maxWidth && !line.empty()) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      word.clear();
    }
    ++i;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace game
