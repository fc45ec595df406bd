#include "Arbitrary.hpp"

#include <platform/ordset.hpp>

namespace orvane {

namespace {

using assayon::AssayonGen;
using assayon::Gen;
using assayon::Shrinks;
using Member = std::pair<Key, Value>;

std::u32string chars(const std::vector<char32_t>& cs) { return std::u32string(cs.begin(), cs.end()); }
std::vector<char32_t> charList(const std::u32string& s) { return std::vector<char32_t>(s.begin(), s.end()); }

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

Shrinks<Value> single(Value v) { return Shrinks<Value>::cons(std::move(v), Shrinks<Value>()); }

// Null first, then the rest made on demand.
template <class Rest>
Shrinks<Value> afterNull(Rest rest) {
  return Shrinks<Value>::cons(Null(), typename Shrinks<Value>::Tail(std::move(rest)));
}

Shrinks<Member> shrinkMember(const Member& m) {
  auto byKey = assayon::internal::mapL([v = m.second](const Key& k) { return Member(k, v); }, shrinkKey(m.first));
  return assayon::internal::appendLazy(byKey, [m]() {
    return assayon::internal::mapL([k = m.first](const Value& v) { return Member(k, v); }, shrinkValue(m.second));
  });
}

}  // namespace

Gen<Key> arbitraryKey() {
  return assayon::fmap([](std::vector<char32_t> cs) { return Key::fromString(chars(cs)); },
                       assayon::listOf(assayon::arbitrary<char32_t>()));
}

Shrinks<Key> shrinkKey(const Key& k) {
  return assayon::internal::mapL([](const std::vector<char32_t>& cs) { return Key::fromString(chars(cs)); },
                                 assayon::shrinkList(assayon::Shrinker<char32_t>{}, charList(k.toString())));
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

Shrinks<Value> shrinkValue(const Value& v) {
  switch (v.tag()) {
    case Tag::Null:
      return Shrinks<Value>();
    case Tag::Bool:
      return *v.asBool() ? afterNull([] { return single(Bool(false)); }) : single(Null());
    case Tag::Number:
      return afterNull([d = *v.asNumber()] {
        const platform::Integer c = d.coefficient();
        const long long e = d.base10Exponent();
        auto byCoefficient = assayon::internal::mapL(
            [e](const platform::Integer& c2) { return Number(platform::Decimal(c2, e)); }, assayon::shrinkIntegral(c));
        return assayon::internal::appendLazy(byCoefficient, [c, e] {
          return assayon::internal::mapL([c](long long e2) { return Number(platform::Decimal(c, e2)); },
                                         assayon::shrinkIntegral(e));
        });
      });
    case Tag::String:
      return afterNull([t = *v.asString()] {
        return assayon::internal::mapL([](const std::vector<char32_t>& cs) { return String(packText(chars(cs))); },
                                       assayon::shrinkList(assayon::Shrinker<char32_t>{}, charList(t.unpack())));
      });
    case Tag::Array:
      return afterNull([a = *v.asArray()] {
        const std::vector<Value> elems = a.toList();
        return assayon::internal::appendLazy(platform::lazylist::fromVector(elems), [elems] {
          return assayon::internal::mapL([](const std::vector<Value>& vs) { return Array(ValueVector(vs)); },
                                         assayon::shrinkList([](const Value& x) { return shrinkValue(x); }, elems));
        });
      });
    case Tag::Object:
      return afterNull([o = *v.asObject()] {
        const std::vector<Member> members = keymap::toAscList(o);
        std::vector<Value> values;
        for (const auto& m : members) values.push_back(m.second);
        return assayon::internal::appendLazy(platform::lazylist::fromVector(values), [members] {
          return assayon::internal::mapL([](const std::vector<Member>& ms) { return Object(keymap::fromList(ms)); },
                                         assayon::shrinkList(shrinkMember, members));
        });
      });
  }
  return Shrinks<Value>();
}

// Walks the candidates in order and passes on those unequal to every one
// passed before (an ordered set of them, by the value order).
Shrinks<Value> shrinkValueUnique(const Value& v) {
  using State = std::pair<Shrinks<Value>, platform::OrdSet<Value>>;
  return platform::lazylist::unfold(
      [](State s) -> std::optional<std::pair<Value, State>> {
        Shrinks<Value> xs = std::move(s.first);
        while (!xs.null()) {
          const Value x = xs.head();
          xs = xs.tail();
          if (!s.second.member(x)) return std::pair<Value, State>(x, State(std::move(xs), s.second.insert(x)));
        }
        return std::nullopt;
      },
      State(shrinkValue(v), platform::OrdSet<Value>()));
}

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
      const platform::Decimal& d = *v.asNumber();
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

ValueTableRep toValueTableRep(const Value& v) {
  using Scalars = platform::Either<std::vector<char32_t>, std::pair<platform::Integer, std::int64_t>>;
  using Containers = platform::Either<std::vector<Value>, std::vector<Member>>;
  using Right = platform::Either<Scalars, Containers>;
  switch (v.tag()) {
    case Tag::Null:
      return ValueTableRep::makeLeft(std::nullopt);
    case Tag::Bool:
      return ValueTableRep::makeLeft(*v.asBool());
    case Tag::String:
      return ValueTableRep::makeRight(Right::makeLeft(Scalars::makeLeft(charList(v.asString()->unpack()))));
    case Tag::Number: {
      const platform::Decimal& d = *v.asNumber();
      return ValueTableRep::makeRight(Right::makeLeft(Scalars::makeRight({d.coefficient(), d.base10Exponent()})));
    }
    case Tag::Array:
      return ValueTableRep::makeRight(Right::makeRight(Containers::makeLeft(v.asArray()->toList())));
    case Tag::Object:
      return ValueTableRep::makeRight(Right::makeRight(Containers::makeRight(keymap::toAscList(*v.asObject()))));
  }
  return ValueTableRep::makeLeft(std::nullopt);
}

Value fromValueTableRep(const ValueTableRep& r) {
  if (r.isLeft()) return r.left() ? Bool(*r.left()) : Null();
  const auto& rest = r.right();
  if (rest.isLeft()) {
    const auto& scalar = rest.left();
    if (scalar.isLeft()) return String(packText(chars(scalar.left())));
    return Number(platform::Decimal(scalar.right().first, scalar.right().second));
  }
  const auto& container = rest.right();
  if (container.isLeft()) return Array(ValueVector(container.left()));
  return Object(keymap::fromList(container.right()));
}

// Map toValueTableRep fromValueTableRep over the representation's table:
// its Either, optional, list and pair tables, whose elements of type Value
// come back here through Function<Value>, at AnyResult again.
assayon::FunTable<Value, assayon::AnyResult> functionValue(std::function<assayon::AnyResult(const Value&)> f) {
  return assayon::functionMap<ValueTableRep, Value, assayon::AnyResult>(toValueTableRep, fromValueTableRep, std::move(f));
}

}  // namespace orvane
