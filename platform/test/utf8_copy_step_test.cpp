// The UTF-8 check as a step of a scanner that copies as it checks
// (detail::simd::copyCheckedUtf8), driven as the JSON writers drive it, on
// a table of texts: every byte such a scanner stops at, well-formed
// sequences at the edges of each length and range, and each kind of
// ill-formed one, at every position around the 16-byte blocks, after ASCII
// and inside runs of two-, three- and four-byte text, the text ending 0 to
// 40 bytes after, by each form of the check this processor runs. Each text
// is in a block of its own exact size, so that a read past either end is a
// fault the sanitizer build reports.

#include <platform/detail/simd.hpp>
#include <platform/text/utf8.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace simd = platform::detail::simd;
namespace utf8 = platform::utf8;

bool stopsHere(std::uint8_t b) { return b < 0x20 || b == '"' || b == '\\'; }

std::string hex(std::string_view s) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (char c : s) {
    const auto b = static_cast<std::uint8_t>(c);
    out.push_back(d[b >> 4]);
    out.push_back(d[b & 15]);
    out.push_back(' ');
  }
  return out;
}

// Runs the step as a writer does (ASCII bytes copied one by one, a stop
// byte written as '#' and itself, a byte of 0x80 and above handed to the
// step), checking what the step promises at each stop; nothing when the
// step finds the text ill-formed.
std::optional<std::string> drive(std::string_view in, simd::Utf8Form form) {
  const auto block = std::make_unique<std::uint8_t[]>(in.size());
  std::copy(in.begin(), in.end(), block.get());
  const std::uint8_t* p = block.get();
  const std::uint8_t* const e = p + in.size();
  std::vector<std::uint8_t> out(in.size() * 2 + 1);
  std::uint8_t* o = out.data();
  while (p < e) {
    if (*p >= 0x80) {
      const std::uint8_t* const stop = simd::copyCheckedUtf8By(form, o, p, e);
      if (stop == nullptr) return std::nullopt;
      EXPECT_GT(stop, p) << hex(in);
      EXPECT_LE(stop, e) << hex(in);
      if (stop <= p || stop > e) return std::nullopt;
      // Whole sequences before the stop; at it, a stop byte, the end, or
      // (after ASCII) anything.
      EXPECT_EQ(utf8::validPrefix(p, static_cast<std::size_t>(stop - p)), static_cast<std::size_t>(stop - p)) << hex(in);
      EXPECT_TRUE(stop == e || stopsHere(*stop) || stop[-1] < 0x80) << hex(in);
      o += stop - p;
      p = stop;
    } else if (stopsHere(*p)) {
      *o++ = '#';
      *o++ = *p++;
    } else {
      *o++ = *p++;
    }
  }
  return std::string(out.begin(), out.begin() + (o - out.data()));
}

TEST(Utf8CopyStep, CopiesWellFormedTextAndRefusesEveryIllFormedOne) {
  std::vector<std::string> pieces;
  for (int c = 0; c < 0x20; ++c) pieces.emplace_back(1, static_cast<char>(c));
  for (const char* x : {"\"", "\\", "\x7f",
                        // well-formed
                        "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xBF\xBF",
                        "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF",
                        // ill-formed
                        "\x80", "\xBF", "\xC0\xAF", "\xC1\xBF", "\xC2", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF",
                        "\xE2\x82", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF0\x9F\x98", "\xFE",
                        "\xFF", "\xC3\"", "\xE2\x82\n", "\xC3\xA9\xA9", "\xE2\x82\xAC\x80"})
    pieces.emplace_back(x);
  const std::string fills[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  std::vector<simd::Utf8Form> forms = {simd::Utf8Form::blocks};
  if (simd::hasUtf8Form(simd::Utf8Form::tables)) forms.push_back(simd::Utf8Form::tables);
  if (simd::hasUtf8Form(simd::Utf8Form::wide)) forms.push_back(simd::Utf8Form::wide);
  int failures = 0;
  for (const simd::Utf8Form form : forms)
  for (const std::string& fill : fills)
    for (std::size_t at = 0; at <= 40; ++at)
      for (const std::string& piece : pieces)
        for (std::size_t tail = 0; tail <= 40; tail += tail < 20 ? 1 : 10) {
          std::string in(at % fill.size(), 'b');
          while (in.size() < at) in += fill;
          in += piece;
          for (std::size_t k = 0; k < tail; k += fill.size()) in += fill;
          std::string want;
          for (char c : in) {
            if (stopsHere(static_cast<std::uint8_t>(c))) want.push_back('#');
            want.push_back(c);
          }
          const std::optional<std::string> got = drive(in, form);
          const bool wellFormed = utf8::validPrefix(in) == in.size();
          if (got.has_value() != wellFormed || (got && *got != want)) {
            ADD_FAILURE() << (form == simd::Utf8Form::wide     ? "wide "
                              : form == simd::Utf8Form::tables ? "tables "
                                                               : "blocks ")
                          << hex(in)
                          << (got ? " copied as " + hex(*got) : std::string(" refused"));
            if (++failures == 10) return;
          }
        }
}

}  // namespace
