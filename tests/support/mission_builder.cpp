/*
 * Gathers a mission's data in memory, with generated tiles, sprites, prototypes and tables keyed
 * by path beside a map and an entity list, and writes it out under one folder. Adding a tile
 * prototype returns the index that placing tiles needs, and placing an entity returns the slot
 * number that references to it need, so what is referred to has to be added first. Files become
 * bytes as they are added, while the world is put together from the map, entities and sections
 * when it is asked for. The ready-made missions at the end use the same calls.
 */
#include "support/mission_builder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "support/files.h"

namespace fixture {

namespace {

// Where a box look's picture starts, left of and above the tile's corner: the scene draws a cell
// 6 pixels across and 3 deep per step along x or z, a unit of height 7 pixels tall.
std::array<int, 2> BoxOrigin(const TileLook& look) {
  // For the 1 x 12 x 4 extent of WallProto this gives {24, 99}: 6 x 4 across and 3 x 5 + 7 x 12
  // down. x runs to the right and z to the left, so only z moves the corner away from the
  // picture's left edge.
  const int ex = look.extent[0], ey = look.extent[1], ez = look.extent[2];
  return {6 * ez, 3 * (ex + ez) + 7 * ey};
}

// The outline of a box look's extent: its front edges at the bottom, its back edges raised by its
// height at the top, a dark line along the top.
Picture BoxPicture(const TileLook& look, uint32_t colour) {
  const int ex = look.extent[0], ez = look.extent[2];
  const std::array<int, 2> origin = BoxOrigin(look);
  Picture picture = BlankPicture(6 * (ex + ez) + 1, origin[1] + 1);
  for (int col = 0; col < picture.width; ++col) {
    // Heights are counted from the corner, upwards negative, then shifted by the origin. For
    // extent 1 x 12 x 4, column 6 has x = -18, the far corner, with top -99 and so row 0; column
    // 24 has x = 0, the near corner, with bottom 0 and so an end row of 100.
    const int x = col - origin[0];
    const int bottom = -std::abs(x) / 2;
    const int top = -3 * (ex + ez) + std::abs(x - 6 * (ex - ez)) / 2 - 7 * look.extent[1];
    const int row0 = top + origin[1], row1 = bottom + origin[1] + 1;
    FillRect(&picture, col, row0, col + 1, row1, colour, 255);
    // At the side corners of a box without height a column is a single row, and the min keeps the
    // two-row line inside it.
    FillRect(&picture, col, row0, col + 1, std::min(row0 + 2, row1), 0x202020, 255);
  }
  return picture;
}

// A frame's picture: the plain look is a flat block of one colour, with a dark top line on the
// first frame.
Picture FramePicture(const TileLook& look, uint32_t colour, bool topLine) {
  if (look.box) return BoxPicture(look, colour);
  Picture picture = BlankPicture(look.width, look.height);
  FillRect(&picture, 0, 0, look.width, look.height, colour, 255);
  if (topLine) FillRect(&picture, 0, 0, look.width, 2, 0x202020, 255);
  return picture;
}

// Where the tile's corner lies in its picture, which the tile's origin says: the plain look's
// rectangle stands centred on the corner, a box look's outline as its extent stands on it. Every
// frame's own offset is 0, so the origin alone places the picture.
std::array<int, 2> CornerInPicture(const TileLook& look) {
  if (look.box) return BoxOrigin(look);
  return {look.width / 2, look.height};
}

// The header fields of the look's tile: its extent, kind and surface, the origin and the flags.
TileSpec TileHeader(const TileLook& look) {
  // TileProto puts this header both in the tile's file and in the map's prototype entry, so the
  // two agree.
  TileSpec tile;
  tile.headerBytes[0] = look.extent[0];
  tile.headerBytes[1] = look.extent[1];
  tile.headerBytes[2] = look.extent[2];
  tile.headerBytes[3] = look.kind;
  tile.headerBytes[4] = look.surface;
  const std::array<int, 2> origin = CornerInPicture(look);
  tile.headerValues[0] = origin[0];
  tile.headerValues[1] = origin[1];
  tile.flags = look.flags;
  return tile;
}

// The look's frames: its colour, a step lighter for each frame.
std::vector<Picture> LookFrames(const TileLook& look) {
  std::vector<Picture> frames{FramePicture(look, look.colour & 0xFFFFFF, true)};
  for (int f = 1; f < look.frames; ++f) {
    // The step is added to the colour as one number: 0x605040 becomes 0x6a5a4a on the second
    // frame. A channel that passes 0xFF carries into the next one up, and the mask drops what
    // leaves the top.
    frames.push_back(FramePicture(look, (look.colour + static_cast<uint32_t>(f) * 0x0a0a0au) & 0xFFFFFF, false));
  }
  return frames;
}

SpriteSequenceSpec WalkSequence(const std::string& name, int frames, bool loop) {
  SpriteSequenceSpec seq;
  seq.name = name;
  for (int f = 0; f < frames; ++f) seq.words.push_back(static_cast<int16_t>(f));
  if (loop) seq.words.push_back(-4);
  return seq;
}

// Sequence values are 32-bit words, so a float goes in as its bit pattern: 1.0f is 0x3F800000.
uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A looping walk over the collection's frames covering `step` world units per frame, with a
// footstep event after every second frame (the event sounds at the start of the next step).
SpriteSequenceSpec WalkCycle(const std::string& name, int16_t collection, int frames, float step) {
  // Each word gets a value, 0 for those that are no frame, so only frames carry the step. Four
  // frames give the words 0, -40, 1, 2, -41, 3, -4 with the values step, 0, step, step, 0, step,
  // 0: four steps a round, the two footstep words taking turns.
  SpriteSequenceSpec seq;
  seq.name = name;
  seq.collectionId = collection;
  for (int f = 0; f < frames; ++f) {
    seq.words.push_back(static_cast<int16_t>(f));
    seq.values.push_back(FloatBits(step));
    if (f % 2 == 0) {
      seq.words.push_back(static_cast<int16_t>(f % 4 == 0 ? -40 : -41));
      seq.values.push_back(0);
    }
  }
  seq.words.push_back(-4);
  seq.values.push_back(0);
  return seq;
}

// Standing still: the frames slowly, looping.
SpriteSequenceSpec Breathe(const std::string& name, int16_t collection, int frames) {
  SpriteSequenceSpec seq;
  seq.name = name;
  seq.collectionId = collection;
  seq.words = {-3, 240};
  for (int f = 0; f < frames; ++f) seq.words.push_back(static_cast<int16_t>(f));
  seq.words.push_back(-4);
  return seq;
}

// Frames shown once in the given order.
SpriteSequenceSpec Frames(const std::string& name, int16_t collection, std::vector<int16_t> words) {
  SpriteSequenceSpec seq;
  seq.name = name;
  seq.collectionId = collection;
  seq.words = std::move(words);
  return seq;
}

// Places every image by its frame rectangle alone: slots at offset 0 and a sprite origin of 0
// put the picture's bottom centre on the entity's foot, whatever the collection's size.
void StandOnFoot(SpriteSpec* sprite) {
  // Only collections already in the sprite are reached, so this has to run after the last one is
  // added and before SpriteBytes.
  sprite->headerValues[0] = 0;
  sprite->headerValues[1] = 0;
  for (SpriteCollectionSpec& col : sprite->collections) {
    for (SpriteSlotSpec& slot : col.slots) slot.x = slot.y = 0;
  }
}

Bytes EntityRef(uint16_t slot, uint16_t idB) {
  ByteWriter w;
  w.U16(slot).U16(idB);
  return w.bytes;
}

}  // namespace

EshBuilder PlacedAt(const Cell& cell) {
  // A cell is a quarter of a world unit: cell {24, 0, 24} becomes position 6, 0, 6 in the frame's
  // last three numbers. The first nine stay those of the identity frame.
  std::array<float, 12> frame = kIdentityFrame;
  frame[9] = static_cast<float>(cell[0]) * 0.25f;
  frame[10] = static_cast<float>(cell[1]) * 0.25f;
  frame[11] = static_cast<float>(cell[2]) * 0.25f;
  EshBuilder props;
  props.Frame("frame", frame);
  return props;
}

// The slot is the number Place returned, so the entity referred to has to be placed before this is
// called.
EshBuilder& Ref(EshBuilder& props, const std::string& name, uint16_t slot, uint16_t idB) {
  return props.Raw(name, kTypeEntityRef, EntityRef(slot, idB));
}

EshBuilder& SlotEntity(EshBuilder& props, const std::string& name, const std::string& className,
                       const EshBuilder& inner) {
  // The whole entity is stored inside the property, its byte count in front. It takes no slot in
  // the world's entity list, unlike an entity linked by Ref.
  const Bytes entity = EntityFileBytes(className, inner);
  ByteWriter w;
  w.I32(static_cast<int32_t>(entity.size())).Raw(entity);
  return props.Raw(name, kTypeNested, w.bytes);
}

// An empty name or ammo type is left out altogether instead of being stored as an empty text. The
// mode doesn't depend on the arguments, so even a fist gets a range of 30 and an ammo usage of 1.
EshBuilder WeaponProps(const std::string& displayName, int minDamage, int maxDamage, int magazine,
                       const std::string& ammoType) {
  EshBuilder mode;
  mode.Bool("Enable this mode", true).String("Display Name", "Single").String("Range Class", "Long");
  mode.Float("Maximum Range", 30.0f).Int("Ammo Usage", 1).String("Action Cost (type)", "Ranged Single");
  EshBuilder weapon;
  if (!displayName.empty()) weapon.String("Display Name", displayName);
  weapon.Int("Minimum Damage", minDamage).Int("MaximumDamage", maxDamage).Int("Magazine capacity", magazine);
  if (!ammoType.empty()) weapon.String("Type of ammo", ammoType);
  weapon.Nested("Mode[0]", mode);
  return weapon;
}

EshBuilder FirearmProps(const std::string& displayName, int minDamage, int maxDamage, int magazine,
                        const std::string& ammoType, int burstRounds) {
  EshBuilder weapon = WeaponProps(displayName, minDamage, maxDamage, magazine, ammoType);
  weapon.String("Item Type", "Rifle").String("Sound Type", "rifle").Float("Weight", 4.0f);
  // One round or fewer leaves the weapon with its single mode; 3 would add Mode[1] with an ammo
  // usage of 3.
  if (burstRounds > 1) {
    EshBuilder burst;
    burst.Bool("Enable this mode", true).String("Display Name", "Burst").String("Range Class", "Long");
    burst.String("Spread (Arc)", "Burst").Float("Maximum Range", 30.0f).Int("Ammo Usage", burstRounds);
    burst.String("Action Cost (type)", "Ranged Burst");
    weapon.Nested("Mode[1]", burst);
  }
  return weapon;
}

EshBuilder AmmoPackProps(const std::string& ammoType, int rounds) {
  EshBuilder item;
  item.String("Display Name", ammoType + " rounds").String("Ammo Type", ammoType).Int("Count", rounds);
  item.Float("Weight", 0.01f);
  EshBuilder pack;
  pack.Int("IListSz", 1);
  // The item goes in whole, so the pack needs nothing placed beforehand. The number of rounds is
  // the item's own Count.
  SlotEntity(pack, "ILink0", "Ammo", item);
  return pack;
}

// The numbers follow the order of the names below: {6, 6, 6, 5, 5, 6, 5} gives 5 in charisma,
// intelligence and luck and 6 elsewhere.
EshBuilder SheetProps(std::array<int32_t, 7> primary, int32_t unarmed) {
  static const char* const kNames[7] = {"strength",     "perception", "endurance", "charisma",
                                        "intelligence", "agility",    "luck"};
  EshBuilder stats;
  for (int i = 0; i < 7; ++i) stats.Int(kNames[i], primary[i]);
  EshBuilder skills;
  skills.Int("unarmed", unarmed);
  EshBuilder sheet;
  sheet.Nested("Stats", stats).Nested("Skills", skills);
  return sheet;
}

// Prototype 0 is taken up here, so the first tile prototype a mission adds gets index 1;
// SyntheticMission relies on that.
MissionBuilder::MissionBuilder() {
  map.Bounds({0, -8, 0}, {63, 31, 63});
  map.Proto("");  // prototype 0 is never drawn
  map.Region();
}

TileSpec TileFile(const TileLook& look, const std::vector<Picture>& frames) {
  TileSpec tile = TileHeader(look);
  for (const Picture& picture : frames) {
    TileFrameSpec spec;
    spec.image = ZarFromPicture(picture, &tile.palette);
    tile.frames.push_back(spec);
  }
  return tile;
}

// Using a path twice replaces the file but adds a second prototype with its own index. The index
// has to fit 16 signed bits.
int16_t MissionBuilder::TileProto(const std::string& path, const TileLook& look) {
  files[path] = TileBytes(TileFile(look, LookFrames(look)));
  map.Proto(TileProtoSpec{path, TileHeader(look)});
  return static_cast<int16_t>(map.protos.size() - 1);
}

int16_t MissionBuilder::FloorProto(const std::string& path, uint8_t surface) {
  TileLook look;
  look.surface = surface;
  return TileProto(path, look);
}

// One piece is 1 cell thick, 12 high and 4 long along z; WallAlongXProto makes the same piece
// turned, 4 long along x.
int16_t MissionBuilder::WallProto(const std::string& path, uint16_t flags) {
  TileLook look;
  look.kind = 0;
  look.extent = {1, 12, 4};
  look.flags = flags;
  look.box = true;
  look.colour = 0x605040;
  return TileProto(path, look);
}

int16_t MissionBuilder::WallAlongXProto(const std::string& path) {
  TileLook look;
  look.kind = 0;
  look.extent = {4, 12, 1};
  look.box = true;
  look.colour = 0x70503c;
  return TileProto(path, look);
}

// Only the map learns of this prototype: no file is stored for it, though its index works in Tile
// like any other.
int16_t MissionBuilder::MissingProto(const std::string& path) {
  map.Proto(TileProtoSpec{path, TileHeader(TileLook{})});
  return static_cast<int16_t>(map.protos.size() - 1);
}

MissionBuilder& MissionBuilder::Tile(int16_t proto, const Cell& lo, const Cell& hi, uint16_t flags) {
  map.Tile(proto, {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]}, flags);
  return *this;
}

