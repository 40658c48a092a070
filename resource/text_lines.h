// Text files cut into lines without copying them: each line is a view into the file's bytes,
// so a file of many short lines costs its bytes and no object per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qs {

// The most a table file (the AI, race and campaign tables) is read: each of its rows and quoted
// words becomes a string of its own, far larger than its bytes, while the game's tables take a
// few dozen KiB. A larger file is refused unread.
constexpr uint64_t kMaxTableFileBytes = uint64_t{8} << 20;

// The bytes of a file read whole, seen as text.
inline std::string_view AsText(const std::vector<uint8_t>& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Walks the lines of a text cut at each line feed; the text after the last one is a line too
// (empty when the text ends with a line feed). Carriage returns stay.
struct LineCursor {
  std::string_view text;
  size_t next = 0;  // where the line after the last one taken begins
  bool done = false;

  explicit LineCursor(std::string_view whole) : text(whole) {}

  // The next line; false once every line was taken.
  bool Next(std::string_view* line);
  // Goes on after the line that holds byte `at` of the text where that line lies beyond those
  // taken; with `at` npos there are no more lines.
  void SkipPastLineAt(size_t at);
};

// The line without one carriage return at its end.
std::string_view WithoutCarriageReturn(std::string_view line);

// In a line longer than one character, the text before the first "//".
std::string_view WithoutComment(std::string_view line);

// The text without the white space (as isspace has it) at its start and its end.
std::string_view TrimBlanks(std::string_view text);

}  // namespace qs
