/*
 * Checks decoders of types built from other decoders: optionals, alternatives, products, thin
 * wrappers, fixed points and tuples. Most cases pair a JSON text with the exact outcome expected,
 * which shows how an inner failure's path and message pass through the outer type. The lifted
 * forms, called through liftParseJSON and its list and two-parameter variants, take their element
 * decoders as arguments; passing never or neverList there shows which of them a type leaves alone.
 * Lifted lists often report a shorter path than the ordinary ones, and several tests fix that
 * difference.
 */
#include "fromjson_support.hpp"
#include <Data/Orvane/Functors.hpp>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace {

using namespace orvane;
using namespace fromjson_support;
using Int = long long;
using platform::Text;

// A decoder that must not run.
template <class T>
Decoder<T> never() {
  // Stands in for a decoder the type under test has no business calling. If it were called, "must
  // not run" would replace the expected outcome and fail the comparison.
  return [](const Value&) { return parseFail<T>("must not run"); };
}
template <class T>
ListDecoder<T> neverList() {
  // The same for the list decoder, which most lifted forms are handed but do not use.
  return [](const Value&) { return parseFail<std::vector<T>>("must not run"); };
}

TEST(FromJSONWrappers, OptionalValues) {
  EXPECT_EQ(ok<std::optional<Int>>("null"), std::nullopt);
  EXPECT_EQ(ok<std::optional<Int>>("5"), 5);
  // With nested optionals, null is taken by the outer one, so the result is an empty outer
  // optional and not an outer one holding an empty inner one.
  EXPECT_EQ(ok<std::optional<std::optional<Int>>>("null"), std::nullopt);
  EXPECT_EQ(ok<std::optional<std::optional<Int>>>("7"), std::optional<Int>(7));
  EXPECT_EQ(ok<std::vector<std::optional<Int>>>("[null,3]"), (std::vector<std::optional<Int>>{std::nullopt, 3}));
  // The optional adds nothing to a failure: a string gets the plain message of the number decoder,
  // with no word that null would have been accepted.
  check({
      kase<std::optional<Int>>("\"x\"", "Error in $: parsing Int failed, expected Number, but encountered String"),
      kase<std::vector<std::optional<Int>>>("{}", "Error in $: parsing [] failed, expected Array, but encountered Object"),
  });
  // The array check comes from the lifted list form itself and has no "parsing [] failed", unlike
  // the vector of optionals just above.
  EXPECT_EQ(run(liftParseJSONList<platform::StdOptionalTag, Int>(decoder<Int>(), neverList<Int>(), J("{}"))),
            "Error in $: expected Array, but encountered Object");
}

TEST(FromJSONWrappers, Alternatives) {
  using E = platform::Either<Int, std::string>;
  EXPECT_EQ(ok<E>("{\"Left\":1}"), E::makeLeft(1));
  EXPECT_EQ(ok<E>("{\"Right\":\"x\"}"), E::makeRight("x"));
  const char* shape =
      "Error in $: expected an object with a single property where the property key should be either \"Left\" or \"Right\"";
  // One message covers each wrong shape: no member, both members, a key in the wrong case, or no
  // object at all. Once the shape fits, the failure belongs to the member and has its key in the
  // path, as in $.Right.
  check({
      kase<E>("{\"Right\":1}", "Error in $.Right: parsing Text failed, expected String, but encountered Number"),
      kase<E>("{}", shape),
      kase<E>("{\"Left\":1,\"Right\":\"x\"}", shape),
      kase<E>("{\"left\":1}", shape),
      kase<E>("[1,\"Left\",null]", shape),
      kase<std::vector<E>>("[{\"Left\":1},{\"x\":1}]",
                           "Error in $[1]: expected an object with a single property where the property key should be "
                           "either \"Left\" or \"Right\""),
  });
  // Lifted over two parameters, the list form does name "[]" in its message. Neither list decoder
  // is consulted.
  EXPECT_EQ(run(liftParseJSONList2<platform::EitherTag, Int, Int>(decoder<Int>(), neverList<Int>(), decoder<Int>(),
                                                                  neverList<Int>(), J("{}"))),
            "Error in $: parsing [] failed, expected Array, but encountered Object");

  using S = platform::functor::Sum<platform::StdVectorTag, platform::StdOptionalTag, Int>;
  // The key chooses the container as well as the side: InL holds a vector and InR an optional,
  // which is why null is valid under InR.
  EXPECT_EQ(ok<S>("{\"InL\":[1,2]}"), S::inL({1, 2}));
  EXPECT_EQ(ok<S>("{\"InR\":null}"), S::inR(std::nullopt));
  // Keys are case-sensitive here too; unlike Either, the message is headed by the type's name,
  // "parsing Sum failed".
  EXPECT_EQ(outcome<S>("{\"inL\":[]}"),
            "Error in $: parsing Sum failed, expected an object with a single property where the property key should be "
            "either \"InL\" or \"InR\"");
}

