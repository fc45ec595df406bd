// Containers, wrappers and tuples read back what the encoders write, on
// both encoding roads (the Value and the bytes).
#include <Data/Orvane.hpp>
#include <Data/Orvane/Collections.hpp>
#include <Data/Orvane/Functors.hpp>

#include <platform/containers/hashmap.hpp>
#include <platform/containers/intmap.hpp>
#include <platform/containers/uvector.hpp>

#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <deque>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

using namespace orvane;
using Int = long long;

// Copies the bytes into a string of their own, so the result does not depend on b staying alive.
std::string text(const platform::Bytes& b) {
  const auto s = b.span();
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

// The value road read the value back (failure the message of its failure,
// null when it succeeded, then same whether it read back the value).
bool valueRoadBack(const std::string* failure, bool same) {
  // The streamed text is evaluated only when the expectation fails, so a null pointer is not
  // dereferenced on success.
  EXPECT_TRUE(failure == nullptr) << *failure;
  if (failure) return false;
  // A value that differs is recorded but still returns true, so the byte road is tried as well; a
  // failed decode stops the round trip.
  EXPECT_TRUE(same);
  return true;
}
// The same of the byte road, over the bytes.
void bytesRoadBack(const std::string& bytes, const std::string* failure, bool same) {
  EXPECT_TRUE(failure == nullptr) << bytes << ": " << *failure;
  if (failure) return;
  EXPECT_TRUE(same) << bytes;
}

// Needs T to have an encoder, a decoder and ==. The && in each call keeps value() and right() from
// being read on a failed result.
template <class T>
void roundTrip(const T& x) {
  IResult<T> byValue = ifromJSON<T>(toJSON(x));
  // Kept in a named variable because its address is passed on below and must stay valid during the
  // call.
  const std::string valueFailure = byValue.isSuccess() ? std::string() : byValue.message();
  if (!valueRoadBack(byValue.isSuccess() ? nullptr : &valueFailure, byValue.isSuccess() && byValue.value() == x))
    return;
  const std::string bytes = text(encodeStrict(x));
  platform::Either<std::string, T> byBytes = eitherDecodeStrict<T>(bytes);
  bytesRoadBack(bytes, byBytes.isRight() ? nullptr : &byBytes.left(), byBytes.isRight() && byBytes.right() == x);
}

TEST(FromJSONRoundTrip, Containers) {
  roundTrip(platform::Vector<Int>{1, 2, 3});
  roundTrip(platform::SVector<double>{0.5, -2});
  roundTrip(std::list<std::string>{"a", "b"});
  // Includes a character outside ASCII, so the bytes written for it take more than one unit in
  // UTF-8.
  roundTrip(std::list<char32_t>{U'x', U'\u00e9'});
  roundTrip(std::array<Int, 3>{7, 8, 9});
  roundTrip(std::deque<bool>{true, false});
  roundTrip(platform::Seq<Int>{3, 1, 2});
  roundTrip(platform::nonEmpty<Int>(1, {2, 3}));
  using T = platform::Tree<Int>;
  roundTrip(T(1, {T(2), T(3, {T(4)})}));
  roundTrip(platform::IntSet{-1, 3});
  roundTrip(std::set<std::string>{"b", "a"});
  roundTrip(platform::OrdSet<Int>{5, 4});
}

TEST(FromJSONRoundTrip, Maps) {
  // As text "10" sorts before "2", as numbers after it; the keys must come back as numbers for the
  // maps to be equal.
  roundTrip(std::map<Int, std::string>{{2, "a"}, {10, "b"}});
  roundTrip(std::map<std::string, std::vector<Int>>{{"x", {1}}, {"", {}}});
  roundTrip(std::unordered_map<std::string, Int>{{"a", 1}, {"b", 2}});
  roundTrip(std::map<std::tuple<Int, Int, Int>, bool>{{{1, 2, 3}, true}, {{0, 0, 0}, false}});
  roundTrip(platform::IntMap<bool>{{3, true}, {-1, false}});
  roundTrip(platform::OrdMap<double, Int>{{1.5, 1}, {-2, 2}});
  roundTrip(platform::HashMap<Int, Int>{{1, 10}, {2, 20}});
  roundTrip(std::map<std::vector<Int>, Int>{{{1, 2}, 3}});
}

TEST(FromJSONRoundTrip, WrappersAndTuples) {
  roundTrip(std::optional<std::optional<Int>>(std::nullopt));
  roundTrip(std::vector<std::optional<Int>>{1, std::nullopt});
  // Right and Left are each tried, since a single value would exercise just one side of the
  // encoding.
  roundTrip(platform::Either<Int, std::string>::makeRight("r"));
  roundTrip(platform::Either<Int, std::string>::makeLeft(4));
  roundTrip(platform::These<Int, bool>::makeThese(1, true));
  roundTrip(platform::These<Int, bool>::makeThat(false));
  roundTrip(platform::Identity<Int>{3});
  roundTrip(platform::First<Int>{std::nullopt});
  roundTrip(platform::Tagged<bool, std::string>{"t"});
  roundTrip(platform::Solo<Int>{9});
  roundTrip(std::tuple<Int, std::string, bool>{1, "x", true});
  roundTrip(std::tuple<Int, Int, Int, Int, Int, Int, Int, Int, Int, Int, Int, Int, Int, Int, Int>{
      1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  roundTrip(std::tuple<Int>{5});
  roundTrip(platform::functor::Product<platform::StdOptionalTag, platform::StdVectorTag, Int>{1, {2, 3}});
}

// A complex number is the pair of its parts, on every road.
TEST(FromJSONRoundTrip, ComplexNumbers) {
  roundTrip(std::complex<double>(1.5, -2.0));
  // These parts are exactly representable in binary, so comparing with == is sound after the trip
  // through decimal text.
  roundTrip(std::vector<std::complex<float>>{{0.25f, 3.0f}, {-1.0f, 0.0f}});
  // 1e300 lies far outside the range of float, so it would not survive a road that narrowed the
  // parts.
  roundTrip(std::optional<std::complex<double>>(std::complex<double>(0.0, 1e300)));
  using P = std::pair<double, double>;
  EXPECT_EQ(text(encodeStrict(std::complex<double>(1.5, -2.0))), text(encodeStrict(P(1.5, -2.0))));
  EXPECT_EQ(toJSON(std::complex<float>(0.5f, 4.0f)), toJSON(std::pair<float, float>(0.5f, 4.0f)));
  // Too short, not an array, a wrong element and too long: each must fail with the very message
  // that the pair gives.
  const std::string bad[] = {"[1]", "{}", "[1,\"x\"]", "[1,2,3]"};
  for (const std::string& b : bad) {
    platform::Either<std::string, std::complex<double>> z = eitherDecodeStrict<std::complex<double>>(b);
    // Stops here if decoding succeeded, because left() is read next.
    ASSERT_TRUE(z.isLeft()) << b;
    EXPECT_EQ(z.left(), eitherDecodeStrict<P>(b).left()) << b;
  }
}

}  // namespace
