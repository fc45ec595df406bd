/*
 * Pins down what a caller can observe of a Value: its printed form and the reading back of it, its
 * order, equality and hash, and how a deferred value turns into an ordinary one. Expected results
 * are written out by hand or built from the hash primitives, so a change in tag order, number
 * normalising or escaping shows up here. Several tests nest values 100,000 deep, which a recursive
 * walk would not survive on an ordinary native stack. The deferred tests count the runs of a
 * making through a captured counter, and so also check when it runs and that it runs once.
 */
#include <Data/Orvane/Types/Internal.hpp>
#include <Data/Orvane/Collections.hpp>

#include <platform/forms/read.hpp>

#include <gtest/gtest.h>

#include "value_support.hpp"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace orvane;
using platform::Decimal;
using platform::Integer;

namespace {

using value_support::arr;
using value_support::num;
// Precedence 0 is the top level; 11 is the place of a constructor's argument, where a form that
// takes an argument itself needs parentheses.
std::string showAt(int prec, const Value& v) {
  std::string out;
  platform::showsPrec(prec, v, out);
  return out;
}

TEST(Value, PrintedForms) {
  struct Case {
    Value v;
    // Expected text at precedence 0 (and 10), then at 11; an empty at11 skips the second check. In
    // the string case U+00E9 prints as the decimal escape \233, and \& ends it so that the digit 1
    // after it is not read as \2331.
    std::string at0, at11;
  } cases[] = {
      {Null(), "Null", "Null"},
      {Bool(true), "Bool True", "(Bool True)"},
      {Bool(false), "Bool False", "(Bool False)"},
      {num(15, -1), "Number 1.5", "(Number 1.5)"},
      {String("a\"\xC3\xA9" "1"), "String \"a\\\"\\233\\&1\"", "(String \"a\\\"\\233\\&1\")"},
      {emptyArray(), "Array []", "(Array [])"},
      {arr({Null(), num(1)}), "Array [Null,Number 1.0]", "(Array [Null,Number 1.0])"},
      {object({}), "Object (fromList [])", "(Object (fromList []))"},
      {object({{"a", arr({Null(), Bool(false)})}}), "Object (fromList [(\"a\",Array [Null,Bool False])])",
       "(Object (fromList [(\"a\",Array [Null,Bool False])]))"},
      {object({{"b", object({{"x", Null()}})}, {"a", String("s")}}),
       "Object (fromList [(\"a\",String \"s\"),(\"b\",Object (fromList [(\"x\",Null)]))])", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(showAt(0, c.v), c.at0);
    EXPECT_EQ(showAt(10, c.v), c.at0);
    if (!c.at11.empty()) {
      EXPECT_EQ(showAt(11, c.v), c.at11);
    }
  }
  // List elements print at precedence 0, so Bool True stands without parentheses.
  EXPECT_EQ(platform::show(std::vector<Value>{Null(), Bool(true)}), "[Null,Bool True]");
}

// Kinds rank object, array, string, number, bool, null. Within a kind the first difference decides
// before length does: [1,1,9] precedes [1,2], while the prefix [1,2] precedes [1,2,0]. For objects
// the key outweighs the value, so {"B":5} precedes {"a":1}.
TEST(Value, Order) {
  // Each value is strictly less than the next.
  const std::vector<Value> ascending = {
      object({{"B", num(5)}}),
      object({{"a", num(1)}}),
      object({{"a", num(1)}, {"b", num(0)}}),
      arr({num(1), num(1), num(9)}),
      arr({num(1), num(2)}),
      arr({num(1), num(2), num(0)}),
      String(""),
      String("Z"),
      String("a"),
      String("\xC3\xA9"),
      String("\xF0\x90\x80\x80"),
      num(-1),
      num(1),
      Bool(false),
      Bool(true),
      Null(),
  };
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      // Every pair is tried both ways round, so antisymmetry is checked too, and compare must
      // return exactly -1, 0 or 1, not just the right sign.
      const int want = i < j ? -1 : i > j ? 1 : 0;
      EXPECT_EQ(compare(ascending[i], ascending[j]), want) << i << " " << j;
      EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " " << j;
    }
  }
}

