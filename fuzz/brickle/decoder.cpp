// brickle's decoder over a compound type: the whole input in one piece is
// the oracle for the same input fed at cut points the input chooses, and
// for the lazy and direct decoders. A decoded value is written and read back.
#include <Data/Serialize.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Doc = std::vector<std::pair<std::string, std::optional<std::map<std::int32_t, double>>>>;

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
  }
}

// Kind, message or written value, and the bytes consumed of the `fed` bytes
// that the decoder was given (a run that ends early is not given the rest).
std::string outcome(const brickle::Result<Doc>& r, std::size_t fed) {
  std::string out = std::to_string(static_cast<int>(r.kind())) + " ";
  if (r) {
    const platform::Bytes b = brickle::encode(r.value());
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
  } else {
    out += r.message();
  }
  return out + " consumed " + std::to_string(fed - r.rest().size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t seed = data[0];
  const platform::Bytes input = platform::Bytes::copy(std::span<const std::uint8_t>(data + 1, size - 1));
  const std::size_t n = input.size();
  const auto g = brickle::Serialize<Doc>::get();
  const platform::Bytes none;

  brickle::Result<Doc> whole = brickle::runGetPartial(g, input);
  if (whole.isPartial()) whole = whole.feed(none);
  const std::size_t a = (seed * 13) % (n + 1), b = a + (seed % (n - a + 1));
  brickle::Result<Doc> cut = brickle::runGetPartial(g, input.slice(0, a));
  std::size_t fed = a;
  // An empty chunk means the end of the input: only non-empty pieces are fed.
  for (auto [from, to] : {std::pair{a, b}, std::pair{b, n}}) {
    if (cut.isPartial() && to > from) {
      cut = cut.feed(input.slice(from, to - from));
      fed = to;
    }
  }
  if (cut.isPartial()) cut = cut.feed(none);
  if (outcome(cut, fed) != outcome(whole, n)) {
    std::fprintf(stderr, "whole: %s\ncut at %zu, %zu: %s\n", outcome(whole, n).c_str(), a, b, outcome(cut, fed).c_str());
    require(false, "fed in pieces");
  }

  const auto strict = brickle::decode<Doc>(input);
  require(strict.isRight() == whole.isDone(), "direct decoder");
  if (whole) {
    require(brickle::encode(strict.right()) == brickle::encode(whole.value()), "direct decoder value");
    const auto back = brickle::decode<Doc>(brickle::encode(whole.value()));
    require(back.isRight() && brickle::encode(back.right()) == brickle::encode(whole.value()), "written and read back");
  }
  return 0;
}
