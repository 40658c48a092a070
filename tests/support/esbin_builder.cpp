/*
 * Places values at offsets counted from the start of the body, zero-filling gaps, and Build then
 * puts the lead, tag and version in front.
 */
#include "support/esbin_builder.h"

namespace fixture {

EsbinBuilder& EsbinBuilder::Int(uint32_t offset, int32_t value) {
  if (body.size() < offset + 4) body.resize(offset + 4, 0);
  for (int i = 0; i < 4; ++i) body[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  return *this;
}

EsbinBuilder& EsbinBuilder::Byte(uint32_t offset, uint8_t value) {
  if (body.size() < offset + 1) body.resize(offset + 1, 0);
  body[offset] = value;
  return *this;
}

// Also shrinks, cutting off fields already set beyond the new size; a later Int or Byte can grow
// it again.
EsbinBuilder& EsbinBuilder::BodySize(size_t size) {
  body.resize(size, 0);
  return *this;
}

Bytes EsbinBuilder::Build() const {
  ByteWriter out;
  out.Text(lead).Text(tag).U8(afterTag).Text(version);
  if (terminated) out.U8(0);
  out.Raw(body);
  return out.bytes;
}

}  // namespace fixture
