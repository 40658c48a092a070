// korvane's help text.
#include <string>

#include "app/options.h"

namespace game {

namespace {

// An option line: the option column is 39 wide after two blanks; continuation lines of the
// description start in the same column.
struct UsageLine {
  // An empty string, unlike null, marks a row whose description is printed as it stands, without
  // columns; the --lights row therefore brings its own two leading blanks.
  const char* option;  // null: an empty line and a group header follow in `description`
  // The first "%s" in here becomes the default asset root; only the --tiles row has one. A header
  // row holds just the number, so "9" prints as "-- milestone 9 --".
  const char* description;
  // Rows of two strings leave this null and print a single line. A newline inside splits it
  // further: the --difficulty row has one, so its description takes three lines in all.
  const char* more = nullptr;
};

// Rows print in this order, and a header covers the rows up to the next header, so the place of a
// new row decides its group. Options must stay under 39 characters, because Padded never cuts and
// a longer one would touch its description; the longest now, the --ui-press row, has 37. The table
// is help text private to this file, so a row here does not make an option work.
const UsageLine kUsageLines[] = {
    {"--help", "this text"},
    {"--tiles <d> --sprites <d> --ents <d>", "asset roots (default %s)"},
    {"--assets <d>", "one root for tiles, sprites and entities"},
    {"--image-dump <rel>[:<out.png>]", "decode one image to PNG, then stop"},
    {"--archive <f.iwk>", "mount another archive over the root"},
    {"--resources-verbose", "list every mount"},
    {"--inside x,z | x,y,z", "roof-fade inside point, in cells"},
    {"--time HH:MM", "start time of day, 00:00 to 23:59"},
    {"--inside-k K", "roof-fade radius scale, 0 or more (default 3.0)"},
    {"--centre x,z | x,y,z", "start the camera on this cell"},
    {"--size w,h", "window size, each from 64 to 16384 (default 1024x768)"},
    {"--threads N", "threads that draw the world, 1 to 64 (default KORVANE_THREADS, else the machine's, up to 8)"},
    {"--frames N", "run N ticks then exit"},
    {"--screenshot <p.png>", "write the last frame"},
    {"--shot-at N:<p.png>", "write frame N"},
    {"--click N:x,y", "click at frame N"},
    {"--scroll N:dx,dy", "scroll the camera at frame N"},
    {"--bench N", "N frames, scrolling, then fps"},
    {"--headless", "no window, fixed 33 ms steps"},
    {"--no-interp", "draw entities at their tick positions"},
    {"--trace-screen i[,j...]", "trace these entities' screen boxes"},
    {nullptr, "9"},
    {"--gui <d>", "interface data root (default: --ents)"},
    {"--no-ui", "no interface"},
    {"--ui-screen N:<name>", "open inventory|character|wristdeck|", "knackbook|menu|none"},
    {"--ui-action N:<keys.cfg action>", "run a key action"},
    {"--ui-hover N:x,y", "move the pointer over the interface"},
    {"--ui-click N:x,y", "click the interface"},
    {"--ui-press N:x,y / --ui-release N:x,y", "press / release a mouse button there"},
    {"--ui-drag N:x0,y0,x1,y1", "drag across the interface"},
    {"--fps", "print the frame rate every second"},
    {"--trace", "animation trace with each screenshot"},
    {"--manifest <f>", "write the mission's asset files, then stop"},
    {"--squad <e1,e2,..>", "place these entities at the spawn point"},
    {"--campaign-start", "leave out the map's own squad"},
    {"--issue / --no-issue", "quartermaster's first issue to the",
     "squad (default: on with --campaign-start)"},
    {"--use N:i", "the selection uses entity i"},
    {nullptr, "18"},
    {"--talk N:i", "talk to entity i"},
    {"--skill N:<name>[,i]", "use a skill, on entity i when given"},
    {"--run-mode 0|1|2", "iwk.cfg game.runMode: walk/smart/run"},
    {"--give N:i,<ent path>[,count]", "put items into entity i's pack"},
    {"--hurt N:i,<hp>", "set entity i's hit points"},
    {"--cursor N:i | N:x,y", "point at an entity or a pixel"},
    {"--loot-take N:i / --loot-put N:i", "move one item of the loot view"},
    {"--loot-all N:1  --loot-close N:1", "take everything / close the loot view"},
    {"--loot-dump", "print the loot view after the run"},
    {"--entity-dump [substr]", "print the placed entities, then stop"},
    {"--select N:i", "select entity i"},
    {"--move N:x,z", "walk the selection to a cell"},
    {"--run N:x,z", "run the selection to a cell"},
    {"--posture N:Stand|Crouch|Prone", "posture of the selection"},
    {"--path", "draw the focus entity's path"},
    {"--nav-png <p.png>", "write the navigation grid as an image"},
    {"--follow", "keep the focus entity centred"},
    {nullptr, "10"},
    {"--triggers", "print the mission's triggers, then stop"},
    {nullptr, "11"},
    {"--ai-dump", "print the AI states, then stop"},
    {"--difficulty 0..4|easy|normal|hard", "how hard the enemy hits",
     "(0 easy .. 4, 1 is the default;\nany other number above 0 is the factor itself)"},
    {"--weapon-dump [substr]", "print the weapons, then stop"},
    {"--ent-props <path>", "print an entity file's properties"},
    {"--entities [--stats]", "dump every combatant as an ENT record"},
    {"--trace-ai", "trace the AI's decisions"},
    {"--trace-detect", "trace detection checks"},
    {"--sentry N:i,off|scout|on", "sentry mode of entity i"},
    {"--posture-at N:i,Stand|Crouch|Prone", "posture of entity i"},
    {"--script-log", "echo the trigger engine's log"},
    {"--no-script", "switch the triggers off"},
    {"--speech N:<tag>=<node>", "play a speech node"},
    {"--kill N:<tag>", "kill a tagged entity"},
    {"--setvar N:<name>=<value>", "set a script variable"},
    {"--teleport N:<tag>,x,z", "move a tagged entity to a cell"},
    {"--trace-move", "trace movement"},
    {nullptr, "8"},
    {"--attack N:i", "the selection attacks entity i"},
    {"--mode N:single|burst|swing|...", "weapon mode of the selection"},
    {"--turnbased N:on|off", "turn-based rounds on or off"},
    {"--endturn N:1", "end the current turn"},
    {"--seed S / --seed-at N:S", "combat random seed (default 1)"},
    {"--trace-combat", "trace every attack"},
    {"--no-ai", "switch the AI off"},
    {"--hud", "draw the combat console"},
    {"--place N:i,x,z", "put entity i on a cell"},
    {"--hittest N:target,count", "fire shots and count the hits"},
    {"--trace-every N", "trace every N frames, N from 1"},
    {"--shot-every T:<prefix>", "a screenshot every T ticks, T from 1"},
    {"", "  --lights on|off  --light-base clock|map|white  --markers"},
    {nullptr, "13"},
    {"--no-sound", "no mixer"},
    {"--audio-log", "log every sound event"},
    {"--sprite-manifest <f>", "write the sprite sequences used"},
    {"--audio-dump <p.wav>", "mix offline into a WAV file"},
    {"--audio-volumes m,mu,sfx,sp", "the four iwk.cfg buses, 0..100"},
    {nullptr, "16"},
    {"--click N:x,y[,shift][,ctrl][,right]", "a real click, through the mouse path"},
    {"--band N:x0,y0,x1,y1", "band selection of that box"},
};

// A gesture and what it does. The columns are narrower than those of the options: two blanks and
// 28 characters, so the action starts after 30. There are no header rows here, and a gesture must
// not be null, since Padded builds a string from it.
struct KeyLine {
  const char* gesture;
  const char* action;
  const char* more = nullptr;
};

// Rows print in this order under one heading. Gestures have to fit in 28 characters; "left click
// on a squad member" has exactly that many.
const KeyLine kKeyLines[] = {
    {"left click on ground", "move the selection (walk)"},
    {"shift + left click", "run there"},
    {"ctrl + left click", "force move to the same level"},
    {"left click on a squad member", "select just him"},
    {"shift + left click on him", "add / remove him (keys.cfg modSelect1..6)"},
    {"left click on an enemy", "fire the active weapon at him"},
    {"right click", "fire (ctrl-right = force fire)"},
    {"left drag (over 15 px)", "band-select every member inside the box"},
    {"click a game-bar squad tab", "select that member"},
    {"double-click a squad tab", "centre the view on him"},
    {"F1-F6 / shift+F1-F6", "select / add member 1-6"},
    {"F12", "select the whole squad"},
    {"F7-F11 / ctrl+F7-F11", "recall / store a selection grouping"},
    {"space", "next member, and centre on him"},
    {"arrows, screen edge", "scroll"},
    {"escape", "menu"},
    {"I S C P M", "inventory knackbook character wristdeck map"},
    {"Q A Z  W  R  Y  U  back", "stand crouch prone, stop, reload, weapon mode,",
     "swap hands, end turn"},
    {", . /", "sentry off / scout / on"},
    {"<alt>X", "quit"},
    {"1-8", "knackbook skills: sneak lockpick steal traps",
     "firstAid doctor science repair\n(right click cancels an armed skill cursor)"},
    {"left click on a villager", "talk to him (he needs a Click Speech node)"},
    {"the run rule", "iwk.cfg {game.runMode}: 0 always walk, 1 smart run,",
     "2 always run -- shift inverts"},
};

// Fills up with blanks on the right to `width`; text that is already as long or longer comes back
// whole.
std::string Padded(const std::string& text, size_t width) {
  std::string padded = text;
  // The test also guards the subtraction: the sizes are unsigned, so a longer text would wrap to a
  // huge count.
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

// One continuation line per "\n"-separated piece of `more` (none for null).
std::string ContinuationLines(const char* more, const std::string& indent) {
  std::string lines;
  if (more == nullptr) return lines;
  const std::string text = more;
  // An empty `more` gives no line, and neither does a newline at the very end, because `start` has
  // then reached the size. Two newlines in a row give a line of the indent alone.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    // The last piece has no newline after it and runs to the end of the text.
    if (end == std::string::npos) end = text.size();
    lines += indent + text.substr(start, end - start) + "\n";
    // Steps over the newline. After the last piece this lies one past the size, which ends the
    // loop.
    start = end + 1;
  }
  return lines;
}

// Puts `root` in place of the first "%s" and leaves the rest alone. This is a plain text
// replacement, not printf formatting, so any other percent sign in a description prints as it is.
std::string Substitute(const char* text, const char* root) {
  std::string out = text;
  size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, root);
  return out;
}

}  // namespace

