#pragma once
// Encodings: builders marked with a tag that says what their bytes hold
// (`Encoding` = one JSON value, `Encoding_<Key>` a key string,
// `Encoding_<InArray>` a comma-separated run of elements), the Series of
// object members, and the combinators that write the punctuation of arrays
// and objects. Operations live in orvane::encoding; the types in orvane.

#include <Data/Orvane/Encoding/Builder.hpp>
#include <Data/Orvane/Internal/ByteString.hpp>
#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/Types/Internal.hpp>

#include <platform/text/bytes.hpp>
#include <platform/numeric/decimal.hpp>
#include <platform/core/error.hpp>
#include <platform/core/export.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/forms/show.hpp>
#include <platform/text/sink.hpp>
#include <platform/text/text.hpp>

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

// The tag of a run of array elements; it has no values.
struct InArray;

// A builder under a tag. Building, retagging and unwrapping are free.
template <class Tag>
class Encoding_ {
 public:
  Encoding_() = default;  // writes nothing
  explicit Encoding_(builder::Builder b) noexcept : b_(std::move(b)) {}

  const builder::Builder& fromEncoding() const noexcept { return b_; }
  void run(platform::Sink& s) const { b_.run(s); }
  platform::Bytes toBytes() const { return b_.toStrictBytes(); }

  // Compared by the bytes written.
  friend bool operator==(const Encoding_& a, const Encoding_& b) { return a.toBytes() == b.toBytes(); }
  friend std::strong_ordering operator<=>(const Encoding_& a, const Encoding_& b) {
    return a.toBytes() <=> b.toBytes();
  }

 private:
  builder::Builder b_;
};

// -1, 0 or 1 by the written bytes; max gives the second of two equal
// encodings, min the first.
template <class Tag>
int compare(const Encoding_<Tag>& a, const Encoding_<Tag>& b) {
  const auto c = a <=> b;
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}
template <class Tag>
const Encoding_<Tag>& max(const Encoding_<Tag>& a, const Encoding_<Tag>& b) {
  return compare(a, b) > 0 ? a : b;
}
template <class Tag>
const Encoding_<Tag>& min(const Encoding_<Tag>& a, const Encoding_<Tag>& b) {
  return compare(a, b) <= 0 ? a : b;
}

// An encoding of one JSON value.
using Encoding = Encoding_<Value>;

// A possibly empty run of object members: Empty, or Value of members joined
// by single commas (no braces, no leading or trailing comma).
class Series {
 public:
  Series() = default;  // Empty
  static Series Empty() { return Series(); }
  static Series Value(Encoding_<Series> members) { return Series(std::move(members)); }

  bool isEmpty() const noexcept { return !value_; }
  // The members of a Value series; nullptr for Empty.
  const Encoding_<Series>* members() const noexcept { return value_ ? &members_ : nullptr; }

  // Join: Empty is the identity; otherwise the first's members, a comma and
  // the second's. Members are never reordered or merged.
  friend ORVANE_API Series operator+(const Series& a, const Series& b);
  ORVANE_API Series& operator+=(const Series& b);

 private:
  explicit Series(Encoding_<Series> m) : members_(std::move(m)), value_(true) {}
  Encoding_<Series> members_;
  bool value_ = false;
};

// Joined from the right; the empty list gives Empty.
ORVANE_API Series mconcat(const std::vector<Series>& xs);
ORVANE_API Series sconcat(const Series& first, const std::vector<Series>& rest);
// n copies joined; n below 1 throws platform::Error
// ("stimes: positive multiplier expected").
ORVANE_API Series stimes(long long n, const Series& s);

