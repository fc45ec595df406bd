#pragma once
// Unicode character classification: general categories, the usual
// character tests and the simple (one-to-one) case mappings, from the
// Unicode character database that utf8proc carries.
//
// Values above U+10FFFF are treated as unassigned characters that no test
// accepts and no mapping changes.

#include <cstdint>
#include <string_view>

#include <utf8proc.h>

namespace platform::unicode {

// The general categories, in the standard order.
enum class GeneralCategory : std::uint8_t {
  UppercaseLetter,       // Lu
  LowercaseLetter,       // Ll
  TitlecaseLetter,       // Lt
  ModifierLetter,        // Lm
  OtherLetter,           // Lo
  NonSpacingMark,        // Mn
  SpacingCombiningMark,  // Mc
  EnclosingMark,         // Me
  DecimalNumber,         // Nd
  LetterNumber,          // Nl
  OtherNumber,           // No
  ConnectorPunctuation,  // Pc
  DashPunctuation,       // Pd
  OpenPunctuation,       // Ps
  ClosePunctuation,      // Pe
  InitialQuote,          // Pi
  FinalQuote,            // Pf
  OtherPunctuation,      // Po
  MathSymbol,            // Sm
  CurrencySymbol,        // Sc
  ModifierSymbol,        // Sk
  OtherSymbol,           // So
  Space,                 // Zs
  LineSeparator,         // Zl
  ParagraphSeparator,    // Zp
  Control,               // Cc
  Format,                // Cf
  Surrogate,             // Cs
  PrivateUse,            // Co
  NotAssigned,           // Cn
};

inline constexpr int generalCategoryCount = 30;

// The two-letter abbreviation ("Lu", "Ll", …).
constexpr std::string_view categoryCode(GeneralCategory g) noexcept {
  constexpr std::string_view codes[generalCategoryCount] = {
      "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl", "No", "Pc", "Pd", "Ps", "Pe",
      "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co", "Cn"};
  const auto i = static_cast<std::size_t>(g);
  return i < generalCategoryCount ? codes[i] : std::string_view("Cn");
}

inline GeneralCategory generalCategory(char32_t c) noexcept {
  if (c > 0x10FFFF) return GeneralCategory::NotAssigned;
  const int v = static_cast<int>(utf8proc_category(static_cast<utf8proc_int32_t>(c)));
  // utf8proc numbers Cn first and the others from 1 in the standard order.
  if (v <= 0 || v >= generalCategoryCount) return GeneralCategory::NotAssigned;
  return static_cast<GeneralCategory>(v - 1);
}

namespace detail {
inline bool categoryIn(char32_t c, GeneralCategory lo, GeneralCategory hi) noexcept {
  const auto g = generalCategory(c);
  return g >= lo && g <= hi;
}
}  // namespace detail

// Letters: Lu, Ll, Lt, Lm, Lo.
inline bool isAlpha(char32_t c) noexcept {
  return detail::categoryIn(c, GeneralCategory::UppercaseLetter, GeneralCategory::OtherLetter);
}
inline bool isLetter(char32_t c) noexcept { return isAlpha(c); }
// Marks: Mn, Mc, Me.
inline bool isMark(char32_t c) noexcept {
  return detail::categoryIn(c, GeneralCategory::NonSpacingMark, GeneralCategory::EnclosingMark);
}
// Numbers: Nd, Nl, No.
inline bool isNumber(char32_t c) noexcept {
  return detail::categoryIn(c, GeneralCategory::DecimalNumber, GeneralCategory::OtherNumber);
}
// Letters and numbers (marks excluded).
inline bool isAlphaNum(char32_t c) noexcept {
  const auto g = generalCategory(c);
  return g <= GeneralCategory::OtherLetter ||
         (g >= GeneralCategory::DecimalNumber && g <= GeneralCategory::OtherNumber);
}
inline bool isPunctuation(char32_t c) noexcept {
  return detail::categoryIn(c, GeneralCategory::ConnectorPunctuation, GeneralCategory::OtherPunctuation);
}
inline bool isSymbol(char32_t c) noexcept {
  return detail::categoryIn(c, GeneralCategory::MathSymbol, GeneralCategory::OtherSymbol);
}
inline bool isSeparator(char32_t c) noexcept {
  return detail::categoryIn(c, GeneralCategory::Space, GeneralCategory::ParagraphSeparator);
}
// Upper case: Lu and Lt (title-case letters count as upper case).
inline bool isUpper(char32_t c) noexcept {
  const auto g = generalCategory(c);
  return g == GeneralCategory::UppercaseLetter || g == GeneralCategory::TitlecaseLetter;
}
// Lower case: Ll.
inline bool isLower(char32_t c) noexcept { return generalCategory(c) == GeneralCategory::LowercaseLetter; }
inline bool isControl(char32_t c) noexcept { return generalCategory(c) == GeneralCategory::Control; }
// Printable: everything but the line and paragraph separators and the
// "other" categories (Cc, Cf, Cs, Co, Cn); the space separators print.
inline bool isPrint(char32_t c) noexcept { return generalCategory(c) <= GeneralCategory::Space; }

// White space: for code points up to U+0377 exactly tab, line feed, vertical
// tab, form feed, carriage return, space and no-break space; above, the
// space separators (Zs: U+1680, U+2000..U+200A, U+202F, U+205F, U+3000).
inline bool isSpace(char32_t c) noexcept {
  if (c <= 0x377) return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0xA0;
  return generalCategory(c) == GeneralCategory::Space;
}

// ASCII-only tests.
constexpr bool isDigit(char32_t c) noexcept { return c >= U'0' && c <= U'9'; }
constexpr bool isOctDigit(char32_t c) noexcept { return c >= U'0' && c <= U'7'; }
constexpr bool isHexDigit(char32_t c) noexcept {
  return isDigit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}
constexpr bool isAscii(char32_t c) noexcept { return c < 0x80; }
constexpr bool isLatin1(char32_t c) noexcept { return c < 0x100; }
constexpr bool isAsciiUpper(char32_t c) noexcept { return c >= U'A' && c <= U'Z'; }
constexpr bool isAsciiLower(char32_t c) noexcept { return c >= U'a' && c <= U'z'; }

// Simple case mappings of the character database (one character to one
// character; a character without a mapping maps to itself). U+00DF has no
// simple upper or title case, although utf8proc maps it to U+1E9E.
inline char32_t toUpper(char32_t c) noexcept {
  if (c > 0x10FFFF || c == 0xDF) return c;
  return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c)));
}
inline char32_t toLower(char32_t c) noexcept {
  return c > 0x10FFFF ? c : static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}
inline char32_t toTitle(char32_t c) noexcept {
  if (c > 0x10FFFF || c == 0xDF) return c;
  return static_cast<char32_t>(utf8proc_totitle(static_cast<utf8proc_int32_t>(c)));
}

}  // namespace platform::unicode
