// Typed encoding of the wrappers (append wrappers, Identity, Const, Tagged,
// Proxy, Void), of containers made from containers, of fixed points and of
// tuples.
#include <Data/Orvane/Functors.hpp>
#include <Data/Orvane/Types/ToJSON.hpp>

#include <gtest/gtest.h>

#include "../tojson_support.hpp"

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace orvane;
using platform::Sink;
using platform::Text;

namespace {

using tojson_support::both;
using tojson_support::bytes;
using tojson_support::valueBytes;

// For results that are already a Value, as the lifted calls return: it writes them out so that a
// check can compare plain text.
std::string text(const Value& v) {
  Sink s;
  builder::encodeToBuilder(s, v);
  return s.finishStrict().toString();
}

// Encoders that count their calls; the list ones must be the only ones used
// where a form hands the whole run over.
struct Count {
  // A pointer, so that copies of the encoder made along the way still add to the caller's one
  // counter.
  int* calls;
  template <class X>
  Value operator()(const X&) const {
    ++*calls;
    return toJSON(0);
  }
  // The counterpart for the direct road. It writes the same 0 as the overload above, so output
  // alone tells whether the given encoder was used.
  template <class X>
  void operator()(Sink& s, const X&) const {
    ++*calls;
    s.put('0');
  }
};
using tojson_support::Unused;

using platform::Identity;
using IdTag = platform::IdentityTag;

}  // namespace

TEST(ToJSONWrappers, AppendWrappersAreTheirContentAndListsGoElementByElement) {
  EXPECT_EQ(both(platform::Min<int>{5}), "5");
  EXPECT_EQ(both(platform::Max<Text>{Text("t")}), "\"t\"");
  // Wrappers nest without adding anything of their own, so a Min of a Down of 1 is still a bare
  // number.
  EXPECT_EQ(both(platform::Min<platform::Down<int>>{{1}}), "1");
  EXPECT_EQ(both(platform::WrappedMonoid<std::optional<int>>{std::nullopt}), "null");
  // These lists stay arrays. Had the wrapper passed the whole list to its content, the characters
  // would have joined into "ab".
  EXPECT_EQ(both(std::vector<platform::semigroup::First<char32_t>>{{U'a'}, {U'b'}}), "[\"a\",\"b\"]");
  EXPECT_EQ(both(std::vector<platform::semigroup::Last<std::u32string>>{{U"ab"}}), "[\"ab\"]");
  EXPECT_EQ(both(std::vector<platform::Down<int>>{}), "[]");
}

