// Mission paths read from data are resource names, never host paths.
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "app/campaign_mission.h"
#include "resource/util.h"

namespace game {
namespace {

// Names that open a device instead of a file on some systems, whatever their extension.
constexpr std::array<std::string_view, 6> kDeviceNames = {"con", "prn", "aux", "nul", "conin$", "conout$"};

bool IsDeviceName(std::string_view part) {
  std::string stem(part.substr(0, part.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view device : kDeviceNames) {
    if (stem == device) return true;
  }
  return stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0) && stem[3] >= '1' &&
         stem[3] <= '9';
}

bool Refuse(std::string* reason, const std::string& name, const char* why) {
  if (reason) *reason = "refused mission path \"" + qs::Visible(name) + "\": " + why;
  return false;
}

}  // namespace

bool IsResourceName(const std::string& name, std::string* reason) {
  if (name.empty()) return Refuse(reason, name, "empty");
  if (name.find('\0') != std::string::npos) return Refuse(reason, name, "holds a NUL byte");
  // A leading "/" is read under the asset root; two of them, or a backslash, name a host or share.
  if (name[0] == '\\' || name.rfind("//", 0) == 0) return Refuse(reason, name, "an absolute host path");
  if (name.find(':') != std::string::npos) return Refuse(reason, name, "names a drive or stream");
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    const std::string_view part(name.data() + start, end - start);
    if (part == "..") return Refuse(reason, name, "leaves the asset root");
    if (IsDeviceName(part)) return Refuse(reason, name, "names a device");
    start = end + 1;
  }
  return true;
}

}  // namespace game
