// Reading the AI table file through the resource layer.
#include <cstdint>
#include <vector>

#include "resource/text_lines.h"
#include "resource/vfs.h"
#include "rules/ai_table.h"

namespace game {

bool AiTable::Load(const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string readError;
  if (!qs::ReadWholeFileWithin(path, qs::kMaxTableFileBytes, &bytes, &readError, nullptr)) {
    demeanoursVersusNatures.clear();
    demeanoursVersusEvents.clear();
    if (error) *error = readError;
    return false;
  }
  return Parse(qs::AsText(bytes), error);
}

}  // namespace game
