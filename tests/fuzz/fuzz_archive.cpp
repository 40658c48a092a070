// Archives: mounting a damaged archive and reading every member it lists.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "resource/vfs.h"

// Keys are collected before any is read, at most 256 of them to bound the work on one input. The
// reset also follows a failed mount, so no input leaves mounts to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  if (qs::VfsMountArchive(fuzz::BytesAsFile(data, size), &error)) {
    std::vector<std::string> keys;
    qs::VfsEnumerate("", "", [&keys](const std::string& key) {
      if (keys.size() < 256) keys.push_back(key);
    });
    for (const std::string& key : keys) {
      std::vector<uint8_t> bytes;
      qs::VfsRead(key, &bytes, &error);
    }
  }
  qs::VfsReset();
  return 0;
}
