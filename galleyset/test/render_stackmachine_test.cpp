/*
 * Checks two ways of rendering annotated streams: functions that wrap regions in opening and
 * closing pieces, and a small machine whose steps carry an output and a stack of styles. In the
 * first, a push marker opens a region and a pop marker closes the latest open one, so markers must
 * balance by the end of the stream. Streams that break this rule must raise the matching panic. In
 * the second, steps are combined first and do nothing until they are run on an initial stack.
 */
#include "Galleyset/Render/Util/StackMachine.hpp"

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace galleyset;
using S = SimpleDocStream<std::string>;

// Takes the expected text from the panic function itself, so the tests below do not repeat the
// wording. The empty result means that nothing was raised.
std::string panicMessage(void (*raise)()) {
  try {
    raise();
  } catch (const FatalError& e) {
    return e.what();
  }
  return "";
}

template <class F>
std::string errorOf(F&& f) { return suite_test::errorOf<FatalError>(f); }

// The results are joined in stream order, and close receives the same annotation as open, which is
// why the lambdas put it on opposite sides of their mark.
TEST(RenderStackMachine, RenderersDecorateRegionsInStreamOrder) {
  auto text = [](const platform::Text& t) { return "t(" + t.str() + ")"; };
  auto open = [](const std::string& a) { return "<" + a; };
  auto close = [](const std::string& a) { return a + ">"; };
  EXPECT_EQ(renderSimplyDecorated(text, open, close, S::SEmpty()), "");
  EXPECT_EQ(renderSimplyDecorated(text, open, close, S::SAnnPush("a", S::SChar('x', S::SAnnPop(S::SEmpty())))),
            "<at(x)a>");
  // Nested regions close innermost first.
  EXPECT_EQ(renderSimplyDecorated(text, open, close,
                                  S::SAnnPush("a", S::SAnnPush("b", S::SText(9, "yz", S::SAnnPop(S::SAnnPop(S::SEmpty())))))),
            "<a<bt(yz)b>a>");
  // A line break calls text twice, the spaces possibly empty.
  std::vector<std::string> calls;
  // Logs each call as well as returning the text, because the joined output cannot reveal a call
  // made with an empty string. The negative indentation below also arrives as an empty string.
  auto record = [&](const platform::Text& t) {
    calls.push_back(t.str());
    return t.str();
  };
  EXPECT_EQ(renderSimplyDecorated(record, open, close, S::SLine(0, S::SLine(3, S::SLine(-1, S::SEmpty())))),
            "\n\n   \n");
  EXPECT_EQ(calls, (std::vector<std::string>{"\n", "", "   ", ""}));  // the line feed piece made once
  // A stream without annotation type, as layoutCompact gives.
  EXPECT_EQ(renderSimplyDecorated(text, open, close, layoutCompact(Doc<>("ab") + hardline())), "t(ab)t(\n)t()");
  // A surrogate character reaches text as U+FFFD.
  EXPECT_EQ(renderSimplyDecorated(text, open, close, S::SChar(0xDFFF, S::SEmpty())), "t(\xEF\xBF\xBD)");
}

TEST(RenderStackMachine, EffectfulRendererRunsPiecesInOrder) {
  // The pieces and this log are checked separately: the log proves that the effects run in stream
  // order, not just that the strings are joined in that order.
  std::vector<std::string> order;
  auto text = [&](const platform::Text& t) -> std::optional<std::string> {
    order.push_back(t.str());
    return t.str();
  };
  auto open = [&](const std::string& a) -> std::optional<std::string> {
    order.push_back("open " + a);
    return "[";
  };
  auto close = [&](const std::string& a) -> std::optional<std::string> {
    order.push_back("close " + a);
    return "]";
  };
  // An empty stream still succeeds with an empty string, which differs from an empty optional.
  EXPECT_EQ(renderSimplyDecoratedA(text, open, close, S::SEmpty()), std::optional<std::string>(""));
  auto r = renderSimplyDecoratedA(text, open, close, S::SAnnPush("a", S::SChar('x', S::SLine(2, S::SAnnPop(S::SEmpty())))));
  EXPECT_EQ(r, std::optional<std::string>("[x\n  ]"));
  EXPECT_EQ(order, (std::vector<std::string>{"open a", "x", "\n", "  ", "close a"}));
}