TEST(FromJSONWrappers, VariantsTakeTheFirstAlternativeThatDecodes) {
  using V = std::variant<Int, std::string>;
  using M = std::variant<std::monostate, Int>;
  EXPECT_EQ(ok<V>("1"), V(Int(1)));
  EXPECT_EQ(ok<V>("\"a\""), V("a"));
  // Order decides, not the best match: 1 would suit Int, but double comes first and accepts it.
  // Swapping the alternatives of a variant can therefore change what the same JSON decodes to.
  EXPECT_EQ((ok<std::variant<double, Int>>("1").index()), 0u);
  EXPECT_EQ((ok<std::variant<std::string, Text>>("\"a\"").index()), 0u);
  EXPECT_EQ(ok<M>("null"), M());
  EXPECT_EQ(ok<M>("3"), M(Int(3)));
  // The optional takes null before the variant sees it, so the result is nullopt and not an
  // optional holding monostate.
  EXPECT_EQ(ok<std::optional<M>>("null"), std::nullopt);
  // V is an alternative that is itself a variant; the string and the 2 reach it after bool and the
  // vector have refused them.
  EXPECT_EQ((ok<std::vector<std::variant<bool, std::vector<Int>, V>>>("[true,[1],\"s\",2]")),
            (std::vector<std::variant<bool, std::vector<Int>, V>>{true, std::vector<Int>{1}, V("s"), V(Int(2))}));
  // (outcome, expected): when none decodes, only the last alternative's
  // failure stands, on its own path.
  const std::string none = "parsing std::variant failed, no alternative decodes the value (the last: ";
  // In the row with ["x"], the vector alternative fails at [0], but the path is $ because the
  // string alternative fails last, on the whole array. In the row with [1,[2,"x"]] the vector is
  // last, so its inner index is kept and the path is $[1][1]. A monostate accepts null alone when
  // it is an alternative.
  const std::vector<std::pair<std::string, std::string>> rows{
      {outcome<V>("true"), "Error in $: " + none + "parsing Text failed, expected String, but encountered Boolean)"},
      {outcome<V>("1.5"), "Error in $: " + none + "parsing Text failed, expected String, but encountered Number)"},
      {outcome<M>("\"x\""), "Error in $: " + none + "parsing Int failed, expected Number, but encountered String)"},
      {outcome<std::variant<Int, std::monostate>>("\"x\""),
       "Error in $: " + none + "parsing std::monostate failed, expected Null, but encountered String)"},
      {outcome<std::variant<std::vector<Int>, std::string>>("[\"x\"]"),
       "Error in $: " + none + "parsing Text failed, expected String, but encountered Array)"},
      {outcome<std::vector<std::variant<Int, std::vector<Int>>>>("[1,[2,\"x\"]]"),
       "Error in $[1][1]: " + none + "parsing Int failed, expected Number, but encountered String)"},
      {outcome<std::variant<std::variant<bool, Int>, std::string>>("null"),
       "Error in $: " + none + "parsing Text failed, expected String, but encountered Null)"},
  };
  for (const auto& [got, want] : rows) EXPECT_EQ(got, want);
}

