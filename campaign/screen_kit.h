// What every campaign screen shares while it draws: the centred page, the start of a frame,
// pictures that may be missing, locale texts and hot areas.
#pragma once

#include <cstdint>
#include <string>

#include "campaign/campaign_ui.h"
#include "ui/canvas.h"

namespace game {

constexpr int kPageWidth = 800;
constexpr int kPageHeight = 600;

// Top-left corner of the 800 x 600 page centred in a frame; negative when the frame is smaller.
inline int PageOriginX(int frameWidth) { return (frameWidth - kPageWidth) / 2; }
inline int PageOriginY(int frameHeight) { return (frameHeight - kPageHeight) / 2; }

// Starts a frame: forgets the last frame's hot areas, clips to the whole canvas and paints the
// frame black. False when there is no interface to draw with (the frame stays black).
bool BeginCampaignScreen(CampaignUi& screens, Canvas& canvas, int width, int height);

// A picture of the interface's image cache; an invalid picture when missing or undecodable.
const Art& CampaignImage(const CampaignUi& screens, const std::string& name);

// The localised text of a key (the key itself when unknown, or without an interface).
std::string CampaignText(const CampaignUi& screens, const std::string& key);

void AddHot(CampaignUi& screens, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t id);

// Whether the pointer lies in the half-open rectangle.
bool PointerIn(const CampaignUi& screens, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

}  // namespace game
