// Using doors, containers, corpses and ground items, and moving items while looting, on a
// hand-built scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "scene/scene.h"

namespace game {
namespace {

// A living combatant with full health and 10 of 10 action points; tests overwrite just the field
// they are about. The full 30 of 30 hit points also appear as hp=30/30 in the loot dump.
LiveEntity UseUnit(const std::string& name) {
  LiveEntity e;
  e.name = name;
  e.isActor = e.isCombatant = true;
  e.hitPoints = e.maxHitPoints = 30;
  e.actionPoints = 10;
  e.maxActionPoints = 10;
  return e;
}

// The weight is that of one piece, so an entry weighs count times weight. The path matters for
// stacking: TakeAll merges the two Bolts entries that share name and path.
LiveEntity::InvItem Item(const std::string& name, int count, float weight, const std::string& path = "") {
  LiveEntity::InvItem item;
  item.className = "GenericItem";
  item.displayName = name;
  item.count = count;
  item.weight = weight;
  item.entPath = path;
  return item;
}

// Alice (0) beside a thing (1), half a metre between the footprints.
struct Use {
  Scene s;
  // The reported gap is the distance less 2 m for the two footprints, so 2.5 on x leaves 0.5 m,
  // inside the reach of 1 m. Tests that need another distance move the thing's worldX afterwards.
  explicit Use(LiveEntity thing) {
    s.entities.push_back(UseUnit("Alice"));
    thing.worldX = 2.5f;
    s.entities.push_back(std::move(thing));
  }
  // Both accessors index the vector on each call, so they stay right after another entity is
  // pushed. A reference kept across a push_back could dangle.
  LiveEntity& a() { return s.entities[0]; }
  LiveEntity& t() { return s.entities[1]; }
  bool Run(std::string* m, bool* loot) { return s.UseEntity(0, 1, m, loot); }
  // Matches a whole log line, not a part of it.
  bool Logged(const std::string& line) const { return std::find(s.log.begin(), s.log.end(), line) != s.log.end(); }
};

// With alwaysOpen the container has no lid: a use goes straight to looting. Without it, uses
// alternate between opening and closing.
LiveEntity Container(bool alwaysOpen) {
  LiveEntity c;
  c.name = "chest";
  c.isContainer = true;
  c.alwaysOpen = alwaysOpen;
  c.action = "Closed";
  return c;
}

TEST(UseEntity, RefusalsInOrder) {
  Use u(Container(true));
  std::string m;
  // Starts true so that the check below proves a refused use resets the flag instead of leaving it
  // alone.
  bool loot = true;
  EXPECT_FALSE(u.s.UseEntity(5, 1, &m, &loot));
  EXPECT_EQ(m, "no actor");
  EXPECT_FALSE(loot);
  EXPECT_FALSE(u.s.UseEntity(0, -1, &m, nullptr));
  EXPECT_EQ(m, "no target");
  // An actor cannot use itself; this index is valid, so the refusal differs from "no target".
  EXPECT_FALSE(u.s.UseEntity(0, 0, &m, nullptr));
  EXPECT_EQ(m, "Can not do that.");
  u.t().removed = true;  // taken away or disarmed before the actor came
  EXPECT_FALSE(u.Run(&m, nullptr));
  EXPECT_EQ(m, "That does nothing.");
  u.t().removed = false;
  u.t().isContainer = false;
  EXPECT_FALSE(u.Run(&m, nullptr));
  EXPECT_EQ(m, "That does nothing.");
  // The target is still unusable from the step before, yet the message changes: the actor's own
  // state is checked ahead of what the target can do.
  u.a().dead = true;
  EXPECT_FALSE(u.Run(&m, nullptr));
  EXPECT_EQ(m, "Can not do that.");
}

TEST(UseEntity, OutOfRangeWalksAndWaits) {
  Use u(Container(true));
  // 10 on x less the 2 m of footprints gives the 8.00 m in the message. The refusal also stores
  // the target in pendingUse, which is what lets StepPendingUse repeat the use later.
  u.t().worldX = 10;
  std::string m;
  EXPECT_FALSE(u.Run(&m, nullptr));
  EXPECT_EQ(m, "Out of range. (gap 8.00 m) -- walking to it");
  EXPECT_EQ(u.a().pendingUse, 1);
  u.t().worldX = 3.25f;
  EXPECT_FALSE(u.Run(&m, nullptr));
  EXPECT_EQ(m, "Out of range. (gap 1.25 m) -- walking to it");
  u.t().worldX = 3.0f;  // a gap of exactly 1 m is within reach
  bool loot = false;
  EXPECT_TRUE(u.Run(&m, &loot));
  EXPECT_TRUE(loot);
}

TEST(UseEntity, ADoorOpensAndClosesAndCostsItsPointsInTurns) {
  LiveEntity door;
  door.name = "door";
  door.isDoor = true;
  door.action = "Closed";
  Use u(std::move(door));
  u.s.turnBased = true;
  // The queue is filled by hand instead of through SetTurnBased, which would rebuild it from
  // perception and points and log its lines.
  u.s.turnQueue = {0};
  std::string m;
  EXPECT_TRUE(u.Run(&m, nullptr));
  EXPECT_EQ(u.t().action, "Opening");
  EXPECT_EQ(u.a().actionPoints, 8.0f);  // "activate" costs 2
  // No ticks run here to finish the opening, so the test sets the end state itself. The next use
  // picks its direction from it.
  u.t().doorOpen = true;
  EXPECT_TRUE(u.Run(&m, nullptr));
  EXPECT_EQ(u.t().action, "Closing");
  // One point is below the cost of 2, so the use is refused. The points have gone 10, 8, 6 until
  // here.
  u.a().actionPoints = 1;
  EXPECT_FALSE(u.Run(&m, nullptr));
  EXPECT_EQ(m, "Not enough action points.");
  u.a().actionPoints = 2;  // exactly the cost
  EXPECT_TRUE(u.Run(&m, nullptr));
  EXPECT_EQ(u.a().actionPoints, 0.0f);
  // Alice now has 0 points as well, but the message names the turn: whose turn it is gets checked
  // before the points.
  u.s.turnQueue = {1};
  EXPECT_FALSE(u.Run(&m, nullptr));
  EXPECT_EQ(m, "not this entity's turn");
}

TEST(UseEntity, LockedContainersAndTheirKeys) {
  // An empty keyTag puts no key in the pack and an empty handName leaves the hand empty. The
  // message is compared for refused uses only.
  struct Case {
    const char* what;
    std::string tag, keyTag, handName;
    bool result;
    const char* message;
  };
  const Case cases[] = {
      {"no tag, no key can exist", "", "", "", false,
       "The container is locked. (no key exists; picking the lock is not implemented)"},
      {"no key in the pack", "vault", "", "", false, "The container is locked."},
      {"a key of other capitals", "Vault", "vAULT", "", true, ""},
      {"the weapon in hand named like it", "crowbar", "", "Crowbar", true, ""},
  };
  for (const Case& c : cases) {
    Use u(Container(true));
    u.t().locked = true;
    u.t().tag = c.tag;
    if (!c.keyTag.empty()) {
      LiveEntity::InvItem key = Item("Key", 1, 0);
      // A key fits when its tagName equals the container's tag regardless of capitals; its display
      // name "Key" plays no part in the match.
      key.tagName = c.keyTag;
      u.a().inventory.push_back(key);
    }
    if (!c.handName.empty()) {
      u.a().hand1.Edit().valid = true;
      // The item in hand is matched by its display name, not by a tag, against the container's
      // tag: "Crowbar" opens "crowbar".
      u.a().hand1.Edit().displayName = c.handName;
    }
    // Turn-based mode is on so that the points show what was charged: 10 stays 10 after a refusal,
    // and a success leaves 8.
    u.s.turnBased = true;
    u.s.turnQueue = {0};
    std::string m;
    bool loot = false;
    EXPECT_EQ(u.Run(&m, &loot), c.result) << c.what;
    if (!c.result) {
      EXPECT_EQ(m, c.message) << c.what;
      EXPECT_TRUE(u.t().locked);
      EXPECT_EQ(u.a().actionPoints, 10.0f) << c.what;  // a refused use spends nothing
      continue;
    }
    // Unlocked and, for a lidless container, looted in the same use.
    EXPECT_FALSE(u.t().locked);
    EXPECT_TRUE(u.Logged("The chest is now unlocked.")) << c.what;
    EXPECT_TRUE(loot);
    EXPECT_EQ(u.s.lootContainer, 1);
    EXPECT_EQ(u.s.lootLooter, 0);
    // Unlocking and looting together are charged as one "activate", 10 - 2 = 8, not once for each
    // step.
    EXPECT_EQ(u.a().actionPoints, 8.0f);
  }
}

TEST(UseEntity, ALidOpensAtOnceWithoutAnAnimationAndClosingShutsTheLootView) {
  // Unlike the door, which passes through "Opening", this lid reports "Opened" in the same use, so
  // the loot view can open at once.
  Use u(Container(false));
  std::string m;
  bool loot = false;
  EXPECT_TRUE(u.Run(&m, &loot));
  EXPECT_TRUE(loot);
  EXPECT_TRUE(u.t().isOpen);
  EXPECT_EQ(u.t().action, "Opened");
  EXPECT_EQ(u.s.lootContainer, 1);
  EXPECT_TRUE(u.Run(&m, &loot));
  EXPECT_FALSE(loot);
  // The container counts as shut as soon as closing starts, while its action still reads
  // "Closing". Both loot indices go back to -1 together, so no looter is left without a container.
  EXPECT_FALSE(u.t().isOpen);
  EXPECT_EQ(u.t().action, "Closing");
  EXPECT_EQ(u.s.lootContainer, -1);
  EXPECT_EQ(u.s.lootLooter, -1);
}

TEST(UseEntity, ACorpseOpensTheLootView) {
  LiveEntity corpse = UseUnit("Bob");
  // The dead flag alone turns a unit into something to loot; the actor and combatant flags stay
  // set.
  corpse.dead = true;
  Use u(std::move(corpse));
  bool loot = false;
  EXPECT_TRUE(u.Run(nullptr, &loot));
  EXPECT_TRUE(loot);
  EXPECT_EQ(u.s.lootContainer, 1);
  u.t().dead = false;  // a living unit is no corpse
  EXPECT_FALSE(u.Run(nullptr, &loot));
}

TEST(UseEntity, PickingUpGroundItems) {
  // The count is shown as a suffix only above 1, so a single piece is logged without "x1". For the
  // refused row the line is the message instead of a log entry.
  struct Case {
    int count;
    bool pickable;
    bool result;
    const char* line;
  };
  const Case cases[] = {
      {20, true, true, "Alice picks up Rounds x20"},
      {2, true, true, "Alice picks up Rounds x2"},
      {1, true, true, "Alice picks up Rounds"},
      {1, false, false, "That cannot be removed."},
  };
  for (const Case& c : cases) {
    LiveEntity ground;
    ground.name = "Rounds";
    ground.isGroundItem = true;
    ground.lootable = c.pickable;
    ground.groundItem = Item("Rounds", c.count, 0.01f, "entities/ammo/rounds.ent");
    Use u(std::move(ground));
    std::string m;
    EXPECT_EQ(u.Run(&m, nullptr), c.result) << c.line;
    if (!c.result) {
      EXPECT_EQ(m, c.line);
      EXPECT_FALSE(u.t().removed);
      continue;
    }
    // Compares the whole log, so an extra line, such as one about encumbrance, would fail too.
    EXPECT_EQ(u.s.log, std::vector<std::string>{c.line});
    ASSERT_EQ(u.a().inventory.size(), 1u);
    EXPECT_EQ(u.a().inventory[0].count, c.count);
    // The entity keeps its slot in the vector and is only marked, so indices held by others, like
    // pendingUse, still point at the same thing.
    EXPECT_TRUE(u.t().removed);
    EXPECT_FALSE(u.t().isGroundItem);
    EXPECT_FALSE(u.Run(&m, nullptr));  // nothing is left to pick up twice
    EXPECT_EQ(m, "That does nothing.");
    EXPECT_EQ(u.a().inventory[0].count, c.count);
  }
}

// Loose rounds lying on the ground, free to pick up.
LiveEntity GroundRounds(int count) {
  LiveEntity ground;
  ground.name = "Rounds";
  ground.isGroundItem = ground.lootable = true;
  ground.groundItem = Item("Rounds", count, 0.01f);
  return ground;
}

// Two units sent for one item: the first to arrive takes it, and the second, arriving at
// nothing, hears that it does nothing.
TEST(UseEntity, TheSecondOfTwoUsersFindsTheItemGone) {
  Use u(GroundRounds(5));
  LiveEntity bob = UseUnit("Bob");
  // Bob stands 2 m from the rounds, which is a gap of 0 once the footprints are taken off, so his
  // stored use runs without any walking.
  bob.worldX = 4.5f;
  bob.pendingUse = 1;
  u.s.entities.push_back(std::move(bob));
  std::string m;
  ASSERT_TRUE(u.Run(&m, nullptr)) << m;
  u.s.StepPendingUse();
  EXPECT_EQ(u.s.log.back(), "That does nothing.");
  // A use that fails on arrival still ends the errand, so Bob does not keep trying for an item
  // that is gone.
  EXPECT_EQ(u.s.entities[2].pendingUse, -1);
  EXPECT_TRUE(u.s.entities[2].inventory.empty());
}

TEST(UseEntity, APickupInTurnsCostsThePickupPoint) {
  Use u(GroundRounds(1));
  u.s.turnBased = true;
  u.s.turnQueue = {0};
  // With one point an "activate" at 2 would be refused, so success proves that the pickup has its
  // own price.
  u.a().actionPoints = 1;  // "pickup" costs 1, less than "activate"
  std::string m;
  EXPECT_TRUE(u.Run(&m, nullptr)) << m;
  EXPECT_EQ(u.a().actionPoints, 0.0f);
}

TEST(UseEntity, APickupThatOverloadsSaysSoOnce) {
  LiveEntity ground;
  ground.name = "Anvil";
  ground.isGroundItem = true;
  ground.groundItem = Item("Anvil", 1, 200);
  Use u(std::move(ground));
  // The 200 kg anvil is over this limit, yet the pickup succeeds: overloading a unit is reported,
  // not refused.
  u.a().attributes.Edit().strength = 6;  // 150 kg
  EXPECT_TRUE(u.Run(nullptr, nullptr));
  EXPECT_TRUE(u.Logged("Alice is encumbered."));

  // Picking up to exactly the limit is no overload.
  LiveEntity sack;
  sack.name = "Sack";
  sack.isGroundItem = sack.lootable = true;
  sack.groundItem = Item("Sack", 1, 50);
  Use v(std::move(sack));
  v.a().attributes.Edit().strength = 6;
  // Two stones of 50 kg and the sack of 50 kg make exactly 150 kg. The comparison is strict, so
  // the log holds the pickup line alone.
  v.a().inventory = {Item("Stone", 2, 50)};
  EXPECT_TRUE(v.Run(nullptr, nullptr));
  EXPECT_EQ(v.s.log, std::vector<std::string>{"Alice picks up Sack"});
}

// Alice (0) looting a chest (1) with a weight limit.
struct Loot {
  Scene s;
  Loot() {
    s.entities.push_back(UseUnit("Alice"));
    s.entities.push_back(Container(true));
  }
  LiveEntity& a() { return s.entities[0]; }
  LiveEntity& c() { return s.entities[1]; }
};

// The arguments are source entity, target entity, entry in the source's inventory, and amount. An
// amount of 0, a negative one or one above the stack takes the whole stack.
TEST(TransferItem, AmountsRefusalsAndTheLog) {
  struct Case {
    int count;
    int moved;
    const char* line;
  };
  const Case cases[] = {
      {0, 5, "chest -> Alice: Bolts x5"},
      {7, 5, "chest -> Alice: Bolts x5"},
      {-2, 5, "chest -> Alice: Bolts x5"},
      {2, 2, "chest -> Alice: Bolts x2"},
      {1, 1, "chest -> Alice: Bolts"},
  };
  for (const Case& c : cases) {
    Loot l;
    l.c().inventory = {Item("Bolts", 5, 0.1f)};
    std::string m;
    EXPECT_TRUE(l.s.TransferItem(1, 0, 0, c.count, &m)) << c.count;
    ASSERT_EQ(l.a().inventory.size(), 1u);
    EXPECT_EQ(l.a().inventory[0].count, c.moved) << c.count;
    // The source entry disappears only when all 5 are taken; moving 2 leaves a stack of 3 behind.
    EXPECT_EQ(l.c().inventory.empty(), c.moved == 5) << c.count;
    EXPECT_EQ(l.s.log, std::vector<std::string>{c.line});
  }
  Loot l;
  // Asking for the whole of an empty stack comes to 0 pieces, which is below the minimum of 1.
  l.c().inventory = {Item("Bolts", 0, 0.1f)};
  std::string m;
  EXPECT_FALSE(l.s.TransferItem(1, 0, 0, 0, &m));
  EXPECT_EQ(m, "Cannot do anything with less than 1 item.");
  EXPECT_FALSE(l.s.TransferItem(1, 0, 1, 0, &m));
  EXPECT_EQ(m, "nothing there");
  EXPECT_FALSE(l.s.TransferItem(1, 0, -1, 0, &m));
  EXPECT_EQ(m, "nothing there");
  // Entry 0 is still the empty stack, so these two messages show that both ends are checked before
  // the amount. Index 2 is one past the last entity.
  EXPECT_FALSE(l.s.TransferItem(-1, 0, 0, 0, &m));
  EXPECT_EQ(m, "no source");
  EXPECT_FALSE(l.s.TransferItem(1, 2, 0, 0, &m));
  EXPECT_EQ(m, "no target");
}

TEST(TransferItem, AContainerTakesNoMoreThanItsWeightLimit) {
  Loot l;
  l.c().maxWeight = 10;
  l.c().inventory = {Item("Stone", 4, 2)};  // 8 kg
  // The brick would bring the chest to 8 + 3 = 11 kg and is refused; the tile makes exactly 10 and
  // fits. The refused brick stays in place, so the tile is still entry 1.
  l.a().inventory = {Item("Brick", 1, 3), Item("Tile", 1, 2)};
  std::string m;
  EXPECT_FALSE(l.s.TransferItem(0, 1, 0, 0, &m));
  EXPECT_EQ(m, "That item is too heavy.");
  EXPECT_TRUE(l.s.TransferItem(0, 1, 1, 0, &m));
  EXPECT_EQ(l.c().inventory.size(), 2u);
}

TEST(TransferItem, ALooterAtExactlyTheLimitIsNotEncumbered) {
  Loot l;
  l.a().attributes.Edit().strength = 6;  // 150 kg
  l.c().inventory = {Item("Sack", 3, 50), Item("Pebble", 1, 0.5f)};
  std::string m;
  EXPECT_TRUE(l.s.TransferItem(1, 0, 0, 0, &m));
  EXPECT_EQ(l.s.log, std::vector<std::string>{"chest -> Alice: Sack x3"});
  // The sacks left as a whole entry, so the pebble has moved up to index 0. It brings the load to
  // 150.5 kg, and unlike a full container the looter still receives it.
  EXPECT_TRUE(l.s.TransferItem(1, 0, 0, 0, &m));
  EXPECT_EQ(l.s.log.back(), "Alice is encumbered.");
}

TEST(LootDump, CarriedWeightAgainstTheLimit) {
  struct Case {
    int count;
    float weight;
    const char* line;
  };
  const Case cases[] = {{3, 50, "0 actor Alice hp=30/30 hand1=- hand2=- wt=150.0/150\n"},
                        {1, 150.5f, "0 actor Alice hp=30/30 hand1=- hand2=- wt=150.5/150 ENCUMBERED\n"}};
  for (const Case& c : cases) {
    Scene s;
    s.entities.push_back(UseUnit("Alice"));
    s.entities[0].attributes.Edit().strength = 6;
    s.entities[0].inventory = {Item("Sack", c.count, c.weight)};
    const std::string dump = s.TraceLoot();
    // Keeps the first line with its newline. Without a newline, npos + 1 wraps to 0 and the empty
    // string fails the comparison.
    EXPECT_EQ(dump.substr(0, dump.find('\n') + 1), c.line);
  }
}

TEST(TakeAll, MovesEveryEntryStackingAndStopsAtTheLimit) {
  Loot l;
  l.c().inventory = {Item("Bolts", 5, 0.1f, "entities/bolts.ent"), Item("Rope", 1, 1, "entities/rope.ent")};
  l.a().inventory = {Item("Bolts", 3, 0.1f, "entities/bolts.ent")};
  std::string m;
  // The result counts entries moved, not pieces: 5 bolts and a rope are 2. The bolts join Alice's
  // 3 to make 8, and the rope becomes her second entry.
  EXPECT_EQ(l.s.TakeAll(1, 0, &m), 2);
  EXPECT_TRUE(m.empty());
  EXPECT_TRUE(l.c().inventory.empty());
  ASSERT_EQ(l.a().inventory.size(), 2u);
  EXPECT_EQ(l.a().inventory[0].count, 8);

  // The bolts at 0.8 kg and the rope at 1 kg fit under 3 kg, but the anvil does not. TakeAll
  // returns the 2 moves already made, passes on the refusal, and the anvil stays with Alice.
  l.c().maxWeight = 3;  // putting everything back stops at the limit
  l.a().inventory.push_back(Item("Anvil", 1, 50));
  EXPECT_EQ(l.s.TakeAll(0, 1, &m), 2);
  EXPECT_EQ(m, "That item is too heavy.");
  EXPECT_EQ(l.a().inventory.size(), 1u);
  EXPECT_EQ(l.s.TakeAll(7, 1, &m), 0);
  // A pack that never empties (into itself) ends after 257 moves.
  l.a().inventory = {Item("Pebble", 1, 0)};
  EXPECT_EQ(l.s.TakeAll(0, 0, &m), 257);
}

TEST(Lists, ContainersGroundItemsAndClosingTheLootView) {
  Loot l;
  LiveEntity ground;
  ground.isGroundItem = true;
  l.s.entities.push_back(std::move(ground));
  // Both lists hold indices into the entities, not copies; Alice at 0 is in neither.
  EXPECT_EQ(l.s.Containers(), std::vector<int>{1});
  EXPECT_EQ(l.s.GroundItems(), std::vector<int>{2});
  l.s.lootContainer = 1;
  l.s.lootLooter = 0;
  l.s.CloseLoot();
  EXPECT_EQ(l.s.lootContainer, -1);
  EXPECT_EQ(l.s.lootLooter, -1);
}

}  // namespace
}  // namespace game
