// expect: brickle has no codec for this type .*specialise brickle::Serialize<T>
// A described record whose field's type has no codec: decoding it names
// what to do about the field's type.
#include <Data/Serialize.hpp>

#include <platform/forms/describe.hpp>

#include <string>

struct Opaque {
  std::string s;
};
struct Holder {
  Opaque o;
  int n;
};
PLATFORM_RECORD(Holder, "CompileFail", o, n)

bool f(const platform::Bytes& b) { return brickle::decode<Holder>(b).isRight(); }
