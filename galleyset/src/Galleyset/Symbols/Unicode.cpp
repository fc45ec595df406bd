#include "Galleyset/Symbols/Unicode.hpp"

namespace galleyset {

const Doc<>& b99dquote() {
  static const Doc<> d = Doc<>::Char(U'\x201e');
  return d;
}
const Doc<>& t66dquote() {
  static const Doc<> d = Doc<>::Char(U'\x201c');
  return d;
}
const Doc<>& t99dquote() {
  static const Doc<> d = Doc<>::Char(U'\x201d');
  return d;
}
const Doc<>& b9quote() {
  static const Doc<> d = Doc<>::Char(U'\x201a');
  return d;
}
const Doc<>& t6quote() {
  static const Doc<> d = Doc<>::Char(U'\x2018');
  return d;
}
const Doc<>& t9quote() {
  static const Doc<> d = Doc<>::Char(U'\x2019');
  return d;
}
const Doc<>& rdGuillemet() {
  static const Doc<> d = Doc<>::Char(U'\xbb');
  return d;
}
const Doc<>& ldGuillemet() {
  static const Doc<> d = Doc<>::Char(U'\xab');
  return d;
}
const Doc<>& rsGuillemet() {
  static const Doc<> d = Doc<>::Char(U'\x203a');
  return d;
}
const Doc<>& lsGuillemet() {
  static const Doc<> d = Doc<>::Char(U'\x2039');
  return d;
}
const Doc<>& bullet() {
  static const Doc<> d = Doc<>::Char(U'\x2022');
  return d;
}
const Doc<>& endash() {
  static const Doc<> d = Doc<>::Char(U'\x2013');
  return d;
}
const Doc<>& euro() {
  static const Doc<> d = Doc<>::Char(U'\x20ac');
  return d;
}
const Doc<>& cent() {
  static const Doc<> d = Doc<>::Char(U'\xa2');
  return d;
}
const Doc<>& yen() {
  static const Doc<> d = Doc<>::Char(U'\xa5');
  return d;
}
const Doc<>& pound() {
  static const Doc<> d = Doc<>::Char(U'\xa3');
  return d;
}

}  // namespace galleyset
