// The property dump of entity prototypes (korvane --ent-props): one ENTPROPS line per path,
// then one PROP line per property, nested blocks listed recursively.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "resource/ent_proto.h"
#include "resource/esh.h"

namespace qs {

// Lists a property block, one line per property in block order, each name after `prefix`.
void PrintPropertyListing(std::FILE* out, const Esh& block, const std::string& prefix);

// Looks every path up in an entities index over `entsRoot` (the mounted resources when there
// are any) and prints its prototype's class and properties, or its error. Returns the exit
// code: 0, also when a path fails.
int DumpEntProps(const std::string& entsRoot, const std::vector<std::string>& paths, std::FILE* out = stdout);

// The same over a prototype cache the caller keeps (shared with the weapon dump).
void DumpEntProps(EntProtoCache& cache, const std::vector<std::string>& paths, std::FILE* out);

}  // namespace qs
