#pragma once
// Test data for the value model: generators, shrinkers and co-generators of
// Key, KeyMap and Value for the property-testing library.
//
//   Key        a list of characters (listOf of the character generator, the
//              whole seed); shrunk through its character list; perturbs as
//              the character list (1, c, 1, c, ..., 0)
//   KeyMap v   a list of (key, value) pairs (key on left(r), value on
//              left(right(r))) made a map, a later pair winning; shrunk as the
//              list of its pairs in key order (key candidates before value
//              candidates), each candidate list made a map again; perturbs
//              as the list of its pairs, each by the key then the value
//   Value      the size is a budget of containers: arbValue(n) gives a
//              scalar at n <= 0, else an object or an array whose tree holds n
//              containers (arbPartition splits the rest among the children);
//              shrinkValue lists Null, then the parts, then smaller forms;
//              shrink drops the candidates equal (by value order) to an
//              earlier one; perturbs by 0..5 (Null..Object), then the payload
//              (numbers by their stored coefficient and exponent)
// Function tables: a key through its characters, a key map through its
// pairs in key order, a value through ValueTableRep (two-way choices, three
// deep on the right: Null / Bool as an optional boolean; String as its
// characters, Number as its stored (coefficient, exponent); Array as its
// elements, Object as its members in ascending key order). The value's
// table is built in the library at AnyResult and seen at each result type,
// since it holds the tables of lists of values.

#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/KeyMap.hpp>
#include <Data/Orvane/Types/Internal.hpp>

#include <Test/Assayon/Arbitrary.hpp>
#include <Test/Assayon/Function.hpp>
#include <Test/Assayon/Gen.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

ORVANE_API assayon::Gen<Value> arbValue(long long budget);
ORVANE_API assayon::Gen<std::vector<long long>> arbPartition(long long k);
ORVANE_API assayon::Shrinks<Value> shrinkValue(const Value& v);
ORVANE_API assayon::Shrinks<Value> shrinkValueUnique(const Value& v);
ORVANE_API assayon::AssayonGen perturbValue(const Value& v, const assayon::AssayonGen& r, long long n);
ORVANE_API assayon::Gen<Key> arbitraryKey();

ORVANE_API assayon::Shrinks<Key> shrinkKey(const Key& k);

using ValueTableRep =
    platform::Either<std::optional<bool>,
                     platform::Either<platform::Either<std::vector<char32_t>, std::pair<platform::Integer, std::int64_t>>,
                                      platform::Either<std::vector<Value>, std::vector<std::pair<Key, Value>>>>>;
// The forward and backward maps of the value's table: fromValueTableRep
// builds objects by fromList (a later member of an equal key wins), texts
// by packText (a surrogate becomes U+FFFD), numbers unnormalised.
ORVANE_API ValueTableRep toValueTableRep(const Value& v);
ORVANE_API Value fromValueTableRep(const ValueTableRep& r);
ORVANE_API assayon::FunTable<Value, assayon::AnyResult> functionValue(std::function<assayon::AnyResult(const Value&)> f);

namespace internal {
template <class V, class S>
assayon::Shrinks<KeyMap<V>> shrinkKeyMapWith(const S& shrinkV, const KeyMap<V>& m) {
  using P = std::pair<Key, V>;
  auto pairShrink = [shrinkV](const P& p) {
    auto byKey = assayon::internal::mapL([v = p.second](const Key& k) { return P(k, v); }, shrinkKey(p.first));
    return assayon::internal::appendLazy(byKey, [shrinkV, p]() {
      return assayon::internal::mapL([k = p.first](const V& v) { return P(k, v); }, shrinkV(p.second));
    });
  };
  return assayon::internal::mapL([](const std::vector<P>& ps) { return keymap::fromList(ps); },
                                 assayon::shrinkList(pairShrink, keymap::toAscList(m)));
}
}  // namespace internal

}  // namespace orvane

