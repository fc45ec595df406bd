// The JSON text parsers against each other: the eager parser over the whole
// input is the oracle for the on-demand parser and for the eager parser fed
// the same input in pieces cut at points the input chooses, for the token
// road (strict and over the same pieces) and for the pull reader's skip:
// each accepts exactly what it accepts, to an equal value, ending where the
// value ends. An accepted document is written and parsed back to an equal
// value. The typed entry
// points decoding a record type (its generic and its generated decoder) and
// a recursive type, strict and over the same pieces, give the outcome of the
// value road: the document parsed to a Value, then the type's parseJSON.
#include <Data/Orvane.hpp>
#include <Data/Orvane/Decoding.hpp>
#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Mintcast.hpp>
#include <Data/Orvane/Parser.hpp>

#include <typed_road.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzed {
struct Item {
  std::string sku;
  long long qty;
  double price;
};
PLATFORM_RECORD(Item, "Fuzz", sku, qty, price)
// One record twice: decoded generically, and by generated decoders.
#define FUZZ_ORDER_(NAME)                                                   \
  struct NAME {                                                             \
    long long id;                                                           \
    std::string customer;                                                   \
    std::optional<double> total;                                            \
    bool paid;                                                              \
    std::vector<Item> items;                                                \
    std::vector<std::string> tags;                                          \
  };                                                                        \
  PLATFORM_RECORD(NAME, "Fuzz", id, customer, total, paid, items, tags)
FUZZ_ORDER_(Order)
FUZZ_ORDER_(GenOrder)
#undef FUZZ_ORDER_
struct Tree {
  long long v;
  std::vector<Tree> kids;
};
PLATFORM_RECORD(Tree, "Fuzz", v, kids)
}  // namespace fuzzed

ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions, fuzzed::GenOrder)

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

// The token road over the cursor against the value parser: the same
// acceptance and value, the value ending at `end` (total: the input's size).
void tokenRoadAgrees(orvane::internal::tokenizer::Cursor c, const ParseResult& eager, std::size_t end,
                     std::size_t total) {
  orvane::internal::TokenDecode d = orvane::internal::decodeTokens(std::move(c));
  const std::size_t at = total - d.rest.lazyRest().toStrict().size();
  const bool ok = d.ok && orvane::internal::tokenizer::onlySpaceLeft(d.rest);
  require(ok == eager.ok, "token road accepts what the value parser accepts");
  if (ok) require(d.value == eager.value && at == end, "token road: value and end");
}

template <class T>
void typedAgree(std::string_view doc, const std::vector<suite_test::LazyInput>& cuts, const char* type) {
  const std::vector<std::string> d = suite_test::typedRoadDisagreements<T>(doc, cuts);
  for (const std::string& line : d) std::fprintf(stderr, "%s: %s\n", type, line.c_str());
  require(d.empty(), "typed entry points against the value road");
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
  const platform::LazyBytes lazy = platform::LazyBytes::fromChunks(pieces);
  require(same(orvane::jsonEOF_().runLazy(lazy), eager), "pieces");

  const std::size_t end = orvane::json_().runStrict(input).position;
  tokenRoadAgrees(orvane::internal::borrowed(input), eager, end, n);
  tokenRoadAgrees(orvane::internal::tokenizer::Cursor(lazy), eager, end, n);
  for (const auto& decoded : {orvane::decoding::eitherDecodeStrict<orvane::Value>(input),
                              orvane::decoding::eitherDecode<orvane::Value>(lazy)})
    require(decoded.isRight() == eager.ok && (!eager.ok || decoded.right() == eager.value),
            "the token road's entry points, strict and in the same pieces");
  orvane::Reader reader(input);
  const bool skipped = reader.skip() && reader.position() == input.data() + end && reader.atEnd();
  require(skipped == eager.ok, "Reader::skip accepts what the value parser accepts, to the value's end");

  const std::string_view doc(reinterpret_cast<const char*>(input.data()), n);
  const std::vector<suite_test::LazyInput> cuts = {{"in three pieces", lazy}};
  typedAgree<fuzzed::Order>(doc, cuts, "Order");
  typedAgree<fuzzed::GenOrder>(doc, cuts, "GenOrder");
  typedAgree<fuzzed::Tree>(doc, cuts, "Tree");

  if (eager) {
    const platform::Bytes out = orvane::encoding::value(eager.value).toBytes();
    const ParseResult back = orvane::jsonEOF_().runStrict(out.span());
    require(back && back.value == eager.value, "written and parsed back");
  }
  return 0;
}