TEST(Value, NumbersByValue) {
  const Value one = num(1), onePointZero = num(10, -1), tenEMinus1 = num(10, -1);
  EXPECT_EQ(one, onePointZero);
  EXPECT_EQ(compare(one, onePointZero), 0);
  // 1 and 10e-1 differ in coefficient and exponent but are equal, so their hashes must agree or
  // hashed lookups would miss.
  EXPECT_EQ(platform::hash(one), platform::hash(tenEMinus1));
  // On a tie max gives its second argument and min its first. Only the addresses can show this, as
  // the two values compare equal.
  EXPECT_EQ(&orvane::max(one, onePointZero), &onePointZero);
  EXPECT_EQ(&orvane::min(one, onePointZero), &one);
  EXPECT_EQ(arr({one}), arr({onePointZero}));
}

// Each kind first mixes its own tag into the salt: object 0, array 1, string 2, number 3, bool 4,
// null 5. Without a given salt, hashing starts from the FNV offset basis.
TEST(Value, Hash) {
  using platform::hashMix;
  const std::uint64_t basis = platform::fnvOffsetBasis, s = 777;
  EXPECT_EQ(platform::hash(Null()), hashMix(basis, 5));
  EXPECT_EQ(hashValue(s, emptyArray()), hashMix(s, 1));
  const Value v = String("ab");
  // An array hands its running hash to the element as salt and mixes in no length, unlike an
  // object, which mixes its size in before the members.
  EXPECT_EQ(hashValue(s, arr({v})), hashValue(hashMix(s, 1), v));
  EXPECT_EQ(hashValue(s, v), platform::hashByteString(hashMix(s, 2), "ab"));
  EXPECT_EQ(hashValue(s, Bool(true)), hashMix(hashMix(s, 4), 1));
  EXPECT_EQ(hashValue(s, Bool(false)), hashMix(hashMix(s, 4), 0));
  // Object: size into mix(s, 0), then key, then value.
  const std::uint64_t h = hashMix(hashMix(s, 0), 1);
  EXPECT_EQ(hashValue(s, object({{"k", Null()}})), hashValue(platform::hashWithSalt(h, Key("k")), Null()));
  EXPECT_EQ(hashValue(s, num(2)), platform::hashWithSalt(hashMix(s, 3), Decimal(2)));
}

TEST(Value, SmallConstructors) {
  EXPECT_TRUE(isEmptyArray(emptyArray()));
  EXPECT_TRUE(isEmptyArray(arr({})));
  EXPECT_FALSE(isEmptyArray(arr({Null()})));
  EXPECT_FALSE(isEmptyArray(object({})));
  EXPECT_FALSE(isEmptyArray(String("")));
  EXPECT_FALSE(isEmptyArray(Null()));
  // With a repeated key the last value wins: "a" ends as 3 and the object has two members, not
  // three.
  const Value o = object({{"a", num(1)}, {"b", num(2)}, {"a", num(3)}});
  ASSERT_NE(o.asObject(), nullptr);
  EXPECT_EQ(o.asObject()->size(), 2);
  EXPECT_EQ(keymap::lookup("a", *o.asObject()), num(3));
  EXPECT_EQ(keymap::lookup("b", *o.asObject()), num(2));
  // A lone surrogate such as U+D800 has no UTF-8 encoding, so it becomes the replacement character
  // U+FFFD, bytes EF BF BD.
  EXPECT_EQ(*fromString(U"x\xD800").asString(), platform::Text("x\xEF\xBF\xBD"));
  EXPECT_TRUE(Value().isNull());
  EXPECT_EQ(Value().tag(), Tag::Null);
  EXPECT_EQ(o.tag(), Tag::Object);
}

// 100,000 levels: built, compared, hashed, printed and dropped without
// recursion on the native stack.
TEST(Value, DeepValues) {
  constexpr int depth = 100000;
  auto deepArray = [](const Value& leaf) {
    Value v = leaf;
    for (int i = 0; i < depth; ++i) v = arr({v});
    return v;
  };
  auto deepObject = [](const Value& leaf) {
    Value v = leaf;
    // The "z" member comes after the deep "k" in key order, so a walk has work left at each level
    // once it returns from below.
    for (int i = 0; i < depth; ++i) v = object({{"k", v}, {"z", Null()}});
    return v;
  };
  {
    const Value a = deepArray(Null()), b = deepArray(Null()), c = deepArray(Bool(true));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The two differ only at the innermost leaf, and Bool ranks before Null, so the result has to
    // travel up through all the levels.
    EXPECT_LT(compare(c, a), 0);
    EXPECT_EQ(platform::hash(a), platform::hash(b));
    EXPECT_NE(platform::hash(a), platform::hash(c));
    const std::string s = platform::show(a);
    // Each level adds "Array [" and "]", 8 characters, and the leaf "Null" adds 4: 800,004 in all.
    EXPECT_EQ(s.size(), static_cast<std::size_t>(depth) * 8 + 4);
    EXPECT_EQ(s.substr(0, 14), "Array [Array [");
  }
  {
    const Value a = deepObject(Null()), b = deepObject(Null()), c = deepObject(num(1));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_LT(compare(c, a), 0);
    EXPECT_EQ(platform::hash(a), platform::hash(b));
    EXPECT_FALSE(platform::show(a).empty());
  }
}

}  // namespace

