/*
 * Exercises the document tree and its tokens: printing, ordering, folds, annotation changes,
 * traversal, rendering and the generic round trip. The trees are built by hand, so an empty
 * STConcat, a negative STLine or a text length that disagrees with its string can be tried
 * directly. Folds see just the annotations, in pre-order, and text and lines count for nothing
 * there. The renderers walk the same trees but turn text and lines into output and wrap each
 * annotation around what its child produced. The last test repeats several of these operations on
 * a tree a million levels deep.
 */
#include "Galleyset/Render/Util/SimpleDocTreeType.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace galleyset;
using T = SimpleDocTree<int>;
using Tok = SimpleDocTok<int>;

// Precedence 0 prints at top level. Precedence 11 stands for an argument position, where a
// constructor that has fields needs parentheses.
std::string showTree(const T& t, int prec = 0) {
  std::string out;
  platform::showsPrec(prec, t, out);
  return out;
}

TEST(RenderTreeInstances, PrintedForms) {
  struct Case {
    T tree;
    int prec;
    const char* text;
  };
  // Parentheses follow need: a negative number gets them, a constructor without fields does not
  // even at 11, and list elements go back to precedence 0, which is why STChar 'a' stands bare
  // inside STConcat.
  const Case cases[] = {
      {T::STAnn(-1, T::STConcat({T::STChar('a'), T::STLine(2)})), 0,
       "STAnn (-1) (STConcat [STChar 'a',STLine 2])"},
      {T::STEmpty(), 11, "STEmpty"},
      {T::STLine(-2), 0, "STLine (-2)"},
      {T::STAnn(1, T::STAnn(2, T::STEmpty())), 0, "STAnn 1 (STAnn 2 STEmpty)"},
      {T::STConcat({}), 0, "STConcat []"},
      {T::STChar('a'), 11, "(STChar 'a')"},
      {T::STText(3, "a\"b"), 0, "STText 3 \"a\\\"b\""},
  };
  for (const auto& c : cases) EXPECT_EQ(showTree(c.tree, c.prec), c.text);

  std::vector<Tok> toks{Tok::TokEmpty(), Tok::TokLine(3)};
  EXPECT_EQ(platform::show(toks), "[TokEmpty,TokLine 3]");
  EXPECT_EQ(platform::show(Tok::TokChar('\'')), "TokChar '\\''");
  // show starts at precedence 0, so the parenthesised form has to be asked for through showsPrec,
  // which appends to the string.
  std::string s;
  platform::showsPrec(11, Tok::TokLine(3), s);
  EXPECT_EQ(s, "(TokLine 3)");
  EXPECT_EQ(platform::show(Tok::TokAnnPop()), "TokAnnPop");
  EXPECT_EQ(platform::show(Tok::TokAnnPush(-4)), "TokAnnPush (-4)");
}

TEST(RenderTreeInstances, OrderingAndEquality) {
  // Children compare as lists, so a list that is a prefix of another comes first.
  EXPECT_LT(T::STConcat({}), T::STConcat({T::STEmpty()}));
  EXPECT_LT(T::STEmpty(), T::STChar(0));
  // The constructor decides before any field does: 1000 against -5 plays no part here.
  EXPECT_LT(T::STLine(1000), T::STAnn(-5, T::STEmpty()));
  EXPECT_LT(T::STText(3, "zzz"), T::STText(4, "a"));  // lengths decide first
  EXPECT_LT(T::STText(3, "abc"), T::STText(3, "abd"));
  // The annotation outranks the child: 1 < 2 settles it although 'z' > 'a'. With equal
  // annotations, as in the next check, the child decides.
  EXPECT_LT(T::STAnn(1, T::STChar('z')), T::STAnn(2, T::STChar('a')));
  EXPECT_LT(T::STAnn(1, T::STChar('a')), T::STAnn(1, T::STChar('b')));
  EXPECT_EQ(T::STConcat({T::STChar('a'), T::STLine(0)}), T::STConcat({T::STChar('a'), T::STLine(0)}));
  EXPECT_NE(T::STConcat({T::STChar('a')}), T::STConcat({T::STChar('a'), T::STEmpty()}));
  // The stored length is a field of its own and is not measured from the string, so equal strings
  // with lengths 2 and 3 make unequal nodes.
  EXPECT_NE(T::STText(2, "ab"), T::STText(3, "ab"));
  EXPECT_LT(Tok::TokLine(9), Tok::TokAnnPush(0));
  EXPECT_EQ(Tok::TokText(2, "ab"), Tok::TokText(2, "ab"));
}

