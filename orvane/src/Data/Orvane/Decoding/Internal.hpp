#pragma once
// The pieces the tokenizers share: error tokens of the chain type in hand
// (`tkErr`), negation of a token number, and the tokenizer core that both
// the token streams and the direct decoding loop run.

#include <Data/Orvane/Decoding/Tokens.hpp>

#include <platform/bytes.hpp>
#include <platform/export.hpp>
#include <platform/text.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace orvane::internal {

// The error constructor of a chain type: TkErr, TkArrayErr, TkRecordErr.
template <class Chain>
struct AsError;
template <class K, class E>
struct AsError<tokens::Tokens<K, E>> {
  static tokens::Tokens<K, E> tkErr(platform::Lazy<E> e) { return tokens::TkErr<K, E>(std::move(e)); }
};
template <class K, class E>
struct AsError<tokens::TkArray<K, E>> {
  static tokens::TkArray<K, E> tkErr(platform::Lazy<E> e) { return tokens::TkArrayErr<K, E>(std::move(e)); }
};
template <class K, class E>
struct AsError<tokens::TkRecord<K, E>> {
  static tokens::TkRecord<K, E> tkErr(platform::Lazy<E> e) { return tokens::TkRecordErr<K, E>(std::move(e)); }
};
// tkErr<Chain>(e): the payload is stored as given (a Lazy is not made).
template <class Chain, class E>
Chain tkErr(platform::Lazy<E> e) {
  return AsError<Chain>::tkErr(std::move(e));
}
template <class Chain, class E>
Chain tkErr(E e) {
  return AsError<Chain>::tkErr(platform::Lazy<E>::ready(std::move(e)));
}

// The same form with the integer or coefficient negated, the exponent kept.
inline tokens::Number negateNumber(const tokens::Number& n) {
  const platform::Decimal& d = n.toDecimal();
  switch (n.form()) {
    case tokens::Number::Form::NumInteger:
      return tokens::NumInteger(-d.coefficient());
    case tokens::Number::Form::NumDecimal:
      return tokens::NumDecimal(-d);
    case tokens::Number::Form::NumScientific:
      break;
  }
  return tokens::NumScientific(-d);
}

}  // namespace orvane::internal
