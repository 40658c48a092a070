// printf-style formatting of one message or dump line, cut at 511 characters like the log.
#pragma once

#include <cstdarg>
#include <cstdio>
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

// The text, or "-" when it is empty (dump columns never stay blank).
inline const char* OrDash(const std::string& text) { return text.empty() ? "-" : text.c_str(); }

}  // namespace game
