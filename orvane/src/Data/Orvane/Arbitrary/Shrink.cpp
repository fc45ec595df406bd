// The shrinkers of Key and Value.
#include <Data/Orvane/Arbitrary.hpp>

#include <platform/containers/ordset.hpp>

namespace orvane {

namespace {

using assayon::Shrinks;
using Member = std::pair<Key, Value>;

std::u32string chars(const std::vector<char32_t>& cs) { return std::u32string(cs.begin(), cs.end()); }
std::vector<char32_t> charList(const std::u32string& s) { return std::vector<char32_t>(s.begin(), s.end()); }

Shrinks<Value> single(Value v) { return Shrinks<Value>::cons(std::move(v), Shrinks<Value>()); }

// Null first, then the rest made on demand.
template <class Rest>
Shrinks<Value> afterNull(Rest rest) {
  return Shrinks<Value>::cons(Null(), typename Shrinks<Value>::Tail(std::move(rest)));
}

// Changes one half of the pair at a time: key candidates keep the original value, value candidates
// the original key. The value is not shrunk until the key candidates run out, as appendLazy takes
// a function for its second list.
Shrinks<Member> shrinkMember(const Member& m) {
  auto byKey = assayon::internal::mapL([v = m.second](const Key& k) { return Member(k, v); }, shrinkKey(m.first));
  return assayon::internal::appendLazy(byKey, [m]() {
    return assayon::internal::mapL([k = m.first](const Value& v) { return Member(k, v); }, shrinkValue(m.second));
  });
}

}  // namespace

Shrinks<Key> shrinkKey(const Key& k) {
  return assayon::internal::mapL([](const std::vector<char32_t>& cs) { return Key::fromString(chars(cs)); },
                                 assayon::shrinkList(assayon::Shrinker<char32_t>{}, charList(k.toString())));
}

// The raw candidate list, which may repeat itself: for an array holding just Null it gives Null,
// Null again as the element, then the empty array. Nested values are shrunk through this function
// too, so duplicates are dropped only once, at the top, by shrinkValueUnique.
Shrinks<Value> shrinkValue(const Value& v) {
  switch (v.tag()) {
    case Tag::Null:
      return Shrinks<Value>();
    case Tag::Bool:
      // True shrinks to Null and then false, false only to Null, and Null to nothing, so these
      // steps cannot cycle.
      return *v.asBool() ? afterNull([] { return single(Bool(false)); }) : single(Null());
    case Tag::Number:
      // The payload is captured by value because the lambda runs only when the tail is demanded,
      // when the reference v may no longer be valid. The string, array and object cases do the
      // same.
      return afterNull([d = *v.asNumber()] {
        const platform::Integer c = d.coefficient();
        const long long e = d.base10Exponent();
        auto byCoefficient = assayon::internal::mapL(
            [e](const platform::Integer& c2) { return Number(platform::Decimal(c2, e)); }, assayon::shrinkIntegral(c));
        // Exponent candidates keep the original coefficient c, so one step never changes both
        // parts.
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
        // The elements themselves come first, so a failure caused by one element can drop the
        // surrounding array in a single step. Arrays with elements removed or shrunk follow.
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
          // Shrinking a key can make it equal to another member's key. The later pair then wins in
          // fromList, and the candidate has fewer members than the list it came from.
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
  // The state pairs the candidates still to visit with the set of those already passed on. Each
  // step skips ahead to the next new value, so the list stays lazy, and ends when the candidates
  // run out.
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

}  // namespace orvane