TEST(RenderTreeInstances, FoldsVisitAnnotationsInPreOrder) {
  // An annotation comes before those inside it, and siblings go left to right. The outer 1
  // precedes the nested 2, and 3 follows from the last child.
  const T t = T::STConcat({T::STAnn(1, T::STConcat({T::STAnn(2, T::STEmpty()), T::STChar('x')})),
                           T::STLine(0), T::STAnn(3, T::STEmpty())});
  EXPECT_EQ(toList(t), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(length(t), 3);
  EXPECT_FALSE(null(t));
  EXPECT_TRUE(elem(2, t));
  EXPECT_FALSE(elem(7, t));
  EXPECT_EQ(sum(t), 6);
  EXPECT_EQ(product(t), 6);
  EXPECT_EQ(maximum(t), 3);
  EXPECT_EQ(minimum(t), 1);
  // The function appends its element to the accumulated string, so the result shows the order of
  // application: foldr reaches 3 first and gives "321", foldl starts from 1 and gives "123".
  EXPECT_EQ(foldr([](int a, std::string z) { return z + std::to_string(a); }, std::string(), t), "321");
  EXPECT_EQ(foldl([](std::string z, int a) { return z + std::to_string(a); }, std::string(), t), "123");
  // Subtraction is not associative, so the grouping shows: foldr1 gives 1 - (2 - 3) = 2 and foldl1
  // gives (1 - 2) - 3 = -4.
  EXPECT_EQ(foldr1([](int a, int b) { return a - b; }, t), 1 - (2 - 3));
  EXPECT_EQ(foldl1([](int a, int b) { return a - b; }, t), (1 - 2) - 3);
  EXPECT_EQ(foldMap([](int a) { return std::to_string(a); }, t), "123");

  // Empty means free of annotations, not free of content: the third tree holds a character and a
  // line and still counts as null. Sum and product then return their neutral values 0 and 1.
  for (const T& none : {T::STEmpty(), T::STConcat({}), T::STConcat({T::STChar('a'), T::STLine(0)})}) {
    EXPECT_TRUE(null(none));
    EXPECT_EQ(length(none), 0);
    EXPECT_EQ(sum(none), 0);
    EXPECT_EQ(product(none), 1);
    EXPECT_FALSE(elem(1, none));
    // Returns the error text, or "no error" when the call comes back normally, so a missing
    // exception shows up as a failed comparison.
    auto message = [](auto&& f) -> std::string {
      try {
        f();
      } catch (const FatalError& e) {
        return e.what();
      }
      return "no error";
    };
    EXPECT_EQ(message([&] { foldr1([](int a, int) { return a; }, none); }), "foldr1: empty structure");
    EXPECT_EQ(message([&] { foldl1([](int a, int) { return a; }, none); }), "foldl1: empty structure");
    EXPECT_EQ(message([&] { maximum(none); }), "maximum: empty structure");
    EXPECT_EQ(message([&] { minimum(none); }), "minimum: empty structure");
  }
}

TEST(RenderTreeInstances, MaximumAndMinimumKeepTheFirstOfEqualElements) {
  // Comparison looks at k alone. The tag takes no part in it and so reveals which of several equal
  // elements was returned.
  struct Key {
    int k;
    int tag;
    bool operator<(const Key& o) const { return k < o.k; }
    bool operator>=(const Key& o) const { return k >= o.k; }
    bool operator<=(const Key& o) const { return k <= o.k; }
  };
  using TK = SimpleDocTree<Key>;
  // The maximum 5 and the minimum 1 each occur twice, and the expected tags 1 and 3 belong to the
  // earlier one of each pair.
  const TK t = TK::STConcat({TK::STAnn({5, 1}, TK::STEmpty()), TK::STAnn({5, 2}, TK::STEmpty()),
                             TK::STAnn({1, 3}, TK::STEmpty()), TK::STAnn({1, 4}, TK::STEmpty())});
  EXPECT_EQ(maximum(t).tag, 1);
  EXPECT_EQ(minimum(t).tag, 3);
}

TEST(RenderTreeTransforms, AlterReAndUnAnnotate) {
  const T s = T::STChar('c');
  // One annotation may become several. The first in the vector ends up outermost, so 1 becomes
  // "p1" around "q" around the character.
  auto pq = alterAnnotationsST([](int a) { std::string p = "p";
                                 p += std::to_string(a);
                                 return std::vector<std::string>{p, "q"}; },
                               T::STAnn(1, s));
  using TS = SimpleDocTree<std::string>;
  EXPECT_EQ(pq, TS::STAnn("p1", TS::STAnn("q", TS::STChar('c'))));
  // The target annotation type is named explicitly because nothing in the argument determines it
  // once the annotations are gone.
  EXPECT_EQ(unAnnotateST<std::string>(T::STAnn(1, T::STAnn(2, s))), TS::STChar('c'));
  const T x = T::STChar('x');
  const T y = T::STText(2, "yy");
  // Removing an annotation puts its child in the same place and does not merge lists: the inner
  // STConcat stays nested in the outer one.
  EXPECT_EQ(unAnnotateST<int>(T::STConcat({T::STAnn(1, T::STConcat({x, y})), T::STLine(1)})),
            T::STConcat({T::STConcat({x, y}), T::STLine(1)}));
  auto re = reAnnotateST([](int a) { return a * 10; }, T::STConcat({T::STAnn(1, x), T::STConcat({})}));
  EXPECT_EQ(re, T::STConcat({T::STAnn(10, x), T::STConcat({})}));
  EXPECT_EQ(replaceAnnotations(7, T::STAnn(1, T::STAnn(2, x))), T::STAnn(7, T::STAnn(7, x)));
}

// A qualified name switches off argument-dependent lookup, so the overloads for documents, trees
// and streams must all be visible in the namespace itself.
TEST(RenderTreeTransforms, QualifiedCallsReachEveryOverload) {
  const Doc<int> d = galleyset::fmap([](int a) { return a + 1; }, annotate(1, Doc<>("x")));
  EXPECT_EQ(d.annotation(), 2);
  EXPECT_EQ(galleyset::replaceAnnotations(5, d).annotation(), 5);
  EXPECT_EQ(galleyset::fmap([](int a) { return a + 1; }, T::STAnn(1, T::STEmpty())), T::STAnn(2, T::STEmpty()));
  EXPECT_EQ(galleyset::replaceAnnotations(5, T::STAnn(1, T::STEmpty())), T::STAnn(5, T::STEmpty()));
  using S = SimpleDocStream<int>;
  // A region in a stream is a push and a pop, yet it counts once, just like the single STAnn node
  // that matches it.
  const S s = S::SAnnPush(4, S::SAnnPop(S::SEmpty()));
  EXPECT_EQ(galleyset::length(s), 1);
  EXPECT_EQ(galleyset::length(T::STAnn(4, T::STEmpty())), 1);
  EXPECT_EQ(galleyset::toList(s), galleyset::toList(T::STAnn(4, T::STEmpty())));
}

TEST(RenderTreeTransforms, TraverseRunsAnnotationsInPreOrder) {
  std::vector<int> seen;
  const T t = T::STConcat({T::STAnn(1, T::STAnn(2, T::STChar('a'))), T::STAnn(3, T::STEmpty())});
  // The callback records its arguments as a side effect, so seen shows the order of the calls
  // apart from the order in the result.
  auto r = traverse(
      [&](int a) -> std::optional<int> {
        seen.push_back(a);
        return a + 1;
      },
      t);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, T::STConcat({T::STAnn(2, T::STAnn(3, T::STChar('a'))), T::STAnn(4, T::STEmpty())}));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  // One nullopt, here for annotation 3, empties the whole result, even though 1 and 2 had
  // succeeded.
  auto failed = traverse([](int a) -> std::optional<int> { return a == 3 ? std::nullopt : std::optional<int>(a); }, t);
  EXPECT_FALSE(failed.has_value());
}

