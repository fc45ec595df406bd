// Best-fit, smart and compact layouts; width tests; the plain renderer.

#include "Galleyset/Internal.hpp"
#include "Galleyset/Render/Util/Panic.hpp"
#include "doc_test_util.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace layout_test {

using namespace galleyset;
using gtest_util::dump;
using gtest_util::pretty;
using gtest_util::width;

namespace {

using D = Doc<>;
D ch(char32_t c) { return D::Char(c); }
const D a = ch(U'a'), b = ch(U'b'), c = ch(U'c');

TEST(Layout, RenderedText) {
  struct Case {
    const char* name;
    long long w;
    D doc;
    const char* want;
  };
  const std::vector<D> nums = {D("1"), D("2"), D("3"), D("4")};
  const Case cases[] = {
      {"aligned list", 12, D("x = ") + align(list(nums)), "x = [ 1\n    , 2\n    , 3\n    , 4 ]"},
      {"list flat", 80, list(std::vector<D>{a, b, c}), "[a, b, c]"},
      {"list broken", 5, list(std::vector<D>{a, b, c}), "[ a\n, b\n, c ]"},
      {"list at nesting level", 8, D("x = ") + list(std::vector<D>{a, b}), "x = [ a\n, b ]"},
      {"empty list fits", 2, list(std::vector<D>{}), "[]"},
      {"empty list too narrow", 1, list(std::vector<D>{}), "[  ]"},
      {"one-element list broken", 3, list(std::vector<D>{D("abc")}), "[ abc ]"},
      {"list with hardline", 80, list(std::vector<D>{a, b + hardline() + c}), "[ a\n, b\nc ]"},
      {"tupled flat", 80, tupled(std::vector<D>{a, b}), "(a, b)"},
      {"tupled broken", 4, tupled(std::vector<D>{a, b}), "( a\n, b )"},
      {"sep flat", 80, sep(std::vector<D>{a, D(), b}), "a  b"},
      {"sep broken never mixed", 4, sep(std::vector<D>{a, b, c}), "a\nb\nc"},
      {"vsep unflattened", 80, vsep(std::vector<D>{a, D(), b}), "a\n\nb"},
      {"fill pads", 80, D("0123456789") + fill(3, D("x")) + D("|"), "0123456789x  |"},
      {"fill wider", 80, fill(2, D("abcd")) + D("|"), "abcd|"},
      {"fillBreak breaks", 80, fillBreak(3, D("abcd")) + D("|"), "abcd\n   |"},
      {"fillSep fills", 5, fillSep(std::vector<D>{a, b, c, a, b}), "a b c\na b"},
      {"hang", 80, D("ab") + hang(2, D("x") + hardline() + D("y")), "abx\n    y"},
      {"indent", 80, indent(2, D("x") + hardline() + D("y")), "  x\n  y"},
      {"nest affects only later lines", 80, nest(2, D("a") + hardline() + D("b")) + hardline() + D("c"),
       "a\n  b\nc"},
      {"final line break has no indentation", 80, nest(4, a + hardline()), "a\n"},
      {"empty line has no spaces", 80, nest(4, a + hardline() + hardline() + b), "a\n\n    b"},
      {"neither fits: fallback overflows", 3, group(D("abcdef") + line() + D("g")), "abcdef\ng"},
      {"softline", 5, D("abc") + softline() + D("def"), "abc\ndef"},
      {"text with line feed", 80, D("ab\ncd"), "ab\ncd"},
      {"grouped text with line feed", 80, group(D("ab\ncd")), "ab cd"},
  };
  for (const Case& k : cases) EXPECT_EQ(pretty(k.w, k.doc), k.want) << k.name;
}

TEST(Layout, LineBreakIndentationRule) {
  EXPECT_EQ(dump(layoutPretty(defaultLayoutOptions, D())), "Empty");
  EXPECT_EQ(dump(layoutPretty(defaultLayoutOptions, D::Nest(4, a + D::Line()))), "Char:a Line:0 Empty");
  EXPECT_EQ(dump(layoutPretty(defaultLayoutOptions, D::Nest(4, a + D::Line() + D::Line() + b))),
            "Char:a Line:0 Line:4 Char:b Empty");
  // Only an immediately following break or end drops the indentation.
  Doc<int> ann = Doc<int>::Nest(4, a + D::Line() + annotate(7, D()) + D::Line());
  EXPECT_EQ(dump(layoutPretty(defaultLayoutOptions, ann)), "Char:a Line:4 Push:7 Pop Line:0 Empty");
  // The indentation belongs to the Line, not to what follows the Nest.
  EXPECT_EQ(pretty(80, D::Nest(4, a + D::Line()) + b), "a\n    b");
  EXPECT_EQ(dump(layoutPretty(defaultLayoutOptions, annotate(1, D()))), "Push:1 Pop Empty");
  // A stored length that disagrees with the text moves the column by the length.
  EXPECT_EQ(pretty(80, D::Text(2, "abcd") + column([](long long k) { return D(std::to_string(k)); })), "abcd2");
  // A negative indentation renders as a bare line feed.
  EXPECT_EQ(pretty(80, D::Nest(-3, a + D::Line() + b)), "a\nb");
}

TEST(Layout, RemainingWidth) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const long long big = std::numeric_limits<long long>::max();
  const long long small = std::numeric_limits<long long>::min();
  struct Case {
    long long w;
    double r;
    long long i, c, want;
  };
  const Case cases[] = {
      {80, 1.0, 0, 10, 70},   {80, 0.5, 4, 10, 34},   {80, 0.0, 4, 10, -6},  {80, 2.0, 0, 0, 80},
      {80, -0.01, 0, 0, 0},   {80, 0.5, 10, 10, 40},  {-5, 1.0, 0, 0, -5},   {80, nan, 4, 10, -6},
      {80, inf, 0, 0, 80},    {80, -inf, 4, 0, 4},    {big, 1.0, 0, 0, big}, {big, 1e300, 0, 5, big - 5},
      // Sums beyond 64 bits wrap.
      {80, 1.0, 0, small, small + 80}, {big, 1.0, big, -1, small},
  };
  for (const Case& k : cases)
    EXPECT_EQ(remainingWidth(k.w, k.r, k.i, k.c), k.want) << k.w << " " << k.r << " " << k.i << " " << k.c;
}

