// The fonts and colour words every screen draws with, from "gui/def_style.cfg".
#pragma once

#include <cstdint>
#include <string>

#include "ui/font.h"

namespace game {

class ResourceRoot;

struct Style {
  Font normal;
  Font console;
  Font consoleOutline;
  Font consoleLarge;
  Font lite;
  Font medium;
  Font large;
  Font tallThin;

  uint32_t textTBD = 0xFF0000;
  uint32_t buttonYellow = 0xC4A028;
  uint32_t buttonText = 0x3CF800;
  uint32_t panelLight = 0x808080;
  uint32_t panelFace = 0x404040;
  uint32_t panelShadow = 0x202020;
  uint32_t panelDkShadow = 0x000000;
  uint32_t titlebarFill = 0x00FF00;
  uint32_t titlebarText = 0x000000;
  uint32_t windowFill = 0x000000;
  uint32_t windowText = 0xC4C4C4;
  uint32_t selectionFill = 0x00FF00;
  uint32_t selectionText = 0x000000;
  uint32_t textGold = 0xE0D078;
  uint32_t textGreen = 0x3CF800;

  // Reads the style file (absent: defaults) and loads the fonts. False with "font: " and the
  // error of the last failing font when a required font does not load.
  bool Load(const ResourceRoot& root, std::string* error);
};

}  // namespace game
