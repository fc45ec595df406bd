// The shortest printed form of doubles and floats (platform::writeShortest,
// shortestDigits) against a reference built on std::to_chars: every float
// (all 2^32 bit patterns), random doubles (uniform bit patterns, and bit
// patterns of the fixed-notation range) and the edge classes (subnormals,
// powers of two and ten and their neighbours, exact short decimals: x / 1024,
// two-decimal prices, integers, n × 10^k, significands times small powers
// of two). Every value's printed form is compared; one in eight also has
// its shortestDigits read back. Not a
// benchmark: it prints the values compared and the mismatches of each class
// and exits non-zero on any.
//   shortest_check [random doubles, default 10^9] [threads, default 8] [float stride, default 1]

#include <platform/numeric/floatfmt.hpp>

#include <atomic>
#include <bit>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The printed style of platform/numeric/floatfmt.hpp from to_chars's
// shortest scientific digits.
template <class F>
std::string reference(F x) {
  const bool negative = std::signbit(x);
  std::string out = negative ? "-" : "";
  if (x == 0 || !std::isfinite(x)) return out + "0.0";
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  const std::string_view t(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = t.find('e');
  std::string digits;
  for (const char c : t.substr(0, e))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  long long sci = 0;
  std::from_chars(t.data() + e + 1 + (t[e + 1] == '+'), t.data() + t.size(), sci);
  if (sci >= -1 && sci <= 6) {
    const auto whole = static_cast<std::size_t>(sci + 1);
    if (whole == 0) return out + "0." + digits;
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0') + ".0";
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
  }
  return out + digits[0] + "." + (digits.size() > 1 ? digits.substr(1) : "0") + "e" + std::to_string(sci);
}

struct Counts {
  std::atomic<std::uint64_t> compared{0}, mismatched{0};
};
std::mutex printLock;

template <class F>
void check(F x, Counts& c) {
  char buf[platform::kShortestMax];
  const std::string_view got(buf, static_cast<std::size_t>(platform::writeShortest(buf, x) - buf));
  const std::string want = reference(x);
  bool ok = got == want;
  // The digits' own check reads them back, slowly: one value in eight.
  if (ok && std::isfinite(x) && x != 0 && (std::bit_cast<std::conditional_t<sizeof(F) == 8, std::uint64_t, std::uint32_t>>(x) * 0x9E3779B9U >> 29 & 7) == 0) {
    // The digits and exponent agree with the printed form: 0.D × 10^exponent.
    const platform::ShortestDigits d = platform::shortestDigits(x);
    char r[64];
    std::snprintf(r, sizeof r, "%s%.*se%d", std::signbit(x) ? "-" : "", d.length, d.buffer, d.exponent);
    const std::string text = std::string(r).insert(std::signbit(x) ? 1 : 0, "0.");
    F back;
    if constexpr (sizeof(F) == 8)
      back = std::strtod(text.c_str(), nullptr);
    else
      back = std::strtof(text.c_str(), nullptr);
    ok = back == x && d.length > 0 && d.buffer[0] != '0' && d.buffer[d.length - 1] != '0';
  }
  c.compared.fetch_add(1, std::memory_order_relaxed);
  if (!ok && c.mismatched.fetch_add(1) < 20) {
    const std::lock_guard<std::mutex> l(printLock);
    std::printf("  mismatch: bits %016" PRIx64 ": got %.*s, want %s\n",
                static_cast<std::uint64_t>(std::bit_cast<std::conditional_t<sizeof(F) == 8, std::uint64_t, std::uint32_t>>(x)),
                static_cast<int>(got.size()), got.data(), want.c_str());
  }
}

// Runs body(i, counts) for i in [0, n) over the threads, in blocks.
void parallel(const char* name, std::uint64_t n, unsigned threads, const std::function<void(std::uint64_t, Counts&)>& body,
              bool& failed) {
  Counts c;
  std::atomic<std::uint64_t> next{0};
  constexpr std::uint64_t block = 1 << 16;
  const auto work = [&] {
    for (;;) {
      const std::uint64_t b = next.fetch_add(block);
      if (b >= n) return;
      const std::uint64_t e = std::min(n, b + block);
      for (std::uint64_t i = b; i < e; ++i) body(i, c);
    }
  };
  // One thread: no thread started (some emulators cannot).
  std::vector<std::thread> ts;
  for (unsigned t = 1; t < threads; ++t) ts.emplace_back(work);
  work();
  for (auto& t : ts) t.join();
  std::printf("%-44s %14" PRIu64 " compared %8" PRIu64 " mismatched\n", name, c.compared.load(), c.mismatched.load());
  std::fflush(stdout);
  if (c.mismatched.load() != 0) failed = true;
}

std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

double d(std::uint64_t b) { return std::bit_cast<double>(b); }

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t randomDoubles = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000000ULL;
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 8;
  // Every float bit pattern, or every stride-th one.
  const std::uint64_t floatStride = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  bool failed = false;

  parallel("doubles: uniform random bit patterns", randomDoubles, threads,
           [](std::uint64_t i, Counts& c) { check(d(mix(i)), c); }, failed);
  // Bit patterns with the exponents of 0.0625 .. 2^24 (the fixed notation).
  parallel("doubles: random, exponents of the fixed form", randomDoubles / 5, threads,
           [](std::uint64_t i, Counts& c) {
             const std::uint64_t r = mix(i ^ 0x5555555555555555ULL);
             const std::uint64_t be = 1019 + (r >> 59) % 28;
             check(d((r & ((std::uint64_t{1} << 52) - 1)) | (be << 52) | (r >> 63 << 63)), c);
           }, failed);
  parallel("doubles: subnormals with significands < 2^24", std::uint64_t{1} << 24, threads,
           [](std::uint64_t i, Counts& c) { check(d(i), c); }, failed);
  parallel("doubles: random subnormals", 50000000, threads,
           [](std::uint64_t i, Counts& c) { check(d(mix(i + 77) & ((std::uint64_t{1} << 52) - 1)), c); }, failed);
  parallel("doubles: powers of two, 64 neighbours each side", 2098 * 129, threads,
           [](std::uint64_t i, Counts& c) {
             const std::uint64_t p = i / 129;
             const auto off = static_cast<std::int64_t>(i % 129) - 64;
             const std::uint64_t base = p < 52 ? std::uint64_t{1} << p : (p - 51) << 52;  // subnormal or normal
             check(d(base + static_cast<std::uint64_t>(off)), c);
           }, failed);
  parallel("doubles: powers of ten, 64 neighbours each side", 632 * 129, threads,
           [](std::uint64_t i, Counts& c) {
             const int e = static_cast<int>(i / 129) - 323;
             const auto off = static_cast<std::int64_t>(i % 129) - 64;
             const double p = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
             check(d(std::bit_cast<std::uint64_t>(p) + static_cast<std::uint64_t>(off)), c);
           }, failed);
  parallel("doubles: x / 1024 for x < 10^8", 100000000, threads,
           [](std::uint64_t i, Counts& c) { check(static_cast<double>(i) / 1024.0, c); }, failed);
  parallel("doubles: two-decimal prices n / 100, n < 10^8", 100000000, threads,
           [](std::uint64_t i, Counts& c) { check(static_cast<double>(i) / 100.0, c); }, failed);
  parallel("doubles: n x 10^k, n < 10^6, -30 <= k <= 30", 1000000ULL * 61, threads,
           [](std::uint64_t i, Counts& c) {
             const std::string s = std::to_string(i / 61) + "e" + std::to_string(static_cast<int>(i % 61) - 30);
             check(std::strtod(s.c_str(), nullptr), c);
           }, failed);
  parallel("doubles: integers below 2^27 and near 2^53", (std::uint64_t{1} << 27) + 2000000, threads,
           [](std::uint64_t i, Counts& c) {
             const std::uint64_t n = i < (std::uint64_t{1} << 27) ? i : (std::uint64_t{1} << 53) - 1000000 + (i - (std::uint64_t{1} << 27));
             check(static_cast<double>(n), c);
             check(-static_cast<double>(n), c);
           }, failed);
  // Significands times 2^q for small q (integers from 2^53), multiples of
  // powers of five among them: x × 10^-k and its interval's ends are whole
  // numbers, halves or tenths at the scale the digits are chosen at.
  parallel("doubles: c x 2^q, 1 <= q <= 12, c multiples of 5^j", 50000000, threads,
           [](std::uint64_t i, Counts& c) {
             const std::uint64_t r = mix(i ^ 0x3C3C3C3C3C3C3C3CULL);
             constexpr std::uint64_t fives[] = {1, 5, 25, 125, 625, 3125};
             const std::uint64_t f = fives[r % 6];
             std::uint64_t m = (std::uint64_t{1} << 52) + 10000 + (r >> 8) % ((std::uint64_t{1} << 52) - 20000);
             m -= m % f;
             check(std::ldexp(static_cast<double>(m), static_cast<int>(1 + (r >> 3) % 12)), c);
           }, failed);
  parallel(floatStride == 1 ? "floats: every bit pattern" : "floats: every stride-th bit pattern",
           ((std::uint64_t{1} << 32) + floatStride - 1) / floatStride, threads,
           [floatStride](std::uint64_t i, Counts& c) {
             check(std::bit_cast<float>(static_cast<std::uint32_t>(i * floatStride)), c);
           }, failed);
  std::printf(failed ? "MISMATCHES\n" : "all equal\n");
  return failed ? 1 : 0;
}
