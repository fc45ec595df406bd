// The tuples' type names and length failures, and the decoder of the empty
// tuple.
#include <Data/Orvane/Types/FromJSON/Tuples.hpp>

#include <array>

namespace orvane::internal {

// The table is filled on the first call and lives until program exit, so the returned reference
// stays valid for callers to keep.
const std::string& tupleNameText(std::size_t n) {
  static const std::array<std::string, maxTupleArity + 1> names = [] {
    std::array<std::string, maxTupleArity + 1> out;
    // Slots 0 and 1 stay empty strings; the longest name, for k = 15, ends in 'o'.
    for (std::size_t k = 2; k <= maxTupleArity; ++k) {
      std::string s = "(";
      for (std::size_t i = 0; i < k; ++i) {
        if (i > 0) s += ", ";
        s += static_cast<char>('a' + i);
      }
      out[k] = s + ")";
    }
    return out;
  }();
  // An n above maxTupleArity reads slot 0 rather than past the array.
  return names[n <= maxTupleArity ? n : 0];
}

std::string tupleLengthMessage(long long len, std::size_t n) {
  return "cannot unpack array of length " + std::to_string(len) + " into a tuple of length " + std::to_string(n);
}

}  // namespace orvane::internal

namespace orvane {

IResult<std::tuple<>> FromJSON<std::tuple<>>::decode(const Value&, const ParseContext&) {
  return IResult<std::tuple<>>::pure({});
}

}  // namespace orvane
