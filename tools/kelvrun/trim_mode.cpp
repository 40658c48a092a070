#include <cstdio>

#include "resource/file_write.h"
#include "resource/spr.h"
#include "resource/sprite_trim.h"
#include "resource/util.h"
#include "resource/vfs.h"
#include "tools/kelvrun/kelvrun.h"

namespace qs {

std::set<std::string> ParseManifest(const std::string& text) {
  std::set<std::string> names;
  std::string line;
  for (char c : text + "\n") {
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    line = line.substr(0, line.find('#'));
    size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos) {
      size_t last = line.find_last_not_of(" \t");
      names.insert(Lower(line.substr(first, last - first + 1)));
    }
    line.clear();
  }
  return names;
}

namespace {

// Whether a keep set names some sequence of the sprite (an empty set keeps them all). One that
// names none is a manifest for another sprite, and would leave this one without a picture.
bool NamesASequence(const std::vector<uint8_t>& input, const std::set<std::string>& keep) {
  if (keep.empty()) return true;
  Sprite sprite;
  std::string error;
  if (!sprite.Load(input, false, &error)) return true;
  for (const Sequence& seq : sprite.sequences) {
    if (keep.count(Lower(seq.name)) != 0) return true;
  }
  return false;
}

}  // namespace

int RunTrimMode(const KelvrunArgs& args) {
  if (args.files.size() != 2) {
    std::fprintf(stderr, "kelvrun: need <in.spr> <out.spr> (see --help)\n");
    return 2;
  }
  const std::string& inPath = args.files[0];
  const std::string& outPath = args.files[1];
  TrimOptions options;
  options.keepUnreferenced = !args.dropUnreferenced;
  std::string error;
  if (!args.manifest.empty()) {
    std::vector<uint8_t> manifest;
    if (!ReadWholeFile(args.manifest, &manifest, &error)) {
      std::fprintf(stderr, "kelvrun: %s: %s\n", args.manifest.c_str(), error.c_str());
      return 1;
    }
    options.keep = ParseManifest(std::string(manifest.begin(), manifest.end()));
  }
  std::vector<uint8_t> input, output;
  if (!ReadWholeFile(inPath, &input, &error)) {
    std::fprintf(stderr, "kelvrun: %s: %s\n", inPath.c_str(), error.c_str());
    return 1;
  }
  TrimStats stats;
  if (!TrimSprite(input, options, &output, &stats, &error)) {
    std::fprintf(stderr, "kelvrun: %s: %s\n", inPath.c_str(), error.c_str());
    return 1;
  }
  if (!NamesASequence(input, options.keep)) {
    std::fprintf(stderr, "kelvrun: %s: %s names none of its sequences (nothing to keep)\n", inPath.c_str(),
                 args.manifest.c_str());
    return 1;
  }
  if (!VerifyTrim(input, output, &error)) {
    std::fprintf(stderr, "kelvrun: %s: output does not verify: %s\n", inPath.c_str(), error.c_str());
    return 1;
  }
  // Through a temporary file, so that a failed write leaves the old output (or the input,
  // when trimming in place) as it was.
  if (!WriteFileAtomic(outPath, output, &error)) {
    std::fprintf(stderr, "kelvrun: cannot write %s\n", outPath.c_str());
    return 1;
  }
  std::printf("%s -> %s  %zu/%zu collections  %llu -> %llu bytes\n", inPath.c_str(),
              outPath.c_str(), static_cast<size_t>(stats.copied),
              static_cast<size_t>(stats.collections),
              static_cast<unsigned long long>(stats.inputBytes),
              static_cast<unsigned long long>(stats.outputBytes));
  return 0;
}

}  // namespace qs
