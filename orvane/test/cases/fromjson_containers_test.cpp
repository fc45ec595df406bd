/*
 * Decodes short JSON texts into the platform's and the standard library's containers and compares
 * the values, or the exact error text with its path. The tables given to check pair an input with
 * its expected message, ok yields the decoded value, and outcome and run yield the text "ok" or
 * the error. Later tests cover the lifted decoders, which are handed element and list decoders
 * explicitly, then trees, sets and the limit on nesting. Messages are compared whole, so rewording
 * one in the library means changing it here too.
 */
#include "../fromjson_support.hpp"
#include <Data/Orvane/Collections.hpp>
#include <Data/Orvane/Functors.hpp>

#include <platform/containers/uvector.hpp>

#include <array>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace containers_test {
// A described template whose field is a fixed-length list of the parameter.
template <class A>
struct Pair2 {
  // The field's type depends on A, so decoding Pair2 with given decoders works only if they are
  // passed on through the std::array. LiftedFormsDropTheOuterIndex uses it for that.
  std::array<A, 2> xs;
  PLATFORM_RECORD_IN(Pair2, "Test", xs)
};
}  // namespace containers_test

namespace {

using namespace orvane;
using namespace fromjson_support;
using Int = long long;

// ---- vectors, arrays and sequences -----------------------------------------------------

TEST(FromJSONContainers, ShapeFailuresNameTheContainer) {
  // Indexes in a path count from zero, so "[1,2,true]" fails at $[2]. The name in a message is not
  // always that of the C++ type: std::deque reports Seq, while std::list and the array types
  // report []. A wrong element is reported under its own type and index, without the container's
  // name. A fixed-length array checks elements as well as length: "[1]" fails on its length at $,
  // "[1,\"x\"]" on its second element at $[1].
  check({
      kase<platform::Vector<Int>>("{}", "Error in $: parsing Vector failed, expected Array, but encountered Object"),
      kase<platform::SVector<double>>("{}",
                  "Error in $: parsing Data.Vector.Storable.Vector failed, expected Array, but encountered Object"),
      kase<platform::UVector<Int>>("1",
                  "Error in $: parsing Data.Vector.Unboxed.Vector failed, expected Array, but encountered Number"),
      kase<platform::UVector<Int>>("[1,2,true]",
                  "Error in $[2]: parsing Int failed, expected Number, but encountered Boolean"),
      // Arrays read the element's list form and name nothing of their own.
      kase<platform::Array<Int, Int>>("null", "Error in $: parsing [] failed, expected Array, but encountered Null"),
      kase<platform::SmallArray<Int>>("null", "Error in $: parsing [] failed, expected Array, but encountered Null"),
      kase<platform::PrimArray<Int>>("{}", "Error in $: parsing [] failed, expected Array, but encountered Object"),
      kase<platform::PrimArray<Int>>("[1,2,true]",
                  "Error in $[2]: parsing Int failed, expected Number, but encountered Boolean"),
      kase<platform::SmallArray<char32_t>>("[]",
                  "Error in $: expected String, but encountered Array"),
      kase<platform::Seq<Int>>("null", "Error in $: parsing Seq failed, expected Array, but encountered Null"),
      kase<std::deque<Int>>("null", "Error in $: parsing Seq failed, expected Array, but encountered Null"),
      kase<platform::DList<Int>>("\"x\"", "Error in $: parsing DList failed, expected Array, but encountered String"),
      kase<platform::NonEmpty<Int>>("[]", "Error in $: parsing NonEmpty failed, unexpected empty list"),
      kase<platform::NonEmpty<Int>>("[1,true]",
                  "Error in $[1]: parsing Int failed, expected Number, but encountered Boolean"),
      kase<platform::DNonEmpty<Int>>("[]", "Error in $: parsing DNonEmpty failed, unexpected empty list"),
      kase<platform::DNonEmpty<Int>>("null",
                  "Error in $: parsing DNonEmpty failed, expected Array, but encountered Null"),
      kase<platform::DNonEmpty<Int>>("[1,true]",
                  "Error in $[1]: parsing Int failed, expected Number, but encountered Boolean"),
      // The emptiness failure stands at the container's own path.
      kase<std::vector<platform::DNonEmpty<Int>>>("[[1],[]]",
                  "Error in $[1]: parsing DNonEmpty failed, unexpected empty list"),
      kase<std::list<Int>>("{}", "Error in $: parsing [] failed, expected Array, but encountered Object"),
      kase<std::array<Int, 2>>("[1]", "Error in $: cannot unpack array of length 1 into an array of length 2"),
      kase<std::array<Int, 2>>("[1,\"x\"]",
                  "Error in $[1]: parsing Int failed, expected Number, but encountered String"),
      kase<std::vector<std::vector<Int>>>("[[1,2],[3,true]]",
                  "Error in $[1][1]: parsing Int failed, expected Number, but encountered Boolean"),
  });
}

TEST(FromJSONContainers, ValuesInOrder) {
  // The expected containers stand in extra parentheses because the commas inside their braces
  // would otherwise split the macro's arguments.
  EXPECT_EQ(ok<platform::Vector<Int>>("[1,2,3]"), (platform::Vector<Int>{1, 2, 3}));
  EXPECT_TRUE(ok<platform::SVector<double>>("[]").empty());
  EXPECT_EQ(ok<platform::Seq<Int>>("[3,1,2]"), (platform::Seq<Int>{3, 1, 2}));
  EXPECT_EQ(ok<std::deque<Int>>("[3,1]"), (std::deque<Int>{3, 1}));
  EXPECT_EQ(ok<platform::DList<Int>>("[1,2]").toList(), (std::vector<Int>{1, 2}));
  // One element is the shortest input a non-empty list accepts: it becomes the head and the tail
  // stays empty.
  const platform::NonEmpty<Int> one = ok<platform::NonEmpty<Int>>("[5]");
  EXPECT_EQ(one.head, 5);
  EXPECT_TRUE(one.tail.empty());
  const platform::DNonEmpty<Int> d1 = ok<platform::DNonEmpty<Int>>("[5]");
  EXPECT_EQ(d1.head, 5);
  EXPECT_TRUE(d1.tail.empty());
  EXPECT_EQ(ok<platform::DNonEmpty<Int>>("[1,2,3]").toList(), (std::vector<Int>{1, 2, 3}));
  EXPECT_EQ((ok<std::array<Int, 3>>("[1,2,3]")), (std::array<Int, 3>{1, 2, 3}));
  // Character lists read one string, in every list-like container.
  EXPECT_EQ(ok<std::list<char32_t>>("\"ab\""), (std::list<char32_t>{U'a', U'b'}));
  // The index type is Int and the element type char32_t; it is the element type that decides that
  // the input is a string.
  EXPECT_EQ((ok<platform::Array<Int, char32_t>>("\"ab\"").elems()), (std::vector<char32_t>{U'a', U'b'}));
  const auto a = ok<platform::Array<Int, Int>>("[7,8]");
  // Indexes start at 0 and both bounds are inclusive, so two elements give (0, 1).
  EXPECT_EQ(a.bounds(), (std::pair<Int, Int>{0, 1}));
  EXPECT_EQ((ok<platform::Array<Int, Int>>("[]").size()), 0);
  EXPECT_TRUE(ok<platform::SmallArray<Int>>("[]").null());
  EXPECT_TRUE(ok<platform::PrimArray<Int>>("[]").null());
  EXPECT_EQ(ok<platform::SmallArray<std::string>>("[\"x\",\"y\"]").toList(), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(ok<platform::PrimArray<char32_t>>("\"ab\"").toList(), (std::vector<char32_t>{U'a', U'b'}));
  EXPECT_EQ(ok<platform::SmallArray<char32_t>>("\"\"").size(), 0);
  // The second, empty array must decode as well for ok to yield a value, though only the first is
  // compared.
  EXPECT_EQ(ok<std::vector<platform::PrimArray<Int>>>("[[1],[]]").front().toList(), (std::vector<Int>{1}));
  // An index type too narrow for the length fails instead of dropping elements.
  std::string long130 = "[0";
  // Starts at 1 because the text already holds the first 0; 129 more make 130 elements. Their last
  // index would be 129, past the 127 that a signed char can hold.
  for (int i = 1; i < 130; ++i) long130 += ",0";
  long130 += "]";
  EXPECT_EQ((outcome<platform::Array<signed char, Int>>(long130)),
            "Error in $: cannot index an array of length 130 from 0 by its index type");
  // The same narrow index type works when the length fits, so it is the length and not the type
  // that is refused above.
  EXPECT_EQ((ok<platform::Array<signed char, Int>>("[1,2]").size()), 2);
}

TEST(FromJSONContainers, LiftedFormsDropTheOuterIndex) {
  const Value v = J("[[1],[2,true]]");
  // The baseline: the ordinary decoder reports both indexes, $[1] for the inner list and [1] for
  // the wrong element in it.
  EXPECT_EQ(shown(ifromJSON<std::vector<platform::Vector<Int>>>(v)),
            "Error in $[1][1]: parsing Int failed, expected Number, but encountered Boolean");
  // The same value through the lifted list form. The bad element is at index 1 of the inner list
  // at index 1, and only the inner index is left in the path.
  EXPECT_EQ(run(liftParseJSONList<platform::VectorTag, Int>(decoder<Int>(), listDecoder<Int>(), v)),
            "Error in $[1]: parsing Int failed, expected Number, but encountered Boolean");
  // The lifted list form fails on the outer array without naming any container, unlike "parsing
  // Seq failed" from the single form.
  EXPECT_EQ(run(liftParseJSONList<platform::SeqTag, Int>(decoder<Int>(), listDecoder<Int>(), J("{}"))),
            "Error in $: expected Array, but encountered Object");
  EXPECT_EQ(run(liftParseJSON<platform::NonEmptyTag, Int>(decoder<Int>(), listDecoder<Int>(), J("[]"))),
            "Error in $: parsing NonEmpty failed, unexpected empty list");
  EXPECT_EQ(run(liftParseJSON<platform::DNonEmptyTag, Int>(decoder<Int>(), listDecoder<Int>(), J("[]"))),
            "Error in $: parsing DNonEmpty failed, unexpected empty list");
  EXPECT_EQ(run(liftParseJSONList<platform::DNonEmptyTag, Int>(decoder<Int>(), listDecoder<Int>(), J("[[1],[2,true]]"))),
            "Error in $[1]: parsing Int failed, expected Number, but encountered Boolean");
  EXPECT_EQ(run(liftParseJSON<platform::StdDequeTag, Int>(decoder<Int>(), listDecoder<Int>(), J("{}"))),
            "Error in $: parsing Seq failed, expected Array, but encountered Object");
  // A list's lifted form is the list decoder it is given.
  EXPECT_EQ(run(liftParseJSON<platform::StdListTag, char32_t>(decoder<char32_t>(), listDecoder<char32_t>(), J("\"ab\""))),
            "ok");
  // So is a fixed-length list's, with the length checked after it.
  using Arr2 = platform::StdArrayTag<2>;
  // With char32_t the given list decoder takes the string "ab" as two elements, which matches the
  // length of 2.
  EXPECT_EQ(run(liftParseJSON<Arr2, char32_t>(decoder<char32_t>(), listDecoder<char32_t>(), J("\"ab\""))), "ok");
  EXPECT_EQ(run(liftParseJSON<Arr2, Int>(decoder<Int>(), listDecoder<Int>(), J("[1,2,3]"))),
            "Error in $: cannot unpack array of length 3 into an array of length 2");
  // The list decoder fails before the length is looked at, so its own message comes through.
  EXPECT_EQ(run(liftParseJSON<Arr2, Int>(decoder<Int>(), listDecoder<Int>(), J("{}"))),
            "Error in $: parsing [] failed, expected Array, but encountered Object");
  // Shows which decoder is used: the list decoder must run once for the whole array and the
  // element decoder not at all.
  int listCalls = 0;
  // Captures listCalls by reference, so the counter must still be alive when the parser runs.
  const ListDecoder<Int> counted = [&](const Value& x) {
    ++listCalls;
    return parseJSONList<Int>(x);
  };
  const Decoder<Int> unused = [](const Value&) -> Parser<Int> {
    // Marks the test as failed without leaving the lambda, which still has to return a parser.
    ADD_FAILURE() << "element decoder called";
    return Parser<Int>::pure(0);
  };
  const auto pair = liftParseJSON<Arr2, Int>(unused, counted, J("[4,5]")).run(ParseContext());
  // ASSERT leaves the test here on failure, so the dereference below never sees a missing result.
  ASSERT_TRUE(pair.success());
  EXPECT_EQ(*pair.success(), (std::array<Int, 2>{4, 5}));
  EXPECT_EQ(listCalls, 1);
  // A described template's lifted decoder reaches it for such a field.
  const auto p2 = liftParseJSON<platform::TemplateTag<containers_test::Pair2>, char32_t>(
                      decoder<char32_t>(), listDecoder<char32_t>(), J("{\"xs\":\"ab\"}"))
                      .run(ParseContext());
  ASSERT_TRUE(p2.success());
  // Both characters come from one string, which shows that the list decoder, not just the element
  // decoder, reached the field.
  EXPECT_EQ(p2.success()->xs, (std::array<char32_t, 2>{U'a', U'b'}));
}

TEST(FromJSONContainers, RoseTrees) {
  using T = platform::Tree<Int>;
  // A node is an array of its label and its list of children: 1 has the children 2 and 3, and 3
  // has the child 4.
  EXPECT_EQ(ok<T>("[1,[[2,[]],[3,[[4,[]]]]]]"), T(1, {T(2), T(3, {T(4)})}));
  // Paths leave out a child's position in the list. In the last case the bad label belongs to the
  // second child, yet the path is $[1][0]: [1] is the root's list of children and [0] the label
  // within the child.
  check({
      kase<T>("[1]", "Error in $: cannot unpack array of length 1 into a tuple of length 2"),
      kase<T>("{}", "Error in $: parsing (a, b) failed, expected Array, but encountered Object"),
      kase<T>("[1,{}]", "Error in $[1]: expected Array, but encountered Object"),
      kase<T>("[1,[[2,[]],[3]]]", "Error in $[1]: cannot unpack array of length 1 into a tuple of length 2"),
      kase<T>("[1,[[2,[]],[true,[]]]]",
                  "Error in $[1][0]: parsing Int failed, expected Number, but encountered Boolean"),
  });
}

// ---- sets ------------------------------------------------------------------------------

TEST(FromJSONContainers, SetsReadTheElementListForm) {
  // Duplicates are dropped without an error: three numbers, two of them equal, leave two elements.
  EXPECT_EQ(ok<platform::IntSet>("[1,1,2]").size(), 2);
  EXPECT_EQ(ok<std::set<Int>>("[2,1,2]"), (std::set<Int>{1, 2}));
  EXPECT_EQ(ok<platform::OrdSet<Int>>("[2,1,2]").size(), 2);
  EXPECT_EQ(ok<platform::HashSet<Int>>("[2,1,2]").size(), 2);
  // The standard container's size is unsigned, hence 0u.
  EXPECT_EQ(ok<std::unordered_set<Int>>("[]").size(), 0u);
  // Three characters are read from one string and the repeated one is merged.
  EXPECT_EQ(ok<std::set<char32_t>>("\"aba\""), (std::set<char32_t>{U'a', U'b'}));
  // A set fails just as its element's list would: under the name [] for numbers, and asking for a
  // String for characters. A number with a fraction is refused for an integer set, not rounded.
  check({
      kase<std::set<char32_t>>("[]", "Error in $: expected String, but encountered Array"),
      kase<platform::OrdSet<Int>>("null", "Error in $: parsing [] failed, expected Array, but encountered Null"),
      kase<platform::IntSet>("[1,\"x\"]", "Error in $[1]: parsing Int failed, expected Number, but encountered String"),
      kase<platform::IntSet>("[1.5]",
                  "Error in $[0]: parsing Int failed, value is either floating or will cause over or underflow 1.5"),
      kase<std::vector<platform::IntSet>>("[[1],2]",
                  "Error in $[1]: parsing [] failed, expected Array, but encountered Number"),
  });
}

}  // namespace

namespace {

using namespace orvane;
using namespace fromjson_support;

// n arrays nested in each other, `inner` at the bottom.
std::string nested(std::size_t n, std::string_view open, std::string_view inner, std::string_view close) {
  // Puts n copies of open before inner and n copies of close after it. For example, n = 2 with
  // "[1,[", "[1,[]]" and "]]" gives "[1,[[1,[[1,[]]]]]]", three trees inside each other.
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += open;
  s += inner;
  for (std::size_t i = 0; i < n; ++i) s += close;
  return s;
}

TEST(FromJSONContainers, NestingPastTheDepthLimitFails) {
  const std::string limit = "nesting deeper than 1000 levels";
  // Trees and fixed points nest with the document.
  const std::string deepTree = nested(1200, "[1,[", "[1,[]]", "]]");
  // The 1200 wrappings around the innermost tree make 1201 nested trees, well past the limit of
  // 1000.
  IResult<platform::Tree<long long>> t = ifromJSON<platform::Tree<long long>>(J(deepTree));
  // Stops the test on an unexpected success, before the message is compared.
  ASSERT_TRUE(t.isFailure());
  EXPECT_EQ(t.message(), limit);
  // Guards against a limit that strikes too early: 301 nested trees, written as 602 nested arrays,
  // must still decode.
  EXPECT_EQ(outcome<platform::Tree<long long>>(nested(300, "[1,[", "[1,[]]", "]]")), "ok");
  // A fixed point over vectors is nothing but arrays within arrays, and an empty array ends the
  // recursion.
  IResult<platform::Fix<platform::StdVectorTag>> f =
      ifromJSON<platform::Fix<platform::StdVectorTag>>(J(nested(1200, "[", "", "]")));
  ASSERT_TRUE(f.isFailure());
  EXPECT_EQ(f.message(), limit);
  EXPECT_EQ(outcome<platform::Fix<platform::StdVectorTag>>(nested(200, "[", "", "]")), "ok");
  // A functor that hands its own value back recurses until the limit.
  using Loop = platform::Fix<platform::StdOptionalTag>;
  // A value other than null counts as present, and its content is the same 1 again, decoded as the
  // same type. The input never gets smaller, so only the depth limit ends this.
  EXPECT_EQ(ifromJSON<Loop>(J("1")).message(), limit);
  // With null the optional is empty, so the recursion stops at the first layer.
  EXPECT_EQ(outcome<Loop>("null"), "ok");
}

}  // namespace