TEST(ToJSONWrappers, CarriersDifferInTheirListForms) {
  EXPECT_EQ(both(Identity<int>{5}), "5");
  EXPECT_EQ(both(platform::Const<int, Text>{5}), "5");
  EXPECT_EQ(both(platform::Tagged<Text, int>{5}), "5");
  // Identity hands the whole list to the content's list form.
  EXPECT_EQ(both(std::vector<Identity<char32_t>>{{U'a'}, {U'b'}}), "\"ab\"");
  // Const and Tagged keep an array of one-character strings where Identity, just above, yields a
  // single string from the same characters.
  EXPECT_EQ(both(std::vector<platform::Const<char32_t, int>>{{U'a'}, {U'b'}}), "[\"a\",\"b\"]");
  EXPECT_EQ(both(std::vector<platform::Tagged<int, char32_t>>{{U'a'}, {U'b'}}), "[\"a\",\"b\"]");

  // Lifted lists: Identity calls the list encoder once, Tagged the element
  // encoder per element, Const neither.
  int calls = 0;
  const std::vector<Identity<int>> ids{{1}, {2}};
  // The list encoder gets the contents as a range and answers with its length, so the result 2
  // shows that both elements arrived in one call. Counting with std::distance asks only for
  // iterators from that range.
  EXPECT_EQ(liftToJSONList<IdTag>(Unused{}, [&](const auto& xs) {
              ++calls;
              return toJSON(static_cast<long long>(std::distance(xs.begin(), xs.end())));
            }, ids),
            toJSON(2));
  EXPECT_EQ(calls, 1);
  calls = 0;
  const std::vector<platform::Tagged<int, int>> tags{{1}, {2}};
  EXPECT_EQ(text(liftToJSONList<platform::TaggedTag::With<int>>(Count{&calls}, Unused{}, tags)), "[0,0]");
  EXPECT_EQ(calls, 2);
  const std::vector<platform::Const<int, int>> consts{{1}, {2}};
  // The lifted encoders stand for a parameter that Const has no value of, so its own content is
  // written: 1 and 2.
  EXPECT_EQ(text(liftToJSONList<platform::ConstTag::With<int>>(Unused{}, Unused{}, consts)), "[1,2]");

  // The two-parameter forms: Const writes with the first, Tagged the second.
  const auto one = [](const auto&) { return toJSON(1); };
  const auto two = [](const auto&) { return toJSON(2); };
  // The 9 held inside does not matter; the answer 1 or 2 names the encoder that was called.
  EXPECT_EQ(liftToJSON2<platform::ConstTag>(one, Unused{}, two, Unused{}, platform::Const<int, int>{9}), toJSON(1));
  EXPECT_EQ(liftToJSON2<platform::TaggedTag>(one, Unused{}, two, Unused{}, platform::Tagged<int, int>{9}), toJSON(2));
}

TEST(ToJSONWrappers, CarrierKeysFollowTheirContent) {
  EXPECT_EQ(both(std::map<Identity<Text>, int>{{{Text("k")}, 1}}), "{\"k\":1}");
  EXPECT_EQ(both(std::map<platform::Tagged<int, long long>, int>{{{7}, 1}}), "{\"7\":1}");
  // The content is a list of numbers and has no text form, so the map is an array of pairs: [1] is
  // the key, 2 the value, and the outermost brackets are the map.
  EXPECT_EQ(both(std::map<Identity<std::vector<int>>, int>{{{{1}}, 2}}), "[[[1],2]]");
  // Keys that are lists: Identity and Tagged take the content's (a string),
  // Const the value form.
  EXPECT_TRUE(toJSONKeyList<Identity<char32_t>>().isText());
  EXPECT_EQ(std::string(toJSONKeyList<Identity<char32_t>>().toKey({{U'a'}, {U'b'}}).toText().view()), "ab");
  EXPECT_TRUE((toJSONKeyList<platform::Tagged<int, char32_t>>().isText()));
  EXPECT_FALSE((toJSONKeyList<platform::Const<char32_t, int>>().isText()));
  // With the value form the characters stay separate strings, just as a list of Const is written
  // outside a key.
  EXPECT_EQ(text(toJSONKeyList<platform::Const<char32_t, int>>().toValue({{U'a'}, {U'b'}})), "[\"a\",\"b\"]");
}

TEST(ToJSONWrappers, ProxyIsNullAndVoidHasOnlyEmptyCollections) {
  using P = platform::Proxy<int>;
  EXPECT_EQ(both(P{}), "null");
  EXPECT_EQ(both(std::vector<P>{}), "[]");
  EXPECT_EQ(both(std::vector<P>{P{}, P{}}), "[null,null]");
  // There is no value inside to encode, so null comes out whatever encoders are given.
  EXPECT_EQ(text(liftToJSON<platform::ProxyTag>(Unused{}, Unused{}, P{})), "null");
  // No Void value can exist, so empty collections are the only ones to check. The map is still
  // written as an object, which means Void as a key has a text form.
  EXPECT_EQ(both(std::vector<platform::Void>{}), "[]");
  EXPECT_EQ(both(std::map<platform::Void, int>{}), "{}");
  EXPECT_FALSE(toJSONKeyList<platform::Void>().isText());
  EXPECT_EQ(text(toJSONKeyList<platform::Void>().toValue({})), "[]");
}

