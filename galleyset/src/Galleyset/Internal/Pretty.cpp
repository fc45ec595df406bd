// The documents of the built-in values (unit, booleans, integers, floating
// numbers), the fixed ones made once and never destroyed.
#include "Galleyset/Internal/Pretty.hpp"

#include <charconv>

namespace galleyset {

const Doc<>& unitDoc() {
  static const Doc<>& d = *new Doc<>(prettyText(platform::Text("()")));  // immortal: usable during exit
  return d;
}
const Doc<>& trueDoc() {
  static const Doc<>& d = *new Doc<>(prettyText(platform::Text("True")));  // immortal: usable during exit
  return d;
}
const Doc<>& falseDoc() {
  static const Doc<>& d = *new Doc<>(prettyText(platform::Text("False")));  // immortal: usable during exit
  return d;
}

namespace {

template <class I>
Doc<> decimal(I x) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return unsafeTextWithoutNewlines(platform::Text(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf))));
}

template <class F>
Doc<> floating(F x) {
  std::string out;
  platform::appendShortest(out, x);
  return unsafeTextWithoutNewlines(platform::Text(std::move(out)));
}

}  // namespace

Doc<> prettySigned(long long x) { return decimal(x); }
Doc<> prettyUnsigned(unsigned long long x) { return decimal(x); }
Doc<> prettyDouble(double x) { return floating(x); }
Doc<> prettyFloat(float x) { return floating(x); }

}  // namespace galleyset