MissionBuilder& MissionBuilder::FloorArea(int16_t proto, int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t y) {
  // Tiles are 4 x 4 cells, cut short at the far edges: x from 0 to 10 gives 0-4, 4-8 and 8-10.
  // Both corners have the same y, so a tile has no height, and an empty range places nothing.
  for (int32_t z = z0; z < z1; z += 4) {
    for (int32_t x = x0; x < x1; x += 4) {
      Tile(proto, {x, y, z}, {std::min(x + 4, x1), y, std::min(z + 4, z1)});
    }
  }
  return *this;
}

MissionBuilder& MissionBuilder::Sprite(const std::string& path, const FigureLook& look) {
  SpriteSpec sprite = FigureSprite(1, look.frames, look.directions, look.width, look.height);
  sprite.headerBytes[0] = look.footprint[0];
  sprite.headerBytes[1] = look.footprint[1];
  sprite.headerBytes[2] = look.footprint[2];
  // The sequences FigureSprite made give way to the three named here, of which Death alone doesn't
  // loop.
  sprite.sequences.clear();
  sprite.sequences.push_back(WalkSequence("default", look.frames, true));
  sprite.sequences.push_back(WalkSequence("StandBreathe", look.frames, true));
  sprite.sequences.push_back(WalkSequence("Death", look.frames, false));
  files[path] = SpriteBytes(sprite);
  spriteLooks[path] = look;
  return *this;
}

