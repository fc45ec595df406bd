// The lazy entry points take their input piece by piece: a text that fails
// at its first bytes answers without reading on, and a successful decode
// holds little more than its value. The heap in use is measured through
// the replaced global allocation functions.

#include <Data/Orvane.hpp>

#include <gtest/gtest.h>

#include <heap_in_use.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using heap_in_use::transient;
using namespace orvane;

constexpr std::size_t pieceSize = 64 * 1024;

// Thrown by a stream read much further than its failure needs.
struct ReadTooFar : std::runtime_error {
  ReadTooFar() : std::runtime_error("the stream was read 64 pieces far") {}
};

// `head` as the first piece, then pieces of "1," without end; `pieces`
// counts the pieces produced. (After 64 pieces the stream throws, so that
// a decoder that reads on fails here instead of running out of memory.)
platform::LazyBytes endless(const std::string& head, std::shared_ptr<int> pieces) {
  std::string filler;
  while (filler.size() < pieceSize) filler += "1,";
  const platform::Bytes more = platform::Bytes::copy(filler);
  return platform::LazyBytes::generate([=]() -> std::optional<platform::Bytes> {
    const int n = (*pieces)++;
    if (n == 64) throw ReadTooFar();
    return n == 0 ? platform::Bytes::copy(head) : more;
  });
}

// Every lazy entry point over the stream after `head`: the failure text of
// its road's own reading, which stops at the failure (the value road's; the
// token road's for decoding::), nothing for the decode forms; with at most
// a few pieces read.
template <class T>
void failsEarlyEverywhere(const std::string& head) {
  SCOPED_TRACE(head);
  using In = const platform::LazyBytes&;
  const auto either = [](platform::Either<std::string, T>&& r) { return r.isLeft() ? r.left() : "decoded"; };
  const auto optional = [](std::optional<T>&& r) { return std::string(r ? "decoded" : "nothing"); };
  const auto thrown = [](auto&& f) {
    try {
      f();
    } catch (const OrvaneException& e) {
      return e.message();
    }
    return std::string("decoded");
  };
  const auto want = [&](const ValueParser& p) {
    return either(internal::eitherDecodeLazyViaValue<T>(p, endless(head, std::make_shared<int>(0))));
  };
  const std::string plain = want(jsonEOF()), primed = want(jsonEOF_());
  const std::string tokens =
      either(internal::tokenRoad<T>(internal::tokenizer::Cursor(endless(head, std::make_shared<int>(0)))));
  ASSERT_EQ(plain.rfind("Error in $: ", 0), 0u) << plain;
  const struct {
    const char* entry;
    std::function<std::string(In)> run;
    std::string outcome;
  } entries[] = {
      {"eitherDecode", [&](In in) { return either(eitherDecode<T>(in)); }, plain},
      {"eitherDecode_", [&](In in) { return either(eitherDecode_<T>(in)); }, primed},
      {"decode", [&](In in) { return optional(decode<T>(in)); }, "nothing"},
      {"decode_", [&](In in) { return optional(decode_<T>(in)); }, "nothing"},
      {"throwDecode", [&](In in) { return thrown([&] { throwDecode<T>(in); }); }, plain},
      {"throwDecode_", [&](In in) { return thrown([&] { throwDecode_<T>(in); }); }, primed},
      {"decoding::eitherDecode", [&](In in) { return either(decoding::eitherDecode<T>(in)); }, tokens},
      {"decoding::decode", [&](In in) { return optional(decoding::decode<T>(in)); }, "nothing"},
      {"decoding::throwDecode", [&](In in) { return thrown([&] { decoding::throwDecode<T>(in); }); }, tokens},
      {"the value road", [&](In in) { return either(internal::eitherDecodeLazyViaValue<T>(jsonEOF(), in)); }, plain},
  };
  for (const auto& e : entries) {
    const auto pieces = std::make_shared<int>(0);
    std::string outcome;
    try {
      outcome = e.run(endless(head, pieces));
    } catch (const ReadTooFar& x) {
      outcome = x.what();
    }
    EXPECT_EQ(outcome, e.outcome) << e.entry;
    EXPECT_LE(*pieces, 3) << e.entry << ": pieces read";
  }
}

struct Pair {
  long long id;
  std::vector<int> xs;
};
PLATFORM_RECORD(Pair, "Lazy", id, xs)

TEST(LazyInput, AFailureAtTheFirstBytesAnswersWithoutReadingOn) {
  for (const char* head : {"x", "[1,x", "1 2", " {\"id\":1,\"xs\":[1,x"}) {
    failsEarlyEverywhere<int>(head);
    failsEarlyEverywhere<std::vector<int>>(head);
    failsEarlyEverywhere<Pair>(head);
  }
}

TEST(LazyInput, ASuccessfulDecodeHoldsLittleMoreThanItsValue) {
  // Whether these allocation functions see the library's allocations (a
  // sanitizer may take them over).
  if (transient([] { (void)platform::Bytes::copy(std::string(1 << 20, 'a')); }) < (1 << 20))
    GTEST_SKIP() << "the allocations are not counted here";
  // 2^17 integers, each followed by a run of spaces: 16 MiB of text for a
  // value of 1 MiB. The text is made before and handed out in slices of
  // it, so that the pieces take no heap of their own.
  constexpr std::size_t n = 1 << 17;
  std::string text = "[";
  for (std::size_t i = 0; i < n; ++i) {
    std::string x = std::to_string(i * 7919 % 1000003) + (i + 1 < n ? "," : "]");
    x.resize(128, ' ');
    text += x;
  }
  const platform::Bytes whole = platform::Bytes::copy(text);
  text = std::string();
  const auto pieces = [&] {
    auto at = std::make_shared<std::size_t>(0);
    return platform::LazyBytes::generate([whole, at]() -> std::optional<platform::Bytes> {
      if (*at >= whole.size()) return std::nullopt;
      platform::Bytes b = whole.slice(*at, pieceSize);
      *at += b.size();
      return b;
    });
  };
  using V = std::vector<long long>;
  const long long value = static_cast<long long>(n * sizeof(long long));
  // The vector's growth by doubling, the pieces' chain and a piece or two.
  const long long limit = 3 * value + 4 * static_cast<long long>(pieceSize);
  const auto check = [&](const char* entry, auto decodeOne) {
    std::optional<V> x;
    EXPECT_LE(transient([&] { x = decodeOne(pieces()); }), limit) << entry;
    ASSERT_TRUE(x) << entry;
    EXPECT_EQ(x->size(), n) << entry;
    EXPECT_EQ((*x)[n - 1], static_cast<long long>((n - 1) * 7919 % 1000003)) << entry;
  };
  const auto right = [](platform::Either<std::string, V>&& r) {
    return r.isLeft() ? std::nullopt : std::optional<V>(std::move(r).right());
  };
  check("eitherDecode", [&](const platform::LazyBytes& in) { return right(eitherDecode<V>(in)); });
  check("decode_", [](const platform::LazyBytes& in) { return decode_<V>(in); });
  check("throwDecode", [](const platform::LazyBytes& in) { return std::optional<V>(throwDecode<V>(in)); });
  check("decoding::eitherDecode", [&](const platform::LazyBytes& in) { return right(decoding::eitherDecode<V>(in)); });
}

}  // namespace
