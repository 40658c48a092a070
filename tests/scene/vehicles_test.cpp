// Vehicles in a loaded mission: seats, boarding and leaving, driving to a cell with the riders
// carried along, and the gunner's own weapon kept while he works the turret.
#include <gtest/gtest.h>

#include <algorithm>

#include "mission_fixture.h"

namespace game {
namespace {

int VehiclesIndex(const Scene& s, const LiveEntity* e) { return static_cast<int>(e - s.entities.data()); }

int FirstVehicle(const Scene& s) {
  const std::vector<int> v = s.Vehicles();
  return v.empty() ? -1 : v.front();
}

// The sample mission with soldiers whose walk covers ground: its jeep, the rider-to-be
// mapHero and guard1, another unit.
struct WalkingSample {
  std::unique_ptr<LoadedMission> loaded;
  int jeep = -1, hero = -1, guard = -1;
  WalkingSample() {
    fixture::MissionBuilder m = fixture::SampleMission();
    m.WalkerSprite("sprites/units/soldier.spr");
    loaded = LoadMission(m);
    if (!loaded->ok) return;
    Scene& s = *loaded->scene;
    jeep = FirstVehicle(s);
    hero = VehiclesIndex(s, Named(s, "mapHero"));
    guard = VehiclesIndex(s, Named(s, "guard1"));
  }
};

bool InLog(const Scene& s, const std::string& line) {
  return std::find(s.log.begin(), s.log.end(), line) != s.log.end();
}

TEST(Vehicles, BoardDriveAndLeaveWithTheGunnersWeaponKept) {
  auto loaded = LoadMission(fixture::SampleMission());
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const int jeep = FirstVehicle(s);
  ASSERT_GE(jeep, 0);
  ASSERT_TRUE(s.entities[jeep].drive->gunnerEnabled);  // the gun beside it is its turret
  const int hero = VehiclesIndex(s, Named(s, "mapHero"));
  const int guard = VehiclesIndex(s, Named(s, "guard1"));
  const std::string jeepName = s.entities[jeep].name;

  std::string m;
  EXPECT_FALSE(s.VehicleDrive(jeep, 36, 30, &m));
  EXPECT_EQ(m, "no driver");
  ASSERT_TRUE(s.VehicleMount(hero, jeep, &m)) << m;
  EXPECT_TRUE(InLog(s, "mapHero boards " + jeepName + " (driver)"));
  EXPECT_FALSE(s.VehicleMount(hero, jeep, &m));
  EXPECT_EQ(m, "already aboard");
  ASSERT_TRUE(s.VehicleMount(guard, jeep, &m)) << m;
  EXPECT_EQ(s.entities[jeep].gunner, guard);

  // The gunner holds a rifle of his own; a refused shot leaves it in his hand.
  LiveEntity& gunner = s.entities[guard];
  gunner.hand1.Edit().valid = true;
  gunner.hand1.Edit().displayName = "Own Rifle";
  gunner.hand1.Edit().modes.resize(1);
  gunner.hand1.Edit().ammoType = "own rifle rounds";
  gunner.hand1.Edit().magazineCapacity = 6;
  gunner.hand1Natural = false;
  gunner.loadedRounds = 4;
  LiveEntity::InvItem rounds;
  rounds.displayName = rounds.itemType = "own rifle rounds";
  rounds.className = "Ammo";
  rounds.ammoType = "own rifle rounds";
  rounds.count = 12;
  gunner.inventory.push_back(rounds);
  s.RefreshAmmoFor(gunner);
  ASSERT_EQ(gunner.spareRounds, 12);
  EXPECT_FALSE(s.VehicleFire(jeep, 999, &m));
  EXPECT_EQ(s.entities[guard].hand1->displayName, "Own Rifle");
  EXPECT_EQ(s.entities[guard].loadedRounds, 4);
  EXPECT_EQ(s.entities[guard].spareRounds, 12);

  ASSERT_TRUE(s.VehicleDrive(jeep, 36, 30, &m)) << m;
  EXPECT_TRUE(InLog(s, jeepName + " drives to world (36, 30)"));
  for (int i = 0; i < 200 && !s.entities[jeep].drive->driveDone; ++i) s.Update(70);
  EXPECT_TRUE(s.entities[jeep].drive->driveDone);
  EXPECT_TRUE(InLog(s, jeepName + " arrives at world (36, 30)"));
  EXPECT_EQ(s.entities[hero].cellX, 36);
  EXPECT_EQ(s.entities[guard].cellZ, 30);

  // The gunner fires the turret at the driver once they have arrived (a dead driver would
  // leave his seat on the way).
  const bool fired = s.VehicleFire(jeep, hero, &m);
  EXPECT_TRUE(fired) << m;
  EXPECT_EQ(s.entities[guard].hand1->displayName, fired ? "Jeep Gun" : "Own Rifle") << m;
  // Spare rounds follow the hand: the rifle's rounds in his pack do not feed the turret gun.
  if (fired) {
    EXPECT_EQ(s.entities[guard].spareRounds, 0);
  }

  ASSERT_TRUE(s.VehicleDismount(guard, &m)) << m;
  EXPECT_EQ(s.entities[guard].riding, -1);
  EXPECT_EQ(s.entities[jeep].gunner, -1);
  EXPECT_EQ(s.entities[guard].hand1->displayName, "Own Rifle");  // given back on leaving the seat
  EXPECT_EQ(s.entities[guard].loadedRounds, 4);
  EXPECT_EQ(s.entities[guard].spareRounds, 12);
  EXPECT_TRUE(InLog(s, "guard1 leaves " + jeepName + " at world (32, 26)"));
  EXPECT_EQ(s.entities[guard].cellX, 32);
  EXPECT_FALSE(s.VehicleDismount(guard, &m));
  EXPECT_EQ(m, "not aboard");
}

TEST(Vehicles, SeatsAndRefusals) {
  auto loaded = LoadMission(fixture::SampleMission());
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const int jeep = FirstVehicle(s);
  const int hero = VehiclesIndex(s, Named(s, "mapHero"));
  const int guard = VehiclesIndex(s, Named(s, "guard1"));
  LiveEntity& v = s.entities[jeep];
  std::string m;

  v.drive.Edit().passengerSeats = 0;  // room for one: the driver
  ASSERT_TRUE(s.VehicleMount(hero, jeep, &m));
  EXPECT_EQ(v.driver, hero);
  EXPECT_FALSE(s.VehicleMount(guard, jeep, &m));
  EXPECT_EQ(m, "the vehicle is full");

  v.drive.Edit().passengerSeats = 3;
  v.drive.Edit().gunnerEnabled = false;  // without a turret the second rider is a passenger
  ASSERT_TRUE(s.VehicleMount(guard, jeep, &m));
  EXPECT_EQ(v.gunner, -1);
  EXPECT_EQ(v.drive->passengers, std::vector<int>{guard});
  EXPECT_FALSE(s.VehicleFire(jeep, hero, &m));
  EXPECT_EQ(m, "no gunner");

  ASSERT_TRUE(s.VehicleDismount(hero, &m));
  EXPECT_FALSE(s.VehicleDrive(jeep, 1, 1, &m));
  EXPECT_EQ(m, "no driver");
  s.entities[hero].dead = true;
  EXPECT_FALSE(s.VehicleMount(hero, jeep, &m));
  EXPECT_EQ(m, "dead");
  EXPECT_FALSE(s.VehicleMount(hero, hero, &m));
  EXPECT_EQ(m, "not a vehicle");
  EXPECT_FALSE(s.VehicleMount(hero, -3, &m));
  EXPECT_EQ(m, "no vehicle");
  EXPECT_FALSE(s.VehicleMount(-1, jeep, &m));
  EXPECT_EQ(m, "no actor");
  EXPECT_FALSE(s.VehicleDrive(hero, 1, 1, &m));
  EXPECT_EQ(m, "not a vehicle");
  v.mainWeapon = WeaponDef();
  EXPECT_FALSE(s.VehicleFire(jeep, hero, &m));
  EXPECT_EQ(m, "this vehicle has no main weapon");
}

TEST(Vehicles, LeavingTakesTheFirstFreeCellInPassOrder) {
  auto loaded = LoadMission(fixture::SampleMission());
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const int jeep = FirstVehicle(s);
  const int hero = VehiclesIndex(s, Named(s, "mapHero"));
  const LiveEntity& v = s.entities[jeep];
  std::string m;
  ASSERT_TRUE(s.VehicleMount(hero, jeep, &m));
  // Block the whole first pass: the rider goes to the first cell of the second where his
  // whole body stands on the map (at offset -8, -8 it would reach past the map's edge at z 0).
  ASSERT_EQ(v.cellZ, 8);
  for (int dz : {-4, -1, 2}) {
    for (int dx : {-4, -1, 2}) s.nav.staticBlocked[s.nav.Index(v.cellX + dx, v.cellZ + dz)] = 1;
  }
  ASSERT_TRUE(s.VehicleDismount(hero, &m));
  EXPECT_EQ(s.entities[hero].cellX, v.cellX - 8);
  EXPECT_EQ(s.entities[hero].cellZ, v.cellZ - 5);
}

// A rider put down beside another unit. Where the passes round the vehicle hold a cell his
// whole body stands free on, he gets down there; where none does (walls round a strip just
// one body deep), on the first cell free at its centre, over the other. Two bodies put down
// over each other then walk apart when sent apart. Fault mended: the first cell free at its
// centre was taken even where the next left his body clear, and the two locked each other.
TEST(Vehicles, ARiderGetsDownClearOfTheOthersWhereThereIsRoom) {
  struct Case {
    const char* what;
    bool walledIn;
    int wantX, wantZ;
  };
  // The jeep stands at (36, 8), the other unit at (30, 4) with its body over x 28 to 31.
  for (const Case& c : {Case{"room beside him", false, 35, 4}, Case{"walled in", true, 32, 4}}) {
    SCOPED_TRACE(c.what);
    WalkingSample w;
    ASSERT_TRUE(w.loaded->ok) << w.loaded->error;
    Scene& s = *w.loaded->scene;
    const int jeep = w.jeep, hero = w.hero, guard = w.guard;
    ASSERT_EQ(s.entities[jeep].cellX, 36);
    ASSERT_EQ(s.entities[jeep].cellZ, 8);
    std::string m;
    ASSERT_TRUE(s.VehicleMount(hero, jeep, &m)) << m;
    ASSERT_TRUE(s.PlaceEntity(guard, 30, 4));
    if (c.walledIn) {
      // Scenery everywhere near but the strip x 20 to 35, z 2 to 5.
      for (int z = 0; z < 24; ++z) {
        for (int x = 16; x < 52; ++x) {
          if (!(x >= 20 && x < 36 && z >= 2 && z < 6)) s.nav.staticBlocked[s.nav.Index(x, z)] = 1;
        }
      }
    }
    ASSERT_TRUE(s.VehicleDismount(hero, &m)) << m;
    const LiveEntity& h = s.entities[hero];
    const LiveEntity& g = s.entities[guard];
    EXPECT_EQ(h.cellX, c.wantX);
    EXPECT_EQ(h.cellZ, c.wantZ);
    EXPECT_EQ(s.BlockingActor(h, h.cellX, h.cellZ) >= 0, c.walledIn);
    // Sent apart along the strip, each gets where he was sent.
    ASSERT_TRUE(s.OrderMove(guard, 23, 4, false));
    ASSERT_TRUE(s.OrderMove(hero, c.wantX + 2, 4, false));
    for (int i = 0; i < 60 && (g.moving || h.moving); ++i) s.Update(70);
    EXPECT_EQ(std::make_pair(g.cellX, g.cellZ), std::make_pair(23, 4));
    EXPECT_EQ(std::make_pair(h.cellX, h.cellZ), std::make_pair(c.wantX + 2, 4));
    EXPECT_EQ(s.BlockingActor(h, h.cellX, h.cellZ), -1);
  }
}

// A seated rider takes no room on the ground: boarding again frees the cell he got down on,
// and another unit walks onto it. Fault mended: a rider went on blocking the cell he boarded
// from, so a unit he had been put down over stayed locked.
TEST(Vehicles, BoardingAgainFreesTheCellHeStoodOn) {
  WalkingSample w;
  ASSERT_TRUE(w.loaded->ok) << w.loaded->error;
  Scene& s = *w.loaded->scene;
  const int jeep = w.jeep, hero = w.hero, guard = w.guard;
  std::string m;
  ASSERT_TRUE(s.VehicleMount(hero, jeep, &m)) << m;
  ASSERT_TRUE(s.VehicleDismount(hero, &m)) << m;
  const int x = s.entities[hero].cellX, z = s.entities[hero].cellZ;
  ASSERT_TRUE(s.PlaceEntity(guard, x - 4, z));
  ASSERT_TRUE(s.VehicleMount(hero, jeep, &m)) << m;
  EXPECT_EQ(s.nav.dynamicBlocked[s.nav.Index(x, z)], 0);
  const LiveEntity& g = s.entities[guard];
  EXPECT_EQ(s.BlockingActor(g, x, z), -1);
  ASSERT_TRUE(s.OrderMove(guard, x, z, false));
  EXPECT_TRUE(s.lastPathComplete);
  for (int i = 0; i < 40 && g.moving; ++i) s.Update(70);
  EXPECT_EQ(std::make_pair(g.cellX, g.cellZ), std::make_pair(x, z));
}

// A rider walks only once he has left the vehicle: boarding stops his walk and drops the
// orders that waited for it, walking, using and skills are refused in the seat, and he gets
// off standing still, free to walk again.
TEST(Vehicles, ARiderTakesNoWalkOrderAboard) {
  auto loaded = LoadMission(fixture::SampleMission());
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const int jeep = FirstVehicle(s);
  const int hero = VehiclesIndex(s, Named(s, "mapHero"));
  const int crate = static_cast<int>(s.Containers().front());
  const LiveEntity& rider = s.entities[hero];
  std::string m;
  // On his way to the crate, to use it on arrival.
  EXPECT_FALSE(s.UseEntity(hero, crate, &m, nullptr));
  ASSERT_TRUE(rider.moving) << m;
  ASSERT_EQ(rider.pendingUse, crate);
  for (int i = 0; i < 3; ++i) s.Update(70);
  ASSERT_EQ(rider.action, "Walk");

  ASSERT_TRUE(s.VehicleMount(hero, jeep, &m)) << m;
  EXPECT_FALSE(rider.moving);
  EXPECT_TRUE(rider.path.empty());
  EXPECT_EQ(rider.action, "");
  EXPECT_EQ(rider.pendingUse, -1);

  EXPECT_FALSE(s.OrderMove(hero, 20, 20, false));
  EXPECT_FALSE(s.UseEntity(hero, crate, &m, nullptr));
  EXPECT_EQ(m, "Not while aboard a vehicle.");
  EXPECT_EQ(rider.pendingUse, -1);
  EXPECT_FALSE(s.UseSkill(hero, "lockpick", crate, &m));
  EXPECT_EQ(m, "Not while aboard a vehicle.");
  EXPECT_FALSE(s.UseSkill(hero, "sneak", -1, &m));
  EXPECT_EQ(m, "Not while aboard a vehicle.");
  EXPECT_EQ(rider.pendingSkillTarget, -1);
  for (int i = 0; i < 20; ++i) s.Update(70);
  EXPECT_FALSE(rider.moving);
  EXPECT_EQ(rider.action, "");

  ASSERT_TRUE(s.VehicleDismount(hero, &m)) << m;
  for (int i = 0; i < 20; ++i) s.Update(70);
  EXPECT_FALSE(rider.moving);
  EXPECT_EQ(rider.action, "");
  EXPECT_TRUE(s.OrderMove(hero, 20, 20, false));
  s.Update(70);
  EXPECT_EQ(rider.action, "Walk");
  // Put down elsewhere in mid-walk, he stands there.
  ASSERT_TRUE(s.PlaceEntity(hero, 10, 40));
  EXPECT_FALSE(rider.moving);
  EXPECT_EQ(rider.action, "");
  for (int i = 0; i < 5; ++i) s.Update(70);
  EXPECT_EQ(rider.cellX, 10);
  EXPECT_EQ(rider.cellZ, 40);
}

// A goal off the map is driven to the nearest cell on its edge, and one where the driver's
// body would not stand on ground (the sample mission's floor ends at 47, its grid at 63) to
// the first cell back on the straight way toward the vehicle where it would. Fault mended: the
// vehicle stopped on a cell without floor and the rider put down there never walked again.
TEST(Vehicles, ADriveGoalLiesOnGroundOnTheMap) {
  auto loaded = LoadMission(fixture::SampleMission());
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const int jeep = FirstVehicle(s);
  const int hero = VehiclesIndex(s, Named(s, "mapHero"));
  const NavGrid& nav = s.nav;
  const int lastX = nav.minX + nav.width - 1;
  ASSERT_EQ(lastX, 63);
  std::string m;
  ASSERT_TRUE(s.VehicleMount(hero, jeep, &m)) << m;
  struct Case {
    int x, z, wantX, wantZ;
  };
  // From the jeep at (36, 8): (63, 20), then back 17 cells on the line to x 46, whose body of
  // four cells (44 to 47) stands on the floor. From there (20, 0), whose body reaches z -2, and
  // the corner (0, 63); then goals on ground, driven to as they are, one where the driver's
  // body meets the wall at x 20 (fault mended: it was moved back along the way as if it lay
  // off the ground). The order's line gives the goal as ordered.
  for (const Case& c : {Case{lastX + 50, 20, 46, 12}, Case{20, nav.minZ - 3000, 24, 2},
                        Case{INT32_MIN, INT32_MAX, 7, 46}, Case{21, 10, 21, 10}, Case{10, 12, 10, 12}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
    ASSERT_TRUE(s.VehicleDrive(jeep, c.x, c.z, &m)) << m;
    const std::string ordered = "(" + std::to_string(c.x) + ", " + std::to_string(c.z) + ")";
    EXPECT_EQ(s.log.back(), s.entities[jeep].name + " drives to world " + ordered);
    const std::string goal = "(" + std::to_string(c.wantX) + ", " + std::to_string(c.wantZ) + ")";
    for (int i = 0; i < 400 && !s.entities[jeep].drive->driveDone; ++i) s.Update(70);
    EXPECT_TRUE(InLog(s, s.entities[jeep].name + " arrives at world " + goal));
    EXPECT_EQ(s.entities[jeep].cellX, c.wantX);
    EXPECT_EQ(s.entities[jeep].cellZ, c.wantZ);
  }
  // Off the map to the east and out: the rider put down there has a way back.
  ASSERT_TRUE(s.VehicleDrive(jeep, lastX + 200, 30, &m)) << m;
  for (int i = 0; i < 400 && !s.entities[jeep].drive->driveDone; ++i) s.Update(70);
  ASSERT_TRUE(s.VehicleDismount(hero, &m)) << m;
  const LiveEntity& rider = s.entities[hero];
  EXPECT_NE(nav.floor[nav.Index(rider.cellX, rider.cellZ)], kNoFloor);
  ASSERT_TRUE(s.OrderMove(hero, 20, 20, false));
  EXPECT_TRUE(s.lastPathComplete);
}

std::vector<std::string> PackOf(const LiveEntity& e) {
  std::vector<std::string> names;
  for (const LiveEntity::InvItem& item : e.inventory) names.push_back(item.displayName);
  return names;
}

TEST(Vehicles, ARiderWhoDiesLeavesHisSeatToTheNextAndTheTurretToTheVehicle) {
  struct Case {
    const char* seat;
    bool atTurret;  // the dead rider had fired the turret
  };
  for (const Case& c : {Case{"driver", false}, Case{"gunner", false}, Case{"gunner", true}, Case{"passenger", false}}) {
    SCOPED_TRACE(std::string(c.seat) + (c.atTurret ? " at the turret" : ""));
    auto loaded = LoadMission(fixture::RidersMission());
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    const int jeep = FirstVehicle(s);
    const int hero = VehiclesIndex(s, Named(s, "mapHero")), guard = VehiclesIndex(s, Named(s, "guard1"));
    const int gunner = VehiclesIndex(s, Named(s, "gunner")), relief = VehiclesIndex(s, Named(s, "relief"));
    // The turret's target stands in the open and outlives two shots.
    s.PlaceEntity(guard, 40, 24);
    s.entities[guard].hitPoints = s.entities[guard].maxHitPoints = 1000;
    std::string m;
    // The gunner takes the seat the case asks for: the hero fills the seats before his.
    const std::string seat = c.seat;
    if (seat != "driver") {
      ASSERT_TRUE(s.VehicleMount(hero, jeep, &m)) << m;
    }
    if (seat == "passenger") {
      ASSERT_TRUE(s.VehicleMount(guard, jeep, &m)) << m;
    }
    ASSERT_TRUE(s.VehicleMount(gunner, jeep, &m)) << m;
    ASSERT_TRUE(InLog(s, "gunner boards " + s.entities[jeep].name + " (" + seat + ")"));
    if (c.atTurret) {
      ASSERT_TRUE(s.VehicleFire(jeep, guard, &m)) << m;
      ASSERT_EQ(s.entities[gunner].hand1->displayName, "Jeep Gun");
    }

    s.KillEntity(gunner, "Normal", 100);
    const LiveEntity& corpse = s.entities[gunner];
    const LiveEntity& v = s.entities[jeep];
    EXPECT_EQ(corpse.riding, -1);
    EXPECT_NE(v.driver, gunner);
    EXPECT_NE(v.gunner, gunner);
    EXPECT_EQ(std::count(v.drive->passengers.begin(), v.drive->passengers.end(), gunner), 0);
    // His own rifle is his corpse's; the turret's gun stays with the jeep.
    EXPECT_EQ(corpse.hand1->displayName, "Gunner Rifle");
    const std::vector<std::string> pack = PackOf(corpse);
    EXPECT_EQ(std::count(pack.begin(), pack.end(), "Gunner Rifle"), 1);
    EXPECT_EQ(std::count(pack.begin(), pack.end(), "Jeep Gun"), 0);
    EXPECT_TRUE(v.mainWeapon->valid);

    ASSERT_TRUE(s.VehicleMount(relief, jeep, &m)) << m;
    EXPECT_TRUE(InLog(s, "relief boards " + v.name + " (" + seat + ")"));
    if (seat == "driver") {
      EXPECT_TRUE(s.VehicleDrive(jeep, 36, 30, &m)) << m;
    } else if (seat == "gunner") {
      EXPECT_TRUE(s.VehicleFire(jeep, guard, &m)) << m;
      EXPECT_EQ(s.entities[relief].hand1->displayName, "Jeep Gun");
    }
  }
}

}  // namespace
}  // namespace game
