// Writing whole files safely: the target is either left as it was or replaced by the whole
// new content, never by a truncated one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace qs {

// Where a safe write stopped, for callers that word each case their own way.
enum class WriteStage { kNone, kOpen, kWrite, kReplace };

struct WriteFailure {
  WriteStage stage = WriteStage::kNone;
  std::string reason;  // the system's text for the error
};

// The longest a pipe written in place may take no byte before the write fails.
constexpr int kPipeStallMs = 5000;

// The core of WriteFileAtomic: on failure `failure` (may be null) says where and why.
bool WriteFileAtomicAt(const std::string& path, const uint8_t* bytes, size_t size, WriteFailure* failure,
                       int pipeStallMs = kPipeStallMs);

// The same for content written piece by piece: `write` fills the temporary file and returns
// false when a write failed.
bool WriteFileAtomicWith(const std::string& path, const std::function<bool(std::FILE*)>& write,
                         WriteFailure* failure, int pipeStallMs = kPipeStallMs);

// Writes the bytes to the target's temporary file in its folder (the target's name followed by
// ".korvane-tmp", a name too long for that cut and given a hash of the whole name; left over
// only by a write that was killed and taken over by the next write of that target) and renames
// it over the target once the write and the close succeeded. A symbolic link is followed: the
// file it points to is replaced and the link stays. A path that exists and is neither a regular
// file nor a folder (a device, a pipe) is written in place; a pipe that nothing reads fails at
// once, one whose reader leaves fails then, and one whose reader takes nothing for kPipeStallMs
// fails after that wait. On failure the temporary file is removed, the target is untouched and `error` says why
// (begins with "cannot write " and the path).
bool WriteFileAtomic(const std::string& path, const uint8_t* bytes, size_t size,
                     std::string* error);
inline bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                            std::string* error) {
  return WriteFileAtomic(path, bytes.data(), bytes.size(), error);
}

}  // namespace qs