namespace encoding {

using builder::Builder;

// ---- the wrapper ------------------------------------------------------------------

template <class Tag = Value>
Encoding_<Tag> unsafeToEncoding(Builder b) {
  return Encoding_<Tag>(std::move(b));
}
template <class Tag>
const Builder& fromEncoding(const Encoding_<Tag>& e) {
  return e.fromEncoding();
}
template <class To, class From>
Encoding_<To> retagEncoding(const Encoding_<From>& e) {
  return Encoding_<To>(e.fromEncoding());
}
// The bytes as chunks of at most 64 KiB, made as the consumer reads them
// (Builder::toLazyBytes).
template <class Tag>
platform::LazyBytes encodingToLazyByteString(const Encoding_<Tag>& e) {
  return e.fromEncoding().toLazyBytes();
}
// Whether the encoding writes no bytes at all.
ORVANE_API bool nullBuilder(const Builder& b);
template <class Tag>
bool nullEncoding(const Encoding_<Tag>& e) {
  return nullBuilder(e.fromEncoding());
}

// ---- fixed pieces -----------------------------------------------------------------

namespace detail {
ORVANE_API const Builder& piece(char c);
}

template <class Tag = Value>
Encoding_<Tag> empty() {
  return Encoding_<Tag>();
}
ORVANE_API Encoding null_();
ORVANE_API Encoding emptyArray_();
ORVANE_API Encoding emptyObject_();
template <class Tag = Value>
Encoding_<Tag> comma() {
  return Encoding_<Tag>(detail::piece(','));
}
template <class Tag = Value>
Encoding_<Tag> colon() {
  return Encoding_<Tag>(detail::piece(':'));
}
template <class Tag = Value>
Encoding_<Tag> openBracket() {
  return Encoding_<Tag>(detail::piece('['));
}
template <class Tag = Value>
Encoding_<Tag> closeBracket() {
  return Encoding_<Tag>(detail::piece(']'));
}
template <class Tag = Value>
Encoding_<Tag> openCurly() {
  return Encoding_<Tag>(detail::piece('{'));
}
template <class Tag = Value>
Encoding_<Tag> closeCurly() {
  return Encoding_<Tag>(detail::piece('}'));
}

// ---- joining ----------------------------------------------------------------------

// a's bytes then b's (the `><` operator).
template <class Tag>
Encoding_<Tag> append(const Encoding_<Tag>& a, const Encoding_<Tag>& b) {
  return Encoding_<Tag>(a.fromEncoding() + b.fromEncoding());
}
template <class Tag>
Encoding_<Tag> econcat(const std::vector<Encoding_<Tag>>& es) {
  Builder acc;
  for (const auto& e : es) acc += e.fromEncoding();
  return Encoding_<Tag>(std::move(acc));
}
// a's bytes, a comma, b's bytes, as a run of array elements (the `>*<`
// operator).
template <class A, class B>
Encoding_<InArray> commaJoin(const Encoding_<A>& a, const Encoding_<B>& b) {
  return Encoding_<InArray>(a.fromEncoding() + (detail::piece(',') + b.fromEncoding()));
}
template <class Tag>
Encoding wrapArray(const Encoding_<Tag>& e) {
  return Encoding(detail::piece('[') + (e.fromEncoding() + detail::piece(']')));
}
inline Encoding tuple(const Encoding_<InArray>& e) { return wrapArray(e); }
template <class Tag>
Encoding wrapObject(const Encoding_<Tag>& e) {
  return Encoding(detail::piece('{') + (e.fromEncoding() + detail::piece('}')));
}

// "[]" for no elements, else "[", f(x1), ",", f(x2), ..., "]". The range is
// read once, one element at a time.
template <class F, class Range>
Encoding list(F&& f, const Range& xs) {
  Builder acc;
  bool first = true;
  for (const auto& x : xs) {
    if (!first) acc += detail::piece(',');
    first = false;
    acc += Encoding(f(x)).fromEncoding();
  }
  if (first) return emptyArray_();
  return Encoding(detail::piece('[') + (acc + detail::piece(']')));
}

// ---- Series ------------------------------------------------------------------------

// "\"key\":" then the value.
ORVANE_API Series pair(const Key& k, const Encoding& v);
// The key given as code points (a surrogate is written as U+FFFD).
ORVANE_API Series pairStr(std::u32string k, const Encoding& v);
// The key encoding's bytes (expected to be a JSON string), ":", the value.
ORVANE_API Series pair_(const Encoding_<Key>& k, const Encoding& v);
// The bytes unchanged (they should hold the quoted key and ":"), then the
// value.
ORVANE_API Series unsafePairSBS(const internal::ShortByteString& k, const Encoding& v);
// "{}" for Empty, else "{", the members, "}".
ORVANE_API Encoding pairs(const Series& s);

// An object of a container's entries in the order a right fold presents
// them: fold(step, Series(), container) with
// step(key, value, laterMembers) -> Series.
template <class KeyEnc, class ValEnc, class Fold, class Container>
Encoding dict(KeyEnc&& fk, ValEnc&& fv, Fold&& foldr, const Container& c) {
  auto step = [&](const auto& k, const auto& v, Series rest) {
    Encoding_<Key> ke(fk(k));
    Encoding ve(fv(v));
    return Series::Value(
        Encoding_<Series>(ke.fromEncoding() + (detail::piece(':') + ve.fromEncoding()))) +
           rest;
  };
  return pairs(foldr(step, Series(), c));
}
// The same over a range of (key, value) pairs in range order.
template <class KeyEnc, class ValEnc, class Range>
Encoding dict(KeyEnc&& fk, ValEnc&& fv, const Range& entries) {
  Builder acc;
  bool first = true;
  for (const auto& [k, v] : entries) {
    if (!first) acc += detail::piece(',');
    first = false;
    acc += Encoding_<Key>(fk(k)).fromEncoding() + (detail::piece(':') + Encoding(fv(v)).fromEncoding());
  }
  if (first) return emptyObject_();
  return Encoding(detail::piece('{') + (acc + detail::piece('}')));
}

// ---- typed scalars -------------------------------------------------------------------

ORVANE_API Encoding int8(std::int8_t x);
ORVANE_API Encoding int16(std::int16_t x);
ORVANE_API Encoding int32(std::int32_t x);
ORVANE_API Encoding int64(std::int64_t x);
ORVANE_API Encoding int_(long long x);
ORVANE_API Encoding word8(std::uint8_t x);
ORVANE_API Encoding word16(std::uint16_t x);
ORVANE_API Encoding word32(std::uint32_t x);
ORVANE_API Encoding word64(std::uint64_t x);
ORVANE_API Encoding word(unsigned long long x);
ORVANE_API Encoding integer(platform::Integer x);
ORVANE_API Encoding scientific(platform::Decimal x);
// NaN as null, infinities as the strings "+inf" and "-inf", finite numbers
// in the shortest form that reads back to the same value.
ORVANE_API Encoding float_(float x);
ORVANE_API Encoding double_(double x);
ORVANE_API Encoding bool_(bool b);
// A whole value (the same bytes as builder::encodeToBuilder).
ORVANE_API Encoding value(Value v);

namespace detail {
ORVANE_API Builder textB(platform::Text t);
ORVANE_API Builder lazyTextB(platform::LazyText t);
ORVANE_API Builder stringB(std::u32string chars);
ORVANE_API Builder quotedB(Builder inner);
ORVANE_API Builder int64B(std::int64_t x);
ORVANE_API Builder word64B(std::uint64_t x);
ORVANE_API Builder integerB(platform::Integer x);
ORVANE_API Builder scientificB(platform::Decimal x);
ORVANE_API Builder floatTextB(float x);
ORVANE_API Builder doubleTextB(double x);
}  // namespace detail

// Strings (any tag: they serve as values and as keys).
template <class Tag = Value>
Encoding_<Tag> text(platform::Text t) {
  return Encoding_<Tag>(detail::textB(std::move(t)));
}
template <class Tag = Value>
Encoding_<Tag> key(const Key& k) {
  return Encoding_<Tag>(detail::textB(k.toText()));
}
// Short text (the key module's ShortText), escaped like text.
template <class Tag = Value>
Encoding_<Tag> shortText(const ShortText& t) {
  return Encoding_<Tag>(detail::textB(t));
}
template <class Tag = Value>
Encoding_<Tag> lazyText(platform::LazyText t) {
  return Encoding_<Tag>(detail::lazyTextB(std::move(t)));
}
template <class Tag = Value>
Encoding_<Tag> string(std::u32string chars) {
  return Encoding_<Tag>(detail::stringB(std::move(chars)));
}

// Quoted numbers: the number's digits between double quotes.
template <class Tag = Value>
Encoding_<Tag> int8Text(std::int8_t x) {
  return Encoding_<Tag>(detail::quotedB(detail::int64B(x)));
}
template <class Tag = Value>
Encoding_<Tag> int16Text(std::int16_t x) {
  return Encoding_<Tag>(detail::quotedB(detail::int64B(x)));
}
template <class Tag = Value>
Encoding_<Tag> int32Text(std::int32_t x) {
  return Encoding_<Tag>(detail::quotedB(detail::int64B(x)));
}
template <class Tag = Value>
Encoding_<Tag> int64Text(std::int64_t x) {
  return Encoding_<Tag>(detail::quotedB(detail::int64B(x)));
}
template <class Tag = Value>
Encoding_<Tag> intText(long long x) {
  return Encoding_<Tag>(detail::quotedB(detail::int64B(x)));
}
template <class Tag = Value>
Encoding_<Tag> word8Text(std::uint8_t x) {
  return Encoding_<Tag>(detail::quotedB(detail::word64B(x)));
}
template <class Tag = Value>
Encoding_<Tag> word16Text(std::uint16_t x) {
  return Encoding_<Tag>(detail::quotedB(detail::word64B(x)));
}
template <class Tag = Value>
Encoding_<Tag> word32Text(std::uint32_t x) {
  return Encoding_<Tag>(detail::quotedB(detail::word64B(x)));
}
template <class Tag = Value>
Encoding_<Tag> word64Text(std::uint64_t x) {
  return Encoding_<Tag>(detail::quotedB(detail::word64B(x)));
}
template <class Tag = Value>
Encoding_<Tag> wordText(unsigned long long x) {
  return Encoding_<Tag>(detail::quotedB(detail::word64B(x)));
}
template <class Tag = Value>
Encoding_<Tag> integerText(platform::Integer x) {
  return Encoding_<Tag>(detail::quotedB(detail::integerB(std::move(x))));
}
template <class Tag = Value>
Encoding_<Tag> scientificText(platform::Decimal x) {
  return Encoding_<Tag>(detail::quotedB(detail::scientificB(std::move(x))));
}
// Infinities as "+inf" / "-inf" (not quoted again); every other number, NaN
// included, as the shortest form between double quotes ("NaN" for NaN).
template <class Tag = Value>
Encoding_<Tag> floatText(float x) {
  return Encoding_<Tag>(detail::floatTextB(x));
}
template <class Tag = Value>
Encoding_<Tag> doubleText(double x) {
  return Encoding_<Tag>(detail::doubleTextB(x));
}

// ---- dates and times, as JSON strings (any tag: also map keys) ---------------------

template <class Tag = Value>
Encoding_<Tag> day(const platform::Day& d) {
  return Encoding_<Tag>(builder::quote(builder::day(d)));
}
template <class Tag = Value>
Encoding_<Tag> month(const platform::Month& m) {
  return Encoding_<Tag>(builder::quote(builder::month(m)));
}
template <class Tag = Value>
Encoding_<Tag> quarter(const platform::Quarter& q) {
  return Encoding_<Tag>(builder::quote(builder::quarter(q)));
}
template <class Tag = Value>
Encoding_<Tag> timeOfDay(const platform::TimeOfDay& t) {
  return Encoding_<Tag>(builder::quote(builder::timeOfDay(t)));
}
template <class Tag = Value>
Encoding_<Tag> localTime(const platform::LocalTime& t) {
  return Encoding_<Tag>(builder::quote(builder::localTime(t)));
}
template <class Tag = Value>
Encoding_<Tag> utcTime(const platform::UTCTime& t) {
  return Encoding_<Tag>(builder::quote(builder::utcTime(t)));
}
template <class Tag = Value>
Encoding_<Tag> zonedTime(const platform::ZonedTime& t) {
  return Encoding_<Tag>(builder::quote(builder::zonedTime(t)));
}

// ---- writers into a sink used by the typed encoders --------------------------------

ORVANE_API void writeFloat(platform::Sink& s, float x);
ORVANE_API void writeDouble(platform::Sink& s, double x);
// The JSON array of the n numbers at xs ("[]" for none), each element the
// bytes that writeFloat / writeDouble write for it, the separators written
// between them in the same reservation (one per 64 elements).
ORVANE_API void writeFloats(platform::Sink& s, const float* xs, std::size_t n);
ORVANE_API void writeDoubles(platform::Sink& s, const double* xs, std::size_t n);
// The JSON array of `rows` arrays of `cols` numbers each (cols > 0), stored
// one row after the other from xs: each row as writeFloats / writeDoubles
// writes it, up to 64 numbers of whole rows in one reservation.
ORVANE_API void writeFloatRows(platform::Sink& s, const float* xs, std::size_t rows, std::size_t cols);
ORVANE_API void writeDoubleRows(platform::Sink& s, const double* xs, std::size_t rows, std::size_t cols);

}  // namespace encoding

// The printed form of the written bytes, each byte taken as the character
// of that code, as a quoted string.
ORVANE_API void showEncodingBytes(const builder::Builder& b, std::string& out);

}  // namespace orvane

template <class EncodingTag>
struct platform::Show<orvane::Encoding_<EncodingTag>> {
  static void showsPrec(int, const orvane::Encoding_<EncodingTag>& e, std::string& out) {
    orvane::showEncodingBytes(e.fromEncoding(), out);
  }
};