MissionBuilder& MissionBuilder::WalkerSprite(const std::string& path, const FigureLook& look) {
  SpriteSpec sprite;
  std::copy(look.footprint.begin(), look.footprint.end(), sprite.headerBytes);
  struct Pose {
    const char* name;
    int width;
    int height;
  };
  // This order is also the numbering of the collections, 0 to 2, which the sequences below use. A
  // 24 x 48 look gives poses of 24 x 48, 24 x 32 and 36 x 16; a prone figure is at least 6 high.
  const Pose poses[3] = {{"Stand", look.width, look.height},
                         {"Crouch", look.width, look.height * 2 / 3},
                         {"Prone", look.width * 3 / 2, std::max(6, look.height / 3)}};
  for (const Pose& pose : poses) {
    std::vector<Picture> pictures(static_cast<size_t>(look.frames) * look.directions * 4);
    for (int f = 0; f < look.frames; ++f) {
      for (int d = 0; d < look.directions; ++d) {
        // Only every fourth picture is filled; the others stay as constructed. With 8 directions,
        // frame 1 in direction 3 goes to (8 + 3) x 4 = 44.
        pictures[(static_cast<size_t>(f) * look.directions + d) * 4] =
            FigurePicture(pose.width, pose.height, look.colour, f, d, look.directions);
      }
    }
    sprite.collections.push_back(CollectionFromPictures(pose.name, look.frames, look.directions, pictures));
  }
  const float steps[3] = {kWalkStep, kCrouchStep, kProneStep};
  std::vector<int16_t> forward, backward;
  for (int f = 0; f < look.frames; ++f) {
    forward.push_back(static_cast<int16_t>(f));
    backward.insert(backward.begin(), static_cast<int16_t>(f));
  }
  sprite.sequences.push_back(Breathe("default", 0, look.frames));
  // The index picks the pose, its collection and its step at once, so the three lists have to stay
  // in the same order.
  for (int16_t c = 0; c < 3; ++c) {
    const std::string posture = poses[c].name;
    sprite.sequences.push_back(Breathe(posture + "Breathe", c, look.frames));
    sprite.sequences.push_back(WalkCycle(posture + "Walk", c, look.frames, steps[c]));
  }
  sprite.sequences.push_back(WalkCycle("StandRun", 0, look.frames, kRunStep));
  // A change of posture shows the frames of the pose it ends in, forward when going down and
  // backward when rising. None of these words ends in -4, so the frames play once, as do the prone
  // ones for Death.
  sprite.sequences.push_back(Frames("StandCrouch", 1, forward));
  sprite.sequences.push_back(Frames("CrouchStand", 0, backward));
  sprite.sequences.push_back(Frames("CrouchProne", 2, forward));
  sprite.sequences.push_back(Frames("ProneCrouch", 1, backward));
  sprite.sequences.push_back(Frames("Death", 2, forward));
  StandOnFoot(&sprite);
  files[path] = SpriteBytes(sprite);
  return *this;
}

