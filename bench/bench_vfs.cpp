// Reading deflated members through the resource layer against zlib's raw inflate of the same
// bytes, and mounting a large directory.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "resource/util.h"
#include "resource/vfs.h"
#include "support/files.h"
#include "support/zip_builder.h"

namespace {

constexpr int kReadMembers = 400;
constexpr size_t kMemberSize = 256 * 1024;  // 400 x 256 KiB = 100 MiB inflated
constexpr int kMountArchives = 2;           // one archive's 16-bit count cannot hold 100,000 members
constexpr int kMountMembersEach = 50000;

// Word salad: compresses about as well as the game's text and property files.
fixture::Bytes SampleMember(qs::Lcg* rng) {
  static const char* const kWords[] = {"sprite", "frame", "entity", "0", "1", "255", "Light", "Door",
                                       "{",      "}",     "\n",     " ", "art/", "items/", ".spr", "float"};
  fixture::Bytes out;
  // The loop may overshoot by a few bytes: it can start one byte short, add a word of at most 6
  // characters and one raw byte, and end 6 over. The 16 spare bytes cover that without a
  // reallocation.
  out.reserve(kMemberSize + 16);
  while (out.size() < kMemberSize) {
    // The 16 is the length of kWords and must change with it.
    const char* word = kWords[rng->Next() % 16];
    out.insert(out.end(), word, word + std::char_traits<char>::length(word));
    // About one word in four is followed by a random byte, which keeps the text from compressing
    // too well.
    if (rng->Next() % 4 == 0) out.push_back(static_cast<uint8_t>(rng->Next()));
  }
  // Cuts off the overshoot, so each member has exactly kMemberSize bytes, even if its last word is
  // cut short.
  out.resize(kMemberSize);
  return out;
}

// One archive on disk together with the same deflate streams in memory, so that both read
// benchmarks inflate identical data. The vectors run in parallel: index i is the same member in
// names, compressed and sizes.
struct ReadSet {
  fixture::TempDir dir;
  std::string archive;
  std::vector<std::string> names;
  std::vector<fixture::Bytes> compressed;  // the members' deflate streams as the archive holds them
  std::vector<size_t> sizes;
  size_t total = 0;

  ReadSet() {
    archive = dir / "read.iwk";
    fixture::ZipBuilder zip;
    // One generator serves all members, so each continues the sequence and gets different content.
    qs::Lcg rng;
    for (int i = 0; i < kReadMembers; ++i) zip.Deflated("data/member" + std::to_string(i) + ".bin", SampleMember(&rng));
    fixture::ZipLayout layout;
    fixture::Bytes bytes = zip.Build(&layout);
    fixture::WriteFile(archive, bytes);
    for (int i = 0; i < kReadMembers; ++i) {
      size_t start = layout.data_offsets[static_cast<size_t>(i)];
      // A stream ends where the next member's local header begins, and the last one, member 399,
      // ends at the central directory. This holds only while the builder writes nothing between a
      // member's data and the next header.
      size_t end = i + 1 < kReadMembers ? layout.local_offsets[static_cast<size_t>(i) + 1] : layout.directory_offset;
      compressed.emplace_back(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(end));
      names.push_back(zip.members[static_cast<size_t>(i)].name);
      sizes.push_back(zip.members[static_cast<size_t>(i)].data.size());
      total += sizes.back();
    }
  }
};

// Built on first use and kept until the program exits, so the archive is made once and its
// directory outlives both benchmarks.
ReadSet& Reads() {
  static ReadSet set;
  return set;
}

struct MountSet {
  fixture::TempDir dir;
  std::vector<std::string> archives;

  MountSet() {
    for (int a = 0; a < kMountArchives; ++a) {
      fixture::ZipBuilder zip;
      for (int i = 0; i < kMountMembersEach; ++i) {
        // Numbers run on across the archives, 0 to 49999 and then 50000 to 99999, so no name
        // occurs twice.
        std::string n = std::to_string(a * kMountMembersEach + i);
        // The first two digits name the folder: 12345 becomes Art/Items/12/Item_12345.SPR. One
        // stored byte per member keeps the archives small, so mounting is mostly work on names and
        // directory entries.
        zip.Stored("Art/Items/" + n.substr(0, 2) + "/Item_" + n + ".SPR", "x");
      }
      archives.push_back(dir / ("mount" + std::to_string(a) + ".iwk"));
      zip.Write(archives.back());
    }
  }
};

void BM_VfsReadDeflatedMembers(benchmark::State& state) {
  ReadSet& set = Reads();
  // The mounted archives are global state, so each benchmark clears them before it starts and
  // again when it ends.
  qs::VfsReset();
  std::string error;
  if (!qs::VfsMountArchive(set.archive, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<std::string> handles(set.names.size());
  // Names are resolved to handles ahead of the loop, which leaves only reading and inflating in
  // the measured time.
  for (size_t i = 0; i < set.names.size(); ++i) qs::VfsResolve(set.names[i], &handles[i]);
  for (auto _ : state) {
    for (const std::string& handle : handles) {
      // A new vector for each member, so allocation is part of the cost here as it is in the zlib
      // benchmark.
      std::vector<uint8_t> bytes;
      if (!qs::VfsReadHandle(handle, &bytes, &error)) state.SkipWithError(error.c_str());
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  // Counts inflated bytes, as the zlib benchmark does, so the two rates can be compared directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(set.total));
  qs::VfsReset();
}
BENCHMARK(BM_VfsReadDeflatedMembers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: the same streams inflated from memory into fresh buffers of the final size.
void BM_ZlibRawInflateSameMembers(benchmark::State& state) {
  ReadSet& set = Reads();
  for (auto _ : state) {
    for (size_t i = 0; i < set.compressed.size(); ++i) {
      std::vector<uint8_t> bytes(set.sizes[i]);
      // Zeroed fields make zlib use its default allocator.
      z_stream zs{};
      // Negative window bits select raw deflate without a zlib header or checksum, the form in
      // which a zip archive holds its members; 15 is the largest window.
      inflateInit2(&zs, -15);
      zs.next_in = set.compressed[i].data();
      zs.avail_in = static_cast<uInt>(set.compressed[i].size());
      zs.next_out = bytes.data();
      zs.avail_out = static_cast<uInt>(bytes.size());
      // The output buffer has the full final size, so a single call must reach the end of the
      // stream; any other result means that the slice or the size is wrong.
      if (inflate(&zs, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
      inflateEnd(&zs);
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(set.total));
}
BENCHMARK(BM_ZlibRawInflateSameMembers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_VfsMount100kMembers(benchmark::State& state) {
  static MountSet set;
  std::string error;
  for (auto _ : state) {
    // Reset inside the timed loop so that each pass mounts into an empty index; discarding the
    // previous index is therefore part of the measured time.
    qs::VfsReset();
    for (const std::string& archive : set.archives) {
      if (!qs::VfsMountArchive(archive, &error)) state.SkipWithError(error.c_str());
    }
  }
  // Looks at what the last pass left mounted: 2 x 50000 entries. Names that collided would make
  // the count fall short.
  if (qs::VfsSize() != static_cast<uint64_t>(kMountArchives) * kMountMembersEach) {
    state.SkipWithError("not every member was indexed");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMountArchives * kMountMembersEach);
  qs::VfsReset();
}
BENCHMARK(BM_VfsMount100kMembers)->Unit(benchmark::kMillisecond);

}  // namespace
