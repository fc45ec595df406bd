// The process's random seed source (seeded once from the device and the clock,
// split under a lock), random byte strings, and the seed's printed and read forms.
#include "Random.hpp"

#include <platform/forms/read.hpp>

#include <chrono>
#include <mutex>
#include <random>

namespace assayon {

namespace {
struct ProcessGen {
  std::mutex mutex;
  AssayonGen gen;
  ProcessGen() {
    std::random_device rd;
    const auto t = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint64_t a = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    gen = mkAssayonGen(static_cast<std::int64_t>(a ^ mix64(t)));
  }
};
ProcessGen& processGen() {
  static ProcessGen g;
  return g;
}
}  // namespace

AssayonGen newAssayonGen() {
  ProcessGen& p = processGen();
  std::lock_guard<std::mutex> lock(p.mutex);
  const AssayonGen fresh = right(p.gen);
  p.gen = left(p.gen);
  return fresh;
}

std::pair<std::vector<std::uint8_t>, AssayonGen> genShortByteString(long long n, AssayonGen r) {
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  std::vector<std::uint8_t> out;
  out.reserve(count);
  while (out.size() < count) {
    auto [w, g] = genWord64(r);
    r = g;
    for (int i = 0; i < 8 && out.size() < count; ++i) out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
  }
  return {std::move(out), r};
}

void showsPrecAssayonGen(int prec, const AssayonGen& r, std::string& out) {
  platform::showParen(prec > platform::appPrec, out, [&] {
    out += "SMGen ";
    out += std::to_string(r.seed);
    out.push_back(' ');
    out += std::to_string(r.gamma);
  });
}

platform::Readings<AssayonGen> readsPrecAssayonGen(int prec, std::string_view in) {
  auto out = platform::readConstructor<AssayonGen, std::uint64_t, std::uint64_t>(
      prec, in, "SMGen", [](std::tuple<std::uint64_t, std::uint64_t> t) {
        return AssayonGen{std::get<0>(t), std::get<1>(t)};
      });
  std::erase_if(out, [](const auto& reading) { return (reading.first.gamma & 1U) == 0; });
  return out;
}

}  // namespace assayon
