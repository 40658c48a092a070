/*
 * Encodes pictures as run-length data with a palette and writes them out as image blocks.
 * ZarFromPicture cuts each row into stretches of transparent, opaque or translucent pixels, turns
 * colours into palette indices and passes the stretches to ZarRuns, which splits them into runs.
 * The resulting ZarSpec is plain data that a test may alter before WriteZar or ZarBytes serialises
 * it. The same palette and colour map serve the whole picture, so indices follow the order in
 * which colours first appear.
 */
#include "support/zar_builder.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace fixture {

namespace {

// The kind takes the low two bits and the count the six above, which is why runs stop at 63
// pixels. Five opaque pixels give 5 * 4 + 1 = 21.
uint8_t Header(int count, int kind) { return static_cast<uint8_t>((count << 2) | kind); }

// Index of a colour in the palette being built, adding it when new.
uint8_t PaletteIndex(uint32_t colour, std::vector<uint32_t>* palette,
                     std::map<uint32_t, uint8_t>* seen) {
  auto it = seen->find(colour);
  if (it != seen->end()) return it->second;
  // Checked after the lookup, so a full palette still serves the colours it holds; a new one would
  // need index 256, which does not fit the byte.
  if (palette->size() >= 256) throw std::runtime_error("picture has more than 256 colours");
  uint8_t index = static_cast<uint8_t>(palette->size());
  palette->push_back(colour);
  (*seen)[colour] = index;
  return index;
}

// The results double as the run kinds of the header byte. Kind 3, the shadow run, is never chosen
// from a picture.
int PixelKind(uint8_t alpha) { return alpha == 0 ? 0 : (alpha == 255 ? 1 : 2); }

}  // namespace

// A count of 150 becomes runs of 63, 63 and 24, with header bytes 252, 252 and 96. Zero or less
// writes nothing.
ZarRuns& ZarRuns::Transparent(int count) {
  while (count > 0) {
    int n = std::min(count, 63);
    bytes.push_back(Header(n, 0));
    count -= n;
  }
  return *this;
}

ZarRuns& ZarRuns::Opaque(const std::vector<uint8_t>& indices) {
  for (size_t i = 0; i < indices.size(); i += 63) {
    size_t n = std::min<size_t>(63, indices.size() - i);
    bytes.push_back(Header(static_cast<int>(n), 1));
    bytes.insert(bytes.end(), indices.begin() + i, indices.begin() + i + n);
  }
  return *this;
}

// The header counts pixels, not bytes: n pixels are followed by 2n bytes, index before alpha.
ZarRuns& ZarRuns::Translucent(const std::vector<std::pair<uint8_t, uint8_t>>& indexAlpha) {
  for (size_t i = 0; i < indexAlpha.size(); i += 63) {
    size_t n = std::min<size_t>(63, indexAlpha.size() - i);
    bytes.push_back(Header(static_cast<int>(n), 2));
    for (size_t k = i; k < i + n; ++k) {
      bytes.push_back(indexAlpha[k].first);
      bytes.push_back(indexAlpha[k].second);
    }
  }
  return *this;
}

// Shadow pixels carry an alpha but no palette index, so one byte follows for each.
ZarRuns& ZarRuns::Shadow(const std::vector<uint8_t>& alphas) {
  for (size_t i = 0; i < alphas.size(); i += 63) {
    size_t n = std::min<size_t>(63, alphas.size() - i);
    bytes.push_back(Header(static_cast<int>(n), 3));
    bytes.insert(bytes.end(), alphas.begin() + i, alphas.begin() + i + n);
  }
  return *this;
}

ZarRuns& ZarRuns::Raw(const std::vector<uint8_t>& raw) {
  bytes.insert(bytes.end(), raw.begin(), raw.end());
  return *this;
}

