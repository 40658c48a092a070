#include "scene/shared_records.h"

#include <string>
#include <unordered_map>

namespace game {

namespace {

// Distinct records remembered per entity file: entities of one file that all differ (each
// levelled apart, say) are left alone rather than compared with every other.
constexpr size_t kKeptPerKind = 8;

template <typename T>
class RecordPool {
 public:
  void Share(const std::string& kind, LazyRecord<T>* record) {
    if (!record->Held()) return;
    std::vector<LazyRecord<T>>& seen = byKind_[kind];
    for (const LazyRecord<T>& kept : seen) {
      if (kept == *record) {
        *record = kept;
        return;
      }
    }
    if (seen.size() < kKeptPerKind) seen.push_back(*record);
  }

 private:
  std::unordered_map<std::string, std::vector<LazyRecord<T>>> byKind_;
};

}  // namespace

void ShareEqualRecords(std::vector<LiveEntity>& entities) {
  RecordPool<Attributes> sheets;
  RecordPool<WeaponDef> weapons;
  RecordPool<ArmourDef> armours;
  RecordPool<LiveEntity::InvItem> items;
  RecordPool<std::array<qs::DrawTint, 4>> tints;
  RecordPool<LiveEntity::Persona> personas;
  for (LiveEntity& e : entities) {
    sheets.Share(e.entPath, &e.attributes);
    weapons.Share(e.entPath, &e.hand1);
    weapons.Share(e.entPath, &e.hand2);
    armours.Share(e.entPath, &e.armour);
    items.Share(e.entPath, &e.groundItem);
    tints.Share(e.entPath, &e.tints);
    personas.Share(e.entPath, &e.persona);
  }
}

}  // namespace game
