// The art and texts of the character screen and the knackbook, over a tree made by
// WriteGuiTree: solid-colour panels and tag marks, and the sheet's labels.
#pragma once

#include <string>

namespace fixture {

// gui/back/CharReview (600 x 472, 0x2a3a2a), gui/back/CharRightFill (200 x 472, 0x3a2a2a),
// gui/back/Knackbook (200 x 472, 0x2a2a3a), gui/btn/tag_up and tag_dn (12 x 10, 0x505a50 and
// 0xc0a040), gui/rank/sergeant (30 x 16, 0x8080a0) and locale/game/skill.txt.
void WriteCharacterScreensArt(const std::string& root);

}  // namespace fixture
