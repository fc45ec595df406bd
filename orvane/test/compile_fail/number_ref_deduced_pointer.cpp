// expect: unable to deduce [^ ]*const auto\*|type 'const auto \*' has incompatible initializer
// `auto*` deduces no pointer from the handle asNumber gives (`auto` keeps
// the handle).
#include <Data/Orvane.hpp>

double numberOrZero(const orvane::Value& v) {
  if (const auto* d = v.asNumber()) return d->toDouble();
  return 0;
}
