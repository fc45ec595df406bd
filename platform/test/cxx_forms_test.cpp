// The C++ forms of the platform's operations: printing with operator<<,
// outcomes tested as bool, and braced lists where a list is taken.
#include <platform/numeric/integer.hpp>
#include <platform/containers/intmap.hpp>
#include <platform/containers/ordmap.hpp>
#include <platform/text/parser.hpp>
#include <platform/containers/vector.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

template <class T>
std::string streamed(const T& x) {
  std::ostringstream os;
  os << x;
  return os.str();
}

}  // namespace

TEST(CxxForms, StreamingWritesThePrintedForm) {
  const auto m = platform::OrdMap<std::string, long long>::fromList({{"b", 2}, {"a", 1}});
  EXPECT_EQ(streamed(m), platform::show(m));
  // Containers of the platform's types print too; numbers and narrow strings
  // keep the standard forms.
  EXPECT_EQ(streamed(std::vector<platform::Integer>{platform::Integer(7)}), "[7]");
  EXPECT_EQ(streamed(platform::Integer(-12)), "-12");
  std::ostringstream os;
  os << 5 << std::string(" s ") << 'c';
  EXPECT_EQ(os.str(), "5 s c");
}

TEST(CxxForms, ListTakingOperationsTakeBracedLists) {
  EXPECT_EQ(platform::Vector<int>::fromList({1, 2, 3}), platform::Vector<int>({1, 2, 3}));
  EXPECT_EQ(platform::IntMap<int>::fromList({{2, 20}, {1, 10}}).size(), 2);
}

TEST(CxxForms, ParseResultsTestAsBool) {
  namespace P = platform::parser;
  EXPECT_TRUE(static_cast<bool>(P::parseOnly(P::string("ab"), "ab")));
  EXPECT_FALSE(static_cast<bool>(P::parseOnly(P::string("ab"), "x")));
  EXPECT_FALSE(static_cast<bool>(P::parse(P::string("ab"), "a")));  // partial
  static_assert(!std::is_convertible_v<P::Result<int>, bool>);
}