namespace {

TEST(Value, ReadsPrintedForms) {
  const std::vector<Value> values = {
      Null(), Bool(true), Bool(false), num(15, -1), num(-3), String("a\"\xC3\xA9" "1\n"), emptyArray(),
      arr({Null(), num(1), arr({})}), object({}),
      object({{"b", object({{"x", Null()}})}, {"a", arr({String("s"), Bool(false)})}}),
  };
  for (const Value& v : values) {
    // Both forms must read back to an equal value: the bare one, and the one in parentheses as
    // printed for an argument.
    for (int prec : {0, 11}) {
      const std::string text = showAt(prec, v);
      auto r = platform::read<Value>(text);
      ASSERT_TRUE(r.has_value()) << text;
      EXPECT_EQ(*r, v) << text;
    }
  }
  EXPECT_EQ(platform::read<Value>(" ( ( Bool  True ) ) "), Bool(true));
  EXPECT_EQ(platform::read<Value>("Object (fromList [(\"a\",Null),(\"a\",Bool False)])"), object({{"a", Bool(false)}}));
  // In argument position an application without parentheses has no reading, whereas Null takes no
  // argument and so has exactly one.
  EXPECT_TRUE(platform::readsPrec<Value>(11, "Bool True").empty());
  EXPECT_EQ(platform::readsPrec<Value>(11, "Null").size(), 1u);
  EXPECT_FALSE(platform::read<Value>("Nul").has_value());
  EXPECT_FALSE(platform::read<Value>("Array [Null").has_value());
}

// The text is well formed with its brackets balanced, so depth alone makes the reader give up, and
// it does so with an empty result rather than an exception.
TEST(Value, ReadingTooDeepGivesNoReading) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "Array [";
  text += "Null";
  for (int i = 0; i < 5000; ++i) text += "]";
  EXPECT_FALSE(platform::read<Value>(text).has_value());
}

TEST(Value, ValueMapAlterKeepsFirstOccurrences) {
  const std::vector<Value> xs = {num(1), String("a"), num(10, -1), Null(), String("a"), Null()};
  platform::OrdSet<Value> seen;
  std::vector<Value> kept;
  for (const Value& x : xs) {
    // valueMapAlter toggles membership: next gains x if it was absent and loses it if it was
    // present. A repeat must therefore leave seen alone, or a third occurrence would count as new.
    auto [present, next] = valueMapAlter(x, seen);
    if (present) continue;
    kept.push_back(x);
    seen = next;
  }
  EXPECT_EQ(kept, (std::vector<Value>{num(1), String("a"), Null()}));
  // Null is already among the three values seen, so this call takes it out and leaves two.
  auto [present, without] = valueMapAlter(Null(), seen);
  EXPECT_TRUE(present);
  EXPECT_EQ(without.size(), 2);
}

// ---- deferred values ----

// A deferred value is indistinguishable from the node it becomes, and its
// making runs once, on first use by any accessor.
TEST(Value, DeferredBehavesAsItsNode) {
  const Value eager[] = {Null(), Bool(true), num(15, -1), String("x"), arr({num(1), Null()}),
                         object({{"k", String("v")}})};
  using Use = std::function<void(const Value&, const Value&)>;
  // Each use has to force its first argument. asString does so even for the values that are not
  // strings, since the kind is unknown until the value is made.
  const Use uses[] = {
      [](const Value& d, const Value& e) { EXPECT_EQ(d.tag(), e.tag()); },
      [](const Value& d, const Value& e) { EXPECT_EQ(platform::show(d), platform::show(e)); },
      [](const Value& d, const Value& e) { EXPECT_EQ(platform::hash(d), platform::hash(e)); },
      [](const Value& d, const Value& e) { EXPECT_TRUE(d == e && e == d); },
      [](const Value& d, const Value& e) { EXPECT_EQ(compare(d, e), 0); },
      [](const Value& d, const Value&) { (void)d.asString(); },
      [](const Value& d, const Value&) { rnf(d); },
  };
  for (const Value& e : eager) {
    for (const Use& use : uses) {
      int runs = 0;
      Value d = internal::deferred([&runs, e] {
        ++runs;
        return e;
      });
      // Copying does not run the making. The copy shares the pending state, so forcing it below
      // also settles d.
      Value copy = d;
      EXPECT_TRUE(internal::isPending(copy));
      EXPECT_EQ(runs, 0);
      use(copy, e);
      EXPECT_EQ(runs, 1);
      EXPECT_FALSE(internal::isPending(d));
      EXPECT_EQ(d.node(), e.node());  // the same node from then on
      EXPECT_EQ(d, e);
      EXPECT_EQ(runs, 1);
    }
  }
  // Inside containers too: order and equality look through deferred members.
  Value lazyArr = arr({internal::deferred([] { return num(1); }), internal::deferred([] { return num(2); })});
  // Both second elements must be reached for an answer: 1 equals 1, then 2 is less than 3.
  EXPECT_EQ(compare(lazyArr, arr({num(1), num(3)})), -1);
  EXPECT_EQ(platform::show(object({{"a", lazyArr}})), "Object (fromList [(\"a\",Array [Number 1.0,Number 2.0])])");
}

