// The one-character documents of typographic symbols (quotation marks,
// guillemets, dashes, currency signs), each made once and never destroyed.
#include "Galleyset/Symbols/Unicode.hpp"

namespace galleyset {

const Doc<>& b99dquote() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x201e'));  // immortal: usable during exit
  return d;
}
const Doc<>& t66dquote() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x201c'));  // immortal: usable during exit
  return d;
}
const Doc<>& t99dquote() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x201d'));  // immortal: usable during exit
  return d;
}
const Doc<>& b9quote() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x201a'));  // immortal: usable during exit
  return d;
}
const Doc<>& t6quote() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x2018'));  // immortal: usable during exit
  return d;
}
const Doc<>& t9quote() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x2019'));  // immortal: usable during exit
  return d;
}
const Doc<>& rdGuillemet() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\xbb'));  // immortal: usable during exit
  return d;
}
const Doc<>& ldGuillemet() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\xab'));  // immortal: usable during exit
  return d;
}
const Doc<>& rsGuillemet() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x203a'));  // immortal: usable during exit
  return d;
}
const Doc<>& lsGuillemet() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x2039'));  // immortal: usable during exit
  return d;
}
const Doc<>& bullet() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x2022'));  // immortal: usable during exit
  return d;
}
const Doc<>& endash() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x2013'));  // immortal: usable during exit
  return d;
}
const Doc<>& euro() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\x20ac'));  // immortal: usable during exit
  return d;
}
const Doc<>& cent() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\xa2'));  // immortal: usable during exit
  return d;
}
const Doc<>& yen() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\xa5'));  // immortal: usable during exit
  return d;
}
const Doc<>& pound() {
  static const Doc<>& d = *new Doc<>(Doc<>::Char(U'\xa3'));  // immortal: usable during exit
  return d;
}

}  // namespace galleyset
