// Property blocks: reading, every typed getter, nested blocks, and writing back.
#include <cstdlib>
#include <string>

#include "resource/esh.h"
#include "resource/reader.h"

namespace {

// Reads the input as a property block, asks each typed getter for every property whatever type was
// stored, and follows nested blocks. The block is then written out and read again; a second read
// that fails or finds a different number of properties stops the program.
void Visit(const qs::Esh& block, int depth) {
  for (const qs::EshProp& prop : block.props) {
    bool flag = false;
    float number = 0;
    int32_t integer = 0;
    float values[12] = {};
    int32_t rect[4] = {};
    std::string text;
    block.GetBool(prop.name, &flag);
    block.GetFloat(prop.name, &number);
    block.GetInt(prop.name, &integer);
    block.GetVec3(prop.name, values);
    block.GetColour(prop.name, values);
    block.GetFrame(prop.name, values);
    block.GetRect(prop.name, rect);
    block.GetString(prop.name, &text);
    qs::Esh nested;
    std::string error;
    // Ends eight levels below the top block, which bounds the recursion whatever nesting the input
    // holds.
    if (depth < 8 && block.GetNested(prop.name, &nested, &error)) Visit(nested, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qs::Reader reader(data, size);
  qs::Esh block;
  std::string error;
  if (!block.Read(reader, &error)) return 0;
  Visit(block, 0);
  // What was read writes back into a block that reads again.
  std::vector<uint8_t> out;
  block.Write(&out);
  qs::Reader again(out.data(), out.size());
  qs::Esh copy;
  if (!copy.Read(again, &error) || copy.props.size() != block.props.size()) std::abort();
  return 0;
}
