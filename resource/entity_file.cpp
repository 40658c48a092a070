/*
 * Turns an <entity_file> block into class names, slot records and entity instances, and back into
 * bytes. Reading runs front to back: format token, class names, a second table in versions 0 and
 * 1, the header words, then the slots, where an occupied slot's property block follows its record
 * at once. One memory budget is shared by the names, the instances and their property blocks.
 * Saving pairs slots with instances through one common walk, used by both the writer and the size
 * count so that the two agree.
 */
#include "resource/entity_file.h"
#include "resource/util.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qs {

const char* const kEntityColourNames[4] = {"Base", "Hair", "Skin", "Team"};

namespace {

// Both limits are checked against counts taken from the file before those counts size a vector or
// drive a loop.
constexpr uint32_t kMaxClassNames = 4096;
constexpr uint32_t kMaxSecondTable = 65536;
const char kEntitiesOverBudget[] = "entities past the memory a file may take";

// The nearest cell to a world coordinate, halves away from zero. Values that no cell can
// hold (a damaged frame) saturate instead of wrapping.
int32_t CellOf(float world) {
  // 2.625 scales to 10.5 and gives cell 11; -2.625 gives cell -11.
  float scaled = world * 4.0f;
  // NaN fails both range tests below, so it has to be caught before the rounding.
  if (std::isnan(scaled)) return 0;
  // As a float this limit is 2^31 itself. The next float below it is 2147483520, so whatever
  // passes still fits an int32_t after rounding.
  if (scaled >= 2147483647.0f) return INT32_MAX;
  if (scaled <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(std::lroundf(scaled));
}

// A missing or mistyped property leaves the field as it was, so the defaults of EntityInstance,
// such as -1 for the integers in TakeInt, stand for "not given".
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
  // The frame is taken whole or not at all; elements 9 to 11 are the position.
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
    // Only the low byte counts: a stored 255 becomes -1 and 128 becomes -128.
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

// The heap of the strings an instance pulls out of its property block.
uint64_t PulledStringBytes(const EntityInstance& e) {
  uint64_t bytes = 0;
  // The class name is left out because Read charges it before the block is read.
  for (const std::string* s : {&e.entPath, &e.displayName, &e.internalName, &e.tagName, &e.itemType, &e.raceType,
                               &e.posture, &e.sprite, &e.ownSprite}) {
    bytes += StringHeapBytes(s->size());
  }
  return bytes;
}

}  // namespace

bool EntityFile::Read(Reader& r, std::string* err) {
  MemoryBudget budget{kEntityFileMemory};
  std::string tag;
  int token_version = 0;
  if (!r.FormatToken(&tag, &token_version)) return Fail(err, "truncated <entity_file> token");
  version = token_version;
  if (tag != "<entity_file>") return Fail(err, "expected <entity_file>, got " + Visible(tag));
  if (version >= 4) return Fail(err, "<entity_file> version " + std::to_string(version) + " not supported");

  uint32_t class_count = r.U32();
  if (r.failed || class_count > kMaxClassNames) return Fail(err, "bad <entity_file> class count");
  classNames.assign(class_count, std::string());
  // The names are no more than the bytes that hold them: charged, not refused.
  const auto charge = [&budget](uint64_t bytes) { budget.left -= std::min(budget.left, bytes); };
  charge(HeapBytes(uint64_t{class_count} * sizeof(std::string)));
  for (std::string& name : classNames) {
    bool wide = false;
    name = r.TaggedString(&wide);
    // Not reported here: the reader stays failed, and the check after the second table or after
    // the slot header turns it into an error.
    if (r.failed) break;
    classNamesWide = wide;
    charge(StringHeapBytes(name.size()));
  }

  if (version <= 1) {
    bool names_failed = r.failed;
    uint32_t second = r.U32();
    if (names_failed || r.failed || second > kMaxSecondTable) {
      return Fail(err, "bad <entity_file> second table count");
    }
    // The strings are dropped, but they must be consumed for the reader to reach the slot header.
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
  // The count is one more than the number of records, so 0 and 1 both mean no slots. Leaving here
  // also keeps the subtraction below from wrapping at 0.
  if (slotCount < 2) return true;
  slots.reserve(slotCount - 1u);

  for (int32_t s = 1; s < slotCount; ++s) {
    EntitySlot record;
    record.idA = r.U16();
    record.idB = r.U16();
    record.classIndex = r.U16();
    if (r.failed) return Fail(err, "truncated slot " + std::to_string(s));
    // Stored before the class is checked, empty or not, so that slot s stays at element s - 1.
    slots.push_back(record);
    // Must come before the range test, which 0xFFFF would fail. No property block follows an empty
    // slot; the next record starts at once.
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
    const std::string& className = classNames[record.classIndex];
    const auto failHere = [&](const std::string& why) {
      return Fail(err, "slot " + std::to_string(s) + " (" + Visible(className) + "): " + why);
    };
    // Every instance copies its class name: one long name in many slots must not cost more
    // than the budget either.
    if (!budget.Take(StringHeapBytes(className.size()) + HeapBytes(sizeof(EntityInstance)))) {
      return failHere(kEntitiesOverBudget);
    }
    e.className = className;
    std::string block_error;
    // The block draws on the same budget, so many modest blocks are limited together.
    if (!e.properties.Read(r, &block_error, &budget)) return failHere(block_error);
    TakeProperties(&e);
    // These copies are charged on top of the block, which still holds the same text.
    if (!budget.Take(PulledStringBytes(e))) return failHere(kEntitiesOverBudget);
    instances.push_back(std::move(e));
  }
  return true;
}

namespace {

int32_t WrittenVersion(const EntityFile& file) { return file.version < 2 ? 2 : file.version; }

// Calls `fn` (slot record, instance written after it or null) for every slot in order: an
// occupied slot is written with the instance under a cursor when that instance is its own,
// and as empty otherwise.
template <typename Fn>
void EachWrittenSlot(const EntityFile& file, Fn fn) {
  // Instances must stay in ascending slot order. With slot 1 empty and slot 2 occupied, the cursor
  // waits at the instance whose slot is 2 until j is 1. An instance whose slot has already gone by
  // would hold the cursor there, and later occupied slots would be written as empty.
  size_t cursor = 0;
  for (size_t j = 0; j < file.slots.size(); ++j) {
    const EntitySlot& slot = file.slots[j];
    const bool matched = slot.classIndex != kEmptySlotClass && cursor < file.instances.size() &&
                         file.instances[cursor].slot == static_cast<int64_t>(j) + 1;
    fn(slot, matched ? &file.instances[cursor] : nullptr);
    if (matched) ++cursor;
  }
}

}  // namespace

void EntityFile::Write(std::vector<uint8_t>* out) const {
  const int32_t written_version = WrittenVersion(*this);
  AppendFormatToken(out, "<entity_file>", written_version);
  AppendU32(out, static_cast<uint32_t>(classNames.size()));
  for (const std::string& name : classNames) WriteTaggedString(out, name, classNamesWide);
  // Written as stored, so code that adds or removes slot records must keep it at slots.size() + 1.
  AppendU16(out, slotCount);
  if (written_version >= 3) AppendU16(out, liveCount);
  AppendU16(out, extraWord);
  EachWrittenSlot(*this, [out](const EntitySlot& slot, const EntityInstance* instance) {
    AppendU16(out, slot.idA);
    AppendU16(out, slot.idB);
    // Read expects a property block after any other class index, so a slot without an instance has
    // to carry the empty mark.
    AppendU16(out, instance ? slot.classIndex : kEmptySlotClass);
    if (instance) instance->properties.Write(out);
  });
}

uint64_t EntityFile::WrittenSize() const {
  const int32_t written_version = WrittenVersion(*this);
  // The class count takes 4 bytes, the slot count and the extra word 2 each, and version 3 adds 2
  // for the live count. A change to Write's layout must be repeated here.
  uint64_t size = FormatTokenSize("<entity_file>", written_version) + 4 + 2 + 2 + (written_version >= 3 ? 2 : 0);
  for (const std::string& name : classNames) size += TaggedStringSize(name, classNamesWide);
  EachWrittenSlot(*this, [&size](const EntitySlot&, const EntityInstance* instance) {
    // Three 16-bit words make the 6 bytes of a slot record.
    size += 6 + (instance ? instance->properties.WrittenSize() : 0);
  });
  return size;
}

}  // namespace qs
