// Where the game bar's hot areas lie and what its buttons do; the bar's drawing and the mouse
// handlers share these.
#pragma once

#include "ui/ui.h"

namespace game {

constexpr int kBarWidth = 800;
constexpr int kBarHeight = 128;

struct BarButton {
  const char* label;
  const char* action;
  int screen;  // the screen the button opens
};

struct SentryButton {
  const char* art;
  const char* action;
  const char* helpKey;
  int mode;
};

struct StanceButton {
  const char* art;
  const char* action;
  const char* helpKey;
};

inline constexpr BarButton kBarButtons[] = {{"SKL", "knackbook", 4},
                                            {"INV", "inventory", 1},
                                            {"CHR", "character", 2},
                                            {"WDK", "wristdeck", 3},
                                            {"MNU", "menu", 5}};
inline constexpr SentryButton kSentryButtons[] = {{"Sentry1", "sentryOff", "sentry1", 0},
                                                  {"Sentry2", "sentryScout", "sentry2", 1},
                                                  {"Sentry3", "sentryOn", "sentry3", 2}};
inline constexpr StanceButton kStanceButtons[] = {
    {"Stand", "stand", "stand"}, {"Crouch", "crouch", "crouch"}, {"Prone", "prone", "prone"}};

// Tops of the sentry and stance rows below the bar's top.
inline constexpr int kColY[] = {48, 72, 97};

inline Ui::Rect MakeRect(int x0, int y0, int x1, int y1) { return Ui::Rect{x0, y0, x1, y1}; }

inline int BarX(int viewportWidth) { return (viewportWidth - kBarWidth) / 2; }

// Hot areas for a viewport of width W and height H.
inline Ui::Rect SquadTabRect(int W, int H, int i) {
  const int x = BarX(W) + 236 + 81 * i;
  return MakeRect(x, H - 128, x + 80, H - 98);
}
inline Ui::Rect ScreenButtonRect(int W, int H, int i) {
  return MakeRect(BarX(W) + 744, H - 121 + 23 * i, BarX(W) + 793, H - 99 + 23 * i);
}
inline Ui::Rect SentryButtonRect(int W, int H, int i) {
  static constexpr int kTop[] = {80, 56, 31}, kBottom[] = {58, 34, 9};
  return MakeRect(BarX(W) + 651, H - kTop[i], BarX(W) + 680, H - kBottom[i]);
}
inline Ui::Rect StanceButtonRect(int W, int H, int i) {
  static constexpr int kTop[] = {80, 56, 31}, kBottom[] = {56, 32, 7};
  return MakeRect(BarX(W) + 689, H - kTop[i], BarX(W) + 719, H - kBottom[i]);
}
inline Ui::Rect MinimapButtonRect(int W, int H) { return MakeRect(BarX(W) + 233, H - 79, BarX(W) + 261, H - 49); }
inline Ui::Rect TextButtonRect(int W, int H) { return MakeRect(BarX(W) + 233, H - 49, BarX(W) + 261, H - 19); }
inline Ui::Rect HandSlotRect(int W, int H, int hand) {
  return hand == 0 ? MakeRect(BarX(W) + 346, H - 78, BarX(W) + 486, H - 9)
                   : MakeRect(BarX(W) + 500, H - 78, BarX(W) + 640, H - 9);
}

}  // namespace game
