// Writing whole files safely: the target is either left as it was or replaced by the whole
// new content, never by a truncated one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qs {

// Writes the bytes to a fresh temporary file in the target's folder and renames it over the
// target once the write and the close succeeded. On failure the temporary file is removed,
// the target is untouched and `error` says why (begins with "cannot write " and the path).
bool WriteFileAtomic(const std::string& path, const uint8_t* bytes, size_t size,
                     std::string* error);
inline bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                            std::string* error) {
  return WriteFileAtomic(path, bytes.data(), bytes.size(), error);
}

}  // namespace qs
