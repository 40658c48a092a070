// The load summary a mission built by MissionBuilder must produce, worked out from what the
// builder placed: its tile prototypes and placed tiles, its entities, prototypes and sprites,
// its lights and the floor its tiles lay.
#pragma once

#include <cstdint>
#include <string>

#include "support/mission_builder.h"

namespace fixture {

struct ExpectedSummary {
  size_t protosOk = 0;
  size_t protosUsed = 0;
  size_t animatedProtos = 0;
  size_t placed = 0;
  size_t invisible = 0;
  size_t entities = 0;
  size_t animatedEntities = 0;
  size_t lights = 0;
  size_t flickering = 0;
  int32_t navWidth = 0;
  int32_t navHeight = 0;
  size_t walkable = 0;
  int64_t screenWidth = 0;
  int64_t screenHeight = 0;

  // The summary up to its script part, as the scene formats it.
  std::string Head() const;
};

// Assumes what the sample missions hold: no inside point, markers hidden, floors of the
// builder's plain 4 x 4 cell look (their pictures are exactly the tile's diamond) and
// nothing drawn beyond the floor's outline.
ExpectedSummary ExpectSummary(const MissionBuilder& mission);

}  // namespace fixture
