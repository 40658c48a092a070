// A small unit sprite for the trimming tests: named animations over collections of figures,
// one collection shared by two animations, one no animation uses and one without frames.
#pragma once

#include <string>
#include <vector>

#include "support/sprite_builder.h"

namespace kelvrun_test {

// Collection of `frames` x `directions` figures (layer 0) with a translucent band (layer 1).
inline fixture::SpriteCollectionSpec Figures(const std::string& name, uint32_t colour, int frames,
                                             int directions, fixture::Packing packing) {
  std::vector<fixture::Picture> pictures(static_cast<size_t>(frames) * directions * 4);
  for (int f = 0; f < frames; ++f) {
    for (int d = 0; d < directions; ++d) {
      size_t base = (static_cast<size_t>(f) * directions + d) * 4;
      pictures[base] = fixture::FigurePicture(10, 14, colour, f, d, directions);
      fixture::Picture band = fixture::BlankPicture(10, 3);
      fixture::FillRect(&band, 0, 0, 10, 3, 0xE0E0E0, 128);
      pictures[base + 1] = band;
    }
  }
  return fixture::CollectionFromPictures(name, frames, directions, pictures, packing);
}

inline fixture::SpriteSequenceSpec Seq(const std::string& name, int16_t collection) {
  fixture::SpriteSequenceSpec seq;
  seq.name = name;
  seq.collectionId = collection;
  seq.words = {0, 1};
  seq.values = {0x3E800000u, 0x3E800000u};
  return seq;
}

// Collections: 0 "stand_c" <- Stand; 1 "walk_c" <- walk, sneak; 2 "run_c" <- RUN (gzip);
// 3 "extra" (no sequence); 4 "death_c" <- death2 (zlib); 5 "empty" (0 frames) <- idle.
inline fixture::SpriteSpec UnitSprite() {
  using fixture::Packing;
  fixture::SpriteSpec s;
  s.headerBytes[0] = 1;
  s.headerBytes[4] = 7;
  s.headerValues[0] = 5;
  s.headerValues[1] = 14;
  s.collections.push_back(Figures("stand_c", 0x3366CC, 1, 2, Packing::kPlain));
  s.collections.push_back(Figures("walk_c", 0xCC6633, 2, 2, Packing::kPlain));
  s.collections.push_back(Figures("run_c", 0x33CC66, 2, 3, Packing::kGzip));
  s.collections.push_back(Figures("extra", 0x999999, 1, 1, Packing::kPlain));
  s.collections.push_back(Figures("death_c", 0x660000, 3, 1, Packing::kZlib));
  fixture::SpriteCollectionSpec empty;
  empty.name = "empty";
  s.collections.push_back(empty);
  s.sequences = {Seq("Stand", 0), Seq("walk", 1), Seq("sneak", 1), Seq("RUN", 2),
                 Seq("death2", 4), Seq("idle", 5)};
  return s;
}

}  // namespace kelvrun_test
