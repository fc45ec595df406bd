// Test data of characters and texts (a part of <Test/Assayon/Arbitrary.hpp>,
// which includes it):
//   char32_t        ASCII 3 : any assigned code point that is no surrogate 1;
//                   shrinkChar (by the six-part stamp: lower, upper, digit,
//                   space, blank, code point)
//   std::u32string  a list of characters
//   std::string     UTF-8: a list of characters, encoded (surrogates become
//                   U+FFFD); shrunk through the characters it decodes to
// with arbitraryASCIIChar, arbitraryUnicodeChar, arbitraryPrintableChar and
// coarbitraryShow (the text co-generator over a value's printed form). A
// text perturbs by the list rule over its code points.

// A part of <Test/Assayon/Arbitrary.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Test/Assayon/Arbitrary.hpp>
#ifndef TEST_ASSAYON_ARBITRARY_TEXTS_HPP
#define TEST_ASSAYON_ARBITRARY_TEXTS_HPP

#include <platform/text/unicode.hpp>
#include <platform/text/utf8.hpp>

#include <string>
#include <vector>

namespace assayon {

// ---- characters --------------------------------------------------------------------------

ASSAYON_API Gen<char32_t> arbitraryASCIIChar();
ASSAYON_API bool isAssignedScalar(char32_t c);
ASSAYON_API Gen<char32_t> arbitraryUnicodeChar();

// The six-part stamp: lower, upper, digit, space, blank, code point.
ASSAYON_API Shrinks<char32_t> shrinkChar(char32_t c);

template <>
struct Arbitrary<char32_t> {
  ASSAYON_API static Gen<char32_t> arbitrary();
  static Shrinks<char32_t> shrink(char32_t c) { return shrinkChar(c); }
};

ASSAYON_API Gen<char32_t> arbitraryPrintableChar();

template <>
struct CoArbitrary<char32_t> {
  static AssayonGen perturb(char32_t c, const AssayonGen& r, long long) {
    return integerVariant(static_cast<long long>(c), r);
  }
};

template <>
struct Arbitrary<std::u32string>
    : internal::ThroughList<std::u32string, char32_t, internal::RangeFrom<std::u32string>, internal::ToVector<char32_t>> {
};
namespace internal {
struct Utf8From {
  std::string operator()(const std::vector<char32_t>& cs) const {
    return platform::utf8::encode(std::u32string_view(cs.data(), cs.size()));
  }
};
struct Utf8To {
  std::vector<char32_t> operator()(const std::string& s) const {
    const std::u32string cs = platform::utf8::decodeLenient(s);
    return std::vector<char32_t>(cs.begin(), cs.end());
  }
};
}  // namespace internal
// UTF-8 text: a list of characters, encoded (surrogates become U+FFFD).
template <>
struct Arbitrary<std::string> : internal::ThroughList<std::string, char32_t, internal::Utf8From, internal::Utf8To> {};

template <>
struct CoArbitrary<std::u32string> {
  ASSAYON_API static AssayonGen perturb(const std::u32string& xs, const AssayonGen& r, long long n);
};
template <>
struct CoArbitrary<std::string> {
  ASSAYON_API static AssayonGen perturb(const std::string& s, const AssayonGen& r, long long n);
};

// The string co-generator over the text form of x.
template <class T, class B>
Gen<B> coarbitraryShow(const T& x, Gen<B> g) {
  const std::u32string cs = platform::utf8::decodeLenient(platform::show(x));
  return Gen<B>([cs, g = std::move(g)](const AssayonGen& r, long long n) { return g.unGen(perturbElements(cs, r, n), n); });
}

}  // namespace assayon

#endif  // TEST_ASSAYON_ARBITRARY_TEXTS_HPP
