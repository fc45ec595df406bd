#include <Data/Orvane/Types/Internal.hpp>

#include <platform/functional/effect.hpp>

#include <gtest/gtest.h>

#include <thread>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace orvane;
using E = JSONPathElement;

namespace {

using P = Parser<int>;

// Runs p from the top of the document.
IResult<int> at(const P& p) {
  return iparse([](const P& q) { return q; }, p);
}
std::string either(const P& p) {
  auto r = parseEither([](const P& q) { return q; }, p);
  return r.isLeft() ? r.left() : "value " + std::to_string(r.right());
}
IResult<int> ierr(JSONPath path, std::string m) { return IResult<int>(IError{std::move(path), std::move(m)}); }

TEST(DecodingParser, FailuresCarryTheCurrentPath) {
  const P inner = label(label(fail<int>("m"), Index(2)), E::Key("a"));
  struct Case {
    P p;
    IResult<int> expected;
  } cases[] = {
      {P::pure(1), IResult<int>::pure(1)},
      {fail<int>("boom"), ierr({}, "boom")},
      {parseFail<int>("x"), ierr({}, "x")},
      {label(P::empty(), E::Key("k")), ierr({E::Key("k")}, "empty")},
      {label(P::mzero(), Index(0)), ierr({Index(0)}, "mzero")},
      {label(P::mempty(), E::Key("k")), ierr({E::Key("k")}, "mempty")},
      {inner, ierr({E::Key("a"), Index(2)}, "m")},
      // throwError appends its path to the current one.
      {label(parserThrowError<int>({E::Key("b")}, "t"), E::Key("a")), ierr({E::Key("a"), E::Key("b")}, "t")},
      {label(parserThrowError<int>({}, "t"), E::Key("a")), ierr({E::Key("a")}, "t")},
      // Choice reports the right computation's failure.
      {label(fail<int>("l"), E::Key("x")) | label(fail<int>("r"), E::Key("y")), ierr({E::Key("y")}, "r")},
      {fail<int>("l") | P::pure(3), IResult<int>::pure(3)},
      {sconcat(std::vector<P>{fail<int>("1"), fail<int>("2"), label(fail<int>("3"), Index(3))}),
       ierr({Index(3)}, "3")},
      {label(mconcat(std::vector<P>{fail<int>("1"), fail<int>("2"), fail<int>("3")}), E::Key("c")),
       ierr({E::Key("c")}, "mempty")},
      {mconcat(std::vector<P>{}), ierr({}, "mempty")},
      {mconcat(std::vector<P>{fail<int>("1"), P::pure(2), fail<int>("3")}), IResult<int>::pure(2)},
      {stimes(5, label(fail<int>("s"), Index(1))), ierr({Index(1)}, "s")},
      // prependFailure keeps the path; the outer prefix comes first.
      {prependFailure("outer ", prependFailure("inner ", label(fail<int>("m"), E::Key("p")))),
       ierr({E::Key("p")}, "outer inner m")},
      {modifyFailure([](const std::string& m) { return m + "!"; }, fail<int>("m")), ierr({}, "m!")},
      // The element pushed by label holds only inside it.
      {bind(label(P::pure(1), E::Key("e")), [](int) { return fail<int>("after"); }), ierr({}, "after")},
  };
  for (const auto& c : cases) EXPECT_EQ(at(c.p), c.expected) << platform::show(c.expected);
}

TEST(DecodingParser, CatchSeesFailureAndRunsHandlerAtCurrentPath) {
  JSONPath seenPath;
  std::string seenMsg;
  const P p = label(parserCatchError(label(fail<int>("deep"), E::Key("b")),
                                     [&](const JSONPath& q, const std::string& m) {
                                       seenPath = q;
                                       seenMsg = m;
                                       return fail<int>("handled");
                                     }),
                    E::Key("a"));
  // Run inside the left of a choice too: the handler still sees the path.
  EXPECT_EQ(at(p), ierr({E::Key("a")}, "handled"));
  EXPECT_EQ(seenPath, (JSONPath{E::Key("a"), E::Key("b")}));
  EXPECT_EQ(seenMsg, "deep");
  seenPath.clear();
  EXPECT_EQ(at(p | P::pure(0)), IResult<int>::pure(0));
  EXPECT_EQ(seenPath, (JSONPath{E::Key("a"), E::Key("b")}));
}

TEST(DecodingParser, Runners) {
  const P bad = label(label(fail<int>("m"), Index(0)), E::Key("users"));
  auto id = [](const P& q) { return q; };
  EXPECT_EQ(parse(id, bad), Result<int>(Error{"m"}));
  EXPECT_EQ(parse(id, P::pure(4)), Result<int>::pure(4));
  EXPECT_EQ(parseMaybe(id, bad), std::nullopt);
  EXPECT_EQ(parseMaybe(id, P::pure(4)), std::optional<int>(4));
  EXPECT_EQ(either(bad), "Error in $.users[0]: m");
  EXPECT_EQ(either(fail<int>("m")), "Error in $: m");
  EXPECT_EQ(either(P::pure(4)), "value 4");
  auto ie = iparseEither(id, bad);
  ASSERT_TRUE(ie.isLeft());
  EXPECT_EQ(ie.left().first, (JSONPath{E::Key("users"), Index(0)}));
  EXPECT_EQ(ie.left().second, "m");
  // A runner takes a function of an input.
  EXPECT_EQ(parseMaybe([](int x) { return x > 0 ? P::pure(x) : fail<int>("neg"); }, 3), std::optional<int>(3));
}

TEST(DecodingParser, Combinators) {
  const P two = P::pure(2);
  auto r = [](auto p) { return iparse([](const auto& q) { return q; }, p); };
  EXPECT_EQ(r(fmap([](int x) { return x * 10; }, two)), IResult<int>::pure(20));
  EXPECT_EQ(r(replace(std::string("s"), two)), IResult<std::string>::pure("s"));
  EXPECT_EQ(r(liftA2([](int a, int b) { return a - b; }, two, P::pure(5))), IResult<int>::pure(-3));
  EXPECT_EQ(r(ap(Parser<std::function<int(int)>>::pure([](int x) { return x + 1; }), two)), IResult<int>::pure(3));
  EXPECT_EQ(r(seqLeft(two, P::pure(9))), IResult<int>::pure(2));
  EXPECT_EQ(r(seqLeft(two, fail<int>("f"))), ierr({}, "f"));
  EXPECT_EQ(r(seqRight(fail<int>("first"), fail<int>("second"))), ierr({}, "first"));
  EXPECT_EQ(r(many(label(fail<int>("x"), Index(1)))), IResult<std::vector<int>>::pure({}));
  EXPECT_EQ(r(some(label(fail<int>("x"), Index(1)))), IResult<std::vector<int>>(IError{{Index(1)}, "x"}));
  EXPECT_THROW(r(many(two)), CallError);
  EXPECT_THROW(stimes(0, two), CallError);
  // Computations run any number of times with the same outcome.
  const P p = bind(two, [](int x) { return P::pure(x + 1); });
  EXPECT_EQ(r(p), r(p));
  // traverse through the effect runs each step once, in order.
  std::vector<int> order;
  auto tr = platform::traverseVector(std::vector<int>{1, 2, 3}, [&](int x) {
    order.push_back(x);
    return x == 2 ? label(fail<int>("two"), Index(x)) : P::pure(x);
  });
  EXPECT_EQ(r(tr), IResult<std::vector<int>>(IError{{Index(2)}, "two"}));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(DecodingParser, Mfix) {
  // The computation succeeds without looking at its argument.
  std::optional<MfixValue<int>> kept;
  const P ok = mfix<int>([&](MfixValue<int> v) {
    kept = v;
    return P::pure(7);
  });
  EXPECT_EQ(at(ok), IResult<int>::pure(7));
  EXPECT_EQ(kept->get(), 7);
  // A failure goes on with its path and message; demanding the value raises.
  const P bad = label(mfix<int>([&](MfixValue<int> v) {
                        kept = v;
                        EXPECT_THROW(v.get(), CallError);  // not made yet
                        return label(fail<int>("no"), E::Key("x y"));
                      }),
                      Index(1));
  EXPECT_EQ(at(bad), ierr({Index(1), E::Key("x y")}, "no"));
  try {
    kept->get();
    ADD_FAILURE();
  } catch (const CallError& e) {
    EXPECT_STREQ(e.what(), "mfix @Orvane.Parser: $[1]['x y']: no");
  }
}

// Long chains run and are freed in bounded stack (far deeper than a
// recursive run could go); a million element decoders in one traversal.
TEST(DecodingParser, LongChainsUseBoundedStack) {
  constexpr int depth = 300000;
  constexpr int n = 1000000;
  P rightBind = P::pure(-1);
  P leftSeq = P::pure(0);
  P rightSeq = P::pure(-2);
  P rightChoice = P::pure(-3);
  for (int i = 0; i < depth; ++i) {
    rightBind = bind(P::pure(i), [next = rightBind](int) { return next; });
    leftSeq = seqRight(leftSeq, P::pure(i));
    rightSeq = seqRight(P::pure(i), rightSeq);
    rightChoice = fail<int>("no") | rightChoice;
  }
  EXPECT_EQ(at(rightBind), IResult<int>::pure(-1));
  EXPECT_EQ(at(leftSeq), IResult<int>::pure(depth - 1));
  EXPECT_EQ(at(rightSeq), IResult<int>::pure(-2));
  EXPECT_EQ(at(rightChoice), IResult<int>::pure(-3));
  // An element decoder per array element, each under its index.
  auto all = platform::traverseVector(std::vector<int>(n, 1), [i = 0](int x) mutable {
    const int k = i++;
    return label(k == n - 1 ? fail<int>("last") : P::pure(x), Index(k));
  });
  EXPECT_EQ(at(fmap([](const std::vector<int>& v) { return static_cast<int>(v.size()); }, all)),
            ierr({Index(n - 1)}, "last"));
}

// Chains of fmap, liftA2 and bind nested on their left run one native call
// per level: short ones succeed, and 200,000 levels fail with a message
// instead of exhausting the stack, on the main thread and on a thread of its
// own.
TEST(DecodingParser, LeftNestedChainsFailInsteadOfExhaustingTheStack) {
  auto chains = [](int levels) {
    P mapped = P::pure(0);
    P lifted = P::pure(0);
    P bound = P::pure(0);
    P chosen = fail<int>("no");
    for (int i = 0; i < levels; ++i) {
      mapped = fmap([](int x) { return x + 1; }, mapped);
      lifted = liftA2([](int x, int y) { return x + y; }, lifted, P::pure(1));
      bound = bind(bound, [](int x) { return P::pure(x + 1); });
      chosen = chosen | fail<int>("no");
    }
    return std::vector<P>{mapped, lifted, bound, chosen};
  };
  const std::vector<P> shallow = chains(1000);
  EXPECT_EQ(at(shallow[0]), IResult<int>::pure(1000));
  EXPECT_EQ(at(shallow[1]), IResult<int>::pure(1000));
  EXPECT_EQ(at(shallow[2]), IResult<int>::pure(1000));
  EXPECT_EQ(at(shallow[3]), ierr({}, "no"));
  const std::vector<P> deep = chains(200000);
  auto check = [&] {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(at(deep[i]), ierr({}, internal::nestingTooDeepMessage));
    EXPECT_EQ(at(deep[3]), ierr({}, "no"));  // choices are flattened: no nesting
  };
  check();
  std::thread(check).join();
}

// A recursive decoder nests one call chain per level: past the depth limit
// it fails with a message instead of exhausting the stack.
Parser<int> depthOf(const Value& v) {
  const ValueVector* a = v.asArray();
  if (!a || a->empty()) return P::pure(0);
  const P element = P::make([e = (*a)[0]](const ParseContext& c) { return depthOf(e).run(c); });
  return fmap([](int d) { return d + 1; }, label(element, Index(0)));
}

TEST(DecodingParser, RecursiveDecodingDepthIsLimited) {
  auto nested = [](int n) {
    Value v = Null();
    for (int i = 0; i < n; ++i) v = Array(ValueVector{v});
    return v;
  };
  EXPECT_EQ(iparse(depthOf, nested(maxDecodingDepth)), IResult<int>::pure(maxDecodingDepth));
  const IResult<int> deep = iparse(depthOf, nested(100000));
  ASSERT_TRUE(deep.isFailure());
  EXPECT_EQ(deep.message(), "nesting deeper than 1000 levels");
  EXPECT_EQ(deep.path().size(), static_cast<std::size_t>(maxDecodingDepth));
}

}  // namespace
