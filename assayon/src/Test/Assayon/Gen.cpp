// Generator support that needs no type: the growing prefix of a list, uniform
// draws of unbounded integers in a range, and the weights of a frequency choice.
#include "Gen.hpp"

#include <algorithm>
#include <cmath>

namespace assayon {

// Kept out of line so the templates in Gen.hpp that meet a negative size (resize, scale and the
// retry loop of suchThat) share one throw.
void raiseNegativeSize() { throw ErrorCall("Test.Assayon.resize: negative size"); }

Gen<long long> getSize() {
  return Gen<long long>([](const AssayonGen&, long long n) { return n; });
}

Gen<std::uint64_t> chooseUpTo(std::uint64_t m) {
  return Gen<std::uint64_t>([m](const AssayonGen& r, long long) { return boundedDraw(m, r); });
}
Gen<std::uint64_t> chooseWord64(std::pair<std::uint64_t, std::uint64_t> b) {
  return Gen<std::uint64_t>([b](const AssayonGen& r, long long) { return internal::drawWord64(b.first, b.second, r); });
}
// Bounds may come in either order. The draw runs on left(r), while chooseWord64 draws on r itself,
// so the two are not interchangeable for replays.
Gen<std::int64_t> chooseInt64(std::pair<std::int64_t, std::int64_t> b) {
  return Gen<std::int64_t>([b](const AssayonGen& r, long long) { return internal::drawInt64(b.first, b.second, r); });
}
Gen<long long> chooseInt(std::pair<long long, long long> b) {
  return Gen<long long>([b](const AssayonGen& r, long long) {
    return static_cast<long long>(internal::drawInt64(b.first, b.second, r));
  });
}
Gen<platform::Integer> chooseInteger(std::pair<platform::Integer, platform::Integer> b) {
  return Gen<platform::Integer>(
      [b = std::move(b)](const AssayonGen& r, long long) { return internal::chooseIntegerOn(b.first, b.second, r); });
}

// The prefix grows with the logarithm of the size: for k = 10, n = 30 gives e = 3 and 40 / 5 = 8,
// and n = 100 gives e = 5 and 12, cut to 10. k must be at least 1 for the clamp; growingElements
// rejects an empty list first.
std::size_t growingPrefix(std::size_t k, long long n) {
  if (n <= 0) return 1;  // log 0 is minus infinity; negative sizes take the first element too
  const double e = std::nearbyint(std::log(static_cast<double>(n)));
  const auto len = static_cast<std::size_t>((e + 1) * static_cast<double>(k)) / 5;
  return std::clamp<std::size_t>(len, 1, k);
}

namespace internal {

platform::Integer drawInteger(const platform::Integer& lo, const platform::Integer& hi, AssayonGen r) {
  const platform::Integer span = hi - lo;
  const std::uint64_t bits = span.bitLength();
  // Equal bounds consume no randomness; going on would make words 0 and wrap words - 1.
  if (bits == 0) return lo;
  const std::uint64_t words = (bits + 63) / 64;
  const std::uint64_t topBits = bits - 64 * (words - 1);
  // A shift by 64 is undefined, so a full top word gets its mask separately.
  const std::uint64_t topMask = topBits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << topBits) - 1;
  for (;;) {
    platform::Integer v(0);
    for (std::uint64_t i = 0; i < words; ++i) {
      auto [w, g] = genWord64(r);
      r = g;
      if (i + 1 == words) w &= topMask;
      v = v + (platform::Integer(w) << (64 * i));
    }
    // Rejecting keeps the draw uniform. A span of 9 has 4 bits, so 10 to 15 are redrawn from the
    // advanced seed; each pass succeeds with probability above one half.
    if (v <= span) return lo + v;
  }
}

// The order of the tests is part of the seed flow: (0, 5) fits both types and must take the Int64
// path on left(r). Bounds such as -1 and 2^63 share neither type and reach drawInteger, which
// needs them ordered.
platform::Integer chooseIntegerOn(const platform::Integer& lo, const platform::Integer& hi, const AssayonGen& r) {
  const auto l64 = lo.to<std::int64_t>(), h64 = hi.to<std::int64_t>();
  if (l64 && h64) return platform::Integer(drawInt64(*l64, *h64, r));
  const auto lw = lo.to<std::uint64_t>(), hw = hi.to<std::uint64_t>();
  if (lw && hw) return platform::Integer(drawWord64(*lw, *hw, r));
  return lo <= hi ? drawInteger(lo, hi, r) : drawInteger(hi, lo, r);
}

long long frequencyTotal(const std::vector<long long>& weights) {
  if (weights.empty()) throw ErrorCall("Assayon.frequency used with empty list");
  for (long long w : weights)
    if (w < 0) throw ErrorCall("Assayon.frequency: negative weight");
  long long tot = 0;
  for (long long w : weights) {
    // Both sides are non-negative after the first loop, so the subtraction cannot overflow.
    if (w > std::numeric_limits<long long>::max() - tot)
      throw ErrorCall("Assayon.frequency: the sum of the weights exceeds the largest Int");
    tot += w;
  }
  // frequency draws from 1 to the total, which therefore must be at least 1.
  if (tot == 0) throw ErrorCall("Assayon.frequency: all weights were zero");
  return tot;
}

std::vector<std::size_t> shuffleOrder(std::size_t n, const AssayonGen& r) {
  std::vector<std::pair<std::int64_t, std::size_t>> keys;
  keys.reserve(n);
  AssayonGen s = left(r);
  for (std::size_t i = 0; i < n; ++i) {
    keys.emplace_back(drawInt64(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), left(s)),
                      i);
    s = left(right(s));
  }
  // Comparing keys alone leaves equal keys in their original order, so a seed fixes the
  // permutation.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::size_t> order;
  order.reserve(n);
  for (const auto& k : keys) order.push_back(k.second);
  return order;
}

}  // namespace internal
}  // namespace assayon
