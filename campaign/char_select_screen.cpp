// The screen on which the player picks a pre-made character for a new campaign: portrait,
// name, statistics, tagged skills and story, with buttons and arrows to page through the list.
#include <algorithm>

#include "campaign/campaign_ui.h"
#include "campaign/screen_kit.h"
#include "ui/draw_util.h"
#include "ui/ui.h"

namespace game {

namespace {

// The order must match the values array in Primary, because DrawSheet uses one index for both.
// Each name also completes a locale key, so "luck" becomes "name_luck".
constexpr const char* kPrimaryStats[] = {"strength",     "perception", "endurance", "charisma",
                                         "intelligence", "agility",    "luck"};
// Runs in parallel with kDerFallback and with the derived array in DrawSheet: index k picks the
// key, the fallback label and the value of one row.
constexpr const char* kDer[] = {"name_hitPoints", "name_armorClass", "name_maxActionPoints", "name_meleeDamage"};
constexpr const char* kDerFallback[] = {"Hit Points", "Armor Class", "Action Points", "Melee Damage"};
// The position in this list is the skill number that indexes both tagged and skills in Attributes,
// so reordering it would put names beside the wrong percentages.
constexpr const char* kSkillKeys[] = {"smallGuns", "bigGuns", "energyWeapons", "unarmed",  "meleeWeapons",
                                      "throwing",  "firstAid", "doctor",       "sneak",    "lockpick",
                                      "steal",     "traps",    "science",      "repair",   "pilot",
                                      "barter",    "gambling", "outdoorsman"};
// Catches a missing or extra name at compile time, but not two names that have been swapped.
static_assert(sizeof kSkillKeys / sizeof kSkillKeys[0] == kSkillCount);

constexpr int kMaxTaggedRows = 4;
constexpr int kStoryWidth = 180;
constexpr int kLastStoryTop = 324;  // the last story line drawn is the first one starting below this

// The index is not checked, so callers must keep j within 0 to 6.
int32_t Primary(const Attributes& a, int j) {
  const int32_t values[] = {a.strength, a.perception, a.endurance, a.charisma, a.intelligence, a.agility, a.luck};
  return values[j];
}

void DrawPortrait(CampaignUi& screens, Canvas& canvas, const PrefabChar& who, int ox, int oy) {
  // The big portrait is tried first and the smaller one only if that is not valid; with neither,
  // the frame stays empty and the rest of the screen still draws.
  const Art* portrait = &CampaignImage(screens, "gui/char/big/" + who.key + ".zar");
  if (!portrait->valid) portrait = &CampaignImage(screens, "gui/char/" + who.key + ".zar");
  if (!portrait->valid) return;
  // The picture is placed at its own size, so the clip is what stops a large one from running into
  // the statistics column.
  canvas.SetClip(ox + 32, oy + 32, ox + 330, oy + 344);
  canvas.BlitTinted(*portrait, ox + 36, oy + 36, 0.68f, 1.0f, 0.5f);
  // Scan lines over the picture, as on an old monitor.
  for (int y = 37; y < 344; y += 2) canvas.Fill(ox + 32, oy + y, ox + 330, oy + y + 1, 0x000000, 16);
  // The clip stays set on the canvas after this function, and DrawSheet's text right of the
  // portrait would be cut off if it were not widened again.
  canvas.SetClip(0, 0, canvas.width, canvas.height);
}

void DrawSheet(CampaignUi& screens, Canvas& canvas, const PrefabChar& who, int ox, int oy) {
  Style& style = screens.ui->style;
  const Font& font = style.normal;
  const uint32_t green = style.textGreen;
  const Attributes& a = who.attributes;
  font.DrawAligned(canvas, ox + 300, oy + 40, ox + 520, oy + 56, who.localName, green, 2);

  for (int j = 0; j < 7; ++j) {
    const int y = oy + 84 + 12 * j;
    const int32_t value = Primary(a, j);
    font.DrawAligned(canvas, ox + 340, y, ox + 446, y + 11, CampaignText(screens, std::string("name_") + kPrimaryStats[j]),
                     green, 1);
    font.DrawAligned(canvas, ox + 450, y, ox + 470, y + 11, qs::Format("%02d", value), green, 1);
    // The number is shown as it is, but the rating word is clamped to the keys stat_rate1 to
    // stat_rate10: a value of 12 prints "12" with the word for 10, and 0 prints "00" with the word
    // for 1.
    font.Draw(canvas, ox + 478, y, CampaignText(screens, "stat_rate" + std::to_string(std::clamp(value, 1, 10))), green);
  }

  // Entry 0 only fills the place of the hit points, which are printed as current/maximum from the
  // character itself.
  const int32_t derived[] = {0, a.armorClass, a.derivedMaxActionPoints, a.meleeDamage};
  for (int k = 0; k < 4; ++k) {
    const int y = oy + 186 + 12 * k;
    const std::string label = screens.ui->locale.Has(kDer[k]) ? CampaignText(screens, kDer[k]) : kDerFallback[k];
    font.DrawAligned(canvas, ox + 340, y, ox + 470, y + 11, label, green, 1);
    const std::string value = k == 0 ? qs::Format("%d/%d", who.hitPoints, who.maxHitPoints) : qs::Format("%d", derived[k]);
    font.Draw(canvas, ox + 478, y, value, green);
  }

  // row advances only for tagged skills, so the rows close up whatever the skill numbers: tags 0,
  // 5 and 9 land at 246, 258 and 270. Tags after the fourth are not shown.
  int row = 0;
  for (int skill = 0; skill < kSkillCount && row < kMaxTaggedRows; ++skill) {
    if (!a.tagged[skill]) continue;
    const int y = oy + 246 + 12 * row++;
    font.DrawAligned(canvas, ox + 340, y, ox + 470, y + 11, CampaignText(screens, std::string("name_") + kSkillKeys[skill]),
                     green, 1);
    font.Draw(canvas, ox + 478, y, qs::Format("%d%%", a.skills[skill]), green);
  }

  font.Draw(canvas, ox + 543, oy + 66, who.localName + CampaignText(screens, "charSelect_story"), green);
  const std::vector<std::string> story = WrapText(font, who.story, kStoryWidth);
  for (size_t i = 0; i < story.size(); ++i) {
    const int y = 82 + 12 * static_cast<int>(i);
    font.Draw(canvas, ox + 543, oy + y, story[i], green);
    // Tested after drawing, so the line that crosses the limit still appears: index 20 starts at
    // 322 and goes on, index 21 starts at 334 and is the last, which makes 22 lines at most.
    if (y > kLastStoryTop) break;
  }
}

}  // namespace

void CampaignUi::DrawCharSelect(Canvas& canvas, int width, int height) {
  if (!BeginCampaignScreen(*this, canvas, width, height)) return;
  Style& style = ui->style;
  const int ox = PageOriginX(width), oy = PageOriginY(height);
  if (const Art& back = CampaignImage(*this, "gui/back/sel_char.zar"); back.valid) canvas.Blit(back, ox, oy);

  // The empty case must be split off first, since the modulo below would divide by zero. With five
  // characters, index 7 shows entry 2.
  if (premades.empty()) {
    style.medium.DrawAligned(canvas, ox + 40, oy + 180, ox + 760, oy + 200, "no pre-made characters in this campaign",
                             style.textGreen, 2);
  } else {
    // The index is read as unsigned: -1 wraps far past the end, not to the last character.
    const PrefabChar& who = premades[static_cast<uint32_t>(premadeIndex) % premades.size()];
    DrawPortrait(*this, canvas, who, ox, oy);
    DrawSheet(*this, canvas, who, ox, oy);
  }

  // These areas are registered even when the list is empty or the shown character is not
  // selectable, so receiving id 31 does not prove that there is someone to take.
  Button(canvas, ox + 108, oy + 389, 152, 24, CampaignText(*this, "charSelectMenu_select"), 31);
  Button(canvas, ox + 521, oy + 389, 152, 24, CampaignText(*this, "charSelectMenu_modify"), 32);
  Button(canvas, ox + 108, oy + 517, 152, 24, CampaignText(*this, "charSelectMenu_new"), 33);
  Button(canvas, ox + 521, oy + 517, 152, 24, CampaignText(*this, "charSelectMenu_back"), 8);

  // Both references are held at once, so the second CampaignImage call must leave the first image
  // in place.
  const Art& left = CampaignImage(*this, "gui/btn/ArrowL_Up.zar");
  const Art& right = CampaignImage(*this, "gui/btn/ArrowR_Up.zar");
  if (left.valid) canvas.Blit(left, ox + 361, oy + 396);
  if (right.valid) canvas.Blit(right, ox + 410, oy + 396);
  // Without arrow art the areas fall back to 29 by 24 pixels, so paging still works by click. The
  // left arrow's size serves both areas.
  const int aw = left.valid ? left.width : 29, ah = left.valid ? left.height : 24;
  AddHot(*this, ox + 361, oy + 396, ox + 361 + aw, oy + 396 + ah, 29);
  AddHot(*this, ox + 410, oy + 396, ox + 410 + aw, oy + 396 + ah, 30);

  style.large.DrawAligned(canvas, ox + 210, oy + 448, ox + 590, oy + 472, CampaignText(*this, "charSelectMenu_title"),
                          style.textGold, 2);
  if (!status.empty())
    style.lite.DrawAligned(canvas, ox, oy + 578, ox + kPageWidth, oy + 594, status, style.windowText, 2);
}

}  // namespace game