TEST(FromJSONWrappers, ProductsAndThese) {
  using P = platform::functor::Product<platform::StdOptionalTag, platform::StdVectorTag, Int>;
  // A two-element array, one element for each side: 1 is read as an optional and [2,3] as a
  // vector.
  EXPECT_EQ(ok<P>("[1,[2,3]]"), (P{1, {2, 3}}));
  EXPECT_EQ(ok<P>("[null,[]]"), (P{std::nullopt, {}}));
  // Shape and length failures are worded as for a pair, and an inner failure has both indices,
  // $[1][0].
  check({
      kase<P>("[1]", "Error in $: cannot unpack array of length 1 into a tuple of length 2"),
      kase<P>("{}", "Error in $: parsing (a, b) failed, expected Array, but encountered Object"),
      kase<P>("[1,[true]]", "Error in $[1][0]: parsing Int failed, expected Number, but encountered Boolean"),
  });

  using T = platform::These<Int, bool>;
  EXPECT_EQ(ok<T>("{\"This\":1}"), T::makeThis(1));
  EXPECT_EQ(ok<T>("{\"That\":true}"), T::makeThat(true));
  // The order of the members in the object makes no difference to the result.
  EXPECT_EQ(ok<T>("{\"That\":true,\"This\":1}"), T::makeThese(1, true));
  const char* shape = "Error in $: Expected object with 'This' and 'That' keys only";
  // The set of keys is checked before any member is decoded: with "x" present, the bad "This" is
  // not reported. With the right keys, This is decoded before That, so its failure wins when both
  // are wrong.
  check({
      kase<T>("{}", shape),
      kase<T>("{\"This\":1,\"That\":true,\"x\":2}", shape),
      kase<T>("{\"this\":1}", shape),
      kase<T>("{\"This\":\"bad\",\"x\":2}", shape),
      kase<T>("[]", "Error in $: parsing These a b failed, expected Object, but encountered Array"),
      // Members are decoded on the object's own path, This first.
      kase<T>("{\"This\":\"s\",\"That\":1}", "Error in $: parsing Int failed, expected Number, but encountered String"),
      kase<T>("{\"This\":1,\"That\":1}", "Error in $: expected Bool, but encountered Number"),
      kase<std::vector<T>>("[{\"This\":1},5]",
                           "Error in $[1]: parsing These a b failed, expected Object, but encountered Number"),
  });
  // The first parameter is fixed as Int in the tag and uses its own decoder; the one passed in
  // serves the That side. The list decoder is left alone.
  EXPECT_EQ(run(liftParseJSON<platform::TemplateTag<platform::These, Int>, bool>(decoder<bool>(), neverList<bool>(),
                                                                                 J("{\"That\":true}"))),
            "ok");
}

