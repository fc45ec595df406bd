// The one-character documents of the ASCII symbols (brackets, quotes,
// punctuation), each made once and never destroyed.
#include "Galleyset/Symbols/Ascii.hpp"

namespace galleyset {

// The backslash is the document of the one-character string "\\".
const Doc<>& backslash() {
  static const Doc<>& d = *new Doc<>(fromString(U"\\"));  // immortal: usable during exit
  return d;
}
const Doc<>& squote() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x27'));  // immortal: usable during exit
  return d;
}
const Doc<>& dquote() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x22'));  // immortal: usable during exit
  return d;
}
const Doc<>& lparen() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x28'));  // immortal: usable during exit
  return d;
}
const Doc<>& rparen() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x29'));  // immortal: usable during exit
  return d;
}
const Doc<>& langle() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x3c'));  // immortal: usable during exit
  return d;
}
const Doc<>& rangle() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x3e'));  // immortal: usable during exit
  return d;
}
const Doc<>& lbracket() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x5b'));  // immortal: usable during exit
  return d;
}
const Doc<>& rbracket() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x5d'));  // immortal: usable during exit
  return d;
}
const Doc<>& lbrace() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x7b'));  // immortal: usable during exit
  return d;
}
const Doc<>& rbrace() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x7d'));  // immortal: usable during exit
  return d;
}
const Doc<>& semi() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x3b'));  // immortal: usable during exit
  return d;
}
const Doc<>& colon() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x3a'));  // immortal: usable during exit
  return d;
}
const Doc<>& comma() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x2c'));  // immortal: usable during exit
  return d;
}
const Doc<>& space() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x20'));  // immortal: usable during exit
  return d;
}
const Doc<>& dot() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x2e'));  // immortal: usable during exit
  return d;
}
const Doc<>& slash() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x2f'));  // immortal: usable during exit
  return d;
}
const Doc<>& equals() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x3d'));  // immortal: usable during exit
  return d;
}
const Doc<>& pipe() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x7c'));  // immortal: usable during exit
  return d;
}

}  // namespace galleyset
