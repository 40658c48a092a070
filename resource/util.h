// Small helpers shared by every subsystem.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

// Gives the caller the message when it asked for one (`error` may be null).
inline void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}
// The same, false, for `return Fail(error, "...")`.
inline bool Fail(std::string* error, const std::string& text) {
  SetError(error, text);
  return false;
}

// The eight bytes every PNG file begins with.
inline constexpr uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

inline bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Every byte through the C library's tolower: only ASCII letters change.
std::string Lower(std::string text);

// Bytes taken from a file, fit to quote in a message or show on the terminal: printable ASCII
// stays as it is and every other byte becomes "\xNN" (two lower-case hex digits), so a damaged
// file cannot send control sequences to the terminal or the log. A backslash stays as it is, for
// the game's paths are written with them ("art\units\guard"), so ordinary names and paths read
// exactly as they are stored.
std::string Visible(std::string_view bytes);

// A file's name without its folders (either separator) and without its last extension.
std::string FileStem(const std::string& path);

// Reads exactly `count` comma-separated decimal integers (strtoll rules: leading white space
// and a sign accepted). The character after each number but the last must be ','. Text after
// the last number is not examined. Values read before a failure are already stored.
bool ParseInts(const char* text, int count, int64_t* values);

// Empties `log` and gives back its names sorted, each once.
std::vector<std::string> TakeSortedUnique(std::vector<std::string>* log);

// The linear congruential generator used for every random draw of the game.
struct Lcg {
  uint32_t state = 1;
  int Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7fff);
  }
};

}  // namespace qs
