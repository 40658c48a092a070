// The save-game file: the <saveh> header, the <campaign_save> blob list and the roster.
#include <cstdio>
#include <cstring>

#include "campaign/save_format.h"
#include "resource/file_write.h"
#include "resource/util.h"
#include "resource/vfs.h"
#include "resource/world.h"

namespace game {

namespace {

using save::Writer;

constexpr const char* kCampaignBlob = "user/$$current$$/save.cam";
constexpr const char* kMissionBlob = "user/$$current$$/mission.sav";

// The file name without folder and last extension; the label when that leaves nothing.
std::string SaveNameOf(const std::string& path, const std::string& label) {
  const std::string name = qs::FileStem(path);
  return name.empty() ? label : name;
}

// Nearest-neighbour resample of the screenshot; empty when there is none or its pixels do not
// cover its size.
std::vector<uint8_t> Resample(const CampaignState& s, int32_t width, int32_t height) {
  const uint64_t sw = s.shotWidth > 0 ? static_cast<uint64_t>(s.shotWidth) : 0;
  const uint64_t sh = s.shotHeight > 0 ? static_cast<uint64_t>(s.shotHeight) : 0;
  if (sw == 0 || sh == 0 || s.shotPixels.empty() || s.shotPixels.size() / 4 / sw < sh) return {};
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
  for (int32_t y = 0; y < height; ++y) {
    const uint64_t sy = static_cast<uint64_t>(y) * sh / static_cast<uint64_t>(height);
    for (int32_t x = 0; x < width; ++x) {
      const uint64_t sx = static_cast<uint64_t>(x) * sw / static_cast<uint64_t>(width);
      std::memcpy(&out[(static_cast<size_t>(y) * width + x) * 4], &s.shotPixels[(sy * sw + sx) * 4], 4);
    }
  }
  return out;
}

std::string BaseName(const std::string& name) {
  size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string Extension(const std::string& base) {
  size_t dot = base.rfind('.');
  return dot == std::string::npos ? std::string() : base.substr(dot);
}

// True when `bytes` begin with the roster's token, or are cut somewhere inside it.
bool LooksLikeRoster(const uint8_t* bytes, uint64_t count) {
  const char* tag = save::kRosterTag;
  const uint64_t length = std::strlen(tag) + 1;  // with its NUL
  const uint64_t n = count < length ? count : length;
  return n > 0 && std::memcmp(bytes, tag, n) == 0;
}

// Everything a save restores, read in full before any of it reaches the running campaign.
struct LoadedSave {
  save::HeaderImages images;
  SaveGameHeader header;
  save::CampaignSection campaign;
  save::RosterSection roster;
  bool hasRoster = false;
  std::vector<uint8_t> snapshot;
  std::string snapshotName;
};

// A save read to be loaded, or checked before it is written: a check decodes no pictures and
// keeps no snapshot, and a blob a load would pass over fails it, as does a mission snapshot the
// resume would refuse.
enum class ReadMode { kLoad, kCheck };

// Reads a whole save into `out`; false with the load's message.
bool ReadSave(const std::vector<uint8_t>& bytes, LoadedSave* out, std::string* error, ReadMode mode) {
  const bool load = mode == ReadMode::kLoad;
  qs::Reader r(bytes.data(), bytes.size());
  qs::MemoryBudget budget{save::kMaxListMemory};
  save::ReadSaveHeader(r, &out->header, load ? &out->images : nullptr);
  std::string tag;
  r.FormatToken(&tag, nullptr);
  if (tag != "<campaign_save>") return qs::Fail(error, "not a save: tag='" + qs::Visible(tag) + "'");

  bool hasCampaign = false;
  uint32_t blobs = r.U32();
  for (uint32_t i = 0; i < blobs && !r.failed; ++i) {
    std::string name = r.TaggedString(nullptr);
    uint32_t size = r.U32();
    if (r.failed) break;
    if (size > save::kMaxBlobBytes) {
      if (!load) {
        const bool mission = Extension(BaseName(name)) == ".sav";
        return qs::Fail(error, (mission ? "mission snapshot" : "blob " + qs::Visible(name)) + " of " +
                                   std::to_string(size) + " bytes is over the " +
                                   std::to_string(save::kMaxBlobBytes) + " bytes a load reads");
      }
      r.Skip(size);
      continue;
    }
    const uint8_t* data = r.Take(size);
    if (!data) break;
    const std::string base = BaseName(name);
    const std::string extension = Extension(base);
    if (extension == ".cam") {
      qs::Reader blob(data, size);
      if (!save::ReadCampaignSection(blob, &out->campaign, budget)) {
        return qs::Fail(error, "bad campaign section in save");
      }
      hasCampaign = true;
    } else if (base == "roster.vx4k") {
      qs::Reader blob(data, size);
      if (!save::ReadRoster(blob, &out->roster, budget)) return qs::Fail(error, "bad roster section in save");
      out->hasRoster = true;
    } else if (extension == ".sav") {
      std::string map, why;
      if (!load && !qs::SnapshotMapName(data, size, &map, &why)) {
        return qs::Fail(error, "mission snapshot would not resume: " + why);
      }
      if (load) out->snapshot.assign(data, data + size);
      out->snapshotName = name;
    }
  }
  // A blob list cut short is a damaged save, not a shorter one.
  if (r.failed) return qs::Fail(error, "truncated save: " + r.error);

  if (!out->hasRoster && r.Remaining() > 0) {
    const uint8_t* rest = r.data + r.position;
    const uint64_t restSize = r.Remaining();
    if (LooksLikeRoster(rest, restSize)) {
      qs::Reader tail(rest, restSize);
      if (!save::ReadRoster(tail, &out->roster, budget)) return qs::Fail(error, "bad roster section in save");
      out->hasRoster = true;
    }
  }
  if (!hasCampaign) return qs::Fail(error, "save is missing its campaign section");
  return true;
}

CampaignState::SavePortrait PortraitFrom(const save::Image& image, int32_t id) {
  CampaignState::SavePortrait p;
  p.id = id;
  if (!image.rgba.empty()) {
    p.width = image.width;
    p.height = image.height;
    p.pixels = image.rgba;
  }
  return p;
}

}  // namespace

std::vector<uint8_t> CampaignState::SaveBytes(const std::string& saveName) const {
  Writer file;
  file.Token("<saveh>", 2);
  file.U8(1);
  file.Str("");
  file.Str(saveName);
  file.Str(title);
  file.Str(location);
  file.Str(save::FormatSaveTimestamp(clock));
  // Without a screenshot both pictures are empty images of size 0 x 0.
  const std::vector<uint8_t> shot = Resample(*this, 280, 165);
  save::WriteImage(file, shot.empty() ? 0 : 280, shot.empty() ? 0 : 165, shot);
  const std::vector<uint8_t> thumb = Resample(*this, 128, 76);
  save::WriteImage(file, thumb.empty() ? 0 : 128, thumb.empty() ? 0 : 76, thumb);
  for (size_t i = 0; i < 6; ++i) {
    if (i < portraits.size() && portraits[i].width > 0) {
      save::WriteImage(file, portraits[i].width, portraits[i].height, portraits[i].pixels);
    } else {
      save::WriteImage(file, 0, 0, {});
    }
  }
  for (size_t i = 0; i < 6; ++i) file.U32(static_cast<uint32_t>(i < portraits.size() ? portraits[i].id : 0));

  Writer campaign;
  save::WriteCampaignSection(campaign, *this);
  file.Token("<campaign_save>", 1);
  file.U32(snapshot.empty() ? 1 : 2);
  file.Str(kCampaignBlob);
  file.U32(static_cast<uint32_t>(campaign.bytes.size()));
  file.Raw(campaign.bytes);
  if (!snapshot.empty()) {
    file.Str(snapshotName.empty() ? std::string(kMissionBlob) : snapshotName);
    file.U32(static_cast<uint32_t>(snapshot.size()));
    file.Raw(snapshot);
  }

  Writer roster;
  save::WriteRosterSection(roster, *this);
  file.Raw(roster.bytes);
  return std::move(file.bytes);
}

bool CampaignState::Save(const std::string& path, const std::string& label, std::string* error) const {
  // A save the game could not load back is not written: one larger than a load reads, one with
  // a blob a load would pass over, one that would not read, or one whose mission would not
  // resume.
  const std::vector<uint8_t> bytes = SaveBytes(SaveNameOf(path, label));
  if (bytes.size() > save::kMaxSaveBytes) {
    return qs::Fail(error, "save of " + std::to_string(bytes.size()) + " bytes is over the " +
                               std::to_string(save::kMaxSaveBytes) + " bytes a load reads");
  }
  LoadedSave check;
  std::string loadError;
  if (!ReadSave(bytes, &check, &loadError, ReadMode::kCheck)) {
    return qs::Fail(error, "the save would not load: " + loadError);
  }
  // Through a temporary file beside the target: a failed save never costs the older one.
  return qs::WriteFileAtomic(path, bytes, error);
}

bool CampaignState::LoadSave(const std::string& path, std::string* error) {
  const std::string tooLarge = "save file larger than " + std::to_string(save::kMaxSaveBytes) + " bytes: " + path;
  // A file in the save folder may be of any size: one larger than a save can be is not read.
  std::vector<uint8_t> bytes;
  std::string readError;
  bool overLimit = false;
  if (!qs::ReadHostFileWithin(path, save::kMaxSaveBytes, &bytes, &readError, &overLimit)) {
    if (overLimit) return qs::Fail(error, tooLarge);
    // No host file to read: the resource layer may hold the name. A copy there larger than a
    // save can be is refused before it is read or inflated.
    bool memberTooLarge = false;
    if (!qs::ReadFromResourceLayer(path, &bytes, save::kMaxSaveBytes, &memberTooLarge)) {
      return qs::Fail(error, memberTooLarge ? tooLarge : readError);
    }
  }
  return LoadSaveBytes(bytes, error);
}

bool CampaignState::LoadSaveBytes(const std::vector<uint8_t>& bytes, std::string* error) {
  LoadedSave loaded;
  if (!ReadSave(bytes, &loaded, error, ReadMode::kLoad)) return false;

  snapshot = std::move(loaded.snapshot);
  snapshotName = std::move(loaded.snapshotName);
  save::CampaignSection& c = loaded.campaign;
  campaignPath = std::move(c.campaignPath);
  currentMission = std::move(c.currentMission);
  clock = c.clock;
  vars = std::move(c.vars);
  spareX = c.spareX;
  spareY = c.spareY;
  posX = c.posX;
  posY = c.posY;
  cores = std::move(c.cores);
  if (loaded.hasRoster) {
    save::RosterSection& r = loaded.roster;
    roster = std::move(r.roster);
    pool = std::move(r.pool);
    stock = std::move(r.stock);
    reputation = r.reputation;
    encountersOn = r.encountersOn;
    targetMission = r.targetMission;
    travelling = r.travelling;
    targetX = r.targetX;
    targetY = r.targetY;
    seed = r.seed;
    missionCore = r.missionCore;
  } else {
    missionCore = kMissionCoreUnknown;
    roster.clear();
    std::fprintf(stderr, "load: no roster section -- a save from the shipped game\n");
  }
  title = loaded.header.title;
  location = loaded.header.location;

  // The header's pictures come back as the next save's: the screenshot at its stored size and
  // the portraits up to the last one that holds a picture or an id.
  const save::HeaderImages& images = loaded.images;
  shotPixels = images.screenshot.rgba;
  shotWidth = shotPixels.empty() ? 0 : images.screenshot.width;
  shotHeight = shotPixels.empty() ? 0 : images.screenshot.height;
  size_t used = 0;
  for (size_t i = 0; i < 6; ++i) {
    if (!images.portraits[i].rgba.empty() || images.portraitIds[i] != 0) used = i + 1;
  }
  portraits.clear();
  for (size_t i = 0; i < used; ++i) portraits.push_back(PortraitFrom(images.portraits[i], images.portraitIds[i]));
  return true;
}

bool CampaignState::ReadHeaderOnly(const std::string& path, SaveGameHeader* header, std::string* error) {
  // Only the head of the file: a save folder may hold a file of any size.
  std::vector<uint8_t> bytes;
  std::string readError;
  if (!qs::ReadFileHead(path, save::kMaxHeaderBytes, &bytes, &readError)) return qs::Fail(error, readError);
  qs::Reader r(bytes.data(), bytes.size());
  SaveGameHeader read;
  if (!save::ReadSaveHeader(r, &read, nullptr)) return qs::Fail(error, "no <saveh> block");
  *header = std::move(read);
  return true;
}

}  // namespace game
