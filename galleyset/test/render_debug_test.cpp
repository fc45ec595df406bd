/*
 * Turns documents into their diagnostic form and compares the printed text with exact strings.
 * Function-valued nodes such as Column cannot be printed directly, so diag applies them to sample
 * values and lists each sample with its result. The tests go from single nodes, through
 * caller-chosen samples, to very deep and heavily shared documents.
 */
#include "Galleyset/Internal/Debug.hpp"
#include "Galleyset/Symbols/Ascii.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace galleyset;

// Uses diag's own samples, which the expected strings show to be 10 for Column and Nesting, and
// width 80 with ratio 1.0 for WithPageWidth.
template <class A>
std::string view(const Doc<A>& d) {
  return platform::show(diag(d));
}

TEST(RenderDebug, PrintedViews) {
  using D = Doc<>;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {view(D::Fail()), "Fail"},
      {view(D::Empty()), "Empty"},
      {view(D::Line()), "Line"},
      {view(D::Char('\'')), "Char '\\''"},
      {view(D::Text(2, "abcd")), "Text 2 \"abcd\""},  // the stored length kept
      {view(D::Nest(4, D::Cat(D::Empty(), D::Line()))), "Nest 4 (Cat Empty Line)"},
      {view(D::Nest(-2, D::Empty())), "Nest (-2) Empty"},
      {view(D::FlatAlt(D::Char('a'), D::Union(D::Empty(), D::Fail()))), "FlatAlt (Char 'a') (Union Empty Fail)"},
      {view(D::Column([](long long) { return D::Empty(); })), "Column [(10,Empty)]"},
      {view(D::Nesting([](long long i) { return D::Nest(i, D::Empty()); })), "Nesting [(10,Nest 10 Empty)]"},
      {view(D::WithPageWidth([](const PageWidth&) { return D::Line(); })),
       "WithPageWidth [(AvailablePerLine 80 1.0,Line)]"},
      {view(annotate(-3, D::Char('x'))), "Annotated (-3) (Char 'x')"},
      {view(backslash()), view(D::Char('\\'))},
  };
  for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}

TEST(RenderDebug, SamplesAreUsedInOrderAndPassedDown) {
  using D = Doc<>;
  // Nest(c, ...) makes the received sample visible in the output, so the nested lists prove that
  // the inner Column gets the whole sample list again, not what is left of it. The repeated 3 must
  // appear twice, as duplicates are kept.
  const D inner = D::Column([](long long c) { return D::Nest(c, D::Empty()); });
  const D outer = D::Column([inner](long long) { return inner; });
  EXPECT_EQ(platform::show(diag_({-1, 3, 3}, {}, {}, outer)),
            "Column [(-1,Column [(-1,Nest (-1) Empty),(3,Nest 3 Empty),(3,Nest 3 Empty)]),"
            "(3,Column [(-1,Nest (-1) Empty),(3,Nest 3 Empty),(3,Nest 3 Empty)]),"
            "(3,Column [(-1,Nest (-1) Empty),(3,Nest 3 Empty),(3,Nest 3 Empty)])]");
  EXPECT_EQ(platform::show(diag_({}, {}, {}, D::Column([](long long) { return D::Empty(); }))), "Column []");
  EXPECT_EQ(platform::show(diag_({}, {}, {}, D::WithPageWidth([](const PageWidth&) { return D::Empty(); }))),
            "WithPageWidth []");
  EXPECT_EQ(platform::show(diag_({}, {PageWidth{Unbounded{}}, PageWidth{AvailablePerLine{-1, 0.5}}}, {},
                                 D::WithPageWidth([](const PageWidth&) { return D::Empty(); }))),
            "WithPageWidth [(Unbounded,Empty),(AvailablePerLine (-1) 0.5,Empty)]");
  // Precedence 11 is that of a constructor argument, so the same view that prints bare at top
  // level gains parentheses here.
  std::string inList;
  platform::showsPrec(11, diag(D::Cat(D::Empty(), D::Empty())), inList);
  EXPECT_EQ(inList, "(Cat Empty Empty)");
}

TEST(RenderDebug, DeepDocumentsAndSharing) {
  Doc<> deep = Doc<>::Char('x');
  for (int i = 0; i < 200000; ++i) deep = Doc<>::Cat(Doc<>::Empty(), deep);
  const std::string s = view(deep);
  // "Cat Empty " outside, 199999 times "(Cat Empty " with its ")", then "(Char 'x')".
  EXPECT_EQ(s.size(), 10u + 199999u * 12u + 10u);
  EXPECT_EQ(s.substr(0, 21), "Cat Empty (Cat Empty ");
  // A document that shares its parts 40 levels deep is viewed once per part.
  Doc<> shared = Doc<>::Char('y');
  // Forty doublings stand for 2^40 leaves if expanded, so this finishes only when a shared part is
  // converted once. The equal addresses below confirm that both halves lead to the same converted
  // node.
  for (int i = 0; i < 40; ++i) shared = Doc<>::Cat(shared, shared);
  const auto d = diag(shared);
  EXPECT_EQ(d.kind(), DocKind::Cat);
  EXPECT_EQ(&d.first().first(), &d.second().first());
}

}  // namespace
