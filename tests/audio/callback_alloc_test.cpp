// The audio callback must never reach the heap: an allocation there can block on a lock held by
// the main thread and make the device miss its deadline.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "audio/audio.h"
#include "support/files.h"
#include "support/sound_tree.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counts every allocation of this test program. The replacements pair malloc with free, which the
// compiler cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

TEST(AudioCallback, MixesWithoutAllocating) {
  fixture::TempDir dir;
  fixture::SoundTree tree;
  tree.Wav("sound/a.wav", 1000, 300).Wav("music/theme.wav", 500, 700);
  tree.WriteLoose(dir.path);
  qs::Audio audio;
  ASSERT_TRUE(audio.Init(dir.path, false, false, nullptr));
  for (int i = 0; i < qs::kVoiceCount; ++i) {
    qs::SoundRequest r;
    r.name = "sound/a";
    r.channel = 10 + i / 3;
    r.loop = i % 2 == 0;
    ASSERT_TRUE(audio.Play(r));
  }
  ASSERT_TRUE(audio.PlayMusic("theme", 3, "test"));
  std::vector<uint8_t> buffer(4096 * 4);
  const long before = g_allocations.load();
  ASSERT_GT(before, 0) << "the counting operator new is not in use";
  for (int i = 0; i < 4; ++i) qs::Audio::SDLCallback(&audio, buffer.data(), static_cast<int>(buffer.size()));
  EXPECT_EQ(g_allocations.load(), before);
}

}  // namespace
