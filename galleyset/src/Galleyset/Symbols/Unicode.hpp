#pragma once
// Typographic quotation marks, guillemets, bullet, en dash and currency signs,
// with the quote and guillemet enclosers.
// Each symbol is a shared one-character Char document, built on first use;
// each encloser puts its document between an opening and a closing symbol
// (`enclose`), changing nothing else.

#include "Galleyset/Internal.hpp"

#include <platform/core/export.hpp>

namespace galleyset {

GALLEYSET_API const Doc<>& b99dquote();  // U+201E
GALLEYSET_API const Doc<>& t66dquote();  // U+201C
GALLEYSET_API const Doc<>& t99dquote();  // U+201D
GALLEYSET_API const Doc<>& b9quote();  // U+201A
GALLEYSET_API const Doc<>& t6quote();  // U+2018
GALLEYSET_API const Doc<>& t9quote();  // U+2019
GALLEYSET_API const Doc<>& rdGuillemet();  // U+00BB
GALLEYSET_API const Doc<>& ldGuillemet();  // U+00AB
GALLEYSET_API const Doc<>& rsGuillemet();  // U+203A
GALLEYSET_API const Doc<>& lsGuillemet();  // U+2039
GALLEYSET_API const Doc<>& bullet();  // U+2022
GALLEYSET_API const Doc<>& endash();  // U+2013
GALLEYSET_API const Doc<>& euro();  // U+20AC
GALLEYSET_API const Doc<>& cent();  // U+00A2
GALLEYSET_API const Doc<>& yen();  // U+00A5
GALLEYSET_API const Doc<>& pound();  // U+00A3

template <class A>
Doc<A> d9966quotes(const Doc<A>& x) {
  return enclose(b99dquote(), t66dquote(), x);
}
template <class A>
Doc<A> d6699quotes(const Doc<A>& x) {
  return enclose(t66dquote(), t99dquote(), x);
}
template <class A>
Doc<A> s96quotes(const Doc<A>& x) {
  return enclose(b9quote(), t6quote(), x);
}
template <class A>
Doc<A> s69quotes(const Doc<A>& x) {
  return enclose(t6quote(), t9quote(), x);
}
template <class A>
Doc<A> dGuillemetsIn(const Doc<A>& x) {
  return enclose(rdGuillemet(), ldGuillemet(), x);
}
template <class A>
Doc<A> dGuillemetsOut(const Doc<A>& x) {
  return enclose(ldGuillemet(), rdGuillemet(), x);
}
template <class A>
Doc<A> sGuillemetsIn(const Doc<A>& x) {
  return enclose(rsGuillemet(), lsGuillemet(), x);
}
template <class A>
Doc<A> sGuillemetsOut(const Doc<A>& x) {
  return enclose(lsGuillemet(), rsGuillemet(), x);
}

}  // namespace galleyset