TEST(FromJSONWrappers, FunctorOneOrBoth) {
  using T1 = platform::functor::These1<platform::StdVectorTag, platform::StdOptionalTag, Int>;
  EXPECT_EQ(ok<T1>("{\"This\":[1,2]}"), T1::makeThis1({1, 2}));
  EXPECT_EQ(ok<T1>("{\"That\":null}"), T1::makeThat1(std::nullopt));
  // That is read as an optional holding 3 and This as an empty vector, since each side has its own
  // container around the same element type.
  EXPECT_EQ(ok<T1>("{\"That\":3,\"This\":[]}"), T1::makeThese1({}, 3));
  const char* shape = "Error in $: Expected object with 'This' and 'That' keys only";
  // The same key rules as for These above, but the type names itself "These1". The empty object
  // and the extra key fail on the shape, before either side is decoded.
  check({
      kase<T1>("{}", shape),
      kase<T1>("{\"This\":[],\"That\":1,\"x\":2}", shape),
      kase<T1>("{\"This\":\"bad\",\"x\":2}", shape),
      kase<T1>("[]", "Error in $: parsing These1 failed, expected Object, but encountered Array"),
      kase<T1>("5", "Error in $: parsing These1 failed, expected Object, but encountered Number"),
      // The sides on the object's own path, This first; inside a side its own path.
      kase<T1>("{\"This\":[true],\"That\":\"s\"}",
               "Error in $[0]: parsing Int failed, expected Number, but encountered Boolean"),
      kase<T1>("{\"This\":[1],\"That\":\"s\"}", "Error in $: parsing Int failed, expected Number, but encountered String"),
      kase<std::vector<T1>>("[{\"This\":[]},5]",
                            "Error in $[1]: parsing These1 failed, expected Object, but encountered Number"),
  });
  // The lifted form hands both decoders to each side: a list side of
  // characters reads one string through the list decoder.
  using C1 = platform::functor::These1<platform::StdVectorTag, platform::IdentityTag, char32_t>;
  // This goes through the list decoder, so "ab" gives two characters; That holds a single element
  // and goes through the element decoder.
  const auto c = liftParseJSON<platform::These1Tag<platform::StdVectorTag, platform::IdentityTag>, char32_t>(
                     decoder<char32_t>(), listDecoder<char32_t>(), J("{\"This\":\"ab\",\"That\":\"c\"}"))
                     .run(ParseContext());
  // Fatal on purpose, because the next line dereferences the pointer.
  ASSERT_TRUE(c.success());
  EXPECT_EQ(*c.success(), C1::makeThese1({U'a', U'b'}, {U'c'}));
  // The bad element is at index 1, yet the path is $: this lifted list form does not add the
  // index.
  EXPECT_EQ(run(liftParseJSONList<platform::These1Tag<platform::StdOptionalTag, platform::StdOptionalTag>, Int>(
                decoder<Int>(), neverList<Int>(), J("[{\"This\":1},5]"))),
            "Error in $: parsing These1 failed, expected Object, but encountered Number");
}

