/*
 * Checks generic access to values through their constructors and immediate fields: describing a
 * type, querying fields, rebuilding a value with changed fields, and building one from a
 * constructor. Callbacks are generic over the field type and pick their behaviour by it, and the
 * walks go one level deep, so nested values reach the callback whole. The last part defines a
 * deferred computation with its own effect specialization, to show that an effectful walk over a
 * long vector uses the effect's loop. That specialization stands outside the unnamed namespaces,
 * ahead of the test that uses it.
 */
#include <platform/containers/ordmap.hpp>
#include <platform/containers/vector.hpp>
#include <platform/forms/datawalk.hpp>
#include <platform/forms/read.hpp>
#include <platform/forms/readnumber.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using platform::Constr;
using platform::DataRep;
using platform::Decimal;
using platform::Text;

namespace {

// A query that names each field's kind and printed form.
struct Describe {
  // For a primitive the constructor's name is its printed value, so an int field 3 gives "int=3";
  // for other types it is the constructor, as in "std::vector=vector".
  template <class D>
  std::string operator()(const D& d) const {
    return platform::dataTypeOf<D>().name + "=" + platform::toConstr(d).name;
  }
};

TEST(DataWalk, Records) {
  const auto& t = platform::dataTypeOf<std::pair<int, bool>>();
  EXPECT_EQ(t.name, "std::pair");
  EXPECT_TRUE(t.isAlgebraic());
  ASSERT_EQ(t.constrs.size(), 1u);
  // Constructor indexes start at 1, so for this one-constructor type 2 is already out of range and
  // throws.
  const Constr& c = t.indexConstr(1);
  EXPECT_EQ(c.name, "pair");
  EXPECT_EQ(c.index, 1);
  EXPECT_EQ(c.fields, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(c.fixity, platform::Fixity::Prefix);
  EXPECT_EQ(platform::toConstr(std::pair<int, bool>(1, true)), c);
  EXPECT_THROW((void)t.indexConstr(2), platform::DataError);
  EXPECT_EQ(t.readConstr("pair"), c);
  // An unknown name gives nullopt, whereas an index out of range throws.
  EXPECT_EQ(t.readConstr("tuple"), std::nullopt);

  const auto& b = platform::dataTypeOf<bool>();
  EXPECT_EQ(platform::toConstr(true).name, "true");
  // The constructors of bool are numbered false first, then true.
  EXPECT_EQ(platform::toConstr(true).index, 2);
  EXPECT_EQ(platform::toConstr(false).index, 1);
  EXPECT_EQ(b.constrs.size(), 2u);

  EXPECT_EQ((platform::typeRep<platform::OrdMap<Text, std::vector<int>>>().show()),
            "platform::OrdMap<platform::Text, std::vector<int>>");
}

TEST(DataWalk, PrimitivesNameTheirValue) {
  struct Case {
    Constr c;
    std::string name;
    DataRep rep;
  };
  // Text is named in quoted, escaped form: the quote gets a backslash, and the UTF-8 bytes C3 A9
  // are the one character U+00E9, written in decimal as \233.
  const Case cases[] = {
      {platform::toConstr(-5LL), "-5", DataRep::Int},
      {platform::toConstr(platform::Integer(7)), "7", DataRep::Int},
      {platform::toConstr(Text("a\"\xC3\xA9")), "\"a\\\"\\233\"", DataRep::String},
      {platform::toConstr(U'x'), "'x'", DataRep::Char},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.c.name, k.name);
    EXPECT_EQ(k.c.rep, k.rep);
    EXPECT_TRUE(k.c.fields.empty());
  }
  // Rebuilding a primitive reads its constructor's name.
  auto none = [](auto) -> int { throw std::logic_error("no fields"); };
  // The callback throws if it is asked for a field, so these calls also show that a primitive is
  // rebuilt without requesting any.
  EXPECT_EQ(platform::gunfold<long long>(none, platform::toConstr(-5LL)), -5LL);
  EXPECT_EQ(platform::gunfold<Text>(none, platform::toConstr(Text("\xC3\xA9!"))), Text("\xC3\xA9!"));
  EXPECT_THROW((void)platform::gunfold<int>(none, platform::toConstr(Text("x"))), platform::DataError);
  // The constructor has to fit the target type: an integer's constructor cannot build a bool, just
  // as a string's cannot build an int above.
  EXPECT_THROW((void)platform::gunfold<bool>(none, platform::toConstr(3)), platform::DataError);
}

TEST(DataWalk, QueriesVisitImmediateFields) {
  const Decimal d(platform::Integer(150), -2);
  // The two parts arrive as they were given, 150 and -2, not reduced to 15 and -1.
  EXPECT_EQ(platform::gmapQ<std::string>(Describe{}, d),
            (std::vector<std::string>{"platform::Integer=150", "long=-2"}));
  // A constructor without fields gives an empty result, and so does Text, which counts as a
  // primitive and not as a list of characters.
  EXPECT_TRUE(platform::gmapQ<std::string>(Describe{}, true).empty());
  EXPECT_TRUE(platform::gmapQ<std::string>(Describe{}, Text("x")).empty());
  EXPECT_EQ(platform::gmapQ<std::string>(Describe{}, std::vector<int>{3, 4}),
            (std::vector<std::string>{"int=3", "int=4"}));
  EXPECT_EQ(platform::gmapQ<std::string>(Describe{}, std::optional<int>()).size(), 0u);
  EXPECT_EQ(platform::gmapQ<std::string>(Describe{}, std::optional<int>(2)).size(), 1u);

  // A vector inside platform::Vector is one field; the elements are its fields.
  const platform::Vector<int> v{1, 2, 3};
  EXPECT_EQ(platform::gmapQ<std::string>(Describe{}, v), (std::vector<std::string>{"std::vector=vector"}));

  auto cat = [](std::string a, std::string b) { return a + "(" + b + ")"; };
  const std::pair<int, int> p(1, 2);
  auto q = [](const int& x) { return std::to_string(x); };
  // The left fold starts from "r": first "r(1)", then "r(1)(2)". The right fold below starts from
  // the last field: "2(r)", then "1(2(r))".
  EXPECT_EQ(platform::gmapQl(cat, std::string("r"), q, p), "r(1)(2)");
  EXPECT_EQ(platform::gmapQr<std::string>(cat, std::string("r"), q, p), "1(2(r))");
  // Field positions start at 0, unlike constructor indexes, so 1 is the second field and 2 is out
  // of range.
  EXPECT_EQ(platform::gmapQi<std::string>(1, q, p), "2");
  EXPECT_THROW((void)platform::gmapQi<std::string>(2, q, p), platform::DataError);
  EXPECT_THROW((void)platform::gmapQi<std::string>(-1, q, p), platform::DataError);
  // A bool has no fields, so even position 0 throws.
  EXPECT_THROW((void)platform::gmapQi<std::string>(0, Describe{}, true), platform::DataError);
}

// Adds one to every int field, leaves others alone.
struct Bump {
  template <class D>
  D operator()(const D& d) const {
    // The exact type test matters: a bool would also accept + 1 but come back as true, while here
    // it is returned unchanged. The result must have the field's own type so the value can be
    // rebuilt.
    if constexpr (std::is_same_v<D, int>)
      return d + 1;
    else
      return d;
  }
};

TEST(DataWalk, TransformationsRebuild) {
  EXPECT_EQ(platform::gmapT(Bump{}, std::pair<int, bool>(1, true)), (std::pair<int, bool>(2, true)));
  EXPECT_EQ(platform::gmapT(Bump{}, std::vector<int>{1, 2}), (std::vector<int>{2, 3}));
  EXPECT_EQ(platform::gmapT(Bump{}, std::optional<int>(1)), std::optional<int>(2));
  EXPECT_EQ(platform::gmapT(Bump{}, std::optional<int>()), std::nullopt);
  EXPECT_EQ(platform::gmapT(Bump{}, true), true);
  const auto m = platform::OrdMap<int, int>::fromVector({{1, 10}});
  EXPECT_EQ(platform::gmapT(Bump{}, m), m);  // one field: the entry list, not an int

  // gmapM runs in order and stops at the first stopping field.
  std::vector<int> seen;
  // The return type is spelled out because the branches return nullopt and plain values. A value
  // is recorded before it is tested, so seen also holds the one that stopped the walk.
  auto upTo2 = [&seen](const auto& d) -> std::optional<std::decay_t<decltype(d)>> {
    if constexpr (std::is_same_v<std::decay_t<decltype(d)>, int>) {
      seen.push_back(d);
      if (d > 2) return std::nullopt;
      return d * 10;
    } else {
      return d;
    }
  };
  EXPECT_EQ(platform::gmapM<platform::OptionalEffect>(upTo2, std::vector<int>{1, 2}), (std::vector<int>{10, 20}));
  seen.clear();
  EXPECT_EQ(platform::gmapM<platform::OptionalEffect>(upTo2, std::vector<int>{3, 1}), std::nullopt);
  // The 3 fails first, so the 1 after it is not visited.
  EXPECT_EQ(seen, (std::vector<int>{3}));
  using E = platform::EitherEffect<std::string>;
  auto right = [](const auto& d) { return platform::Either<std::string, std::decay_t<decltype(d)>>::makeRight(d); };
  EXPECT_EQ(platform::gmapM<E>(right, std::pair<int, bool>(1, false)).right(), (std::pair<int, bool>(1, false)));

  // gmapMp keeps failing fields; gmapMo changes only the first success.
  EXPECT_EQ(platform::gmapMp(upTo2, std::vector<int>{3, 1, 2}), (std::vector<int>{3, 10, 20}));
  // If no field succeeds the whole result is nullopt, not the unchanged vector.
  EXPECT_EQ(platform::gmapMp(upTo2, std::vector<int>{3, 4}), std::nullopt);
  // The 3 fails and is kept, 1 becomes 10 as the first success, and 2 stays although it would
  // succeed too.
  EXPECT_EQ(platform::gmapMo(upTo2, std::vector<int>{3, 1, 2}), (std::vector<int>{3, 10, 2}));
  EXPECT_EQ(platform::gmapMo(upTo2, std::vector<int>{}), std::nullopt);
}

TEST(DataWalk, UnfoldAndCasts) {
  int next = 0;
  // The argument only carries the wanted field type. The counter is shared by the calls below and
  // advances for int fields alone, so their order decides the expected numbers.
  auto gen = [&next](auto t) {
    using D = typename decltype(t)::type;
    if constexpr (std::is_same_v<D, int>)
      return ++next;
    else
      return D{};
  };
  const auto& pc = platform::dataTypeOf<std::pair<int, int>>().indexConstr(1);
  EXPECT_EQ((platform::gunfold<std::pair<int, int>>(gen, pc)), (std::pair<int, int>(1, 2)));
  const auto& oc = platform::dataTypeOf<std::optional<int>>();
  // The pair has used 1 and 2, so the optional's value is 3. Constructor 2 is the one holding a
  // value; constructor 1 is empty and asks for no field.
  EXPECT_EQ(platform::gunfold<std::optional<int>>(gen, oc.indexConstr(2)), std::optional<int>(3));
  EXPECT_EQ(platform::gunfold<std::optional<int>>(gen, oc.indexConstr(1)), std::nullopt);
  // A constructor taken from the pair type is refused for an optional.
  EXPECT_THROW((void)platform::gunfold<std::optional<int>>(gen, pc), platform::DataError);
  const Decimal d = platform::gunfold<Decimal>(gen, platform::toConstr(Decimal(1)));
  // Neither field of Decimal is an int, so both come from D{} and the exponent is 0.
  EXPECT_EQ(d.base10Exponent(), 0);

  auto size = [](const auto& x) { return static_cast<int>(x.size()); };
  // The function is applied only if the value's type is built from the tagged template with that
  // number of arguments. std::vector and platform::Vector have different tags, so the next cast
  // gives nullopt.
  EXPECT_EQ(platform::dataCast1<platform::StdVectorTag>(std::vector<int>{1, 2}, size), 2);
  EXPECT_EQ(platform::dataCast1<platform::VectorTag>(std::vector<int>{1, 2}, size), std::nullopt);
  EXPECT_EQ(platform::dataCast2<platform::StdVectorTag>(std::vector<int>{1, 2}, size), std::nullopt);
  // The map is empty, so this 0 is a real result of the function, not a failed cast.
  EXPECT_EQ((platform::dataCast2<platform::OrdMapTag>(platform::OrdMap<int, int>(), size)), 0);
}

}  // namespace