MissionBuilder& MissionBuilder::DoorSprite(const std::string& path, const FigureLook& look) {
  SpriteSpec sprite;
  std::copy(look.footprint.begin(), look.footprint.end(), sprite.headerBytes);
  constexpr int kFrames = 4;
  // Half as bright in each channel; the mask clears the bit that the shift moves down from the
  // channel above.
  const uint32_t dark = (look.colour >> 1) & 0x7F7F7F;
  std::vector<Picture> pictures(kFrames * 4);
  for (int f = 0; f < kFrames; ++f) {
    // The frame posts stay; the leaf slides aside frame by frame.
    Picture picture = BlankPicture(look.width, look.height);
    FillRect(&picture, 0, 0, 2, look.height, dark, 255);
    FillRect(&picture, look.width - 2, 0, look.width, look.height, dark, 255);
    // The leaf shrinks to nothing over the frames: a look 16 wide has 12 pixels between the posts,
    // of which the leaf takes 12, 8, 4 and 0.
    FillRect(&picture, 2, 0, 2 + (look.width - 4) * (kFrames - 1 - f) / (kFrames - 1), look.height, look.colour, 255);
    pictures[static_cast<size_t>(f) * 4] = picture;
  }
  sprite.collections.push_back(CollectionFromPictures("door", kFrames, 1, pictures));
  // The still states hold one frame by looping on it. Opening ends on frame 3, where Opened stays,
  // and Closing ends on frame 0, where Closed stays, so the picture doesn't jump between them.
  sprite.sequences.push_back(Frames("default", 0, {0, -4}));
  sprite.sequences.push_back(Frames("Closed", 0, {0, -4}));
  sprite.sequences.push_back(Frames("Opening", 0, {0, 1, 2, 3}));
  sprite.sequences.push_back(Frames("Opened", 0, {3, -4}));
  sprite.sequences.push_back(Frames("Closing", 0, {3, 2, 1, 0}));
  StandOnFoot(&sprite);
  files[path] = SpriteBytes(sprite);
  return *this;
}

