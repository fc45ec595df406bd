// expect: must only use its last 1 type variable\(s\) within the last 1 argument\(s\) of a data type
// The parameter stands in the first argument of Either, which no lifted
// encoder reaches.
#include <Data/Orvane/Mintcast.hpp>

template <class A>
struct Wrap {
  platform::Either<A, long long> e;
  PLATFORM_RECORD_IN(Wrap, "Example", e)
};
ORVANE_DERIVE_TO_JSON1(orvane::mintcast::DefaultOptions, Wrap)

orvane::Value use(const Wrap<int>& w) {
  return orvane::liftToJSON<platform::TemplateTag<Wrap>>(orvane::ToJSONFn<int>{}, orvane::ToJSONListFn<int>{}, w);
}
