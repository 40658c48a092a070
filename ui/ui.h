// The in-mission interface: owns the resource index, style, locale and cursors, and holds the
// state of the screens and the mouse.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/font.h"
#include "ui/locale.h"
#include "ui/resource_root.h"
#include "ui/style.h"

namespace game {

class Scene;
struct LiveEntity;

// The keys help page shows at most this many lines of the help file.
constexpr size_t kHelpLinesShown = 34;

// A cursor's image, asked of the resource index's image cache as it is drawn (the cache may
// empty a picture nobody asked for lately), and its hot spot.
struct CursorArt {
  std::string image;
  int32_t hotX = 0;
  int32_t hotY = 0;
};

class Ui {
 public:
  struct Rect {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
  };

  Ui();
  ~Ui();
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  // Starts the interface over a data root. A failure changes nothing.
  bool Init(const std::string& dataRoot, std::string* error);
  // Loads the text files of a mission (or of the tutorials) into the locale; only when ready.
  void LoadMissionStrings(const std::string& mission);
  void PushMessage(const std::string& line);
  // A w x h panel centred in the area above the game bar.
  Rect Modal(int w, int h) const;
  std::string TraceLayout() const;

  // Fills `cursors` from "gui/cursors.cfg" and then "gui/def_style.cfg".
  void LoadCursors();
  void DrawCursor(Canvas& canvas);
  void DrawPointer(Canvas& canvas, int x, int y);

  // Breaks a text into lines no wider than maxWidth in `font`, where it can; a lone word wider
  // than that stands on its own line. The two characters "\n" end a line and leave a blank one.
  static std::vector<std::string> Wrap(const Font& font, const std::string& text, int maxWidth);

  // Drawing over a mission frame (draw.cpp). `scene` may be null.
  void Draw(Scene* scene, uint8_t* rgba, int width, int height);
  void DrawFloatingText(Canvas& canvas, const LiveEntity& entity, const std::string& text, uint32_t colour,
                        const std::string& label);
  // What the interface remembers of a mission (groups, presses, popups, the last tab click,
  // the open screen) is dropped when the shell replaces the scene: it names the old entities.
  void SceneReplaced();

  // The cursor name for the pointer over whatever lies under it (cursor_pick.cpp).
  std::string PickCursor(const Scene* scene) const;

  // Mouse road (mouse.cpp): each returns true when the interface took the event.
  bool MouseMove(int x, int y);
  bool MouseDown(Scene* scene, int x, int y, bool right);
  bool MouseUp(Scene* scene, int x, int y, bool right);
  bool SyntheticDrag(Scene* scene, int x0, int y0, int x1, int y1);
  // The item slot under a point for the focus entity: 0 hand 1, 1 hand 2, 2 armour, 3 + n pack
  // row n, -2 nothing.
  int HitSlot(const Scene* scene, int x, int y, int* entity) const;
  int HitLootRow(int x, int y, int* side) const;

  // The action vocabulary (actions.cpp): true when the name is known.
  bool Action(Scene* scene, const std::string& name);
  std::vector<int> SquadList(const Scene* scene) const;

  // Game bar (game_bar.cpp).
  void DrawGameBar(Scene* scene, Canvas& canvas);
  void DrawHandSlot(Scene* scene, Canvas& canvas, int entity, int x, int y, int hand);
  void DrawDragGhost(Canvas& canvas);
  void DrawMessages(Canvas& canvas, int x, int y);
  bool DrawItemIcon(Scene* scene, Canvas& canvas, const std::string& spritePath, bool big, int x, int y, int w,
                    int h);

  // Game menu and its pages (game_menu.cpp).
  bool MenuButtonRect(int i, int* x0, int* y0, int* x1, int* y1);
  void DrawMenu(Canvas& canvas);
  void DrawMenuPage(Canvas& canvas);
  void LoadHelpLines();
  // The locale text of a key without its markup, for tooltips.
  std::string HelpText(const std::string& key);

