/*
 * Turns streams into trees and checks the parser pieces used for such work. treeForm reads a
 * stream from the front, makes a node of each text, character or line, and closes an annotated
 * region at the matching pop. A stream whose pushes and pops do not pair up, or that reaches
 * SFail, raises one of two errors, depending on what is met first. The parser tests run on plain
 * strings, where the value and the remaining input are easy to see.
 */
#include "Galleyset/Render/Util/SimpleDocTree.hpp"

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <string>
#include <vector>

namespace {

using namespace galleyset;
using S = SimpleDocStream<int>;
using T = SimpleDocTree<int>;

// Fixes the expected exception type to FatalError, so a test passes just the callable.
template <class F>
std::string errorOf(F&& f) { return suite_test::errorOf<FatalError>(f); }

// Takes a function pointer to one of the panic functions. The expected texts are thus obtained by
// raising the errors, not by repeating their wording here.
std::string message(void (*raise)()) {
  return errorOf(raise);
}

TEST(RenderTreeForm, ConvertsRegionsToNodes) {
  const platform::Text t("tt");
  struct Case {
    S stream;
    T tree;
  };
  // One element stands alone, two or more are gathered in an STConcat, and none gives STEmpty,
  // also inside a region. The character literals used as annotations are stored as int.
  const Case cases[] = {
      {S::SEmpty(), T::STEmpty()},
      {S::SText(7, t, S::SEmpty()), T::STText(7, t)},  // no STConcat of one; length copied
      {S::SChar('a', S::SChar('b', S::SEmpty())), T::STConcat({T::STChar('a'), T::STChar('b')})},
      {S::SAnnPush('a', S::SAnnPop(S::SEmpty())), T::STAnn('a', T::STEmpty())},
      {S::SAnnPush('a', S::SText(2, t, S::SAnnPop(S::SEmpty()))), T::STAnn('a', T::STText(2, t))},
      {S::SAnnPush('a', S::SChar('c', S::SAnnPush('b', S::SLine(4, S::SAnnPop(S::SAnnPop(S::SEmpty())))))),
       T::STAnn('a', T::STConcat({T::STChar('c'), T::STAnn('b', T::STLine(4))}))},
      {S::SLine(-2, S::SEmpty()), T::STLine(-2)},
  };
  for (const auto& c : cases) EXPECT_EQ(treeForm(c.stream), c.tree) << platform::show(c.tree);
}

TEST(RenderTreeForm, BrokenStreamsRaiseWhicheverIsReachedFirst) {
  const std::string unconsumed = message(panicInputNotFullyConsumed);
  const std::string uncaught = message(panicUncaughtFail);
  struct Case {
    S stream;
    std::string error;
  };
  // A pop without a push ends the parse with input left over, and a push without a pop leaves its
  // region open. Both give the same error. In the last case the one pop closes 'b' and leaves 'a'
  // open.
  const Case cases[] = {
      {S::SChar('c', S::SAnnPop(S::SEmpty())), unconsumed},
      {S::SAnnPush('a', S::SChar('c', S::SEmpty())), unconsumed},
      {S::SChar('c', S::SFail()), uncaught},
      {S::SAnnPop(S::SFail()), unconsumed},  // the SFail is never read
      {S::SAnnPush('a', S::SChar('c', S::SFail())), uncaught},
      {S::SAnnPush('a', S::SAnnPush('b', S::SAnnPop(S::SEmpty()))), unconsumed},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf([&] { treeForm(c.stream); }), c.error);
}

TEST(RenderTreeForm, LongAndDeepStreams) {
  constexpr int n = 300000;
  S flat = S::SEmpty();
  // Streams are built back to front, since each constructor takes the rest of the stream as its
  // last argument.
  for (int i = 0; i < n; ++i) flat = S::SChar('x', flat);
  const T ft = treeForm(flat);
  ASSERT_EQ(ft.kind(), SimpleDocTreeKind::STConcat);
  EXPECT_EQ(ft.children().size(), static_cast<std::size_t>(n));
  S deep = S::SEmpty();
  // The pops are laid down first because they come last in reading order. The finished stream is n
  // pushes, one character, then n pops.
  for (int i = 0; i < n; ++i) deep = S::SAnnPop(deep);
  deep = S::SChar('x', deep);
  for (int i = 0; i < n; ++i) deep = S::SAnnPush('a', deep);
  const T dt = treeForm(deep);
  EXPECT_EQ(length(dt), n);
}

TEST(RenderUniqueParser, ChoiceRepetitionAndFailure) {
  using In = std::string_view;
  using P = UniqueParser<In, char>;
  // One given character from the front of the input.
  auto ch = [](char c) {
    // A parser maps input to a value paired with the remaining input, or to nullopt. The views
    // point into string literals, so they stay valid throughout.
    return P{[c](In s) -> std::optional<std::pair<char, In>> {
      if (s.empty() || s[0] != c) return std::nullopt;
      return std::make_pair(c, s.substr(1));
    }};
  };
  auto r = many(ch('a')).runParser("aab");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->first, (std::vector<char>{'a', 'a'}));
  EXPECT_EQ(r->second, "b");
  // many accepts zero matches and leaves the input untouched, whereas some, tested below on the
  // same input, needs at least one.
  auto none = many(ch('z')).runParser("ab");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->first.empty());
  EXPECT_EQ(none->second, "ab");
  EXPECT_FALSE(some(ch('z')).runParser("ab"));
  EXPECT_EQ(some(ch('a')).runParser("ab")->first, std::vector<char>{'a'});
  // A choice whose first branch fails after reading runs the second on the
  // original input.
  auto ab = seqRight(ch('a'), ch('b'));
  auto ac = seqRight(ch('a'), ch('c'));
  // On "acd" the first branch reads 'a' and fails at 'c'. The second starts again from "acd",
  // reads "ac", and seqRight keeps its 'c', leaving "d".
  auto c = (ab | ac).runParser("acd");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->first, 'c');
  EXPECT_EQ(c->second, "d");
  // The extra parentheses keep the comma between the template arguments from splitting the macro
  // argument.
  EXPECT_FALSE((failPar<In, char>("any message").runParser("x")));
  EXPECT_FALSE((emptyPar<In, char>().runParser("x")));
  auto both = liftA2([](char x, char y) { return std::string{x, y}; }, ch('a'), ch('b'));
  EXPECT_EQ(both.runParser("abc")->first, "ab");
  EXPECT_FALSE(both.runParser("ac"));
  auto k = ch('a') >>= [&](char) { return ch('b'); };
  EXPECT_EQ(k.runParser("ab")->second, "");
  // x + 1 is an int, so the mapped parser yields 98, which equals 'b'.
  EXPECT_EQ(fmap([](char x) { return x + 1; }, ch('a')).runParser("a")->first, 'b');
  EXPECT_EQ(purePar<In>(5).runParser("q")->second, "q");
}

// An element gives its token and the rest of the stream. SEmpty gives no token, which is an
// ordinary result, while SFail throws.
TEST(RenderTreeForm, TakeTokenReadsOneElement) {
  auto t = takeToken(S::SAnnPush('q', S::SEmpty()));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->first, SimpleDocTok<int>::TokAnnPush('q'));
  EXPECT_EQ(t->second.kind(), StreamKind::SEmpty);
  EXPECT_FALSE(takeToken(S::SEmpty()));
  EXPECT_THROW(takeToken(S::SFail()), FatalError);
}

}  // namespace