void WriteZar(ByteWriter& out, const ZarSpec& zar) {
  out.CStr(zar.tag).CStr(zar.versionText.empty() ? std::to_string(zar.version) : zar.versionText);
  out.I32(zar.width).I32(zar.height);
  out.U8(zar.hasPalette ? 1 : 0);
  if (zar.hasPalette) {
    // An overriding count changes this field only; the loop still writes the entries the palette
    // really has.
    out.U32(zar.paletteCount.value_or(static_cast<uint32_t>(zar.palette.size())));
    for (uint32_t colour : zar.palette) out.U32(colour);
    if (zar.version == 4) out.U8(zar.shadowIndex);
  }
  // This is the length of the run data in bytes, not the number of runs.
  out.U32(zar.runLength.value_or(static_cast<uint32_t>(zar.runs.size())));
  out.Raw(zar.runs);
}

std::vector<uint8_t> ZarBytes(const ZarSpec& zar) {
  ByteWriter out;
  WriteZar(out, zar);
  return out.bytes;
}

Picture BlankPicture(int width, int height) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  return picture;
}

// `x1` and `y1` are exclusive, and the rectangle is clipped to the picture. Pixels are
// overwritten, alpha included, without blending.
void FillRect(Picture* picture, int x0, int y0, int x1, int y1, uint32_t colour, uint8_t alpha) {
  for (int y = std::max(0, y0); y < std::min(picture->height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(picture->width, x1); ++x) {
      uint8_t* p = picture->At(x, y);
      p[0] = static_cast<uint8_t>(colour >> 16);
      p[1] = static_cast<uint8_t>(colour >> 8);
      p[2] = static_cast<uint8_t>(colour);
      p[3] = alpha;
    }
  }
}

ZarSpec ZarFromPicture(const Picture& picture, std::vector<uint32_t>* shared) {
  ZarSpec zar;
  zar.width = picture.width;
  zar.height = picture.height;
  // Works on a copy that is stored back at the end, so running out of colours leaves `*shared` as
  // it was.
  std::vector<uint32_t> colours = shared ? *shared : std::vector<uint32_t>{};
  std::map<uint32_t, uint8_t> seen;
  // emplace keeps the first index when the shared palette lists a colour twice.
  for (size_t i = 0; i < colours.size(); ++i) seen.emplace(colours[i], static_cast<uint8_t>(i));
  ZarRuns runs;
  for (int y = 0; y < picture.height; ++y) {
    int x = 0;
    // Runs never cross a row. Alphas 0, 0, 255, 255, 128 give header 8, header 9 with two indices,
    // then header 6 with one index and the alpha 128.
    while (x < picture.width) {
      const uint8_t* p = picture.rgba.data() + (static_cast<size_t>(y) * picture.width + x) * 4;
      int kind = PixelKind(p[3]);
      // Gather the stretch of pixels of the same kind.
      std::vector<uint8_t> indices;
      std::vector<std::pair<uint8_t, uint8_t>> pairs;
      int end = x;
      // The pixel at `x` matches its own kind, so `end` moves at least once and the outer loop
      // cannot stall.
      while (end < picture.width) {
        const uint8_t* q = picture.rgba.data() + (static_cast<size_t>(y) * picture.width + end) * 4;
        if (PixelKind(q[3]) != kind) break;
        uint32_t colour = (uint32_t{q[0]} << 16) | (uint32_t{q[1]} << 8) | q[2];
        if (kind == 1) indices.push_back(PaletteIndex(colour, &colours, &seen));
        if (kind == 2) pairs.emplace_back(PaletteIndex(colour, &colours, &seen), q[3]);
        ++end;
      }
      if (kind == 0) runs.Transparent(end - x);
      if (kind == 1) runs.Opaque(indices);
      if (kind == 2) runs.Translucent(pairs);
      x = end;
    }
  }
  zar.runs = runs.bytes;
  if (shared) {
    *shared = colours;
  } else {
    zar.hasPalette = true;
    zar.palette = colours;
  }
  return zar;
}

}  // namespace fixture
