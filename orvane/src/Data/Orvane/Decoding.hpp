#pragma once
// The token road from JSON text to typed values: the input is tokenized,
// the tokens fold into a Value, the type's decoder runs on it, and then the
// bytes after the value must be whitespace.
//
//   orvane::decoding::eitherDecodeStrict<long long>("1 x");   // Left "Trailing garbage"
//   orvane::decoding::eitherDecodeStrict<Value>("[1 2]");
//       // Left "Unexpected \"2]\", expecting , or ]"
//
// Failures, first that applies: the tokenizer's message unchanged (no
// path, no "Error in $"); the decoder's failure formatted with its path;
// "Trailing garbage". The throwing forms raise OrvaneException with that
// text. Duplicate keys keep the value of their first occurrence. Typed
// values are read straight from the bytes first (Types/FromJSON/Direct.hpp);
// the token road runs when that refuses the text.

#include <Data/Orvane/Decoding/ByteString.hpp>
#include <Data/Orvane/Decoding/ByteString/Lazy.hpp>
#include <Data/Orvane/Decoding/Internal.hpp>
#include <Data/Orvane/Decoding/Tokens.hpp>
#include <Data/Orvane/Internal/Exception.hpp>
#include <Data/Orvane/KeyMap.hpp>
#include <Data/Orvane/Types/FromJSON.hpp>
#include <Data/Orvane/Types/FromJSON/Direct.hpp>
#include <Data/Orvane/Types/Internal.hpp>

#include <platform/text/bytes.hpp>
#include <platform/values/either.hpp>
#include <platform/core/error.hpp>
#include <platform/core/export.hpp>

#include <platform/detail/stdmemory.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace orvane::internal {

// The value read from the input by the token road, or the tokenizer's
// message; on success the cursor is right after the value.
struct TokenDecode {
  bool ok = false;
  Value value;
  std::string message;
  tokenizer::Cursor rest;
};
ORVANE_API TokenDecode decodeTokens(tokenizer::Cursor input);

// The open arrays and objects of a fold of tokens into a Value, innermost
// last: the members of each wait here until it closes. Compiled in the
// library, so that the fold (a template over the stream's types) makes no
// container of values in the including unit.
class ORVANE_API ValueFold {
 public:
  ValueFold();
  ValueFold(const ValueFold&) = delete;
  ValueFold& operator=(const ValueFold&) = delete;
  ~ValueFold();

  void open(bool array);
  // The key of the next member of the innermost object.
  void key(Key k);
  // The innermost container, closed: its elements in text order; its
  // members with the first value of a repeated key.
  Value closeArray();
  Value closeObject();
  // Whether a container is open.
  bool nested() const noexcept;
  // Adds `v` to the innermost container (to an object under its last key).
  void add(Value v);

 private:
  struct Stacks;
  Stacks* s_;  // owned; a plain pointer, so that no unit instantiates a smart one
};

inline std::span<const std::uint8_t> spanOf(std::string_view s) noexcept {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
// A cursor over bytes the caller keeps alive while it is used.
inline tokenizer::Cursor borrowed(std::span<const std::uint8_t> b) {
  return tokenizer::Cursor(platform::Bytes(nullptr, b.data(), b.size()));
}

// The three failures in their order, or the value.
template <class T>
platform::Either<std::string, T> tokenRoad(tokenizer::Cursor input) {
  using Out = platform::Either<std::string, T>;
  TokenDecode d = decodeTokens(std::move(input));
  if (!d.ok) return Out::makeLeft(std::move(d.message));
  IResult<T> r = ifromJSON<T>(d.value);
  if (const IError* e = r.failure()) return Out::makeLeft(formatError(e->path, e->message));
  if (!tokenizer::onlySpaceLeft(std::move(d.rest))) return Out::makeLeft("Trailing garbage");
  return Out::makeRight(std::move(r).value());
}

}  // namespace orvane::internal

namespace orvane::decoding {

// ---- the fold -----------------------------------------------------------------------

// A decoding outcome in continuation form: `unResult(onError, onValue)`
// calls exactly one handler (onError(e), or onValue(a, k)) and returns what
// it returns.
template <class E, class K, class A>
class Result {
 public:
  static Result failure(E e) { return Result(std::variant<E, std::pair<A, K>>(std::in_place_index<0>, std::move(e))); }
  static Result success(A a, K k) {
    return Result(std::variant<E, std::pair<A, K>>(std::in_place_index<1>, std::move(a), std::move(k)));
  }
  template <class OnError, class OnValue>
  decltype(auto) unResult(OnError&& onError, OnValue&& onValue) const {
    if (v_.index() == 0) return std::forward<OnError>(onError)(std::get<0>(v_));
    const auto& p = std::get<1>(v_);
    return std::forward<OnValue>(onValue)(p.first, p.second);
  }

