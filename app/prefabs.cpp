// The pre-made characters of the character choice and the entries of the mission pickers.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/campaign_shell.h"
#include "resource/ent_proto.h"
#include "resource/path_index.h"
#include "resource/text_format.h"
#include "resource/vfs.h"

namespace game {
namespace {

// Fills the campaign interface's lists: pre-made characters read from entity prototypes, the
// tutorial missions that are present, and custom campaigns or missions found by enumeration. The
// public functions do nothing without a campaign interface, and they clear their list first, so
// calling them again rebuilds it. The two mission pickers share one list and title, so the latest
// call decides what is shown.
constexpr const char* kStems[] = {"tut1", "tut2a", "tut2b", "tut2c"};
constexpr size_t kPrefabListMax = 10;

// The locale text of `prefix` + key, or `fallback` when the locale has no such key.
std::string PrefixedText(const std::string& prefix, const std::string& key, const std::string& fallback) {
  const std::string full = prefix + key;
  const std::string text = g.ui.ready ? g.ui.locale.Get(full) : fallback;
  // Get answers a missing key with the key itself, so a result equal to the full key counts as not
  // found.
  return text == full ? fallback : text;
}

PrefabChar ReadPrefab(qs::EntProtoCache& cache, const std::string& path) {
  PrefabChar p;
  p.entityPath = path;
  std::string error;
  const qs::EntProto* proto = cache.Get(path, &error);
  if (proto == nullptr) {
    qs::PrintVisible(stderr, "prefab %s: %s\n", path, error);
    // The failed entry keeps its path but never reaches the line that makes it selectable; it
    // still takes its place in the list.
    return p;
  }
  const qs::Esh& props = proto->block.properties;
  props.GetString("Display Name", &p.key);
  qs::Esh block;
  std::string ignored;
  if (props.GetNested("Attributes", &block, &ignored)) ReadAttributes(block, &p.attributes, false);
  // Must follow the attribute read, since the hit point maximum used next is derived from those
  // values.
  p.attributes.Derive();
  p.hitPoints = p.maxHitPoints = p.attributes.derivedMaxHitPoints;
  qs::Esh current;
  int32_t hitPoints = 0;
  if (props.GetNested("Current Attributes", &current, &ignored) && current.GetInt("hitPoints", &hitPoints) &&
      hitPoints > 0) {
    // With a maximum of 50, a stored 30 stays 30 and a stored 80 becomes 50. A missing, zero or
    // negative value leaves full health.
    p.hitPoints = std::min(hitPoints, p.maxHitPoints);
  }
  p.localName = PrefixedText("name_", p.key, p.key);
  p.story = g.ui.ready ? PrefixedText("desc_", p.key, "") : "";
  p.selectable = true;
  return p;
}

}  // namespace

void LoadPrefabs() {
  if (!g.campaignUi) return;
  CampaignUi& ui = *g.campaignUi;
  ui.premades.clear();
  qs::PathIndex index(g.baseOptions.entitiesRoot, "entities/", ".ent");
  // The cache holds a pointer to the index, so the index must be declared first and outlive it.
  qs::EntProtoCache cache(&index);
  for (const std::string& path : g.campaign.file.prefabs) ui.premades.push_back(ReadPrefab(cache, path));
  std::printf("campaign: %zu pre-made characters\n", ui.premades.size());
}

void BuildTutorialList() {
  if (!g.campaignUi) return;
  CampaignUi& ui = *g.campaignUi;
  ui.listItems.clear();
  ui.listTitle = LocalText("demoMenu_tutorials");
  for (const char* stem : kStems) {
    const std::string path = std::string("campaigns/missions/tutorials/") + stem + ".mis";
    std::string location;
    if (qs::VfsResolve(path, &location)) ui.listItems.emplace_back(LocalText(std::string("demoMenu_") + stem), path);
  }
  if (ui.listItems.empty()) ui.status = "no tutorial maps in this install";
}

void BuildCustomList(bool campaigns) {
  if (!g.campaignUi) return;
  CampaignUi& ui = *g.campaignUi;
  ui.listItems.clear();
  ui.listTitle = LocalText(campaigns ? "singleMenu_customCampaign" : "singleMenu_customMission");
  std::vector<std::string> keys;
  qs::VfsEnumerate("campaigns/", campaigns ? ".cam" : ".mis", [&keys](const std::string& key) { keys.push_back(key); });
  // Sorting before the cap makes the ten kept entries independent of enumeration order.
  std::sort(keys.begin(), keys.end());
  for (const std::string& key : keys) {
    if (ui.listItems.size() >= kPrefabListMax) break;
    // Without a slash, rfind gives npos and adding 1 wraps to 0, keeping the whole key.
    // "campaigns/a/town.mis" is labelled "TOWN", while the entry stores the unchanged key.
    std::string label = key.substr(key.rfind('/') + 1);
    if (const size_t dot = label.rfind('.'); dot != std::string::npos) label.erase(dot);
    for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ui.listItems.emplace_back(label, key);
  }
  std::printf("campaign: %s picker, %zu of %zu entries\n", campaigns ? "custom campaign" : "custom mission",
              ui.listItems.size(), keys.size());
}

}  // namespace game
