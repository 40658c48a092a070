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

// One dump line into the end of `out`, cut at 511 characters like `Fmt`. A format that ends
// with a line feed keeps it however long the line grew (a long name from a damaged file),
// so that a cut line never merges with the next.
inline void AppendLine(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

inline void AppendLine(std::string* out, const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) return;
  const size_t formatLength = std::strlen(format);
  if (static_cast<size_t>(length) >= sizeof line && formatLength > 0 && format[formatLength - 1] == '\n') {
    line[sizeof line - 2] = '\n';
  }
  *out += line;
}

// The text, or "-" when it is empty (dump columns never stay blank).
inline const char* OrDash(const std::string& text) { return text.empty() ? "-" : text.c_str(); }

}  // namespace game
