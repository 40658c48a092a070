// Saving and loading a campaign of 30 roster members, 200 stock items and the world save of
// a mission of 2,000 entities, through the save file on disk; and the heap a load takes for a
// save whose roster is a million bare members.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/heap_count.h"
#include "bench/peak_memory.h"
#include "campaign/campaign_state.h"
#include "resource/world.h"
#include "support/campaign_builder.h"
#include "support/files.h"
#include "support/world_builder.h"

namespace {

// BM_LoadCampaign checks the loaded roster and stock against these two sizes.
constexpr int kRoster = 30;
constexpr int kStock = 200;
constexpr int kCampaignEntities = 2000;

// Builds the state the save and load benchmarks share. The campaign file and the world are
// assembled in memory and read by the real loaders, so the cores and the snapshot have the form
// the game itself produces.
game::CampaignState BigCampaign() {
  game::CampaignState s;
  fixture::CampaignFileBuilder cam;
  cam.Grid(16, 12, 64);
  for (int i = 0; i < 12; ++i) {
    cam.Core(fixture::CoreProps("Mission " + std::to_string(i), "missions/m" + std::to_string(i) + ".mis", 64 * i, 40));
  }
  std::string error;
  s.file.LoadFromMemory(cam.Build(), &error);
  s.cores = s.file.cores;
  s.campaignPath = "/games/iwk/core/campaigns/iwk.cam";
  for (int i = 0; i < kRoster; ++i) {
    game::RosterMember m;
    m.entityPath = "entities/units/soldier" + std::to_string(i) + ".ent";
    m.nameKey = "soldier" + std::to_string(i);
    m.rank = "Private";
    m.hp = 30;
    m.maxHp = 40;
    m.hand1 = "entities/items/rifle.ent";
    m.armour = "entities/items/vest.ent";
    // Eight items for each of 30 members make 240 pack items in the save.
    for (int k = 0; k < 8; ++k) {
      game::RosterItem item;
      item.name = "item" + std::to_string(k);
      item.entityPath = "entities/items/item" + std::to_string(k) + ".ent";
      item.sprite = "sprites/items/item" + std::to_string(k);
      m.pack.push_back(item);
    }
    s.roster.push_back(m);
  }
  // The paths are distinct, so the stock ends with exactly kStock entries, and i + 1 keeps the
  // amounts at 1 to 200, none of them zero.
  for (int i = 0; i < kStock; ++i) s.stock["entities/items/stock" + std::to_string(i) + ".ent"] = i + 1;
  for (int i = 0; i < 100; ++i) s.vars["var" + std::to_string(i)] = std::to_string(i);
  s.shotWidth = 1024;
  s.shotHeight = 768;
  s.shotPixels = fixture::CubePicture(1024, 768, 1);
  for (int i = 0; i < 6; ++i) {
    game::CampaignState::SavePortrait p;
    p.width = 25;
    p.height = 33;
    p.pixels = fixture::CubePicture(25, 33, static_cast<uint32_t>(i));
    s.portraits.push_back(p);
  }
  qs::World world;
  // The world is only needed to produce the snapshot bytes; it is gone when the function returns.
  world.LoadFromMemory(fixture::SyntheticWorld(300, 20000, kCampaignEntities).Build(), "synthetic.mis", &error);
  world.BuildSaveWorld(&s.snapshot, qs::World::BuildSavePrefix("synthetic", 70.0f, 1000, 70.0f, {}, {}), &error);
  s.snapshotName = "user/$$current$$/synthetic.sav";
  return s;
}

// The function-local static is built once, on the first call, which both benchmarks make before
// their timed loop. Being const, it cannot be changed by one benchmark under the other.
const game::CampaignState& Campaign() {
  static const game::CampaignState state = BigCampaign();
  return state;
}

void BM_SaveCampaign(benchmark::State& state) {
  const game::CampaignState& s = Campaign();
  fixture::TempDir dir;
  const std::string path = dir / "slot01.sav";
  std::string error;
  // Each pass saves to the same path, so from the second on a file of that name is already there.
  for (auto _ : state) {
    if (!s.Save(path, "slot01", &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["save_KiB"] = static_cast<double>(fixture::ReadFile(path).size()) / 1024.0;
  state.counters["snapshot_KiB"] = static_cast<double>(s.snapshot.size()) / 1024.0;
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_SaveCampaign)->Unit(benchmark::kMillisecond);

void BM_LoadCampaign(benchmark::State& state) {
  const game::CampaignState& s = Campaign();
  fixture::TempDir dir;
  const std::string path = dir / "slot01.sav";
  std::string error;
  // The file must exist before the timed loop; writing it here keeps the save out of the load's
  // time.
  if (!s.Save(path, "slot01", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  game::CampaignState loaded;
  loaded.file = s.file;
  for (auto _ : state) {
    // The same object is loaded again on each pass, so the sizes also show that a load replaces
    // the old content: appending would give 60 members on the second pass instead of 30.
    if (!loaded.LoadSave(path, &error) || loaded.roster.size() != kRoster || loaded.stock.size() != kStock) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(loaded.snapshot.data());
  }
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_LoadCampaign)->Unit(benchmark::kMillisecond);

// A save of nothing but members: its roster, after the blob list, holds `members` bare ones
// (empty texts, no pack), 54 bytes each.
std::vector<uint8_t> CrowdedSave(uint32_t members) {
  // One section with a single member and one with none are built so that the bytes of a bare
  // member can be cut out by comparing them, rather than written out by hand.
  fixture::RosterSectionBuilder one;
  one.members.resize(1);
  const std::vector<uint8_t> single = one.Build();
  const std::vector<uint8_t> none = fixture::RosterSectionBuilder{}.Build();
  // The member count follows the roster's token ("<vx4k_roster>", NUL, "1", NUL); the member's
  // record follows the count.
  const size_t countAt = 16;
  // Both sections have the same frame, so the difference in length is one member's record.
  const size_t record = single.size() - none.size();
  // Copies the 16 bytes before the count: 13 characters of token, a NUL, "1" and another NUL.
  std::vector<uint8_t> roster(none.begin(), none.begin() + static_cast<std::ptrdiff_t>(countAt));
  // Writes the count as 32 bits, lowest byte first: 786433 is 0x000C0001 and becomes 01 00 0C 00.
  for (int shift = 0; shift < 32; shift += 8) roster.push_back(static_cast<uint8_t>(members >> shift));
  // One allocation up front, about 42.5 MB for 786433 records of 54 bytes, spares the inserts
  // below repeated growth and copying.
  roster.reserve(roster.size() + uint64_t{members} * record + none.size());
  const auto member = single.begin() + static_cast<std::ptrdiff_t>(countAt + 4);
  const auto memberEnd = member + static_cast<std::ptrdiff_t>(record);
  // The source range lies in `single`, not in `roster`, so the inserts cannot invalidate it.
  for (uint32_t i = 0; i < members; ++i) roster.insert(roster.end(), member, memberEnd);
  // Closes the section with whatever the empty one holds after its 4-byte count.
  roster.insert(roster.end(), none.begin() + static_cast<std::ptrdiff_t>(countAt + 4), none.end());
  fixture::SaveGameBuilder save;
  save.blobs.push_back({"user/$$current$$/save.cam", fixture::CampaignSectionBuilder().Build()});
  save.trailingRoster = std::move(roster);
  return save.Build();
}

// The heap a load holds at its peak over the save's own bytes, against the save's size.
void BM_LoadCrowdedRoster(benchmark::State& state) {
  const uint32_t members = static_cast<uint32_t>(state.range(0));
  const std::vector<uint8_t> bytes = CrowdedSave(members);
  int64_t peak = 0;
  std::string error;
  for (auto _ : state) {
    // A fresh state on each pass, so that no capacity left from an earlier load makes the next one
    // look cheaper.
    game::CampaignState loaded;
    // Taken when the save's bytes and the empty state already exist, so that subtracting it leaves
    // what the load itself adds.
    const int64_t base = bench::StartHeapPeak();
    if (!loaded.LoadSaveBytes(bytes, &error) || loaded.roster.size() != members) {
      state.SkipWithError(error.c_str());
      return;
    }
    // Read while `loaded` is still alive; the largest of the passes is reported.
    peak = std::max(peak, bench::HeapPeak() - base);
  }
  state.counters["save_MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
  // A ratio of 2 would mean that the load needs twice the save's size on top of the save.
  state.counters["peak/save"] = static_cast<double>(peak) / static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadCrowdedRoster)->Arg(786433)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
