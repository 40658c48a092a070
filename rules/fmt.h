// printf-style formatting of one message or dump line, cut at 511 characters like the log.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace game {

inline std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline std::string Fmt(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return line;
}

// One line of a dump, formatted like Fmt; a line cut at 511 characters keeps the line break
// its format ends with, so it never runs into the next one.
inline std::string DumpLineV(const char* format, va_list args) {
  char line[512];
  const int length = std::vsnprintf(line, sizeof line, format, args);
  if (length >= static_cast<int>(sizeof line)) {
    const size_t formatLength = std::strlen(format);
    if (formatLength > 0 && format[formatLength - 1] == '\n') line[sizeof line - 2] = '\n';
  }
  return line;
}

inline std::string DumpLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline std::string DumpLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = DumpLineV(format, args);
  va_end(args);
  return line;
}

// The text, or "-" when it is empty (dump columns never stay blank).
inline const char* OrDash(const std::string& text) { return text.empty() ? "-" : text.c_str(); }

}  // namespace game