TEST(ToJSONWrappers, SumsProductsAndCompositions) {
  using S = platform::functor::Sum<IdTag, IdTag, int>;
  EXPECT_EQ(both(S::inL({1})), "{\"InL\":1}");
  EXPECT_EQ(both(S::inR({1})), "{\"InR\":1}");
  EXPECT_EQ(both(std::vector<S>{S::inL({1}), S::inR({2})}), "[{\"InL\":1},{\"InR\":2}]");
  EXPECT_EQ(both(std::vector<S>{}), "[]");
  using P = platform::functor::Product<IdTag, IdTag, int>;
  EXPECT_EQ(both(P{{1}, {2}}), "[1,2]");
  EXPECT_EQ(both(std::vector<P>{P{{1}, {2}}, P{{3}, {4}}}), "[[1,2],[3,4]]");
  // A list inside a sum or a product still reaches its own list form.
  using SL = platform::functor::Sum<platform::StdVectorTag, IdTag, char32_t>;
  EXPECT_EQ(both(SL::inL({U'a', U'b'})), "{\"InL\":\"ab\"}");
  // Each half follows its own container: the vector of characters is the string "a", and the
  // single character is "b".
  EXPECT_EQ(both(platform::functor::Product<platform::StdVectorTag, IdTag, char32_t>{{U'a'}, {U'b'}}), "[\"a\",\"b\"]");

  // The functor one-or-both: "This" first in bytes, key order through a Value.
  using T1 = platform::functor::These1<platform::StdVectorTag, IdTag, char32_t>;
  EXPECT_EQ(both(T1::makeThis1({U'a', U'b'})), "{\"This\":\"ab\"}");
  EXPECT_EQ(both(T1::makeThat1({U'c'})), "{\"That\":\"c\"}");
  // An empty list of characters is still a present side and is written as "", not left out.
  EXPECT_EQ(bytes(T1::makeThese1({}, {U'c'})), "{\"This\":\"\",\"That\":\"c\"}");
  EXPECT_EQ(valueBytes(T1::makeThese1({}, {U'c'})), "{\"That\":\"c\",\"This\":\"\"}");
  EXPECT_EQ(both(std::vector<T1>{T1::makeThat1({U'x'}), T1::makeThis1({})}), "[{\"That\":\"x\"},{\"This\":\"\"}]");
  int calls = 0;
  // The encoder runs once for the 1 in Identity and once for the 2 in the optional, hence two
  // calls. "That" comes first because the result is a Value.
  const Value counted = liftToJSON<platform::These1Tag<IdTag, platform::StdOptionalTag>>(
      Count{&calls}, Unused{}, platform::functor::These1<IdTag, platform::StdOptionalTag, int>::makeThese1({1}, 2));
  EXPECT_EQ(text(counted), "{\"That\":0,\"This\":0}");
  EXPECT_EQ(calls, 2);

  using C = platform::Compose<IdTag, IdTag, int>;
  EXPECT_EQ(both(C{{{5}}}), "5");
  using CC = platform::Compose<IdTag, IdTag, char32_t>;
  // Both Identity layers pass the list on whole, so the characters still meet the string form at
  // the bottom.
  EXPECT_EQ(both(std::vector<CC>{CC{{{U'a'}}}, CC{{{U'b'}}}}), "\"ab\"");
  using Inner = platform::Compose<platform::StdVectorTag, platform::ProxyTag, int>;
  // Two elements in the outer list, each a Proxy, give two nulls. With the layers swapped, below,
  // the Proxy is outermost and one null is all there is.
  EXPECT_EQ(both(Inner{{{}, {}}}), "[null,null]");
  using Outer = platform::Compose<platform::ProxyTag, platform::StdVectorTag, int>;
  EXPECT_EQ(both(Outer{{}}), "null");
  using VV = platform::Compose<platform::StdVectorTag, platform::StdVectorTag, char32_t>;
  EXPECT_EQ(both(VV{{{U'a', U'b'}, {}}}), "[\"ab\",\"\"]");
}

