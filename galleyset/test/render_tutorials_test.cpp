/*
 * Lays out documents and renders them to HTML in two ways, once with a stack of open styles and
 * once through a tree. For well-formed documents both must produce the same string. Streams built
 * by hand, without a layout, then show where the two differ: in how they report regions that were
 * never closed.
 */
#include "Galleyset/Render/Tutorials/StackMachineTutorial.hpp"
#include "Galleyset/Render/Tutorials/TreeRenderingTutorial.hpp"
#include "Galleyset/Render/Util/Panic.hpp"
#include "Galleyset/Render/Util/SimpleDocTree.hpp"

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <string>

namespace render_tutorials_test {

namespace {

using namespace galleyset;
namespace sm = galleyset::stackmachinetutorial;
namespace tr = galleyset::treerenderingtutorial;

// Being a template on the annotation type, it serves both tutorials, whose SimpleHtml types are
// distinct.
template <class A>
SimpleDocStream<A> lp80(const Doc<A>& d) {
  return layoutPretty(defaultLayoutOptions, d);
}

template <class F>
std::string errorOf(F&& f) { return suite_test::errorOf<FatalError>(f); }

// Layout and rendering run in sequence, and the lazy text is then made strict so that it can be
// compared as a string.
std::string smRender(const Doc<sm::SimpleHtml>& d) { return sm::render(lp80(d)).toStrict().str(); }
std::string trRender(const Doc<tr::SimpleHtml>& d) { return tr::render(lp80(d)).toStrict().str(); }

TEST(RenderTutorials, BothRenderersWriteTheSameMarkup) {
  const Doc<> hi("hi");
  // Each document is built twice, once per annotation type, but has a single expected string, so
  // the renderers are held to each other as well as to the text.
  struct Case {
    Doc<sm::SimpleHtml> smDoc;
    Doc<tr::SimpleHtml> trDoc;
    std::string html;
  };
  // nest(4, ...) makes the hardline inside it indent by four spaces. nest(-3, ...) leaves a
  // negative indentation, which renders as a bare newline.
  const Case cases[] = {
      {Doc<sm::SimpleHtml>(Doc<>()), Doc<tr::SimpleHtml>(Doc<>()), ""},
      {sm::bold(hi), tr::bold(hi), "<strong>hi</strong>"},
      {sm::color(sm::Color::Green, sm::italics(hi)), tr::color(tr::Color::Green, tr::italics(hi)),
       "<span style=\"color: #0f0\"><em>hi</em></span>"},
      {sm::color(sm::Color::Blue, Doc<>("x")), tr::color(tr::Color::Blue, Doc<>("x")),
       "<span style=\"color: #00f\">x</span>"},
      {sm::color(sm::Color::Red, Doc<>("x")), tr::color(tr::Color::Red, Doc<>("x")),
       "<span style=\"color: #f00\">x</span>"},
      {sm::paragraph(Doc<>()), tr::paragraph(Doc<>()), "<p></p>"},
      {sm::headline(Doc<>("a<&\"b") + nest(4, hardline() + Doc<>("\u00e9"))),
       tr::headline(Doc<>("a<&\"b") + nest(4, hardline() + Doc<>("\u00e9"))), "<h1>a<&\"b\n    \u00e9</h1>"},
      {sm::bold(Doc<>("a") + nest(-3, hardline())), tr::bold(Doc<>("a") + nest(-3, hardline())),
       "<strong>a\n</strong>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(smRender(c.smDoc), c.html);
    EXPECT_EQ(trRender(c.trDoc), c.html);
  }
  // One tutorial returns the opening and closing tags as a pair, while the other, checked next,
  // wraps the finished content directly.
  EXPECT_EQ(sm::htmlTag(sm::SimpleHtml{sm::SimpleHtml::Color, sm::Color::Green}),
            (std::pair<std::string, std::string>{"<span style=\"color: #0f0\">", "</span>"}));
  EXPECT_EQ(tr::encloseInTagFor(tr::SimpleHtml{tr::SimpleHtml::Paragraph}, "x"), "<p>x</p>");
}

TEST(RenderTutorials, TreeRendererNodes) {
  using T = SimpleDocTree<tr::SimpleHtml>;
  const tr::SimpleHtml p{tr::SimpleHtml::Paragraph};
  EXPECT_EQ(tr::renderTree(T::STAnn(p, T::STEmpty())), "<p></p>");
  EXPECT_EQ(tr::renderTree(T::STLine(3)), "\n   ");
  EXPECT_EQ(tr::renderTree(T::STLine(-1)), "\n");
  // The stored length 1 does not cut the text: all four characters are written.
  EXPECT_EQ(tr::renderTree(T::STText(1, "long")), "long");
  EXPECT_EQ(tr::renderTree(T::STConcat({})), "");
  // 0xD800 is a surrogate and no valid character, so it comes out as U+FFFD, whose UTF-8 bytes are
  // EF BF BD.
  EXPECT_EQ(tr::renderTree(T::STConcat({T::STChar(0xD800)})), "\xEF\xBF\xBD");
}

TEST(RenderTutorials, UnpairedStylesAndBrokenStreams) {
  using S = SimpleDocStream<sm::SimpleHtml>;
  const sm::SimpleHtml b{sm::SimpleHtml::Bold};
  // Written out instead of using errorOf because the raise site is checked too, and errorOf
  // returns just a string.
  try {
    sm::render(S::SAnnPush(b, S::SChar('x', S::SEmpty())));
    FAIL() << "no error";
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "There are 1 unpaired styles! Please report this as a bug.");
    // Must be an ASSERT, since the next statement dereferences the site.
    ASSERT_TRUE(e.site());
    EXPECT_EQ(*e.site(), (RaiseSite{"error", "galleyset", "Galleyset.Render.Tutorials.StackMachineTutorial",
                                    "Galleyset/Render/Tutorials/StackMachineTutorial", 136, 14, 136, 19}));
  }
  // The number in the message is the count of styles still open at the end, here three pushes
  // without a pop.
  EXPECT_EQ(errorOf([&] { sm::render(S::SAnnPush(b, S::SAnnPush(b, S::SAnnPush(b, S::SEmpty())))); }),
            "There are 3 unpaired styles! Please report this as a bug.");
  EXPECT_EQ(errorOf([&] { sm::render(S::SAnnPop(S::SEmpty())); }), errorOf(panicPoppedEmpty));
  // Push and pop balance here, so the SFail after them is the cause of the error.
  EXPECT_EQ(errorOf([&] { sm::render(S::SAnnPush(b, S::SAnnPop(S::SFail()))); }), errorOf(panicUncaughtFail));

  using TS = SimpleDocStream<tr::SimpleHtml>;
  const tr::SimpleHtml tb{tr::SimpleHtml::Bold};
  // The same unclosed region that the stack renderer reports with a count gives the
  // unconsumed-input error here.
  EXPECT_EQ(errorOf([&] { tr::render(TS::SAnnPush(tb, TS::SEmpty())); }), errorOf(panicInputNotFullyConsumed));
  EXPECT_EQ(errorOf([&] { tr::render(TS::SChar('a', TS::SFail())); }), errorOf(panicUncaughtFail));
}

}  // namespace

}  // namespace render_tutorials_test