TEST(FromJSONWrappers, TransparentWrappersAddNothing) {
  const char* bad = "Error in $: parsing Int failed, expected Number, but encountered String";
  // Each wrapper must give exactly the text that a bare Int would, without its own name. Note the
  // two kinds of Last and First: the semigroup ones refuse null, while the plain ones hold an
  // optional and accept it.
  check({
      kase<platform::Identity<Int>>("\"x\"", bad),
      kase<platform::Dual<Int>>("\"x\"", bad),
      kase<platform::Min<Int>>("\"x\"", bad),
      kase<platform::Max<Int>>("\"x\"", bad),
      kase<platform::WrappedMonoid<Int>>("\"x\"", bad),
      kase<platform::semigroup::First<Int>>("\"x\"", bad),
      kase<platform::semigroup::Last<Int>>("null", "Error in $: parsing Int failed, expected Number, but encountered Null"),
      kase<platform::Tagged<bool, Int>>("\"x\"", bad),
      kase<platform::Const<Int, bool>>("\"x\"", bad),
      kase<platform::Solo<Int>>("\"x\"", bad),
      kase<platform::First<Int>>("true", "Error in $: parsing Int failed, expected Number, but encountered Boolean"),
      // List forms: handed on (a string of characters) or an indexed array.
      kase<std::vector<platform::Dual<char32_t>>>("\"ab\"", "Error in $: parsing [] failed, expected Array, but encountered String"),
      kase<std::vector<platform::Tagged<Int, char32_t>>>("\"ab\"",
                                                         "Error in $: parsing [] failed, expected Array, but encountered String"),
      kase<std::vector<platform::Last<Int>>>("[1,\"x\"]", "Error in $[1]: parsing Int failed, expected Number, but encountered String"),
      kase<std::vector<platform::Proxy<Int>>>("{}", "Error in $: parsing [] failed, expected Array, but encountered Object"),
  });
  EXPECT_EQ(ok<platform::Identity<Int>>("3").value, 3);
  // Identity hands the whole list to its content's list decoder, so a string gives two characters,
  // and Solo behaves alike. Dual does not hand it on and needs an array of one-character strings.
  EXPECT_EQ(ok<std::vector<platform::Identity<char32_t>>>("\"ab\"").size(), 2u);
  EXPECT_EQ(ok<std::vector<platform::Solo<char32_t>>>("\"ab\"").size(), 2u);
  EXPECT_EQ(ok<std::vector<platform::Dual<char32_t>>>("[\"a\",\"b\"]").size(), 2u);
  EXPECT_EQ(ok<platform::First<Int>>("null").getFirst, std::nullopt);
  // null stops at the outermost level again: getFirst is empty and does not hold an empty
  // optional.
  EXPECT_EQ(ok<platform::First<std::optional<Int>>>("null").getFirst, std::nullopt);
  EXPECT_EQ(ok<platform::First<Int>>("3").getFirst, 3);
  const auto lasts = ok<std::vector<platform::Last<Int>>>("[1,null,2]");
  // Stops the test before lasts[1] is read from a vector that is too short.
  ASSERT_EQ(lasts.size(), 3u);
  // A null element keeps its place as an empty Last; it is not dropped from the list.
  EXPECT_EQ(lasts[1].getLast, std::nullopt);
  // Proxy holds no value, so it accepts elements of any kind; only the surrounding array is
  // checked.
  EXPECT_EQ(ok<std::vector<platform::Proxy<Int>>>("[1,\"x\",null]").size(), 3u);
  EXPECT_EQ(outcome<platform::Proxy<Int>>("{}"), "ok");
  EXPECT_EQ(ok<platform::Recursive<Int>>("4").get(), 4);

  // The lifted forms: Const and Tagged decode their own parameter.
  EXPECT_EQ(run(liftParseJSON<platform::ConstTag::With<Int>, bool>(never<bool>(), neverList<bool>(), J("1"))), "ok");
  // Const stores its first parameter, so the second decoder must stay unused.
  EXPECT_EQ(run(liftParseJSON2<platform::ConstTag, Int, bool>(decoder<Int>(), neverList<Int>(), never<bool>(),
                                                               neverList<bool>(), J("1"))),
            "ok");
  // Tagged is the other way round: the first parameter is a mere label, and the second decoder
  // does the work.
  EXPECT_EQ(run(liftParseJSON2<platform::TaggedTag, bool, Int>(never<bool>(), neverList<bool>(), decoder<Int>(),
                                                                neverList<Int>(), J("1"))),
            "ok");
  // The failing "x" is at index 1, but the path is $; the ordinary vector of Last above reports
  // $[1].
  EXPECT_EQ(run(liftParseJSONList<platform::TemplateTag<platform::Last>, Int>(decoder<Int>(), neverList<Int>(),
                                                                              J("[1,\"x\"]"))),
            "Error in $: parsing Int failed, expected Number, but encountered String");
  // Even for a type that ignores its content, the list form insists on an array, and it gets there
  // without the element decoder.
  EXPECT_EQ(run(liftParseJSONList<platform::ProxyTag, Int>(never<Int>(), neverList<Int>(), J("{}"))),
            "Error in $: expected Array, but encountered Object");
}

TEST(FromJSONWrappers, CompositionAndFixedPoints) {
  using C = platform::Compose<platform::StdVectorTag, platform::StdOptionalTag, Int>;
  EXPECT_EQ(ok<C>("[1,null]").getCompose, (std::vector<std::optional<Int>>{1, std::nullopt}));
  // The element at index 1 is at fault, but the composed decoder reports $ with no index.
  EXPECT_EQ(outcome<C>("[1,true]"), "Error in $: parsing Int failed, expected Number, but encountered Boolean");

  using F = platform::Fix<platform::StdVectorTag>;
  // A type made of nothing but nested arrays: the root has two children, the first empty and the
  // second holding one empty child, which makes four nodes.
  const F f = ok<F>("[[],[[]]]");
  ASSERT_EQ(f.unFix().size(), 2u);
  EXPECT_TRUE(f.unFix()[0].unFix().empty());
  EXPECT_EQ(f.unFix()[1].unFix().size(), 1u);
  // Each layer adds its own index, so 5, the first child of the second child, is found at $[1][0].
  EXPECT_EQ(outcome<F>("[[],[5]]"), "Error in $[1][0]: parsing [] failed, expected Array, but encountered Number");
  EXPECT_EQ(outcome<std::vector<F>>("{}"), "Error in $: parsing [] failed, expected Array, but encountered Object");

  const auto mu = ok<platform::Mu<platform::StdVectorTag>>("[[],[[]]]");
  // Receives the results already computed for the children and adds one for the node itself. An
  // empty array gives 1, [[]] gives 2, and the root gives 1 + 1 + 2 = 4.
  auto count = [](const std::vector<Int>& children) {
    Int n = 1;
    for (Int c : children) n += c;
    return n;
  };
  EXPECT_EQ(mu.fold<Int>(count), 4);
  // Repeated on purpose: a fold must leave the value intact, so a second one has to give the same
  // count.
  EXPECT_EQ(mu.fold<Int>(count), 4);
  const auto nu = ok<platform::Nu<platform::StdVectorTag>>("[[],[[]]]");
  // out opens one layer at a time; its elements are again of the unfolding type and have to be
  // opened in turn.
  const auto layer = nu.out();
  ASSERT_EQ(layer.size(), 2u);
  EXPECT_TRUE(layer[0].out().empty());
  EXPECT_EQ(layer[1].out().size(), 1u);
}