// The failure is kept in the value: the first use runs the making, and later uses throw again
// without running it, so runs stays at 1.
TEST(Value, DeferredFailureReachesEveryUser) {
  int runs = 0;
  Value d = internal::deferred([&runs]() -> Value {
    ++runs;
    throw std::runtime_error("boom");
  });
  EXPECT_THROW(d.tag(), std::runtime_error);
  EXPECT_THROW(platform::show(d), std::runtime_error);
  EXPECT_THROW(rnf(arr({d})), std::runtime_error);
  // A value that depends on it fails with the same failure, without running.
  int depRuns = 0;
  // The list names values to be made before this one. As d fails, its failure becomes that of dep
  // and the making of dep is never entered.
  Value dep = internal::deferred({d}, [&depRuns] {
    ++depRuns;
    return Null();
  });
  EXPECT_THROW(dep.isNull(), std::runtime_error);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(depRuns, 0);
}

// A value whose making demands itself fails instead of waiting for ever.
TEST(Value, DeferredCycleFails) {
  // The making needs a handle to the very value that holds it, so the value lives behind a shared
  // pointer that the closure copies.
  auto self = std::make_shared<Value>();
  *self = internal::deferred([self] { return Array(ValueVector{Bool(self->isNull())}); });
  EXPECT_THROW(self->tag(), CallError);
  EXPECT_THROW(platform::show(*self), CallError);
  *self = Null();  // breaks the cycle, so the value is freed
}

TEST(Value, DeepDeferredChainsNeverRecurse) {
  constexpr int depth = 100000;
  // make returning a deferred value, a chain of depth links.
  Value chain = String("end");
  // Each link's making returns the link before it, still pending, so forcing the last has to
  // follow 100,000 results in a loop.
  for (int i = 0; i < depth; ++i) chain = internal::deferred([next = chain] { return next; });
  EXPECT_EQ(chain, String("end"));

  // Each make looks into its dependency, made first by the forcing loop.
  int runs = 0;
  Value nested = num(0);
  // Naming nested as a dependency gets it made beforehand, so inner.tag() finds a finished value
  // instead of starting a nested forcing. The first level gives [0,false], since 0 is no array;
  // the second gives [[0,false],true].
  for (int i = 0; i < depth; ++i)
    nested = internal::deferred({nested}, [&runs, inner = nested] {
      ++runs;
      return arr({inner, Bool(inner.tag() == Tag::Array)});
    });
  EXPECT_EQ(nested.tag(), Tag::Array);
  EXPECT_EQ(runs, depth);

  // rnf makes every deferred element at every depth.
  std::vector<Value> keep;
  Value tower = Null();
  for (int i = 0; i < depth; ++i) {
    // No dependency is named here: each making returns an array around a value still pending, so
    // forcing the outermost alone would leave the rest unmade.
    tower = internal::deferred([inner = tower] { return arr({inner}); });
    // Keeps 100 handles spread over the depth, to show afterwards that rnf reached the inner
    // levels.
    if (i % 1000 == 0) keep.push_back(tower);
  }
  rnf(tower);
  for (const Value& k : keep) EXPECT_FALSE(internal::isPending(k));
  Value wrapped = object({{"t", tower}});
  EXPECT_EQ(wrapped, object({{"t", tower}}));
  EXPECT_NE(platform::hash(wrapped), 0u);
}

}  // namespace
