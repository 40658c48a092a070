// Dump lines: formatted by `qs::Format`'s rules, the names they quote escaped for the terminal.
#pragma once

#include <string>
#include <string_view>

#include "resource/text_format.h"

namespace game {

// One dump line into the end of `out`, cut at 511 characters like the log, with the names and
// paths it quotes escaped as by `qs::Visible` (dump lines go to the terminal). A format that
// ends with a line feed keeps it however long the line grew (a long name from a damaged file),
// so that a cut line never merges with the next.
template <class... A>
void AppendLine(std::string* out, qs::FormatText<std::type_identity_t<A>...> format, const A&... args) {
  std::string line = qs::FormatVisible(format, args...);
  if (line.size() > 511) {
    const bool endsLine = !format.text.empty() && format.text.back() == '\n';
    line.resize(511);
    if (endsLine) line.back() = '\n';
  }
  *out += line;
}

// The text, or "-" when it is empty (dump columns never stay blank).
inline std::string_view OrDash(const std::string& text) { return text.empty() ? std::string_view("-") : text; }

}  // namespace game
