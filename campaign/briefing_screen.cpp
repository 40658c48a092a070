// The briefing and debriefing page of the wrist computer: five tabs, the wrapped text of the
// chosen tab in a scrolling area, its scroll bar and the start (or done) button.
#include <algorithm>

#include "campaign/campaign_ui.h"
#include "campaign/screen_kit.h"
#include "ui/font.h"
#include "ui/ui.h"

namespace game {

namespace {

// Text keys of the tabs from top to bottom. kTabIds holds the hot spot id at the same index, so
// the two arrays must keep the same order and length.
constexpr const char* kTabs[] = {"wristdeck_briefings", "wristdeck_dialogue", "wristdeck_map", "wristdeck_archives",
                                 "wristdeck_off"};
constexpr int32_t kTabIds[] = {5000, 5001, 5002, 5003, 5004};
constexpr int kStartId = 34;

// The text area of the page.
constexpr int kTextX0 = 275, kTextY0 = 67, kTextX1 = 690, kTextY1 = 404;
// Lines wrap at 413 pixels, two less than the 415 between kTextX0 and kTextX1 where drawing is
// clipped.
constexpr int kTextWidth = 413;
constexpr int kTextHeight = 337;
constexpr int kBarTrack = 340;

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Leading empty lines go, a run of empty lines becomes one.
std::vector<std::string> SquashEmpty(const std::vector<std::string>& raw) {
  std::vector<std::string> lines;
  for (const std::string& line : raw) {
    // Only leading and repeated empty lines are dropped; a single one at the end stays and counts
    // as a line.
    if (line.empty() && (lines.empty() || lines.back().empty())) continue;
    lines.push_back(line);
  }
  return lines;
}

// Wraps each entry on its own, an empty line after each.
std::vector<std::string> EntryLines(const Font& font, const std::vector<std::string>& entries, int width) {
  std::vector<std::string> lines;
  for (const std::string& entry : entries) {
    std::vector<std::string> wrapped = WrapText(font, entry, width);
    lines.insert(lines.end(), wrapped.begin(), wrapped.end());
    // The last entry gets its empty line too, which adds one to the scroll range.
    lines.emplace_back();
  }
  return lines;
}

// DrawBriefing refreshes both counts before it clamps. ScrollBriefing takes them as they stand, so
// after a tab change the limit is right only once the page has been drawn again.
int32_t MaxScroll(const CampaignUi& screens) { return std::max(screens.briefLines - screens.briefVisible, 0); }

}  // namespace

// Gathers characters into a word and, at each separator, lets place() decide whether the word
// still fits on the line. Runs of separators become one space, and a real newline is only a
// separator; a backslash followed by 'n' is what ends a paragraph.
std::vector<std::string> WrapText(const Font& font, const std::string& text, int width) {
  std::vector<std::string> raw;
  std::string line, word;
  auto place = [&]() {
    if (word.empty()) return;
    std::string candidate = line.empty() ? word : line + " " + word;
    // A word wider than the page is not cut: on an empty line it is accepted as it is, which also
    // avoids pushing an empty line before it.
    if (font.Measure(candidate) > width && !line.empty()) {
      raw.push_back(line);
      line = word;
    } else {
      line = std::move(candidate);
    }
    word.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      // A paragraph ends here, however wide its last word.
      if (!word.empty()) line += (line.empty() ? "" : " ") + word;
      word.clear();
      raw.push_back(line);
      line.clear();
      // Moves on to the 'n', which the loop's own increment then passes.
      ++i;
      continue;
    }
    if (IsSeparator(c))
      place();
    else
      word += c;
  }
  // The last word has no separator after it, so it is placed here.
  place();
  if (!line.empty()) raw.push_back(line);
  return SquashEmpty(raw);
}

std::vector<std::string> CampaignUi::BriefTabLines(int tab, int width) const {
  static const Font kNoFont;
  // Without a ui a default-made Font does the measuring, so the lines can still be asked for. It
  // is static because the reference must outlive this statement.
  const Font& font = ui ? ui->style.normal : kNoFont;
  switch (tab) {
    case 0:
      return WrapText(font, briefing.text, width);
    case 1:
      return EntryLines(font, briefing.resultLines, width);
    case 2:
      return EntryLines(font, briefing.minimapCaptions, width);
    case 3:
      return EntryLines(font, briefing.objectiveLines, width);
    default:
      return {};
  }
}