namespace {
using OptTag = platform::StdOptionalTag;
using FixOpt = platform::Fix<OptTag>;
// Wraps an empty optional in n further layers, so the result is n + 1 FixOpt values deep. An
// optional adds no text of its own, which is why a chain of any depth that can be written is just
// null.
FixOpt chain(int n) {
  FixOpt x{std::nullopt};
  for (int i = 0; i < n; ++i) x = FixOpt{std::optional<FixOpt>(x)};
  return x;
}
}  // namespace
struct Node {
  // Node is still incomplete at this point, so the list holds it through Recursive; Kids below
  // does without that wrapper.
  std::vector<platform::Recursive<Node>> kids;
};
PLATFORM_RECORD(Node, "Test", kids)
// A described type holding a list of itself, with no wrapper between.
struct Kids {
  std::vector<Kids> kids;
};
PLATFORM_RECORD(Kids, "Test", kids)
namespace {
// n values of Kids, each the only kid of the one around it.
Kids nested(int n) {
  // Starts from the innermost value, which already counts as one, so the loop begins at 1:
  // nested(1) has no kids and nested(3) wraps twice. Moving k into the new parent avoids copying
  // the whole chain at each step.
  Kids k;
  for (int i = 1; i < n; ++i) {
    Kids up;
    up.kids.push_back(std::move(k));
    k = std::move(up);
  }
  return k;
}
}  // namespace

TEST(ToJSONWrappers, FixedPointsWriteEveryLayerAsTheContainerDoes) {
  EXPECT_EQ(both(chain(3)), "null");
  EXPECT_EQ(both(platform::Mu<OptTag>(chain(3))), "null");
  int steps = 0;
  const auto step = [&steps](int n) {
    ++steps;
    return n == 0 ? std::nullopt : std::optional<int>(n - 1);
  };
  // The seed runs 3, 2, 1, 0 and the step for 0 ends it, so four calls unfold each layer exactly
  // once. The count has to be read before the next line unfolds again.
  EXPECT_EQ(valueBytes(platform::Nu<OptTag>::unfold(step, 3)), "null");
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(bytes(platform::Nu<OptTag>::unfold(step, 3)), "null");
  EXPECT_EQ(both(std::vector<FixOpt>{}), "[]");
  EXPECT_EQ(both(std::vector<FixOpt>{chain(1), chain(0)}), "[null,null]");
  // Over lists the inner layers are the list's elements.
  using FixList = platform::Fix<platform::StdVectorTag>;
  const FixList leaf{std::vector<FixList>{}};
  // The tree holds an empty leaf and a node with one empty leaf, so its text [[],[[]]] has one
  // pair of brackets for each layer.
  const FixList tree{std::vector<FixList>{leaf, FixList{std::vector<FixList>{leaf}}}};
  EXPECT_EQ(both(tree), "[[],[[]]]");
  EXPECT_EQ(both(platform::Mu<platform::StdVectorTag>(tree)), "[[],[[]]]");
}

