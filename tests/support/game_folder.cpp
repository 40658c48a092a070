/*
 * Writes a tiny archive and a shell script that stands in for the zenity dialog. The script and
 * the two query functions communicate through files in the same folder: a run raises the number in
 * zenity-runs and overwrites zenity-args, and the queries read them back. Writing the script again
 * does not reset the count.
 */
#include "support/game_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <stdexcept>

#include "support/files.h"
#include "support/zip_builder.h"

namespace fixture {

void WriteGameArchive(const std::string& path) {
  ZipBuilder().Stored("tables/readme.txt", "x").Write(path);
}

void WriteFakeZenity(const std::string& dir, const std::vector<std::string>& answers) {
  // Only shell built-ins: the tests run it with a PATH of their own.
  std::string script =
      "#!/bin/sh\n"
      "n=0\n"
      "if [ -f '" + dir + "/zenity-runs' ]; then read n < '" + dir + "/zenity-runs'; fi\n"
      "n=$((n+1))\n"
      "echo \"$n\" > '" + dir + "/zenity-runs'\n"
      "echo \"$@\" > '" + dir + "/zenity-args'\n";
  if (answers.empty()) {
    script += "exit 1\n";
  } else {
    script += "case \"$n\" in\n";
    // The last answer goes to the catch-all branch, which is why it repeats: with answers a and b,
    // run 1 prints a and run 2 and later ones print b.
    for (size_t i = 0; i + 1 < answers.size(); ++i) {
      script += std::to_string(i + 1) + ") echo '" + answers[i] + "';;\n";
    }
    script += "*) echo '" + answers.back() + "';;\nesac\n";
  }
  std::string path = dir + "/zenity";
  WriteFile(path, script);
  if (chmod(path.c_str(), 0755) != 0) throw std::runtime_error("chmod failed");
}

int FakeZenityRuns(const std::string& dir) {
  std::string text = ReadText(dir + "/zenity-runs");
  // Before the first run the file does not exist and reads as empty, hence 0.
  return text.empty() ? 0 : std::atoi(text.c_str());
}

std::string FakeZenityArguments(const std::string& dir) {
  std::string text = ReadText(dir + "/zenity-args");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace fixture
