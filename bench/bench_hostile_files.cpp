// The memory the readers take for files built to cost them as much as their bytes allow: the
// heap a load holds at its peak over what the program held before (counted by heap_count.cpp
// over every allocation of the benchmark program), against the file's size. One load each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/heap_count.h"
#include "campaign/campaign_state.h"
#include "resource/config.h"
#include "resource/ent_proto.h"
#include "resource/path_index.h"
#include "scene/sprite_cache.h"
#include "support/sprite_builder.h"
#include "support/zar_builder.h"
#include "support/zip_builder.h"
#include "ui/resource_root.h"
#include "resource/vfs.h"
#include "resource/world.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "support/hostile_files.h"
#include "support/world_builder.h"
#include "ui/ui.h"

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;
// The largest save a load reads.
constexpr uint64_t kSaveBytes = 128 * kMiB;

void Report(benchmark::State& state, uint64_t fileBytes, int64_t peak, bool loaded) {
  state.counters["file_MB"] = static_cast<double>(fileBytes) / 1e6;
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["peak/file"] = static_cast<double>(peak) / static_cast<double>(fileBytes);
  state.counters["loaded"] = loaded ? 1 : 0;
}

// Runs `load` once per iteration and reports the most heap it held above what was held before.
template <typename Load>
void MeasurePeak(benchmark::State& state, uint64_t fileBytes, Load load) {
  int64_t peak = 0;
  bool loaded = false;
  for (auto _ : state) {
    const int64_t base = bench::StartHeapPeak();
    loaded = load();
    peak = std::max(peak, bench::HeapPeak() - base);
  }
  Report(state, fileBytes, peak, loaded);
}

// About what one record of each list takes in memory once loaded, in the order of
// fixture::SaveList: an item, a string, a stock entry, a member, a variable in two lists and
// the map.
constexpr uint64_t kListRecordMemory[] = {200, 32, 80, 320, 176};

