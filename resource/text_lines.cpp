/*
 * Cuts a text into lines as views into the caller's bytes, so those bytes must outlive each view;
 * the trimming functions only narrow the view they are given.
 */
#include "resource/text_lines.h"

#include <cctype>

namespace qs {

bool LineCursor::Next(std::string_view* line) {
  if (done) return false;
  const size_t end = text.find('\n', next);
  if (end == std::string_view::npos) {
    *line = text.substr(next);
    next = text.size();
    done = true;
    return true;
  }
  *line = text.substr(next, end - next);
  next = end + 1;
  return true;
}

void LineCursor::SkipPastLineAt(size_t at) {
  if (at == std::string_view::npos) {
    done = true;
    return;
  }
  // The cursor never moves back: with next at 10, a position of 4 lies in a line already taken and
  // changes nothing.
  if (at < next) return;
  const size_t end = text.find('\n', at);
  next = end == std::string_view::npos ? text.size() : end + 1;
  done = end == std::string_view::npos;
}

std::string_view WithoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string_view WithoutComment(std::string_view line) {
  if (line.size() <= 1) return line;
  // Without a "//", find gives npos and substr keeps the whole line.
  return line.substr(0, line.find("//"));
}

std::string_view TrimBlanks(std::string_view text) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace qs
