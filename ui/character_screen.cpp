// The character screen: the focus entity's sheet with its primary and derived statistics,
// skills and tag marks, portrait, name, rank and level. It only reads the sheet: it has no hot
// areas, and a click on it changes nothing.
#include <algorithm>

#include "rules/attributes.h"
#include "scene/scene.h"
#include "ui/draw_util.h"
#include "ui/ui.h"

namespace game {

namespace {

// The height of the clipped panel, which is less than the 600 rows PanelOrigin centres: drawing
// stops at y0 + 472.
constexpr int kPanelWidth = 800;
constexpr int kPanelHeight = 472;

// The order must match the values in PrimaryValue, since one index picks both. Each key is looked
// up twice, as "short_" and as "name_" text.
constexpr const char* kPrimaryKeys[] = {"strength",     "perception", "endurance", "charisma",
                                        "intelligence", "agility",    "luck"};
// Row j takes its label here and its number from DerivedValue, and PercentRow goes by position
// too, so a new or moved entry means changing all three.
constexpr const char* kDerivedLabels[] = {"armorClass",      "meleeDamage",    "bonusDamage",    "normalResist",
                                        "poisonResist",    "radiationResist", "maxActionPoints", "maxCarryWeight",
                                        "healRate",        "criticalChance", "skillPerLevel",  "levelsPerPerk"};
constexpr const char* kLevelKeys[] = {"name_level", "name_experience", "name_nextLevel"};

struct Origin {
  int x0;
  int y0;
};

// The 800 x 600 page centred in the window; at the top when the window is lower than that.
Origin PanelOrigin(int W, int H) { return {(W - 800) / 2, H - 600 < -1 ? 0 : (H - 600) / 2}; }

// Expects i in 0..6; the index is not checked.
int PrimaryValue(const Attributes& a, int i) {
  const int32_t values[] = {a.strength, a.perception, a.endurance, a.charisma, a.intelligence, a.agility, a.luck};
  return values[i];
}

// Expects j in 0..11, in the order of kDerivedLabels; the index is not checked.
int DerivedValue(const Attributes& a, int j) {
  const int32_t values[] = {a.armorClass,     a.meleeDamage,    a.bonusDamage,
                            a.resistances[kDamageNormal], a.poisonResist, a.radiationResist,
                            a.derivedMaxActionPoints,     a.maxCarryWeight, a.healRate,
                            a.criticalChance, a.skillPerLevel,  a.levelsPerPerk};
  return values[j];
}

// Rows 2 to 5 run from bonusDamage to radiationResist and are shown with a percent sign.
bool PercentRow(int j) { return j >= 2 && j <= 5; }

// Rows are 10 pixels high without a gap: skill 0 ends at y0 + 78, skill 3 at y0 + 108.
int SkillRowBottom(int y0, int skill) { return y0 + 78 + 10 * skill; }

// Gives null for a missing scene, a negative focus or one past the end of the list. The pointer
// leads into scene->entities, so it holds only while that list is not resized.
const LiveEntity* Focus(const Scene* scene) {
  if (!scene || scene->focus < 0 || static_cast<size_t>(scene->focus) >= scene->entities.size()) return nullptr;
  return &scene->entities[static_cast<size_t>(scene->focus)];
}

// Level, experience and the next level's threshold. The entity's own level and experience
// (kept by the campaign) and the sheet's experience (raised by a stored level) may differ;
// the larger experience counts, and the level is never below what it earns.
void LevelLine(const LiveEntity& e, int values[3]) {
  const int experience = std::max(e.experience, e.attributes->experience);
  // An entity stored at level 5 whose experience earns only level 3 is still shown at level 5, and
  // the threshold below is then the one for level 6.
  const int level = std::max(e.level, LevelForExperience(experience));
  values[0] = level;
  values[1] = experience;
  values[2] = ExperienceForLevel(level + 1);
}

}  // namespace

// Paints from back to front: the backdrop, then the texts and images of the focus entity over it.
// The clip is narrowed to the panel meanwhile, and both ways out set it back to the whole canvas
// for what is drawn next.
void Ui::DrawCharacter(Scene* scene, Canvas& canvas) {
  // In a window narrower than 800 the origin is negative, for example -80 at a width of 640, and
  // the clip cuts off both sides equally.
  const Origin o = PanelOrigin(viewportWidth, viewportHeight);
  const int x0 = o.x0, y0 = o.y0;
  canvas.SetClip(x0, y0, x0 + kPanelWidth, y0 + kPanelHeight);
  canvas.Blit(root->Image("gui/back/CharReview.zar"), x0, y0);
  canvas.Blit(root->Image("gui/back/CharRightFill.zar"), x0 + 600, y0);
  const LiveEntity* focus = Focus(scene);
  // Without a focus entity the empty backdrop is the whole screen; everything below reads from the
  // entity.
  if (!focus) {
    canvas.SetClip(0, 0, canvas.width, canvas.height);
    return;
  }
  const LiveEntity& e = *focus;
  const Attributes& a = e.attributes;

  // Seven rows, 32 pixels apart, each with the short label, the value and the full name side by
  // side.
  for (int i = 0; i < 7; ++i) {
    const std::string key = kPrimaryKeys[i];
    const int r = y0 + 32 * i;
    style.large.DrawAligned(canvas, x0 + 7, r + 37, x0 + 36, r + 59, locale.Get("short_" + key), style.buttonText, 0);
    style.large.Draw(canvas, x0 + 39, r + 40, qs::Format("%d", PrimaryValue(a, i)), style.buttonYellow);
    style.normal.DrawAligned(canvas, x0 + 78, r + 41, x0 + 132, r + 63, locale.Get("name_" + key), style.windowText, 0);
  }
  style.normal.DrawAligned(canvas, x0 + 170, y0 + 47, x0 + 288, y0 + 57,
                           locale.Get("name_maxHitPoints") + "  " + qs::Format("%d/%d", e.hitPoints, e.maxHitPoints),
                           style.buttonText, 0);
  // Twelve rows, 11 pixels apart. The label starts at the left of its box and the number ends at
  // x0 + 288, so numbers of different lengths line up on the right.
  for (int j = 0; j < 12; ++j) {
    const int y = y0 + 174 + 11 * j;
    style.normal.DrawAligned(canvas, x0 + 170, y, x0 + 257, y + 10, locale.Get(std::string("short_") + kDerivedLabels[j]),
                             style.windowText, 0);
    style.normal.DrawAligned(canvas, x0 + 257, y, x0 + 288, y + 10,
                             PercentRow(j) ? qs::Format("%d%%", DerivedValue(a, j)) : qs::Format("%d", DerivedValue(a, j)), style.buttonText, 1);
  }

  style.large.DrawAligned(canvas, x0 + 325, y0 + 36, x0 + 453, y0 + 63, locale.Get("name_skills"), style.buttonText, 0);
  for (int j = 0; j < kSkillCount; ++j) {
    const int b = SkillRowBottom(y0, j);
    const bool tagged = a.tagged[j] != 0;
    // The mark sits at the top of the 10-pixel row, level with the name beside it.
    canvas.Blit(root->Image(tagged ? "gui/btn/tag_dn.zar" : "gui/btn/tag_up.zar"), x0 + 308, b - 10);
    style.normal.DrawAligned(canvas, x0 + 340, b - 10, x0 + 558, b, locale.Get(std::string("name_") + kSkillNames[j]),
                             tagged ? style.buttonText : style.windowText, 0);
    // This box starts where the name's does but ends 17 pixels further right, so the right-aligned
    // percentage stands at the end of the same row.
    style.normal.DrawAligned(canvas, x0 + 340, b - 10, x0 + 575, b, qs::Format("%d%%", a.skills[j]), style.buttonText, 1);
  }

  style.large.DrawAligned(canvas, x0 + 620, y0 + 10, x0 + 795, y0 + 40, e.ShownName(), style.buttonText, 2);

  // An empty portrait name goes straight to "no_char"; a name whose image is not valid falls back
  // to it on the next line. If that fails too, nothing is drawn.
  const Art* portrait = &root->Image("gui/char/" + (e.persona->portrait.empty() ? std::string("no_char") : e.persona->portrait) + ".zar");
  if (!portrait->valid) portrait = &root->Image("gui/char/no_char.zar");
  if (portrait->valid) {
    const int w = portrait->width, h = portrait->height;
    // Centred on x0 + 662 whatever the width: an image 100 wide starts at x0 + 612.
    const int px = x0 + 662 - w / 2;
    // The size is the image's own, so nothing is stretched; the call is used for its tint. Red 200
    // becomes 136 and blue 200 becomes 100 while green stays, which gives the portrait a green
    // cast.
    BlitScaled(canvas, *portrait, px, y0 + 60, w, h, 0.68f, 0.5f);
    if (h >= 2) {
      // Darkens every second row for a scan-line look, starting with the second. Alpha 16 is
      // faint: a channel of 200 drops to 187. The rows span the full width, over transparent parts
      // of the portrait as well.
      for (int row = y0 + 61; row < y0 + 60 + h; row += 2) canvas.Fill(px, row, px + w, row + 1, 0x000000, 16);
    }
  }

  // An entity without a rank gets neither the badge nor the text.
  if (!e.persona->rank.empty()) {
    canvas.Blit(root->Image("gui/rank/" + e.persona->rank + ".zar"), x0 + 700, y0 + 170);
    style.normal.DrawAligned(canvas, x0 + 610, y0 + 175, x0 + 695, y0 + 190, locale.Get("name_rank") + ": " + e.persona->rank,
                             style.windowText, 1);
  }

  int levels[3] = {0, 0, 0};
  LevelLine(e, levels);
  // The order of kLevelKeys matches what LevelLine stores: level, experience, next threshold.
  for (int j = 0; j < 3; ++j) {
    const int y = y0 + 275 + 11 * j;
    style.normal.DrawAligned(canvas, x0 + 22, y, x0 + 100, y + 10, locale.Get(kLevelKeys[j]), style.windowText, 0);
    style.normal.DrawAligned(canvas, x0 + 100, y, x0 + 142, y + 10, qs::Format("%d", levels[j]), style.buttonText, 1);
  }

  style.medium.DrawAligned(canvas, x0 + 320, y0 + 442, x0 + 450, y0 + 466, locale.Get("genericGui_done"), style.textGold,
                           0);
  canvas.SetClip(0, 0, canvas.width, canvas.height);
}

}  // namespace game
