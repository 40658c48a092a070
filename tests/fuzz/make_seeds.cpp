// Writes the first inputs of every fuzz target, made by the fixture builders: one folder per
// target under the folder given, one file per seed.
//   fuzz_seeds <folder>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "campaign/campaign_fixture.h"
#include "fuzz_input.h"
#include "kelvrun/unit_sprite.h"
#include "support/bytes.h"
#include "support/campaign_builder.h"
#include "support/campaign_screen_art.h"
#include "support/esbin_builder.h"
#include "support/esh_builder.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "support/jpeg_fixture.h"
#include "support/mission_builder.h"
#include "support/mp3_fixture.h"
#include "support/png_builder.h"
#include "support/script_builder.h"
#include "support/sprite_builder.h"
#include "support/tile_builder.h"
#include "support/wav_builder.h"
#include "support/world_builder.h"
#include "support/zar_builder.h"
#include "support/zip_builder.h"

namespace {

using fixture::Bytes;

// Builds small files with the fixture builders and writes them as starting inputs, in one
// subfolder per target. Each group function makes its bytes in memory or reads them back from a
// temporary tree, then passes them to Seed. Seed takes the output root from this variable, so main
// sets it before calling the groups. Where a target spends its first byte on choosing a reader,
// Selected puts that byte in front, and its number has to match the cases in that target.
std::string g_folder;

// Target and name together form the path, so two seeds of one target need different names.
void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
  fixture::WriteFile(g_folder + "/" + target + "/" + name, bytes);
}

// The string's length ends the text, so NUL bytes inside a std::string are kept; a plain literal
// passed here stops at its first NUL.
void Seed(const std::string& target, const std::string& name, const std::string& text) {
  Seed(target, name, Bytes(text.begin(), text.end()));
}

