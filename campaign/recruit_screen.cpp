// The bunker's recruiting screen: the squad with each member's state, the recruit pool, up to
// six portraits, a summary, the status line and the way on to the quartermaster, the world map
// and the save screen.
#include "campaign/campaign_ui.h"
#include "campaign/screen_draw.h"
#include "campaign/screen_kit.h"
#include "ui/draw_util.h"
#include "ui/ui.h"

namespace game {

namespace {

constexpr int kPortraitW = 89;
constexpr int kPortraitH = 132;
constexpr size_t kPoolRows = 11;
constexpr size_t kRecruitStatusChars = 46;

std::string MemberLine(const RosterMember& member) {
  std::string state;
  if (member.dead) {
    state = "KIA";
  } else if (member.maxHp < 1) {
    state = "ready";
  } else {
    state = qs::Format("%d/%d hp   %d xp   L%d", member.hp, member.maxHp, member.xp, member.level);
  }
  return qs::Format("%-10s  %s", screen::BaseName(member.entityPath), state);
}

}  // namespace

void CampaignUi::DrawRecruit(Canvas& canvas, int width, int height, const CampaignState& campaign) {
  const Style& style = screen::StyleOf(ui);
  BeginCampaignScreen(*this, canvas, width, height);
  const screen::Page page =
      screen::DrawPage(canvas, *this, "gui/back/RecruitSingle.zar", width, height, style.windowFill);
  const int ox = page.x, oy = page.y, pw = page.width, ph = page.height;

  screen::DrawCentred(canvas, style.large, ox, oy + 14, ox + pw, oy + 40, "RECRUITS", style.textGold);
  style.lite.Draw(canvas, ox + 34, oy + 52, "SQUAD", style.windowText);
  style.lite.Draw(canvas, ox + 428, oy + 186, "AVAILABLE", style.windowText);

  // The squad, one row a member while the column has room.
  int row = 0;
  for (size_t i = 0; i < campaign.roster.size(); ++i) {
    const RosterMember& member = campaign.roster[i];
    if (!member.inSquad) continue;
    const int y = 66 + 22 * row;
    if (y > 430) break;
    ++row;
    screen::DrawIn(canvas, style.lite, ox + 40, oy + y + 3, ox + 384, MemberLine(member),
                   member.dead ? style.textTBD : style.buttonText);
    hots.push_back({ox + 34, oy + y, ox + 384, oy + y + 22, 3000 + static_cast<int32_t>(i)});
  }

  // The pool: greyed once the squad is full, still clickable so the shell can say why not.
  const int deployed = campaign.DeployedCount();
  const uint32_t poolColour = deployed < kMaxDeployed ? style.windowText : style.panelLight;
  for (size_t i = 0; i < campaign.pool.size() && i < kPoolRows; ++i) {
    const int step = 22 * static_cast<int>(i);
    screen::DrawIn(canvas, style.lite, ox + 434, oy + 203 + step, ox + 586, screen::BaseName(campaign.pool[i]),
                   poolColour);
    hots.push_back({ox + 428, oy + 200 + step, ox + 586, oy + 222 + step, 2000 + static_cast<int32_t>(i)});
  }

  // Portraits of the first six in the squad, the fallen too.
  int slot = 0;
  for (size_t i = 0; i < campaign.roster.size() && slot < kMaxDeployed; ++i) {
    const RosterMember& member = campaign.roster[i];
    if (!member.inSquad) continue;
    const int x = ox + 620 + (slot % 2) * kPortraitW, y = oy + 62 + (slot / 2) * kPortraitH;
    ++slot;
    const std::string base = screen::BaseName(member.entityPath);
    const std::string name = member.nameKey.empty() ? "CORE_rec_" + base : member.nameKey;
    const Art& portrait = CampaignImage(*this, "gui/char/" + name + ".zar");
    if (portrait.valid) {
      canvas.Blit(portrait, x + (kPortraitW - portrait.width) / 2, y + (kPortraitH - portrait.height) / 2);
    } else {
      screen::DrawCentred(canvas, style.lite, x, y + kPortraitH / 2, x + kPortraitW, y + kPortraitH, base,
                          style.windowText);
    }
    if (member.dead) {
      screen::DrawCentred(canvas, style.medium, x, y + kPortraitH / 2, x + kPortraitW, y + kPortraitH, "KIA",
                          style.textTBD);
    }
  }

  style.medium.Draw(canvas, ox + 470, oy + ph - 96,
                    qs::Format("%d of 6 deployed    %zu in the pool", deployed, campaign.pool.size()), style.textGold);
  screen::DrawIn(canvas, style.lite, ox + 470, oy + ph - 74, width, status.substr(0, kRecruitStatusChars),
                 style.selectionFill);

  Button(canvas, ox + 470, oy + ph - 46, 100, 22, "Quarterm.", 7);
  Button(canvas, ox + 578, oy + ph - 46, 100, 22, "World Map", 6);
  Button(canvas, ox + 686, oy + ph - 46, 100, 22, "Save", 3);
}

}  // namespace game
