/*
 * Runs the string, strict, lazy and stream-writing renderers on the same laid-out streams and
 * expects equal characters. It then separates them by what happens at a failure marker: output
 * already written remains, while lazy text raises only when forced. The last tests go from
 * document to output stream through hPutDoc, including line breaking and a million-part document.
 */
#include "Galleyset/Internal/Pretty.hpp"
#include "Galleyset/Render/String.hpp"
#include "Galleyset/Render/Text.hpp"
#include "Galleyset/Render/Util/Panic.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace render_text_test {

namespace {

using namespace galleyset;
using S = SimpleDocStream<int>;

// The exact message expected when a renderer meets SFail.
const std::string kUncaught =
    "\u00BBSFail\u00AB must not appear in a rendered \u00BBSimpleDocStream\u00AB. This is a bug in the layout "
    "algorithm! Please report this as a bug";

std::string viaIO(const S& s) {
  std::ostringstream os;
  renderIO(os, s);
  return os.str();
}

TEST(RenderText, EveryRendererGivesTheSameCharacters) {
  struct Case {
    S stream;
    std::string text;
  };
  const Case cases[] = {
      {S::SEmpty(), ""},
      {S::SLine(0, S::SEmpty()), "\n"},
      {S::SLine(-3, S::SEmpty()), "\n"},
      {S::SChar('a', S::SLine(3, S::SText(1, "bcd", S::SEmpty()))), "a\n   bcd"},  // stored length ignored
      {S::SAnnPop(S::SChar('x', S::SAnnPush(1, S::SAnnPush(2, S::SEmpty())))), "x"},  // markers unpaired
      {S::SChar(0xD800, S::SChar(U'\u00e9', S::SEmpty())), "\xEF\xBF\xBD\xC3\xA9"},       // surrogate mended
  };
  for (const auto& c : cases) {
    EXPECT_EQ(renderString(c.stream), c.text);
    EXPECT_EQ(renderStrict(c.stream).view(), c.text);
    EXPECT_EQ(renderLazy(c.stream).toStrict().view(), c.text);
    EXPECT_EQ(viaIO(c.stream), c.text);
  }
}

// The writer emits "a", the line feed and one space of indentation before it meets SFail, so that
// prefix must be in the stream after the throw. The strict and string forms return nothing in this
// case.
TEST(RenderText, FailureMarkerRaisesAfterEarlierOutput) {
  const S s = S::SChar('a', S::SLine(1, S::SFail()));
  std::ostringstream os;
  try {
    renderIO(os, s);
    FAIL() << "no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.what(), kUncaught);
  }
  EXPECT_EQ(os.str(), "a\n ");
  EXPECT_THROW(renderStrict(s), FatalError);
  EXPECT_THROW(renderString(s), FatalError);
  const platform::LazyText lazy = renderLazy(s);  // nothing forced yet
  EXPECT_THROW(lazy.toStrict(), FatalError);
  EXPECT_THROW(lazy.toStrict(), FatalError);  // and again at a later attempt
}

TEST(RenderText, LazyTextComesInChunksAndStopsAtTheFailingChunk) {
  // 10^5 characters, then SFail: the first chunks are delivered.
  S s = S::SFail();
  std::string all;
  for (int i = 0; i < 100000; ++i) s = S::SChar('a' + i % 26, s);
  // Counts down because the loop above prepends: the last character added, for i = 99999, is the
  // first one read, and 99999 % 26 = 3 makes it 'd'.
  for (int i = 100000; i-- > 0;) all.push_back(static_cast<char>('a' + i % 26));
  const platform::LazyText lazy = renderLazy(s);
  auto first = lazy.uncons();
  ASSERT_TRUE(first.has_value());
  // The first chunk must be sizeable yet shorter than the whole text, which shows that it was
  // delivered without reaching SFail. Forcing everything below does reach it.
  EXPECT_GE(first->first.size(), 4000u);
  EXPECT_LT(first->first.size(), 100000u);
  EXPECT_EQ(first->first.view(), std::string_view(all).substr(0, first->first.size()));
  EXPECT_THROW(lazy.toStrict(), FatalError);
}

TEST(RenderText, PutDocBreaksAtWidthEightyWithoutTrailingLineFeed) {
  // At 149 columns against a limit of 80, sep breaks all its gaps together and does not fill
  // lines, so each word gets its own line.
  std::vector<Doc<>> words(30, Doc<>("word"));  // 30 * 5 - 1 = 149 columns flat
  const Doc<> d = sep(words);
  std::ostringstream os;
  hPutDoc(os, d);
  std::string expected;
  for (int i = 0; i < 30; ++i) expected += i == 0 ? "word" : "\nword";
  EXPECT_EQ(os.str(), expected);

  std::ostringstream narrow;
  hPutDoc(narrow, Doc<>("x = ") + pretty(std::vector<int>{1, 2, 3}));
  EXPECT_EQ(narrow.str(), "x = [1, 2, 3]");
}

TEST(RenderText, LongStreamsRenderWithBoundedStack) {
  std::vector<Doc<>> parts;
  parts.reserve(1000000);
  // Each part adds exactly one character, either a 'z' or a line feed, so the output size equals
  // the part count. Lines of 999 characters pass the width limit but hold no optional break.
  for (int i = 0; i < 1000000; ++i) parts.push_back(i % 1000 == 999 ? hardline() : Doc<>::Char('z'));
  const Doc<> d = hcat(parts);
  const std::string s = renderStrict(layoutPretty(defaultLayoutOptions, d)).str();
  EXPECT_EQ(s.size(), 1000000u);
  std::ostringstream os;
  hPutDoc(os, d);
  EXPECT_EQ(os.str(), s);
}

}  // namespace

}  // namespace render_text_test
