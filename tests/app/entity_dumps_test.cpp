// korvane --ent-props / --weapon-dump as a real process over a built asset root.
#include <gtest/gtest.h>

#include <string>

#include "support/esh_builder.h"
#include "support/files.h"
#include "support/process.h"

namespace {

// Runs the program on a small temporary asset tree and compares the text it prints. The tree holds
// two weapons built from the same knife properties, a container and a file that is no entity, so
// one tree exercises sorting, filtering and skipping. Each test builds its own tree, which must
// outlive the runs that read it.
fixture::EshBuilder Knife() {
  return fixture::EshBuilder()
      .String("Display Name", "Knife")
      .Nested("Mode[0]", fixture::EshBuilder().Bool("Enable this mode", true).String("Weapon Skill", "meleeWeapons"));
}

struct EntityRoot {
  fixture::TempDir dir;
  EntityRoot() {
    // Written before a_blade, so creation order differs from the sorted order the dump must print.
    fixture::WriteFile(dir / "entities/weapons/b_knife.ent", fixture::EntityFileBytes("Weapon", Knife()));
    // The capitals differ from the other weapon's folder; the dump is expected to print this path
    // in lower case and sort it first.
    fixture::WriteFile(dir / "entities/Weapons/A_Blade.ent", fixture::EntityFileBytes("Weapon", Knife()));
    fixture::WriteFile(dir / "entities/crate.ent",
                       fixture::EntityFileBytes("Container", fixture::EshBuilder().String("Display Name", "Crate")));
    // Plain text in an .ent file: the dump must pass over it and still exit with 0.
    fixture::WriteFile(dir / "entities/broken.ent", std::string("not an entity"));
  }
};

TEST(EntityDumps, WeaponDumpSortsFiltersAndSkipsNonWeapons) {
  EntityRoot root;
  fixture::RunResult all = fixture::Run(KORVANE_BIN, {"--assets", root.dir.path, "--weapon-dump"});
  ASSERT_EQ(all.exit_code, 0) << all.err;
  std::vector<std::string> weapons;
  for (const std::string& line : fixture::Lines(all.out)) {
    if (line.rfind("WEAPON ", 0) == 0) weapons.push_back(line);
  }
  // Stops here on a wrong count, because the checks below index both elements.
  ASSERT_EQ(weapons.size(), 2u) << all.out;
  // Knife sets only a name and one enabled mode with a skill, so the other values here are what
  // the dump prints for absent properties, such as "-" for ammo.
  EXPECT_EQ(weapons[0],
            "WEAPON ent=entities/weapons/a_blade.ent display=Knife type=- min=1 max=1 ammo=- variant=- crit=0 mag=0 "
            "modes=1 | mode0=- skill=meleeWeapons range=-/2 dmgmult=1 acc=0 shots=1 crit=0");
  EXPECT_EQ(weapons[1].rfind("WEAPON ent=entities/weapons/b_knife.ent ", 0), 0u);

  fixture::RunResult filtered = fixture::Run(KORVANE_BIN, {"--assets", root.dir.path, "--weapon-dump", "b_"});
  EXPECT_EQ(filtered.exit_code, 0);
  EXPECT_EQ(filtered.out.find("a_blade"), std::string::npos);
  EXPECT_NE(filtered.out.find("WEAPON ent=entities/weapons/b_knife.ent"), std::string::npos);
}

TEST(EntityDumps, PropertyDumpComesBeforeWeaponDump) {
  EntityRoot root;
  fixture::RunResult r = fixture::Run(
      KORVANE_BIN, {"--assets", root.dir.path, "--ent-props", "entities\\CRATE.ent", "--weapon-dump", "b_knife"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The path is echoed as typed, backslash and capitals included, though the file on disk is
  // entities/crate.ent.
  size_t props = r.out.find("ENTPROPS entities\\CRATE.ent class=Container props=1\n"
                            "PROP Display Name = \"Crate\"\n");
  size_t weapon = r.out.find("WEAPON ent=entities/weapons/b_knife.ent");
  ASSERT_NE(props, std::string::npos) << r.out;
  ASSERT_NE(weapon, std::string::npos) << r.out;
  // Both are offsets into the same output, so the smaller one was printed first.
  EXPECT_LT(props, weapon);
}

}  // namespace
