#pragma once
// ASCII punctuation, bracket and quote documents and their enclosers.
// Each symbol is a shared one-character Char document, built on first use;
// each encloser puts its document between an opening and a closing symbol
// (`enclose`), changing nothing else.

#include "Galleyset/Internal.hpp"

#include <platform/core/export.hpp>

namespace galleyset {

GALLEYSET_API const Doc<>& squote();  // U+0027
GALLEYSET_API const Doc<>& dquote();  // U+0022
GALLEYSET_API const Doc<>& lparen();  // U+0028
GALLEYSET_API const Doc<>& rparen();  // U+0029
GALLEYSET_API const Doc<>& langle();  // U+003C
GALLEYSET_API const Doc<>& rangle();  // U+003E
GALLEYSET_API const Doc<>& lbracket();  // U+005B
GALLEYSET_API const Doc<>& rbracket();  // U+005D
GALLEYSET_API const Doc<>& lbrace();  // U+007B
GALLEYSET_API const Doc<>& rbrace();  // U+007D
GALLEYSET_API const Doc<>& semi();  // U+003B
GALLEYSET_API const Doc<>& colon();  // U+003A
GALLEYSET_API const Doc<>& comma();  // U+002C
GALLEYSET_API const Doc<>& space();  // U+0020
GALLEYSET_API const Doc<>& dot();  // U+002E
GALLEYSET_API const Doc<>& slash();  // U+002F
GALLEYSET_API const Doc<>& backslash();  // U+005C
GALLEYSET_API const Doc<>& equals();  // U+003D
GALLEYSET_API const Doc<>& pipe();  // U+007C

template <class A>
Doc<A> squotes(const Doc<A>& x) {
  return enclose(squote(), squote(), x);
}
template <class A>
Doc<A> dquotes(const Doc<A>& x) {
  return enclose(dquote(), dquote(), x);
}
template <class A>
Doc<A> parens(const Doc<A>& x) {
  return enclose(lparen(), rparen(), x);
}
template <class A>
Doc<A> angles(const Doc<A>& x) {
  return enclose(langle(), rangle(), x);
}
template <class A>
Doc<A> brackets(const Doc<A>& x) {
  return enclose(lbracket(), rbracket(), x);
}
template <class A>
Doc<A> braces(const Doc<A>& x) {
  return enclose(lbrace(), rbrace(), x);
}

}  // namespace galleyset