MissionBuilder& MissionBuilder::Prototype(const std::string& entPath, const std::string& className,
                                          const EshBuilder& props) {
  // The bytes are made now, so later changes to the caller's properties don't reach the file.
  // Storing other bytes under this path with File replaces the file but not the properties kept
  // here.
  files[entPath] = EntityFileBytes(className, props);
  prototypeProps[entPath] = props;
  return *this;
}

MissionBuilder& MissionBuilder::File(const std::string& path, const Bytes& bytes) {
  files[path] = bytes;
  return *this;
}

MissionBuilder& MissionBuilder::File(const std::string& path, const std::string& text) {
  files[path] = Bytes(text.begin(), text.end());
  return *this;
}

uint16_t MissionBuilder::Place(const std::string& className, const EshBuilder& props) {
  entities.Entity(className, props);
  // The size after adding is the new entity's number counted from 1, so the first one placed gets
  // 1.
  return static_cast<uint16_t>(entities.slots.size());
}

uint16_t MissionBuilder::Placed(const std::string& className, const std::string& entPath, const Cell& cell,
                                EshBuilder extra) {
  // The frame comes first, then the prototype's path if there is one, then the extras in their own
  // order. Records are appended, so an extra with a name already present makes a second record and
  // replaces nothing.
  EshBuilder props = PlacedAt(cell);
  if (!entPath.empty()) props.String("EntPath", entPath);
  for (const EshBuilder::Record& r : extra.records) props.records.push_back(r);
  return Place(className, props);
}

