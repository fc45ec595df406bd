/*
 * Calls each panic function through a table and checks the error it raises: first the exact
 * message, then the recorded raise site. A separate test checks that such an error can also be
 * caught as platform::Error.
 */
#include "Galleyset/Render/Util/Panic.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace galleyset;

// One column pair and one line are enough because each site starts and ends on the same line; the
// expected RaiseSite below uses line twice.
struct PanicCase {
  void (*raise)();
  std::string message;
  int line;
  int startColumn;
  int endColumn;
};

TEST(RenderPanic, MessagesAndRaiseSitesAreExact) {
  const PanicCase cases[] = {
      {panicUncaughtFail,
       "\u00BBSFail\u00AB must not appear in a rendered \u00BBSimpleDocStream\u00AB. This is a "
       "bug in the layout algorithm! Please report this as a bug",
       13, 21, 26},
      {panicUnpairedPop,
       "An unpaired style terminator was encountered. This is a bug in the layout algorithm! "
       "Please report this as a bug",
       18, 20, 25},
      {panicSimpleDocTreeConversionFailed,
       "Conversion from SimpleDocStream to SimpleDocTree failed! Please report this as a bug", 24,
       38, 43},
      {panicInputNotFullyConsumed,
       "Conversion from SimpleDocStream to SimpleDocTree left unconsumed input! Please report "
       "this as a bug",
       30, 30, 35},
      {panicPeekedEmpty, "Peeked an empty style stack! Please report this as a bug.", 38, 15, 20},
      {panicPoppedEmpty, "Popped an empty style stack! Please report this as a bug.", 38, 15, 20},
  };
  for (const auto& c : cases) {
    for (int attempt = 0; attempt < 2; ++attempt) {  // raising again gives the same error
      try {
        c.raise();
        // Reached only if raise returns normally; FAIL then ends the test.
        FAIL() << "no error raised";
      } catch (const FatalError& e) {
        EXPECT_EQ(e.what(), c.message);
        // Must stay an ASSERT: it leaves the test when the site is absent, before the optional is
        // dereferenced below.
        ASSERT_TRUE(e.site().has_value());
        const RaiseSite expected{"error", "galleyset", "Galleyset.Render.Util.Panic",
                                 "Galleyset/Render/Util/Panic", c.line, c.startColumn, c.line,
                                 c.endColumn};
        EXPECT_EQ(*e.site(), expected);
      }
    }
  }
}

TEST(RenderPanic, IsCatchableAsThePlatformError) {
  EXPECT_THROW(panicPoppedEmpty(), platform::Error);
}

}  // namespace
