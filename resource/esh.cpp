/*
 * Parses, edits and writes property blocks, holding each property as a name, a type code and raw
 * bytes. Values are decoded only when a getter asks: the lookup finds the property, its type and
 * size are checked, and the bytes are then converted. Setters and Put methods go the other way and
 * build payload bytes, so the writer only has to copy them out. Nested blocks are stored as bytes
 * too, which means that a change to a parsed one must be set back into its parent. The <entity>
 * block is a thin wrapper that adds a class name in front.
 */
#include "resource/esh.h"
#include "resource/util.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qs {

namespace {

// Upper limits on numbers read from the file, tested before memory is set aside for them.
constexpr uint32_t kMaxRecords = 100000;
constexpr uint32_t kMaxPayload = 16000000;
// The smallest record: an empty name's header, the type code and the payload length.
constexpr uint64_t kMinRecordBytes = 12;

// Assembles the value byte by byte, lowest first, so the result does not depend on the host's byte
// order: 01 02 00 00 gives 513.
uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void StoreU32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

float LoadF32(const uint8_t* p) {
  uint32_t bits = LoadU32(p);
  float value;
  // Copying the bits avoids reading an integer object through a float pointer, which the language
  // does not allow.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void StoreF32(uint8_t* p, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  StoreU32(p, bits);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower is undefined for negative values other than EOF, and a plain char
    // above 0x7F may be negative.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Index of the property lookup finds, or -1.
int64_t IndexOf(const std::vector<EshProp>& props, std::string_view name) {
  // The exact pass covers the whole list before case is ignored. With "sprite" stored before
  // "Sprite", asking for "Sprite" gives index 1, while "SPRITE" gives index 0.
  for (size_t i = 0; i < props.size(); ++i) {
    if (props[i].name == name) return static_cast<int64_t>(i);
  }
  for (size_t i = 0; i < props.size(); ++i) {
    if (EqualsIgnoringCase(props[i].name, name)) return static_cast<int64_t>(i);
  }
  return -1;
}

// The payload of `name` when it has exactly the given type and size, else null.
const uint8_t* TypedPayload(const Esh& esh, std::string_view name, uint32_t type, size_t size) {
  const EshProp* p = esh.Find(name);
  // Only the property that lookup picks is tested. If its type or size is wrong the result is
  // null, even when a later property of the same name would fit.
  if (!p || p->type != type || p->payload.size() != size) return nullptr;
  return p->payload.data();
}

uint8_t* TypedPayloadMut(Esh& esh, std::string_view name, uint32_t type, size_t size) {
  EshProp* p = esh.FindMut(name);
  if (!p || p->type != type || p->payload.size() != size) return nullptr;
  return p->payload.data();
}

bool GetFloats(const Esh& esh, std::string_view name, uint32_t type, int count, float* values) {
  // The size test covers all the floats at once, so five floats need exactly 20 bytes and a short
  // payload leaves the caller's array untouched.
  const uint8_t* p = TypedPayload(esh, name, type, 4 * static_cast<size_t>(count));
  if (!p) return false;
  for (int i = 0; i < count; ++i) values[i] = LoadF32(p + 4 * i);
  return true;
}

std::vector<uint8_t> FloatBytes(const float* values, int count) {
  std::vector<uint8_t> bytes(4 * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) StoreF32(bytes.data() + 4 * i, values[i]);
  return bytes;
}

// Gives `existing` the type and payload when there is one, else appends a new property.
void Store(Esh& esh, EshProp* existing, std::string_view name, uint32_t type, std::vector<uint8_t> payload) {
  if (existing) {
    // The name, its stored width and its place in the list are kept, even when the name was
    // matched by ignoring case.
    existing->type = type;
    existing->payload = std::move(payload);
    return;
  }
  EshProp added;
  added.name = std::string(name);
  added.type = type;
  added.payload = std::move(payload);
  esh.props.push_back(std::move(added));
}

// A nested block's payload: the written block's length, then the block.
std::vector<uint8_t> NestedBlockPayload(const Esh& block) {
  // The block is written to its own buffer first because its length has to stand in front of it.
  std::vector<uint8_t> stream;
  block.Write(&stream);
  std::vector<uint8_t> payload;
  payload.reserve(4 + stream.size());
  AppendU32(&payload, static_cast<uint32_t>(stream.size()));
  AppendBytes(&payload, stream.data(), stream.size());
  return payload;
}

// Overwrites a property of `type` with a payload of the same size, else appends a new one.
void Put(Esh& esh, std::string_view name, uint32_t type, std::vector<uint8_t> payload) {
  EshProp* p = esh.FindMut(name);
  // Requiring the same type and size means that an overwrite never alters the layout of the
  // written block.
  bool fits = p && p->type == type && p->payload.size() == payload.size();
  Store(esh, fits ? p : nullptr, name, type, std::move(payload));
}

const char kEshOverBudget[] = "<esh> records past the memory a file may take";

// Reads one record; false with the message when it is damaged or would pass the budget.
bool ReadRecord(Reader& reader, EshProp* prop, std::string* error, MemoryBudget* budget) {
  prop->name = ReadTaggedString(reader, &prop->wideName);
  prop->type = static_cast<uint32_t>(reader.I32());
  uint32_t length = reader.U32();
  // One test covers the name, the type and the length, since a failed reader stays failed and
  // yields zeros.
  if (reader.failed) {
    SetError(error, "truncated <esh> record header");
    return false;
  }
  // Nested blocks are exempt from this limit; their length is still bounded by the bytes left in
  // the reader.
  if (length > kMaxPayload && prop->type != kEshNested) {
    SetError(error, "oversized <esh> payload for '" + Visible(prop->name) + "'");
    return false;
  }
  const uint8_t* bytes = reader.Take(length);
  if (!bytes) {
    SetError(error, "truncated <esh> payload for '" + Visible(prop->name) + "'");
    return false;
  }
  // Charged before the payload is copied, so a record over the budget costs no allocation.
  if (budget && !budget->Take(StringHeapBytes(prop->name.size()) + HeapBytes(length))) {
    SetError(error, kEshOverBudget);
    return false;
  }
  prop->payload.assign(bytes, bytes + length);
  return true;
}

// Reads the block's opening token and checks it is `expected`; the version is kept either way.
bool ReadOpeningToken(Reader& reader, const std::string& expected, int32_t* version, std::string* error) {
  std::string tag;
  int token_version = 0;
  if (!reader.FormatToken(&tag, &token_version)) {
    SetError(error, "truncated " + expected + " token");
    return false;
  }
  *version = token_version;
  if (tag != expected) {
    SetError(error, "expected " + expected + ", got " + Visible(tag));
    return false;
  }
  return true;
}

}  // namespace

// Bit n of the mask stands for type n: shifting by 9 brings up a 1, shifting by 12 a 0. The bound
// comes first because shifting a 32-bit value by 32 or more is undefined.
bool EshTypeIsString(uint32_t type) { return type < 27 && ((0x6290F10u >> type) & 1u) != 0; }

bool Esh::Read(Reader& reader, std::string* error, MemoryBudget* budget) {
  if (!ReadOpeningToken(reader, "<esh>", &version, error)) return false;
  uint32_t count = reader.U32();
  if (reader.failed) {
    SetError(error, "truncated <esh> record count");
    return false;
  }
  if (count > kMaxRecords) {
    SetError(error, "implausible <esh> record count");
    return false;
  }
  // The count comes from the file: reserve no more records than the bytes left could hold.
  const uint64_t room = std::min<uint64_t>(count, reader.Remaining() / kMinRecordBytes);
  // A count of 100000 with 1200 bytes left reserves and charges 100 records, not 100000.
  if (budget && !budget->Take(HeapBytes(room * sizeof(EshProp)))) {
    SetError(error, kEshOverBudget);
    return false;
  }
  props.clear();
  props.reserve(static_cast<size_t>(room));
  // Runs to the stated count, not to the reserved room, so a count larger than the data ends in a
  // truncated record error and not in a silently shorter block.
  for (uint32_t i = 0; i < count; ++i) {
    EshProp prop;
    if (!ReadRecord(reader, &prop, error, budget)) return false;
    props.push_back(std::move(prop));
  }
  return true;
}

void Esh::Write(std::vector<uint8_t>* out) const {
  AppendFormatToken(out, "<esh>", version);
  AppendU32(out, static_cast<uint32_t>(props.size()));
  // Names keep their stored width and payloads are copied as they are, which lets codes unknown to
  // the getters survive a save.
  for (const EshProp& p : props) {
    WriteTaggedString(out, p.name, p.wideName);
    AppendU32(out, p.type);
    AppendU32(out, static_cast<uint32_t>(p.payload.size()));
    AppendBytes(out, p.payload.data(), p.payload.size());
  }
}

uint64_t Esh::WrittenSize() const {
  uint64_t size = FormatTokenSize("<esh>", version) + 4;
  // The 8 bytes are the type code and the payload length.
  for (const EshProp& p : props) size += TaggedStringSize(p.name, p.wideName) + 8 + p.payload.size();
  return size;
}

const EshProp* Esh::Find(std::string_view name) const {
  int64_t i = IndexOf(props, name);
  // The pointer leads into the property vector, so appending a property, as the Put methods may
  // do, can invalidate it.
  return i < 0 ? nullptr : &props[static_cast<size_t>(i)];
}

EshProp* Esh::FindMut(std::string_view name) {
  int64_t i = IndexOf(props, name);
  return i < 0 ? nullptr : &props[static_cast<size_t>(i)];
}

bool Esh::GetBool(std::string_view name, bool* value) const {
  const uint8_t* p = TypedPayload(*this, name, kEshBool, 1);
  if (!p) return false;
  *value = p[0] != 0;
  return true;
}

bool Esh::GetFloat(std::string_view name, float* value) const { return GetFloats(*this, name, kEshFloat, 1, value); }

bool Esh::GetInt(std::string_view name, int32_t* value) const {
  const uint8_t* p = TypedPayload(*this, name, kEshInt, 4);
  if (!p) return false;
  *value = static_cast<int32_t>(LoadU32(p));
  return true;
}

bool Esh::GetVec3(std::string_view name, float* values) const { return GetFloats(*this, name, kEshVec3, 3, values); }

bool Esh::GetColour(std::string_view name, float* values) const {
  return GetFloats(*this, name, kEshColour, 5, values);
}

bool Esh::GetFrame(std::string_view name, float* values) const {
  return GetFloats(*this, name, kEshFrame, 12, values);
}

bool Esh::GetRect(std::string_view name, int32_t* values) const {
  const uint8_t* p = TypedPayload(*this, name, kEshRect, 16);
  if (!p) return false;
  for (int i = 0; i < 4; ++i) values[i] = static_cast<int32_t>(LoadU32(p + 4 * i));
  return true;
}

bool Esh::GetString(std::string_view name, std::string* value) const {
  const EshProp* p = Find(name);
  // A payload under 4 bytes cannot hold the string header read next.
  if (!p || !EshTypeIsString(p->type) || p->payload.size() < 4) return false;
  uint32_t header = LoadU32(p->payload.data());
  // The top bit marks 16-bit characters and the other 31 bits count them. A header of 3 needs a
  // 7-byte payload; 0x80000003 needs 10.
  uint64_t width = (header & 0x80000000u) ? 2 : 1;
  // 64-bit product: a wide count near 2^31 must not wrap into a plausible size.
  uint64_t expected = static_cast<uint64_t>(header & 0x7FFFFFFFu) * width + 4;
  if (expected != p->payload.size()) return false;
  Reader reader(p->payload.data(), p->payload.size());
  *value = ReadTaggedString(reader, nullptr);
  return true;
}

bool Esh::GetNested(std::string_view name, Esh* block, std::string* error) const {
  const EshProp* p = Find(name);
  if (!p || p->type != kEshNested || p->payload.size() < 4) return false;
  int32_t length = static_cast<int32_t>(LoadU32(p->payload.data()));
  // The length must be positive and fill the payload exactly: a 104-byte payload has to state 100.
  // These refusals leave the error text unset.
  if (length <= 0 || static_cast<uint64_t>(length) != p->payload.size() - 4) return false;
  Reader reader(p->payload.data() + 4, static_cast<uint64_t>(length));
  return block->Read(reader, error);
}

bool Esh::SetInt(std::string_view name, int32_t value) {
  // The payload is patched where it lies, so the property keeps its type, size and position.
  uint8_t* p = TypedPayloadMut(*this, name, kEshInt, 4);
  if (!p) return false;
  StoreU32(p, static_cast<uint32_t>(value));
  return true;
}

bool Esh::SetFloat(std::string_view name, float value) {
  uint8_t* p = TypedPayloadMut(*this, name, kEshFloat, 4);
  if (!p) return false;
  StoreF32(p, value);
  return true;
}

bool Esh::SetFrame(std::string_view name, const float* values) {
  uint8_t* p = TypedPayloadMut(*this, name, kEshFrame, 48);
  if (!p) return false;
  for (int i = 0; i < 12; ++i) StoreF32(p + 4 * i, values[i]);
  return true;
}

bool Esh::SetNested(std::string_view name, const Esh& block) {
  EshProp* p = FindMut(name);
  // The size is not compared, unlike in the other setters, because an edited block may well have
  // grown or shrunk.
  if (!p || p->type != kEshNested) return false;
  // Written aside first: `block` may be this block itself or hold the property being replaced.
  p->payload = NestedBlockPayload(block);
  return true;
}

void Esh::PutInt(std::string_view name, int32_t value) {
  std::vector<uint8_t> payload(4);
  StoreU32(payload.data(), static_cast<uint32_t>(value));
  Put(*this, name, kEshInt, std::move(payload));
}

void Esh::PutFloat(std::string_view name, float value) { Put(*this, name, kEshFloat, FloatBytes(&value, 1)); }

void Esh::PutBool(std::string_view name, bool value) {
  Put(*this, name, kEshBool, std::vector<uint8_t>{static_cast<uint8_t>(value ? 1 : 0)});
}

void Esh::PutNested(std::string_view name, const Esh& block) {
  // Fails when the name is absent or lookup finds another type; either way a new property is then
  // appended.
  if (SetNested(name, block)) return;
  Store(*this, nullptr, name, kEshNested, NestedBlockPayload(block));
}

void Esh::PutFrame(std::string_view name, const float* values) { Put(*this, name, kEshFrame, FloatBytes(values, 12)); }

void Esh::PutString(std::string_view name, std::string_view text, uint32_t type) {
  std::vector<uint8_t> payload;
  payload.reserve(4 + text.size());
  WriteTaggedString(&payload, std::string(text), false);
  // Does not go through Put, whose equal-size rule would refuse a text of another length. The type
  // is stored unchecked, so it must be a string code for GetString to read the text back.
  Store(*this, FindMut(name), name, type, std::move(payload));
}

// Takes the token, the class name and the property block in that order. The class name is replaced
// only once it has been read and paid for, whereas the version changes as soon as the token is
// read.
bool EntityBlock::Read(Reader& reader, std::string* error, MemoryBudget* budget) {
  if (!ReadOpeningToken(reader, "<entity>", &version, error)) return false;
  std::string name = ReadTaggedString(reader, nullptr);
  if (reader.failed) {
    SetError(error, "truncated <entity> class name");
    return false;
  }
  if (budget && !budget->Take(StringHeapBytes(name.size()))) {
    SetError(error, kEshOverBudget);
    return false;
  }
  className = std::move(name);
  return properties.Read(reader, error, budget);
}

void EntityBlock::Write(std::vector<uint8_t>* out) const {
  // Same order as Read, with the property block adding its own <esh> token after the class name.
  AppendFormatToken(out, "<entity>", version);
  WriteTaggedString(out, className, false);
  properties.Write(out);
}

}  // namespace qs
