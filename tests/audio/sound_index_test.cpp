// The sound index over loose folders and mounted archives, name resolution and variants.

#include <gtest/gtest.h>

#include <filesystem>

#include "audio/audio.h"
#include "resource/vfs.h"
#include "support/files.h"
#include "support/sound_tree.h"
#include "support/wav_builder.h"

namespace {

// The resource layer is process-wide: every test starts and ends with nothing mounted.
class SoundIndex : public testing::Test {
 protected:
  void SetUp() override { qs::VfsReset(); }
  void TearDown() override { qs::VfsReset(); }
  fixture::TempDir dir;
};

TEST_F(SoundIndex, LooseTreeAndResolving) {
  fixture::SoundTree tree;
  tree.Wav("sound/game/Step1.WAV")
      .Wav("sound/game/both.wav")
      .Add("sound/game/both.mp3", fixture::Bytes(10, 0))
      .Add("sound/game/onlymp3.mp3", fixture::Bytes(10, 0))
      .Wav("sound/game/odd.mp3.wav")
      .Wav("music/Calm/Theme.wav")
      .Wav("locale/missions/m1/line1.wav")
      .Wav("other/ignored.wav");
  tree.WriteLoose(dir.path);
  qs::Audio audio;
  ASSERT_TRUE(audio.Init(dir.path, false, false, nullptr));
  EXPECT_EQ(audio.soundIndex.size(), 7u);
  EXPECT_EQ(audio.soundIndex.count("music/calm/theme.wav"), 1u);
  struct Case {
    std::string name, file;
  };
  const Case cases[] = {
      {"SOUND\\GAME\\Step1", dir / "sound/game/Step1.WAV"},  // the path keeps its case
      {"sound/game/step1.wav", dir / "sound/game/Step1.WAV"},
      {"sound/game/both", dir / "sound/game/both.wav"},
      {"sound/game/both.MP3", dir / "sound/game/both.mp3"},
      {"sound/game/onlymp3", dir / "sound/game/onlymp3.mp3"},
      {"sound/game/odd.MP3", ""},  // has an extension: nothing is appended
      {"sound/game/odd.mp3.wav", dir / "sound/game/odd.mp3.wav"},
      {"locale/missions/m1/line1", dir / "locale/missions/m1/line1.wav"},
      {"other/ignored", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(audio.Resolve(c.name), c.file) << c.name;
}

TEST_F(SoundIndex, VariantsCountUntilTheFirstGap) {
  fixture::SoundTree tree;
  for (int n : {1, 2, 4}) tree.Wav("sound/game/step" + std::to_string(n) + ".wav");
  for (int n = 1; n <= 20; ++n) tree.Wav("sound/game/many" + std::to_string(n) + ".wav");
  tree.Wav("sound/game/gap2.wav").Wav("sound/game/gap3.wav").Wav("sound/game/gap.wav");
  tree.Wav("sound/game/lost2.wav");
  tree.Wav("sound/game/plain.mp3");
  tree.WriteLoose(dir.path);
  qs::Audio audio;
  ASSERT_TRUE(audio.Init(dir.path, false, false, nullptr));
  EXPECT_EQ(audio.CountVariants("sound/game/step"), 2);
  EXPECT_EQ(audio.CountVariants("SOUND/game/Step"), 2);
  EXPECT_EQ(audio.CountVariants("sound/game/many"), 16);
  EXPECT_EQ(audio.CountVariants("sound/game/gap"), 0);
  EXPECT_EQ(audio.CountVariants("sound/game/none"), 0);

  // Draws 41, 18467, 6334 from the game's generator: variants 2, 2, 1 of two.
  EXPECT_EQ(audio.PickVariant("sound/game/Step"), "sound/game/Step2");
  EXPECT_EQ(audio.PickVariant("sound/game/Step"), "sound/game/Step2");
  EXPECT_EQ(audio.PickVariant("sound/game/Step"), "sound/game/Step1");
  // Without numbered variants: the stem itself when it exists, unchanged and without a draw.
  const uint32_t state = audio.randomState;
  EXPECT_EQ(audio.PickVariant("sound/game/Gap"), "sound/game/Gap");
  EXPECT_EQ(audio.PickVariant("sound/game/Plain"), "sound/game/Plain");
  EXPECT_EQ(audio.PickVariant("sound/game/lost"), "");
  EXPECT_EQ(audio.randomState, state);
  const std::string many = audio.PickVariant("sound/game/many");
  EXPECT_FALSE(audio.Resolve(many).empty());
}

// A sub-folder kept elsewhere and linked in is walked; a link back up the tree is walked once.
TEST_F(SoundIndex, LinksToFoldersAreFollowedOnce) {
  fixture::SoundTree tree;
  tree.Wav("sound/game/a.wav").Wav("elsewhere/b.wav").Wav("music/m.wav");
  tree.WriteLoose(dir.path);
  namespace fs = std::filesystem;
  fs::create_directory_symlink(dir / "sound", dir / "sound/game/loop");
  fs::create_directory_symlink(dir / "elsewhere", dir / "sound/linked");
  fs::create_symlink(dir / "elsewhere/b.wav", dir / "sound/game/c.wav");
  fs::create_symlink(dir / "nowhere.wav", dir / "sound/game/dangling.wav");
  fs::create_directory_symlink(dir / "music", dir / "music/again");
  qs::Audio audio;
  ASSERT_TRUE(audio.Init(dir.path, false, false, nullptr));
  std::vector<std::string> keys;
  for (const auto& entry : audio.soundIndex) keys.push_back(entry.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"music/m.wav", "sound/game/a.wav", "sound/game/c.wav",
                                            "sound/linked/b.wav"}));
  EXPECT_EQ(audio.Resolve("sound/linked/b"), dir / "sound/linked/b.wav");
}

TEST_F(SoundIndex, MountedArchivesReplaceTheFolderWalk) {
  fixture::SoundTree packed;
  packed.Wav("sound/game/Door1.wav", 3000).Wav("music/theme.wav", 500).Wav("locale/missions/m1/l1.wav");
  packed.Wav("sound/game/loose.wav", 1);
  packed.Add("iwk.cfg", fixture::Bytes{'{', 's', 'o', 'u', 'n', 'd', '.', 's', 'f', 'x', 'V', 'o', 'l', 'u', 'm', 'e', '}', '{', '5', '0', '}'});
  packed.Add("tables/x.txt", fixture::Bytes(3, 'x'));
  packed.WriteArchive(dir / "core/sound_0.iwk");
  fixture::SoundTree loose;
  loose.Wav("sound/game/loose.wav", 7);
  loose.WriteLoose(dir / "core");
  fixture::SoundTree unmounted;
  unmounted.Wav("sound/game/hidden.wav");
  unmounted.WriteLoose(dir / "other");
  std::string error;
  ASSERT_EQ(qs::VfsMountAssetRoot(dir / "core", &error), 1) << error;

  qs::Audio audio;
  audio.LoadConfig(dir / "core/iwk.cfg");  // not a host file: read from the archive
  EXPECT_EQ(audio.sfxVolume, 50);
  ASSERT_TRUE(audio.Init(dir / "other", false, true, nullptr));
  EXPECT_EQ(audio.soundIndex.size(), 4u);
  EXPECT_EQ(audio.Resolve("sound/game/door1"), std::string("\x01sound/game/door1.wav"));
  EXPECT_EQ(audio.Resolve("sound/game/loose"), dir / "core/sound/game/loose.wav");  // loose files win
  EXPECT_EQ(audio.Resolve("sound/game/hidden"), "");

  // An archive member plays like a loose file.
  qs::SoundRequest r;
  r.name = "sound/game/door1";
  ASSERT_TRUE(audio.Play(r));
  ASSERT_TRUE(audio.PlayMusic("theme", 1, ""));
  audio.Update(1);
  ASSERT_EQ(audio.dump.size(), 88u);
  // The door at the effects bus of 50 from the archive's iwk.cfg, centred; the music at 60.
  EXPECT_EQ(audio.dump[0], 1500 + 300);
}

}  // namespace
