#include "resource/text_format.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// printf's own results, for comparison.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Printf(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return line;
}

enum class Colour : uint8_t { kRed = 3 };

// Ordinary arguments come out as printf writes them: flags, widths, precisions, the length
// modifiers of each type, signs reinterpreted the way printf reinterprets them.
TEST(TextFormat, OrdinaryArgumentsMatchPrintf) {
  const std::string name = "ranger1";
  const size_t count = 12;
  const long long big = -9000000000LL;
  const float real = 2.5f;
  const uint8_t small = 200;
  struct Case {
    std::string ours;
    std::string theirs;
  };
  const Case cases[] = {
      {qs::Format("%d|%5d|%-5d|%+d|%05d|%x|%X|%o|%u", -42, 42, 42, 42, 42, 255, 255, 8, -1),
       Printf("%d|%5d|%-5d|%+d|%05d|%x|%X|%o|%u", -42, 42, 42, 42, 42, 255, 255, 8, -1)},
      {qs::Format("%zu %lld %llu %d %u %d %c", count, big, 18446744073709551615ull, true, small, Colour::kRed, 'k'),
       Printf("%zu %lld %llu %d %u %d %c", count, big, 18446744073709551615ull, 1, small, 3, 'k')},
      {qs::Format("%.0f %.1f %g %8.3f %e %%", 9.5, static_cast<double>(real), 0.1, 3.14159, 1e10),
       Printf("%.0f %.1f %g %8.3f %e %%", 9.5, static_cast<double>(real), 0.1, 3.14159, 1e10)},
      {qs::Format("[%s] [%-10s] [%10s] [%.3s] [%s]", name, name, "abc", name, std::string_view("view")),
       Printf("[%s] [%-10s] [%10s] [%.3s] [%s]", name.c_str(), name.c_str(), "abc", name.c_str(), "view")},
      {qs::Format("no conversions, 100%% plain"), Printf("no conversions, 100%% plain")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ours, c.theirs);
  const char* none = nullptr;
  EXPECT_EQ(qs::Format("<%s>", none), "<(null)>");
}

// A text argument is taken whole, NUL and control bytes included; the terminal form escapes
// them (and only the arguments: the format's own text is the program's), with the width
// counted on what is shown.
TEST(TextFormat, TextArgumentsAreWholeAndEscapedForTheTerminal) {
  const std::string name("ra\x1b[2Jid\aer\0x", 13);
  EXPECT_EQ(qs::Format("%s hits %s.", name, "Foe"), name + " hits Foe.");
  EXPECT_EQ(qs::FormatVisible("%s hits %s.", name, "Foe"), "ra\\x1b[2Jid\\x07er\\x00x hits Foe.");
  EXPECT_EQ(qs::FormatVisible("[%-6s|%6s]", std::string(1, '\0'), "a\\b"), "[\\x00  |   a\\b]");
  EXPECT_EQ(qs::FormatVisible("tab\there %d\n", 1), "tab\there 1\n");
}

}  // namespace