TEST(Layout, ColumnAndNestingSumsWrap) {
  const long long big = std::numeric_limits<long long>::max();
  auto showCol = column([](long long k) { return D(std::to_string(k)); });
  // The column passes the 64-bit limit: it wraps, and every preferred
  // alternative after it is rejected (negative remaining width).
  EXPECT_EQ(pretty(80, D::Text(big, "x") + a + showCol + group(b + line() + c)),
            "xa" + std::to_string(std::numeric_limits<long long>::min()) + "b\nc");
  // Nesting sums wrap too; a negative indentation is a bare line feed.
  EXPECT_EQ(dump(layoutPretty(defaultLayoutOptions, D::Nest(big, D::Nest(2, a + D::Line() + b)))),
            "Char:a Line:" + std::to_string(std::numeric_limits<long long>::min() + 1) + " Char:b Empty");
  EXPECT_EQ(pretty(80, D::Nest(big, D::Nest(2, a + D::Line() + b))), "a\nb");
  EXPECT_EQ(renderShowS(layoutSmart(defaultLayoutOptions, D::Nest(big, D::Nest(1, group(a + D::Line() + b))))), "a\nb");
}

TEST(Layout, NanRibbonLaysOut) {
  LayoutOptions o{PageWidth(AvailablePerLine{10, std::numeric_limits<double>::quiet_NaN()})};
  // Ribbon 0: nothing optional fits, every group breaks.
  EXPECT_EQ(renderShowS(layoutPretty(o, group(a + line() + b))), "a\nb");
  EXPECT_EQ(renderShowS(layoutSmart(o, group(a + line() + b))), "a\nb");
}

