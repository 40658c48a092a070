/*
 * Loads entity prototypes on demand, copies their texts onto entity instances and decides which
 * picture of a sprite an instance shows. EntProtoCache::Get runs LoadProto once per path and
 * remembers the outcome, and ApplyEntOverride takes the prototype it returns, null included.
 * PickSprite works separately on a loaded sprite: it settles the sequence, then the collection and
 * frame, and last the direction.
 */
#include "resource/ent_proto.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "resource/reader.h"
#include "resource/util.h"
#include "resource/vfs.h"

namespace qs {

namespace {

// Fills a new cache entry; the location found is kept even when the file then fails.
EntProto LoadProto(const PathIndex* index, const std::string& entPath) {
  EntProto proto;
  if (!index || index->root.empty()) {
    proto.error = "no --ents directory";
    return proto;
  }
  if (!index->Find(entPath, &proto.location)) {
    proto.error = "not found in ent directory";
    return proto;
  }
  std::vector<uint8_t> bytes;
  // The same limit applies twice: to the file as read, and to the memory its block may take while
  // parsed.
  if (!ReadWholeFileWithin(proto.location, kEntProtoMemory, &bytes, &proto.error, nullptr)) return proto;
  Reader reader(bytes.data(), bytes.size());
  MemoryBudget budget{kEntProtoMemory};
  if (!proto.block.Read(reader, &proto.error, &budget)) return proto;
  // Get takes any text in `error` as a failure, so a successful load must leave it empty.
  proto.error.clear();
  return proto;
}

// A property that is missing or not readable as text leaves the field alone; an empty text that is
// present overwrites it.
void Replace(const Esh& block, const char* name, std::string* field) {
  std::string value;
  if (block.GetString(name, &value)) *field = value;
}

// The first sequence named "default" in any case, else the stored index, else sequence 0.
bool ChooseSequence(const Sprite& sprite, const EntityInstance& e, SpritePick* pick) {
  int32_t count = static_cast<int32_t>(sprite.sequences.size());
  for (int32_t i = 0; i < count; ++i) {
    if (Lower(sprite.sequences[i].name) == "default") {
      pick->sequence = i;
      return true;
    }
  }
  // A fallback sets a note yet still succeeds, so a note alone does not mean failure.
  if (e.sequenceIndex >= 0 && e.sequenceIndex < count) {
    pick->sequence = e.sequenceIndex;
    pick->note = "no 'default' sequence; used stored sequenceIndex";
    return true;
  }
  if (count == 0) {
    pick->note = "sprite has no sequences";
    return false;
  }
  pick->sequence = 0;
  pick->note = "no 'default' sequence; used sequence 0";
  return true;
}

}  // namespace

// A stored rotation wins over the frame's angle. `directions` must be positive, which PickSprite
// checks before calling.
int32_t ChooseDirection(const EntityInstance& e, int32_t directions) {
  int64_t direction = 0;
  if (e.hasAnimationRotation) {
    direction = e.animationRotation;
  } else if (e.hasFrame) {
    double a = std::atan2(static_cast<double>(e.frame[0]), static_cast<double>(e.frame[2]));
    if (a < 0) a += 2 * std::numbers::pi;
    // Rounds to the nearest direction: of 8, a quarter turn gives floor(2.5) = 2. An angle just
    // short of a full turn gives 8, which the wrap below brings back to 0.
    double turned = std::floor(directions * a / (2 * std::numbers::pi) + 0.5);
    // A NaN angle (a damaged frame) faces the first direction.
    direction = std::isfinite(turned) ? static_cast<int64_t>(turned) : 0;
  }
  if (direction < 0) direction = 0;
  // Only one turn is taken off: with 8 directions, 9 becomes 1, but 20 becomes 12 and then 0.
  if (direction >= directions) direction -= directions;
  if (direction >= directions) direction = 0;
  return static_cast<int32_t>(direction);
}

const EntProto* EntProtoCache::Get(const std::string& entPath, std::string* error) {
  if (entPath.empty()) {
    if (error) *error = "no EntPath";
    return nullptr;
  }
  auto it = protos.find(entPath);
  // Failures are cached too, so a missing file is not looked for again.
  if (it == protos.end()) it = protos.emplace(entPath, LoadProto(index, entPath)).first;
  if (!it->second.error.empty()) {
    if (error) *error = it->second.error;
    return nullptr;
  }
  return &it->second;
}

void ApplyEntOverride(const EntProto* proto, EntityInstance* e) {
  if (!proto) return;
  // Set even when the prototype changes none of the fields below.
  e->overridden = true;
  e->prototypePath = proto->location;
  const Esh& p = proto->block.properties;
  Replace(p, "Sprite", &e->sprite);
  Replace(p, "Display Name", &e->displayName);
  Replace(p, "Internal Name", &e->internalName);
  Replace(p, "Item Type", &e->itemType);
  Replace(p, "Race Type", &e->raceType);
}

std::string NormaliseSpriteName(const std::string& name) {
  std::string out = name;
  std::replace(out.begin(), out.end(), '\\', '/');
  // The length test comes first because the subtraction would wrap on shorter names. "hero"
  // becomes "hero.spr", while "HERO.SPR" is kept as it is.
  if (out.size() < 4 || Lower(out.substr(out.size() - 4)) != ".spr") out += ".spr";
  return out;
}

// `ok` is set only at the end; an early return keeps the fields found so far, with a note of the
// reason.
SpritePick PickSprite(const Sprite& sprite, const EntityInstance& e) {
  SpritePick pick;
  if (!ChooseSequence(sprite, e, &pick)) return pick;
  const Sequence& sequence = sprite.sequences[pick.sequence];
  pick.sequenceName = sequence.name;
  pick.collection = sequence.collectionId;
  if (pick.collection < 0 || pick.collection >= static_cast<int32_t>(sprite.collections.size())) {
    pick.note = "sequence collection id out of range";
    return pick;
  }
  const Collection& collection = sprite.collections[pick.collection];
  pick.directions = collection.directions;
  if (collection.frames <= 0 || collection.directions <= 0) {
    pick.note = "empty collection";
    return pick;
  }
  // The first entry that is not negative decides the frame. With 10 frames, a script of -3, 12, 4
  // gives frame 0, as 12 is out of range and the search stops there.
  for (const Frame& entry : sequence.script) {
    if (entry.value < 0) continue;
    pick.frame = entry.value < collection.frames ? entry.value : 0;
    break;
  }
  pick.direction = ChooseDirection(e, collection.directions);
  pick.ok = true;
  return pick;
}

}  // namespace qs
