// Reading the AI table file through the resource layer.
#include <cstdint>
#include <vector>

#include "resource/vfs.h"
#include "rules/ai_table.h"

namespace game {

bool AiTable::Load(const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string readError;
  if (!qs::ReadWholeFile(path, &bytes, &readError)) {
    demeanoursVersusNatures.clear();
    demeanoursVersusEvents.clear();
    if (error) *error = readError;
    return false;
  }
  return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

}  // namespace game
