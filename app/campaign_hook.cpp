// The exported state report: one line of JSON about the campaign screens for a host program
// that drives korvane from outside (which screen, what can be clicked and where).
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/campaign_shell.h"

namespace game {
namespace {

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at text[i] (no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0 when the byte there starts none.
size_t Utf8Length(std::string_view text, size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + need >= text.size()) return 0;
  const unsigned char second = static_cast<unsigned char>(text[i + 1]);
  if (second < lo || second > hi) return 0;
  for (size_t k = 2; k <= need; ++k) {
    if (!Continuation(static_cast<unsigned char>(text[i + k]))) return 0;
  }
  return need + 1;
}

void AppendCode(std::string* out, unsigned char c) {
  static const char kHex[] = "0123456789abcdef";
  *out += "\\u00";
  *out += kHex[c >> 4];
  *out += kHex[c & 15];
}

// A JSON string body: quotation marks and backslashes escaped, control characters and bytes
// that are not well-formed UTF-8 written as \u00XX of their own value, so any text gives valid
// JSON. `lineBreaksToSpaces` turns line feeds and carriage returns into blanks first.
void AppendJsonText(std::string* out, std::string_view text, bool lineBreaksToSpaces) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (lineBreaksToSpaces && (c == '\n' || c == '\r')) {
      *out += ' ';
      ++i;
    } else if (c == '"' || c == '\\') {
      *out += '\\';
      *out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      AppendCode(out, c);
      ++i;
    } else if (c < 0x80) {
      *out += static_cast<char>(c);
      ++i;
    } else if (const size_t n = Utf8Length(text, i); n > 0) {
      out->append(text.substr(i, n));
      i += n;
    } else {
      AppendCode(out, c);
      ++i;
    }
  }
}

void AppendCentre(std::string* out, const char* first, int32_t value, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Sums in 64 bits: the halves of any two ints fit an int again.
  const int64_t cx = (int64_t{x0} + x1) / 2, cy = (int64_t{y0} + y1) / 2;
  *out += "{\"";
  *out += first;
  *out += "\":" + std::to_string(value) + ",\"cx\":" + std::to_string(cx) + ",\"cy\":" + std::to_string(cy) + "}";
}

}  // namespace

std::string CampaignStateJson() {
  std::string out = "{\"screen\":\"";
  out += CampaignScreenName(g.screen);
  out += "\",\"mission\":\"";
  AppendJsonText(&out, g.missionPath, false);
  out += "\",\"status\":\"";
  if (g.campaignUi) AppendJsonText(&out, g.campaignUi->status, true);
  out += "\",\"hot\":[";
  if (g.campaignUi) {
    bool first = true;
    for (const CampaignUi::Hot& hot : g.campaignUi->hots) {
      if (!first) out += ',';
      first = false;
      AppendCentre(&out, "id", hot.id, hot.x0, hot.y0, hot.x1, hot.y1);
    }
  }
  out += "],\"squad\":[";
  out += g.campaignUi ? std::to_string(g.campaignUi->squadScreenX) + "," + std::to_string(g.campaignUi->squadScreenY)
                      : std::string("0,0");
  out += "],\"menu\":[";
  if (g.uiOn && g.ui.ready) {
    bool first = true;
    for (int i = 0; i < 6; ++i) {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      if (!g.ui.MenuButtonRect(i, &x0, &y0, &x1, &y1)) continue;
      if (!first) out += ',';
      first = false;
      AppendCentre(&out, "i", i, x0, y0, x1, y1);
    }
  }
  out += "]}";
  return out;
}

}  // namespace game

extern "C" const char* hv_campaign_state() {
  static std::string text;  // one-time initialisation is thread-safe; the calls themselves are not
  text = game::CampaignStateJson();
  return text.c_str();
}
