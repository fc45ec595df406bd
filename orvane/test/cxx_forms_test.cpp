// The C++ forms of orvane's operations: printing with operator<<, and
// outcome types tested as bool.
#include <Data/Orvane.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

using namespace orvane;

// Checks that operator<< prints what platform::show returns, and that parse and decode outcomes
// convert to bool by success, but only explicitly.
TEST(CxxForms, ValuesAndResultsStreamTheirPrintedForms) {
  const Value v = object({{"a", Bool(true)}, {"b", Null()}});
  std::ostringstream os;
  os << v << ' ' << std::vector<Value>{Null()} << ' ' << IResult<int>::pure(3) << ' ' << Key("k");
  // Taking the expected text from show ties the two printers together without fixing the format;
  // only the vector's "[Null]" is spelled out.
  EXPECT_EQ(os.str(), platform::show(v) + " [Null] " + platform::show(IResult<int>::pure(3)) + ' ' +
                          platform::show(Key("k")));
}

TEST(CxxForms, OutcomesTestAsBool) {
  EXPECT_TRUE(static_cast<bool>(jsonEOF_().runStrict(std::string_view("[1]"))));
  EXPECT_FALSE(static_cast<bool>(jsonEOF_().runStrict(std::string_view("[1"))));
  EXPECT_TRUE(static_cast<bool>(IResult<int>::pure(1)));
  EXPECT_FALSE(static_cast<bool>(IResult<int>::fail("no")));
  EXPECT_TRUE(static_cast<bool>(Result<int>::pure(1)));
  EXPECT_FALSE(static_cast<bool>(Result<int>::fail("no")));
  // is_convertible_v tests implicit conversion, so these fail to compile if the operator loses its
  // explicit; conditions such as if (r) work either way.
  static_assert(!std::is_convertible_v<Result<int>, bool>);
  static_assert(!std::is_convertible_v<internal::ParseResult, bool>);
}
