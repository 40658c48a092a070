// Entity files: an ".ent" entity block, or a world's entity list, chosen by the first byte.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "resource/entity_file.h"
#include "resource/esh.h"
#include "resource/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int kind = 0;
  if (!fuzz::TakeSelector(&data, &size, 2, &kind)) return 0;
  qs::Reader reader(data, size);
  std::string error;
  std::vector<uint8_t> out;
  if (kind == 0) {
    qs::EntityBlock entity;
    if (entity.Read(reader, &error)) entity.Write(&out);
  } else {
    qs::EntityFile list;
    if (list.Read(reader, &error)) list.Write(&out);
  }
  return 0;
}
