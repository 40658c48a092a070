// The in-mission game menu, its keys-help and sound-options pages, and tooltip texts.
#include <cctype>

#include "resource/text_lines.h"
#include "resource/vfs.h"
#include "ui/draw_util.h"
#include "ui/ui.h"
#include "ui/bar_layout.h"

namespace game {

namespace {

// Lays out and paints the menu and its pages from the viewport size and the current screen number,
// and prepares their texts. MenuButtonRect works out the button places that DrawMenu then paints,
// so the layout is kept in one function. DrawMenuPage shows helpLines on screen 7, which
// LoadHelpLines must have filled beforehand, and volume bars on any other screen. It also leaves
// the done button's place in pageDoneRect. HelpText turns a locale text into plain tooltip text.
constexpr const char* kMenuKeys[] = {"gameMenu_keysHelp", "gameMenu_saveGame", "gameMenu_loadGame",
                                     "gameMenu_options",  "gameMenu_exit",     "gameMenu_done"};
// The order must match shownVolumes, which is read with the same index.
constexpr const char* kBus[] = {"optionsSound_master", "optionsSound_music", "optionsSound_sfx",
                                "optionsSound_speech"};

// Top of a panel of height h centred above the bar; 0 when it does not fit.
int PanelTop(int H, int h) {
  const int free = H - h - kBarHeight;
  // A free height of -1 needs no special case because -1 / 2 is already 0; from -2 down the panel
  // would start above the screen.
  return free < -1 ? 0 : free / 2;
}

}  // namespace

// Succeeds only on screen 5 and for buttons 0 to 5; otherwise the four outputs are left untouched.
bool Ui::MenuButtonRect(int i, int* x0, int* y0, int* x1, int* y1) {
  if (screen != 5 || i < 0 || i > 5) return false;
  const Art* panel = root ? &root->Image("gui/back/Menu.zar") : nullptr;
  const Art* button = root ? &root->Image("gui/btn/med/0.zar") : nullptr;
  const bool panelOk = panel && panel->valid, buttonOk = button && button->valid;
  // The fallback panel size must equal the one in DrawMenu, or the buttons would drift off the
  // panel. With these sizes and a viewport 1024 wide, x0 is 354 + 82 = 436, and button 2 starts 60
  // + 36 * 2 = 132 below the panel's top.
  const int pw = panelOk ? panel->width : 316, ph = panelOk ? panel->height : 416;
  const int bw = buttonOk ? button->width : 152, bh = buttonOk ? button->height : 24;
  const int W = viewportWidth, H = viewportHeight;
  *x0 = (W - pw) / 2 + (pw - bw) / 2;
  *y0 = 60 + (bh + 12) * i + PanelTop(H, ph);
  *x1 = *x0 + bw;
  *y1 = *y0 + bh;
  return true;
}

void Ui::DrawMenu(Canvas& canvas) {
  const Art& panel = root->Image("gui/back/Menu.zar");
  const int pw = panel.valid ? panel.width : 316, ph = panel.valid ? panel.height : 416;
  const int px = (viewportWidth - pw) / 2, py = PanelTop(viewportHeight, ph);
  canvas.SetClip(px, py, px + pw, py + ph);
  canvas.Blit(panel, px, py);
  style.medium.DrawAligned(canvas, px + 82, py + 12, px + 234, py + 48, locale.Get("mainMenu_menu"), style.textGold, 2);
  for (int i = 0; i < 6; ++i) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!MenuButtonRect(i, &x0, &y0, &x1, &y1)) continue;
    const Art* image = &root->Image(i == lastMenuButton ? "gui/btn/med/dn.zar" : "gui/btn/med/0.zar");
    // Without the pressed image the button keeps its normal look, so it does not vanish.
    if (!image->valid) image = &root->Image("gui/btn/med/0.zar");
    canvas.Blit(*image, x0, y0);
    const bool hover = pointerX >= x0 && pointerX < x1 && pointerY >= y0 && pointerY < y1;
    style.medium.DrawAligned(canvas, x0 + 32, y0 + 1, x0 + 146, y0 + 21, locale.Get(kMenuKeys[i]),
                             hover ? style.selectionFill : style.textGold, 2);
  }
  canvas.SetClip(0, 0, canvas.width, canvas.height);
}

