#pragma once
// Unicode superscript and subscript characters, and a small markup that
// raises or lowers parts of a text.

#include <platform/core/export.hpp>

#include <string>
#include <string_view>

namespace raiselower {

// The superscript form of `c` (digits, + - = ( ), most ASCII letters), or
// `c` itself when it has none. Case is never folded: 'C' has no form.
RAISELOWER_API char32_t superscript(char32_t c) noexcept;

// The subscript form of `c` (digits, + - = ( ), a e i o r u v x), or `c`
// itself when it has none.
RAISELOWER_API char32_t subscript(char32_t c) noexcept;

// Rewrites a text in one pass from left to right:
//   ^c and _c     raise or lower the single character c (the marker is dropped);
//   ^{...} _{...} raise or lower everything up to the first '}' after the
//                 '{'; inside a group nothing is markup and groups do not nest;
//   a marker at the very end of the text is copied unchanged.
// A group whose '}' never comes is not markup: its marker, the '{' and the
// rest of the text are copied unchanged.
RAISELOWER_API std::u32string formatRaiselower(std::u32string_view text);

// The same over UTF-8 text; ill-formed input bytes become U+FFFD.
RAISELOWER_API std::string formatRaiselower(std::string_view utf8);

}  // namespace raiselower
