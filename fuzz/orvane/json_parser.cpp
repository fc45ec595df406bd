// The JSON text parsers against each other: the eager parser over the whole
// input is the oracle for the on-demand parser and for the eager parser fed
// the same input in pieces cut at points the input chooses. An accepted
// document is written and parsed back to an equal value.
#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Parser.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

using orvane::internal::ParseResult;

namespace {

bool same(const ParseResult& a, const ParseResult& b) {
  if (a.ok != b.ok || a.position != b.position) return false;
  return a.ok ? a.value == b.value : a.contexts == b.contexts && a.message == b.message;
}

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks two cut points; the rest is the document.
  if (size == 0) return 0;
  const std::size_t cutSeed = data[0];
  const std::span<const std::uint8_t> input(data + 1, size - 1);
  const std::size_t n = input.size();

  const ParseResult eager = orvane::jsonEOF_().runStrict(input);
  require(same(orvane::jsonEOF().runStrict(input), eager), "on demand");

  const std::size_t a = n == 0 ? 0 : (cutSeed * 7) % (n + 1);
  const std::size_t b = n == 0 ? 0 : a + (cutSeed % (n - a + 1));
  std::vector<platform::Bytes> pieces;
  for (auto [from, to] : {std::pair{std::size_t{0}, a}, std::pair{a, b}, std::pair{b, n}})
    pieces.push_back(platform::Bytes::copy(input.subspan(from, to - from)));
  require(same(orvane::jsonEOF_().runLazy(platform::LazyBytes::fromChunks(pieces)), eager), "pieces");

  if (eager) {
    const platform::Bytes out = orvane::encoding::value(eager.value).toBytes();
    const ParseResult back = orvane::jsonEOF_().runStrict(out.span());
    require(back && back.value == eager.value, "written and parsed back");
  }
  return 0;
}
