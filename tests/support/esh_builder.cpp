/*
 * Collects typed properties as records in memory and turns them into bytes on request. The typed
 * setters encode their value with a ByteWriter and end in Raw, which appends the record and
 * returns the builder for chaining. AppendTo writes the token, the count and the records in the
 * order they were added. Build and EntityFileBytes both go through it, so a bare stream and one
 * inside an entity file have the same layout.
 */
#include "support/esh_builder.h"

namespace fixture {

EshBuilder& EshBuilder::Version(int value) {
  version = value;
  return *this;
}

EshBuilder& EshBuilder::Bool(const std::string& name, bool value) {
  return Raw(name, kTypeBool, Bytes{static_cast<uint8_t>(value ? 1 : 0)});
}

EshBuilder& EshBuilder::Float(const std::string& name, float value) {
  return Raw(name, kTypeFloat, ByteWriter().F32(value).bytes);
}

EshBuilder& EshBuilder::Int(const std::string& name, int32_t value) {
  return Raw(name, kTypeInt, ByteWriter().I32(value).bytes);
}

EshBuilder& EshBuilder::Vec3(const std::string& name, float x, float y, float z) {
  return Raw(name, kTypeVec3, ByteWriter().F32(x).F32(y).F32(z).bytes);
}

EshBuilder& EshBuilder::Colour(const std::string& name, const std::array<float, 5>& values) {
  ByteWriter w;
  for (float v : values) w.F32(v);
  return Raw(name, kTypeColour, w.bytes);
}

EshBuilder& EshBuilder::Frame(const std::string& name, const std::array<float, 12>& values) {
  ByteWriter w;
  for (float v : values) w.F32(v);
  return Raw(name, kTypeFrame, w.bytes);
}

EshBuilder& EshBuilder::Rect(const std::string& name, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return Raw(name, kTypeRect, ByteWriter().I32(x0).I32(y0).I32(x1).I32(y1).bytes);
}

EshBuilder& EshBuilder::String(const std::string& name, const std::string& text, uint32_t type, bool wide) {
  return Raw(name, type, ByteWriter().Tagged(text, wide).bytes);
}

EshBuilder& EshBuilder::WideString(const std::string& name, const std::string& text, uint32_t type) {
  return String(name, text, type, true);
}

EshBuilder& EshBuilder::Utf16String(const std::string& name, const std::u16string& units, uint32_t type) {
  ByteWriter w;
  // The high bit marks 16-bit characters and the rest counts units, not bytes: three units give
  // 0x80000003 and then six bytes.
  w.U32(static_cast<uint32_t>(units.size()) | 0x80000000u);
  for (char16_t u : units) w.U16(static_cast<uint16_t>(u));
  return Raw(name, type, w.bytes);
}

EshBuilder& EshBuilder::Nested(const std::string& name, const EshBuilder& inner) {
  // The inner block is encoded now, so later changes to `inner` do not reach this record. Its
  // length appears twice: a 40-byte stream gives an inner length of 40 and a record size of 44.
  Bytes stream = inner.Build();
  return Raw(name, kTypeNested, ByteWriter().U32(static_cast<uint32_t>(stream.size())).Raw(stream).bytes);
}

EshBuilder& EshBuilder::Raw(const std::string& name, uint32_t type, Bytes payload) {
  records.push_back(Record{name, false, type, std::move(payload)});
  return *this;
}

EshBuilder& EshBuilder::WideName() {
  // Changes the name of the newest record, not its payload, so it must follow the property it is
  // meant for; on an empty builder it does nothing.
  if (!records.empty()) records.back().wideName = true;
  return *this;
}

void EshBuilder::AppendTo(ByteWriter& out) const {
  out.Token("<esh>", version).U32(static_cast<uint32_t>(records.size()));
  for (const Record& r : records) {
    out.Tagged(r.name, r.wideName).U32(r.type).U32(static_cast<uint32_t>(r.payload.size())).Raw(r.payload);
  }
}

Bytes EshBuilder::Build() const {
  ByteWriter w;
  AppendTo(w);
  return w.bytes;
}

Bytes EntityFileBytes(const std::string& className, const EshBuilder& props, int version, bool wideClassName) {
  ByteWriter w;
  w.Token("<entity>", version).Tagged(className, wideClassName);
  props.AppendTo(w);
  return w.bytes;
}

}  // namespace fixture
