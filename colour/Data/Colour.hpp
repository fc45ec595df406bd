/*
 * Writes colours as text and reads them back, with the precedence rules for parentheses kept alike
 * on both sides. The Show specializations append to a string; the Read ones return a list of
 * possible parses, each a value with the text left after it, and an empty list means no parse. The
 * AlphaColour forms build on the Colour forms, so a change to the Colour text or its precedence
 * has to be made in its reader and writer together.
 */
#pragma once
// Module Data.Colour: the text forms of Colour and AlphaColour.
//   Colour:      "Data.Colour.SRGB.Linear.rgb r g b" (precedence 10)
//   AlphaColour: "<colour> `withOpacity` a" (precedence 9), or "transparent"
// Written through platform::Show, read through colour::Read.

#include <Data/Colour/Internal.hpp>
#include <Data/Colour/Internal/Text.hpp>
#include <Data/Colour/SRGB/Linear.hpp>

namespace colour {

namespace internal {
// The colour reader's own name token: the longest run of letters, digits,
// ".", "_" and "'" after white space.
inline std::pair<std::string_view, std::string_view> colourNameToken(std::string_view s) {
  s = skipSpace(s);
  std::size_t n = 0;
  while (n < s.size()) {
    auto d = peekChar(s.substr(n));
    // No readable character at this point ends the token, and the rest is left to the caller.
    if (!d) break;
    const char32_t c = d->codePoint;
    if (!(c == U'.' || c == U'_' || c == U'\'' || platform::unicode::isAlphaNum(c))) break;
    // Steps by the length of the whole character, so a letter of several bytes is not split.
    n += d->length;
  }
  // Both parts are views into the caller's text, which must outlive them. The name is empty when
  // no fitting character comes first.
  return {s.substr(0, n), s.substr(n)};
}
}  // namespace internal

template <class T>
struct Read<Colour<T>> {
  static Reads<Colour<T>> readsPrec(int d, std::string_view s) {
    return internal::readParen<Colour<T>>(d > 10, s, [](std::string_view in, bool) {
      Reads<Colour<T>> out;
      auto [name, rest] = internal::colourNameToken(in);
      // The whole token is compared, so "rgb2" is not taken for "rgb" followed by a number.
      if (name != "Data.Colour.SRGB.Linear.rgb" && name != "rgb") return out;
      // Here a, b and c are the texts left after each component. The nested loops try every parse
      // of one component with those of the next, and a component that cannot be read leaves the
      // list empty. Precedence 11 asks for parentheses around a component that is more than a
      // single token.
      for (auto& [r, a] : colour::readsPrec<T>(11, rest)) {
        for (auto& [g, b] : colour::readsPrec<T>(11, a)) {
          for (auto& [bl, c] : colour::readsPrec<T>(11, b)) out.emplace_back(rgb<T>(r, g, bl), c);
        }
      }
      return out;
    });
  }
};

template <class T>
struct Read<AlphaColour<T>> {
  static Reads<AlphaColour<T>> readsPrec(int d, std::string_view s) {
    Reads<AlphaColour<T>> out;
    // The bare word is tried at any precedence, since a single word needs no parentheses.
    if (auto r = internal::keyword(s, "transparent")) out.emplace_back(transparent<T>(), *r);
    auto more = internal::readParen<AlphaColour<T>>(d > 9, s, [](std::string_view in, bool) {
      Reads<AlphaColour<T>> res;
      // At precedence 10 the colour may stand without parentheses, as its own reader demands them
      // only above 10.
      for (auto& [c, r1] : colour::readsPrec<Colour<T>>(10, in)) {
        auto r2 = internal::expect(r1, "`");
        // Gives up this parse of the colour only; the loop goes on with the others.
        if (!r2) continue;
        r2 = internal::keyword(*r2, "withOpacity");
        if (!r2) continue;
        r2 = internal::expect(*r2, "`");
        if (!r2) continue;
        for (auto& [a, r3] : colour::readsPrec<T>(10, *r2)) res.emplace_back(withOpacity(c, a), r3);
      }
      return res;
    }, true);
    for (auto& x : more) out.push_back(std::move(x));
    return out;
  }
};

}  // namespace colour

template <class T>
struct platform::Show<colour::Colour<T>> {
  static void showsPrec(int d, const colour::Colour<T>& c, std::string& out) {
    platform::showParen(d > 10, out, [&] {
      out += "Data.Colour.SRGB.Linear.rgb ";
      // Passing 11 puts parentheses around components that need them, such as negative numbers,
      // which matches the 11 used in reading.
      platform::showsPrec(11, c.red.value, out);
      out.push_back(' ');
      platform::showsPrec(11, c.green.value, out);
      out.push_back(' ');
      platform::showsPrec(11, c.blue.value, out);
    });
  }
};

template <class T>
struct platform::Show<colour::AlphaColour<T>> {
  static void showsPrec(int d, const colour::AlphaColour<T>& ac, std::string& out) {
    const T a = colour::alphaChannel(ac);
    // Zero opacity is written as the one word, and the function returns before the colour channel
    // is asked for, so no colour appears in the text.
    if (a == colour::fromInteger<T>(0)) {
      out += "transparent";
      return;
    }
    platform::showParen(d > 9, out, [&] {
      // Both operands are shown at 10, one above the operator's 9, so a nested operator would be
      // parenthesized while the colour is not.
      platform::showsPrec(10, colour::colourChannel(ac), out);
      out += " `withOpacity` ";
      platform::showsPrec(10, a, out);
    });
  }
};