uint16_t MissionBuilder::SpawnPoint(const Cell& cell, int32_t team) {
  return Placed("SpawnPoint", "", cell, EshBuilder().Int("Player Index", team));
}

uint16_t MissionBuilder::Actor(const std::string& entPath, const Cell& cell, int32_t team, EshBuilder extra) {
  EshBuilder props;
  props.Int("Player Index", team);
  for (const EshBuilder::Record& r : extra.records) props.records.push_back(r);
  return Placed("Actor", entPath, cell, props);
}

uint16_t MissionBuilder::Light(const Cell& cell, float radius, int32_t flickerMs, const std::string& intensity) {
  EshBuilder props;
  props.Float("Radius (meters)", radius).Int("Rate of change (ms)", flickerMs);
  if (!intensity.empty()) props.String("Intensity string (a-z)", intensity);
  return Placed("Light", "", cell, props);
}

MissionBuilder& MissionBuilder::RaceTables() {
  // The weapon names are the file names of the prototypes stored below, as "Fist" is of
  // Punches/Fist.ent, so the two have to be renamed together.
  File("tables/races.txt",
       "// races and their natural weapons\n"
       "races = { { {Human} } { {Mutant} } }\n"
       "punch_entities = { \"Fist\" \"Slam\" }\n"
       "kick_entities = { \"Boot\" }\n"
       "punch_table = { {0,0,1,0,0,0} {1,1,1,0,0,0} }\n"
       "kick_table = { {0,0,1,0,0,0} {1,0,1,0,0,0} }\n");
  Prototype("entities/weapons/Punches/Fist.ent", "Weapon", WeaponProps("", 1, 3));
  Prototype("entities/weapons/Punches/Slam.ent", "Weapon", WeaponProps("Slam", 3, 8));
  Prototype("entities/weapons/Kicks/Boot.ent", "Weapon", WeaponProps("", 2, 4));
  return *this;
}

MissionBuilder& MissionBuilder::AiTable(const std::vector<std::string>& natures) {
  AiTableText table;
  table.natures = natures;
  table.events = {"tookDamage", "seeTarget"};
  table.versusNatures = AiTableText::Values(static_cast<int>(natures.size()) * 10);
  table.versusEvents = AiTableText::Values(20);
  File("tables/aitable.txt", table.Build());
  return *this;
}

Bytes MissionBuilder::WorldStream() const {
  // Sections follow the map and entities in the order they were added. Nothing is kept between
  // calls, so a stream taken after further additions holds them too.
  WorldBuilder world;
  world.MapManager(map).Entities(entities);
  for (const Bytes& section : sections) world.Section(section);
  return world.Stream();
}

