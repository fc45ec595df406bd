// The superscript and subscript tables, character by character, and the
// formatting of text with ^{...} and _{...} groups.
#include "Raiselower.hpp"

#include <platform/text/utf8.hpp>

namespace raiselower {
namespace {

// Source characters paired position by position with their targets.
constexpr std::u32string_view superSource =
    U"0123456789+-=()abcdefghijklmnoprstuvwxyzABDEGHIJKLMNOPRTUW";
// Entries match by index, so a character added to one string needs its partner at the same index
// in the other. For example, 'n' is at index 28 above, and index 28 here holds U+207F.
constexpr std::u32string_view superTarget =
    U"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079"
    U"\u207A\u207B\u207C\u207D\u207E"
    U"\u1D43\u1D47\u1D9C\u1D48\u1D49\u1DA0\u1D4D\u02B0\u2071\u02B2"
    U"\u1D4F\u02E1\u1D50\u207F\u1D52\u1D56\u02B3\u02E2\u1D57\u1D58"
    U"\u1D5B\u02B7\u02E3\u02B8\u1DBB"
    U"\u1D2C\u1D2E\u1D30\u1D31\u1D33\u1D34\u1D35\u1D36\u1D37\u1D38"
    U"\u1D39\u1D3A\u1D3C\u1D3E\u1D3F\u1D40\u1D41\u1D42";
constexpr std::u32string_view subSource = U"0123456789+-=()aeioruvx";
constexpr std::u32string_view subTarget =
    U"\u2080\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089"
    U"\u208A\u208B\u208C\u208D\u208E"
    U"\u2090\u2091\u1D62\u2092\u1D63\u1D64\u1D65\u2093";

// lookup indexes the target with a position found in the source, so a shorter target would be read
// past its end.
static_assert(superSource.size() == 58 && superTarget.size() == 58);
static_assert(subSource.size() == 23 && subTarget.size() == 23);

// A character that is not found comes back as it is, so callers can convert any text without
// testing it first.
constexpr char32_t lookup(std::u32string_view from, std::u32string_view to, char32_t c) {
  const auto i = from.find(c);
  return i == std::u32string_view::npos ? c : to[i];
}

}  // namespace

char32_t superscript(char32_t c) noexcept { return lookup(superSource, superTarget, c); }

char32_t subscript(char32_t c) noexcept { return lookup(subSource, subTarget, c); }

std::u32string formatRaiselower(std::u32string_view text) {
  std::u32string out;
  // Enough for any result: each input character adds at most one to the output, and markers that
  // take effect add none.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = text[i];
    // Testing for the last position here is what allows text[i + 1] to be read below.
    if ((c != U'^' && c != U'_') || i + 1 == text.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    char32_t (*convert)(char32_t) noexcept = c == U'^' ? superscript : subscript;
    // The next character is consumed even if it is a marker itself: in "^^2" the second '^' has no
    // raised form and is copied, then '2' is plain text, giving "^2".
    if (text[i + 1] != U'{') {
      out.push_back(convert(text[i + 1]));
      i += 2;
      continue;
    }
    // The search starts just after the '{'. For "^{}x" it stops at once, the loop below copies
    // nothing, and only "x" comes out.
    const auto close = text.find(U'}', i + 2);
    if (close == std::u32string_view::npos) {
      out.append(text.substr(i));  // unclosed group: the rest is plain text
      break;
    }
    for (std::size_t j = i + 2; j < close; ++j) out.push_back(convert(text[j]));
    i = close + 1;
  }
  return out;
}

std::string formatRaiselower(std::string_view utf8) {
  // Decoding comes first so that a marker applies to a whole code point and not to the first byte
  // of one.
  return platform::utf8::encode(formatRaiselower(platform::utf8::decodeLenient(utf8)));
}

}  // namespace raiselower
