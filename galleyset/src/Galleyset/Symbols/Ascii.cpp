#include "Galleyset/Symbols/Ascii.hpp"

namespace galleyset {

// The backslash is the document of the one-character string "\\".
const Doc<>& backslash() {
  static const Doc<> d = fromString(U"\\");
  return d;
}
const Doc<>& squote() {
  static const Doc<> d = Doc<>::Char(U'\x27');
  return d;
}
const Doc<>& dquote() {
  static const Doc<> d = Doc<>::Char(U'\x22');
  return d;
}
const Doc<>& lparen() {
  static const Doc<> d = Doc<>::Char(U'\x28');
  return d;
}
const Doc<>& rparen() {
  static const Doc<> d = Doc<>::Char(U'\x29');
  return d;
}
const Doc<>& langle() {
  static const Doc<> d = Doc<>::Char(U'\x3c');
  return d;
}
const Doc<>& rangle() {
  static const Doc<> d = Doc<>::Char(U'\x3e');
  return d;
}
const Doc<>& lbracket() {
  static const Doc<> d = Doc<>::Char(U'\x5b');
  return d;
}
const Doc<>& rbracket() {
  static const Doc<> d = Doc<>::Char(U'\x5d');
  return d;
}
const Doc<>& lbrace() {
  static const Doc<> d = Doc<>::Char(U'\x7b');
  return d;
}
const Doc<>& rbrace() {
  static const Doc<> d = Doc<>::Char(U'\x7d');
  return d;
}
const Doc<>& semi() {
  static const Doc<> d = Doc<>::Char(U'\x3b');
  return d;
}
const Doc<>& colon() {
  static const Doc<> d = Doc<>::Char(U'\x3a');
  return d;
}
const Doc<>& comma() {
  static const Doc<> d = Doc<>::Char(U'\x2c');
  return d;
}
const Doc<>& space() {
  static const Doc<> d = Doc<>::Char(U'\x20');
  return d;
}
const Doc<>& dot() {
  static const Doc<> d = Doc<>::Char(U'\x2e');
  return d;
}
const Doc<>& slash() {
  static const Doc<> d = Doc<>::Char(U'\x2f');
  return d;
}
const Doc<>& equals() {
  static const Doc<> d = Doc<>::Char(U'\x3d');
  return d;
}
const Doc<>& pipe() {
  static const Doc<> d = Doc<>::Char(U'\x7c');
  return d;
}

}  // namespace galleyset