Bytes MissionBuilder::WorldBytes() const { return WorldContainer(WorldStream()); }

void MissionBuilder::Write(const std::string& root) const {
  for (const auto& [path, bytes] : files) WriteFile(root + "/" + path, bytes);
  // The world is made at this point, so what is added to the builder after the call is in no file.
  WriteFile(root + "/" + missionPath, WorldBytes());
}

MissionBuilder SampleMission() {
  MissionBuilder m;
  const int16_t floor = m.FloorProto("tiles/ground/dirt.til", 1);
  const int16_t wall = m.WallProto("tiles/walls/brick.til");
  m.FloorArea(floor, 0, 0, 48, 48, 0);
  // One tile 16 cells long, four times the prototype's own length along z; thickness and height
  // match its extent.
  m.Tile(wall, {20, 0, 0}, {21, 12, 16});
  m.RaceTables().AiTable();

  m.Sprite("sprites/units/soldier.spr");
  m.Sprite("sprites/props/crate.spr", FigureLook{1, 1, 20, 16, 0x806020, {4, 4, 4}});
  m.Sprite("sprites/items/rifle.spr", FigureLook{1, 1, 12, 4, 0x303030, {}});
  m.Sprite("sprites/props/door.spr", FigureLook{2, 1, 12, 40, 0x705030, {}});
  m.Sprite("sprites/vehicles/jeep.spr", FigureLook{1, 8, 40, 24, 0x506030, {8, 8, 8}});
  m.Sprite("sprites/vehicles/gun.spr", FigureLook{1, 8, 12, 8, 0x202020, {}});

  EshBuilder soldier;
  soldier.String("Sprite", "sprites/units/soldier").String("Display Name", "Soldier").String("Race Type", "Human");
  soldier.Nested("Attributes", SheetProps({6, 6, 6, 5, 5, 6, 5}, 40));
  m.Prototype("entities/units/soldier.ent", "Actor", soldier);
  // Shares the soldier's properties and stays a mere prototype: no entity of this mission uses it.
  m.Prototype("entities/recruits/rook.ent", "Actor", soldier);
  m.Prototype("entities/props/crate.ent", "Container",
              EshBuilder().String("Sprite", "sprites/props/crate").Int("Maximum Weight", 50).Bool("Is Locked", true));
  EshBuilder rifle = WeaponProps("Sarn Rifle", 8, 20, 10, "7mm");
  rifle.String("Sprite", "sprites/items/rifle").String("Item Type", "Rifle");
  m.Prototype("entities/weapons/rifle.ent", "Weapon", rifle);
  m.Prototype("entities/props/door.ent", "Door", EshBuilder().String("Sprite", "sprites/props/door"));
  m.Prototype("entities/vehicles/jeep.ent", "Vehicle",
              EshBuilder().String("Sprite", "sprites/vehicles/jeep").Float("Max Speed", 6.5f).Int("Num Passangers", 3));
  m.Prototype("entities/vehicles/gun.ent", "VehicleWeapon",
              WeaponProps("Jeep Gun", 10, 30, 50).String("Sprite", "sprites/vehicles/gun"));

  m.SpawnPoint({24, 0, 24}, 0);
  m.Actor("entities/units/soldier.ent", {8, 0, 8}, 1, EshBuilder().String("Tag Name", "guard1"));
  m.Actor("entities/units/soldier.ent", {30, 0, 30}, 0, EshBuilder().String("Tag Name", "mapHero"));
  // The rifle in the crate has no frame, as Place adds none. It is slot 4, after the spawn point
  // and two actors; the list is then slot 5, linking to 4, and the crate refers to 5. The rifle
  // placed further down is a second one, with a cell of its own.
  const uint16_t item = m.Place("Weapon", EshBuilder().String("EntPath", "entities/weapons/rifle.ent"));
  EshBuilder pack;
  pack.Int("IListSz", 1).Int("ILinkCnt0", 1);
  Ref(pack, "ILink0", item);
  const uint16_t list = m.Place("InventoryList", pack);
  EshBuilder crate;
  Ref(crate, "Inventory", list);
  m.Placed("Container", "entities/props/crate.ent", {12, 0, 36}, crate);
  m.Placed("Weapon", "entities/weapons/rifle.ent", {16, 0, 16});
  m.Placed("Door", "entities/props/door.ent", {20, 0, 18});
  m.Placed("Vehicle", "entities/vehicles/jeep.ent", {36, 0, 8});
  m.Placed("VehicleWeapon", "entities/vehicles/gun.ent", {38, 0, 8});
  m.Light({24, 8, 24}, 6.0f, 100, "amz");
  return m;
}

