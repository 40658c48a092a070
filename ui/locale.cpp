#include "ui/locale.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "resource/text_format.h"
#include "resource/text_lines.h"
#include "resource/vfs.h"
#include "ui/resource_root.h"

namespace game {

namespace {

const char* const kGeneralFiles[] = {
    "gui/gui_text.txt",   "gui/help_text.txt", "gui/help.txt",     "game/stat.txt",     "game/skill.txt",
    "game/perk.txt",      "game/trait.txt",    "game/weapon.txt",  "game/items.txt",    "game/misc.txt",
    "game/combat.txt",    "game/ammo.txt",     "game/category.txt", "game/race.txt",    "game/reason.txt",
    "game/chems.txt",     "game/generic_mission.txt", "game/encounters.txt", "game/characters.txt",
};

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// What one entry of the table takes: its hash node with the two string objects, its share of
// the bucket array, and the characters of key and text that do not fit inside their objects.
uint64_t EntryBytes(size_t keyLength, size_t valueLength) {
  return qs::HeapBytes(sizeof(void*) + 2 * sizeof(std::string) + sizeof(size_t)) + 2 * sizeof(void*) +
         qs::StringHeapBytes(keyLength) + qs::StringHeapBytes(valueLength);
}

// The file's bytes; false, silently, when it cannot be read.
bool ReadText(const std::string& location, std::vector<uint8_t>* bytes) {
  std::string error;
  return !location.empty() && qs::ReadWholeFile(location, bytes, &error);
}

// The text before the first "=", trimmed, without a wrapping "{" ... "}" pair.
std::string_view KeyBefore(std::string_view line, size_t eq) {
  std::string_view key = qs::TrimBlanks(line.substr(0, eq));
  if (key.size() >= 2 && key.front() == '{' && key.back() == '}') key = key.substr(1, key.size() - 2);
  return key;
}

// A line "key = {...": false for a comment line, a line without "=" or without a "{" after it,
// and an empty key; otherwise the key and the place of that "{".
bool KeyedLine(std::string_view line, std::string_view* key, size_t* open) {
  if (line.substr(0, 2) == "//") return false;
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  *open = line.find('{', eq + 1);
  if (*open == std::string_view::npos) return false;
  *key = KeyBefore(line, eq);
  return !key->empty();
}

// Runs of white space become one space; none at either end.
std::string Collapse(std::string_view text) {
  std::string out;
  bool pending = false;
  for (char c : text) {
    if (IsBlank(c)) {
      pending = !out.empty();
      continue;
    }
    if (pending) out += ' ';
    pending = false;
    out += c;
  }
  return out;
}

void ReportOverBudget(const std::string& location) {
  const std::string_view name = !location.empty() && location[0] == '\x01' ? std::string_view(location).substr(1)
                                                                            : std::string_view(location);
  qs::PrintVisible(stderr, "locale: %s: the texts take more than %llu MiB; the rest of the file is left out\n", name,
                   static_cast<unsigned long long>(kLocaleTextBytes >> 20));
}

void LoadGeneralFile(const std::string& location, Locale* locale) {
  std::vector<uint8_t> bytes;
  if (!ReadText(location, &bytes)) return;
  qs::LineCursor lines(qs::AsText(bytes));
  std::string_view line;
  while (lines.Next(&line)) {
    line = qs::WithoutCarriageReturn(line);
    std::string_view key;
    size_t open = 0;
    if (!KeyedLine(line, &key, &open)) continue;
    const size_t close = line.rfind('}');
    if (close == std::string_view::npos || close < open) continue;
    if (!locale->Store(key, line.substr(open + 1, close - open - 1), false)) {
      ReportOverBudget(location);
      return;
    }
  }
}

}  // namespace

bool Locale::Store(std::string_view key, std::string_view value, bool replace) {
  std::string name(key);
  auto it = text.find(name);
  if (it == text.end()) {
    if (!budget.Take(EntryBytes(key.size(), value.size()))) return false;
    text.emplace(std::move(name), std::string(value));
    return true;
  }
  if (!replace) return true;
  // The old text's characters go back to the budget before the new one's are taken.
  budget.left += qs::StringHeapBytes(it->second.size());
  if (!budget.Take(qs::StringHeapBytes(value.size()))) {
    budget.Take(qs::StringHeapBytes(it->second.size()));
    return false;
  }
  it->second.assign(value);
  return true;
}

void Locale::LoadDir(const ResourceRoot& root, const std::string& dir) {
  for (const char* name : kGeneralFiles) LoadGeneralFile(root.Resolve(dir + "/" + name), this);
}

void Locale::LoadMissionFile(const std::string& location) {
  std::vector<uint8_t> bytes;
  if (!ReadText(location, &bytes)) return;
  const std::string_view whole = qs::AsText(bytes);
  qs::LineCursor lines(whole);
  std::string_view line;
  while (lines.Next(&line)) {
    line = qs::WithoutCarriageReturn(line);
    std::string_view key;
    size_t open = 0;
    if (!KeyedLine(line, &key, &open) || key.find(' ') != std::string_view::npos) continue;
    // The value runs to the first "}" after the "{", over as many lines as it takes, and those
    // lines are not visited again. Line ends and carriage returns are white space, which the
    // value's collapse turns into the one space that joins its lines.
    const size_t start = static_cast<size_t>(line.data() - whole.data()) + open + 1;
    const size_t close = whole.find('}', start);
    const std::string_view value = whole.substr(start, close == std::string_view::npos ? close : close - start);
    lines.SkipPastLineAt(close);
    // A text longer than the whole budget cannot fit, however much white space it holds.
    if (value.size() > kLocaleTextBytes || !Store(key, Collapse(value), true)) {
      ReportOverBudget(location);
      return;
    }
  }
}

const std::string& Locale::Get(const std::string& key) {
  auto it = text.find(key);
  if (it != text.end()) return it->second;
  return *unknownKeys.insert(key).first;
}

bool Locale::Has(const std::string& key) const { return text.count(key) != 0; }

}  // namespace game