TEST(FromJSONWrappers, KeyFunctionsOfWrappers) {
  // Identity and Tagged keep the coerce form of the key they wrap, whereas Solo turns it into the
  // text form. The maps below show that both forms still deliver the right key.
  EXPECT_TRUE(fromJSONKey<platform::Identity<Key>>().isCoerce());
  EXPECT_TRUE((fromJSONKey<platform::Tagged<int, Text>>().isCoerce()));
  EXPECT_TRUE(fromJSONKey<platform::Solo<Key>>().isText());
  EXPECT_TRUE((fromJSONKeyList<platform::Const<Int, bool>>().isValue()));
  using M = std::map<platform::Identity<Key>, Int>;
  const M m = ok<M>("{\"a\":1}");
  EXPECT_EQ(m.begin()->first.value, Key("a"));
  const auto s = ok<std::map<platform::Solo<Key>, Int>>("{\"b\":2}");
  EXPECT_EQ(s.begin()->first.value, Key("b"));
}

// ---- tuples ------------------------------------------------------------------------------

using T3 = std::tuple<Int, Int, Int>;
using T15 = std::tuple<Int, Int, Int, Int, Int, Int, Int, Int, Int, Int, Int, Int, Int, Int, bool>;

TEST(FromJSONTuples, ShapeLengthAndComponents) {
  EXPECT_EQ(ok<T3>("[1,2,3]"), T3(1, 2, 3));
  EXPECT_EQ((ok<std::tuple<Int, std::string, bool>>("[1,\"x\",true]")), (std::tuple<Int, std::string, bool>(1, "x", true)));
  // Fourteen numbers and a boolean; reading index 14 shows that the last component gets the last
  // element.
  EXPECT_EQ(std::get<14>(ok<T15>("[0,1,2,3,4,5,6,7,8,9,10,11,12,13,true]")), true);
  // A tuple of one reads the bare value and not an array with one element.
  EXPECT_EQ(ok<std::tuple<Int>>("4"), std::tuple<Int>(4));
  // The shape comes first, then the length, then the components from left to right. With ["x","y"]
  // after the 1, the report is for index 1 alone. The shape message names as many letters as there
  // are components, up to o for fifteen, and nested tuples add their index after the outer one.
  check({
      kase<T3>("[1,2]", "Error in $: cannot unpack array of length 2 into a tuple of length 3"),
      kase<T3>("[1,2,3,4]", "Error in $: cannot unpack array of length 4 into a tuple of length 3"),
      kase<T3>("[]", "Error in $: cannot unpack array of length 0 into a tuple of length 3"),
      kase<T3>("{}", "Error in $: parsing (a, b, c) failed, expected Array, but encountered Object"),
      kase<T3>("true", "Error in $: parsing (a, b, c) failed, expected Array, but encountered Boolean"),
      kase<T3>("[1,\"x\",\"y\"]", "Error in $[1]: parsing Int failed, expected Number, but encountered String"),
      kase<T15>("[0,1,2,3,4,5,6,7,8,9,10,11,12,13]", "Error in $: cannot unpack array of length 14 into a tuple of length 15"),
      kase<T15>("[0,1,2,3,4,5,6,7,8,9,10,11,12,13,1]", "Error in $[14]: expected Bool, but encountered Number"),
      kase<T15>("1", "Error in $: parsing (a, b, c, d, e, f, g, h, i, j, k, l, m, n, o) failed, expected Array, but "
                     "encountered Number"),
      kase<std::tuple<Int, Int, T3>>("[1,2,[\"x\",2,3]]",
                                     "Error in $[2][0]: parsing Int failed, expected Number, but encountered String"),
      kase<std::vector<T3>>("[[1,2,3],[1,\"x\",3]]",
                            "Error in $[1][1]: parsing Int failed, expected Number, but encountered String"),
      kase<std::vector<T3>>("[[1,2,3],[1,2]]", "Error in $[1]: cannot unpack array of length 2 into a tuple of length 3"),
  });
}

