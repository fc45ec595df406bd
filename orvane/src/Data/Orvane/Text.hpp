#pragma once
// JSON as text rather than bytes.
//
// `encodeToTextBuilder` renders the value's Value (toJSON) compactly: no
// whitespace; object members in key order; strings escaped as \" \\ \n \r
// \t and \u00xx (lower-case hexadecimal) for the other control characters,
// everything else unchanged. A number with exponent 0 or above is written
// out in full ("100" for 1e2), one with a negative exponent in the general
// notation of decimals ("1.0" for 10e-1). A number whose full form would
// pass `maxFixedDigits` digits is written in the general notation too, so
// that 1e1000000000 cannot make a gigabyte of zeros. The text is made chunk
// by chunk as it is read.
//
// `encodeToLazyText` is the UTF-8 reading of `encode`'s bytes (toEncoding);
// bytes that are not UTF-8 (from unsafeToEncoding) raise
// platform::DecodeException when the reader reaches them.

#include <Data/Orvane/Types/Internal.hpp>
#include <Data/Orvane/Types/ToJSON.hpp>

#include <platform/core/export.hpp>
#include <platform/text/text.hpp>

#include <cstddef>

namespace orvane {

// The most digits a number is written out with in full.
inline constexpr std::size_t maxFixedDigits = 100000;

namespace internal {
// The rendering of a Value, made on demand.
ORVANE_API platform::LazyText renderValue(const Value& v);
}  // namespace internal

template <class T>
platform::LazyText encodeToTextBuilder(const T& x) {
  return internal::renderValue(toJSON(x));
}

template <class T>
platform::LazyText encodeToLazyText(const T& x) {
  return platform::LazyText::decodeUtf8(encode(x));
}

}  // namespace orvane
