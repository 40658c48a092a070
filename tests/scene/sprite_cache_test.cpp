/*
 * Runs the sprite cache against files in a temporary directory. Get normalises a name, finds its
 * file through the path index and keeps one entry per normalised name, holding either the parsed
 * sprite or the reason for the failure. The cache is given a pointer to the index, so each test
 * makes the index first and keeps it alive as long as the cache.
 */
#include "scene/sprite_cache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>

#include "resource/path_index.h"
#include "support/files.h"
#include "support/sprite_builder.h"

namespace {

fixture::Bytes GuardSprite() { return fixture::SpriteBytes(fixture::FigureSprite(1, 2, 4, 8, 12)); }

TEST(SpriteCache, LoadsOncePerNormalisedName) {
  fixture::TempDir root;
  fixture::WriteFile(root / "sprites/units/Guard.spr", GuardSprite());
  qs::PathIndex index(root.path, "sprites/", ".spr");
  qs::SpriteCache cache(&index);

  // Normalising turns separators and adds the extension but keeps the letter case, so these
  // are two entries over one file.
  qs::LoadedSprite* first = cache.Get("sprites\\units\\Guard");
  // The file on disk is Guard.spr, so the index has to match names without regard to case,
  // although the cache's keys do not.
  qs::LoadedSprite* second = cache.Get("sprites/units/guard.spr");
  ASSERT_TRUE(first->ok) << first->error;
  ASSERT_TRUE(second->ok) << second->error;
  EXPECT_NE(first, second);
  EXPECT_EQ(first->loadNumber, 1);
  EXPECT_EQ(second->loadNumber, 2);
  EXPECT_TRUE(first->error.empty());
  EXPECT_FALSE(first->bytes.empty()) << "kept for loading collection images later";
  EXPECT_EQ(first->sprite.collections.size(), 1u);
  EXPECT_FALSE(first->sprite.collections[0].loaded) << "parsed without images";

  // Asked again, the first entry comes back without the file being read.
  std::remove((root / "sprites/units/Guard.spr").c_str());
  // The two answers are compared with each other, not with first, so this holds even if ".SPR"
  // gets an entry of its own that fails.
  EXPECT_EQ(cache.Get("sprites/units/Guard.SPR"), cache.Get("sprites/units/Guard.SPR"));
  EXPECT_EQ(cache.Get("sprites/units/Guard"), first);
  EXPECT_EQ(cache.entries.count("sprites/units/Guard.spr"), 1u);
}

TEST(SpriteCache, FailuresAreCachedWithTheirReason) {
  fixture::TempDir root;
  // The length is passed because a plain C string would end at the first zero byte: 8 characters
  // and a zero, then "9" and a zero, make 11.
  fixture::WriteFile(root / "sprites/broken.spr", std::string("<sprite>\0" "9\0", 11));
  qs::PathIndex index(root.path, "sprites/", ".spr");
  qs::SpriteCache cache(&index);

  qs::LoadedSprite* missing = cache.Get("sprites/nobody");
  EXPECT_FALSE(missing->ok);
  EXPECT_EQ(missing->error, "not found in sprite directory");

  qs::LoadedSprite* broken = cache.Get("sprites/broken.spr");
  EXPECT_FALSE(broken->ok);
  EXPECT_FALSE(broken->error.empty());
  EXPECT_TRUE(broken->bytes.empty()) << "a parse failure drops the bytes";
  EXPECT_EQ(broken->loadNumber, 2);

  // Mended on disk, the name still gives the cached failure: it is never read again.
  fixture::WriteFile(root / "sprites/broken.spr", GuardSprite());
  EXPECT_EQ(cache.Get("sprites/broken.spr"), broken);
  EXPECT_FALSE(broken->ok);
  // The counter holds the next number: the two entries took 1 and 2, and the repeated Get did not
  // advance it.
  EXPECT_EQ(cache.loadCounter, 3);
}

TEST(SpriteCache, WithoutASpritesRootEveryLookupFails) {
  qs::PathIndex emptyRoot("", "sprites/", ".spr");
  // The list's type is spelled out because nullptr and a pointer do not deduce to one type.
  for (const qs::PathIndex* index : std::initializer_list<const qs::PathIndex*>{nullptr, &emptyRoot}) {
    qs::SpriteCache cache(index);
    qs::LoadedSprite* a = cache.Get("a");
    qs::LoadedSprite* b = cache.Get("b");
    EXPECT_FALSE(a->ok);
    EXPECT_EQ(a->error, "no --sprites directory");
    EXPECT_EQ(b->error, "no --sprites directory");
    EXPECT_EQ(b->loadNumber, 2);
    EXPECT_EQ(cache.loadCounter, 3) << "the counter advances for failures too";
  }
}

}  // namespace