TEST(Layout, Fits) {
  using S = SimpleDocStream<int>;
  const S end = S::SEmpty();
  struct Case {
    long long n;
    S s;
    bool want;
  };
  const Case cases[] = {
      {0, end, true},
      {0, S::SLine(0, S::SFail()), true},
      {0, S::SChar(U'x', end), false},
      {-1, end, false},
      {3, S::SText(3, "abc", S::SLine(0, S::SChar(U'x', end))), true},
      {3, S::SText(4, "abc", S::SLine(0, end)), false},
      {1, S::SAnnPush(1, S::SChar(U'x', S::SAnnPop(end))), true},
      {5, S::SChar(U'x', S::SFail()), false},
  };
  for (const Case& k : cases) EXPECT_EQ(fits(k.n, k.s), k.want) << dump(k.s);
  EXPECT_TRUE(firstLineFails(S::SChar(U'x', S::SFail())));
  EXPECT_FALSE(firstLineFails(S::SLine(0, S::SFail())));
  EXPECT_EQ(leadingLineIndentation(S::SAnnPush(1, S::SAnnPop(S::SAnnPush(2, S::SLine(0, end))))), 0);
  EXPECT_EQ(leadingLineIndentation(S::SLine(4, S::SChar(U'x', end))), 4);
  EXPECT_EQ(leadingLineIndentation(S::SChar(U'x', S::SLine(4, end))), std::nullopt);
  EXPECT_EQ(leadingLineIndentation(S::SAnnPush(1, S::SAnnPop(end))), std::nullopt);
  EXPECT_EQ(leadingLineIndentation(S::SFail()), std::nullopt);
}

TEST(Layout, FailuresAndUnbounded) {
  const LayoutOptions ub = gtest_util::unbounded();
  // A failure on the preferred first line is rejected even without a width.
  EXPECT_EQ(renderShowS(layoutPretty(ub, D::Union(a + D::Fail(), b))), "b");
  // A failure after the first line break is not seen and reaches the stream.
  EXPECT_EQ(dump(layoutPretty(ub, D::Union(a + D::Line() + D::Fail(), b))), "Char:a Line:0 Fail");
  EXPECT_EQ(renderShowS(layoutPretty(ub, group(D(std::string(500, 'x')) + line() + b))), std::string(500, 'x') + " b");
  // A column beyond the line length rejects every preferred alternative.
  EXPECT_EQ(pretty(3, D("abcd") + D::Union(a, b)), "abcdb");
  // The page width handed to WithPageWidth nodes.
  auto pw = pageWidth([](const PageWidth& p) { return D(p.isUnbounded() ? "U" : "A"); });
  EXPECT_EQ(renderShowS(layoutPretty(ub, pw)), "U");
  EXPECT_EQ(renderShowS(layoutPretty(defaultLayoutOptions, pw)), "A");
  EXPECT_EQ(renderShowS(layoutCompact(pw)), "U");
  auto cn = D("ab") + nest(3, column([](long long k) { return D(std::to_string(k)); }) +
                                   nesting([](long long i) { return D(std::to_string(i)); }));
  EXPECT_EQ(pretty(80, cn), "ab23");
  EXPECT_EQ(renderShowS(layoutCompact(cn)), "ab20");
  EXPECT_THROW(renderShowS(layoutPretty(defaultLayoutOptions, D::Fail())), FatalError);
}

TEST(Layout, SmartLooksAtDeeperLines) {
  // The preferred alternative's second line is indented deeper than the
  // start and too long; only the smart layout rejects it.
  D deep = D::Nest(2, D::Line() + D("0123456789"));
  D doc = D::Union(D("ab") + deep, D("ab") + D::Nest(1, D::Line() + D("x")));
  EXPECT_EQ(renderShowS(layoutPretty(width(8), doc)), "ab\n  0123456789");
  EXPECT_EQ(renderShowS(layoutSmart(width(8), doc)), "ab\n x");
  // A following line that is not deeper ends the check with acceptance.
  D shallow = D::Union(D("ab") + D::Line() + D("0123456789"), D("zz"));
  EXPECT_EQ(renderShowS(layoutSmart(width(8), shallow)), "ab\n0123456789");
  EXPECT_EQ(renderShowS(layoutSmart(width(10), D("x = ") + align(list(std::vector<D>{a, b})))), "x = [a, b]");
}

