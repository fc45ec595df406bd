// Generators, shrinkers and co-generators of Key, KeyMap and Value. The JSON
// round trip as a property over generated values and the function tables of
// keys and maps are in units of their own (testdata_property_test.cpp,
// testdata_function_tables_test.cpp): each instantiates much of the runner.
#include <Data/Orvane/Arbitrary.hpp>
#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Parser.hpp>
#include <Data/Orvane/Collections.hpp>

#include <Test/Assayon/Property.hpp>
#include <Test/Assayon/Test.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace orvane;
using assayon::AssayonGen;
using assayon::integerVariant;

namespace {

// One fixed seed starts the perturbation checks, so both sides of a comparison walk from the same
// state and a failure repeats on the next run.
const AssayonGen seed = assayon::mkAssayonGen(31);

// The count is checked before each push, so at most n candidates are kept however long the shrink
// sequence runs, and n = 0 gives an empty vector.
template <class T>
std::vector<T> take(const assayon::Shrinks<T>& xs, std::size_t n = 1000) {
  std::vector<T> out;
  for (const auto& x : xs) {
    if (out.size() == n) break;
    out.push_back(x);
  }
  return out;
}

// The seed reached by perturbing r by ns in order.
AssayonGen walk(std::initializer_list<long long> ns, AssayonGen r = seed) {
  for (long long n : ns) r = integerVariant(n, r);
  return r;
}

Value str(std::u32string_view s) { return String(packText(s)); }

// The expected walks spell out the encoding: a number for the constructor, then the payload.
// Sequences put 1 before each element and 0 at the end, so "ab" is 2 for a string, then 1, 97, 1,
// 98, 0. The closing 0 keeps a sequence distinct from a longer one that starts the same way.
TEST(ValueTestData, CoGeneratorPerturbsConstructorThenPayload) {
  const auto at = [](const Value& v) { return perturbValue(v, seed, 5); };
  EXPECT_EQ(at(Null()), walk({0}));
  EXPECT_EQ(at(Bool(false)), walk({1, 0}));
  EXPECT_EQ(at(Bool(true)), walk({1, 1}));
  EXPECT_EQ(at(str(U"ab")), walk({2, 1, 97, 1, 98, 0}));
  EXPECT_EQ(at(str(U"")), walk({2, 0}));
  EXPECT_EQ(at(Array(ValueVector())), walk({4, 0}));
  EXPECT_EQ(at(Array(ValueVector({Null()}))), walk({4, 1, 0, 0}));
  // Read as 5 for an object, 1 for a member that follows, 1, 97, 0 for the key "a", 0 for Null and
  // 0 for the end of the members.
  EXPECT_EQ(at(Object(keymap::fromList<Value>({{"a", Null()}}))), walk({5, 1, 1, 97, 0, 0, 0}));
  EXPECT_EQ(at(Number(platform::Decimal(platform::Integer(15), -1))), walk({3, 15, -1}));
  // 150e-2 and 15e-1 denote the same number, yet the stored coefficient and exponent are what
  // perturb, so the two must lead to different generators.
  EXPECT_NE(at(Number(platform::Decimal(platform::Integer(150), -2))), walk({3, 15, -1}));
  // Members perturb in key order whatever order built the object.
  EXPECT_EQ(at(Object(keymap::fromList<Value>({{"b", Null()}, {"a", Null()}}))),
            at(Object(keymap::fromList<Value>({{"a", Null()}, {"b", Null()}}))));
  EXPECT_EQ(assayon::perturb(Key("A"), seed, 0), walk({1, 65, 0}));
  EXPECT_EQ(assayon::perturb(KeyMap<int>(), seed, 0), walk({0}));
}

// shrinkValue gives the raw candidates and shrink drops the repeats. For [null] the raw list is
// Null, then the element Null, then the empty array; the second Null is gone from shrink's answer.
TEST(ValueTestData, ShrinkCandidatesInOrderWithoutRepeats) {
  EXPECT_TRUE(take(assayon::shrink(Null())).empty());
  EXPECT_EQ(take(assayon::shrink(Bool(true))), (std::vector<Value>{Null(), Bool(false)}));
  for (const Value& v : {Bool(false), str(U""), Array(ValueVector()), Object(ValueMap()),
                         Number(platform::Decimal(platform::Integer(0), 0))})
    EXPECT_EQ(take(assayon::shrink(v)), std::vector<Value>{Null()}) << platform::show(v);
  const Value arr = Array(ValueVector({Null()}));
  EXPECT_EQ(take(shrinkValue(arr)), (std::vector<Value>{Null(), Null(), Array(ValueVector())}));
  EXPECT_EQ(take(assayon::shrink(arr)), (std::vector<Value>{Null(), Array(ValueVector())}));
  // 0e3 and 0e1 are equal by value: only the first stays.
  const auto zeros = take(assayon::shrink(Number(platform::Decimal(platform::Integer(0), 3))));
  for (std::size_t i = 0; i < zeros.size(); ++i)
    for (std::size_t j = i + 1; j < zeros.size(); ++j) EXPECT_NE(zeros[i], zeros[j]);
  // The members are given as "b" then "a", but the map holds them in key order, so the candidates
  // taken from member values start with the one under "a".
  const auto obj = take(shrinkValue(Object(keymap::fromList<Value>({{"b", Bool(true)}, {"a", Null()}}))));
  ASSERT_GE(obj.size(), 3u);
  EXPECT_EQ(obj[1], Null());      // the value under "a"
  EXPECT_EQ(obj[2], Bool(true));  // then the one under "b"
}

// Containers in a tree of values.
long long containers(const Value& v) {
  // A leaf counts 0 and a container counts 1 plus what it holds, so [[],{}] counts 3.
  long long n = 0;
  if (const auto* a = v.asArray()) {
    n = 1;
    for (const auto& x : *a) n += containers(x);
  } else if (const auto* o = v.asObject()) {
    n = 1;
    for (const auto& kv : *o) n += containers(kv.second);
  }
  return n;
}

// At size 0 just leaves may come out, with zero as the number and the empty text as the string.
// Size 1 must give exactly one container, and size 7 at most seven over the whole tree, nested
// ones included.
TEST(ValueTestData, SizeIsABudgetOfContainers) {
  std::set<Tag> atZero;
  for (std::int64_t i = 0; i < 200; ++i) {
    const AssayonGen r = assayon::mkAssayonGen(i);
    const Value zero = assayon::arbitrary<Value>().unGen(r, 0);
    atZero.insert(zero.tag());
    if (const auto d = zero.asNumber()) {
      EXPECT_TRUE(d->isZero() && d->base10Exponent() == 0);
    }
    if (const auto* s = zero.asString()) {
      EXPECT_TRUE(s->empty());
    }
    EXPECT_EQ(containers(assayon::arbitrary<Value>().unGen(r, 1)), 1);
    EXPECT_LE(containers(assayon::arbitrary<Value>().unGen(r, 7)), 7);
    EXPECT_EQ(assayon::arbitrary<Value>().unGen(r, 9), assayon::arbitrary<Value>().unGen(r, 9));
  }
  // This needs the 200 seeds to hit each of the four leaf kinds at least once; an array or object
  // at size 0 would add a fifth tag and fail the comparison.
  EXPECT_EQ(atZero, (std::set<Tag>{Tag::Null, Tag::Bool, Tag::String, Tag::Number}));
  EXPECT_TRUE(arbPartition(0).unGen(seed, 3).empty());
  EXPECT_TRUE(arbPartition(-4).unGen(seed, 3).empty());
  EXPECT_EQ(arbPartition(1).unGen(seed, 3), std::vector<long long>{1});
  // A partition of 6 may have any number of parts, but each is at least 1 and they sum to 6; zero
  // or negative totals have no parts.
  for (std::int64_t i = 0; i < 50; ++i) {
    const auto parts = arbPartition(6).unGen(assayon::mkAssayonGen(i), 3);
    long long sum = 0;
    for (long long p : parts) {
      EXPECT_GE(p, 1);
      sum += p;
    }
    EXPECT_EQ(sum, 6);
  }
}

TEST(KeyTestData, KeysAndMaps) {
  EXPECT_TRUE(assayon::arbitrary<Key>().unGen(seed, 0).toString().empty());
  EXPECT_TRUE(assayon::arbitrary<KeyMap<int>>().unGen(seed, 0).null());
  for (std::int64_t i = 0; i < 50; ++i)
    EXPECT_LE(assayon::arbitrary<KeyMap<int>>().unGen(assayon::mkAssayonGen(i), 4).size(), 4);
  // The empty key and the empty map have no candidates, which is where shrinking ends.
  EXPECT_TRUE(take(assayon::shrink(Key(""))).empty());
  EXPECT_TRUE(take(assayon::shrink(KeyMap<int>())).empty());
  // {k: x}: the empty map, then k's candidates, then x's.
  const auto one = take(assayon::shrink(keymap::fromList<int>({{"b", 2}})));
  ASSERT_GE(one.size(), 2u);
  EXPECT_TRUE(one[0].null());
  const auto keyCands = take(assayon::shrink(Key("b")));
  // The offset of 1 steps over the empty map at one[0]; while the key shrinks, the value stays 2.
  for (std::size_t i = 0; i < keyCands.size(); ++i) EXPECT_EQ(one[1 + i], keymap::fromList<int>({{keyCands[i], 2}}));
  // The last candidate keeps the key and shrinks the value from 2 to 1.
  EXPECT_EQ(one.back(), keymap::fromList<int>({{"b", 1}}));
  // A surrogate becomes U+FFFD.
  EXPECT_EQ(Key::fromString(U"\xD800").toString(), U"\xFFFD");
}

}  // namespace
