#include "resource/text_format.h"

#include <cstdio>

#include "resource/util.h"

namespace qs::format_detail {

namespace {

// printf of one conversion with one value, however long the result.
template <class T>
void AppendOne(std::string* out, const char* spec, T value) {
  char small[64];
  const int length = std::snprintf(small, sizeof small, spec, value);
  if (length < 0) return;
  if (static_cast<size_t>(length) < sizeof small) {
    out->append(small, static_cast<size_t>(length));
    return;
  }
  std::string big(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(big.data(), big.size(), spec, value);
  out->append(big.data(), static_cast<size_t>(length));
}

// The printf conversion for a value: '%', the flags, width and precision as written, then the
// length modifier of the value's own type and the conversion character.
std::string NumberSpec(std::string_view options, std::string_view length, char conversion) {
  std::string spec = "%";
  spec.append(options).append(length).push_back(conversion);
  return spec;
}

// A text conversion: the precision limits the bytes taken, the width pads with spaces on the
// left, or on the right with the '-' flag.
void AppendText(std::string* out, const Spec& spec, std::string_view text) {
  if (spec.precision >= 0) text = text.substr(0, static_cast<size_t>(spec.precision));
  const size_t pad = spec.width > text.size() ? spec.width - text.size() : 0;
  if (!spec.leftAlign) out->append(pad, ' ');
  out->append(text);
  if (spec.leftAlign) out->append(pad, ' ');
}

}  // namespace

std::string Run(std::string_view format, const Arg* args, bool visible) {
  std::string out;
  out.reserve(format.size() + 64);
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out.push_back(format[i]);
      continue;
    }
    const Spec spec = ParseSpec(format, i);
    i = spec.end - 1;
    if (spec.literalPercent) {
      out.push_back('%');
      continue;
    }
    const Arg& arg = args[next++];
    const char conversion = format[spec.end - 1];
    const std::string_view options = format.substr(spec.begin + 1, spec.options - spec.begin - 1);
    switch (spec.kind) {
      case Kind::kInteger:
        if (conversion == 'c') {
          AppendOne(&out, NumberSpec(options, "", 'c').c_str(), static_cast<int>(arg.asSigned));
        } else if (conversion == 'd' || conversion == 'i') {
          AppendOne(&out, NumberSpec(options, "ll", conversion).c_str(), arg.asSigned);
        } else {
          AppendOne(&out, NumberSpec(options, "ll", conversion).c_str(), arg.asUnsigned);
        }
        break;
      case Kind::kReal: AppendOne(&out, NumberSpec(options, "", conversion).c_str(), arg.real); break;
      case Kind::kPointer: AppendOne(&out, NumberSpec(options, "", 'p').c_str(), arg.pointer); break;
      case Kind::kText:
        if (arg.nullText) {
          AppendText(&out, spec, "(null)");
        } else if (visible) {
          AppendText(&out, spec, Visible(arg.text));
        } else {
          AppendText(&out, spec, arg.text);
        }
        break;
    }
  }
  return out;
}

}  // namespace qs::format_detail