TEST(Layout, CustomPredicate) {
  std::vector<std::string> seen;
  FittingPredicate<void> p = [&](long long l, long long col, const std::function<std::optional<long long>()>& lead,
                                 const SimpleDocStream<>& s) {
    seen.push_back(std::to_string(l) + "," + std::to_string(col) + "," + std::to_string(lead().value_or(-1)) + "," +
                   dump(s));
    return false;
  };
  auto s = layoutBestFit(p, defaultPageWidth, D("ab") + D::Nest(2, D::Union(a, D::Line() + b)));
  EXPECT_EQ(renderShowS(s), "ab\n  b");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "0,2,2,Char:a Empty");
}

TEST(Layout, Compact) {
  EXPECT_EQ(renderShowS(layoutCompact(D::Nest(4, D("ab") + D::Line() + D("cd")))), "ab\ncd");
  EXPECT_EQ(renderShowS(layoutCompact(group(a + line() + b))), "a\nb");
  EXPECT_EQ(dump(layoutCompact(annotate(3, a + D::Fail() + b))), "Char:a Fail");
  EXPECT_EQ(dump(layoutCompact(D())), "Empty");
  EXPECT_EQ(renderShowS(layoutCompact(D("abc") + D::Line() + D("d") +
                                      column([](long long k) { return D(std::to_string(k)); }))),
            "abc\nd1");
}

// The unchosen alternative is never laid out, and a decision reads only
// the first line of the preferred one.
TEST(Layout, LooksAheadOnlyAsFarAsNeeded) {
  int fallbackCalls = 0, secondLineCalls = 0;
  auto counting = [](int& n) {
    return column([&n](long long) {
      ++n;
      return D("z");
    });
  };
  D doc = D::Union(a + D::Line() + D("q") + counting(secondLineCalls), counting(fallbackCalls));
  auto s = layoutPretty(defaultLayoutOptions, doc);
  EXPECT_EQ(s.kind(), StreamKind::SChar);
  EXPECT_EQ(fallbackCalls, 0);
  EXPECT_EQ(secondLineCalls, 0);
  EXPECT_EQ(renderShowS(s), "a\nqz");
  EXPECT_EQ(secondLineCalls, 1);
  EXPECT_EQ(fallbackCalls, 0);
  // The prefix the predicate produced is handed on, not made again.
  int firstLineCalls = 0;
  D doc2 = D::Union(counting(firstLineCalls) + D::Line(), b);
  EXPECT_EQ(pretty(80, doc2), "z\n");
  EXPECT_EQ(firstLineCalls, 1);
}

TEST(Layout, ErrorsOfFunctionsReachTheConsumer) {
  D doc = a + column([](long long) -> D { throw std::runtime_error("boom"); });
  auto s = layoutPretty(defaultLayoutOptions, doc);
  EXPECT_EQ(s.character(), U'a');
  EXPECT_THROW((void)s.rest(), std::runtime_error);
  EXPECT_THROW((void)s.rest(), std::runtime_error);
}

