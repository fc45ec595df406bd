// The C++ forms of galleyset's operations: list combinators over braced
// lists, and documents printed with operator<<.
#include <Galleyset.hpp>
#include <Galleyset/Render/String.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace galleyset;

namespace {

// A ribbon fraction of 1.0 lets text fill the whole page width, so width alone decides where a
// choice breaks; the default of 80 leaves room for the short lists below to stay flat.
std::string render(const Doc<>& d, long long width = 80) {
  return renderString(layoutPretty(LayoutOptions{AvailablePerLine{width, 1.0}}, d));
}

}  // namespace

TEST(CxxForms, ListCombinatorsTakeBracedLists) {
  const Doc<> a("a"), b("b"), c("c");
  const std::vector<Doc<>> v{a, b, c};
  EXPECT_EQ(render(list({a, b, c})), render(list(v)));
  EXPECT_EQ(render(tupled({a, b, c})), "(a, b, c)");
  EXPECT_EQ(render(hsep({a, b, c})), "a b c");
  EXPECT_EQ(render(vsep({a, b})), "a\nb");
  EXPECT_EQ(render(hcat({a, b})), "ab");
  EXPECT_EQ(render(fillSep({a, b})), "a b");
  EXPECT_EQ(render(encloseSep(Doc<>("<"), Doc<>(">"), Doc<>(";"), {a, b})), "<a;b>");
  // Each input gives one output: the comma is joined to a, and b, being last, gets none, so the
  // size stays 2 instead of 3.
  EXPECT_EQ(punctuate(Doc<>(","), {a, b}).size(), 2u);
}

TEST(CxxForms, DocumentsStreamTheirPrintedForm) {
  const Doc<> d = Doc<>("x") + line() + Doc<>("y");
  std::ostringstream os;
  os << d;
  EXPECT_EQ(os.str(), platform::show(d));
}