TEST(ToJSONWrappers, TooDeepAValueRaisesInsteadOfExhaustingTheStack) {
  const std::string message = "nesting deeper than 1000 levels while encoding";
  // Fails when nothing is thrown, and compares the message so that some other OrvaneException
  // cannot pass for the depth limit. Exceptions of other types go through to the test framework.
  const auto raises = [&](auto&& f) {
    try {
      f();
      ADD_FAILURE() << "no exception";
    } catch (const OrvaneException& e) {
      EXPECT_EQ(e.message(), message);
    }
  };
  // A chain of 999 is 1000 values deep with its innermost one, which must still be written.
  EXPECT_EQ(both(chain(999)), "null");
  const FixOpt deep = chain(5000);
  raises([&] { toJSON(deep); });
  raises([&] { bytes(deep); });
  // The least fixed point folds its value without native recursion.
  EXPECT_EQ(valueBytes(platform::Mu<OptTag>(deep)), "null");
  // Only the road through a Value folds without recursion; writing the same value directly is
  // bound by the limit.
  raises([&] { bytes(platform::Mu<OptTag>(deep)); });
  // An unfolding that never ends.
  const auto forever = platform::Nu<OptTag>::unfold([](int n) { return std::optional<int>(n); }, 0);
  // The step hands back a new optional each time and has no end, so the depth limit is what stops
  // this call.
  raises([&] { toJSON(forever); });
  raises([&] { bytes(forever); });
  // A described type that holds itself.
  Node n;
  for (int i = 0; i < 3000; ++i) n = Node{{platform::Recursive<Node>(n)}};
  raises([&] { toJSON(n); });
  raises([&] { bytes(n); });
  // The generic encoder counts each described value, on both roads: up to
  // the limit it writes (far more than the 1000 levels a decoder reads),
  // one more raises.
  std::string deepest;
  // Builds the expected text for 1001 nested values: 1001 openings here, then one closing for the
  // innermost value and 1000 for those around it.
  for (int i = 0; i < 1001; ++i) deepest += "{\"kids\":[";
  deepest += "]}";
  for (int i = 1; i < 1001; ++i) deepest += "]}";
  EXPECT_EQ(both(nested(1001)), deepest);
  const Kids tooDeep = nested(5000);
  raises([&] { toJSON(tooDeep); });
  raises([&] { bytes(tooDeep); });
  // One value more than the accepted 1001 must raise, which pins the limit to the exact level; the
  // 5000 above would also pass with a looser one.
  raises([&] { toJSON(nested(1002)); });
  // The count is back to zero after a failure.
  EXPECT_EQ(both(chain(999)), "null");
  EXPECT_EQ(both(Node{{Node{}}}), "{\"kids\":[{\"kids\":[]}]}");
}

TEST(ToJSONTuples, ArraysOfExactlyTheirElements) {
  EXPECT_EQ(both(std::tuple<int, double, bool>{1, 2.5, true}), "[1,2.5,true]");
  EXPECT_EQ(both(std::tuple<int, std::optional<int>, std::string>{1, std::nullopt, "s"}), "[1,null,\"s\"]");
  // An inner tuple keeps its own brackets and is not flattened into the outer one.
  EXPECT_EQ(both(std::tuple<int, std::tuple<int, int, int>, int>{1, {2, 3, 4}, 5}), "[1,[2,3,4],5]");
  EXPECT_EQ(both(std::tuple<int, int, int, int, int, int, int, int, int, int, int, int, int, int, int>{
                1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}),
            "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]");
  using T3 = std::tuple<int, int, int>;
  EXPECT_EQ(both(std::vector<T3>{{1, 2, 3}, {4, 5, 6}}), "[[1,2,3],[4,5,6]]");
  EXPECT_EQ(both(std::vector<T3>{}), "[]");
  EXPECT_EQ(both(std::tuple<int, std::u32string>{1, U"ab"}), "[1,\"ab\"]");
  // toJSON2 supplies the usual encoders for the last two elements, so it must agree with the plain
  // call.
  EXPECT_EQ(toJSON2(T3{1, 2, 3}), toJSON(T3{1, 2, 3}));
}

