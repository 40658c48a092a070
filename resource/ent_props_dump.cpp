#include "resource/ent_props_dump.h"

#include <cinttypes>

#include "resource/ent_proto.h"
#include "resource/path_index.h"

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
  const char* name = prop.name.c_str();
  Esh nested;
  std::string text;
  bool flag = false;
  int32_t integer = 0;
  float real = 0;
  if (prop.type == kEshNested && single.GetNested(prop.name, &nested, nullptr)) {
    if (depth >= kMaxListingDepth) {
      std::fprintf(out, "PROP %s%s = <nested %zu, too deep to list>\n", prefix.c_str(), name, nested.props.size());
      return;
    }
    std::fprintf(out, "PROP %s%s = <nested %zu>\n", prefix.c_str(), name, nested.props.size());
    PrintListing(out, nested, prefix + prop.name + "/", depth + 1);
  } else if (single.GetString(prop.name, &text)) {
    std::fprintf(out, "PROP %s%s = \"%s\"\n", prefix.c_str(), name, text.c_str());
  } else if (single.GetBool(prop.name, &flag)) {
    std::fprintf(out, "PROP %s%s = %s\n", prefix.c_str(), name, flag ? "true" : "false");
  } else if (single.GetInt(prop.name, &integer)) {
    std::fprintf(out, "PROP %s%s = %d\n", prefix.c_str(), name, integer);
  } else if (single.GetFloat(prop.name, &real)) {
    std::fprintf(out, "PROP %s%s = %g\n", prefix.c_str(), name, static_cast<double>(real));
  } else {
    std::fprintf(out, "PROP %s%s = <type %u, %zu bytes>\n", prefix.c_str(), name, prop.type, prop.payload.size());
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
      std::fprintf(out, "ENTPROPS %s error=%s\n", path.c_str(), error.c_str());
      continue;
    }
    std::fprintf(out, "ENTPROPS %s class=%s props=%zu\n", path.c_str(), proto->block.className.c_str(),
                 proto->block.properties.props.size());
    PrintPropertyListing(out, proto->block.properties, "");
  }
}

}  // namespace qs
