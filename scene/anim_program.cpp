// Frame programs of sprite sequences and making a sequence current.
#include "resource/util.h"
#include "scene/scene.h"

namespace game {

namespace {

// Commands whose low byte says they carry arguments in the frame script.
bool HasOneArgument(int16_t word) {
  // The sign test keeps frame numbers apart from commands: 0x00FB is frame 251, while 0xFFFB is
  // the command -5.
  const uint8_t low = static_cast<uint8_t>(word & 0xFF);
  return word < 0 && (low == 0xFB || low == 0xFD || low == 0xFE);
}

bool HasThreeArguments(int16_t word) { return word < 0 && (word & 0xFF) == 0xD5; }

}  // namespace

// Flattens a sequence's script into plain words once and caches it by sprite load and sequence, so
// entities showing the same sequence share one program.
const std::vector<int16_t>* Scene::RawTable(const LiveEntity& entity, int sequence) {
  if (!entity.sprite || sequence < 0 || static_cast<size_t>(sequence) >= entity.sprite->sprite.sequences.size()) {
    return nullptr;
  }
  const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(entity.sprite->loadNumber)) << 32 |
                       static_cast<uint32_t>(sequence);
  auto found = programs.find(key);
  if (found != programs.end()) return &found->second;
  std::vector<int16_t> words;
  for (const qs::Frame& entry : entity.sprite->sprite.sequences[sequence].script) {
    words.push_back(entry.value);
    // Arguments take up positions of their own, so programPos and jump targets count words, not
    // script entries: frame 10 followed by a jump to 0 becomes 10, -5, 0.
    if (HasOneArgument(entry.value)) words.push_back(entry.args[0]);
    if (HasThreeArguments(entry.value)) words.insert(words.end(), entry.args, entry.args + 3);
  }
  return &programs.emplace(key, std::move(words)).first->second;
}

// Every check comes before the entity is changed, so a false return leaves its current sequence
// running and the caller can try another name.
bool Scene::SetAnimationType(LiveEntity& e, std::string_view name) {
  if (!e.sprite) return false;
  qs::Sprite& sprite = e.sprite->sprite;
  const std::string wanted = qs::Lower(std::string(name));
  int index = -1;
  for (size_t i = 0; i < sprite.sequences.size(); ++i) {
    if (qs::Lower(sprite.sequences[i].name) == wanted) {
      index = static_cast<int>(i);
      break;
    }
  }
  if (index < 0) return false;
  const qs::Sequence& sequence = sprite.sequences[index];
  const int collection = sequence.collectionId;
  if (collection < 0 || static_cast<size_t>(collection) >= sprite.collections.size()) return false;
  if (!sprite.LoadCollectionImages(e.sprite->bytes, collection)) return false;
  const qs::Collection& c = sprite.collections[collection];
  if (c.frames < 1 || c.directions < 1) return false;

  e.sequence = index;
  e.sequenceName = sequence.name;
  // Frame numbers belong to a collection; -1 makes the next frame word differ, which forces a
  // redraw.
  if (e.collection != collection) e.frame = -1;
  e.collection = collection;
  e.directions = c.directions;
  if (e.facing >= e.directions) e.facing = 0;
  e.program = RawTable(e, index);
  // A step begins at programPos + 1, so -1 starts the program at word 0.
  e.programPos = -1;
  e.frameDelay = 66;
  int frameWords = 0;
  for (const qs::Frame& entry : sequence.script) frameWords += entry.value >= 0;
  // A sequence with a single frame word has nothing to step through.
  e.animated = frameWords > 1;
  return true;
}

}  // namespace game
