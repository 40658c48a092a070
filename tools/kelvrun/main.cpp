#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/kelvrun/kelvrun.h"

namespace qs {

namespace {

bool IsKelvrunFile(const char* path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

KelvrunArgs ParseKelvrunArgs(int argc, char** argv) {
  KelvrunArgs args;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--keep") == 0 && i + 1 < argc) {
      args.manifest = argv[++i];
    } else if (std::strcmp(arg, "--drop-unreferenced") == 0) {
      args.dropUnreferenced = true;
    } else if (std::strcmp(arg, "--report") == 0) {
      args.report = true;
    } else if (std::strcmp(arg, "--selftest") == 0) {
      args.selftest = true;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      args.help = true;
    } else if (arg[0] == '-' && arg[1] != '\0' && std::strcmp(arg, "--keep") != 0 && !IsKelvrunFile(arg)) {
      // A mistyped option would otherwise be taken for a file name; a file whose name begins
      // with '-' is still read. A "--keep" without its value stays a file name, so that the
      // count of files is what the message names.
      if (args.unknownOption.empty()) args.unknownOption = arg;
    } else {
      args.files.push_back(arg);
    }
  }
  return args;
}

}  // namespace qs

int main(int argc, char** argv) {
  qs::KelvrunArgs args = qs::ParseKelvrunArgs(argc, argv);
  if (args.help) {
    std::printf(
        "usage:\n"
        "  kelvrun --keep <manifest> [--drop-unreferenced] <in.spr> <out.spr>\n"
        "  kelvrun --report <file.spr>...\n"
        "  kelvrun --selftest <file.spr>...\n");
    return 0;
  }
  if (!args.unknownOption.empty()) {
    std::fprintf(stderr, "kelvrun: unknown option %s (see --help)\n", args.unknownOption.c_str());
    return 2;
  }
  if (args.report) return qs::RunReportMode(args.files);
  if (args.selftest) return qs::RunSelftestMode(args.files);
  return qs::RunTrimMode(args);
}
