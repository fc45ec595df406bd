// The typed roads agree with the value road on numbers and strings.

#include "../typed_road_agreement.hpp"

#include <string>
#include <vector>

namespace {

using namespace orvane;
using namespace agreement;

TEST(TypedRoadAgreement, NumbersAndStrings) {
  const std::vector<std::string> docs = {
      "0", "-0", "127", "128", "-129", "255", "256", "-1", "1e2", "1.5", "1E-2", "2147483648",
      "9223372036854775807", "9223372036854775808", "-9223372036854775809", "18446744073709551616", "1e400",
      "-1e400", "1e-400", "1e1024", "1e1025", "1e99999999999999999999", "0.1e-1024", "3.4e39", "\"1\"", "null",
      "true", R"("")", R"("a\u0000b")", R"("\ud83d\ude00")", R"("\ud83d")", "\"\xC3\xA9\"", "\"\xC3\x28\"",
      "\"\xED\xA0\x80\"", "\"\xF0\x9F\x98\"", "\"\xFF\"", "\"ab", "\"a\\", R"("\x")", "01", "-", "1.", ".5",
  };
  agreeOnAll(Types<std::int8_t, std::uint8_t, int, long long, unsigned long long, double, float, platform::Integer,
                   std::string, platform::Text, char32_t, bool, std::optional<long long>>{},
             docs);
}

// Numbers at the edges of the reader's own form (at most 18 digits, a
// written exponent below 1000 in magnitude), on either side of it.
TEST(TypedRoadAgreement, NumbersAtTheShortFormsEdges) {
  const std::vector<std::string> docs = {
      "123456789012345678", "-123456789012345678", "1234567890123456789", "-1234567890123456789",
      "0.12345678901234567", "0.123456789012345678", "12345678.9012345678e-5", "1e999", "1e1000", "1e-999",
      "1e-1000", "1.5e0999", "1e0005", "-1.25E+002", "0e5", "-0.0", "0.000000000000000001e3", "2.5e-3",
      "1.7976931348623157e308", "4.9e-324", "3.4028235e38", "1.4e-45", "-", "-x", "1e", "1e+", "1.e5", "00",
  };
  agreeOnAll(Types<std::int8_t, int, long long, unsigned long long, double, float, platform::Integer>{}, docs);
}

}  // namespace