int32_t CampaignUi::ScrollBriefing(int lines) {
  // Added in 64 bits so that a very large step cannot overflow before the clamp.
  const int64_t wanted = int64_t{briefScroll} + lines;
  briefScroll = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, MaxScroll(*this)));
  return briefScroll;
}

void CampaignUi::DrawBriefing(Canvas& canvas, int width, int height) {
  if (!BeginCampaignScreen(*this, canvas, width, height)) return;
  Style& style = ui->style;
  const int ox = PageOriginX(width), oy = PageOriginY(height);
  const auto full = [&]() { canvas.SetClip(0, 0, canvas.width, canvas.height); };
  if (const Art& deck = CampaignImage(*this, "gui/back/Wristdeck.zar"); deck.valid) canvas.Blit(deck, ox, oy);

  for (int i = 0; i < 5; ++i) {
    const int x = ox + 16, y = oy + 322 + 30 * i;
    const Art& tab = CampaignImage(*this, "gui/btn/small/0.zar");
    // If the button art is missing, 125 x 24 pixels keep the tab's hot spot usable.
    const int w = tab.valid ? tab.width : 125, h = tab.valid ? tab.height : 24;
    if (tab.valid) canvas.Blit(tab, x, y);
    const uint32_t colour = PointerIn(*this, x, y, x + w, y + h) ? style.selectionFill : style.textGold;
    style.medium.DrawAligned(canvas, ox + 48, oy + 323 + 30 * i, ox + 138, oy + 343 + 30 * i, CampaignText(*this, kTabs[i]),
                             colour, 0);
    AddHot(*this, x, y, x + w, y + h, kTabIds[i]);
  }

  // A font that did not load has no height: count its lines one pixel high so the page still
  // lays out and scrolls.
  const int fontHeight = std::max(style.normal.height, 0);
  // A quarter of the font height is added as spacing: a height of 12 gives lines of 15 pixels, and
  // 337 / 15 makes 22 whole lines visible.
  const int lineHeight = std::max(fontHeight + fontHeight / 4, 1);
  briefVisible = kTextHeight / lineHeight;
  const std::vector<std::string> lines = BriefTabLines(briefTab, kTextWidth);
  briefLines = static_cast<int32_t>(lines.size());
  // The chosen tab may have fewer lines than the one last scrolled, so the old position is clamped
  // before it serves as an index below.
  briefScroll = std::clamp(briefScroll, 0, MaxScroll(*this));

  canvas.SetClip(ox + kTextX0, oy + kTextY0, ox + kTextX1, oy + kTextY1);
  int y = oy + kTextY0;
  // Runs until a line would start below the area, so one line more than briefVisible may be drawn;
  // with 15-pixel lines the 23rd starts at 330 and the clip cuts it at 337.
  for (size_t i = static_cast<size_t>(briefScroll); i < lines.size() && y < oy + kTextY1; ++i, y += lineHeight)
    style.normal.Draw(canvas, ox + kTextX0, y, lines[i], style.textGreen);
  // The scroll bar, button and status lie outside the text area and would be clipped away without
  // this.
  full();

  // This test also keeps both divisors below above zero.
  if (briefVisible < briefLines) {
    const int64_t thumb = std::max<int64_t>(int64_t{briefVisible} * kBarTrack / briefLines, 16);
    // The thumb travels over what it leaves free of the track. With 22 of 44 lines visible it is
    // 170 high, and at the last position, 22, its top is 170 * 22 / 22 = 170, so it ends exactly
    // at 340.
    const int64_t top = (kBarTrack - thumb) * briefScroll / (briefLines - briefVisible);
    canvas.Fill(ox + 698, oy + 55 + static_cast<int>(top), ox + 703, oy + 55 + static_cast<int>(top + thumb),
                style.textGreen, 255);
  }

  const std::string start = CampaignText(*this, briefing.isDebrief ? "genericGui_done" : "wristdeck_startMission");
  const int w = style.normal.Measure(start);
  const int x = ox + kTextX0 + (kTextWidth - w) / 2;
  style.normal.Draw(canvas, x, oy + 421, start, style.textGreen);
  canvas.Fill(x, oy + 421 + fontHeight + 1, x + w, oy + 421 + fontHeight + 2, style.textGreen, 255);
  AddHot(*this, x - 8, oy + 417, x + w + 8, oy + 427 + fontHeight, kStartId);

  if (!status.empty())
    style.lite.DrawAligned(canvas, ox, oy + 500, ox + kPageWidth, oy + 516, status, style.windowText, 2);
}

}  // namespace game
