// The world map: revealed tiles with their art, the known core missions, the travel
// destination, the squad and a pending encounter over the whole frame, and a bottom panel with
// the clock, the squad's place, the status line and three buttons.
#include <algorithm>
#include <cinttypes>

#include "campaign/campaign_ui.h"
#include "campaign/screen_draw.h"
#include "campaign/screen_kit.h"
#include "ui/draw_util.h"
#include "ui/ui.h"

namespace game {

namespace {

// Colour of a revealed tile that has no usable art; tiles still covered are painted black instead.
constexpr uint32_t kUnrevealedArtless = 0x182818;

// The row takes the low 12 bits and the column the bits above, so column 2, row 5 gives 8197. Row
// 4096 of column 0 would collide with row 0 of column 1, which is why TileArt refuses such rows.
uint32_t TileKey(int32_t column, int32_t row) {
  return static_cast<uint32_t>(row) + static_cast<uint32_t>(column) * 4096u;
}

// Draws a tile's art with its top-left at (x, y): every pixel that is not fully transparent
// goes down opaque. Only the part inside the clip is visited.
void DrawTileArt(Canvas& canvas, const std::vector<uint8_t>& rgba, int32_t artW, int32_t artH, int64_t x, int64_t y) {
  // The clip is turned into the art's own columns and rows: with x = -10 and a clip starting at 8,
  // drawing starts at art column 18. Art wholly outside gives an empty range. These limits are the
  // only bound on the writes below.
  const int64_t c0 = std::max<int64_t>(0, canvas.clipX0 - x), c1 = std::min<int64_t>(artW, canvas.clipX1 - x);
  const int64_t r0 = std::max<int64_t>(0, canvas.clipY0 - y), r1 = std::min<int64_t>(artH, canvas.clipY1 - y);
  if (!canvas.pixels) return;
  for (int64_t row = r0; row < r1; ++row) {
    const uint8_t* s = rgba.data() + (row * artW + c0) * 4;
    uint8_t* d = canvas.pixels + ((y + row) * canvas.width + x + c0) * 4;
    for (int64_t col = c0; col < c1; ++col, s += 4, d += 4) {
      if (s[3] == 0) continue;
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = 255;
    }
  }
}

// A picture centred on (cx, cy) when it is loaded; else the fallback square.
void DrawMarker(Canvas& canvas, const Art& art, int64_t cx, int64_t cy, int64_t fx0, int64_t fy0, int64_t fx1,
                int64_t fy1, uint32_t colour) {
  // The fallback corners are passed in by the caller because each kind of marker has its own
  // square size, while a picture is placed by its own width and height.
  if (art.valid) {
    canvas.Blit(art, screen::Coord(cx - art.width / 2), screen::Coord(cy - art.height / 2));
  } else {
    canvas.Fill(screen::Coord(fx0), screen::Coord(fy0), screen::Coord(fx1), screen::Coord(fy1), colour, 255);
  }
}

}  // namespace

// Decodes a tile's art on first use and keeps the result, failures included, so a tile without art
// is not decoded again on every frame. An empty cache entry stands for "no art" and is returned as
// null. The key holds the cell but not the file, so the cached entries belong to a single campaign
// file.
const std::vector<uint8_t>* CampaignUi::TileArt(const CampaignFile& file, int32_t column, int32_t row) {
  // Keys stay distinct only inside the grid; nothing outside it has art.
  const bool inside =
      column >= 0 && row >= 0 && column < file.columns && row < file.rows && row < 4096 &&
      static_cast<size_t>(column) * static_cast<size_t>(file.rows) + static_cast<size_t>(row) < file.tiles.size();
  if (!inside) return nullptr;
  const uint32_t key = TileKey(column, row);
  auto found = tileArtCache.find(key);
  if (found == tileArtCache.end()) {
    std::vector<uint8_t> rgba;
    if (!file.TileArt(column, row, &rgba)) {
      rgba.clear();
    } else {
      // The drawing walks the tile's measured size; art that does not cover it is no art.
      const CampaignTile& tile =
          file.tiles[static_cast<size_t>(column) * static_cast<size_t>(file.rows) + static_cast<size_t>(row)];
      // Four bytes a pixel, so 64 x 32 art needs exactly 8192 bytes. Negative sizes count as 0,
      // which leaves the entry empty. DrawTileArt relies on this match, as it does not check the
      // buffer's length itself.
      const uint64_t need =
          static_cast<uint64_t>(std::max(tile.artWidth, 0)) * static_cast<uint64_t>(std::max(tile.artHeight, 0)) * 4u;
      if (rgba.size() != need) rgba.clear();
    }
    found = tileArtCache.emplace(key, std::move(rgba)).first;
  }
  return found->second.empty() ? nullptr : &found->second;
}

// Recomputes the view, the scroll and the marker positions from the campaign on every call.
// BeginCampaignScreen has to come first, because it drops the old hot areas before the missions
// add theirs.
void CampaignUi::DrawWorldMap(Canvas& canvas, int width, int height, const CampaignState& campaign) {
  const Style& style = screen::StyleOf(ui);
  const int w = width, h = height;
  BeginCampaignScreen(*this, canvas, width, height);

  mapViewX0 = 8;
  mapViewY0 = 8;
  mapViewX1 = w - 8;
  mapViewY1 = h - 96;
  // The same size as the view rectangle above, in 64 bits: an 800 x 600 frame leaves a view of 784
  // x 496.
  const int64_t vw = int64_t{w} - 16, vh = int64_t{h} - 104;
  const CampaignFile& file = campaign.file;
  const int64_t tp = file.tilePixels;
  const int64_t mw = int64_t{file.columns} * tp, mh = int64_t{file.rows} * tp;

  const int64_t posX = screen::Truncate(campaign.posX), posY = screen::Truncate(campaign.posY);
  // Centres the view on the squad but stops at the map's edges. On a map 2000 wide with a view of
  // 784, a squad at 1900 would want 1508 and gets 1216. A map smaller than the view has an upper
  // limit of 0 and stays at the top left.
  const int64_t sx = std::clamp<int64_t>(posX - vw / 2, 0, std::max<int64_t>(mw - vw, 0));
  const int64_t sy = std::clamp<int64_t>(posY - vh / 2, 0, std::max<int64_t>(mh - vh, 0));
  mapScrollX = screen::Coord(sx);
  mapScrollY = screen::Coord(sy);

  // Tiles and markers may reach past the view; this clip keeps them off the border and the panel
  // until it is widened again below.
  canvas.SetClip(mapViewX0, mapViewY0, mapViewX1, mapViewY1);
  canvas.Fill(mapViewX0, mapViewY0, mapViewX1, mapViewY1, 0x000000, 255);

  // Guards the divisions by the tile size and skips a frame too small to hold a view.
  if (tp > 0 && vw > 0 && vh > 0) {
    // The last row is included even when only partly visible: a scroll of 100, a view of 496 and
    // tiles of 64 give rows 1 to 9.
    const int64_t lastRow = std::min<int64_t>((sy + vh) / tp, file.rows - 1);
    const int64_t lastColumn = std::min<int64_t>((sx + vw) / tp, file.columns - 1);
    for (int64_t r = sy / tp; r <= lastRow; ++r) {
      for (int64_t c = sx / tp; c <= lastColumn; ++c) {
        // Tiles are stored column by column, as in the travel code. A tile list shorter than the
        // grid leaves the missing cells black.
        const size_t index = static_cast<size_t>(c) * static_cast<size_t>(file.rows) + static_cast<size_t>(r);
        if (index >= file.tiles.size()) continue;
        const CampaignTile& tile = file.tiles[index];
        const int64_t x = c * tp - sx + 8, y = r * tp - sy + 8;
        const int32_t fx0 = screen::Coord(x), fy0 = screen::Coord(y);
        const int32_t fx1 = screen::Coord(x + tp), fy1 = screen::Coord(y + tp);
        if (tile.revealState == 0) {
          canvas.Fill(fx0, fy0, fx1, fy1, 0x000000, 255);
        } else if (const std::vector<uint8_t>* art = TileArt(file, static_cast<int32_t>(c), static_cast<int32_t>(r))) {
          // Art is drawn at its measured size, not scaled to the tile, and its transparent pixels
          // keep what was painted before.
          DrawTileArt(canvas, *art, tile.artWidth, tile.artHeight, x, y);
        } else {
          canvas.Fill(fx0, fy0, fx1, fy1, kUnrevealedArtless, 255);
        }
      }
    }
  }

  // Core missions the squad knows of.
  const Art& ordinary = CampaignImage(*this, "gui/misc/worldm/location10.zar");
  const Art& bunker = CampaignImage(*this, "gui/misc/worldm/location20.zar");
  const int labelHeight = style.lite.height;
  for (size_t i = 0; i < campaign.cores.size(); ++i) {
    const CoreMission& core = campaign.cores[i];
    // A covered mission gets neither a marker nor a hot area, so the map does not give it away.
    if (core.state == kMissionCovered) continue;
    const int64_t dx = core.locX - sx, dy = core.locY - sy;
    const int64_t cx = dx + 8, cy = dy + 8;
    // Each limit lies 40 pixels outside the view, so a marker partly in view is still drawn. It
    // also keeps the coordinates small enough for the narrowing casts below.
    if (cx < -32 || cy < -32 || cx > w + 32 || cy > h - 56) continue;
    DrawMarker(canvas, core.isBunker ? bunker : ordinary, cx, cy, dx + 4, dy + 4, dx + 12, dy + 12,
               core.isBunker ? 0x00C0FF : 0xFFC000);
    const uint32_t colour = core.state == kMissionVisited ? style.windowText : style.selectionFill;
    screen::DrawIn(canvas, style.lite, static_cast<int>(dx + 16), static_cast<int>(cy - labelHeight / 2), mapViewX1,
                   CampaignText(*this, core.name), colour);
    // A square of 24 pixels centred on the marker. The id is 1000 plus the index in `cores`, not a
    // count of the visible missions, so skipped ones do not shift the others.
    hots.push_back({static_cast<int32_t>(dx - 4), static_cast<int32_t>(dy - 4), static_cast<int32_t>(dx + 20),
                    static_cast<int32_t>(dy + 20), 1000 + static_cast<int32_t>(i)});
  }

  if (campaign.travelling) {
    const int64_t tx = screen::Truncate(campaign.targetX) - sx, ty = screen::Truncate(campaign.targetY) - sy;
    DrawMarker(canvas, CampaignImage(*this, "gui/misc/worldm/dest.zar"), tx + 8, ty + 8, tx + 5, ty + 5, tx + 11,
               ty + 11, 0x00FF00);
  }

  // Uses the same truncated position as the scroll, so away from the map's edges the marker stays
  // still while the map moves under it: at x = 400 in a frame 800 wide.
  const int64_t qx = posX - sx, qy = posY - sy;
  DrawMarker(canvas,
             CampaignImage(*this, campaign.travelling ? "gui/misc/world_map_moving.zar" : "gui/misc/world_map_pos.zar"),
             qx + 8, qy + 8, qx + 3, qy + 3, qx + 13, qy + 13, 0xFF0000);
  squadScreenX = screen::Coord(qx + 8);
  squadScreenY = screen::Coord(qy + 8);

  // An empty name means no encounter is pending. This marker comes last, so it lies over the
  // squad's.
  if (!encounterName.empty()) {
    const int64_t ex = screen::Truncate(encounterX) - sx, ey = screen::Truncate(encounterY) - sy;
    DrawMarker(canvas, CampaignImage(*this, "gui/misc/worldm/encounter.zar"), ex + 8, ey + 8, ex + 2, ey + 2, ex + 14,
               ey + 14, 0xFF0000);
  }

  canvas.SetClip(0, 0, w, h);

  // The panel below the map.
  canvas.Fill(0, h - 96, w, h, style.windowFill, 255);
  canvas.Fill(0, h - 96, w, h - 95, style.panelLight, 255);
  const int64_t clock = campaign.clock;
  // The clock counts milliseconds and days start at 1: 90061000 shows as Day 2 01:01. Travel adds
  // 60000 per map pixel walked, one minute each.
  const long long day = clock / 86400000 + 1;
  const long long hour = clock / 3600000 - (clock / 86400000) * 24;
  const long long minute = clock / 60000 - (clock / 3600000) * 60;
  screen::DrawIn(canvas, style.medium, 12, h - 88, w, qs::Format("Day %lld  %02lld:%02lld", day, hour, minute),
                 style.textGold);
  screen::DrawIn(canvas, style.lite, 12, h - 66, w,
                 qs::Format("(%.0f, %.0f)   squad %d   level %d", campaign.posX, campaign.posY,
                     static_cast<int>(campaign.DeployedPaths().size()), campaign.SquadLevel()),
                 style.windowText);
  screen::DrawIn(canvas, style.lite, 12, h - 48, w, status, style.selectionFill);

  trace = qs::Format("map %lldx%lld px  view (%d,%d)  squad screen (%d,%d)  terrain %.2f", static_cast<long long>(mw),
              static_cast<long long>(mh), mapScrollX, mapScrollY, squadScreenX, squadScreenY,
              static_cast<double>(file.terrain.Speed(campaign.posX, campaign.posY)));

  // Placed from the right edge, so the buttons keep their distance from it at any frame width.
  Button(canvas, w - 340, h - 84, 100, 24, "Save", 3);
  Button(canvas, w - 232, h - 84, 100, 24, "Load", 2);
  Button(canvas, w - 124, h - 84, 100, 24, "Menu", 5);
}

}  // namespace game
