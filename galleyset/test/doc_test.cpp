// Document combinators: shapes, flattening analysis, grouping, repetition,
// text documents and annotation changes.

#include "Galleyset/Internal.hpp"
#include "Galleyset/Render/Util/Panic.hpp"
#include "doc_test_util.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace galleyset;
using gtest_util::pretty;
using gtest_util::shape;

namespace {

using D = Doc<>;
// The tests below share these nodes, and some compare raw() pointers, so a result expected to be
// one of them must be that very node and not a copy with the same shape.
const D a = D::Char(U'a'), b = D::Char(U'b'), c = D::Char(U'c');
const D sp = D::Char(U' ');

TEST(Doc, CombinatorShapes) {
  struct Case {
    const char* name;
    D doc;
    const char* want;
  };
  // The expected text is the node structure before layout, so two documents that print alike can
  // still differ here. For ab followed by line(), group gives a Union of the flat form, where the
  // FlatAlt became its second operand, and the untouched original. Characters outside ASCII appear
  // as decimal escapes: U+00E9 is \233.
  const Case cases[] = {
      {"hcat none", hcat(std::vector<D>{}), "Empty"},
      {"hsep one", hsep(std::vector<D>{a}), "Char 'a'"},
      {"hsep", hsep(std::vector<D>{a, b, c}),
       "Cat (Char 'a') (Cat (Char ' ') (Cat (Char 'b') (Cat (Char ' ') (Char 'c'))))"},
      {"hcat", hcat(std::vector<D>{a, b, c}), "Cat (Char 'a') (Cat (Char 'b') (Char 'c'))"},
      {"catSpace", catSpace(a, b), "Cat (Char 'a') (Cat (Char ' ') (Char 'b'))"},
      {"nest twice", nest(2, nest(3, a)), "Nest 2 (Nest 3 (Char 'a'))"},
      {"nest keeps Empty operands", nest(4, D() + D::Line()), "Nest 4 (Cat (Empty) (Line))"},
      {"group FlatAlt Line space", group(D::FlatAlt(D::Line(), sp)), "Union (Char ' ') (Line)"},
      {"group FlatAlt a Line", group(D::FlatAlt(a, D::Line())), "Char 'a'"},
      {"group FlatAlt of flat", group(D::FlatAlt(a, b)), "Union (Char 'b') (Char 'a')"},
      {"group Text", group(D("abc")), "Text 3 \"abc\""},
      {"group Line", group(D::Line()), "Line"},
      {"group Cat Text Line", group(D("ab") + D::Line()), "Cat (Text 2 \"ab\") (Line)"},
      {"group Cat with line", group(D("ab") + line()),
       "Union (Cat (Text 2 \"ab\") (Char ' ')) (Cat (Text 2 \"ab\") (FlatAlt (Line) (Char ' ')))"},
      {"group flattens nested", group(nest(2, line()) + D::Union(a, b)),
       "Union (Cat (Nest 2 (Char ' ')) (Char 'a')) (Cat (Nest 2 (FlatAlt (Line) (Char ' '))) (Union (Char 'a') (Char "
       "'b')))"},
      {"flatten Fail in Cat", group(D::Fail() + line()), "Cat (Fail) (FlatAlt (Line) (Char ' '))"},
      {"stimes char", stimes(3, a), "Text 3 \"aaa\""},
      {"stimes text", stimes(2, D("ab")), "Text 4 \"abab\""},
      {"stimes line", stimes(3, D::Line()), "Cat (Line) (Cat (Line) (Line))"},
      {"stimes zero", stimes(0, a), "Empty"},
      {"stimes negative", stimes(-4, a), "Empty"},
      {"stimes one", stimes(1u, D::Line()), "Line"},
      {"stimes empty", stimes(5, D()), "Empty"},
      {"stimes multibyte", stimes(std::int8_t{2}, D::Char(U'\u00e9')), "Text 2 \"\\233\\233\""},
      {"enclose", enclose(a, b, c), "Cat (Char 'a') (Cat (Char 'c') (Char 'b'))"},
      {"surround", surround(c, a, b), "Cat (Char 'a') (Cat (Char 'c') (Char 'b'))"},
      {"encloseSep none", encloseSep(a, b, c, std::vector<D>{}), "Cat (Char 'a') (Char 'b')"},
      {"encloseSep one", encloseSep(a, b, c, std::vector<D>{D("x")}), "Cat (Char 'a') (Cat (Char 'x') (Char 'b'))"},
      {"encloseSep two", encloseSep(a, b, c, std::vector<D>{D("x"), D("y")}),
       "Cat (Union (Cat (Cat (Char 'a') (Char 'x')) (Cat (Empty) (Cat (Char 'c') (Char 'y')))) (Cat (Cat (Char 'a') "
       "(Char 'x')) (Cat (FlatAlt (Line) (Empty)) (Cat (Char 'c') (Char 'y'))))) (Char 'b')"},
      {"fillSep", fillSep(std::vector<D>{a, b}), "Cat (Char 'a') (Cat (Union (Char ' ') (Line)) (Char 'b'))"},
      {"vsep one unchanged", vsep(std::vector<D>{D::Line()}), "Line"},
      {"sep none", sep(std::vector<D>{}), "Empty"},
      {"cat one is its group", cat(std::vector<D>{line()}), "Union (Char ' ') (Line)"},
      {"spaceRun", spaceRun(2), "Text 2 \"  \""},
      {"spaceRun negative", spaceRun(-4), "Empty"},
      {"text empty", D(""), "Empty"},
      {"text one 4-byte char", D("\xF0\x9F\x98\x80"), "Char '\\128512'"},
      {"text two chars", D("a\xE2\x82\xAC"), "Text 2 \"a\\8364\""},
      {"text lines", D("ab\n\nc"), "Cat (Text 2 \"ab\") (Cat (FlatAlt (Line) (Char ' ')) (Cat (Empty) (Cat (FlatAlt "
                                   "(Line) (Char ' ')) (Char 'c'))))"},
      {"surrogate", fromString(std::u32string{U'x', char32_t(0xD800)}), "Text 2 \"x\\65533\""},
  };
  for (const Case& k : cases) EXPECT_EQ(shape(k.doc), k.want) << k.name;
}

TEST(Doc, SharingAndIdentity) {
  D t = D("abc");
  // Equal raw() pointers show that no node is made: nesting by 0 changes nothing, so nest hands
  // its argument back.
  EXPECT_EQ(nest(0, t).raw(), t.raw());
  D u = D::Union(a, b);
  // A Union is already a choice and plain text has nothing to flatten, so group returns both as
  // they are.
  EXPECT_EQ(group(u).raw(), u.raw());
  EXPECT_EQ(group(t).raw(), t.raw());
  // The flat branch shares the parts that did not change.
  D cat = t + line();
  D g = group(cat);
  EXPECT_EQ(g.second().raw(), cat.raw());
  EXPECT_EQ(g.first().first().raw(), t.raw());
  // line() is a FlatAlt of Line and a space, so its flat form is that second operand, the one
  // shared space node.
  EXPECT_EQ(g.first().second().raw(), internal::raw::spaceDoc());
  // Constants are shared.
  EXPECT_EQ(line().raw(), line().raw());
  EXPECT_EQ(spaceRun(1).raw(), internal::raw::spaceDoc());
  std::vector<D> one{t};
  // A single element comes back as the same node, with no separator and no Cat around it.
  EXPECT_EQ(hsep(one).raw(), t.raw());
  auto p = punctuate(D(","), std::vector<D>{a, b, c});
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(shape(p[0]), "Cat (Char 'a') (Char ',')");
  // The last element takes no separator, so punctuate can return c itself.
  EXPECT_EQ(p[2].raw(), c.raw());
}

TEST(Doc, FlatteningAnalysis) {
  // The index tells which alternative the result holds: 0 is Flattened, 1 is AlreadyFlat, and 2
  // marks a document with no flat form, such as one with a bare Line or a Fail.
  auto tag = [](const auto& d) { return changesUponFlattening(d).index(); };
  EXPECT_EQ(tag(D::Fail() + D::Union(a, b)), 2u);  // y never looked at
  EXPECT_EQ(tag(a + D("bc")), 1u);
  EXPECT_EQ(tag(annotate(1, nest(2, a))), 1u);
  EXPECT_EQ(tag(a + D::Line()), 2u);
  // A Column counts as Flattened even though its function returns a bare Line, because the
  // analysis can't know that without calling it.
  EXPECT_EQ(tag(column([](long long) { return D::Line(); })), 0u);
  // Functions are not called by the analysis; the flattened one flattens
  // what they return.
  int calls = 0;
  D col = column([&calls](long long) {
    ++calls;
    return D::Line();
  });
  auto r = changesUponFlattening(col);
  EXPECT_EQ(calls, 0);
  // A bare Line has no flat form, so flattening what the function returns turns it into Fail,
  // which makes a layout reject the flat branch.
  EXPECT_EQ(shape(std::get<Flattened<D>>(r).value.applyColumn(0)), "Fail");
  // A Union's preferred branch is taken as it is.
  D pref = D::FlatAlt(D::Line(), a);
  // Flattening pref would give a; the equal pointer shows that the branch was handed back without
  // being rewritten.
  EXPECT_EQ(std::get<Flattened<D>>(changesUponFlattening(D::Union(pref, b))).value.raw(), pref.raw());
  // Mapping a result touches only Flattened.
  int applied = 0;
  FlattenResult<int> flat = AlreadyFlat{};
  auto mapped = fmap([&applied](int x) { return ++applied + x; }, flat);
  EXPECT_TRUE(std::holds_alternative<AlreadyFlat>(mapped));
  // AlreadyFlat carries no value, so fmap has nothing to pass to the function.
  EXPECT_EQ(applied, 0);
  auto m2 = fmap([](int x) { return x * 2; }, FlattenResult<int>(Flattened<int>{21}));
  EXPECT_EQ(std::get<Flattened<int>>(m2).value, 42);
}

TEST(Doc, ColumnDependentForms) {
  // width hands the width of the document, measured from its own start.
  std::vector<long long> seen;
  // The document starts at column 4, after the dots, and ends at column 7, so the function gets 7
  // - 4 = 3. What it returns is placed after the text.
  D w = width(D("abc"), [&seen](long long n) {
    seen.push_back(n);
    return D();
  });
  EXPECT_EQ(pretty(80, D("....") + w), "....abc");
  EXPECT_EQ(seen, std::vector<long long>{3});
  // align: nest by column minus nesting.
  D al = align(a);
  // Column 10 less nesting 4 gives Nest 6, which added to the surrounding 4 brings later lines
  // back to column 10. When both are 4 the difference is 0 and a comes back as the same node.
  EXPECT_EQ(shape(al.applyColumn(10).applyNesting(4)), "Nest 6 (Char 'a')");
  EXPECT_EQ(al.applyColumn(4).applyNesting(4).raw(), a.raw());
  // Padding covers the shortfall: ab is 2 wide, so 5 - 2 = 3 spaces follow, whatever column the
  // fill starts in.
  EXPECT_EQ(pretty(80, D("abc") + fill(5, D("ab")) + D("|")), "abcab   |");
  // The measured width is the end column minus the start column, so here only the last line
  // counts: y ends at column 1, leaving 4 - 1 = 3 spaces.
  EXPECT_EQ(pretty(80, fill(4, D("x") + D::Line() + D("y")) + D("|")), "x\ny   |");
  EXPECT_EQ(shape(indent(0, a).applyColumn(0).applyNesting(0)), "Cat (Empty) (Char 'a')");
  // A negative indent adds no padding but still lowers the nesting, so Nest -1 stays around an
  // Empty prefix.
  EXPECT_EQ(shape(indent(-1, a).applyColumn(0).applyNesting(0)), "Nest -1 (Cat (Empty) (Char 'a'))");
  EXPECT_EQ(plural(std::string("one"), std::string("many"), 1), "one");
  // Only a count of exactly 1 picks the singular; zero and negative counts take the plural.
  for (int n : {0, 2, -1}) EXPECT_EQ(plural(std::string("one"), std::string("many"), n), "many");
}

TEST(Doc, RepetitionLimits) {
  EXPECT_THROW(stimes(std::numeric_limits<long long>::max(), D("ab")), FatalError);
  // Bytes are limited here, not just characters: U+00E9 takes two bytes in UTF-8, so 2^62 copies
  // need 2^63 bytes, one more than long long can hold.
  EXPECT_THROW(stimes(std::numeric_limits<long long>::max() / 2 + 1, D::Char(U'\u00e9')), FatalError);
  try {
    stimes(std::numeric_limits<long long>::max(), D("ab"));
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "overflow");
  }
  // A count that keeps its low bits as a negative number gives Empty.
  EXPECT_EQ(stimes(std::numeric_limits<unsigned long long>::max(), a).kind(), DocKind::Empty);
  // Other documents repeat on demand, so a huge count is not built at once.
  D many = stimes(std::numeric_limits<long long>::max(), D::Line());
  // Looking at the outermost node is enough here; walking the whole chain, as shape does, would
  // not finish in any practical time.
  EXPECT_EQ(many.kind(), DocKind::Cat);
  EXPECT_EQ(shape(stimes(2, nest(1, a))), "Cat (Nest 1 (Char 'a')) (Nest 1 (Char 'a'))");
}

