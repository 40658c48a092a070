// The SDL events of a frame: quit, window size, keys and the mouse.
#include <SDL.h>

#include <cstring>

#include "app/app.h"
#include "app/campaign_shell.h"
#include "app/frame_loop.h"
#include "app/ui_input.h"
#include "app/world_input.h"

namespace game {
namespace {

struct KeyBinding {
  int32_t code;
  const char* action;
};

// Fixed: no key-binding file is read.
constexpr KeyBinding kKeyActions[] = {
    {8, "characterEndTurn/stop"}, {27, "menu"},
    {32, "cycleMembers"},         {44, "sentryOff"},
    {46, "sentryScout"},          {47, "sentryOn"},
    {49, "sneak"},                {50, "lockpick"},
    {51, "steal"},                {52, "traps"},
    {53, "firstAid"},             {54, "doctor"},
    {55, "science"},              {56, "repair"},
    {97, "crouch"},               {99, "character"},
    {105, "inventory"},           {109, "wristdeckMap"},
    {112, "wristdeck"},           {113, "stand"},
    {114, "reload"},              {115, "knackbook"},
    {117, "swapHands"},           {119, "stop"},
    {121, "cycleWeaponModes"},    {122, "prone"},
    {0x4000003A, "select1"},      {0x4000003B, "select2"},
    {0x4000003C, "select3"},      {0x4000003D, "select4"},
    {0x4000003E, "select5"},      {0x4000003F, "select6"},
    {0x40000040, "recallGroup1"}, {0x40000041, "recallGroup2"},
    {0x40000042, "recallGroup3"}, {0x40000043, "recallGroup4"},
    {0x40000044, "recallGroup5"}, {0x40000045, "selectAll"},
};

constexpr uint16_t kShiftMask = 0x0003;
constexpr uint16_t kControlMask = 0x00C0;
constexpr uint16_t kAltMask = 0x0300;
constexpr int32_t kKeyX = 120;

void ResizeFrame(int w, int h) {
  if (w < 64 || h < 64) return;
  g.width = w;
  g.height = h;
  g.frame.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  if (g.texture != nullptr) SDL_DestroyTexture(g.texture);
  g.texture = nullptr;
  if (g.renderer != nullptr) {
    g.texture = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  }
}

void HandleKey(const SDL_KeyboardEvent& key, bool down) {
  const int32_t code = key.keysym.sym;
  switch (code) {
    case SDLK_LEFT: g.keyLeft = down; break;
    case SDLK_RIGHT: g.keyRight = down; break;
    case SDLK_UP: g.keyUp = down; break;
    case SDLK_DOWN: g.keyDown = down; break;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: g.shiftHeld = down; break;
    default: break;
  }
  if (!down) return;
  if (code == kKeyX && (key.keysym.mod & kAltMask) != 0) g.running = false;
  UiKeyAction(KeyAction(code, key.keysym.mod));
}

bool OnCampaignScreen() { return g.campaignMode && g.screen != kScreenNone && g.campaignUi != nullptr; }

bool ShiftNow() { return (SDL_GetModState() & kShiftMask) != 0; }

// The interface sees a press first once it takes mouse input; a press it takes goes no further.
// A right press orders at once; a left press may become a click or a band on its release.
void HandlePress(const SDL_MouseButtonEvent& button) {
  g.mouseX = button.x;
  g.mouseY = button.y;
  g.mouseIn = true;
  // Campaign screens take left clicks only, and nobody else sees them.
  if (OnCampaignScreen()) {
    if (button.button == SDL_BUTTON_LEFT) CampaignClick(button.x, button.y);
    return;
  }
  // The interface sees every press first, any button but the right one as a plain press; one
  // it takes goes no further.
  if (UiMouseDown(button.x, button.y, button.button == SDL_BUTTON_RIGHT)) return;
  if (button.button == SDL_BUTTON_RIGHT) {
    WorldClick(button.x, button.y, true, ShiftNow());
    return;
  }
  // Only the left button acts in the world besides.
  if (button.button != SDL_BUTTON_LEFT) return;
  g.dragging = true;
  g.dragStartX = g.dragX = button.x;
  g.dragStartY = g.dragY = button.y;
}

// Any release ends a drag candidate; only a left one acts: a short move is a click, a longer
// one a band. A release the interface takes over its bar will not act once the interface takes
// mouse input.
void HandleRelease(const SDL_MouseButtonEvent& button) {
  g.mouseX = button.x;
  g.mouseY = button.y;
  g.mouseIn = true;
  const bool ended = button.button == SDL_BUTTON_LEFT && g.dragging;
  g.dragging = false;
  const bool taken = UiMouseUp(button.x, button.y, button.button == SDL_BUTTON_RIGHT);
  if (!ended) return;
  // A release the interface took over its bar ends the press without an order.
  if (taken && button.y >= g.height - 128) return;
  if (ClassifyRelease(g.dragStartX, g.dragStartY, button.x, button.y) == ReleaseKind::kClick) {
    WorldClick(button.x, button.y, false, ShiftNow());
  } else {
    BandSelect(g.dragStartX, g.dragStartY, button.x, button.y, ShiftNow());
  }
}

}  // namespace

int64_t FrameStep(uint32_t now, uint32_t last, bool headless) {
  if (headless) return 33;
  const uint32_t elapsed = now - last;
  return elapsed > 250u ? 250 : static_cast<int64_t>(elapsed);
}

std::string KeyAction(int32_t keyCode, uint16_t modifiers) {
  std::string action;
  for (const KeyBinding& binding : kKeyActions) {
    if (binding.code == keyCode) action = binding.action;
  }
  if (action.empty()) return action;
  if ((modifiers & kShiftMask) != 0 && action.size() == 7 && action.compare(0, 6, "select") == 0) {
    return "modSelect" + action.substr(6);
  }
  if ((modifiers & kControlMask) != 0 && action.compare(0, 11, "recallGroup") == 0) {
    return "setGroup" + action.substr(11);
  }
  return action;
}

ReleaseKind ClassifyRelease(int startX, int startY, int x, int y) {
  const int64_t dx = int64_t{x} - startX, dy = int64_t{y} - startY;
  return dx * dx + dy * dy < 226 ? ReleaseKind::kClick : ReleaseKind::kBand;
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: g.running = false; break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) g.mouseIn = false;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ResizeFrame(event.window.data1, event.window.data2);
      break;
    case SDL_KEYDOWN: HandleKey(event.key, true); break;
    case SDL_KEYUP: HandleKey(event.key, false); break;
    case SDL_MOUSEMOTION:
      g.mouseX = event.motion.x;
      g.mouseY = event.motion.y;
      g.mouseIn = true;
      if (g.dragging) {
        g.dragX = event.motion.x;
        g.dragY = event.motion.y;
      }
      if (OnCampaignScreen()) {
        g.campaignUi->pointerX = event.motion.x;
        g.campaignUi->pointerY = event.motion.y;
      } else {
        UiMouseMove(event.motion.x, event.motion.y);
      }
      break;
    case SDL_MOUSEBUTTONDOWN: HandlePress(event.button); break;
    case SDL_MOUSEBUTTONUP: HandleRelease(event.button); break;
    default: break;
  }
}

}  // namespace game
