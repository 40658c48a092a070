#include "app/app.h"

namespace game {

App g;

std::string gTraceScreen;
std::vector<int> gTraceScreenIds;
bool gTraceMove = false;
bool gInterp = false;
bool gTrace = false;

}  // namespace game