  // Wristdeck with the objective list and the minimap (wristdeck.cpp), the debrief
  // (debrief.cpp), and the texts over the world with the tooltip (world_texts.cpp).
  void DrawWristdeck(Scene* scene, Canvas& canvas);
  void DrawObjectiveList(Scene* scene, Canvas& canvas, int x, int y, int width);
  // The minimap in the bar's left panel, (x, y) the bar's top-left corner.
  void DrawMinimap(Scene* scene, Canvas& canvas, int x, int y);
  void DrawDebrief(Scene* scene, Canvas& canvas);
  void DrawSpeech(Scene* scene, Canvas& canvas);
  void DrawWorldText(Scene* scene, Canvas& canvas);
  void DrawObjectivePopup(Scene* scene, Canvas& canvas);
  void DrawTooltip(Canvas& canvas);
  // A left press on the minimap's zoom glyphs or the world text's close light; true when taken.
  bool MinimapZoomPress(int x, int y);
  bool WorldTextPress(Scene* scene, int x, int y);
  // Character screen (character_screen.cpp): the focus entity's sheet, for reading only.
  void DrawCharacter(Scene* scene, Canvas& canvas);
  // Knackbook (knackbook.cpp): eight skill buttons and a close button at the right edge; a
  // button performs the action of its skill. False for i outside 0..7 (outputs untouched).
  bool KnackbookButtonRect(int i, int* x0, int* y0, int* x1, int* y1);
  void DrawKnackbook(Scene* scene, Canvas& canvas);
  bool KnackbookPress(Scene* scene, int x, int y);

  std::unique_ptr<ResourceRoot> root;
  Style style;
  Locale locale;
  bool ready = false;
  std::string statusLine;
  int viewportWidth = 1024;
  int viewportHeight = 768;
  int pointerX = -1;
  int pointerY = -1;
  int screen = 0;
  bool pressed = false;
  bool dragging = false;
  int pressX = 0;
  int pressY = 0;
  int dragX = 0;
  int dragY = 0;
  int pressEntity = -1;
  int pressSlot = -1;
  std::string dragLabel;
  int lootSide = -1;
  int lootRow = -1;
  std::string tooltip;
  std::vector<std::string> messages;
  std::string frameTrace;
  int hoveredTab = -1;
  int lastMenuButton = -1;
  int menuRequest = -1;
  bool barShowsMessages = false;
  int packScroll = 0;
  std::vector<Rect> packRowRects;
  std::vector<Rect> wellRects;
  std::vector<Rect> lootLeftRects;
  std::vector<Rect> lootRightRects;
  Rect takeAllRect;
  Rect closeRect;
  int lootLeftScroll = 0;
  int lootRightScroll = 0;
  int64_t cameraX = 0;
  int64_t cameraY = 0;
  int minimapZoom = 1;
  Rect minimapRect;
  Rect worldTextRect;
  int64_t popupUntil = 0;
  int64_t clockMs = 0;
  bool shiftHeld = false;
  bool ctrlHeld = false;
  int lastTab = -1;
  int64_t lastTabClickMs = -100000;
  int centreRequest = -1;
  std::array<std::vector<int>, 5> groups;
  // The first lines of the help file, as many as the keys help page shows.
  std::vector<std::string> helpLines;
  // The mixer's four bus volumes, copied in by the shell every frame; the sound-options page
  // shows them and changes nothing.
  std::array<int, 4> shownVolumes{100, 100, 100, 100};
  Rect pageDoneRect;
  std::map<std::string, CursorArt> cursors;
  std::string cursorName = "normal";
  std::string armedSkill;
  int formationMode = 0;
  bool suppressDebrief = false;

  // Inventory and loot screens (inventory_screen.cpp, loot_screen.cpp), and what an item press
  // holds on to (mouse.cpp, item_press.cpp): a release moves the pressed item only while the screen that took
  // the press is open and its slot or row still holds that item.
  void DrawInventory(Scene* scene, Canvas& canvas);
  void DrawLoot(Scene* scene, Canvas& canvas);
  // A key telling one item from another, for slot `slot` of the entity as HitSlot numbers them
  // (or pack row `slot` - 3); empty when nothing is there.
  static std::string SlotItemKey(const Scene* scene, int entity, int slot);
  std::string pressItem;
  int pressScreen = 0;
  // The inventory's pack column, rows and the free space under them: a drop there that hits no
  // row goes to the end of the pack, so that a pack with room left (or none yet) takes items.
  Rect packAreaRect;

 private:
  // Ends a press and forgets what it held, loot row included.
  void DropPress();
  // Opens `target`, or closes it when it is already open; any press is dropped.
  void ToggleScreen(int target);
  bool BarClick(Scene* scene, int x, int y);
  bool MenuClick(int x, int y);
};

// Whether the point lies in the rectangle (right and bottom edges outside).
inline bool Inside(const Ui::Rect& r, int x, int y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; }

// Whether `index` names one of the scene's entities (false without a scene): the interface keeps
// entity indices across frames and checks them before every use.
bool ValidEntity(const Scene* scene, int index);

}  // namespace game
