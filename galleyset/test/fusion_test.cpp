// Fusion of adjacent text.

#include "Galleyset/Internal.hpp"
#include "doc_test_util.hpp"

#include <gtest/gtest.h>

#include <string>

namespace fusion_test {

using namespace galleyset;
using gtest_util::shape;

namespace {

using D = Doc<>;
const D a = D::Char(U'a'), b = D::Char(U'b'), c = D::Char(U'c'), d = D::Char(U'd');
// Builds the Cat node directly, so the tables below state exactly which tree fuse receives.
D cat(const D& x, const D& y) { return D::Cat(x, y); }

TEST(Fusion, Rules) {
  struct Case {
    const char* name;
    D doc;
    const char* want;
  };
  // Neighbours merge when they meet along the chain, and the lengths add up: a recorded 7 plus one
  // character gives 8, even though the text is only xya. One pass does not catch every pair.
  // Dropping the Empty between a and b leaves them side by side but separate, and a run nested
  // deeper on one side becomes its own text without joining its outer neighbour.
  const Case cases[] = {
      {"two Empty", cat(D(), D()), "Empty"},
      {"char and Empty", cat(a, D()), "Char 'a'"},
      {"two chars", cat(a, b), "Text 2 \"ab\""},
      {"text and char", cat(D::Text(3, "abc"), d), "Text 4 \"abcd\""},
      {"empty text piece", cat(D::Text(0, ""), a), "Text 1 \"a\""},
      {"right chain", cat(a, cat(b, cat(c, D::Line()))), "Cat (Text 3 \"abc\") (Line)"},
      {"left chain", cat(cat(cat(a, b), c), D::Line()), "Cat (Text 3 \"abc\") (Line)"},
      {"left chain before a run", cat(cat(cat(a, b), c), cat(d, D::Line())), "Cat (Text 4 \"abcd\") (Line)"},
      {"left chain before a nest", cat(cat(a, b), D::Nest(2, D::Line())), "Cat (Text 2 \"ab\") (Nest 2 (Line))"},
      {"Empty between", cat(cat(a, D()), b), "Cat (Char 'a') (Char 'b')"},
      {"Empty between right", cat(a, cat(D(), b)), "Cat (Char 'a') (Char 'b')"},
      {"deeper left neighbour", cat(cat(a, cat(b, c)), d), "Cat (Text 3 \"abc\") (Char 'd')"},
      {"deeper right neighbour", cat(a, cat(cat(b, c), d)), "Cat (Char 'a') (Text 3 \"bcd\")"},
      {"nest around char goes", cat(a, D::Nest(2, b)), "Cat (Char 'a') (Char 'b')"},
      {"nest around cat stays", D::Nest(4, cat(a, b)), "Nest 4 (Text 2 \"ab\")"},
      {"nests cancel", D::Nest(2, D::Nest(-2, D::Line())), "Line"},
      {"nests add", D::Nest(1, D::Nest(2, D::Nest(3, D::Line()))), "Nest 6 (Line)"},
      {"nest around Empty", D::Nest(5, D::Nest(1, D())), "Empty"},
      {"nest 0", D::Nest(0, D::Line()), "Line"},
      {"alternatives fused", D::Union(cat(a, b), D::FlatAlt(cat(c, d), D())),
       "Union (Text 2 \"ab\") (FlatAlt (Text 2 \"cd\") (Empty))"},
      {"Fail stays", cat(D::Fail(), cat(a, b)), "Cat (Fail) (Text 2 \"ab\")"},
      {"surrogate merged", cat(D::Char(char32_t(0xDC00)), a), "Text 2 \"\\65533a\""},
      {"recorded length kept", cat(D::Text(7, "xy"), a), "Text 8 \"xya\""},
  };
  for (const Case& k : cases) {
    // No case here holds a function, so Shallow and Deep must give the same structure.
    EXPECT_EQ(shape(fuse(FusionDepth::Shallow, k.doc)), k.want) << k.name;
    EXPECT_EQ(shape(fuse(FusionDepth::Deep, k.doc)), k.want) << k.name;
  }
  // An annotation is a boundary; its body is fused on its own.
  Doc<int> an = Doc<int>::Cat(annotate(1, cat(a, b)), c);
  // Although b and c end up next to each other on the page, merging them would pull c into the
  // annotation, so c stays a separate Char.
  EXPECT_EQ(shape(fuse(FusionDepth::Shallow, an)), "Cat (Annotated 1 (Text 2 \"ab\")) (Char 'c')");
  // One pass: neighbours exposed by dropping Empty are merged by a second one.
  D once = fuse(FusionDepth::Shallow, cat(cat(a, D()), b));
  EXPECT_EQ(shape(fuse(FusionDepth::Shallow, once)), "Text 2 \"ab\"");
  // With the Empty gone, a is returned as the same node instead of a rebuilt one.
  EXPECT_EQ(fuse(FusionDepth::Shallow, cat(a, D())).raw(), a.raw());
}

// A long run of pieces becomes one text, written once: fusing it takes
// time in proportion to its length, whichever way it nests.
TEST(Fusion, LongRuns) {
  const int n = 500000;
  const D y("y");
  D right("x"), left("x");
  // right grows as y + (y + ... x) and left as ((x + y) + y) ..., so one spells the ys before the
  // x and the other after it, and both nest n levels deep.
  for (int k = 0; k < n; ++k) {
    right = y + right;
    left = left + y;
  }
  const std::string ys(n, 'y');
  auto text = [](const std::string& s) { return "Text " + std::to_string(s.size()) + " \"" + s + "\""; };
  for (FusionDepth depth : {FusionDepth::Shallow, FusionDepth::Deep}) {
    EXPECT_EQ(shape(fuse(depth, right)), text(ys + "x"));
    EXPECT_EQ(shape(fuse(depth, left)), text("x" + ys));
    EXPECT_EQ(shape(fuse(depth, cat(left, D::Line()))), "Cat (" + text("x" + ys) + ") (Line)");
    // The run has to carry on from the end of the left-nested chain into the start of the
    // right-nested one, giving a single text of 1 + 500000 + 500000 + 1 = 1000002 characters
    // before the Line.
    EXPECT_EQ(shape(fuse(depth, cat(left, cat(right, D::Line())))), "Cat (" + text("x" + ys + ys + "x") + ") (Line)");
  }
}

TEST(Fusion, Depth) {
  int calls = 0;
  D col = column([&calls](long long) {
    ++calls;
    return cat(a, b);
  });
  // Shallow fusion does not go into functions, so the Column comes back as the same node.
  EXPECT_EQ(fuse(FusionDepth::Shallow, col).raw(), col.raw());
  D deep = fuse(FusionDepth::Deep, col);
  // Deep fusion makes a new Column whose function fuses its result when it is applied. That is why
  // the pointer differs while calls is still 0, and why the original col keeps giving the unfused
  // Cat.
  EXPECT_NE(deep.raw(), col.raw());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(shape(deep.applyColumn(3)), "Text 2 \"ab\"");
  EXPECT_EQ(shape(col.applyColumn(3)), "Cat (Char 'a') (Char 'b')");
  // Fusion keeps what a layout writes.
  D doc = nest(2, D("x") + D::Line() + cat(cat(a, b), D("cd")) + group(line() + D("e")));
  // Fusion may change the tree but not the output, so both forms are laid out and compared as
  // text; nest and group make the check cover indentation and a choice as well.
  EXPECT_EQ(gtest_util::pretty(80, fuse(FusionDepth::Deep, doc)), gtest_util::pretty(80, doc));
}

}  // namespace

}  // namespace fusion_test