namespace {

// A computation run later, whose liftA2 nests one closure per step and whose
// sequenceN runs its steps in a loop, like the decoding computation.
template <class X>
struct Later {
  // Nothing happens until run is called, and it may be called more than once, so the closures
  // stored here must not use up what they capture.
  std::function<X()> run;
};
// An empty tag that selects the Effect specialization below.
struct LaterEffect {};

}  // namespace

template <>
struct platform::Effect<LaterEffect> {
  template <class X>
  using M = Later<X>;
  template <class X>
  static M<std::decay_t<X>> pure(X&& x) {
    // The value is copied or moved into the closure, so the computation does not refer to the
    // caller's argument.
    return {[v = std::decay_t<X>(std::forward<X>(x))] { return v; }};
  }
  template <class F, class A>
  static auto map(F f, M<A> m) {
    using B = std::decay_t<std::invoke_result_t<F&, A&&>>;
    return M<B>{[f, m] { return f(m.run()); }};
  }
  template <class F, class A, class Rest>
  static auto liftA2(F f, M<A> a, Rest&& rest) {
    // The rest is built at once; only running it is deferred.
    auto b = rest();
    using C = std::decay_t<decltype(f(a.run(), b.run()))>;
    // Running this calls a.run() and b.run() from inside its own call, so a chain of n steps would
    // nest about n calls deep.
    return M<C>{[f, a, b] { return f(a.run(), b.run()); }};
  }
  template <class B, class Step>
  static M<std::vector<B>> sequenceN(std::size_t n, Step& step) {
    std::vector<M<B>> ps;
    // All steps are built here, before anything runs. Since step is a reference and is not
    // captured, the closure below depends only on the stored computations.
    for (std::size_t i = 0; i < n; ++i) ps.push_back(step(i));
    return {[ps] {
      // A new vector is made on each run, so a second run does not append to the first one's
      // result.
      std::vector<B> out;
      for (const auto& p : ps) out.push_back(p.run());
      return out;
    }};
  }
};
// Leads from a computation type back to its tag and the type of its result.
template <class X>
struct platform::EffectTagOf<Later<X>> {
  using type = LaterEffect;
  using value = X;
};

namespace {

// The elements of a long vector are walked in the effect's loop: running the
// computation does not recurse once per element.
TEST(DataWalk, EffectfulMapOverALongVectorRunsInALoop) {
  // Long enough that one nested call per element would risk exhausting the stack.
  const std::vector<int> xs(300000, 1);
  const auto r = platform::gmapM<LaterEffect>([](int x) { return Later<int>{[x] { return x + 1; }}; }, xs);
  // The second round shows that running the computation leaves it intact and gives the same result
  // again.
  for (int round = 0; round < 2; ++round) {
    const std::vector<int> ys = r.run();
    ASSERT_EQ(ys.size(), xs.size());
    EXPECT_EQ(ys.front(), 2);
    EXPECT_EQ(ys.back(), 2);
  }
  // A record still goes field by field.
  const auto p = platform::gmapM<LaterEffect>(
      [](const auto& d) { return Later<std::decay_t<decltype(d)>>{[d] { return d; }}; }, std::pair<int, bool>(4, true));
  EXPECT_EQ(p.run(), (std::pair<int, bool>(4, true)));
}

}  // namespace
