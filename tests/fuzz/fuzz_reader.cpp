// The block reader: every read it offers, in an order the input chooses.
#include "resource/reader.h"

// Lets the input drive the reader: one byte modulo 12 picks each operation, and its operands come
// from the bytes that follow. The cap of 4096 operations ends the loop even when seeks keep
// returning to earlier bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qs::Reader r(data, size);
  for (int op = 0; op < 4096 && !r.failed && r.Remaining() > 0; ++op) {
    bool wide = false;
    std::string tag;
    int version = 0;
    switch (r.U8() % 12) {
      case 0: r.U8(); break;
      case 1: r.I16(); break;
      case 2: r.U16(); break;
      case 3: r.I32(); break;
      case 4: r.U32(); break;
      case 5: r.F32(); break;
      case 6: r.Skip(r.U32()); break;
      case 7: r.Seek(r.U32()); break;
      case 8: r.CString(); break;
      case 9: r.LengthPrefixedString(); break;
      case 10: r.TaggedString(&wide); break;
      case 11: r.FormatToken(&tag, &version); break;
    }
  }
  return 0;
}