TEST(Doc, TextHelpers) {
  auto lines = [](const char* s) {
    std::vector<std::string> out;
    for (const auto& t : textLines(platform::Text(s))) out.push_back(t.str());
    return out;
  };
  EXPECT_EQ(lines(""), std::vector<std::string>{""});
  // A line feed ends one piece and starts another, so n line feeds give n + 1 pieces and a
  // trailing one leaves an empty piece at the end. Carriage returns stay in the text.
  EXPECT_EQ(lines("\n"), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(lines("ab\r\ncd\n"), (std::vector<std::string>{"ab\r", "cd", ""}));
  EXPECT_EQ(textSpaces(3).str(), "   ");
  EXPECT_TRUE(textSpaces(0).empty());
  EXPECT_TRUE(textSpaces(-5).empty());
  EXPECT_EQ(textFromString(U"a\U0001F600").str(), "a\xF0\x9F\x98\x80");
  EXPECT_EQ(shape(unsafeViaShow(-7)), "Text 2 \"-7\"");
}

TEST(Doc, Annotations) {
  Doc<int> inner = annotate(1, annotate(2, D("txt")));
  D text = D("txt");
  Doc<int> same = annotate(1, annotate(2, text));
  // Removing both annotations leads back to the original text node, so the text is not copied.
  EXPECT_EQ(unAnnotate(same).resolved(), text.raw());
  EXPECT_EQ(shape(inner), "Annotated 1 (Annotated 2 (Text 3 \"txt\"))");
  // An annotation is replaced by as many as the function returns, the first one outermost: 5
  // becomes o5 around i.
  auto twice = alterAnnotations([](int x) { return std::vector<std::string>{"o" + std::to_string(x), "i"}; },
                                annotate(5, a));
  EXPECT_EQ(shape(twice), "Annotated \"o5\" (Annotated \"i\" (Char 'a'))");
  auto re = reAnnotate([](int x) { return x * 10; }, inner + annotate(3, b));
  EXPECT_EQ(shape(re), "Cat (Annotated 10 (Annotated 20 (Text 3 \"txt\"))) (Annotated 30 (Char 'b'))");
  EXPECT_EQ(shape(replaceAnnotations(std::string("v"), inner)), "Annotated \"v\" (Annotated \"v\" (Text 3 \"txt\"))");
  EXPECT_EQ(shape(fmap([](int x) { return x + 1; }, inner)), "Annotated 2 (Annotated 3 (Text 3 \"txt\"))");
  // Functions of Column nodes run at layout, and their results change then.
  int calls = 0;
  Doc<int> col = Doc<int>::Column([&calls](long long k) {
    ++calls;
    return annotate(static_cast<int>(k), D("x"));
  });
  auto changed = reAnnotate([](int x) { return x + 100; }, D("ab") + col);
  EXPECT_EQ(calls, 0);
  // The function runs when the layout reaches it, at column 2 after ab, so it annotates with 2,
  // and the deferred change then adds 100 to give 102.
  EXPECT_EQ(gtest_util::dump(layoutPretty(defaultLayoutOptions, changed)), "Text:2:ab Push:102 Char:x Pop Empty");
  EXPECT_EQ(calls, 1);
  // Deep annotation chains change without deep recursion.
  Doc<int> deep = D("x");
  for (int k = 0; k < 200000; ++k) deep = annotate(k, deep);
  // kind() has to get past 200000 annotations to find the Char, which could exhaust the stack if
  // it took one call per level.
  EXPECT_EQ(unAnnotate(deep).kind(), DocKind::Char);
}

}  // namespace
