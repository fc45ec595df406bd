#pragma once
// The splittable seed of every generator: SplitMix64 state (seed, gamma).
//
// A seed is an immutable value. `left` and `right` are its two independent
// halves; `integerVariant` walks a path of halves that encodes an integer;
// `newAssayonGen` splits a fresh seed off the one process-wide generator.
// All arithmetic is modulo 2^64, so replays are bit-exact on every target.

#include <platform/core/export.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/forms/readfwd.hpp>
#include <platform/forms/show.hpp>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace assayon {

inline constexpr std::uint64_t goldenGamma = 0x9e3779b97f4a7c15ULL;

constexpr std::uint64_t mix64(std::uint64_t z) noexcept {
  z = (z ^ (z >> 33)) * 0xff51afd7ed558ccdULL;
  z = (z ^ (z >> 33)) * 0xc4ceb9fe1a85ec53ULL;
  return z ^ (z >> 33);
}

constexpr std::uint64_t mix64variant13(std::uint64_t z) noexcept {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

constexpr std::uint64_t mixGamma(std::uint64_t z) noexcept {
  z = mix64variant13(z) | 1U;
  const int c = std::popcount(z ^ (z >> 1));
  return c < 24 ? z ^ 0xaaaaaaaaaaaaaaaaULL : z;
}

struct AssayonGen {
  std::uint64_t seed = 0;
  std::uint64_t gamma = goldenGamma;

  friend constexpr bool operator==(const AssayonGen&, const AssayonGen&) = default;
};

// The first half keeps the gamma; the second starts a new sequence.
constexpr AssayonGen left(const AssayonGen& r) noexcept { return {r.seed + 2 * r.gamma, r.gamma}; }
constexpr AssayonGen right(const AssayonGen& r) noexcept {
  return {mix64(r.seed + r.gamma), mixGamma(r.seed + 2 * r.gamma)};
}
constexpr std::pair<AssayonGen, AssayonGen> split(const AssayonGen& r) noexcept { return {left(r), right(r)}; }

constexpr AssayonGen mkAssayonGen(std::int64_t n) noexcept {
  const auto u = static_cast<std::uint64_t>(n);
  return {mix64(u), mixGamma(u + goldenGamma)};
}

// A fresh seed split off the process-wide generator in one atomic update
// (the generator becomes its left half, the caller gets the right half).
ASSAYON_API AssayonGen newAssayonGen();

// ---- the random-number interface -----------------------------------------------

// One generator step: the next output and the successor seed. The step
// adds gamma | 1, which is the gamma itself for every seed the library
// makes: an odd step runs through all 2^64 states before it repeats. A
// gamma divisible by 2^k, possible only in a seed built by hand, would
// repeat within 2^(64-k) steps (gamma 0: one word for ever), and the
// mask-and-reject loops, which take their words from this step, could spin
// on a rejected cycle for ever. The successor keeps the gamma as given.
constexpr std::pair<std::uint64_t, AssayonGen> genWord64(const AssayonGen& r) noexcept {
  const std::uint64_t s = r.seed + (r.gamma | 1U);
  return {mix64(s), AssayonGen{s, r.gamma}};
}
namespace internal {
// One step's output converted to W.
template <class W>
constexpr std::pair<W, AssayonGen> genWordAs(const AssayonGen& r) noexcept {
  auto [w, g] = genWord64(r);
  return {static_cast<W>(w), g};
}
}  // namespace internal
constexpr std::pair<std::uint8_t, AssayonGen> genWord8(const AssayonGen& r) noexcept {
  return internal::genWordAs<std::uint8_t>(r);
}
constexpr std::pair<std::uint16_t, AssayonGen> genWord16(const AssayonGen& r) noexcept {
  return internal::genWordAs<std::uint16_t>(r);
}
constexpr std::pair<std::uint32_t, AssayonGen> genWord32(const AssayonGen& r) noexcept {
  return internal::genWordAs<std::uint32_t>(r);
}
constexpr std::pair<std::int64_t, AssayonGen> next(const AssayonGen& r) noexcept {
  return internal::genWordAs<std::int64_t>(r);
}

// Uniform in 0..m by mask and reject; the mask covers (m | 1).
constexpr std::pair<std::uint64_t, AssayonGen> genWord64R(std::uint64_t m, AssayonGen r) noexcept {
  const std::uint64_t mask = ~std::uint64_t{0} >> std::countl_zero(m | 1U);
  for (;;) {
    auto [w, g] = genWord64(r);
    const std::uint64_t v = w & mask;
    if (v <= m) return {v, g};
    r = g;
  }
}
constexpr std::pair<std::uint32_t, AssayonGen> genWord32R(std::uint32_t m, AssayonGen r) noexcept {
  const std::uint32_t mask = ~std::uint32_t{0} >> std::countl_zero(static_cast<std::uint32_t>(m | 1U));
  for (;;) {
    auto [w, g] = genWord32(r);
    const std::uint32_t v = w & mask;
    if (v <= m) return {v, g};
    r = g;
  }
}

// max(n, 0) random bytes, each output word laid down least significant first.
ASSAYON_API std::pair<std::vector<std::uint8_t>, AssayonGen> genShortByteString(long long n, AssayonGen r);

constexpr std::pair<std::int64_t, std::int64_t> genRange(const AssayonGen&) noexcept {
  return {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
}

// Applies a step of the generator state (state -> (value, state)).
template <class F>
auto wrapAssayonGen(F&& f, const AssayonGen& r) {
  return std::forward<F>(f)(r);
}

// ---- perturbing a seed by an integer ---------------------------------------------

// A splittable seed: free functions left(s) and right(s).
template <class S>
concept Splittable = requires(const S& s) {
  { left(s) } -> std::convertible_to<S>;
  { right(s) } -> std::convertible_to<S>;
};

namespace internal {
// The Elias-gamma walk of m >= 1 from g: k lefts, then one step per bit.
template <Splittable S>
S gammaWalk(std::uint64_t m, S g) {
  const int k = 63 - std::countl_zero(m);
  for (int i = 0; i < k; ++i) g = left(g);
  for (int i = k; i >= 0; --i) g = ((m >> i) & 1U) ? right(g) : left(g);
  return g;
}
}  // namespace internal

// n >= 1 walks m = n from left(r); n <= 0 walks m = 1 - n from right(r).
template <Splittable S>
S integerVariant(const platform::Integer& n, const S& r) {
  const bool pos = n.signum() > 0;
  const platform::Integer m = pos ? n : platform::Integer(1) - n;
  S g = pos ? left(r) : right(r);
  if (auto small = m.to<std::uint64_t>()) return internal::gammaWalk(*small, g);
  const std::uint64_t k = m.bitLength() - 1;
  for (std::uint64_t i = 0; i < k; ++i) g = left(g);
  for (std::uint64_t i = k + 1; i-- > 0;) g = m.testBit(i) ? right(g) : left(g);
  return g;
}

// The same walk for a machine integer of any width, without a big integer.
template <std::integral T, Splittable S>
S integerVariant(T n, const S& r) {
  if constexpr (std::is_signed_v<T>) {
    if (n >= 1) return internal::gammaWalk(static_cast<std::uint64_t>(n), left(r));
    // 1 - n for n <= 0 is at most 2^63 + 1.
    return internal::gammaWalk(std::uint64_t{1} + (std::uint64_t{0} - static_cast<std::uint64_t>(n)), right(r));
  } else {
    if (n >= 1) return internal::gammaWalk(static_cast<std::uint64_t>(n), left(r));
    return internal::gammaWalk(1, right(r));
  }
}

// ---- text form -------------------------------------------------------------

// "SMGen <seed> <gamma>" in decimal, parenthesised above precedence 10.
// Reading gives no parse for an even gamma, which no seed of the library
// has (a seed built by hand with one prints a text that does not read back).
ASSAYON_API void showsPrecAssayonGen(int prec, const AssayonGen& r, std::string& out);
ASSAYON_API platform::Readings<AssayonGen> readsPrecAssayonGen(int prec, std::string_view in);

}  // namespace assayon

template <>
struct platform::Show<assayon::AssayonGen> {
  static void showsPrec(int prec, const assayon::AssayonGen& r, std::string& out) {
    assayon::showsPrecAssayonGen(prec, r, out);
  }
};
template <>
struct platform::Read<assayon::AssayonGen> {
  static platform::Readings<assayon::AssayonGen> readsPrec(int prec, std::string_view in) {
    return assayon::readsPrecAssayonGen(prec, in);
  }
};