TEST(RenderTreeRenderers, DirectAndEffectfulRendering) {
  std::vector<std::string> calls;
  auto text = [&](const platform::Text& s) {
    calls.push_back(std::string(s.view()));
    return std::string(s.view());
  };
  auto deco = [](int a, std::string inner) {
    std::string out = "<";
    out += std::to_string(a);
    out += '>';
    out += inner;
    out += "</>";
    return out;
  };
  EXPECT_EQ(renderSimplyDecorated(text, deco, T::STLine(0)), "\n");
  // This renderer passes the newline and the indentation to the text function separately, so even
  // zero indentation causes a call, with an empty string.
  EXPECT_EQ(calls, (std::vector<std::string>{"\n", ""}));
  calls.clear();
  EXPECT_EQ(renderSimplyDecorated(text, deco, T::STLine(3)), "\n   ");
  // Negative indentation gives a bare newline, the same as zero.
  EXPECT_EQ(renderSimplyDecorated(text, deco, T::STLine(-2)), "\n");
  EXPECT_EQ(renderSimplyDecorated(text, deco, T::STConcat({})), "");
  EXPECT_EQ(renderSimplyDecorated(text, deco, T::STAnn(1, T::STEmpty())), "<1></>");
  // The length 9 does not affect the output, which takes the string "ab" as it is. U+00E9 comes
  // out as its two UTF-8 bytes.
  EXPECT_EQ(renderSimplyDecorated(text, deco,
                                  T::STConcat({T::STText(9, "ab"), T::STAnn(2, T::STChar(U'\u00e9'))})),
            "ab<2>\xC3\xA9</>");

  calls.clear();
  auto textA = [&](const platform::Text& s) -> std::optional<std::string> {
    calls.push_back(std::string(s.view()));
    return std::string(s.view());
  };
  // The child arrives still wrapped in its optional, so the decorator has to pass a failure on
  // before it reads the value.
  auto decoA = [](int a, std::optional<std::string> inner) -> std::optional<std::string> {
    if (!inner) return std::nullopt;
    std::string out = "[";
    out += std::to_string(a);
    out += *inner;
    out += ']';
    return out;
  };
  EXPECT_EQ(renderSimplyDecoratedA(textA, decoA, T::STLine(0)), std::optional<std::string>("\n"));
  EXPECT_EQ(renderSimplyDecoratedA(textA, decoA, T::STLine(3)), std::optional<std::string>("\n   "));
  // Here the newline and its indentation reach the text function as one string, unlike the two
  // calls of the plain renderer above.
  EXPECT_EQ(calls, (std::vector<std::string>{"\n", "\n   "}));
  // No children means an empty string that is present, not nullopt.
  EXPECT_EQ(renderSimplyDecoratedA(textA, decoA, T::STConcat({})), std::optional<std::string>(""));
  EXPECT_EQ(renderSimplyDecoratedA(textA, decoA, T::STConcat({T::STChar('x'), T::STAnn(5, T::STEmpty())})),
            std::optional<std::string>("x[5]"));
}

