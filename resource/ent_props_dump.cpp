#include "resource/ent_props_dump.h"

#include <algorithm>
#include <cinttypes>

#include "resource/ent_proto.h"
#include "resource/path_index.h"
#include "resource/text_format.h"
#include "resource/util.h"

namespace qs {

namespace {

// Real entities nest a block or two deep. A hostile file can nest thousands of levels, and
// every level holds a copy of what lies inside it: the listing stops descending here.
constexpr int kMaxListingDepth = 32;

void PrintListing(std::FILE* out, const Esh& block, const std::string& prefix, int depth);

// One property's line(s). The getters are asked about this property alone, so a later
// property that shares an earlier one's name still shows its own value.
void PrintProperty(std::FILE* out, const EshProp& prop, const std::string& prefix, int depth) {
  Esh single;
  single.props.push_back(prop);
  const std::string& name = prop.name;
  Esh nested;
  std::string text;
  bool flag = false;
  int32_t integer = 0;
  float real = 0;
  if (prop.type == kEshNested && single.GetNested(prop.name, &nested, nullptr)) {
    if (depth >= kMaxListingDepth) {
      PrintVisible(out, "PROP %s%s = <nested %zu, too deep to list>\n", prefix, name, nested.props.size());
      return;
    }
    PrintVisible(out, "PROP %s%s = <nested %zu>\n", prefix, name, nested.props.size());
    PrintListing(out, nested, prefix + prop.name + "/", depth + 1);
  } else if (single.GetString(prop.name, &text)) {
    // A text is shown whole. A nested payload that is no block but reads as text (a whole
    // entity kept in a slot) is binary: it is shown up to its first NUL, its tag.
    if (prop.type == kEshNested) text.resize(std::min(text.size(), text.find('\0')));
    PrintVisible(out, "PROP %s%s = \"%s\"\n", prefix, name, text);
  } else if (single.GetBool(prop.name, &flag)) {
    PrintVisible(out, "PROP %s%s = %s\n", prefix, name, flag ? "true" : "false");
  } else if (single.GetInt(prop.name, &integer)) {
    PrintVisible(out, "PROP %s%s = %d\n", prefix, name, integer);
  } else if (single.GetFloat(prop.name, &real)) {
    PrintVisible(out, "PROP %s%s = %g\n", prefix, name, static_cast<double>(real));
  } else {
    PrintVisible(out, "PROP %s%s = <type %u, %zu bytes>\n", prefix, name, prop.type, prop.payload.size());
  }
}

void PrintListing(std::FILE* out, const Esh& block, const std::string& prefix, int depth) {
  for (const EshProp& prop : block.props) PrintProperty(out, prop, prefix, depth);
}

}  // namespace

void PrintPropertyListing(std::FILE* out, const Esh& block, const std::string& prefix) {
  PrintListing(out, block, prefix, 0);
}

int DumpEntProps(const std::string& entsRoot, const std::vector<std::string>& paths, std::FILE* out) {
  PathIndex index(entsRoot, "entities/", ".ent");
  EntProtoCache cache(&index);
  DumpEntProps(cache, paths, out);
  return 0;
}

void DumpEntProps(EntProtoCache& cache, const std::vector<std::string>& paths, std::FILE* out) {
  for (const std::string& path : paths) {
    std::string error;
    const EntProto* proto = cache.Get(path, &error);
    if (!proto) {
      // The reader's message already quotes the file's bytes escaped.
      qs::PrintVisible(out, "ENTPROPS %s error=%s\n", path, error);
      continue;
    }
    PrintVisible(out, "ENTPROPS %s class=%s props=%zu\n", path, proto->block.className,
                   proto->block.properties.props.size());
    PrintPropertyListing(out, proto->block.properties, "");
  }
}

}  // namespace qs
