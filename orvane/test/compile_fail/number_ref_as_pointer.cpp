// expect: NumberRef is no pointer.*auto d = v\.asNumber\(\)
// The handle asNumber gives converts to no pointer to its decimal: the
// decimal may live in the handle, which dies with the statement. The
// refusal names the spelling that keeps the handle.
#include <Data/Orvane.hpp>

double firstOrZero(const orvane::Value& v, bool ok) {
  const platform::Decimal* d = ok ? v.asNumber() : nullptr;
  return d ? d->toDouble() : 0;
}