 private:
  explicit Result(std::variant<E, std::pair<A, K>> v) : v_(std::move(v)) {}
  std::variant<E, std::pair<A, K>> v_;
};

template <class E, class K, class A, class OnError, class OnValue>
decltype(auto) unResult(const Result<E, K, A>& r, OnError&& onError, OnValue&& onValue) {
  return r.unResult(std::forward<OnError>(onError), std::forward<OnValue>(onValue));
}

// The fold of a stream into a Value and the continuation after it, as a
// Result; the first error token ends it. Arrays keep text order; objects
// keep the first value of a repeated key. A loop over the chain with a
// stack of open containers: any depth, any length.
template <class K, class E>
Result<E, K, Value> foldTokens(const tokens::Tokens<K, E>& stream) {
  using tokens::detail::Kind;
  using NodeP = tokens::detail::NodePtr<K, E>;
  using R = Result<E, K, Value>;
  internal::ValueFold fold;
  auto malformed = [] { throw platform::Error("orvane::decoding: a token chain ends inside an array or object"); };
  NodeP n = stream.node();
  for (;;) {
    const auto& next = n->next.get();
    Value v;
    switch (n->kind) {
      case Kind::TkLit:
        v = n->lit == tokens::Lit::LitNull ? Null() : Bool(n->lit == tokens::Lit::LitTrue);
        break;
      case Kind::TkText:
        v = String(n->text);
        break;
      case Kind::TkNumber:
        v = Number(n->number.toDecimal());
        break;
      case Kind::TkArrayOpen:
      case Kind::TkRecordOpen:
        fold.open(n->kind == Kind::TkArrayOpen);
        n = std::get<0>(next);
        continue;
      case Kind::TkPair:
        fold.key(Key(n->text));
        [[fallthrough]];
      case Kind::TkItem:
        n = std::get<0>(next);
        continue;
      case Kind::TkArrayEnd:
        v = fold.closeArray();
        break;
      case Kind::TkRecordEnd:
        v = fold.closeObject();
        break;
      default:
        return R::failure(std::get<2>(next));
    }
    if (next.index() == 1) {
      if (fold.nested()) malformed();
      return R::success(std::move(v), std::get<1>(next));
    }
    if (!fold.nested()) malformed();
    fold.add(std::move(v));
    n = std::get<0>(next);
  }
}

// The error of the first error token, or the Value and the continuation.
template <class K, class E>
platform::Either<E, std::pair<Value, K>> toEitherValue(const tokens::Tokens<K, E>& stream) {
  using Out = platform::Either<E, std::pair<Value, K>>;
  return foldTokens(stream).unResult([](const E& e) { return Out::makeLeft(e); },
                                     [](const Value& v, const K& k) { return Out::makeRight({v, k}); });
}

// ---- entry points ----------------------------------------------------------------------

// Lazy bytes (a std::string_view is taken as one piece).
template <class T>
platform::Either<std::string, T> eitherDecode(const platform::LazyBytes& in) {
  if (std::optional<T> x = internal::readLazy<T>(in)) return platform::Either<std::string, T>::makeRight(std::move(*x));
  return internal::tokenRoad<T>(internal::tokenizer::Cursor(in));
}
template <class T>
std::optional<T> decode(const platform::LazyBytes& in) {
  auto r = eitherDecode<T>(in);
  if (r.isLeft()) return std::nullopt;
  return std::move(r).right();
}
template <class T>
T throwDecode(const platform::LazyBytes& in) {
  auto r = eitherDecode<T>(in);
  if (r.isLeft()) throw OrvaneException(r.left());
  return std::move(r).right();
}
template <class T>
platform::Either<std::string, T> eitherDecode(std::string_view in) {
  return eitherDecode<T>(platform::LazyBytes(platform::Bytes::copy(in)));
}
template <class T>
std::optional<T> decode(std::string_view in) {
  return decode<T>(platform::LazyBytes(platform::Bytes::copy(in)));
}
template <class T>
T throwDecode(std::string_view in) {
  return throwDecode<T>(platform::LazyBytes(platform::Bytes::copy(in)));
}

// One buffer.
template <class T>
platform::Either<std::string, T> eitherDecodeStrict(std::span<const std::uint8_t> in) {
  if (std::optional<T> x = internal::readStrict<T>(in)) return platform::Either<std::string, T>::makeRight(std::move(*x));
  return internal::tokenRoad<T>(internal::borrowed(in));
}
template <class T>
std::optional<T> decodeStrict(std::span<const std::uint8_t> in) {
  auto r = eitherDecodeStrict<T>(in);
  if (r.isLeft()) return std::nullopt;
  return std::move(r).right();
}
template <class T>
T throwDecodeStrict(std::span<const std::uint8_t> in) {
  auto r = eitherDecodeStrict<T>(in);
  if (r.isLeft()) throw OrvaneException(r.left());
  return std::move(r).right();
}
template <class T>
platform::Either<std::string, T> eitherDecodeStrict(std::string_view in) {
  return eitherDecodeStrict<T>(internal::spanOf(in));
}
template <class T>
std::optional<T> decodeStrict(std::string_view in) {
  return decodeStrict<T>(internal::spanOf(in));
}
template <class T>
T throwDecodeStrict(std::string_view in) {
  return throwDecodeStrict<T>(internal::spanOf(in));
}
template <class T>
platform::Either<std::string, T> eitherDecodeStrict(const platform::Bytes& in) {
  return eitherDecodeStrict<T>(in.span());
}
template <class T>
std::optional<T> decodeStrict(const platform::Bytes& in) {
  return decodeStrict<T>(in.span());
}
template <class T>
T throwDecodeStrict(const platform::Bytes& in) {
  return throwDecodeStrict<T>(in.span());
}

}  // namespace orvane::decoding
