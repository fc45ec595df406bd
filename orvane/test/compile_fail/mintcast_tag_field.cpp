// expect: Constructor has a field or contents key equal to the tag field
// A record field named like the tag field would be written twice in one object.
#include <Data/Orvane/Mintcast.hpp>

#include <variant>

namespace Example {
struct Labelled {
  long long tag;
};
PLATFORM_RECORD(Labelled, "Example", tag)
struct Plain {
  long long n;
};
PLATFORM_POSITIONAL(Plain, "Example", n)
struct Both : std::variant<Labelled, Plain> {
  using variant::variant;
};
PLATFORM_SUM(Both, "Example")
}  // namespace Example
ORVANE_DERIVE_TO_JSON(orvane::mintcast::DefaultOptions, Example::Both)

orvane::Value use(const Example::Both& b) { return orvane::toJSON(b); }
