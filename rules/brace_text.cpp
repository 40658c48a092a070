/*
 * Picks named blocks, rows, quoted strings and integers out of text by plain character scans. A
 * caller can narrow the text step by step, from a block's contents to its rows to the values in a
 * row. The functions share no state, and the results are copies that don't depend on the input
 * staying alive. The brace and quote scans don't skip comments, so text with "//" comments needs
 * one of the two comment functions first.
 */
#include "rules/brace_text.h"

#include <cstdint>

namespace game {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsWordChar(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

bool BraceBlock(std::string_view text, std::string_view name, std::string* contents) {
  if (name.empty()) return false;
  size_t from = 0;
  while (true) {
    const size_t at = text.find(name, from);
    if (at == std::string_view::npos) return false;
    // Set before the checks, so that each continue resumes one character on instead of finding the
    // same place again.
    from = at + 1;
    if (at > 0 && IsWordChar(text[at - 1])) continue;
    size_t p = at + name.size();
    while (p < text.size() && IsSpace(text[p])) ++p;
    if (p >= text.size() || text[p] != '=') continue;
    const size_t open = text.find('{', p);
    if (open == std::string_view::npos) return false;
    int64_t depth = 0;
    for (size_t q = open; q < text.size(); ++q) {
      if (text[q] == '{') {
        ++depth;
      } else if (text[q] == '}' && --depth == 0) {
        contents->assign(text.substr(open + 1, q - open - 1));
        return true;
      }
    }
    return false;
  }
}

std::vector<std::string> BraceRows(std::string_view contents) {
  std::vector<std::string> rows;
  int64_t depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < contents.size(); ++i) {
    if (contents[i] == '{') {
      if (depth == 0) start = i + 1;
      ++depth;
    } else if (contents[i] == '}') {
      // At depth 1 the group's outermost brace closes, so inner groups stay in their row:
      // "{1,{2}},{3}" gives "1,{2}" and "3".
      if (depth == 1) rows.emplace_back(contents.substr(start, i - start));
      --depth;
    }
  }
  return rows;
}

std::vector<std::string> QuotedStrings(std::string_view text) {
  std::vector<std::string> out;
  size_t from = 0;
  while (true) {
    const size_t open = text.find('"', from);
    if (open == std::string_view::npos) break;
    const size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) break;
    out.emplace_back(text.substr(open + 1, close - open - 1));
    from = close + 1;
  }
  return out;
}

std::vector<int32_t> TextIntegers(std::string_view text) {
  std::vector<int32_t> values;
  size_t i = 0;
  while (i < text.size()) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    // The sign depends on the preceding character alone, so "3-4" gives 3 and -4.
    const bool negative = i > 0 && text[i - 1] == '-';
    int64_t value = 0;
    while (i < text.size() && IsDigit(text[i])) {
      // Digits past the limit are consumed but not added, which keeps a long run from overflowing
      // 64 bits. One step over INT32_MAX is enough for the clamping below, and -2147483648 still
      // comes out exact.
      if (value <= INT32_MAX) value = value * 10 + (text[i] - '0');
      ++i;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    values.push_back(static_cast<int32_t>(value));
  }
  return values;
}

void BlankLineComments(std::string* text) {
  std::string& t = *text;
  size_t i = 0;
  while (i + 1 < t.size()) {
    if (t[i] != '/' || t[i + 1] != '/') {
      ++i;
      continue;
    }
    while (i < t.size() && t[i] != '\n') t[i++] = ' ';
  }
}

void StripLineComments(std::string* text) {
  std::string& t = *text;
  size_t out = 0;
  size_t i = 0;
  while (i < t.size()) {
    if (t[i] == '/' && i + 1 < t.size() && t[i + 1] == '/') {
      while (i < t.size() && t[i] != '\n') ++i;
      continue;
    }
    t[out++] = t[i++];
  }
  t.resize(out);
}

}  // namespace game