// range(0): the list, as fixture::SaveList; range(1): 0 for the list as long as the bytes of a
// save allow (of its campaign blob, for the variables), 1 for the longest the memory limit takes.
void BM_LoadSaveOfOneLongList(benchmark::State& state) {
  const auto list = static_cast<fixture::SaveList>(state.range(0));
  // The variables are read from the campaign blob, which a load reads up to 20,000,000 bytes.
  const uint64_t room = list == fixture::SaveList::kVars ? 20000000 - 1000 : kSaveBytes - 4096;
  const uint64_t longest = room / fixture::SaveListRecordBytes(list);
  const uint64_t held = (uint64_t{256} << 20) / kListRecordMemory[state.range(0)] * 95 / 100;
  const uint64_t count = state.range(1) == 0 ? longest : std::min(longest, held);
  const fixture::Bytes bytes = fixture::SaveWithLongList(list, count);
  state.counters["records"] = static_cast<double>(count);
  MeasurePeak(state, bytes.size(), [&] {
    game::CampaignState s;
    std::string error;
    return s.LoadSaveBytes(bytes, &error);
  });
}
BENCHMARK(BM_LoadSaveOfOneLongList)
    ->ArgNames({"list", "held"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Eight 1024 x 1024 header pictures of transparent runs.
void BM_LoadSaveOfRunPictures(benchmark::State& state) {
  const fixture::Bytes bytes = fixture::SaveWithTransparentPictures(1024);
  MeasurePeak(state, bytes.size(), [&] {
    game::CampaignState s;
    std::string error;
    return s.LoadSaveBytes(bytes, &error);
  });
}
BENCHMARK(BM_LoadSaveOfRunPictures)->Unit(benchmark::kMillisecond)->Iterations(1);

// range(0): MiB of zeros after a small save, as a deflated archive member read by its name.
void BM_LoadSaveFromArchiveMember(benchmark::State& state) {
  const uint32_t zeroMiB = static_cast<uint32_t>(state.range(0));
  fixture::TempDir dir;
  const fixture::Bytes save = fixture::SaveWithLongList(fixture::SaveList::kPool, 1);
  const fixture::Bytes archive = fixture::ArchiveWithPaddedMember("user/slot01.sav", save, zeroMiB);
  fixture::WriteFile(dir / "core/saves.iwk", archive);
  qs::VfsReset();
  std::string error;
  qs::VfsMountAssetRoot(dir / "core", &error);
  MeasurePeak(state, archive.size(), [&] {
    game::CampaignState s;
    return s.LoadSave(dir / "nowhere/core/user/slot01.sav", &error);
  });
  qs::VfsReset();
}
BENCHMARK(BM_LoadSaveFromArchiveMember)->Arg(1430)->Unit(benchmark::kMillisecond)->Iterations(1);

// range(0): MiB of zeros after the head of a mission world: a stream past any limit; range(1):
// 1 when the world's size field claims the most a stream can be, 0 when it claims nothing.
void BM_LoadWorldStreamBomb(benchmark::State& state) {
  const uint32_t zeroMiB = static_cast<uint32_t>(state.range(0));
  const int32_t hint = state.range(1) != 0 ? INT32_MAX : 0;
  fixture::MapManagerBuilder map;
  map.Proto("tiles/floor.til");
  const fixture::Bytes head = map.Build();
  const fixture::Bytes bytes =
      fixture::PackedWorldContainer(fixture::ZlibWithZeros(head, zeroMiB), INT32_MAX, 1, hint);
  MeasurePeak(state, bytes.size(), [&] {
    qs::World world;
    std::string error;
    return world.LoadFromMemory(bytes, "bomb.mis", &error);
  });
}
BENCHMARK(BM_LoadWorldStreamBomb)->Args({1100, 0})->Args({1100, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

// range(0): entities, range(1): 12-byte property records each, range(2): 0 for a mission, else a
// world save of at least that many KiB (read under the save limit of its size).
void BM_LoadWorldOfPropertyRecords(benchmark::State& state) {
  const uint32_t slots = static_cast<uint32_t>(state.range(0));
  const uint32_t records = static_cast<uint32_t>(state.range(1));
  const bool save = state.range(2) != 0;
  const std::string name = save ? "missions/m.mis" : "";
  const uint32_t padding = static_cast<uint32_t>(state.range(2) * 1024);
  const fixture::Bytes bytes = fixture::PropertyFloodWorld(slots, records, name, padding);
  MeasurePeak(state, bytes.size(), [&] {
    qs::World world;
    if (save) world.streamLimit = qs::SaveStreamLimit(bytes.size());
    std::string error;
    return world.LoadFromMemory(bytes, "flood", &error) && world.entities.error.empty();
  });
  state.counters["stream_MB"] = static_cast<double>(fixture::PropertyFloodStreamSize(slots, records, name)) / 1e6;
}
BENCHMARK(BM_LoadWorldOfPropertyRecords)
    ->ArgNames({"entities", "records", "save"})
    ->Args({13, 100000, 64})
    ->Args({220, 100000, 4200})
    ->Args({110, 100000, 2100})
    ->Args({190, 100000, 0})
    ->Args({110, 100000, 0})
    ->Args({18, 100000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// range(0): entities of 100,000 12-byte property records in a mission: the world save of the
// loaded mission, written as a running mission writes it (a copy of the entity file edited, and
// the save built from it); the heap above the loaded world.
void BM_WriteSaveOfPropertyRecords(benchmark::State& state) {
  const uint32_t slots = static_cast<uint32_t>(state.range(0));
  qs::World world;
  std::string error;
  if (!world.LoadFromMemory(fixture::PropertyFloodWorld(slots, 100000, ""), "flood", &error) ||
      !world.entities.error.empty()) {
    state.SkipWithError((error + world.entities.error).c_str());
    return;
  }
  const std::vector<uint8_t> prefix = qs::World::BuildSavePrefix("missions/m.mis", 1, 1, 1, {}, {});
  uint64_t saved = 0;
  MeasurePeak(state, world.streamSize, [&] {
    const qs::EntityFile copy = world.entities;
    std::vector<uint8_t> bytes;
    const bool written = world.BuildSaveWorldOf(copy, &bytes, prefix, &error);
    saved = bytes.size();
    return written;
  });
  state.counters["save_MB"] = static_cast<double>(saved) / 1e6;
}
BENCHMARK(BM_WriteSaveOfPropertyRecords)->Arg(18)->Unit(benchmark::kMillisecond)->Iterations(1);

// The text files of the game folder, each as an archive member of `mib` MiB of short lines.
struct HostileText {
  const char* member;
  const char* line;
};
const HostileText kHostileTexts[] = {
    {"locale/game/items.txt", "\n"},     // a general locale file of empty lines
    {"locale/gui/gui_text.txt", "a=b\n"},  // of lines without braces
    {"locale/missions/m/text.txt", "\n"},  // a mission text of empty lines
    {"gui/def_style.cfg", "a=b\n"},       // the style file, read by the style and the cursors
    {"locale/gui/help.txt", "\n"},          // the keys help
    {"iwk.cfg", "{}{}\n"},                 // the configuration file
};

// range(0): the file, as kHostileTexts; range(1): MiB of its line. The interface started over
// the folder (or, for iwk.cfg, the file's pairs visited as the shell and the mixer read them),
// above the heap held with the folder mounted.
void BM_LoadTextOfManyLines(benchmark::State& state) {
  const HostileText& text = kHostileTexts[state.range(0)];
  const uint32_t mib = static_cast<uint32_t>(state.range(1));
  fixture::TempDir dir;
  const std::string core = dir / "core";
  fixture::WriteGuiTree(core);
  fixture::WriteInterfaceArt(core);
  std::filesystem::remove(core + "/" + text.member);
  const fixture::Bytes archive = fixture::ArchiveWithRepeatedLines(text.member, "", text.line, mib, "");
  fixture::WriteFile(core + "/hostile.iwk", archive);
  qs::VfsReset();
  std::string error;
  qs::VfsMountAssetRoot(core, &error);
  const std::string name = text.member;
  MeasurePeak(state, archive.size(), [&] {
    if (name == "iwk.cfg") {
      uint64_t pairs = 0;
      return qs::ReadConfigFile(core + "/iwk.cfg", [&](const qs::ConfigEntry&) { ++pairs; }) && pairs > 0;
    }
    game::Ui ui;
    if (!ui.Init(core, &error)) return false;
    if (name == "locale/gui/help.txt") ui.LoadHelpLines();
    for (const std::string& location : ui.root->List("locale/missions/m/", ".txt")) ui.locale.LoadMissionFile(location);
    return true;
  });
  state.counters["text_MB"] = static_cast<double>(mib) * 1.048576;
  qs::VfsReset();
}
BENCHMARK(BM_LoadTextOfManyLines)
    ->ArgNames({"file", "MiB"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {50}})
    ->Args({0, 500})
    ->Args({1, 500})
    ->Args({5, 500})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// An archive of 1,200 MiB, all a hole but for its end record, which places the directory at byte 0.
void BM_MountArchiveWithFarDirectory(benchmark::State& state) {
  fixture::TempDir dir;
  const uint64_t size = 1200 * kMiB;
  fixture::WriteArchiveWithFarDirectory(dir / "far.iwk", size);
  MeasurePeak(state, size, [&] {
    qs::VfsReset();
    std::string error;
    const bool mounted = qs::VfsMountArchive(dir / "far.iwk", &error);
    qs::VfsReset();
    return mounted;
  });
}
BENCHMARK(BM_MountArchiveWithFarDirectory)->Unit(benchmark::kMillisecond)->Iterations(1);

// A member of 1 byte whose compressed bytes run on for 1,200 MiB (a hole).
void BM_ReadMemberOfLongCompressedBytes(benchmark::State& state) {
  fixture::TempDir dir;
  const uint64_t size = 1200 * kMiB;
  fixture::ZipMember member;
  member.name = "one.bin";
  member.data = {'*'};
  member.method = 8;
  fixture::WriteArchiveWithLongMember(dir / "long.iwk", member, size);
  qs::VfsReset();
  std::string error;
  qs::VfsMountArchive(dir / "long.iwk", &error);
  MeasurePeak(state, size, [&] {
    std::vector<uint8_t> bytes;
    return qs::VfsRead("one.bin", &bytes, &error) && bytes.size() == 1;
  });
  qs::VfsReset();
}
BENCHMARK(BM_ReadMemberOfLongCompressedBytes)->Unit(benchmark::kMillisecond)->Iterations(1);

// range(0): interface pictures of 8192 x 8192 transparent runs, asked for one after another.
void BM_InterfacePicturesOfRuns(benchmark::State& state) {
  fixture::TempDir dir;
  fixture::ZarRuns runs;
  for (int y = 0; y < 8192; ++y) runs.Transparent(8192);
  fixture::ZarSpec zar;
  zar.width = zar.height = 8192;
  zar.runs = runs.bytes;
  const fixture::Bytes picture = fixture::ZarBytes(zar);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) fixture::WriteFile(dir / ("gui/btn/p" + std::to_string(i) + ".zar"), picture);
  MeasurePeak(state, picture.size() * count, [&] {
    game::ResourceRoot root(dir.path);
    bool drawn = false;
    for (int i = 0; i < count; ++i) drawn = root.Image("gui/btn/p" + std::to_string(i) + ".zar").valid || drawn;
    return drawn;
  });
}
BENCHMARK(BM_InterfacePicturesOfRuns)->Arg(44)->Unit(benchmark::kMillisecond)->Iterations(1);

// range(0): sprites, each followed by 400 MB of zeros, loaded into one sprite cache.
void BM_SpritesFollowedByZeros(benchmark::State& state) {
  fixture::TempDir dir;
  const fixture::Bytes sprite = fixture::SpriteBytes(fixture::FigureSprite(2, 4, 8, 48, 64));
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    fixture::WriteSparseFile(dir / ("sprites/s" + std::to_string(i) + ".spr"), sprite, sprite.size() + 400000000);
  }
  MeasurePeak(state, sprite.size() * count, [&] {
    qs::PathIndex index(dir.path, "sprites/", ".spr");
    qs::SpriteCache cache(&index);
    bool loaded = true;
    for (int i = 0; i < count; ++i) loaded = cache.Get("sprites/s" + std::to_string(i) + ".spr")->ok && loaded;
    return loaded;
  });
}
BENCHMARK(BM_SpritesFollowedByZeros)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

// Two entity prototypes of 28 properties of 16,000,000 bytes each (the properties are holes).
void BM_PrototypesOfLongProperties(benchmark::State& state) {
  fixture::TempDir dir;
  for (const char* name : {"ranger", "raider"}) {
    fixture::WritePrototypeOfLongProperties(dir / ("core/entities/" + std::string(name) + ".ent"), 28, 16000000);
  }
  std::string error;
  MeasurePeak(state, 2 * 28 * uint64_t{16000000}, [&] {
    qs::PathIndex index(dir / "core/entities", "entities/", ".ent");
    qs::EntProtoCache cache(&index);
    return cache.Get("entities/ranger.ent", &error) != nullptr && cache.Get("entities/raider.ent", &error) != nullptr;
  });
}
BENCHMARK(BM_PrototypesOfLongProperties)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