TEST(ToJSONTuples, LiftedFormsTakeTheLastElementsFromTheGivenEncoders) {
  const auto zero = [](const auto&) { return toJSON(0); };
  const auto zeroBytes = [](Sink& s, const auto&) { s.put('0'); };
  using T4 = std::tuple<int, int, int, int>;
  using F1 = platform::Tag<T4>;
  // Only the last element belongs to the lifted parameter. The first three keep their own
  // encoders, so 4 alone turns into 0.
  EXPECT_EQ(text(liftToJSON<F1>(zero, Unused{}, T4{1, 2, 3, 4})), "[1,2,3,0]");
  EXPECT_EQ(text(liftToJSONList<F1>(zero, Unused{}, std::vector<T4>{{1, 2, 3, 4}})), "[[1,2,3,0]]");
  Sink s;
  liftToEncoding<F1>(s, zeroBytes, Unused{}, T4{1, 2, 3, 4});
  EXPECT_EQ(s.finishStrict().toString(), "[1,2,3,0]");
  using T3 = std::tuple<int, int, int>;
  using F2 = Lifted2<T3>::F;
  const auto nine = [](const auto&) { return toJSON(9); };
  // With two parameters lifted, the last two elements come from the given encoders in order: 2
  // becomes 9, 3 becomes 0, and 1 is untouched.
  EXPECT_EQ(text(liftToJSON2<F2>(nine, Unused{}, zero, Unused{}, T3{1, 2, 3})), "[1,9,0]");
  Sink s2;
  liftToEncoding2<F2>(s2, [](Sink& o, const auto&) { o.put('9'); }, Unused{}, zeroBytes, Unused{}, T3{1, 2, 3});
  EXPECT_EQ(s2.finishStrict().toString(), "[1,9,0]");
}

TEST(ToJSONTuples, ThreeAndFourElementTuplesKeyMapsAsValues) {
  using T3 = std::tuple<int, int, int>;
  EXPECT_EQ(both(std::map<T3, int>{{{1, 2, 3}, 7}, {{1, 2, 4}, 8}}), "[[[1,2,3],7],[[1,2,4],8]]");
  using S3 = std::tuple<std::string, std::string, std::string>;
  // Three strings do not make a text key either: the map is an array of pairs with the tuple
  // written as an array.
  EXPECT_EQ(both(std::map<S3, int>{{{"a", "b", "c"}, 1}}), "[[[\"a\",\"b\",\"c\"],1]]");
  EXPECT_EQ(both(std::map<std::tuple<int, int, int, int>, int>{{{1, 2, 3, 4}, 5}}), "[[[1,2,3,4],5]]");
  // Tuples of four have a key form and tuples of five have none, so the boundary is checked from
  // both sides.
  EXPECT_FALSE((NoKeyForm<std::tuple<int, int, int, int>>));
  EXPECT_TRUE((NoKeyForm<std::tuple<int, int, int, int, int>>));
}

TEST(ToJSONTuples, TwoAndOneElementTuples) {
  EXPECT_EQ(both(std::tuple<int, bool>{1, true}), "[1,true]");
  EXPECT_EQ(both(platform::Solo<int>{5}), "5");
  // A one-element tuple is written as its element, without brackets: 5, not [5].
  EXPECT_EQ(both(std::tuple<int>{5}), "5");
  EXPECT_EQ(both(platform::Solo<platform::Solo<bool>>{{true}}), "true");
  // Solo hands its list to the content's list form, as Identity does, so the characters join into
  // one string.
  EXPECT_EQ(both(std::vector<platform::Solo<char32_t>>{{U'a'}, {U'b'}}), "\"ab\"");
  EXPECT_EQ(both(std::map<platform::Solo<Text>, int>{{{Text("k")}, 1}}), "{\"k\":1}");
  // The key form is that of the content. Text above gives an object, while a tuple of three gives
  // an array of pairs.
  EXPECT_EQ(both(std::map<platform::Solo<std::tuple<int, int, int>>, int>{{{{1, 2, 3}}, 1}}), "[[[1,2,3],1]]");
  int calls = 0;
  const auto whole = [&](const auto& xs) {
    ++calls;
    return toJSON(static_cast<long long>(xs.size()));
  };
  // The result 2 is the length seen by the list encoder, and the single call confirms that the
  // list was passed on whole.
  EXPECT_EQ(liftToJSONList<platform::SoloTag>(Unused{}, whole, std::vector<platform::Solo<int>>{{1}, {2}}), toJSON(2));
  EXPECT_EQ(calls, 1);
}