void Ui::DrawMenuPage(Canvas& canvas) {
  const int W = viewportWidth, H = viewportHeight;
  // A height of 768 puts the page at 100; a height of 560 would give -4, so it is held at 0.
  const int x0 = (W - 560) / 2, y0 = H - 568 < -1 ? 0 : (H - 568) / 2;
  canvas.SetClip(x0, y0, x0 + 560, y0 + 440);
  canvas.Fill(x0, y0, x0 + 560, y0 + 440, style.panelFace, 240);
  canvas.Fill(x0, y0, x0 + 560, y0 + 1, style.panelLight, 255);
  canvas.Fill(x0, y0, x0 + 1, y0 + 440, style.panelLight, 255);
  canvas.Fill(x0 + 559, y0, x0 + 560, y0 + 440, style.panelDkShadow, 255);
  canvas.Fill(x0, y0 + 439, x0 + 560, y0 + 440, style.panelDkShadow, 255);
  style.medium.DrawAligned(canvas, x0, y0 + 6, x0 + 560, y0 + 28,
                           locale.Get(screen == 7 ? "gameMenu_keysHelp" : "optionsSound_title"), style.textGold, 2);
  if (screen == 7) {
    int y = y0 + 34;
    for (const std::string& line : helpLines) {
      style.lite.Draw(canvas, x0 + 12, y, line, style.windowText);
      if (y > y0 + 389) break;
      y += 11;
    }
  } else {
    for (int i = 0; i < 4; ++i) {
      const int b = y0 + 46 + 26 * i;
      const int v = shownVolumes[i];
      style.medium.Draw(canvas, x0 + 20, b - 12, locale.Get(kBus[i]), style.windowText);
      canvas.Fill(x0 + 240, b - 8, x0 + 440, b, style.panelDkShadow, 255);
      // Two pixels per unit: a volume of 35 fills 70 pixels, and 100 fills the whole 200-pixel
      // track.
      canvas.Fill(x0 + 240, b - 8, x0 + 240 + 2 * v, b, style.buttonText, 255);
      style.medium.Draw(canvas, x0 + 460, b - 12, qs::Format("%d", v), style.buttonText);
    }
  }
  const Art& button = root->Image("gui/btn/med/0.zar");
  // These values are what the formulas below give for a 152 x 24 image: (560 - 152) / 2 = 204 and
  // 440 - 24 - 10 = 406.
  int bw = 152, bx = x0 + 204, by = y0 + 406;
  if (button.valid) {
    bw = button.width;
    bx = x0 + (560 - bw) / 2;
    by = y0 + 440 - button.height - 10;
    canvas.Blit(button, bx, by);
  }
  style.medium.DrawAligned(canvas, bx + 32, by + 1, bx + 146, by + 21, locale.Get("gameMenu_done"), style.textGold, 2);
  // The bottom is y0 + 430 with or without the image, since the button always ends 10 pixels above
  // the page's edge.
  pageDoneRect = Rect{bx, by, bx + bw, y0 + 430};
  canvas.SetClip(0, 0, canvas.width, canvas.height);
}

void Ui::LoadHelpLines() {
  // A filled list marks the file as read. An empty file leaves the list empty and is read again on
  // the next call.
  if (!helpLines.empty()) return;
  const std::string location = root ? root->Resolve("locale/gui/help.txt") : std::string();
  std::vector<uint8_t> bytes;
  std::string error;
  if (location.empty() || !qs::ReadWholeFile(location, &bytes, &error)) {
    // The message itself fills the list, so it shows on the page and a failed read is not
    // repeated.
    helpLines.assign(1, "locale/gui/help.txt not found");
    return;
  }
  // Only the lines the page can show are kept: a help file of millions of lines costs no more.
  qs::LineCursor lines(qs::AsText(bytes));
  std::string_view line;
  while (helpLines.size() < kHelpLinesShown && lines.Next(&line)) {
    if (line.empty() && lines.done) break;  // a final line feed adds no empty line
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
    // Stores a copy, because the view points into bytes, which goes away on return.
    helpLines.emplace_back(line);
  }
}

std::string Ui::HelpText(const std::string& key) {
  // An unknown key comes back as its own text, so the tooltip then shows the key.
  const std::string& text = locale.Get(key);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<') {
      const size_t close = text.find('>', i + 1);
      // Drops tags with at most three characters between the brackets, such as <b> or </b>; a
      // longer pair, or a "<" that is never closed, stays as text. "Save <b>now</b>~" becomes
      // "Save now".
      if (close != std::string::npos && close - i <= 4) {
        i = close;
        continue;
      }
    }
    if (c == '}' || c == '~') continue;
    out += c;
  }
  while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
  return out;
}

}  // namespace game
