// The JSON round trip as a property over generated values.
#include <Data/Orvane/Arbitrary.hpp>
#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Parser.hpp>

#include <Test/Assayon/Property.hpp>
#include <Test/Assayon/Test.hpp>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// A generated value written and parsed again is equal to itself, through
// the eager and the on-demand parser: a property checked by the runner,
// failures shrunk.
TEST(ValueTestData, JsonRoundTripProperty) {
  assayon::Args args = assayon::stdArgs();
  args.chatty = false;
  args.maxSuccess = 300;
  auto roundTrips = [](const Value& v) {
    const platform::Bytes text = encoding::value(v).toBytes();
    for (const auto* p : {&jsonEOF_(), &jsonEOF()}) {
      const ParseResult back = p->runStrict(text.span());
      if (!back.ok || !(back.value == v)) return false;
    }
    return true;
  };
  const auto r = assayon::assayonWithResult(
      args, assayon::forAllShrink(assayon::arbitrary<Value>(), [](const Value& v) { return assayon::shrink(v); },
                                  roundTrips));
  EXPECT_TRUE(assayon::isSuccess(r)) << r.output();
  EXPECT_EQ(r.numTests(), 300);
}

}  // namespace
