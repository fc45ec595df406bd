// brickle's decoding results test as bool (true when Done) and print with
// operator<<.
#include <Data/Serialize.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <type_traits>

// Drives a two-byte read to its finished, waiting and failed states to compare their truth values.
TEST(CxxForms, ResultsTestAsBoolAndStream) {
  const auto done = brickle::runGetPartial(brickle::getWord16be(), platform::Bytes::copy(std::string_view("\x01\x02")));
  const auto partial = brickle::runGetPartial(brickle::getWord16be(), platform::Bytes::copy(std::string_view("\x01")));
  // Feeding empty input signals the end, so the read still lacking its second byte fails.
  const auto fail = partial.feed(platform::Bytes());
  EXPECT_TRUE(static_cast<bool>(done));
  EXPECT_FALSE(static_cast<bool>(partial));
  EXPECT_FALSE(static_cast<bool>(fail));
  // Were the conversion implicit, a result could slip into arithmetic as 0 or 1.
  static_assert(!std::is_convertible_v<brickle::Result<std::uint16_t>, bool>);
  std::ostringstream os;
  os << done;
  EXPECT_EQ(os.str(), platform::show(done));
}