// Documents of every kind of node, drawn from a fixed seed. Choices are
// few per document: a layout may read a candidate through every choice
// after it, both ways, and such documents take time exponential in them.
struct DocGen {
  std::uint64_t s;
  int choices = 0;  // left to the current document
  bool choice() { return choices > 0 && choices--; }
  unsigned pick(unsigned n) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<unsigned>(s % n);
  }
  Doc<int> leaf() {
    switch (pick(11)) {
      case 0: return Doc<int>("ab");
      case 1: return Doc<int>("wxyz");
      case 2: return Doc<int>::Char(U'c');
      case 3: return Doc<int>();
      case 4: return line();
      case 5: return line_();
      case 6: return choice() ? softline() : line();
      case 7: return hardline();
      case 8: return Doc<int>::Text(0, "");
      case 9: return pick(8) == 0 ? Doc<int>::Fail() : Doc<int>("q");
      default: return Doc<int>(std::string(pick(12), 'm'));
    }
  }
  Doc<int> doc(int depth) {
    if (depth == 0 || pick(5) == 0) return leaf();
    const int k = static_cast<int>(pick(4));
    switch (pick(14)) {
      case 0: case 1: return doc(depth - 1) + doc(depth - 1);
      case 2: return choice() ? group(doc(depth - 1)) : doc(depth - 1);
      case 3: return nest(k, doc(depth - 1));
      case 4: return align(doc(depth - 1));
      case 5: return annotate(k, doc(depth - 1));
      case 6: return flatAlt(doc(depth - 1), doc(depth - 1));
      case 7: return choice() ? Doc<int>::Union(doc(depth - 1), doc(depth - 1)) : doc(depth - 1);
      case 8: {
        Doc<int> x = doc(depth - 1), y = doc(depth - 1);
        return column([x, y](long long c) { return c % 3 == 0 ? x : y; });
      }
      case 9: {
        Doc<int> x = doc(depth - 1);
        return nesting([x](long long i) { return Doc<int>(std::to_string(i)) + x; });
      }
      case 10: return fuse(k % 2 ? FusionDepth::Deep : FusionDepth::Shallow, doc(depth - 1));
      case 11: return reAnnotate([](int a) { return a + 1; }, doc(depth - 1));
      default: {  // groups nested to the left, each with its own break
        Doc<int> d = doc(depth - 1), w = doc(depth - 1);
        for (int j = 0; j <= k * 3 && choice(); ++j) d = group(d + (j % 2 || !choice() ? line() : softline()) + w);
        return d;
      }
    }
  }
};

// The pretty, smart and unbounded layouts pass over parts of a candidate
// whose first line they know; they choose as best fit does with the same
// predicates reading the candidate's stream element by element.
TEST(Layout, WidthTestsAgreeWithReadingTheStream) {
  using S = SimpleDocStream<int>;
  auto prettyReader = [](long long w, double r) -> FittingPredicate<int> {
    return [w, r](long long l, long long c, const auto&, const S& s) { return fits(remainingWidth(w, r, l, c), s); };
  };
  auto smartReader = [](long long w, double r) -> FittingPredicate<int> {
    return [w, r](long long l, long long c, const std::function<std::optional<long long>()>& lead, S s) {
      long long n = remainingWidth(w, r, l, c);
      std::optional<long long> minNest;
      for (;;) {
        if (n < 0) return false;
        switch (s.kind()) {
          case StreamKind::SFail: return false;
          case StreamKind::SEmpty: return true;
          case StreamKind::SChar: n -= 1; break;
          case StreamKind::SText: n -= s.textLength(); break;
          case StreamKind::SLine:
            if (!minNest) minNest = std::min(lead().value_or(c), c);
            if (*minNest >= s.indentation()) return true;
            n = w - s.indentation();
            break;
          default: break;
        }
        s = s.rest();
      }
    };
  };
  FittingPredicate<int> unboundedReader = [](long long, long long, const auto&, const S& s) {
    return !firstLineFails(s);
  };
  DocGen gen{0x9E3779B97F4A7C15ull};
  for (int k = 0; k < 400; ++k) {
    gen.choices = 8;
    const Doc<int> d = gen.doc(6);
    for (auto [w, r] : {std::pair{0LL, 1.0}, {3, 1.0}, {8, 1.0}, {20, 0.5}, {80, 1.0}}) {
      const PageWidth pw(AvailablePerLine{w, r});
      const LayoutOptions o{pw};
      EXPECT_EQ(dump(layoutPretty(o, d)), dump(layoutBestFit(prettyReader(w, r), pw, d))) << k << " at " << w;
      EXPECT_EQ(dump(layoutSmart(o, d)), dump(layoutBestFit(smartReader(w, r), pw, d))) << k << " at " << w;
    }
    const PageWidth ub(Unbounded{});
    EXPECT_EQ(dump(layoutPretty(LayoutOptions{ub}, d)), dump(layoutBestFit(unboundedReader, ub, d))) << k;
  }
}

