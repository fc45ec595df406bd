// Stream transforms: annotation changes, trailing-whitespace removal.

#include "Galleyset/Internal.hpp"
#include "Galleyset/Render/Util/Panic.hpp"
#include "doc_test_util.hpp"

#include <gtest/gtest.h>

namespace stream_test {

using namespace galleyset;
using gtest_util::dump;

namespace {

using D = Doc<>;
using S = SimpleDocStream<int>;
// The shared tail of the hand-built streams. A stream is built from its last element forwards,
// since each constructor takes the rest of the stream as an argument.
const S end = S::SEmpty();

S chars(const std::string& s, S rest) {
  // The test comes before the decrement, so an empty string leaves rest as it is and the unsigned
  // index never wraps. The cast keeps a byte above 127 from being sign-extended into a wrong
  // character.
  for (std::size_t k = s.size(); k-- > 0;) rest = S::SChar(static_cast<unsigned char>(s[k]), rest);
  return rest;
}

TEST(Stream, AnnotationChanges) {
  Doc<int> doc = annotate(1, D("ab") + annotate(2, D("c")) + D::Line() + D("d"));
  S s = layoutPretty(defaultLayoutOptions, doc);
  // Two characters give a Text element with its length, one character gives a Char. A Pop carries
  // no annotation, so matching it to its Push depends on nesting alone.
  EXPECT_EQ(dump(s), "Push:1 Text:2:ab Push:2 Char:c Pop Line:0 Char:d Pop Empty");
  EXPECT_EQ(dump(unAnnotateS(s)), "Text:2:ab Char:c Line:0 Char:d Empty");
  // The label built by appending: GCC 12 warns falsely (-Wrestrict) on a
  // literal + std::string once this lambda is inlined into the layout.
  auto label = [](int x) {
    std::string t = "a";
    t += std::to_string(x);
    return t;
  };
  EXPECT_EQ(dump(reAnnotateS(label, s)),
            "Push:\"a1\" Text:2:ab Push:\"a2\" Char:c Pop Line:0 Char:d Pop Empty");
  EXPECT_EQ(dump(replaceAnnotations(U'v', s)), "Push:'v' Text:2:ab Push:'v' Char:c Pop Line:0 Char:d Pop Empty");
  // Keeping the outer annotation and removing the inner one keeps pairs.
  auto keepOuter = [](int x) { return x == 1 ? std::optional<std::string>("o") : std::nullopt; };
  // The function keeps 1 and rejects 2. The Pop after c must go along with Push:2 while the last
  // Pop stays, so the transform has to remember for each open region whether its start was kept.
  EXPECT_EQ(dump(alterAnnotationsS(keepOuter, s)), "Push:\"o\" Text:2:ab Char:c Line:0 Char:d Pop Empty");
  auto none = [](int) { return std::optional<int>(); };
  EXPECT_EQ(dump(alterAnnotationsS(none, s)), dump(unAnnotateS(s)));
  // Streams without annotations pass through element for element.
  S plain = chars("xy", S::SLine(3, S::SFail()));
  EXPECT_EQ(dump(reAnnotateS([](int x) { return x; }, plain)), "Char:x Char:y Line:3 Fail");
  EXPECT_EQ(dump(unAnnotateS(S::SAnnPush(1, S::SAnnPop(S::SAnnPush(2, S::SAnnPop(end)))))), "Empty");
  // An end marker without an open region.
  EXPECT_THROW(alterAnnotationsS(none, S::SAnnPop(end)), FatalError);
  // With a character in front, the call succeeds and the error waits until the rest is asked for.
  // In the check above, the stray Pop is the head, so the call itself throws.
  S late = alterAnnotationsS(none, S::SChar(U'x', S::SAnnPop(end)));
  EXPECT_EQ(late.character(), U'x');
  try {
    (void)late.rest();
    ADD_FAILURE();
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "Peeked an empty style stack! Please report this as a bug.");
  }
  // The function runs once per start marker, when it is reached.
  int calls = 0;
  S counted = alterAnnotationsS(
      [&calls](int x) {
        ++calls;
        return std::optional<int>(x);
      },
      s);
  // The stream starts with a Push, so making the head already runs the function once. The second
  // Push is reached by the first dump.
  EXPECT_EQ(calls, 1);
  (void)dump(counted);
  (void)dump(counted);
  // Two full walks still leave two calls, so a computed rest is kept and not worked out again.
  EXPECT_EQ(calls, 2);
}

TEST(Stream, LongStreamsTakeBoundedStack) {
  S s = end;
  // Finding the first visible element means passing 600000 markers in one step. A call per marker
  // would exhaust the stack.
  for (int k = 0; k < 300000; ++k) s = S::SAnnPush(k, S::SAnnPop(s));
  EXPECT_EQ(unAnnotateS(s).kind(), StreamKind::SEmpty);
  auto drop = [](int) { return std::optional<int>(); };
  EXPECT_EQ(alterAnnotationsS(drop, s).kind(), StreamKind::SEmpty);
  S nested = end;
  for (int k = 0; k < 300000; ++k) nested = S::SAnnPush(k, nested);
  for (int k = 0; k < 300000; ++k) nested = S::SChar(U' ', nested);
  // The stream is a break, 300000 spaces, then 300000 starts without ends. The break cannot be
  // emitted until the spaces after it have been counted, because they may join its indentation.
  EXPECT_EQ(removeTrailingWhitespace(SimpleDocStream<int>(S::SLine(2, nested))).kind(), StreamKind::SLine);
}

TEST(Stream, TrailingWhitespace) {
  struct Case {
    const char* name;
    S in;
    const char* want;
  };
  const S sp = S::SChar(U' ', end);
  const Case cases[] = {
      {"only spaces", S::SChar(U' ', S::SText(3, "   ", end)), "Empty"},
      {"spaces before a break", S::SChar(U'a', chars("  ", S::SLine(2, S::SChar(U'b', end)))),
       "Char:a Line:2 Char:b Empty"},
      {"empty line loses indentation", S::SLine(4, S::SLine(4, S::SChar(U'x', end))), "Line:0 Line:4 Char:x Empty"},
      {"spaces join the indentation", S::SLine(2, S::SChar(U' ', S::SChar(U'x', end))), "Line:3 Char:x Empty"},
      {"inner spaces become one text", S::SChar(U'a', chars("  ", S::SChar(U'b', end))),
       "Char:a Text:2:   Char:b Empty"},
      {"one inner space", S::SChar(U'a', S::SChar(U' ', S::SChar(U'b', end))), "Char:a Char:  Char:b Empty"},
      {"spaces text kept inside", S::SChar(U'a', S::SText(3, "   ", S::SChar(U'b', end))),
       "Char:a Text:3:    Char:b Empty"},
      {"final break", S::SChar(U'a', S::SLine(3, end)), "Char:a Line:0 Empty"},
      {"text trailing spaces", S::SText(4, "ab  ", S::SLine(0, end)), "Text:2:ab Line:0 Empty"},
      {"text spaces carried", S::SText(3, "a  ", S::SChar(U'b', end)), "Text:1:a Text:2:   Char:b Empty"},
      {"tabs are visible", S::SText(2, "a\t", end), "Text:2:a\t Empty"},
      {"inside annotations untouched", S::SAnnPush(1, S::SChar(U' ', S::SLine(4, S::SAnnPop(sp)))),
       "Push:1 Char:  Line:4 Pop Empty"},
      {"spaces released before a push", S::SChar(U'a', S::SChar(U' ', S::SAnnPush(1, S::SAnnPop(end)))),
       "Char:a Char:  Push:1 Pop Empty"},
      {"failure drops withheld", S::SChar(U' ', S::SLine(2, S::SFail())), "Fail"},
      {"short recorded length", S::SText(1, "ab ", S::SChar(U'c', end)), "Text:2:ab Text:-1: Char:c Empty"},
  };
  for (const Case& k : cases) EXPECT_EQ(dump(removeTrailingWhitespace(k.in)), k.want) << k.name;
  try {
    // The result is discarded, so the error has to come from the call itself, on a Pop with no
    // region open.
    removeTrailingWhitespace(S::SAnnPop(end));
    ADD_FAILURE();
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "Tried skipping spaces in unannotated data! Please report this as a bug in 'galleyset'.");
  }
}

}  // namespace

}  // namespace stream_test
