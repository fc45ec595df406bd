// expect: taking (the )?address of (a temporary|rvalue)
// `*` on the temporary handle asNumber gives is the decimal itself, a
// temporary whose address is not taken.
#include <Data/Orvane.hpp>

const platform::Decimal* numberOf(const orvane::Value& v) { return &*v.asNumber(); }