TEST(FromJSONTuples, LiftedFormsAndKeys) {
  const Value list = J("[[1,2,3],[1,\"x\",3]]");
  // The string is at index 1 of the second tuple, which is itself at index 1 of the list, but just
  // one index is reported. An ordinary vector of tuples gives $[1][1] for the same value.
  EXPECT_EQ(run(liftParseJSONList<platform::TemplateTag<std::tuple, Int, Int>, Int>(decoder<Int>(), neverList<Int>(), list)),
            "Error in $[1]: parsing Int failed, expected Number, but encountered String");
  EXPECT_EQ(run(liftParseJSONList2<platform::StdTupleTag<Int>, Int, Int>(decoder<Int>(), neverList<Int>(), decoder<Int>(),
                                                                        neverList<Int>(), list)),
            "Error in $[1]: parsing Int failed, expected Number, but encountered String");
  // The two-parameter form names "[]" when the value is no array; the one-parameter form in the
  // next case gives the bare mismatch.
  EXPECT_EQ(run(liftParseJSONList2<platform::StdTupleTag<Int>, Int, Int>(decoder<Int>(), neverList<Int>(), decoder<Int>(),
                                                                        neverList<Int>(), J("null"))),
            "Error in $: parsing [] failed, expected Array, but encountered Null");
  EXPECT_EQ(run(liftParseJSONList<platform::StdTupleTag<Int, Int>, Int>(decoder<Int>(), neverList<Int>(), J("null"))),
            "Error in $: expected Array, but encountered Null");
  // The given decoder takes the place of the last component's own.
  EXPECT_EQ(run(liftParseJSON<platform::StdTupleTag<Int, Int>, bool>(decoder<bool>(), neverList<bool>(), J("[1,2,3]"))),
            "Error in $[2]: expected Bool, but encountered Number");

  // 3- and 4-tuples are keys read from JSON values.
  const FromJSONKeyFunction<T3>& k = fromJSONKey<T3>();
  // A tuple has no plain text to stand as an object key, so its key function must be of the value
  // form.
  ASSERT_TRUE(k.isValue());
  using K4 = std::tuple<Int, Int, Int, Int>;
  // std::get throws if the key function holds another form, so this also checks that 4-tuples are
  // read from JSON values. The parser in it then applies the usual length check.
  const auto& f4 = std::get<FromJSONKeyFunction<K4>::ValueParser>(fromJSONKey<K4>().variant()).f;
  EXPECT_EQ(run(f4(J("[1,2,3]"))), "Error in $: cannot unpack array of length 3 into a tuple of length 4");
  const auto& l3 = std::get<FromJSONKeyFunction<std::vector<T3>>::ValueParser>(fromJSONKeyList<T3>().variant()).f;
  // The list form decodes an array of such tuples, which is how a list of 3-tuples would serve as
  // a key.
  EXPECT_EQ(run(l3(J("[[1,2,3],[4,5,6]]"))), "ok");
}

}  // namespace
