// expect: Constructor has two fields with the same key
// Two fields whose labels become one key after the label modifier.
#include <Data/Orvane/Mintcast.hpp>

namespace Example {
struct Twice {
  long long xa;
  long long ya;
};
PLATFORM_RECORD(Twice, "Example", xa, ya)
}  // namespace Example
using DropFirst = orvane::mintcast::DefaultOptions::withFieldLabelModifier<orvane::mintcast::mod::DropPrefix<1>>;
ORVANE_DERIVE_JSON(DropFirst, Example::Twice)

orvane::Value use(const Example::Twice& t) { return orvane::toJSON(t); }
