// Function tables of values: the representation maps, lookups at every
// depth, on-demand results and generated functions of values.
#include <Data/Orvane/Arbitrary.hpp>

#include <gtest/gtest.h>

#include "value_support.hpp"

#include <string>
#include <vector>

using namespace orvane;
using assayon::FunTable;

namespace {

using value_support::num;
Value str(const std::u32string& s) { return fromString(s); }
using value_support::arr;
// When a key is repeated, fromList keeps the later member.
Value obj(std::vector<std::pair<Key, Value>> ms) { return Object(keymap::fromList(std::move(ms))); }
Key key(const std::u32string& s) { return Key::fromString(s); }

// Equal as values and with the same stored coefficients and exponents.
bool same(const Value& a, const Value& b) {
  // Stricter than ==, which takes 10e0 and 1e1 as equal. Once the tags agree, the accessors used
  // below fit both values, so b needs no check of its own.
  if (a.tag() != b.tag()) return false;
  switch (a.tag()) {
    case Tag::Number:
      return a.asNumber()->coefficient() == b.asNumber()->coefficient() &&
             a.asNumber()->base10Exponent() == b.asNumber()->base10Exponent();
    case Tag::Array: {
      const auto xs = a.asArray()->toList(), ys = b.asArray()->toList();
      // The lengths must agree before the loop, which indexes ys by the positions of xs.
      if (xs.size() != ys.size()) return false;
      for (std::size_t i = 0; i < xs.size(); ++i)
        if (!same(xs[i], ys[i])) return false;
      return true;
    }
    case Tag::Object: {
      // Ascending key order lines the members up by position, whatever order they were inserted
      // in.
      const auto xs = keymap::toAscList(*a.asObject()), ys = keymap::toAscList(*b.asObject());
      if (xs.size() != ys.size()) return false;
      for (std::size_t i = 0; i < xs.size(); ++i)
        if (!(xs[i].first == ys[i].first) || !same(xs[i].second, ys[i].second)) return false;
      return true;
    }
    default:
      return a == b;
  }
}

// Tests below pick entries by position: 10 is the nested array, 12 the object with members, which
// must also stay last for values.back(). The list holds both 10e0 and 1e1, equal values with
// different stored forms.
const std::vector<Value> values = {
    Null(),
    Bool(false),
    Bool(true),
    str(U""),
    str(U"ab\u00e9"),
    num(0, 0),
    num(10, 0),
    num(1, 1),
    num(-7, -3),
    arr({}),
    arr({Null(), arr({num(1, 0), arr({})})}),
    obj({}),
    obj({{key(U"b"), Bool(true)}, {key(U"a"), obj({{key(U""), arr({str(U"x")})}})}}),
};

}  // namespace

TEST(ValueFunctionTables, RepresentationMapsAreInverse) {
  for (const Value& v : values) EXPECT_TRUE(same(fromValueTableRep(toValueTableRep(v)), v)) << platform::show(v);
  // Members in ascending key order; numbers unnormalised.
  const ValueTableRep o = toValueTableRep(values.back());
  // Each step picks a branch: right leaves Null and the booleans, the next right leaves texts and
  // numbers, and the last picks object members over array elements.
  const auto& members = o.right().right().right();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].first, key(U"a"));
  const ValueTableRep ten = toValueTableRep(num(10, 0));
  // Here the path turns left to the scalars, then right to the number, a pair of coefficient and
  // exponent. Ten stays (10, 0) and is not reduced to (1, 1).
  const auto& n = ten.right().left().right();
  EXPECT_EQ(n.first, platform::Integer(10));
  EXPECT_EQ(n.second, 0);
  // Back from a member list out of order: sorted, the later of equal keys wins.
  using Containers = platform::Either<std::vector<Value>, std::vector<std::pair<Key, Value>>>;
  using Right = ValueTableRep::RightType;
  // The list b:1, a:2, b:3 must come back as a:2, b:3. It is assembled by hand because
  // toValueTableRep lists members in key order.
  const ValueTableRep unsorted = ValueTableRep::makeRight(Right::makeRight(
      Containers::makeRight({{key(U"b"), num(1, 0)}, {key(U"a"), num(2, 0)}, {key(U"b"), num(3, 0)}})));
  EXPECT_TRUE(same(fromValueTableRep(unsorted), obj({{key(U"a"), num(2, 0)}, {key(U"b"), num(3, 0)}})));
  // A surrogate code point becomes U+FFFD.
  using Scalars = platform::Either<std::vector<char32_t>, std::pair<platform::Integer, std::int64_t>>;
  const ValueTableRep surrogate = ValueTableRep::makeRight(Right::makeLeft(Scalars::makeLeft({U'a', char32_t(0xD800)})));
  EXPECT_EQ(fromValueTableRep(surrogate), str(U"a\uFFFD"));
}

