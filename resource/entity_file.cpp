#include "resource/entity_file.h"
#include "resource/util.h"

#include <cmath>
#include <cstdint>

namespace qs {

const char* const kEntityColourNames[4] = {"Base", "Hair", "Skin", "Team"};

namespace {

constexpr uint32_t kMaxClassNames = 4096;
constexpr uint32_t kMaxSecondTable = 65536;

// The nearest cell to a world coordinate, halves away from zero. Values that no cell can
// hold (a damaged frame) saturate instead of wrapping.
int32_t CellOf(float world) {
  float scaled = world * 4.0f;
  if (std::isnan(scaled)) return 0;
  if (scaled >= 2147483647.0f) return INT32_MAX;
  if (scaled <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(std::lroundf(scaled));
}

void TakeString(const Esh& block, const char* name, std::string* field) {
  std::string value;
  if (block.GetString(name, &value)) *field = value;
}

void TakeInt(const Esh& block, const char* name, int32_t* field) {
  int32_t value;
  if (block.GetInt(name, &value)) *field = value;
}

// Fills the instance's pulled-out fields from its property block.
void TakeProperties(EntityInstance* e) {
  const Esh& p = e->properties;
  TakeString(p, "EntPath", &e->entPath);
  TakeString(p, "Display Name", &e->displayName);
  TakeString(p, "Internal Name", &e->internalName);
  TakeString(p, "Tag Name", &e->tagName);
  TakeString(p, "Item Type", &e->itemType);
  TakeString(p, "Race Type", &e->raceType);
  TakeString(p, "Posture", &e->posture);
  if (p.GetString("Sprite", &e->ownSprite)) e->sprite = e->ownSprite;

  float frame[12];
  if (p.GetFrame("frame", frame)) {
    e->hasFrame = true;
    for (int i = 0; i < 12; ++i) e->frame[i] = frame[i];
    e->cellX = CellOf(frame[9]);
    e->cellY = CellOf(frame[10]);
    e->cellZ = CellOf(frame[11]);
  }
  int32_t rotation;
  if (p.GetInt("animationRotation", &rotation)) {
    e->hasAnimationRotation = true;
    e->animationRotation = static_cast<int8_t>(static_cast<uint8_t>(rotation & 0xFF));
  }
  TakeInt(p, "sequenceIndex", &e->sequenceIndex);
  TakeInt(p, "animationFrame", &e->animationFrame);
  TakeInt(p, "Player Index", &e->playerIndex);
  TakeInt(p, "desiredTeam", &e->desiredTeam);
  for (int i = 0; i < 4; ++i) {
    float colour[5];
    if (!p.GetColour(kEntityColourNames[i], colour)) continue;
    e->hasColour[i] = true;
    for (int k = 0; k < 5; ++k) e->colours[i][k] = colour[k];
  }
}

}  // namespace

bool EntityFile::Read(Reader& r, std::string* err) {
  std::string tag;
  int token_version = 0;
  if (!r.FormatToken(&tag, &token_version)) return Fail(err, "truncated <entity_file> token");
  version = token_version;
  if (tag != "<entity_file>") return Fail(err, "expected <entity_file>, got " + Printable(tag));
  if (version >= 4) return Fail(err, "<entity_file> version " + std::to_string(version) + " not supported");

  uint32_t class_count = r.U32();
  if (r.failed || class_count > kMaxClassNames) return Fail(err, "bad <entity_file> class count");
  classNames.assign(class_count, std::string());
  for (std::string& name : classNames) {
    bool wide = false;
    name = r.TaggedString(&wide);
    if (r.failed) break;
    classNamesWide = wide;
  }

  if (version <= 1) {
    bool names_failed = r.failed;
    uint32_t second = r.U32();
    if (names_failed || r.failed || second > kMaxSecondTable) {
      return Fail(err, "bad <entity_file> second table count");
    }
    for (uint32_t i = 0; i < second && !r.failed; ++i) r.TaggedString(nullptr);
  }

  slotCount = r.U16();
  if (version == 3) liveCount = r.U16();
  extraWord = r.U16();
  // Words that could not be read are already 0: a failed reader yields 0.
  if (r.failed) return Fail(err, "truncated <entity_file> slot header");

  instances.clear();
  slots.clear();
  emptySlots = 0;
  if (slotCount < 2) return true;
  slots.reserve(slotCount - 1u);

  for (int32_t s = 1; s < slotCount; ++s) {
    EntitySlot record;
    record.idA = r.U16();
    record.idB = r.U16();
    record.classIndex = r.U16();
    if (r.failed) return Fail(err, "truncated slot " + std::to_string(s));
    slots.push_back(record);
    if (record.classIndex == kEmptySlotClass) {
      ++emptySlots;
      continue;
    }
    if (record.classIndex >= classNames.size()) {
      return Fail(err, "slot " + std::to_string(s) + ": class index " + std::to_string(record.classIndex) +
                           " out of range");
    }
    EntityInstance e;
    e.slot = s;
    e.idA = record.idA;
    e.idB = record.idB;
    e.classIndex = record.classIndex;
    e.className = classNames[record.classIndex];
    std::string block_error;
    if (!e.properties.Read(r, &block_error)) {
      return Fail(err, "slot " + std::to_string(s) + " (" + Printable(e.className) + "): " + block_error);
    }
    TakeProperties(&e);
    instances.push_back(std::move(e));
  }
  return true;
}

void EntityFile::Write(std::vector<uint8_t>* out) const {
  int32_t written_version = version < 2 ? 2 : version;
  AppendFormatToken(out, "<entity_file>", written_version);
  AppendU32(out, static_cast<uint32_t>(classNames.size()));
  for (const std::string& name : classNames) WriteTaggedString(out, name, classNamesWide);
  AppendU16(out, slotCount);
  if (written_version >= 3) AppendU16(out, liveCount);
  AppendU16(out, extraWord);

  size_t cursor = 0;
  for (size_t j = 0; j < slots.size(); ++j) {
    const EntitySlot& slot = slots[j];
    bool occupied = slot.classIndex != kEmptySlotClass;
    bool matched = occupied && cursor < instances.size() &&
                   instances[cursor].slot == static_cast<int64_t>(j) + 1;
    AppendU16(out, slot.idA);
    AppendU16(out, slot.idB);
    AppendU16(out, matched ? slot.classIndex : kEmptySlotClass);
    if (matched) {
      instances[cursor].properties.Write(out);
      ++cursor;
    }
  }
}

}  // namespace qs
