// Game folders and desktop stand-ins for the launcher's tests.
#pragma once

#include <string>
#include <vector>

namespace fixture {

// A small game archive: one stored member, "tables/readme.txt".
void WriteGameArchive(const std::string& path);

// Writes an executable "zenity" into `dir` that answers like the folder dialog: run k prints
// answers[k] (the last one repeats) and succeeds; with no answers every run is a cancel.
// Each run is counted and its arguments kept, see below.
void WriteFakeZenity(const std::string& dir, const std::vector<std::string>& answers);
int FakeZenityRuns(const std::string& dir);
std::string FakeZenityArguments(const std::string& dir);  // of the last run

}  // namespace fixture
