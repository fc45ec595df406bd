/*
 * Checks the two outcome types, IResult and Result, each of which holds either a value or a
 * failure; an IResult failure carries a path beside its message, a Result failure a message alone.
 * The tests share no state and can run in any order: most build small outcomes, put them through
 * one family of operations and compare the whole result, so that a lost path or message shows as
 * an inequality. Wrong use, such as reading the value of a failure or folding an empty outcome
 * without a start, is expected to throw CallError.
 */
#include <Data/Orvane/Types/Internal.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace orvane;
using E = JSONPathElement;

namespace {

using IR = IResult<int>;
using R = Result<int>;

IR ierr(JSONPath p, std::string m) { return IR(IError{std::move(p), std::move(m)}); }

TEST(Result, EmptyElementsAndFail) {
  EXPECT_EQ(IR::fail("boom"), ierr({}, "boom"));
  EXPECT_EQ(formatError(IR::fail("boom").path(), IR::fail("boom").message()), "Error in $: boom");
  EXPECT_EQ(IR::empty().message(), "mzero");
  EXPECT_EQ(IR::mzero().message(), "mzero");
  EXPECT_EQ(IR::mempty(), ierr({}, "mempty"));
  EXPECT_EQ(R::empty(), R(Error{"mzero"}));
  EXPECT_EQ(R::mempty(), R(Error{"mempty"}));
  EXPECT_EQ(R::fail("m"), R(Error{"m"}));
}

TEST(Result, ChoiceAndMonoid) {
  const IR a = ierr({E::Key("a")}, "first"), b = ierr({Index(1)}, "second"), c = ierr({}, "third");
  const IR ok = IR::pure(7);
  // Between two failures the right one is kept whole, so the path and message of a are gone. A
  // success on either side wins.
  EXPECT_EQ(a | b, b);
  EXPECT_EQ(ok | a, ok);
  EXPECT_EQ(a | ok, ok);
  EXPECT_EQ(mplus(a, b), b);
  EXPECT_EQ(mappend(ok, b), ok);
  // The same rule over a list: with no success in it the last failure, c, is left.
  EXPECT_EQ(sconcat(std::vector<IR>{a, b, c}), c);
  EXPECT_EQ(sconcat(std::vector<IR>{a, ok, b}), ok);
  // The fold ends in mempty, which as the rightmost failure replaces a, b and c. This is where
  // mconcat differs from sconcat on the same list.
  EXPECT_EQ(mconcat(std::vector<IR>{a, b, c}), IR::mempty());
  EXPECT_EQ(mconcat(std::vector<IR>{}), IR::mempty());
  EXPECT_EQ(stimes(3, a), a);
  EXPECT_THROW(stimes(0, a), CallError);
  // many accepts zero repetitions, so a failure becomes a success with an empty vector, while some
  // needs one and passes the failure on with its path. On a success many could never stop, since
  // the outcome is the same each time, and it throws instead.
  EXPECT_EQ(many(a), IResult<std::vector<int>>::pure({}));
  EXPECT_EQ(some(a), IResult<std::vector<int>>(IError{{E::Key("a")}, "first"}));
  EXPECT_THROW(many(ok), CallError);
}

// Copies, moves and assignments between every pair of states, over a value
// that owns memory: the target takes the source's state, a copied source is
// unchanged, a moved-from one can still be assigned and destroyed.
TEST(Result, CopiesMovesAndAssignmentsKeepEachState) {
  using S = IResult<std::string>;
  // Long enough that common string implementations keep it on the heap, so a double release or a
  // shared buffer can show under a memory checker. The empty success beside it must stay distinct
  // from a failure.
  const std::string longText(100, 'x');
  const std::vector<S> states = {S::pure(longText), S::pure(""), S(IError{{E::Key("a"), Index(2)}, "bad"}),
                                 S::fail("other")};
  for (const S& from : states) {
    for (const S& to : states) {
      S copied = to;
      copied = from;
      EXPECT_EQ(copied, from);
      S source = from;
      S moved = to;
      moved = std::move(source);
      EXPECT_EQ(moved, from);
      source = to;  // a moved-from outcome takes a new state
      EXPECT_EQ(source, to);
    }
    S self = from;
    const S& alias = self;
    // Assigning to itself must keep the content: an assignment that destroyed the old state before
    // reading the source would read what it had just destroyed.
    self = alias;
    EXPECT_EQ(self, from);
    S constructed(std::move(self));
    EXPECT_EQ(constructed, from);
  }
  // A copy of a failure outlives the original with its path and message.
  std::optional<S> original = S(IError{{E::Key("k")}, "kept"});
  const S copy = *original;
  original.reset();
  ASSERT_TRUE(copy.isFailure());
  EXPECT_EQ(copy.path(), (JSONPath{E::Key("k")}));
  EXPECT_EQ(copy.message(), "kept");
  // The accessors check the state: value() refuses a failure and message() refuses a success.
  EXPECT_THROW((void)copy.value(), CallError);
  EXPECT_THROW((void)S::pure("v").message(), CallError);
}

// A value whose copy throws leaves the target of an assignment a failure it
// can drop and assign again, never an outcome that holds neither.
struct Fragile {
  bool throws = false;
  explicit Fragile(bool t) : throws(t) {}
  // Moving never throws, so a Fragile that refuses copies can still be put into an outcome.
  Fragile(Fragile&& o) noexcept : throws(o.throws) {}
  Fragile(const Fragile& o) : throws(o.throws) {
    if (throws) throw std::runtime_error("copy");
  }
  // With no copy assignment, the outcome's own assignment has to construct the new value, which is
  // the step that throws here.
  Fragile& operator=(const Fragile&) = delete;
  bool operator==(const Fragile&) const = default;
};

TEST(Result, AssignmentWhoseValueCopyThrowsLeavesAFailure) {
  using F = Result<Fragile>;
  // Works only while pure moves its argument in; a copy would throw here, before the checks begin.
  const F holder = F::pure(Fragile(true));
  // The loop copies each target out of the list, which is why the success among them holds a
  // Fragile that can be copied.
  for (F target : {F::fail("before"), F::pure(Fragile(false))}) {
    EXPECT_THROW(target = holder, std::runtime_error);
    EXPECT_TRUE(target.isFailure());
    target = F::fail("after");
    EXPECT_EQ(target.message(), "after");
  }
}

TEST(Result, FunctorApplicativeMonad) {
  const R ok = R::pure(2), bad = R::fail("x"), bad2 = R::fail("y");
  auto inc = [](int x) { return x + 1; };
  EXPECT_EQ(fmap(inc, ok), R::pure(3));
  EXPECT_EQ(fmap(inc, bad), bad);
  EXPECT_EQ(replace(std::string("s"), ok), Result<std::string>::pure("s"));
  const Result<std::function<int(int)>> rf = Result<std::function<int(int)>>::pure(inc);
  EXPECT_EQ(ap(rf, ok), R::pure(3));
  EXPECT_EQ(ap(rf, bad), bad);
  // With two failures the left one is kept here, the opposite of the choice operator, where the
  // right one is.
  EXPECT_EQ(liftA2([](int a, int b) { return a * b; }, bad, bad2), bad);
  EXPECT_EQ(liftA2([](int a, int b) { return a * b; }, ok, bad2), bad2);
  EXPECT_EQ(seqRight(bad, bad2), bad);
  EXPECT_EQ(seqRight(ok, Result<std::string>::pure("t")), Result<std::string>::pure("t"));
  EXPECT_EQ(seqLeft(ok, bad2), bad2);
  EXPECT_EQ(seqLeft(ok, R::pure(9)), ok);
  // The value 2 is greater than 1, so the function's own failure becomes the result. On the next
  // line the input has failed already and is passed through.
  EXPECT_EQ(bind(ok, [](int x) { return x > 1 ? R::fail("big") : R::pure(x); }), R::fail("big"));
  EXPECT_EQ(bind(bad, [](int x) { return R::pure(x); }), bad);
}

TEST(Result, FoldsAndTraversals) {
  const IR ok = IR::pure(5), bad = ierr({E::Key("k"), Index(2)}, "m");
  // An outcome folds as a list of one element or none. With 5 and the start 1, foldr gives 5 - 1 =
  // 4 and foldl 1 - 5 = -4; a failure gives back the start, 1.
  EXPECT_EQ(foldr([](int x, int acc) { return x - acc; }, 1, ok), 4);
  EXPECT_EQ(foldl([](int acc, int x) { return acc - x; }, 1, ok), -4);
  EXPECT_EQ(foldr([](int x, int acc) { return x - acc; }, 1, bad), 1);
  EXPECT_EQ(foldMap([](int x) { return std::string(static_cast<std::size_t>(x), 'a'); }, ok), "aaaaa");
  EXPECT_EQ(foldMap([](int x) { return std::to_string(x); }, bad), "");
  EXPECT_EQ(length(ok), 1);
  EXPECT_EQ(length(bad), 0);
  EXPECT_TRUE(null(bad));
  EXPECT_EQ(sum(bad), 0);
  EXPECT_EQ(product(bad), 1);
  EXPECT_EQ(sum(ok), 5);
  EXPECT_TRUE(elem(5, ok));
  EXPECT_FALSE(elem(5, bad));
  EXPECT_EQ(toList(ok), std::vector<int>{5});
  EXPECT_EQ(maximum(ok), 5);
  struct Raise {
    const char* text;
    std::function<void()> run;
  } raises[] = {
      {"foldr1: empty structure", [&] { foldr1([](int a, int) { return a; }, bad); }},
      {"foldl1: empty structure", [&] { foldl1([](int a, int) { return a; }, bad); }},
      {"maximum: empty structure", [&] { maximum(bad); }},
      {"minimum: empty structure", [&] { minimum(bad); }},
  };
  for (const auto& r : raises) {
    try {
      r.run();
      // Reached only if run() returned, so a fold that does not throw fails the test too.
      ADD_FAILURE() << r.text;
    } catch (const CallError& e) {
      EXPECT_STREQ(e.what(), r.text);
    }
  }
  // traverse keeps a failure's path and message; a success maps the constructor.
  auto half = [](int x) { return x % 2 ? std::nullopt : std::optional<int>(x / 2); };
  // A failure has no value to hand to half, so the optional is engaged and holds that failure. The
  // odd 5 makes the whole result nullopt, and 8 becomes a success of 4.
  EXPECT_EQ(traverse(half, bad), std::optional<IR>(bad));
  EXPECT_EQ(traverse(half, ok), std::nullopt);
  EXPECT_EQ(traverse(half, IR::pure(8)), std::optional<IR>(IR::pure(4)));
  EXPECT_EQ(sequenceA(Result<std::optional<int>>::pure(3)), std::optional<R>(R::pure(3)));
}

// Complete evaluation makes the deferred parts of a success's value.
TEST(Result, RnfEvaluatesTheSuccessValue) {
  const Value inner = internal::deferred([] { return Bool(true); });
  // The array holds a copy of inner, so the check after rnf also needs both copies to share one
  // deferred state.
  const IResult<Value> r = IResult<Value>::pure(Array(ValueVector{inner}));
  ASSERT_TRUE(internal::isPending(inner));
  rnf(r);
  EXPECT_FALSE(internal::isPending(inner));
  // Nothing is asserted for these two: a failure, and a value with no deferred parts, must simply
  // be accepted.
  rnf(IResult<Value>::fail("x"));
  rnf(Result<int>::pure(1));
}

TEST(Result, PrintedForms) {
  struct Case {
    std::string shown, at11;
  } cases[] = {
      {platform::show(R::pure(-1)), "Success (-1)"},
      {platform::show(R::pure(3)), "Success 3"},
      {platform::show(R::fail("a\"b")), "Error \"a\\\"b\""},
      {platform::show(ierr({E::Key("a")}, "x")), "IError [Key \"a\"] \"x\""},
      {platform::show(ierr({}, "")), "IError [] \"\""},
      {platform::show(IResult<std::string>::pure("s")), "ISuccess \"s\""},
      {platform::show(std::vector<R>{R::pure(1), R::fail("e")}), "[Success 1,Error \"e\"]"},
  };
  // at11 holds the expected text of each row, not a rendering at precedence 11; that is checked
  // once, below, where the outcome gains parentheses.
  for (const auto& c : cases) EXPECT_EQ(c.shown, c.at11);
  std::string out;
  platform::showsPrec(11, IR::pure(2), out);
  EXPECT_EQ(out, "(ISuccess 2)");
}

}  // namespace
