// Comparison and printing of the document types, stream folds and
// traversals, and the printed form of documents.

#include "Galleyset/Internal.hpp"
#include "doc_test_util.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace galleyset;

namespace {

using D = Doc<>;
using S = SimpleDocStream<int>;
// Common tail for the streams below, which are built from the back.
const S end = S::SEmpty();
// Used as a ribbon fraction to check how comparison treats an unordered value.
const double nan = std::numeric_limits<double>::quiet_NaN();

// Shorthand for a bounded page width: characters per line, then ribbon fraction.
PageWidth apl(long long w, double r) { return PageWidth(AvailablePerLine{w, r}); }

TEST(Show, PrintedForms) {
  EXPECT_EQ(platform::show(defaultLayoutOptions), "LayoutOptions {layoutPageWidth = AvailablePerLine 80 1.0}");
  std::string out;
  // At precedence 11 the record form is parenthesised as a whole.
  platform::showsPrec(11, defaultLayoutOptions, out);
  EXPECT_EQ(out, "(LayoutOptions {layoutPageWidth = AvailablePerLine 80 1.0})");
  EXPECT_EQ(platform::show(apl(-1, 1.0)), "AvailablePerLine (-1) 1.0");
  EXPECT_EQ(platform::show(apl(80, -0.5)), "AvailablePerLine 80 (-0.5)");
  // showsPrec appends, so the string has to be emptied before it is used again.
  out.clear();
  platform::showsPrec(11, PageWidth(Unbounded{}), out);
  EXPECT_EQ(out, "Unbounded");
  EXPECT_EQ(platform::show(std::vector<FusionDepth>{FusionDepth::Shallow, FusionDepth::Deep}), "[Shallow,Deep]");
  // The rest of the stream is the last argument of each element, so parentheses nest once per
  // element, while SEmpty and SFail stay bare.
  EXPECT_EQ(platform::show(S::SChar(U'a', S::SLine(2, end))), "SChar 'a' (SLine 2 SEmpty)");
  EXPECT_EQ(platform::show(S::SText(2, "a\"", S::SAnnPush(-3, S::SAnnPop(S::SFail())))),
            "SText 2 \"a\\\"\" (SAnnPush (-3) (SAnnPop SFail))");
  out.clear();
  platform::showsPrec(11, S::SLine(-1, end), out);
  EXPECT_EQ(out, "(SLine (-1) SEmpty)");
  // A long stream prints without deep recursion.
  S longS = end;
  for (int k = 0; k < 100000; ++k) longS = S::SChar(U'x', longS);
  std::string longOut = platform::show(longS);
  // "(SChar 'x' " has 11 characters and its ")" one more, which makes 12 per element. SEmpty adds
  // 6, and the outermost element lacks its 2 parentheses: 1200004 in total.
  EXPECT_EQ(longOut.size(), 100000u * 12 + 6 - 2);  // "(SChar 'x' " and ")" per element
}

TEST(Show, PageWidthOrder) {
  // The fractions compare as floating-point numbers, so 0.0 and -0.0 are equal.
  EXPECT_TRUE(apl(80, 0.0) == apl(80, -0.0));
  EXPECT_EQ(compare(apl(80, 0.0), apl(80, -0.0)), std::strong_ordering::equal);
  const PageWidth n = apl(80, nan);
  EXPECT_FALSE(n == n);
  EXPECT_TRUE(n != n);
  // With a NaN fraction, compare answers greater in both directions, so it gives no consistent
  // order for such values.
  EXPECT_EQ(compare(n, apl(80, 1.0)), std::strong_ordering::greater);
  EXPECT_EQ(compare(apl(80, 1.0), n), std::strong_ordering::greater);
  EXPECT_FALSE(n < apl(80, 1.0));
  EXPECT_FALSE(n > apl(80, 1.0));
  // Both hold because neither side is less than the other. For NaN, <= therefore does not mean
  // less or equal.
  EXPECT_TRUE(n <= apl(80, 1.0));
  EXPECT_TRUE(n >= apl(80, 1.0));
  EXPECT_TRUE(apl(1000, 9.0) < PageWidth(Unbounded{}));
  EXPECT_EQ(compare(PageWidth(Unbounded{}), PageWidth(Unbounded{})), std::strong_ordering::equal);
  // The width decides first: 79 < 80, although the fraction 2.0 is the larger one.
  EXPECT_TRUE(apl(79, 2.0) < apl(80, 1.0));
  EXPECT_TRUE(defaultLayoutOptions == LayoutOptions{apl(80, 1.0)});
  EXPECT_TRUE(defaultLayoutOptions < LayoutOptions{PageWidth(Unbounded{})});
  const PageWidth one = apl(80, 1.0);
  // Neither value is less than the other here, so position alone picks the result. With the
  // arguments swapped, both calls would return the NaN width.
  EXPECT_EQ(max(n, one).available()->ribbonFraction, 1.0);  // y unless y < x
  EXPECT_EQ(min(one, n).available()->ribbonFraction, 1.0);  // x unless y < x
}

TEST(Show, StreamOrder) {
  // The length field is compared before the string: 1 < 2 decides, although "b" sorts after "aa".
  EXPECT_TRUE(S::SText(1, "b", end) < S::SText(2, "aa", end));
  // Different constructors compare by rank, whatever they contain. The next lines show SFail
  // lowest, then SEmpty, then SChar.
  EXPECT_TRUE(S::SChar(U'z', end) < S::SText(1, "a", end));
  EXPECT_TRUE(S::SFail() < end);
  EXPECT_TRUE(end < S::SChar(U'a', end));
  EXPECT_TRUE(S::SText(2, "ab", end) < S::SText(2, "ac", end));
  // With equal heads the comparison goes on to the rest of the stream.
  EXPECT_TRUE(S::SAnnPush(1, S::SChar(U'a', end)) < S::SAnnPush(1, S::SChar(U'b', end)));
  EXPECT_TRUE(S::SAnnPush(1, end) < S::SAnnPush(2, end));
  EXPECT_TRUE(S::SAnnPop(S::SChar(U'a', end)) == S::SAnnPop(S::SChar(U'a', end)));
  EXPECT_FALSE(S::SLine(2, end) == S::SLine(3, end));
  EXPECT_TRUE(S::SLine(2, end) != S::SLine(2, S::SFail()));
  // Long streams compare in a loop.
  S x = end, y = end;
  // Two separate chains of equal elements, so equality has to be established across 200000 pairs
  // of nodes.
  for (int k = 0; k < 200000; ++k) {
    x = S::SChar(U'a', x);
    y = S::SChar(U'a', y);
  }
  EXPECT_TRUE(x == y);
  EXPECT_EQ(compare(x, y), std::strong_ordering::equal);
}

TEST(Show, Folds) {
  // Contains text and a line but no annotation, so the folds treat it as empty.
  S plain = S::SChar(U'a', S::SText(2, "bc", S::SLine(1, end)));
  EXPECT_TRUE(null(plain));
  EXPECT_EQ(length(plain), 0);
  EXPECT_TRUE(toList(plain).empty());
  EXPECT_EQ(sum(plain), 0);
  EXPECT_EQ(product(plain), 1);
  // Without elements, foldr returns the seed 7 unchanged.
  EXPECT_EQ(foldr([](int a, int z) { return a + z; }, 7, plain), 7);
  // std::function is needed because the lambdas in the table have different types.
  struct Err {
    std::function<void()> f;
    const char* msg;
  };
  const Err errs[] = {
      {[&] { (void)maximum(plain); }, "maximum: empty structure"},
      {[&] { (void)minimum(plain); }, "minimum: empty structure"},
      {[&] { (void)foldr1([](int p, int q) { return p + q; }, plain); }, "foldr1: empty structure"},
      {[&] { (void)foldl1([](int p, int q) { return p + q; }, plain); }, "foldl1: empty structure"},
  };
  for (const Err& e : errs) {
    try {
      e.f();
      // ADD_FAILURE records the problem without leaving the test, so the remaining cases still
      // run.
      ADD_FAILURE() << e.msg;
    } catch (const platform::Error& ex) {
      EXPECT_STREQ(ex.what(), e.msg);
    }
  }
  // Ends in SFail on purpose: the folds read up to it and stop as they would at SEmpty, without an
  // error.
  S anns = S::SAnnPush(3, S::SAnnPop(S::SAnnPush(5, S::SChar(U'x', S::SAnnPush(4, S::SFail())))));
  EXPECT_EQ(length(anns), 3);
  EXPECT_EQ(toList(anns), (std::vector<int>{3, 5, 4}));
  EXPECT_EQ(sum(anns), 12);
  EXPECT_EQ(product(anns), 60);
  // Decimal digits record the order. From the left, 0 becomes 3, 35, 354. From the right, as in
  // the next check, it becomes 4, 45, 453.
  EXPECT_EQ(foldl([](int z, int a) { return z * 10 + a; }, 0, anns), 354);
  EXPECT_EQ(foldr([](int a, int z) { return z * 10 + a; }, 0, anns), 453);
  // foldr1 gives 3 - (5 - 4) = 2, and foldl1 below gives (3 - 5) - 4 = -6.
  EXPECT_EQ(foldr1([](int a, int z) { return a - z; }, anns), 3 - (5 - 4));
  EXPECT_EQ(foldl1([](int z, int a) { return z - a; }, anns), (3 - 5) - 4);
  EXPECT_EQ(maximum(anns), 5);
  EXPECT_EQ(minimum(anns), 3);
  EXPECT_TRUE(elem(4, anns));
  EXPECT_FALSE(elem(9, anns));
  EXPECT_EQ(foldMap([](int a) { return std::to_string(a); }, anns), "354");
  // Ties keep the earliest; elem stops at the first match.
  struct K {
    int key, tag;
    bool operator>=(const K& o) const { return key >= o.key; }
    bool operator<=(const K& o) const { return key <= o.key; }
  };
  using SK = SimpleDocStream<K>;
  SK ks = SK::SAnnPush(K{2, 1}, SK::SAnnPush(K{2, 2}, SK::SAnnPush(K{1, 3}, SK::SAnnPush(K{1, 4}, SK::SEmpty()))));
  EXPECT_EQ(maximum(ks).tag, 1);
  EXPECT_EQ(minimum(ks).tag, 3);
  struct Counted {
    int v;
    // A pointer rather than a plain count, so copies of an element all add to the same counter.
    int* compares;
    bool operator==(const Counted& o) const {
      ++*compares;
      return v == o.v;
    }
  };
  int compares = 0;
  using SC = SimpleDocStream<Counted>;
  SC cs = SC::SAnnPush({1, &compares}, SC::SAnnPush({2, &compares}, SC::SAnnPush({3, &compares}, SC::SEmpty())));
  EXPECT_TRUE(elem(Counted{2, &compares}, cs));
  // The search compares with 1, then with 2, and stops there. The third element is left alone.
  EXPECT_EQ(compares, 2);
}

TEST(Show, Traverse) {
  S anns = S::SAnnPush(1, S::SChar(U'x', S::SAnnPop(S::SAnnPush(2, S::SLine(3, S::SAnnPop(end))))));
  // Halves even numbers and fails on odd ones. The stream below starts with 1, so the traversal as
  // a whole yields nothing.
  auto half = [](int a) { return a % 2 == 0 ? std::optional<int>(a / 2) : std::nullopt; };
  EXPECT_FALSE(traverse(half, anns).has_value());
  // The annotation type changes from int to string here, while text, lines and pops are carried
  // over.
  auto named = traverse([](int a) { return std::optional<std::string>(std::string(1, 'n').append(std::to_string(a))); }, anns);
  ASSERT_TRUE(named.has_value());
  EXPECT_EQ(gtest_util::dump(*named), "Push:\"n1\" Char:x Pop Push:\"n2\" Line:3 Pop Empty");
  S plain = S::SChar(U'x', S::SText(2, "yz", end));
  // Without annotations there is nothing to fail on, so the result is present and equal to the
  // input.
  auto same = traverse(half, plain);
  ASSERT_TRUE(same.has_value());
  EXPECT_TRUE(SimpleDocStream<int>(*same) == plain);
  // Effects run in stream order.
  std::vector<int> order;
  auto logged = mapM(
      [&order](int a) {
        order.push_back(a);
        return std::optional<int>(a);
      },
      anns);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  ASSERT_TRUE(logged.has_value());
  using SO = SimpleDocStream<std::optional<int>>;
  // The annotations are themselves optional. sequenceA moves that layer outside: a stream of
  // optionals becomes an optional stream.
  SO opt = SO::SAnnPush(std::optional<int>(4), SO::SEmpty());
  auto seq = sequenceA(opt);
  ASSERT_TRUE(seq.has_value());
  EXPECT_EQ(seq->annotation(), 4);
}

TEST(Show, Documents) {
  EXPECT_EQ(platform::show(D("hello")), "hello");
  std::vector<D> words(30, D("word"));
  // Sixteen words take 16 * 4 + 15 = 79 columns, and a seventeenth would need 84, more than the 80
  // available. The other 14 go on the second line.
  EXPECT_EQ(platform::show(fillSep(words)),
            "word word word word word word word word word word word word word word word word\n"
            "word word word word word word word word word word word word word word");
  EXPECT_EQ(platform::show(std::vector<D>{D("a"), D("b")}), "[a,b]");
  EXPECT_EQ(platform::show(std::vector<D>{}), "[]");
}


TEST(Show, GenericForms) {
  using G = SimpleDocStreamGeneric<int>;
  const S rest = S::SChar(U'r', end);
  const S streams[] = {S::SFail(), end, S::SChar(U'x', rest), S::SText(2, "ab", rest), S::SLine(-4, rest),
                       S::SAnnPush(7, rest), S::SAnnPop(rest)};
  std::vector<std::string> paths;
  for (const S& x : streams) {
    EXPECT_TRUE(G::to(from(x)) == x) << platform::show(x);
    const G::Rep r = from(x);
    // Spells the position in the nested choice as digits, 1 for left and 2 for right.
    std::string path = r.isLeft() ? "1" : "2";
    if (r.isLeft())
      path += r.left().isLeft() ? "1" : (r.left().right().isLeft() ? "21" : "22");
    else
      path += std::string(r.right().isLeft() ? "1" : "2") +
              (r.right().isLeft() ? (r.right().left().isLeft() ? "1" : "2") : (r.right().right().isLeft() ? "1" : "2"));
    paths.push_back(path);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"11", "121", "122", "211", "212", "221", "222"}));
  EXPECT_STREQ(G::constructorNames[5], "SAnnPush");
  EXPECT_STREQ(G::moduleName, "Galleyset.Internal");

  using DG = DocGeneric<int>;
  using DI = Doc<int>;
  const DI x = DI::Char(U'x');
  // The functions in Column and Nesting declare a text length of 1, and % 10 keeps the digits to
  // one character so that this holds.
  const DI docs[] = {DI::Fail(),  DI::Empty(),       DI::Char(U'c'),      DI::Text(3, "abc"), DI::Line(),
                     DI::FlatAlt(x, DI::Empty()),   DI::Cat(x, x),       DI::Nest(-2, x),    DI::Union(x, DI::Line()),
                     DI::Column([](long long k) { return DI::Text(1, std::to_string(k % 10)); }),
                     DI::WithPageWidth([](const PageWidth& p) { return DI(p.isUnbounded() ? "u" : "a"); }),
                     DI::Nesting([](long long i) { return DI::Text(1, std::to_string(i % 10)); }),
                     annotate(5, x)};
  for (const DI& d : docs) {
    DI back = DG::to(from(d));
    EXPECT_EQ(back.kind(), d.kind());
    // Some of these documents hold functions, which cannot be compared, so kind, shape and the
    // resulting layout stand in for equality.
    EXPECT_EQ(gtest_util::shape(back), gtest_util::shape(d));
    // The prefix "ab" and the nesting of 3 give the functions something to see: Column receives 2
    // and Nesting receives 3 instead of zero.
    EXPECT_TRUE(layoutPretty(defaultLayoutOptions, DI("ab") + nest(3, back)) ==
                layoutPretty(defaultLayoutOptions, DI("ab") + nest(3, d)));
  }
}

}  // namespace
