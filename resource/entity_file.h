// Entity files (`<entity_file>` blocks): the class-name table and the numbered slots of a
// mission world, every occupied slot carrying the entity's property block.
//
// Reading pulls the handful of properties the scene needs at once out of each block into a
// flat `EntityInstance`; writing emits the class table, the slots and the property blocks
// again, so edits made to the property blocks survive a save. The pulled-out fields are never
// written.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "resource/esh.h"
#include "resource/reader.h"

namespace qs {

constexpr uint16_t kEmptySlotClass = 0xFFFF;

// The most memory the instances of one entity file may take: their records, strings and
// property blocks. A mission of 8,000 entities takes about 8 MiB of it; a file whose entities
// would take more is refused as it is read.
constexpr uint64_t kEntityFileMemory = uint64_t{128} << 20;

// The colour properties of an entity, in the index order of `EntityInstance::colours`.
extern const char* const kEntityColourNames[4];

struct EntitySlot {
  uint16_t idA = 0;  // identifier words, carried through unchanged
  uint16_t idB = 0;
  uint16_t classIndex = kEmptySlotClass;  // index into the class names; 0xFFFF: empty slot
};

struct EntityInstance {
  int32_t slot = 0;  // counted from 1 in file order
  uint16_t idA = 0;
  uint16_t idB = 0;
  int32_t classIndex = 0;
  std::string className;
  Esh properties;

  // String properties, empty when missing or not a string.
  std::string entPath;       // "EntPath"
  std::string displayName;   // "Display Name"
  std::string internalName;  // "Internal Name"
  std::string tagName;       // "Tag Name"
  std::string itemType;      // "Item Type"
  std::string raceType;      // "Race Type"
  std::string posture;       // "Posture"
  std::string sprite;        // own "Sprite", replaced by the prototype's when one is applied
  std::string ownSprite;     // own "Sprite" as read; never replaced

  bool hasFrame = false;
  // "frame": a 3x3 rotation row by row, then the position x, y, z in world units.
  std::array<float, 12> frame = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  int32_t cellX = 0;  // position in navigation cells (4 per world unit); 0 without a frame
  int32_t cellY = 0;
  int32_t cellZ = 0;

  bool hasAnimationRotation = false;
  int32_t animationRotation = 0;  // a direction index, the stored value's low byte as signed
  int32_t sequenceIndex = -1;
  int32_t animationFrame = -1;
  int32_t playerIndex = -1;  // "Player Index"
  int32_t desiredTeam = -1;

  std::array<bool, 4> hasColour = {false, false, false, false};
  std::array<std::array<float, 5>, 4> colours = {};  // by kEntityColourNames

  bool overridden = false;     // an entity prototype was applied
  std::string prototypePath;   // where that prototype's file was found
};

struct EntityFile {
  int32_t version = 0;  // 0 to 3
  std::vector<std::string> classNames;
  bool classNamesWide = false;  // the width of the last name read; used for all on writing
  std::vector<EntitySlot> slots;  // slot number n is element n - 1
  uint16_t slotCount = 0;         // slot records + 1
  uint16_t liveCount = 0;         // version 3 only; carried, never checked
  uint16_t extraWord = 0;         // carried, not interpreted
  std::vector<EntityInstance> instances;  // one per occupied slot, in slot order
  uint64_t emptySlots = 0;
  std::string error;  // the world loader's parse error, if any

  // Reads one block at the reader's position; on success the reader stands right after it.
  // A failure leaves what was read so far.
  bool Read(Reader& reader, std::string* error);
  // Appends the block. Versions 0 and 1 are written as version 2: their second table is not
  // kept, and a version 2 block without it reads back. An occupied slot without a matching
  // instance is written as empty, since it has no property block to follow it.
  void Write(std::vector<uint8_t>* out) const;
  // The bytes Write appends.
  uint64_t WrittenSize() const;
};

}  // namespace qs
