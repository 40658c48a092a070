// The campaign and roster sections of a save.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "campaign/save_format.h"
#include "resource/esh.h"

namespace game::save {

namespace {

// GameRelativePath tries these in order, so an earlier root wins wherever it stands in the path:
// "entities/campaigns/a" becomes "campaigns/a". The closing slash makes a root match only as a
// whole folder name.
constexpr const char* kRoots[] = {"campaigns/", "missions/", "entities/", "locale/", "tables/", "gui/", "core/"};

// These numbers are written into every property of a block, so changing one changes the save
// format.
enum PropType : uint32_t { kBool = 1, kInt = 3, kText = 4, kTextState = 9, kTextPath = 25 };

// Property blocks of a save carry 16-bit names and texts.
struct PropBlock {
  qs::Esh esh;

  // A version of one digit is what kSaveBlockBytes counts on for the shortest block.
  PropBlock() { esh.version = 1; }
  // The payload must already be encoded as `type` demands, since nothing here checks it.
  // Properties are kept in the order they were added.
  void Add(const std::string& name, uint32_t type, std::vector<uint8_t> payload) {
    qs::EshProp p;
    p.name = name;
    p.type = type;
    p.payload = std::move(payload);
    p.wideName = true;
    esh.props.push_back(std::move(p));
  }
  void Text(const std::string& name, uint32_t type, const std::string& text) {
    std::vector<uint8_t> v;
    qs::WriteTaggedString(&v, text, true);
    Add(name, type, std::move(v));
  }
  // A negative value goes through its unsigned bit pattern, which a signed 32-bit read turns back.
  void Int(const std::string& name, int32_t value) {
    std::vector<uint8_t> v;
    qs::AppendU32(&v, static_cast<uint32_t>(value));
    Add(name, kInt, std::move(v));
  }
  void Bool(const std::string& name, bool value) { Add(name, kBool, {static_cast<uint8_t>(value ? 1 : 0)}); }
  void WriteTo(Writer& w) const { esh.Write(&w.bytes); }
};

// The fewest bytes a record of each counted list takes in a save.
constexpr uint64_t kSaveStringBytes = 4;      // an empty tagged string
// 24 bytes: each text takes at least the 4 of an empty one. These sizes must follow the fields the
// readers take; one set too high would turn away good saves with short records.
constexpr uint64_t kSaveItemBytes = 5 * 4 + 4;  // five texts and the count
// 54 bytes: 16 for four texts, 16 for hp, maxHp, xp and level, 2 flags, 12 for the hand and armour
// texts, then ammo and the pack count.
constexpr uint64_t kSaveMemberBytes = 4 * 4 + 4 * 4 + 2 + 3 * 4 + 4 + 4;  // texts, numbers, pack count
constexpr uint64_t kSaveStockBytes = 4 + 4;
constexpr uint64_t kSaveBlockBytes = 6 + 2 + 4;  // "<esh>", a one-digit version, the count

// A node of an ordered map: the tree's links and colour, then the key and value.
template <typename Key, typename Value>
constexpr uint64_t kMapNodeBytes = 32 + sizeof(std::pair<const Key, Value>);

// Charges `bytes` to the budget; a save whose lists would take more fails the reader.
bool Charge(qs::Reader& r, qs::MemoryBudget& budget, uint64_t bytes) {
  // Refusal also marks the reader as failed, so a caller may ignore the result as long as it tests
  // r.failed before going on.
  if (budget.Take(bytes)) return true;
  r.Fail("save lists past the memory a load may take");
  return false;
}

// Adds up only what the texts hold on the heap; the string objects themselves are part of the
// record size charged with the list's count.
uint64_t StringsHeap(std::initializer_list<const std::string*> strings) {
  uint64_t bytes = 0;
  for (const std::string* s : strings) bytes += qs::StringHeapBytes(s->size());
  return bytes;
}

// A count of records read from a save. One that the bytes left could not hold fails the reader
// at once: so a list can be reserved whole, and a hostile count costs no more than the file. The
// records' `memoryBytes` each are charged to the budget before anything is reserved.
uint32_t SaveRecordCount(qs::Reader& r, qs::MemoryBudget& budget, uint64_t recordBytes, uint64_t memoryBytes) {
  const uint32_t count = r.U32();
  // With 100 bytes left and records of at least 24, a count of 4 passes and 5 fails.
  if (count > r.Remaining() / recordBytes) {
    r.Fail("read past end");
    return 0;
  }
  // Both failures give 0, so the caller's reserve and loop do nothing and only r.failed tells a
  // bad list from an empty one.
  return Charge(r, budget, qs::HeapBytes(count * memoryBytes)) ? count : 0;
}

// A counted list of tagged strings; stops at the first read that fails.
std::vector<std::string> ReadStrings(qs::Reader& r, qs::MemoryBudget& budget) {
  std::vector<std::string> list;
  const uint32_t count = SaveRecordCount(r, budget, kSaveStringBytes, sizeof(std::string));
  list.reserve(count);
  for (uint32_t i = 0; i < count && !r.failed; ++i) {
    std::string s = r.TaggedString(nullptr);
    // The count paid for the string objects; the heap of each text is paid here, once its size is
    // known. Strings kept before a failure stay in the list, so callers must look at r.failed.
    if (!r.failed && Charge(r, budget, qs::StringHeapBytes(s.size()))) list.push_back(std::move(s));
  }
  return list;
}

// A roster item's own fields, as the roster section stores each pack entry.
void WriteRosterItem(Writer& w, const RosterItem& item) {
  // The order must match ReadRosterItem, and a field added to both also changes kSaveItemBytes.
  // The gear record starts its items with the same fields.
  w.Str(item.name);
  w.Str(item.displayName);
  w.Str(item.itemType);
  w.Str(item.entityPath);
  w.Str(item.sprite);
  w.U32(static_cast<uint32_t>(item.count));
}

// Gives no result: a short read or a refused charge shows only in r.failed, which the loops and
// ReadGearItem test afterwards.
void ReadRosterItem(qs::Reader& r, qs::MemoryBudget& budget, RosterItem* item) {
  item->name = r.TaggedString(nullptr);
  item->displayName = r.TaggedString(nullptr);
  item->itemType = r.TaggedString(nullptr);
  item->entityPath = r.TaggedString(nullptr);
  item->sprite = r.TaggedString(nullptr);
  item->count = r.I32();
  Charge(r, budget, StringsHeap({&item->name, &item->displayName, &item->itemType, &item->entityPath, &item->sprite}));
}

// An item of the gear record: its roster fields, its magazine and its definition, if any.
void WriteGearItem(Writer& w, const RosterItem& item) {
  WriteRosterItem(w, item);
  w.U32(static_cast<uint32_t>(item.loadedRounds));
  // The flag tells the reader whether a property block follows; an item without properties costs
  // this one byte.
  w.U8(item.definition.props.empty() ? 0 : 1);
  if (!item.definition.props.empty()) item.definition.Write(&w.bytes);
}

// Overwrites the fields of the item it is given, so a pack item read from the roster gets them
// again together with its rounds and definition. Without the flag the definition is left as it
// was.
bool ReadGearItem(qs::Reader& r, qs::MemoryBudget& budget, RosterItem* item) {
  ReadRosterItem(r, budget, item);
  item->loadedRounds = r.I32();
  const bool defined = r.U8() != 0;
  if (r.failed) return false;
  return !defined || item->definition.Read(r, nullptr, &budget);
}

// True when the reader's remaining bytes begin with the tag's token, or are cut inside it.
bool StartsLikeTag(const qs::Reader& r, const char* tag) {
  const uint64_t length = std::strlen(tag) + 1;  // with its NUL
  const uint64_t n = std::min(r.Remaining(), length);
  // No bytes left means no record, while a matching but cut tag counts as one, so that
  // ReadSquadGear rejects the save instead of the remains passing as unknown bytes. Comparing the
  // NUL as well keeps out longer tags with the same start.
  return n > 0 && std::memcmp(r.data + r.position, tag, n) == 0;
}

// Members are matched by position and not by name, so this must write the same roster, in the same
// order, as the section before it. A member not carried takes only its flag byte.
void WriteSquadGear(Writer& w, const CampaignState& s) {
  w.Token(kSquadGearTag, 1);
  w.U32(static_cast<uint32_t>(s.missionCore));
  w.U32(static_cast<uint32_t>(s.roster.size()));
  for (const RosterMember& m : s.roster) {
    w.U8(m.carried ? 1 : 0);
    if (!m.carried) continue;
    // Exactly kHeldSlots items are written, so no count is needed: missing slots become blank
    // items and any beyond are left out.
    for (size_t k = 0; k < kHeldSlots; ++k) WriteGearItem(w, k < m.held.size() ? m.held[k] : RosterItem());
    w.U32(static_cast<uint32_t>(m.pack.size()));
    for (const RosterItem& item : m.pack) WriteGearItem(w, item);
  }
}

// Applies the gear record to the roster just read, in place; false when it does not read whole
// or does not fit that roster (the load then fails, and the roster read goes with it).
bool ReadSquadGear(qs::Reader& r, qs::MemoryBudget& budget, RosterSection* s) {
  std::string tag;
  r.FormatToken(&tag, nullptr);
  if (r.failed || tag != kSquadGearTag) return false;
  const int32_t missionCore = r.I32();
  const uint32_t members = r.U32();
  // The record has no names to match by, so a different count means it belongs to another roster.
  if (r.failed || members != s->roster.size()) return false;
  for (RosterMember& m : s->roster) {
    m.carried = r.U8() != 0;
    if (r.failed) return false;
    if (!m.carried) continue;
    // The held items are new memory and are paid for before the resize. The pack's items were paid
    // for when the roster was read, and the record may only refill them, which is why its count
    // must be equal.
    if (!Charge(r, budget, qs::HeapBytes(kHeldSlots * sizeof(RosterItem)))) return false;
    m.held.resize(kHeldSlots);
    for (RosterItem& item : m.held) {
      if (!ReadGearItem(r, budget, &item)) return false;
    }
    const uint32_t items = r.U32();
    if (r.failed || items != m.pack.size()) return false;
    for (RosterItem& item : m.pack) {
      if (!ReadGearItem(r, budget, &item)) return false;
    }
  }
  // Set only once every member has been read. -1 and above are kept as they are; -2 and below
  // count as unknown.
  s->missionCore = missionCore < -1 ? kMissionCoreUnknown : missionCore;
  return true;
}

}  // namespace

// Turns backslashes into slashes, then cuts everything before a known root: "x\missions\a.txt"
// gives "missions/a.txt". A path with no root, such as "x/y/a.txt", shrinks to its file name
// "a.txt".
std::string GameRelativePath(const std::string& path) {
  std::string p = path;
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  for (const char* root : kRoots) {
    const std::string r = root;
    // A root inside the path is looked for before one at its start, so "missions/old/missions/a"
    // gives "missions/a".
    size_t at = p.find("/" + r);
    if (at != std::string::npos) return p.substr(at + 1);
    if (p.rfind(r, 0) == 0) return p;
  }
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// ReadCampaignSection reads these fields in the same order and stops after the core missions; it
// does not read what is written from the specials on. Any change before that point must be made in
// both.
void WriteCampaignSection(Writer& w, const CampaignState& s) {
  const CampaignFile& f = s.file;
  w.Token("<campaign>", 21);
  w.U8(1);
  w.Str(f.summary.empty() ? std::string() : GameRelativePath(s.campaignPath));
  const uint32_t columns = static_cast<uint32_t>(f.columns), rows = static_cast<uint32_t>(f.rows);
  w.U32(columns);
  w.U32(rows);
  // The grid is written as zeros, four bytes a cell: 3 columns by 2 rows add 24 bytes, which the
  // reader skips.
  w.bytes.resize(w.bytes.size() + uint64_t{columns} * rows * 4, 0);
  w.Str(s.snapshotName);
  w.U32(0);
  // The clock is split low half first, through an unsigned value so that the shift brings in no
  // sign bits.
  w.U32(static_cast<uint32_t>(static_cast<uint64_t>(s.clock)));
  w.U32(static_cast<uint32_t>(static_cast<uint64_t>(s.clock) >> 32));
  w.U32(0);

  w.Token("varTableHeader", 1);
  // The map is split into two lists of equal length, where the value at an index belongs to the
  // name at that index.
  std::vector<std::string> names, values;
  for (const auto& [name, value] : s.vars) {
    names.push_back(name);
    values.push_back(value);
  }
  w.StrVec(names);
  w.StrVec(values);
  w.F32(static_cast<float>(s.spareX));
  w.F32(static_cast<float>(s.spareY));
  w.F32(static_cast<float>(s.posX));
  w.F32(static_cast<float>(s.posY));

  w.U32(static_cast<uint32_t>(s.cores.size()));
  for (const CoreMission& core : s.cores) {
    PropBlock b;
    b.Text("Name", kText, core.name);
    b.Int("Loc x", core.locX);
    b.Int("Loc y", core.locY);
    b.Int("Radius", core.radius);
    b.Text("MissionFile", kTextPath, core.missionFile);
    // The state is saved as a word, and the reader compares the same spellings; a word it does not
    // know is taken as covered.
    b.Text("State", kTextState, MissionStateWord(core.state));
    b.Bool("Is Bunker", core.isBunker);
    b.WriteTo(w);
  }
  w.U32(static_cast<uint32_t>(f.specials.size()));
  for (const SpecialMission& special : f.specials) {
    PropBlock b;
    b.Text("Name", kText, special.name);
    b.Int("Radius", special.radius);
    b.Text("MissionFile", kTextPath, special.missionFile);
    b.Bool("Should Morph", special.shouldMorph);
    b.WriteTo(w);
  }
  w.U32(static_cast<uint32_t>(f.forces.size()));
  for (const ForceDef& force : f.forces) {
    w.Token("<random_force>", 2);
    w.Str(force.name);
    w.Str(force.note);
    w.U32(static_cast<uint32_t>(force.minCount));
    w.U32(static_cast<uint32_t>(force.maxCount));
    w.U8(force.enabled ? 1 : 0);
    // Units, counts and weights are three parallel lists, each with its own count, all in member
    // order.
    w.U32(static_cast<uint32_t>(force.members.size()));
    for (const ForceMember& m : force.members) w.Str(m.unit);
    w.U32(static_cast<uint32_t>(force.members.size()));
    for (const ForceMember& m : force.members) w.U32(static_cast<uint32_t>(m.count));
    w.U32(static_cast<uint32_t>(force.members.size()));
    for (const ForceMember& m : force.members) w.U32(static_cast<uint32_t>(m.weight));
    w.Str(force.note2);
  }
  w.StrVec(f.landscapes);
  w.StrVec(f.prefabs);
  w.U32(static_cast<uint32_t>(f.stock.size()));
  for (const StockEntry& rule : f.stock) {
    w.Str(rule.tag);
    w.Str(rule.item);
    w.U32(static_cast<uint32_t>(rule.count));
  }
  w.U32(0);
  w.U32(0);
  w.U32(static_cast<uint32_t>(f.recruits.size()));
  for (const RecruitEntry& rule : f.recruits) {
    w.Str(rule.tag);
    w.Str(rule.recruit);
    w.Str(rule.action);
  }
  // The tail of fixed fields the layout ends with.
  for (int i = 0; i < 6; ++i) w.U32(0);
  // Width matters as much as value here: dropping or widening one field moves everything after it.
  // Of the whole tail, only missionName comes from the state.
  for (int i = 0; i < 3; ++i) w.U8(0);
  w.U32(0);
  w.Str("");
  for (int i = 0; i < 6; ++i) {
    w.Str("");
    w.U32(0);
  }
  w.F32(1.0f);
  w.U8(0);
  w.U32(1);
  w.Str(s.missionName);
  w.U32(10);
  w.U32(0);
  w.U32(0);
  w.U32(1);
  w.U32(70);
  for (int i = 0; i < 7; ++i) w.U32(0);
  w.U32(0);
  w.U32(0);
}

// Fills the section as it goes, so after false it may hold a part of the save and should be
// dropped.
bool ReadCampaignSection(qs::Reader& r, CampaignSection* s, qs::MemoryBudget& budget) {
  std::string tag;
  r.FormatToken(&tag, nullptr);
  if (r.failed || tag != "<campaign>") return false;
  if (r.U8() == 0) return false;
  s->campaignPath = r.TaggedString(nullptr);
  int32_t columns = r.I32(), rows = r.I32();
  // A negative side counts as zero, and two sides below 2^31 cannot overflow 64 bits when
  // multiplied. The test that follows keeps the skip inside the bytes left.
  uint64_t cells = static_cast<uint64_t>(columns < 0 ? 0 : columns) * static_cast<uint64_t>(rows < 0 ? 0 : rows);
  if (cells > r.Remaining() / 4) return false;
  r.Skip(cells * 4);
  // This is the text the writer takes from snapshotName; the missionName in the tail is not read
  // here.
  s->currentMission = r.TaggedString(nullptr);
  r.Skip(4);
  uint64_t low = r.U32(), high = r.U32();
  // The shift binds before the or: low 5 and high 1 give 4294967301.
  s->clock = static_cast<int64_t>(low | high << 32);
  r.Skip(4);

  r.FormatToken(&tag, nullptr);
  if (r.failed || tag != "varTableHeader") return false;
  std::vector<std::string> names = ReadStrings(r, budget);
  std::vector<std::string> values = ReadStrings(r, budget);
  s->vars.clear();
  // A name without a value, or a value without a name, is dropped: 3 names and 2 values give 2
  // variables. For a repeated name the last value stays.
  const size_t pairs = std::min(names.size(), values.size());
  if (!Charge(r, budget, pairs * qs::HeapBytes(kMapNodeBytes<std::string, std::string>))) return false;
  for (size_t i = 0; i < pairs; ++i) s->vars[std::move(names[i])] = std::move(values[i]);
  s->spareX = r.F32();
  s->spareY = r.F32();
  s->posX = r.F32();
  s->posY = r.F32();

  s->cores.clear();
  const uint32_t count = SaveRecordCount(r, budget, kSaveBlockBytes, sizeof(CoreMission));
  s->cores.reserve(count);
  for (uint32_t i = 0; i < count && !r.failed; ++i) {
    qs::Esh block;
    if (!block.Read(r, nullptr, &budget)) return false;
    CoreMission core;
    block.GetString("Name", &core.name);
    block.GetString("MissionFile", &core.missionFile);
    block.GetInt("Loc x", &core.locX);
    block.GetInt("Loc y", &core.locY);
    block.GetInt("Radius", &core.radius);
    std::string state;
    // A block without a state leaves the default of CoreMission.
    if (block.GetString("State", &state)) {
      core.state = state == "Visited" ? kMissionVisited : state == "UnCovered" ? kMissionUnCovered : kMissionCovered;
    }
    block.GetBool("Is Bunker", &core.isBunker);
    s->cores.push_back(std::move(core));
  }
  return !r.failed;
}

// The gear record must come last: ReadRoster looks for it only after the seed, and takes a save
// that ends there as complete.
void WriteRosterSection(Writer& w, const CampaignState& s) {
  w.Token(kRosterTag, 1);
  w.U32(static_cast<uint32_t>(s.roster.size()));
  for (const RosterMember& m : s.roster) {
    w.Str(m.entityPath);
    w.Str(m.nameKey);
    w.Str(m.rank);
    w.Str(m.extraText);
    w.U32(static_cast<uint32_t>(m.hp));
    w.U32(static_cast<uint32_t>(m.maxHp));
    w.U32(static_cast<uint32_t>(m.xp));
    w.U32(static_cast<uint32_t>(m.level));
    w.U8(m.dead ? 1 : 0);
    w.U8(m.inSquad ? 1 : 0);
    w.Str(m.hand1);
    w.Str(m.hand2);
    w.Str(m.armour);
    w.U32(static_cast<uint32_t>(m.ammo));
    w.U32(static_cast<uint32_t>(m.pack.size()));
    for (const RosterItem& item : m.pack) WriteRosterItem(w, item);
  }
  w.StrVec(s.pool);
  w.U32(static_cast<uint32_t>(s.stock.size()));
  for (const auto& [item, count] : s.stock) {
    w.Str(item);
    w.U32(static_cast<uint32_t>(count));
  }
  w.U32(static_cast<uint32_t>(s.reputation));
  w.U8(s.encountersOn ? 1 : 0);
  w.U32(static_cast<uint32_t>(s.targetMission));
  w.U8(s.travelling ? 1 : 0);
  w.F32(static_cast<float>(s.targetX));
  w.F32(static_cast<float>(s.targetY));
  w.U32(s.seed);
  WriteSquadGear(w, s);
}

bool ReadRoster(qs::Reader& r, RosterSection* s, qs::MemoryBudget& budget) {
  std::string tag;
  r.FormatToken(&tag, nullptr);
  if (tag != kRosterTag) return false;
  s->roster.clear();
  const uint32_t members = SaveRecordCount(r, budget, kSaveMemberBytes, sizeof(RosterMember));
  s->roster.reserve(members);
  for (uint32_t i = 0; i < members && !r.failed; ++i) {
    RosterMember m;
    m.inSquad = false;
    m.entityPath = r.TaggedString(nullptr);
    m.nameKey = r.TaggedString(nullptr);
    m.rank = r.TaggedString(nullptr);
    m.extraText = r.TaggedString(nullptr);
    m.hp = r.I32();
    m.maxHp = r.I32();
    m.xp = r.I32();
    m.level = r.I32();
    m.dead = r.U8() != 0;
    m.inSquad = r.U8() != 0;
    m.hand1 = r.TaggedString(nullptr);
    m.hand2 = r.TaggedString(nullptr);
    m.armour = r.TaggedString(nullptr);
    m.ammo = r.I32();
    // Charged once for all seven texts. A refusal fails the reader, which stops the pack loop and
    // then the member loop.
    Charge(r, budget, StringsHeap({&m.entityPath, &m.nameKey, &m.rank, &m.extraText, &m.hand1, &m.hand2, &m.armour}));
    const uint32_t items = SaveRecordCount(r, budget, kSaveItemBytes, sizeof(RosterItem));
    m.pack.reserve(items);
    for (uint32_t k = 0; k < items && !r.failed; ++k) {
      RosterItem item;
      ReadRosterItem(r, budget, &item);
      m.pack.push_back(std::move(item));
    }
    // A member cut short is added too; the test of r.failed after the seed rejects the whole
    // roster.
    s->roster.push_back(std::move(m));
  }
  s->pool = ReadStrings(r, budget);
  s->stock.clear();
  const uint32_t entries =
      SaveRecordCount(r, budget, kSaveStockBytes, qs::HeapBytes(kMapNodeBytes<std::string, int32_t>));
  for (uint32_t i = 0; i < entries && !r.failed; ++i) {
    std::string item = r.TaggedString(nullptr);
    int32_t count = r.I32();
    // An item listed twice keeps its last count.
    if (!r.failed && Charge(r, budget, qs::StringHeapBytes(item.size()))) s->stock[std::move(item)] = count;
  }
  s->reputation = r.I32();
  s->encountersOn = r.U8() != 0;
  s->targetMission = r.I32();
  s->travelling = r.U8() != 0;
  s->targetX = r.F32();
  s->targetY = r.F32();
  s->seed = r.U32();
  if (r.failed) return false;
  // Stands for saves without a gear record; ReadSquadGear replaces it when the record reads whole.
  s->missionCore = kMissionCoreUnknown;
  // Bytes after the last field that are not a gear record belong to nobody we know; a gear
  // record that does not read whole is a damaged save.
  if (!StartsLikeTag(r, kSquadGearTag)) return true;
  return ReadSquadGear(r, budget, s);
}

}  // namespace game::save
