// The locale's general files: the input cut at NUL bytes into the nineteen files in their order,
// loaded as the interface loads them (the first definition of a key wins across files).
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "support/files.h"
#include "ui/locale.h"
#include "ui/resource_root.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fixture::TempDir tree;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (const char* file : fuzz::kLocaleFiles) {
    const size_t cut = rest.find('\0');
    fixture::WriteFile(tree.path + "/locale/" + file, std::string(rest.substr(0, cut)));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  game::ResourceRoot root(tree.path);
  game::Locale locale;
  locale.LoadDir(root, "locale");
  locale.Get("btn_done");
  return 0;
}
