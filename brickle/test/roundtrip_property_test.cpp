// decode(encode(x)) == x over generated standard values and described
// records, checked by the suite's own property runner.
#include <Data/Serialize.hpp>
#include <Test/Assayon.hpp>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <complex>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace roundtrip {
// Mixes text, a number, an optional and a list, so that a record's fields of varying length have
// to be read back to back. The defaulted comparison covers all four fields, so a field lost on the
// way makes the property fail.
struct Item {
  std::string name;
  long long count;
  std::optional<bool> flag;
  std::vector<std::int32_t> codes;
  friend bool operator==(const Item&, const Item&) = default;
};
// Item has no handwritten codec, generator or shrinker here; they rest on this field list, so a
// field added to the struct belongs here as well.
PLATFORM_RECORD(Item, "Roundtrip", name, count, flag, codes)
}  // namespace roundtrip

namespace {

// Two lower-case digits per byte, high half first: 0xAB becomes "ab". Empty bytes leave just the
// prefix.
std::string hex(const platform::Bytes& b) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out = "encoded as ";
  for (std::size_t i = 0; i < b.size(); ++i) {
    out += digits[b[i] >> 4];
    out += digits[b[i] & 15];
  }
  return out;
}

// Generated values survive a round trip; a failing case shows its bytes.
template <class T>
void expectRoundTrips() {
  assayon::Args a = assayon::stdArgs();
  // The runner stays quiet, and its report appears only through r.output() in the message of a
  // failed expectation.
  a.chatty = false;
  a.maxSuccess = 300;
  // The property is put together from a generator, a shrinker, a printer that shows the encoded
  // bytes in place of the value, and the check itself.
  const assayon::TestResult r = assayon::assayonWithResult(
      a, assayon::forAllShrinkShow(
             assayon::arbitrary<T>(), [](const T& x) { return assayon::shrink(x); },
             [](const T& x) { return hex(brickle::encode(x)); },
             [](const T& x) {
               auto back = brickle::decode<T>(brickle::encode(x));
               // isRight is tested first, so a failed decode counts as a false property and
               // right() is not asked for a value that is absent.
               return back.isRight() && back.right() == x;
             }));
  EXPECT_TRUE(assayon::isSuccess(r)) << r.output();
}

}  // namespace

TEST(RoundTripProperty, StandardValuesAndRecords) {
  expectRoundTrips<std::vector<long long>>();
  expectRoundTrips<std::vector<std::string>>();
  expectRoundTrips<std::map<std::string, std::vector<std::int16_t>>>();
  expectRoundTrips<std::optional<std::pair<double, std::uint8_t>>>();
  expectRoundTrips<std::variant<long long, std::string, std::vector<bool>>>();
  expectRoundTrips<std::vector<roundtrip::Item>>();
}

// The fixed-size arrays, the other sequences and hashed containers, the
// complex numbers, the units, the short tuples and the clock times.
TEST(RoundTripProperty, MoreStandardTypes) {
  expectRoundTrips<std::array<double, 3>>();
  expectRoundTrips<std::array<std::string, 2>>();
  expectRoundTrips<std::vector<std::array<std::uint8_t, 4>>>();
  // An array of length zero has just one value, as does the empty tuple below, so these runs check
  // that a form without content is read back at all.
  expectRoundTrips<std::array<std::optional<std::int16_t>, 0>>();
  expectRoundTrips<std::deque<long long>>();
  expectRoundTrips<std::list<std::string>>();
  // Equality of the hashed containers ignores iteration order, so the elements may come back in
  // another order than they were written.
  expectRoundTrips<std::unordered_set<long long>>();
  expectRoundTrips<std::unordered_map<std::string, std::vector<std::int32_t>>>();
  expectRoundTrips<std::complex<double>>();
  expectRoundTrips<std::vector<std::complex<float>>>();
  expectRoundTrips<std::tuple<>>();
  expectRoundTrips<std::tuple<std::string>>();
  expectRoundTrips<std::pair<std::nullptr_t, std::uint8_t>>();
  expectRoundTrips<std::chrono::sys_time<std::chrono::nanoseconds>>();
  expectRoundTrips<std::vector<std::chrono::sys_days>>();
}

// The runner reports a broken round trip with its shrunk case.
TEST(RoundTripProperty, ABrokenCodecIsCaught) {
  assayon::Args a = assayon::stdArgs();
  a.chatty = false;
  // The property is broken on purpose, to show that expectRoundTrips could fail at all.
  const assayon::TestResult r = assayon::assayonWithResult(a, [](const std::vector<long long>& xs) {
    auto bytes = brickle::encode(xs);
    // Dropping the last byte only above eight bytes leaves the empty list's encoding whole, so
    // that list still passes and a list with an element fails.
    auto back = brickle::decode<std::vector<long long>>(bytes.size() > 8 ? bytes.take(bytes.size() - 1) : bytes);
    return back.isRight() && back.right() == xs;
  });
  ASSERT_TRUE(r.is<assayon::Failure>());
  // Shrinking has to arrive at the smallest failing list, one element that is itself zero.
  EXPECT_EQ(r.failingTestCase(), std::vector<std::string>{"[0]"});
}
