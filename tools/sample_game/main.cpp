// Writes the sample game, a small synthetic game folder to try korvane without the game.
//
//   korvane_sample_game <folder>   writes <folder>/core and prints the mission's path
#include <cstdio>
#include <string>

#include "support/sample_game.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  std::printf("%s\n", fixture::WriteSampleGame(argv[1]).c_str());
  return 0;
}
