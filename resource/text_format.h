// printf-style lines whose text arguments are whole byte strings. A name read from a file may
// hold a NUL byte or control bytes: it is copied whole (`Format`), or escaped as by `Visible`
// for the terminal (`FormatVisible`), never cut at its first NUL. The format is checked
// against the arguments when the program is compiled, as the compilers check printf's.
//
// Conversions: d i u o x X c (any integer, bool or enumeration; length modifiers are accepted
// and the argument's own type decides its width, as printf's promotions do), f F e E g G a A
// (floating point), s (std::string, std::string_view, const char*, a literal), p (a pointer),
// %% ; flags, a width and a precision as printf takes them, but no '*'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace qs {

namespace format_detail {

enum class Kind : uint8_t { kInteger, kReal, kText, kPointer };

struct Arg {
  Kind kind = Kind::kInteger;
  long long asSigned = 0;             // an integer as the signed type of its promoted width
  unsigned long long asUnsigned = 0;  // the same bits as the unsigned type of that width
  double real = 0;
  const void* pointer = nullptr;
  std::string_view text;
  bool nullText = false;  // a null const char*, shown as printf shows it
};

template <class T>
constexpr Kind KindOf() {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
    return Kind::kInteger;
  } else if constexpr (std::is_floating_point_v<D>) {
    return Kind::kReal;
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    return Kind::kText;
  } else {
    static_assert(std::is_pointer_v<D> || std::is_null_pointer_v<D>, "no conversion formats this argument type");
    return Kind::kPointer;
  }
}

template <class T>
Arg MakeArg(const T& value) {
  using D = std::remove_cvref_t<T>;
  Arg arg;
  arg.kind = KindOf<T>();
  if constexpr (std::is_enum_v<D>) {
    return MakeArg(static_cast<std::underlying_type_t<D>>(value));
  } else if constexpr (std::is_integral_v<D>) {
    using Promoted = decltype(+value);  // what a variadic call passes: bool and char become int
    arg.asSigned = static_cast<long long>(static_cast<std::make_signed_t<Promoted>>(value));
    arg.asUnsigned = static_cast<unsigned long long>(static_cast<std::make_unsigned_t<Promoted>>(value));
  } else if constexpr (std::is_floating_point_v<D>) {
    arg.real = static_cast<double>(value);
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    if constexpr (std::is_pointer_v<D>) {
      if (!value) {
        arg.nullText = true;
        return arg;
      }
    }
    arg.text = std::string_view(value);
  } else {
    arg.pointer = value;
  }
  return arg;
}

// One conversion of a format: where it starts and ends, and what it takes.
struct Spec {
  size_t begin = 0;    // the '%'
  size_t options = 0;  // one past the last flag, width or precision character
  size_t end = 0;      // one past the conversion character
  bool literalPercent = false;
  bool leftAlign = false;
  size_t width = 0;
  int64_t precision = -1;  // none
  Kind kind = Kind::kInteger;
  bool valid = false;
};

constexpr bool OneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// The conversion that starts at format[at] == '%'.
constexpr Spec ParseSpec(std::string_view format, size_t at) {
  Spec spec;
  spec.begin = at;
  size_t i = at + 1;
  if (i < format.size() && format[i] == '%') {
    spec.end = i + 1;
    spec.literalPercent = spec.valid = true;
    return spec;
  }
  for (; i < format.size() && OneOf(format[i], "-+ #0"); ++i) spec.leftAlign = spec.leftAlign || format[i] == '-';
  for (; i < format.size() && OneOf(format[i], "0123456789"); ++i) spec.width = spec.width * 10 + (format[i] - '0');
  if (i < format.size() && format[i] == '.') {
    spec.precision = 0;
    for (++i; i < format.size() && OneOf(format[i], "0123456789"); ++i) {
      spec.precision = spec.precision * 10 + (format[i] - '0');
    }
  }
  spec.options = i;
  while (i < format.size() && OneOf(format[i], "hljztL")) ++i;
  if (i >= format.size()) return spec;
  const char c = format[i];
  spec.end = i + 1;
  spec.valid = true;
  if (OneOf(c, "diuoxXc")) {
    spec.kind = Kind::kInteger;
  } else if (OneOf(c, "fFeEgGaA")) {
    spec.kind = Kind::kReal;
  } else if (c == 's') {
    spec.kind = Kind::kText;
  } else if (c == 'p') {
    spec.kind = Kind::kPointer;
  } else {
    spec.valid = false;
  }
  return spec;
}

constexpr bool Matches(std::string_view format, const Kind* kinds, size_t count) {
  size_t used = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    const Spec spec = ParseSpec(format, i);
    if (!spec.valid) return false;
    i = spec.end - 1;
    if (spec.literalPercent) continue;
    if (used >= count || kinds[used] != spec.kind) return false;
    ++used;
  }
  return used == count;
}

// Not constexpr: reaching it while checking a format at compile time stops the build there.
void FormatDoesNotMatchItsArguments();

std::string Run(std::string_view format, const Arg* args, bool visible);

}  // namespace format_detail

// A format checked against the argument types A when the program is compiled. Only a
// constant string converts to it.
template <class... A>
struct FormatText {
  std::string_view text;

  template <class S>
    requires std::is_convertible_v<const S&, std::string_view>
  consteval FormatText(const S& s) : text(s) {  // NOLINT: converts implicitly, like a format string
    constexpr format_detail::Kind kinds[] = {format_detail::KindOf<A>()..., format_detail::Kind::kInteger};
    if (!format_detail::Matches(text, kinds, sizeof...(A))) format_detail::FormatDoesNotMatchItsArguments();
  }
};

// The line with every text argument copied whole.
template <class... A>
std::string Format(FormatText<std::type_identity_t<A>...> format, const A&... args) {
  const format_detail::Arg list[] = {format_detail::MakeArg(args)..., format_detail::Arg()};
  return format_detail::Run(format.text, list, false);
}

// The line with every text argument escaped as by `Visible` (the format's own text is not):
// for lines bound for the terminal that quote names and paths from files.
template <class... A>
std::string FormatVisible(FormatText<std::type_identity_t<A>...> format, const A&... args) {
  const format_detail::Arg list[] = {format_detail::MakeArg(args)..., format_detail::Arg()};
  return format_detail::Run(format.text, list, true);
}

// `FormatVisible` written to `out`.
template <class... A>
void PrintVisible(std::FILE* out, FormatText<std::type_identity_t<A>...> format, const A&... args) {
  const std::string line = FormatVisible(format, args...);
  std::fwrite(line.data(), 1, line.size(), out);
}

}  // namespace qs
