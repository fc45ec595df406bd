// The typed roads agree with the value road on numbers and strings.

#include "typed_road_agreement.hpp"

#include <string>
#include <vector>

namespace {

using namespace orvane;
using namespace agreement;

TEST(TypedRoadAgreement, NumbersAndStrings) {
  // Integers sit around type limits: 127 fits std::int8_t but 128 does not, and
  // 9223372036854775808 overflows long long yet fits unsigned long long. Raw literals leave their
  // escapes for the JSON parser.
  const std::vector<std::string> docs = {
      "0", "-0", "127", "128", "-129", "255", "256", "-1", "1e2", "1.5", "1E-2", "2147483648",
      "9223372036854775807", "9223372036854775808", "-9223372036854775809", "18446744073709551616", "1e400",
      "-1e400", "1e-400", "1e1024", "1e1025", "1e99999999999999999999", "0.1e-1024", "3.4e39", "\"1\"", "null",
      "true", R"("")", R"("a\u0000b")", R"("\ud83d\ude00")", R"("\ud83d")", "\"\xC3\xA9\"", "\"\xC3\x28\"",
      "\"\xED\xA0\x80\"", "\"\xF0\x9F\x98\"", "\"\xFF\"", "\"ab", "\"a\\", R"("\x")", "01", "-", "1.", ".5",
  };
  // These documents are all under 16384 bytes, so agreeOn picks pieces of 1, 7 and 64; size 1
  // separates the two bytes of \xC3\xA9.
  agreeOnAll(Types<std::int8_t, std::uint8_t, int, long long, unsigned long long, double, float, platform::Integer,
                   std::string, platform::Text, char32_t, bool, std::optional<long long>>{},
             docs);
}

}  // namespace