TEST(RenderTreeInstances, GenericDescriptionRoundTrips) {
  using G = SimpleDocTreeGeneric<int>;
  const T trees[] = {T::STEmpty(), T::STChar('c'), T::STText(5, "ab"), T::STLine(-1),
                     T::STAnn(3, T::STChar('x')), T::STConcat({T::STEmpty(), T::STLine(2)})};
  for (const T& t : trees) EXPECT_EQ(G::to(from(t)), t);
  // The choice path of each constructor.
  EXPECT_TRUE(from(T::STEmpty()).isLeft() && from(T::STEmpty()).left().isLeft());
  // The six constructors split into halves of three: STText lies at left, right, right, and
  // STConcat, last of all, at right, right, right.
  EXPECT_TRUE(from(T::STText(1, "a")).left().right().isRight());
  EXPECT_TRUE(from(T::STLine(0)).isRight() && from(T::STLine(0)).right().isLeft());
  EXPECT_TRUE(from(T::STConcat({})).right().right().isRight());
  EXPECT_STREQ(G::constructorNames[4], "STAnn");
}

TEST(RenderTreeDepth, DeepAndWideTreesUseBoundedStack) {
  constexpr int n = 1000000;
  T deep = T::STChar('x');
  // i % 7 keeps every annotation to one digit, which makes the printed size below computable.
  for (int i = 0; i < n; ++i) deep = T::STAnn(i % 7, std::move(deep));
  EXPECT_EQ(length(deep), n);
  const std::string shown = showTree(deep);
  // "STAnn k " outside, then n-1 times "(STAnn k " with its ")", then "(STChar 'x')".
  EXPECT_EQ(shown.size(), 8 + static_cast<std::size_t>(n - 1) * 10 + 12);
  // Ahead of the leaf come the 8 outer characters and n - 1 openings of 9, so it starts at index
  // 8999999. The closing parentheses all follow it.
  EXPECT_EQ(shown.find("(STChar 'x')"), 8 + static_cast<std::size_t>(n - 1) * 9);
  EXPECT_EQ(deep, deep);
  EXPECT_EQ(unAnnotateST<int>(deep), T::STChar('x'));
  // The second tree is wide instead of deep: a million one-character children under one node must
  // give a million bytes.
  std::vector<T> wide(n, T::STChar('a'));
  T flat = T::STConcat(std::move(wide));
  EXPECT_EQ(renderSimplyDecorated([](const platform::Text& s) { return std::string(s.view()); },
                                  [](int, std::string s) { return s; }, flat)
                .size(),
            static_cast<std::size_t>(n));
}

}  // namespace
