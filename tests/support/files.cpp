/*
 * Gives tests scratch folders, whole-file reads and writes, and folder listings. The text variants
 * go through the byte variants, so content passes without newline translation. A failed write
 * throws, while reading a file that cannot be opened gives an empty result, which callers can take
 * as "not there yet".
 */
#include "support/files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fixture {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "korvane-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so it needs a writable buffer; `path` is set once it
  // has succeeded.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path, ec);
}

std::string TempDir::operator/(const std::string& relative) const { return path + "/" + relative; }

void WriteFile(const std::string& path, const Bytes& bytes) {
  fs::path p(path);
  // A bare file name has no parent, so there is no folder to create.
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteFile(const std::string& path, const std::string& text) {
  WriteFile(path, Bytes(text.begin(), text.end()));
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& path) {
  Bytes b = ReadFile(path);
  return std::string(b.begin(), b.end());
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Directory iteration has no fixed order; sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace fixture
