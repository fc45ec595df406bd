// The co-generator of Value: how a value perturbs a seed.
#include <Data/Orvane/Arbitrary.hpp>

namespace orvane {

using assayon::AssayonGen;

// The constructor's number is mixed into the seed first and the payload on top of that result, so
// Bool(true) gives integerVariant(1, integerVariant(1, r)), while Null mixes in only 0.
AssayonGen perturbValue(const Value& v, const AssayonGen& r, long long n) {
  using assayon::integerVariant;
  switch (v.tag()) {
    case Tag::Null:
      return integerVariant(0, r);
    case Tag::Bool:
      return integerVariant(*v.asBool() ? 1 : 0, integerVariant(1, r));
    case Tag::String:
      return assayon::perturbElements(v.asString()->unpack(), integerVariant(2, r), n);
    case Tag::Number: {
      const NumberRef number = v.asNumber();
      const platform::Decimal& d = *number;
      // Works inside out: 3, then the coefficient, then the exponent. Nothing is normalised here,
      // so a stored (1, 1) and a stored (10, 0) take different steps although both denote ten.
      return integerVariant(static_cast<long long>(d.base10Exponent()), integerVariant(d.coefficient(), integerVariant(3, r)));
    }
    case Tag::Array:
      return assayon::perturbList(*v.asArray(), integerVariant(4, r), n,
                                  [](const Value& x, const AssayonGen& s, long long m) { return perturbValue(x, s, m); });
    case Tag::Object:
      return assayon::perturbList(*v.asObject(), integerVariant(5, r), n, [](const auto& kv, const AssayonGen& s, long long m) {
        return perturbValue(kv.second, assayon::perturb(kv.first, s, m), m);
      });
  }
  return r;
}

}  // namespace orvane
