// The generators of Key and Value (the shrinkers, co-generators and function
// tables are in Arbitrary/: each a unit of its own, since the value's
// generator, shrinker and table each instantiate a large part of the
// property-testing templates).
#include "Arbitrary.hpp"

namespace orvane {

namespace {

using assayon::Gen;
using Member = std::pair<Key, Value>;

std::u32string chars(const std::vector<char32_t>& cs) { return std::u32string(cs.begin(), cs.end()); }

// The list of gens(part) for each part, as one generator of the list: item i
// on left(s_i), s_(i+1) = left(right(s_i)).
template <class T, class Make>
Gen<std::vector<T>> eachPart(const std::vector<long long>& parts, Make make) {
  return platform::sequenceStepsIn<assayon::GenEffect, T>(parts.size(), [&](std::size_t i) { return make(parts[i]); });
}

Gen<Value> scalar() {
  auto text = assayon::fmap([](std::vector<char32_t> cs) { return String(packText(chars(cs))); },
                            assayon::listOf(assayon::arbitrary<char32_t>()));
  auto number = assayon::liftA2(
      [](platform::Integer c, long long e) { return Number(platform::Decimal(std::move(c), e)); },
      assayon::arbitrarySizedIntegral<platform::Integer>(), assayon::arbitrarySizedIntegral<long long>());
  return assayon::oneof<Value>({assayon::pure(Null()), assayon::fmap([](bool b) { return Bool(b); }, assayon::arbitrary<bool>()),
                                std::move(text), std::move(number)});
}

Gen<Value> objectOf(long long budget) {
  return assayon::bind(arbPartition(budget), [](std::vector<long long> parts) {
    auto members = eachPart<Member>(parts, [](long long m) {
      return assayon::liftA2([](Key k, Value v) { return Member(std::move(k), std::move(v)); }, arbitraryKey(), arbValue(m));
    });
    return assayon::fmap([](std::vector<Member> ms) { return Object(keymap::fromList(std::move(ms))); }, std::move(members));
  });
}

Gen<Value> arrayOf(long long budget) {
  return assayon::bind(arbPartition(budget), [](std::vector<long long> parts) {
    auto values = eachPart<Value>(parts, [](long long m) { return arbValue(m); });
    return assayon::fmap([](std::vector<Value> vs) { return Array(ValueVector(std::move(vs))); }, std::move(values));
  });
}

}  // namespace

Gen<Key> arbitraryKey() {
  return assayon::fmap([](std::vector<char32_t> cs) { return Key::fromString(chars(cs)); },
                       assayon::listOf(assayon::arbitrary<char32_t>()));
}

Gen<std::vector<long long>> arbPartition(long long k) {
  if (k <= 0) return assayon::pure(std::vector<long long>{});
  if (k == 1) return assayon::pure(std::vector<long long>{1});
  return assayon::bind(assayon::chooseInt({1, k}), [k](long long f) {
    return assayon::bind(arbPartition(k - f), [f](std::vector<long long> rest) {
      rest.insert(rest.begin(), f);
      return assayon::shuffle(std::move(rest));
    });
  });
}

Gen<Value> arbValue(long long budget) {
  if (budget <= 0) return scalar();
  return assayon::oneof<Value>({objectOf(budget - 1), arrayOf(budget - 1)});
}

}  // namespace orvane