TEST(ValueFunctionTables, LookupsFollowTheRepresentation) {
  auto t = assayon::function<Value, std::string>([](const Value& v) { return platform::show(v); });
  EXPECT_EQ(t.kind(), assayon::TableKind::Map);
  // A lookup gives an optional, so an absent entry would fail this comparison.
  for (const Value& v : values) EXPECT_EQ(t.lookup(v), platform::show(v));
  // 10e0 and 1e1 are equal values on different paths: each keeps its form.
  auto e = assayon::function<Value, long long>([](const Value& v) { return v.asNumber() ? v.asNumber()->base10Exponent() : -1; });
  EXPECT_EQ(e.lookup(num(10, 0)), 0);
  EXPECT_EQ(e.lookup(num(1, 1)), 1);
  // Tables whose results are tables of values.
  auto two = assayon::function<Value, FunTable<Value, bool>>([](const Value& a) {
    // The inner function captures a by value, because its results are made on demand, after the
    // outer call has returned.
    return assayon::function<Value, bool>([a](const Value& b) { return compare(a, b) < 0; });
  });
  // Objects order before arrays.
  EXPECT_EQ(two.lookup(values[10])->lookup(values[12]), false);
  EXPECT_EQ(two.lookup(values[12])->lookup(values[10]), true);
}

TEST(ValueFunctionTables, NullAndBooleansAreTheFirstEntriesMadeOnDemand) {
  int calls = 0;
  auto t = assayon::function<Value, int>([&calls](const Value& v) {
    ++calls;
    return static_cast<int>(v.tag());
  });
  // Building the table runs the function for no key.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(t.lookup(Bool(true)), static_cast<int>(Tag::Bool));
  EXPECT_EQ(t.lookup(Bool(true)), static_cast<int>(Tag::Bool));
  // The second lookup of the same key reuses the stored result, so the count stays at 1.
  EXPECT_EQ(calls, 1);
  std::vector<Value> firstKeys;
  for (const auto& [k, r] : t.entries()) {
    firstKeys.push_back(k);
    // The walk stops after three keys, since going further would visit entries beyond Null and the
    // booleans and could raise the count checked below.
    if (firstKeys.size() == 3) break;
  }
  EXPECT_EQ(firstKeys, (std::vector<Value>{Null(), Bool(false), Bool(true)}));
  // True was already made by the lookups, so the walk adds only Null and false: 1 + 2 = 3.
  EXPECT_EQ(calls, 3);
}

TEST(ValueFunctionTables, GeneratedFunctionsAnswerAsThePlainGenerator) {
  const assayon::AssayonGen r = assayon::mkAssayonGen(40);
  const auto f = assayon::arbitrary<assayon::Fun<Value, long long>>().unGen(r, 15);
  // The generator for Fun draws its function from the left half of the split seed. The plain
  // generator must get that same half and the same size, 15, or the two would give unrelated
  // answers.
  const auto plain = assayon::functionGen<Value, long long>(assayon::arbitrary<long long>()).unGen(assayon::left(r), 15);
  for (const Value& v : values) EXPECT_EQ(assayon::applyFun(f)(v), plain(v)) << platform::show(v);
  // Its shrink candidates are tables too; the first keeps only the Null and
  // boolean entries.
  const auto c = assayon::Arbitrary<assayon::Fun<Value, long long>>::shrink(f).head();
  // A kept entry still gives its old result; shrinking here removes entries without changing this
  // one.
  EXPECT_EQ(c.table.lookup(Null()), plain(Null()));
  // The lookup goes to the table itself, not through applyFun, so a removed entry shows as an
  // empty optional.
  EXPECT_EQ(c.table.lookup(arr({})), std::nullopt);
}
