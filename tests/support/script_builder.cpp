/*
 * Serialises script sections by appending each one straight to a single byte stream. Nothing is
 * sorted or checked, so the order of the calls is the layout of the result. Triggers are the
 * exception in timing: If and Do only collect objects in a TriggerSpec, and the bytes appear when
 * Triggers walks the finished specs. Counts follow the lists unless the caller overrides them.
 */
#include "support/script_builder.h"

namespace fixture {

namespace {

// Length-prefixed string: int32 byte count, then the bytes.
ByteWriter& Str(ByteWriter& w, const std::string& s) { return w.Prefixed(s); }

void AppendObj(ByteWriter& out, const ScriptObjSpec& obj) {
  Str(out, obj.kind);
  if (obj.rawProps) {
    out.Raw(*obj.rawProps);
  } else {
    obj.props.AppendTo(out);
  }
}

}  // namespace

// Five bytes in all: the op, then two 16-bit numbers, low before high.
Bytes QualifiedPayload(uint8_t op, int16_t low, int16_t high) { return ByteWriter().U8(op).I16(low).I16(high).bytes; }

Bytes StringPairPayload(const std::string& first, const std::string& second) {
  return ByteWriter().Prefixed(first).Prefixed(second).bytes;
}

Bytes PlayerRefPayload(uint8_t player) { return ByteWriter().U8(0xEE).U8(player).bytes; }

// Only stores a copy, so changing `props` afterwards has no effect on the trigger.
TriggerSpec& TriggerSpec::If(const std::string& kind, const EshBuilder& props) {
  conditions.push_back(ScriptObj(kind, props));
  return *this;
}

TriggerSpec& TriggerSpec::Do(const std::string& kind, const EshBuilder& props) {
  actions.push_back(ScriptObj(kind, props));
  return *this;
}

// Actions are written before conditions, whichever of If and Do was called first.
void TriggerSpec::AppendTo(ByteWriter& out) const {
  out.Token(tag, version);
  Str(out, name).F32(period).F32(nextCheck).U8(active ? 1 : 0);
  // Version 1 carries neither the flag nor the note, version 2 the flag alone, version 3 both. The
  // note is tested for exactly 3, so a higher version would have the flag but no note.
  if (version >= 2) out.U8(repeatable ? 1 : 0);
  if (version == 3) Str(out, note);
  // An override changes the number alone: actionCount 5 with two actions writes 5 and then two
  // records.
  out.I32(actionCount.value_or(static_cast<int32_t>(actions.size())));
  for (const ScriptObjSpec& a : actions) AppendObj(out, a);
  out.I32(conditionCount.value_or(static_cast<int32_t>(conditions.size())));
  for (const ScriptObjSpec& c : conditions) AppendObj(out, c);
}

// Both indices must lie in 0 to 8; they are not checked, and a negative one turns into a huge
// index.
Relations& Relations::Set(int row, int column, int8_t value) {
  values[static_cast<size_t>(row)][static_cast<size_t>(column)] = value;
  return *this;
}

// Mutual(0, 1, -10) sets values[0][1] and values[1][0]; other cells keep what they had.
Relations& Relations::Mutual(int a, int b, int8_t value) { return Set(a, b, value).Set(b, a, value); }

ScriptBuilder& ScriptBuilder::Zone(const ZoneSpec& spec) {
  out.Token("<world_zone>", spec.version);
  for (float v : spec.unused) out.F32(v);
  Str(out, spec.name);
  for (float v : spec.boxMin) out.F32(v);
  for (float v : spec.boxMax) out.F32(v);
  out.U8(0);
  return *this;
}

ScriptBuilder& ScriptBuilder::Zone(const std::string& name, std::array<float, 3> boxMin, std::array<float, 3> boxMax) {
  ZoneSpec spec;
  spec.name = name;
  spec.boxMin = boxMin;
  spec.boxMax = boxMax;
  return Zone(spec);
}

ScriptBuilder& ScriptBuilder::Player(const std::string& name, int32_t side, uint16_t team) {
  return PlayerOnly(name, side).PlayerInfo(team);
}

ScriptBuilder& ScriptBuilder::PlayerOnly(const std::string& name, int32_t side) {
  out.Token("<Player>", 1);
  Str(out, name).I32(side);
  return *this;
}

ScriptBuilder& ScriptBuilder::PlayerInfo(uint16_t team) {
  out.Token("<PInfoH>", 1);
  // Thirteen filler bytes keep the team number at its offset. A reader that took two of them for
  // the team would get 0xABAB, not a plausible small index.
  for (int i = 0; i < 13; ++i) out.U8(0xAB);
  out.U16(team);
  return *this;
}

ScriptBuilder& ScriptBuilder::Team(const std::string& name) {
  out.Token("<Team>", 1);
  Str(out, name).U8(0);
  return *this;
}

ScriptBuilder& ScriptBuilder::SpeechList(const Relations& relations) {
  for (const auto& row : relations.values) {
    // The cast keeps the bit pattern of a negative relation: -10 is written as 0xF6.
    for (int8_t v : row) out.U8(static_cast<uint8_t>(v));
  }
  out.Token("<speechList>", 1);
  return *this;
}

ScriptBuilder& ScriptBuilder::SpeechNode(const SpeechNodeSpec& spec) {
  out.Token("<speech_node>", spec.version).U8(0);
  Str(out, spec.name);
  for (size_t i = 0; i < 6; ++i) Str(Str(out, spec.lines[i]), spec.events[i]);
  Str(out, spec.trailer);
  return *this;
}

ScriptBuilder& ScriptBuilder::Ambient(const AmbientSoundSpec& s) {
  out.Token("<ambientSound>", s.version);
  Str(out, s.name).I32(s.id).U8(s.randomOrder ? 1 : 0);
  out.I32(s.soundCount.value_or(static_cast<int32_t>(s.sounds.size())));
  for (const std::string& name : s.sounds) Str(out, name);
  out.U8(s.positional ? 1 : 0);
  // The position is written even when `positional` is false, so the fields behind it do not shift.
  for (float v : s.position) out.F32(v);
  out.I32(s.nearDistance).I32(s.cutoffDistance).I32(s.volume).F32(s.volumeVariation).F32(0.5f);
  out.U8(s.loop ? 1 : 0).I32(s.minDelay).I32(s.maxDelay).I32(s.timeOfDay);
  for (int i = 0; i < 17; ++i) out.U8(0);
  out.U8(s.invertTimeOfDay ? 1 : 0);
  Str(out, s.zone);
  out.I32(s.nameCount.value_or(static_cast<int32_t>(s.names.size())));
  for (const std::string& name : s.names) Str(out, name);
  return *this;
}

// No tag opens this part, so only its place in the call order marks it.
ScriptBuilder& ScriptBuilder::Music(const std::string& name, const std::vector<std::string>& extras,
                                    std::optional<int32_t> count) {
  out.U32(0);
  Str(out, name).I32(count.value_or(static_cast<int32_t>(extras.size())));
  for (const std::string& extra : extras) Str(out, extra);
  return *this;
}

ScriptBuilder& ScriptBuilder::Minimap(const MinimapObjSpec& s) {
  out.Token("<mnob>", s.version).I32(s.a).I32(s.b);
  Str(out, s.name).I32(s.c).I32(s.d).I32(s.e);
  return *this;
}

// `version` is the manager's own; each trigger writes the version in its spec, so the two can
// differ.
ScriptBuilder& ScriptBuilder::Triggers(const std::vector<TriggerSpec>& triggers, std::optional<int32_t> count,
                                       int version) {
  out.Token("<TriggerManager>", version).I32(count.value_or(static_cast<int32_t>(triggers.size())));
  for (const TriggerSpec& t : triggers) t.AppendTo(out);
  return *this;
}

ScriptBuilder& ScriptBuilder::Raw(const Bytes& bytes) {
  out.Raw(bytes);
  return *this;
}

// rawProps stays unset, so the property block is written unless the caller sets it on the result.
ScriptObjSpec ScriptObj(const std::string& kind, const EshBuilder& props) {
  ScriptObjSpec spec;
  spec.kind = kind;
  spec.props = props;
  return spec;
}

}  // namespace fixture