MissionBuilder RidersMission() {
  MissionBuilder m = SampleMission();
  EshBuilder gunner;
  gunner.String("Tag Name", "gunner");
  // The rifle is stored inside the gunner and needs no slot, so the sample's numbering simply goes
  // on with the three new actors.
  SlotEntity(gunner, "Hand1", "Weapon", FirearmProps("Gunner Rifle", 4, 8, 6, "5mm", 1));
  m.Actor("entities/units/soldier.ent", {34, 0, 14}, 0, gunner);
  m.Actor("entities/units/soldier.ent", {30, 0, 14}, 0, EshBuilder().String("Tag Name", "relief"));
  m.Actor("entities/units/soldier.ent", {40, 0, 24}, 1, EshBuilder().String("Tag Name", "raider"));
  return m;
}

// Tiles need at least one prototype and entities at least one sprite, since both are shared out by
// remainder.
MissionBuilder SyntheticMission(int protos, int tiles, int entityCount, int sprites) {
  MissionBuilder m;
  m.map.Bounds({0, -8, 0}, {1023, 63, 1023});
  m.RaceTables().AiTable();
  for (int p = 0; p < protos; ++p) {
    TileLook look;
    // Index 0 is taken, so p = 3 becomes prototype 4: this test and the one for a tile's top below
    // pick out the same prototypes.
    look.kind = (p % 4 == 3) ? 0 : 1;
    look.colour = 0x406080u + static_cast<uint32_t>(p) * 0x010203u;
    look.frames = (p % 50 == 0) ? 4 : 1;
    m.TileProto("tiles/gen/t" + std::to_string(p) + ".til", look);
  }
  for (int i = 0; i < tiles; ++i) {
    const int16_t proto = static_cast<int16_t>(1 + i % protos);
    // Rows of 200 tiles: i = 450 lies at x = 200, z = 8.
    const int32_t x = (i % 200) * 4, z = (i / 200) * 4;
    const int32_t top = (proto % 4 == 0) ? 12 : 0;  // the walls rise
    m.Tile(proto, {x, 0, z}, {x + 4, top, z + 4});
  }
  for (int s = 0; s < sprites; ++s) {
    FigureLook look;
    look.colour = 0x204080u + static_cast<uint32_t>(s) * 0x0a0b0cu;
    m.Sprite("sprites/gen/s" + std::to_string(s) + ".spr", look);
  }
  // Half the sprites, rounded down but at least one, go to actors: 5 sprites give 2 actor
  // prototypes and 3 items.
  const int actorProtos = std::max(1, sprites / 2);
  for (int s = 0; s < sprites; ++s) {
    const bool actor = s < actorProtos;
    EshBuilder props;
    props.String("Sprite", "sprites/gen/s" + std::to_string(s));
    if (actor) props.Nested("Attributes", SheetProps({5, 6, 5, 5, 5, 6, 5}, 20));
    m.Prototype("entities/gen/e" + std::to_string(s) + ".ent", actor ? "Actor" : "GenericItem", props);
  }
  m.SpawnPoint({400, 0, 200}, 0);
  for (int e = 0; e < entityCount; ++e) {
    const int s = e % sprites;
    const bool actor = s < actorProtos;
    // The steps scatter the entities: e = 30 stands at x = 310, z = 390. 37 and 800 have no common
    // factor, so a cell comes up again only after 800 entities.
    const Cell cell = {(e * 37) % 800, 0, (e * 53) % 400};
    const std::string path = "entities/gen/e" + std::to_string(s) + ".ent";
    if (actor) {
      m.Actor(path, cell, 1 + e % 3);
    } else {
      m.Placed("GenericItem", path, cell);
    }
  }
  return m;
}

}  // namespace fixture
