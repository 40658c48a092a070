/*
 * Assembles the text of an AI table from lists of names and numbers, as titled brace blocks that
 * follow the header in a fixed order.
 */
#include "support/aitable_builder.h"

namespace fixture {

namespace {

std::string Names(const std::string& block, const std::vector<std::string>& names) {
  std::string out = block + " =\n{\n";
  for (const std::string& name : names) out += "  \"" + name + "\",\n";
  return out + "}\n";
}

std::string Numbers(const std::string& block, const std::vector<int32_t>& values) {
  std::string out = block + " =\n{\n";
  for (size_t i = 0; i < values.size(); ++i) {
    out += (i % 10 == 0 ? "  " : " ") + std::to_string(values[i]) + ",";
    // The second test ends a short last line: 12 values give lines of ten and two. An empty list
    // writes just the braces.
    if (i % 10 == 9 || i + 1 == values.size()) out += "\n";
  }
  return out + "}\n";
}

}  // namespace

std::vector<int32_t> AiTableText::Values(int count, int32_t first) {
  std::vector<int32_t> values;
  for (int i = 0; i < count; ++i) values.push_back(first + i);
  return values;
}

std::string AiTableText::Build() const {
  return header + Names("natures", natures) + Names("events", events) + Names("demeanours", demeanours) +
         Numbers("starting_demeanours", starting) + Numbers("demeanours_versus_natures", versusNatures) +
         Numbers("demeanours_versus_events", versusEvents);
}

}  // namespace fixture
