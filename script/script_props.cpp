// Typed reads of the properties of conditions and actions, and the payload layouts of the
// value types only the scripts use.
#include <cstdio>
#include <cstring>

#include "script/mission_script.h"

namespace game {

namespace {

// Turns the raw properties of a script object into typed values. Text and scalar reads go through
// the getters of props and yield a fallback when the getter fails. Qualified numbers, string pairs
// and player references fetch the payload bytes by name and pass them to a decoder that checks the
// size first, so absent and too short payloads give the same default.
int32_t PropI32(const uint8_t* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(v);
}

// The cast restores the sign: bytes FE FF join to 65534 and come out as -2.
int16_t LoadI16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

// The pointer refers into props, so it holds only while that property stays in place.
const std::vector<uint8_t>* Payload(const qs::Esh& props, const char* name) {
  const qs::EshProp* prop = props.Find(name);
  return prop ? &prop->payload : nullptr;
}

}  // namespace

QualifiedNumber QualifiedNumber::FromPayload(const std::vector<uint8_t>& bytes) {
  QualifiedNumber q;
  if (bytes.size() < 5) return q;
  q.op = bytes[0];
  // Two little-endian bounds follow the op byte: 01 05 00 0A 00 gives op 1, low 5, high 10.
  q.low = LoadI16(bytes.data() + 1);
  q.high = LoadI16(bytes.data() + 3);
  return q;
}

bool QualifiedNumber::Evaluate(int64_t value) const {
  // Only the smaller bound counts, whichever is stored first: with op 1 and bounds 5 and 10, 6
  // passes and 5 does not.
  int64_t bound = low < high ? low : high;
  switch (op) {
    case 0: return value < bound;
    case 1: return value > bound;
    case 2: return value == bound;
    default: return false;
  }
}

std::string QualifiedNumber::Describe() const {
  const char* name = op == 0 ? "<" : op == 1 ? ">" : op == 2 ? "==" : "?";
  char text[64];
  if (low == high) {
    std::snprintf(text, sizeof text, "%s %d", name, low);
  } else {
    std::snprintf(text, sizeof text, "%s rand[%d,%d]", name, low, high);
  }
  return text;
}

// Lengths are compared in 64 bits: a length near 2^31 must not wrap into a fitting one.
StringPair StringPair::FromPayload(const std::vector<uint8_t>& bytes) {
  StringPair pair;
  uint64_t size = bytes.size();
  if (size <= 3) return pair;
  int32_t first_length = PropI32(bytes.data());
  // A negative length must stop here: -1 cast to 64 bits plus 4 wraps to 3 and would pass the size
  // check.
  if (first_length < 0) return pair;
  uint64_t l1 = static_cast<uint64_t>(first_length);
  if (4 + l1 > size) return pair;
  pair.first.assign(reinterpret_cast<const char*>(bytes.data() + 4), l1);
  // From here on first is kept, even when the second string is cut short.
  if (8 + l1 > size) return pair;
  int32_t second_length = PropI32(bytes.data() + 4 + l1);
  if (second_length < 0) return pair;
  uint64_t l2 = static_cast<uint64_t>(second_length);
  if (8 + l1 + l2 > size) return pair;
  pair.second.assign(reinterpret_cast<const char*>(bytes.data() + 8 + l1), l2);
  return pair;
}

// Only the second byte is used, so a result is 0 to 255, or -1 for a shorter payload.
int32_t PlayerRefFromPayload(const std::vector<uint8_t>& bytes) { return bytes.size() < 2 ? -1 : bytes[1]; }

std::string ScriptObj::Str(const char* name) const {
  std::string text;
  return props.GetString(name, &text) ? text : std::string();
}

int32_t ScriptObj::Int(const char* name, int32_t fallback) const {
  int32_t value = 0;
  // A stored 0 counts as present and wins over the fallback.
  return props.GetInt(name, &value) ? value : fallback;
}

bool ScriptObj::Bool(const char* name, bool fallback) const {
  bool value = false;
  return props.GetBool(name, &value) ? value : fallback;
}

float ScriptObj::Float(const char* name, float fallback) const {
  float value = 0;
  return props.GetFloat(name, &value) ? value : fallback;
}

QualifiedNumber ScriptObj::Qual(const char* name) const {
  const std::vector<uint8_t>* payload = Payload(props, name);
  return payload ? QualifiedNumber::FromPayload(*payload) : QualifiedNumber();
}

StringPair ScriptObj::Pair(const char* name) const {
  const std::vector<uint8_t>* payload = Payload(props, name);
  return payload ? StringPair::FromPayload(*payload) : StringPair();
}

int32_t ScriptObj::PlayerRef(const char* name) const {
  const std::vector<uint8_t>* payload = Payload(props, name);
  return payload ? PlayerRefFromPayload(*payload) : -1;
}

}  // namespace game