// A seed for a target whose first byte chooses the reader.
Bytes Selected(uint8_t selector, const Bytes& bytes) {
  // The whole buffer is filled with the selector, then everything after the first byte is
  // overwritten: selector 2 with {7, 8} gives {2, 7, 8}. Empty bytes give the selector alone.
  Bytes out(bytes.size() + 1, selector);
  std::copy(bytes.begin(), bytes.end(), out.begin() + 1);
  return out;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

fixture::Picture Figure(int width, int height) { return fixture::FigurePicture(width, height, 0x4080C0, 0, 1, 4); }

// Gives each typed getter of the esh target a property of its own kind to find, with strings in a
// plain and a wide form. The nested block has properties too, so the target's recursion has
// something to visit.
fixture::EshBuilder EveryType() {
  fixture::EshBuilder inner;
  inner.Int("count", 3).String("label", "inner");
  fixture::EshBuilder props;
  props.Bool("on", true).Float("speed", 1.5f).Int("Level", 3).Vec3("at", 1, 2, 3);
  props.Colour("tint", {0.5f, 0.25f, 1, 1, 0}).Frame("frame").Rect("box", 0, 0, 16, 8);
  props.String("name", "plain").WideString("wide", "wide text").Nested("inner", inner);
  return props;
}

// Holds the names the rule sheet target asks for: Attributes, Modifiers, Level and Hand1, on top
// of a weapon's own properties. If a name changes on one side alone, the target's lookup finds
// nothing and that reader gets no seed.
fixture::EshBuilder Combatant() {
  fixture::EsbinBuilder record;
  record.Int(fixture::kAttribsArmorClass, 15).Threshold(0, 3).Resistance(1, 20).Skill(3, 40).Tag(3).Trait(2);
  fixture::EshBuilder effect;
  // The binary record travels as the raw payload of a string-typed property inside the Effect
  // block.
  effect.Raw("esbin", fixture::kTypeString, record.Build());
  fixture::EshBuilder props = fixture::WeaponProps("Rifle", 8, 20, 10, "7mm");
  props.Nested("Mode[1]", fixture::EshBuilder().Bool("Enable this mode", true).String("Range Class", "Melee"));
  props.Nested("Effect", effect);
  props.Nested("Attributes", fixture::SheetProps({6, 6, 6, 5, 5, 6, 5}, 40));
  props.Nested("Modifiers", fixture::EshBuilder().Nested("Stats", fixture::EshBuilder().Int("endurance", 2)));
  props.Int("Level", 3);
  fixture::SlotEntity(props, "Hand1", "Weapon", fixture::WeaponProps("Pistol", 2, 6, 8, "9mm"));
  return props;
}

Bytes ScriptWorld() {
  fixture::AmbientSoundSpec wind;
  wind.name = "wind";
  wind.sounds = {"sound/wind1", "sound/wind2"};
  // Names the zone added to the script below, so the ambient sound refers to one that exists.
  wind.zone = "camp";
  wind.names = {"a"};
  fixture::SpeechNodeSpec node;
  node.name = "greet";
  node.lines[0] = "Hello";
  node.events[0] = "Click";
  fixture::MinimapObjSpec goal;
  goal.name = "goal";
  fixture::TriggerSpec start;
  start.name = "start";
  start.If("Timer", fixture::EshBuilder().Raw("is", fixture::kTypeQualified, fixture::QualifiedPayload(1, 5, 5)))
      .Do("Wait", fixture::EshBuilder().Float("Seconds", 2));
  fixture::TriggerSpec talk;
  talk.name = "talk";
  talk.repeatable = true;
  talk.If("Player Dead", fixture::EshBuilder().Raw("Player", fixture::kTypePlayerRef, fixture::PlayerRefPayload(1)))
      .Do("Display Message", fixture::EshBuilder().Raw("Text", fixture::kTypeStringPair,
                                                          fixture::StringPairPayload("gui", "done")));
  fixture::ScriptBuilder script;
  script.Zone("camp", {0, 0, 0}, {8, 2, 8}).Team("Squad").Team("Raiders");
  script.SpeechList(fixture::Relations().Mutual(0, 1, -10)).Player("Hero", 2, 0).SpeechNode(node);
  script.Ambient(wind).Music("theme", {"x"}).Minimap(goal).Triggers({start, talk});
  fixture::WorldBuilder world;
  return script.AddTo(world).Build();
}

void Archives() {
  fixture::ZipBuilder zip;
  zip.Stored("tables/races.txt", std::string("Races { \"Human\" }\n"));
  zip.Deflated("sound/game/door.wav", fixture::Wav16(fixture::Constant(64, 1, 100), 1, 22050));
  zip.Deflated("gui/font/readme.txt", std::string(300, 'a'));
  Seed("archive", "mixed.iwk", zip.Build());
  fixture::ZipBuilder one;
  one.Stored("iwk.cfg", std::string("{game.runMode}{1}\n"));
  // A ZIP comment lies behind the fixed fields of the end record, so a reader can't expect that
  // record at a fixed distance from the end of the file.
  one.comment = "archive comment";
  Seed("archive", "one.iwk", one.Build());
}

void Blocks() {
  // The reader target takes its operations from the input itself, so these fields are material and
  // not a script: whichever byte it has reached is the next operation.
  fixture::ByteWriter w;
  w.Token("<esh>", 1).U32(2).Tagged("wide", true).Prefixed("plain").I16(-2).F32(0.5f).CStr("end");
  Seed("reader", "mixed", w.bytes);
  Seed("reader", "props", EveryType().Build());
  Seed("esh", "every_type", EveryType().Build());
  Seed("esh", "wide_names", fixture::EshBuilder().Version(2).WideName().Int("n", 1).Build());
  // In the entity file target, selector 0 reads a single entity block and 1 an entity list.
  Seed("entity_file", "unit.ent", Selected(0, fixture::EntityFileBytes("Actor", EveryType())));
  Seed("entity_file", "wide.ent", Selected(0, fixture::EntityFileBytes("Weapon", EveryType(), 2, true)));
  fixture::EntityListBuilder list;
  list.Entity("Actor", EveryType()).Empty().Entity("Light", fixture::EshBuilder().Float("radius", 4));
  Seed("entity_file", "list", Selected(1, list.Build()));
  fixture::EntityListBuilder old;
  old.Version(1).Entity("Door", fixture::EshBuilder().Bool("open", false));
  old.secondTable = {"second"};
  Seed("entity_file", "old_list", Selected(1, old.Build()));
  Seed("rule_sheet", "combatant.ent", fixture::EntityFileBytes("Weapon", Combatant()));
  // This sheet has Attributes alone, so the target skips the modifiers, the stored level and the
  // held item.
  Seed("rule_sheet", "sheet.ent", fixture::EntityFileBytes("Actor", fixture::EshBuilder().Nested(
                                                                         "Attributes", fixture::SheetProps({5, 5, 5, 5, 5, 5, 5}))));
}

void Images() {
  std::vector<uint32_t> shared;
  fixture::ZarSpec own = fixture::ZarFromPicture(Figure(12, 16));
  Seed("zar", "own_palette.zar", fixture::ZarBytes(own));
  fixture::ZarSpec plain = fixture::ZarFromPicture(Figure(9, 7), &shared);
  Seed("zar", "shared_palette.zar", fixture::ZarBytes(plain));
  // Only the version changes after the first seed was written, so both files come from the same
  // picture.
  own.version = 3;
  Seed("zar", "version3.zar", fixture::ZarBytes(own));
  Seed("tile", "figure.til", fixture::TileBytes(fixture::TileFromPicture(Figure(16, 12), 4, 2)));
  fixture::TileSpec two = fixture::TileFromPicture(Figure(8, 8), 0, 0);
  two.frames.push_back(two.frames[0]);
  two.version = 8;
  Seed("tile", "two_frames.til", fixture::TileBytes(two));

  // Six pixels of four bytes each make up the 24 bytes.
  Seed("png", "rgba.png", fixture::PngRgba(3, 2, Bytes(24, 200)));
  fixture::PngSpec palette;
  palette.width = 4;
  palette.height = 2;
  // Colour type 3 is PNG's indexed form, so the eight samples below are palette indices for 4 x 2
  // pixels. The palette has two colours, which limits them to 0 and 1.
  palette.colourType = 3;
  palette.writePalette = true;
  palette.palette = {255, 0, 0, 0, 255, 0};
  palette.writeTransparency = true;
  // One alpha value for two colours: PNG takes the entries left out as opaque, so index 0 is about
  // half transparent and index 1 solid.
  palette.transparency = {128};
  palette.samples = {0, 1, 0, 1, 1, 0, 1, 0};
  // One filter per row: 1 predicts from the pixel to the left, 2 from the row above.
  palette.filters = {1, 2};
  Seed("png", "palette.png", fixture::BuildPng(palette));
  // Both 17 and 9 are one more than a multiple of 8, so the picture doesn't fill its last JPEG
  // blocks. The pattern wraps at a byte: i = 37 gives 259, stored as 3.
  std::vector<uint8_t> rgb(17 * 9 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  Seed("jpeg", "photo.jpg", fixture::EncodeJpeg(17, 9, rgb, 75));
  Seed("jpeg", "small.jpg", fixture::EncodeJpeg(8, 8, Bytes(8 * 8 * 3, 90), 30));
  // What a decoder may leave unwritten and read all the same: a quantisation table a component
  // names but no segment gives, the coefficients of a progressive frame without scans. The
  // target decodes every input under two different fills of fresh memory. Then a 16-bit table
  // whose products with the largest DC steps pass the range of int.
  fixture::RawJpeg unsetTable;
  // The frame names table 1 while the file defines table 0 alone.
  unsetTable.frameTable = 1;
  unsetTable.definedTables = {0};
  Seed("jpeg", "unset_table.jpg", fixture::BuildRawJpeg(unsetTable));
  fixture::RawJpeg noScans;
  noScans.progressive = true;
  noScans.definedTables = {0};
  noScans.scan = false;
  Seed("jpeg", "no_scans.jpg", fixture::BuildRawJpeg(noScans));
  fixture::RawJpeg wideTable;
  wideTable.definedTables = {0};
  wideTable.quantValue = 65535;
  Seed("jpeg", "wide_table.jpg", fixture::BuildRawJpeg(wideTable));
}

void Sprites() {
  Bytes unit = fixture::SpriteBytes(kelvrun_test::UnitSprite());
  Seed("sprite", "unit.spr", unit);
  Seed("sprite", "gzip.spr", fixture::SpriteBytes(fixture::FigureSprite(2, 2, 2, 8, 12, fixture::Packing::kGzip)));
  Seed("sprite", "zlib.spr", fixture::SpriteBytes(fixture::FigureSprite(1, 3, 1, 6, 6, fixture::Packing::kZlib)));
  // The trim target leaves its keep list at the default for selector 0, names three animations for
  // 1, and for 2 names the same three with keepUnreferenced off. One sprite thus starts all three
  // settings.
  for (uint8_t selector = 0; selector < 3; ++selector) {
    Seed("sprite_trim", "unit" + std::to_string(selector) + ".spr", Selected(selector, unit));
  }
  Seed("sprite_trim", "figures.spr", Selected(1, fixture::SpriteBytes(fixture::FigureSprite(2, 2, 2, 8, 12))));
}

void Worlds() {
  Seed("world", "sample.mis", fixture::SampleMission().WorldBytes());
  fixture::WorldBuilder save;
  fixture::SaveHeaderSpec header;
  header.name = "quick save";
  save.SaveHeader(header);
  fixture::SavePrefixSpec prefix;
  // The save's name is set twice, in the header and in the prefix, and the two agree here.
  prefix.name = "quick save";
  prefix.strings = {"a"};
  prefix.lists = {{"b", "c"}};
  save.SavePrefix(prefix).MapManager(fixture::MapManagerBuilder().Proto("tiles/floor.til").Tile(0, {0, 0, 0, 4, 1, 4}));
  save.Entities(fixture::EntityListBuilder().Entity("Actor", EveryType()));
  Seed("world", "save.sav", save.Build());
  Seed("script", "script.mis", ScriptWorld());
  // The script target loads a whole world file, so the sample mission fits it unchanged.
  Seed("script", "sample.mis", fixture::SampleMission().WorldBytes());
}

void Sounds() {
  // The three sounds differ in sample format and in rate, so resampling starts from different
  // ratios.
  Seed("wav", "tone16.wav", fixture::Wav16(fixture::Tone(200, 2, 440, 8000, 22050), 2, 22050));
  // Eight-bit WAV samples are unsigned, which makes 128 silence.
  Seed("wav", "eight.wav", fixture::Wav8(Bytes(100, 128), 1, 11025));
  Seed("wav", "float.wav", fixture::WavFloat(std::vector<float>(64, 0.25f), 1, 48000));
  std::string error;
  Bytes mp3 = fixture::LameTone(22050, 1, 0.1, 440, &error);
  // Without encoded audio this seed is left out, but tagged.mp3 is still written and then holds
  // nothing between its tags.
  if (!mp3.empty()) Seed("mp3", "tone.mp3", mp3);
  Bytes tagged = fixture::Id3v2Tag(Bytes(20, 'x'), false);
  // The order matters: an ID3v2 tag goes ahead of the audio, and an ID3v1 tag is looked for at the
  // very end of a file.
  tagged.insert(tagged.end(), mp3.begin(), mp3.end());
  Bytes id3v1 = fixture::Id3v1Tag("title");
  tagged.insert(tagged.end(), id3v1.begin(), id3v1.end());
  Seed("mp3", "tagged.mp3", tagged);
}

void Texts() {
  fixture::MissionBuilder tables;
  tables.RaceTables().AiTable();
  const Bytes& races = tables.files.at("tables/races.txt");
  Seed("text_tables", "races.txt", Selected(0, races));
  Seed("text_tables", "aitable.txt", Selected(1, tables.files.at("tables/aitable.txt")));
  // The race file goes in twice: selector 0 parses it as race tables, while 2 runs the brace
  // helpers over it, starting with a search for a Races block.
  Seed("text_tables", "brace.txt", Selected(2, races));
  // The last value, -2147483649, is one below the smallest 32-bit integer. The other lines bring
  // padded digits, a comment and both kinds of line end.
  Seed("keys", "iwk.cfg", "{game.runMode}{1}\n{sound.sfxVolume}{ 50 }\r\n// comment\n{video.width}{-2147483649}\n");
  Seed("keys", "keys.cfg", "{modSelect1}{shift}\n{key.inventory}{I}\n");

  fixture::TempDir dir;
  // Selectors follow the interface target: 0 is a locale text, 1 the style file, 2 the cursor file
  // and 3 a font strip. The tree has to be written to disk before its files can be read back as
  // seeds.
  fixture::WriteGuiTree(dir.path);
  Seed("interface", "locale.txt", Selected(0, fixture::ReadFile(dir / "locale/gui/gui_text.txt")));
  // The first value runs across a line break before its brace closes.
  Seed("interface", "mission.txt", Selected(0, Text("title = {The long\n road}\ngoal = {Reach}\n")));
  Seed("interface", "style.cfg", Selected(1, fixture::ReadFile(dir / "gui/def_style.cfg")));
  Seed("interface", "cursors.cfg", Selected(2, fixture::ReadFile(dir / "gui/cursors.cfg")));
  Seed("interface", "font.png", Selected(3, fixture::ReadFile(dir / "gui/font/fnt_lite.png")));
}

void Campaigns() {
  fixture::CampaignFileBuilder cam = campaign_test::SmallCampaign();
  Seed("campaign_file", "small.cam", cam.Build());
  // One value for each of the 16 x 12 pixels, although the bitmap has 24 bits per pixel. The
  // pattern wraps from i = 20, where 260 is stored as 4.
  std::vector<uint8_t> green(16 * 12);
  for (size_t i = 0; i < green.size(); ++i) green[i] = static_cast<uint8_t>(i * 13);
  // The small campaign is already written, so these changes build on it without touching the first
  // seed.
  cam.bitmap = fixture::BmpBytes(16, 12, 24, green);
  cam.TileAt(1, 1).art = fixture::ZarFromPicture(Figure(6, 5));
  cam.values = {1, 0, 1};
  // One column by three rows matches the three values.
  cam.valueColumns = 1;
  cam.valueRows = 3;
  Seed("campaign_file", "art_and_terrain.cam", cam.Build());
  fixture::CampaignFileBuilder grey;
  grey.Grid(2, 1, 16);
  grey.bitmap = fixture::BmpBytes(4, 2, 8, {0, 64, 128, 255, 255, 128, 64, 0}, false);
  Seed("campaign_file", "grey_top_down.cam", grey.Build());
  fixture::CampaignFileBuilder reference;
  reference.reference = "campaigns/other.cam";
  reference.Core(fixture::CoreProps("Depot", "missions/depot.mis", 10, 10));
  Seed("campaign_file", "reference.cam", reference.Build());

  // Good rows stand beside odd ones: "bad;1" has two fields where the raider's entry has three,
  // the Wreck row ends in two empty fields, and the landscape paths have outer spaces or a
  // semicolon inside.
  Seed("campaign_tables", "campaign.txt",
       "// campaign lists\n"
       "forces {\n  { \"Raiders; a note ;1; 3; TRUE; n2\" \"entities/raider.ent;2;5\" \"bad;1\" }\n}\n"
       "cores { { \"Depot;missions/depot.mis;0;UnCovered;false\" } }\n"
       "specials { { \"Wreck;missions/wreck.mis;12;;\" } }\n"
       "landscapes { \" missions/desert.mis \" \"missions/a;b.mis\" }\n"
       "prefabs { { \"entities/ranger.ent\" } }\n"
       "quarterMaster { { \"start;3;items/ammo.ent\" } }\n"
       "recruitsPool { { \"mission01;entities/scout.ent;add\" } }\n");
  // The rows carry no quotes, and the only quote marks sit in a line comment. A parser that looked
  // for quotes before dropping comments would take this for the quoted form.
  Seed("campaign_tables", "plain_rules.txt",
       "\nquarterMaster { {start;3;items/ammo} {x;1;// \"quoted\"\n} }\nrecruitsPool { {m1;entities/a.ent;drop} }\n");
}

// A mission's world as a snapshot names it: the save header, the prefix and its entities.
fixture::Bytes Snapshot(const fixture::MissionBuilder& m) {
  fixture::SavePrefixSpec prefix;
  prefix.name = m.missionPath;
  prefix.time = 30;
  prefix.ticks = 900;
  fixture::SaveHeaderSpec header;
  header.name = "slot01";
  fixture::WorldBuilder save;
  save.SaveHeader(header).SavePrefix(prefix).Entities(m.entities);
  // The mission's further sections follow its entities in their own order.
  for (const Bytes& section : m.sections) save.Section(section);
  return save.Build();
}

void Saves() {
  fixture::CampaignSectionBuilder cam;
  cam.campaignPath = "campaigns/iwk.cam";
  cam.columns = 2;
  cam.rows = 1;
  // Matches the path of the snapshot that mission.sav adds below. The map.sav seed has no such
  // blob, so there the same section names a mission the file doesn't carry.
  cam.currentMission = "user/$$current$$/depot.sav";
  // Names and values pair up by position and are not in sorted order: b is 2 and a is 1.
  cam.varNames = {"b", "a"};
  cam.varValues = {"2", "1"};
  cam.cores = {{"Depot", 1, 2, 30, "missions/depot.mis", "Visited", true}};
  // A core with nothing but a name and a state, next to the fully described Depot.
  cam.rawCores.push_back(fixture::EshBuilder().String("Name", "Bare").String("State", "UnCovered", 9));
  fixture::RosterSectionBuilder roster;
  fixture::RosterMemberSpec member;
  member.entityPath = "entities/units/ranger.ent";
  member.hp = 40;
  member.maxHp = 60;
  member.pack = {{"knife", "", "", "entities/items/knife.ent", "", 1, -1, {}}, {"a", "b", "c", "d", "e", 4, -1, {}}};
  // The ranger carried his gear out of a mission: a rifle of his file's in hand, the pack again.
  fixture::RosterGearSpec gear;
  gear.held[0] = {"Weapon", "Rifle", "", "", "", 1, 7, fixture::EshBuilder().String("Display Name", "Rifle").Build()};
  gear.pack = member.pack;
  // The gear is copied into the member here, and the member into the roster below, so both have to
  // be filled in by then.
  member.gear = gear;
  // The second member keeps its defaults, which puts a bare entry after a full one.
  roster.members = {member, fixture::RosterMemberSpec{}};
  roster.pool = {"entities/units/scout.ent"};
  roster.stock = {{"a.ent", 1}};
  roster.gearCore = 0;

  fixture::SaveGameBuilder map;
  // A reference into the map's own header, so the edits below go straight into the save.
  fixture::SaveHeaderBuilder& h = *map.header;
  h.saveName = "slot01";
  h.title = "Ranger";
  h.dateLine = "Jan 1 2197.  06:29";
  h.images[0] = {8, 3, fixture::CubePicture(8, 3, 1)};
  // Index 1 is skipped, so the picture set has a gap between its first and third entries.
  h.images[2] = {70, 2, fixture::CubePicture(70, 2, 2)};
  h.ids = {1, 2, 0, 0, 0, 0};
  map.blobs.push_back({"user/$$current$$/save.cam", cam.Build()});
  // The roster trails the blob list here; mission.sav carries the same bytes as a named blob
  // instead.
  map.trailingRoster = roster.Build();
  Seed("save", "map.sav", map.Build());

  fixture::SaveGameBuilder mission;
  mission.blobs.push_back({"user/$$current$$/save.cam", cam.Build()});
  mission.blobs.push_back({"user/$$current$$/depot.sav", Snapshot(fixture::SampleMission())});
  mission.blobs.push_back({"user/$$current$$/roster.vx4k", roster.Build()});
  Seed("save", "mission.sav", mission.Build());

  fixture::SaveGameBuilder shipped;
  // Removes the header the builder starts with. This seed also names its campaign blob without the
  // folder the others use.
  shipped.header.reset();
  shipped.blobs.push_back({"save.cam", cam.Build()});
  Seed("save", "shipped.sav", shipped.Build());

  // The save_world target lays its input over this same sample mission, so the entities in these
  // saves agree with the ones it has loaded. Selector 0 marks a whole file.
  const fixture::MissionBuilder m = fixture::SampleMission();
  Seed("save_world", "snapshot.sav", Selected(0, Snapshot(m)));
  fixture::SavePrefixSpec prefix;
  prefix.name = "Quick save";
  prefix.wide = false;
  prefix.strings = {"a"};
  prefix.lists = {{"b", "c"}};
  fixture::WorldBuilder plain;
  plain.SavePrefix(prefix).Entities(m.entities);
  Seed("save_world", "no_header.sav", Selected(0, plain.Build()));
  // Selector 1 takes the bare stream, and the target packs it into a container itself. A file from
  // Build here would end up packed twice.
  Seed("save_world", "stream", Selected(1, plain.Stream()));
  fixture::WorldBuilder scripted;
  // Adds a script section with one team and an empty trigger list.
  scripted.SavePrefix(prefix).Entities(m.entities).Section(fixture::ScriptBuilder().Team("Squad").Triggers({}).Build());
  Seed("save_world", "scripted_stream", Selected(1, scripted.Stream()));
}

// The general files of the locale, cut apart by NUL bytes in their order.
void Locales() {
  fixture::TempDir dir;
  fixture::WriteGuiTree(dir.path);
  fixture::WriteCampaignScreenArt(dir.path);
  Bytes joined;
  // Walks the same list as the locale target, which hands out the pieces by position alone.
  for (const char* file : fuzz::kLocaleFiles) {
    std::error_code ec;
    const std::string path = dir / ("locale/" + std::string(file));
    // The error code keeps a failed lookup from throwing; the file then counts as absent.
    if (std::filesystem::exists(path, ec)) {
      const Bytes text = fixture::ReadFile(path);
      joined.insert(joined.end(), text.begin(), text.end());
    }
    // Written for absent files too. Without it, each later text would move up one place and be
    // loaded under another file's name.
    joined.push_back(0);
  }
  Seed("locale", "gui_tree", joined);
  // The NUL is added as a character of its own, since a literal turned into a string would end
  // there. It splits the text over the first two files, leaving the other seventeen empty. The key
  // "late" is defined in both, so the first value, x, is the one to win, and "noclose" opens a
  // brace that its file never closes.
  Seed("locale", "edges", std::string("// comment\n{wrapped} = {a {b} c} tail\r\nkey with space = {kept}\n"
                                     "= {no key}\nlate = {x}\nnoclose = {y\n") + '\0' + "late = {second}\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  g_folder = argv[1];
  std::error_code ec;
  // Clears out seeds left by an earlier run, along with everything else below the path given, so
  // the argument must name a folder kept for this purpose. A folder that doesn't exist yet is no
  // error.
  std::filesystem::remove_all(g_folder, ec);
  Archives();
  Blocks();
  Images();
  Sprites();
  Worlds();
  Sounds();
  Texts();
  Campaigns();
  Saves();
  Locales();
  return 0;
}