template <>
struct assayon::Arbitrary<orvane::Key> {
  static Gen<orvane::Key> arbitrary() { return orvane::arbitraryKey(); }
  static Shrinks<orvane::Key> shrink(const orvane::Key& k) { return orvane::shrinkKey(k); }
};
template <>
struct assayon::CoArbitrary<orvane::Key> {
  static AssayonGen perturb(const orvane::Key& k, const AssayonGen& r, long long n) {
    return perturbElements(k.toString(), r, n);
  }
};

template <>
struct assayon::Arbitrary1<orvane::KeyMapTag> {
  template <class V>
  static Gen<orvane::KeyMap<V>> liftArbitrary(Gen<V> g) {
    auto entry = assayon::liftA2([](orvane::Key k, V v) { return std::pair<orvane::Key, V>(std::move(k), std::move(v)); },
                                 orvane::arbitraryKey(), std::move(g));
    return assayon::fmap([](std::vector<std::pair<orvane::Key, V>> ps) { return orvane::keymap::fromList(std::move(ps)); },
                         listOf(std::move(entry)));
  }
  template <class V, class S>
  static Shrinks<orvane::KeyMap<V>> liftShrink(const S& shrinkV, const orvane::KeyMap<V>& m) {
    return orvane::internal::shrinkKeyMapWith(shrinkV, m);
  }
};
template <class V>
struct assayon::Arbitrary<orvane::KeyMap<V>> {
  static Gen<orvane::KeyMap<V>> arbitrary() { return Arbitrary1<orvane::KeyMapTag>::liftArbitrary(assayon::arbitrary<V>()); }
  static Shrinks<orvane::KeyMap<V>> shrink(const orvane::KeyMap<V>& m) {
    return orvane::internal::shrinkKeyMapWith(Shrinker<V>{}, m);
  }
};
template <class V>
struct assayon::CoArbitrary<orvane::KeyMap<V>> {
  static AssayonGen perturb(const orvane::KeyMap<V>& m, const AssayonGen& r, long long n) {
    return perturbList(m, r, n, [](const auto& kv, const AssayonGen& s, long long size) {
      return assayon::perturb(kv.second, assayon::perturb(kv.first, s, size), size);
    });
  }
};

template <>
struct assayon::Arbitrary<orvane::Value> {
  static Gen<orvane::Value> arbitrary() {
    return sized([](long long n) { return orvane::arbValue(n); });
  }
  static Shrinks<orvane::Value> shrink(const orvane::Value& v) { return orvane::shrinkValueUnique(v); }
};
template <>
struct assayon::CoArbitrary<orvane::Value> {
  static AssayonGen perturb(const orvane::Value& v, const AssayonGen& r, long long n) {
    return orvane::perturbValue(v, r, n);
  }
};

template <>
struct assayon::Function<orvane::Key> {
  template <class C>
  static FunTable<orvane::Key, C> function(std::function<C(const orvane::Key&)> f) {
    return functionMap<std::u32string, orvane::Key, C>([](const orvane::Key& k) { return k.toString(); },
                                                      [](const std::u32string& s) { return orvane::Key::fromString(s); },
                                                      std::move(f));
  }
};
template <class V>
struct assayon::Function<orvane::KeyMap<V>> {
  template <class C>
  static FunTable<orvane::KeyMap<V>, C> function(std::function<C(const orvane::KeyMap<V>&)> f) {
    using Ps = std::vector<std::pair<orvane::Key, V>>;
    return functionMap<Ps, orvane::KeyMap<V>, C>([](const orvane::KeyMap<V>& m) { return orvane::keymap::toAscList(m); },
                                                [](const Ps& ps) { return orvane::keymap::fromList(ps); }, std::move(f));
  }
};
template <>
struct assayon::Function<orvane::Value> {
  template <class C>
  static FunTable<orvane::Value, C> function(std::function<C(const orvane::Value&)> f) {
    return functionErased<orvane::Value, C>(orvane::functionValue, std::move(f));
  }
};
