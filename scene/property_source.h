// The property source rule of placed entities: a property comes from the instance's own block
// when that block has it, else from its prototype's block.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "resource/esh.h"

namespace game {

struct PropertySource {
  const qs::Esh& own;
  const qs::Esh* proto = nullptr;  // null without a prototype

  // The block to read `name` from, or null when neither has it.
  const qs::Esh* For(std::string_view name) const {
    if (own.Find(name)) return &own;
    if (proto && proto->Find(name)) return proto;
    return nullptr;
  }
  bool GetString(std::string_view name, std::string* value) const {
    const qs::Esh* block = For(name);
    return block && block->GetString(name, value);
  }
  bool GetInt(std::string_view name, int32_t* value) const {
    const qs::Esh* block = For(name);
    return block && block->GetInt(name, value);
  }
  bool GetBool(std::string_view name, bool* value) const {
    const qs::Esh* block = For(name);
    return block && block->GetBool(name, value);
  }
  // A float property, or an integer one taken as a float.
  bool GetNumber(std::string_view name, float* value) const {
    const qs::Esh* block = For(name);
    if (!block) return false;
    if (block->GetFloat(name, value)) return true;
    int32_t whole = 0;
    if (!block->GetInt(name, &whole)) return false;
    *value = static_cast<float>(whole);
    return true;
  }
  bool GetNested(std::string_view name, qs::Esh* value) const {
    const qs::Esh* block = For(name);
    return block && block->GetNested(name, value, nullptr);
  }
};

// a + b without leaving the int range: counts and values come from files.
inline int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int>(sum);
}

}  // namespace game