// Builds the whole help text and returns it without printing. `defaultRoot` must not be null,
// because it is inserted into the --tiles row.
std::string UsageText(const char* defaultRoot) {
  std::string text =
      "usage: korvane <file.mis> [options]\n"
      "       korvane --campaign [--assets <core>] [--save-dir <d>] [options]\n"
      "       korvane            with nothing else: find the game (or ask for\n"
      "                          it) and start the campaign, as a double-click does\n";
  // 41 is the two leading blanks plus the option column of 39; the three numbers have to change
  // together or the continuation lines lose their alignment.
  const std::string indent(41, ' ');
  for (const UsageLine& line : kUsageLines) {
    // Null has to be ruled out first, since the next test reads the option's first character.
    if (!line.option) {
      text += std::string("\n  -- milestone ") + line.description + " --\n";
    } else if (!*line.option) {
      text += std::string(line.description) + "\n";
    } else {
      // "--help" has 6 characters and gets 33 blanks, so with the two in front its description
      // starts after 41. The root is filled in only here, so a "%s" in `more` would print
      // literally.
      text += "  " + Padded(line.option, 39) + Substitute(line.description, defaultRoot) + "\n";
      text += ContinuationLines(line.more, indent);
    }
  }
  text += "\nMOUSE AND KEYS\n";
  // Two leading blanks plus the gesture column of 28, matching the padding below.
  const std::string keyIndent(30, ' ');
  for (const KeyLine& line : kKeyLines) {
    std::string gesture = Padded(line.gesture, 28);
    // Padding adds nothing to a gesture of exactly 28 characters, so it gets one blank here and
    // its action starts one place further right than the others. A shorter gesture already ends in
    // a blank and is left alone.
    if (gesture.size() == 28 && gesture.back() != ' ') gesture += ' ';  // keep the columns apart
    text += "  " + gesture + line.action + "\n";
    text += ContinuationLines(line.more, keyIndent);
  }
  return text;
}

}  // namespace game
