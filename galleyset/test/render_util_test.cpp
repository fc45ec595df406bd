/*
 * Checks the helpers built on top of documents: splitting text into words, refilling paragraphs,
 * printing at a given width, and the ready-made symbols with their enclosers. Results are judged
 * partly by rendered text and partly by the structure of the document, since sharing and the
 * choice of constructor do not show in the output.
 */
#include "Galleyset/Render/Text.hpp"
#include "Galleyset/Symbols/Ascii.hpp"
#include "Galleyset/Symbols/Unicode.hpp"
#include "Galleyset/Util.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace galleyset;

// The ribbon fraction 1.0 lets text fill the whole line, so width alone decides where lines break.
std::string render(const Doc<>& d, long long width = 80) {
  return renderStrict(layoutPretty(LayoutOptions{AvailablePerLine{width, 1.0}}, d)).str();
}

TEST(RenderUtil, WordsCutAtWhiteSpaceOnly) {
  const auto ws = words(platform::Text("  a  bc "));
  ASSERT_EQ(ws.size(), 2u);
  // A one-character word becomes a Char document and a longer one a Text. Leading, trailing and
  // repeated spaces produce no empty words.
  EXPECT_EQ(ws[0].kind(), DocKind::Char);
  EXPECT_EQ(ws[0].character(), U'a');
  EXPECT_EQ(ws[1].kind(), DocKind::Text);
  EXPECT_EQ(ws[1].textLength(), 2);
  EXPECT_EQ(ws[1].text().view(), "bc");
  struct Case {
    const char* text;
    std::size_t count;
  };
  // U+00A0 and U+3000 separate words, but U+0085 and U+200B do not. The long case has five
  // different separators and so six words.
  const Case cases[] = {
      {"", 0},
      {" \t\n\r\v\f", 0},
      {"a\u00A0b", 2},
      {"a\u3000b", 2},
      {"a\u1680b\u2000c\u200Ad\u202Fe\u205Ff", 6},
      {"a\u0085b", 1},
      {"a\u200Bb", 1},
      {"\u00e9t\u00e9 caf\u00e9", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(words(platform::Text(c.text)).size(), c.count) << c.text;
  // Words are slices of the input, not copies.
  const platform::Text big("hello world");
  // "hello " takes 6 bytes, so the second word must start at that offset in the buffer of the
  // original text.
  EXPECT_EQ(words(big)[1].text().view().data(), big.view().data() + 6);
}

TEST(RenderUtil, ReflowFillsLines) {
  EXPECT_EQ(reflow(platform::Text(" \n ")).kind(), DocKind::Empty);
  EXPECT_EQ(reflow(platform::Text("one")).kind(), DocKind::Text);  // the word itself, no softline
  EXPECT_EQ(render(reflow(platform::Text("a\nb"))), "a b");
  EXPECT_EQ(render(reflow(platform::Text("a b"))), "a b");
  // At width 8, "aaa bbb" takes 7 columns and " ccc" would make 11, so the line breaks there. The
  // blank line in the input counts as plain white space and does not survive.
  EXPECT_EQ(render(reflow(platform::Text("aaa bbb  ccc\n\nddd eee")), 8), "aaa bbb\nccc ddd\neee");
}

TEST(RenderUtil, PutDocWPrintsAtTheGivenWidthWithoutAnnotations) {
  std::ostringstream captured;
  // putDocW writes to std::cout, so its buffer is swapped for the duration of the calls.
  std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
  const Doc<int> d = annotate(5, sep(std::vector<Doc<>>{Doc<>("aa"), Doc<>("bb"), Doc<>("cc")}));
  putDocW(5, d);
  putDocW(20, d);
  // Has to happen before captured is destroyed, or std::cout would be left with a dangling buffer.
  std::cout.rdbuf(old);
  // "aa bb cc" needs 8 columns, so at width 5 sep breaks at every separator, although "aa bb"
  // would fit. No newline is added at the end, hence "cc" runs into the next "aa".
  EXPECT_EQ(captured.str(), "aa\nbb\nccaa bb cc");
}

TEST(RenderSymbols, SymbolsAndEnclosers) {
  // The guillemet pairs differ in direction: the In forms point at the content and the Out forms
  // away from it.
  const std::vector<std::pair<Doc<>, std::string>> cases = {
      {parens(Doc<>()), "()"},
      {squotes(dquotes(Doc<>("x"))), "'\"x\"'"},
      {brackets(Doc<>("a")) + braces(Doc<>("b")) + angles(Doc<>("c")), "[a]{b}<c>"},
      {parens(Doc<>("a") + hardline() + Doc<>("b")), "(a\nb)"},
      {dGuillemetsIn(Doc<>("x")), "\u00BBx\u00AB"},
      {dGuillemetsOut(Doc<>("x")), "\u00ABx\u00BB"},
      {sGuillemetsIn(Doc<>("x")), "\u203Ax\u2039"},
      {sGuillemetsOut(Doc<>("x")), "\u2039x\u203A"},
      {d9966quotes(Doc<>("x")), "\u201Ex\u201C"},
      {d6699quotes(Doc<>("x")), "\u201Cx\u201D"},
      {s96quotes(Doc<>("x")), "\u201Ax\u2018"},
      {s69quotes(Doc<>("x")), "\u2018x\u2019"},
  };
  for (const auto& [doc, text] : cases) EXPECT_EQ(render(doc), text);

  // Pointers are stored so that the checks look at the symbol objects themselves. This relies on
  // the accessors returning references that outlive the call.
  const std::vector<std::pair<const Doc<>*, char32_t>> symbols = {
      {&squote(), 0x27},   {&dquote(), 0x22},   {&lparen(), 0x28},   {&rparen(), 0x29},      {&langle(), 0x3C},
      {&rangle(), 0x3E},   {&lbracket(), 0x5B}, {&rbracket(), 0x5D}, {&lbrace(), 0x7B},      {&rbrace(), 0x7D},
      {&semi(), 0x3B},     {&colon(), 0x3A},    {&comma(), 0x2C},    {&space(), 0x20},       {&dot(), 0x2E},
      {&slash(), 0x2F},    {&backslash(), 0x5C}, {&equals(), 0x3D},  {&pipe(), 0x7C},        {&b99dquote(), 0x201E},
      {&t66dquote(), 0x201C}, {&t99dquote(), 0x201D}, {&b9quote(), 0x201A}, {&t6quote(), 0x2018},
      {&t9quote(), 0x2019}, {&rdGuillemet(), 0xBB}, {&ldGuillemet(), 0xAB}, {&rsGuillemet(), 0x203A},
      {&lsGuillemet(), 0x2039}, {&bullet(), 0x2022}, {&endash(), 0x2013}, {&euro(), 0x20AC},
      {&cent(), 0xA2},     {&yen(), 0xA5},      {&pound(), 0xA3},
  };
  for (const auto& [doc, c] : symbols) {
    EXPECT_EQ(doc->kind(), DocKind::Char);
    EXPECT_EQ(doc->character(), c);
  }
  EXPECT_EQ(squote().raw(), squote().raw());  // shared, built once
  // An encloser builds Cat l (Cat x r) around an annotated document too.
  const Doc<int> ann = parens(annotate(1, Doc<>("z")));
  // The first part is the shared lparen even though the annotation type is now int, so changing
  // the type did not rebuild the node.
  EXPECT_EQ(ann.kind(), DocKind::Cat);
  EXPECT_EQ(ann.first().raw(), lparen().raw());
}

}  // namespace