// Groups nested to the left hold each other's flat forms: the layout takes
// time and memory in proportion to the document, so a long chain lays out
// at once.
TEST(Layout, LeftNestedGroups) {
  auto chain = [](int n) {
    D d("x");
    for (int k = 0; k < n; ++k) d = group(d + line() + D("w"));
    return d;
  };
  auto expected = [](int n, int onFirstLine) {
    std::string s = "x";
    for (int k = 0; k < n; ++k) s += k < onFirstLine ? " w" : "\nw";
    return s;
  };
  for (int n : {3, 39, 40, 100, 50000}) {
    const D d = chain(n);
    EXPECT_EQ(pretty(80, d), expected(n, 39)) << n;
    EXPECT_EQ(renderShowS(layoutSmart(defaultLayoutOptions, d)), expected(n, 39)) << n;
    EXPECT_EQ(pretty(9, d), expected(n, 4)) << n;
    EXPECT_EQ(renderShowS(layoutPretty(gtest_util::unbounded(), d)), expected(n, n)) << n;
  }
}

// Long and deep inputs use bounded native stack, in layout and destruction.
TEST(Layout, LargeDocuments) {
  const int n = std::getenv("GCORE_N") ? std::atoi(std::getenv("GCORE_N")) : 1000000;
  {
    std::vector<D> parts(n, a);
    D doc = hcat(parts);
    std::size_t len = renderShowS(layoutPretty(defaultLayoutOptions, doc)).size();
    EXPECT_EQ(len, static_cast<std::size_t>(n));
    // Changed copies and flattened forms are made on demand, in bounded stack.
    D quarter = hcat(std::vector<D>(n / 4, a));
    Doc<int> changed = reAnnotate([](int x) { return x + 1; }, annotate(0, group(quarter + line())));
    EXPECT_EQ(renderShowS(layoutPretty(defaultLayoutOptions, changed)).size(), static_cast<std::size_t>(n / 4 + 1));
    D lines = fuse(FusionDepth::Shallow, vcat(std::vector<D>(n / 10, D::Line())));
    EXPECT_EQ(renderShowS(layoutCompact(lines)).size(), static_cast<std::size_t>(2 * (n / 10) - 1));
  }
  {
    D left = a;  // left-nested concatenation and deep nesting
    for (int k = 0; k < n; ++k) left = D::Nest(1, left + b);
    EXPECT_EQ(renderShowS(layoutCompact(left)).size(), static_cast<std::size_t>(n + 1));
  }
  {
    D aligned = a;  // documents held by functions (align) chained deeply
    for (int k = 0; k < n; ++k) aligned = align(aligned + b);
    EXPECT_EQ(renderShowS(layoutPretty(defaultLayoutOptions, aligned)).size(), static_cast<std::size_t>(n + 1));
  }
  {
    D lines = D();
    for (int k = 0; k < 200000; ++k) lines = lines + D::Line();
    EXPECT_EQ(renderShowS(layoutPretty(defaultLayoutOptions, nest(2, lines + a))).size(), 200003u);
  }
  {
    std::vector<D> words(50000, D("ab"));
    EXPECT_EQ(renderShowS(layoutPretty(gtest_util::unbounded(), fillSep(words))).size(), 50000u * 3 - 1);
    std::string w80 = renderShowS(layoutPretty(defaultLayoutOptions, group(vsep(words))));
    EXPECT_EQ(w80.size(), 50000u * 3 - 1);
    EXPECT_EQ(std::count(w80.begin(), w80.end(), '\n'), 50000 - 1);
    std::string smart = renderShowS(layoutSmart(defaultLayoutOptions, fillSep(words)));
    EXPECT_EQ(smart.substr(0, 12), "ab ab ab ab ");
  }
  {
    Doc<int> deep = D("x");
    for (int k = 0; k < n / 4; ++k) deep = annotate(k, deep);
    auto s = layoutPretty(defaultLayoutOptions, deep);
    EXPECT_EQ(renderShowS(s), "x");
  }
}

}  // namespace

}  // namespace layout_test