TEST(RenderStackMachine, BrokenStreamsRaiseTheirPanics) {
  auto text = [](const platform::Text& t) { return t.str(); };
  auto deco = [](const std::string&) { return std::string(); };
  auto run = [&](const S& s) { return errorOf([&] { renderSimplyDecorated(text, deco, deco, s); }); };
  // The region is still open when the stream ends. In the SFail case below a region is open too,
  // yet the failure marker is reported, since it is met before the end.
  EXPECT_EQ(run(S::SAnnPush("a", S::SEmpty())), panicMessage(panicInputNotFullyConsumed));
  EXPECT_EQ(run(S::SChar('x', S::SAnnPop(S::SEmpty()))), panicMessage(panicUnpairedPop));
  EXPECT_EQ(run(S::SAnnPush("a", S::SFail())), panicMessage(panicUncaughtFail));
  auto runA = [&](const S& s) {
    return errorOf([&] {
      renderSimplyDecoratedA([](const platform::Text& t) { return std::optional<std::string>(t.str()); },
                             [](const std::string&) { return std::optional<std::string>(""); },
                             [](const std::string&) { return std::optional<std::string>(""); }, s);
    });
  };
  EXPECT_EQ(runA(S::SAnnPop(S::SEmpty())), panicMessage(panicUnpairedPop));
  EXPECT_EQ(runA(S::SAnnPush("a", S::SEmpty())), panicMessage(panicInputNotFullyConsumed));
}

TEST(RenderStackMachine, MachineStepsThreadTheStack) {
  using M = std::string;
  // The output type M is given explicitly because a push has no argument to deduce it from. From
  // an empty stack, 1 and then 2 are pushed and the pop returns 2, leaving {1}.
  auto prog = pushStyle<M>(1) >> pushStyle<M>(2) >> unsafePopStyle<M, int>();
  auto [out, st] = execStackMachine(StyleStack<int>{}, prog);
  EXPECT_EQ(out, "");
  EXPECT_EQ(st.toVector(), std::vector<int>{1});
  EXPECT_EQ(std::get<0>(prog.run(StyleStack<int>{})), 2);  // the dropped result

  auto peek = unsafePeekStyle<M, int>();
  auto [pr, pw, ps] = peek.run(StyleStack<int>{7});
  EXPECT_EQ(pr, 7);
  EXPECT_EQ(ps.toVector(), std::vector<int>{7});
  // The same peek value worked on {7} above; the panic comes from running it on an empty stack,
  // not from building it.
  EXPECT_EQ(errorOf([&] { peek.run(StyleStack<int>{}); }), panicMessage(panicPeekedEmpty));
  EXPECT_EQ(errorOf([&] { execStackMachine(StyleStack<int>{}, unsafePopStyle<M, int>()); }),
            panicMessage(panicPoppedEmpty));

  auto writes = writeOutput<int>(M("w1")) >> writeOutput<int>(M("w2"));
  auto [wo, ws] = execStackMachine(StyleStack<int>{4, 5}, writes);
  EXPECT_EQ(wo, "w1w2");
  EXPECT_EQ(ws.toVector(), (std::vector<int>{4, 5}));

  // A machine sees a non-empty initial stack from its first step; bind,
  // mapping and the other sequencing forms.
  auto m = unsafePeekStyle<M, int>() >>= [](int top) { return writeOutput<int>(std::to_string(top)); };
  EXPECT_EQ(execStackMachine(StyleStack<int>{9}, m).first, "9");
  auto mapped = fmap([](int x) { return x * 10; }, unsafePopStyle<M, int>());
  EXPECT_EQ(std::get<0>(mapped.run(StyleStack<int>{3})), 30);
  // seqLeft keeps the first result but still runs the second step, so "x" reaches the output while
  // "keep" is returned.
  auto left = seqLeft(pureMachine<M, int>(std::string("keep")), writeOutput<int>(M("x")));
  auto [lr, lw, ls] = left.run(StyleStack<int>{});
  EXPECT_EQ(lr, "keep");
  EXPECT_EQ(lw, "x");
  // The first listed value is the top of the stack: the pops take 1 and 2, giving 3, and {3}
  // remains.
  auto sum = liftA2([](int a, int b) { return a + b; }, unsafePopStyle<M, int>(), unsafePopStyle<M, int>());
  EXPECT_EQ(std::get<0>(sum.run(StyleStack<int>{1, 2, 3})), 3);
  EXPECT_EQ(std::get<2>(sum.run(StyleStack<int>{1, 2, 3})).toVector(), std::vector<int>{3});
}

TEST(RenderStackMachine, LongStreamsAndDeepStacks) {
  S s = S::SEmpty();
  // The stream is built from its end, each round putting one closed region in front of the rest.
  // The regions are therefore side by side, not nested, and each gives "<x>", so 200000 rounds
  // make 600000 characters. Depth is covered by the separate stack below.
  for (int i = 0; i < 200000; ++i) s = S::SAnnPush("a", S::SChar('x', S::SAnnPop(s)));
  const std::string out = renderSimplyDecorated([](const platform::Text& t) { return t.str(); },
                                                [](const std::string&) { return std::string("<"); },
                                                [](const std::string&) { return std::string(">"); }, s);
  EXPECT_EQ(out.size(), 600000u);
  StyleStack<int> deep;
  // push returns a new stack, so the result has to be assigned back.
  for (int i = 0; i < 1000000; ++i) deep = deep.push(i);
  EXPECT_EQ(deep.size(), 1000000u);
}

}  // namespace
