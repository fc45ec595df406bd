// expect: brickle has no codec for this type .*describe T with PLATFORM_RECORD
// A type that is neither described nor given a codec of its own.
#include <Data/Serialize.hpp>

struct Plain {
  int x;
};

platform::Bytes f() { return brickle::encode(Plain{1}); }
