#pragma once
// The lowest layer of the JSON writer: writers of single JSON tokens into a
// chunked platform::Sink, and Builder, a deferred, immutable writer that can
// be run any number of times (by several threads at once, each into its own
// sink).
//
// Every writer comes in two forms with the same name:
//   builder::text(sink, t)   writes at once into the sink (the hot path);
//   builder::text(t)         returns a Builder that writes the same bytes.
// Output is compact JSON; strings are escaped by one table (quote,
// backslash, \n, \r, \t, other bytes below 0x20 as \u00xx, everything else
// unchanged).

#include <Data/Orvane/Types/Internal.hpp>

#include <platform/text/bytes.hpp>
#include <platform/numeric/decimal.hpp>
#include <platform/core/export.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/text/sink.hpp>
#include <platform/text/text.hpp>
#include <platform/time/timefwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <platform/detail/stdmemory.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// A time of day split for the writers (<Data/Microlex/Time/Internal.hpp>).
namespace orvane::internal {
struct TimeOfDay64;
}  // namespace orvane::internal

namespace orvane::builder {

// ---- Builder ----------------------------------------------------------------

namespace detail {
struct Node;
}

class ORVANE_API Builder {
 public:
  // Writes nothing.
  Builder() noexcept = default;

  // The bytes of a string with static storage, written unchanged.
  static Builder literal(std::string_view staticBytes);
  // Bytes written unchanged (shared, not copied).
  static Builder bytes(platform::Bytes b);
  // The text's bytes under the escaping table, without quotes.
  static Builder escaped(platform::Text t);
  // Any writer; it must write the same bytes each time it runs.
  static Builder writer(std::function<void(platform::Sink&)> f);

  // a's bytes then b's.
  friend ORVANE_API Builder operator+(const Builder& a, const Builder& b);
  Builder& operator+=(const Builder& b);

  // Writes the bytes into the sink. Nested concatenations are walked with
  // an explicit stack.
  void run(platform::Sink& s) const;

  // Whether the builder was made without any part (a structural test; a
  // writer that happens to write nothing is not detected here).
  bool isTriviallyEmpty() const noexcept { return n_ == nullptr; }

  // The bytes as chunks of at most 64 KiB made as the consumer reads them:
  // the lazy bytes hold the builder and walk it a chunk at a time (a whole
  // value within the value too; any other writer part runs whole). A part
  // that throws raises when the chunk that needs it is read, and again on
  // every later read of it. Or the bytes in one piece.
  platform::LazyBytes toLazyBytes() const;
  platform::Bytes toStrictBytes() const;

 private:
  // The node (a detail::Node, which the library alone sees) held as an
  // owner of no fixed type: a shared pointer to the node's own type would
  // be built in every unit that includes this header.
  explicit Builder(std::shared_ptr<const void> n) noexcept : n_(std::move(n)) {}
  // A whole value, held by the builder: its lazy bytes are written a chunk
  // at a time (encodeToBuilder).
  static Builder whole(Value v);
  friend ORVANE_API Builder encodeToBuilder(Value v);
  std::shared_ptr<const void> n_;
};

// ---- the pair of characters -------------------------------------------------

// Two characters; the date and time writers hold two-digit fields in it.
struct T {
  char32_t first;
  char32_t second;
  friend bool operator==(const T&, const T&) = default;
};

// ---- writers into a sink ----------------------------------------------------

ORVANE_API void null_(platform::Sink& s);
ORVANE_API void bool_(platform::Sink& s, bool b);
ORVANE_API void emptyArray_(platform::Sink& s);
ORVANE_API void emptyObject_(platform::Sink& s);

// The bytes under the escaping table, no quotes. The bytes are expected to
// be UTF-8 (bytes from 0x80 up pass unchanged).
ORVANE_API void unquotedBytes(platform::Sink& s, std::span<const std::uint8_t> utf8);
inline void unquoted(platform::Sink& s, const platform::Text& t) { unquotedBytes(s, t.bytes().span()); }
// A double quote, the escaped text, a double quote.
ORVANE_API void text(platform::Sink& s, const platform::Text& t);
ORVANE_API void textBytes(platform::Sink& s, std::span<const std::uint8_t> utf8);
// The same for bytes that may not be UTF-8: each ill-formed byte is written
// as U+FFFD (the text of platform::Text's lenient construction).
ORVANE_API void textBytesLenient(platform::Sink& s, std::span<const std::uint8_t> bytes);

// One character: the escaping table below U+0080, UTF-8 above. A surrogate
// or a value above U+10FFFF is written as U+FFFD, so the output is always
// valid UTF-8. At most 6 bytes.
ORVANE_API void escapedChar(platform::Sink& s, char32_t c);
// A JSON string from code points, consumed one at a time.
ORVANE_API void string(platform::Sink& s, std::u32string_view chars);
template <class Range>
  requires(!std::is_convertible_v<const Range&, std::u32string_view>)
void string(platform::Sink& s, const Range& chars) {
  s.put('"');
  for (char32_t c : chars) escapedChar(s, c);
  s.put('"');
}

// Plain decimal integers: "-" when negative, no leading zeros, "0" for zero.
ORVANE_API void int64Dec(platform::Sink& s, std::int64_t v);
ORVANE_API void word64Dec(platform::Sink& s, std::uint64_t v);
ORVANE_API void integerDec(platform::Sink& s, const platform::Integer& v);

// A decimal number: exponents 0 to 1024 as the plain integer
// coefficient × 10^exponent, any other exponent in the decimal's general
// format ("1.5", "1.0e-2", "1.0e1025").
ORVANE_API void scientific(platform::Sink& s, const platform::Decimal& d);

// Exactly 2, 4 or 5 bytes: each character's code point modulo 128.
ORVANE_API void ascii2(platform::Sink& s, T cs);
ORVANE_API void ascii4(platform::Sink& s, std::pair<T, T> cs);
ORVANE_API void ascii5(platform::Sink& s, std::pair<char32_t, std::pair<T, T>> cs);

// A whole value, compact, object members in ascending key order. Any depth:
// the walk uses an explicit stack.
ORVANE_API void encodeToBuilder(platform::Sink& s, const Value& v);
ORVANE_API void array(platform::Sink& s, const ValueVector& v);
ORVANE_API void object(platform::Sink& s, const ValueMap& m);

// ---- dates and times ---------------------------------------------------------
//
// Bare texts, no quotes. Years have at least four digits (0045, -0001,
// 12345); months, days, hours, minutes and seconds two; a fraction of the
// seconds has its trailing zeros removed and is omitted when zero. A field
// outside its two-digit range (a negative value, or 100 and more) is
// written with all its digits and its sign instead.

ORVANE_API void year(platform::Sink& s, const platform::Integer& y);
ORVANE_API void day(platform::Sink& s, const platform::Day& d);          // YYYY-MM-DD
ORVANE_API void month(platform::Sink& s, const platform::Month& m);      // YYYY-MM
ORVANE_API void quarter(platform::Sink& s, const platform::Quarter& q);  // YYYY-qN
ORVANE_API void timeOfDay64(platform::Sink& s, const internal::TimeOfDay64& t);  // hh:mm:ss[.fff]
ORVANE_API void timeOfDay(platform::Sink& s, const platform::TimeOfDay& t);
ORVANE_API void timeZone(platform::Sink& s, const platform::TimeZone& z);  // Z or +hh:mm
ORVANE_API void utcTime(platform::Sink& s, const platform::UTCTime& t);    // dayThh:mm:ss[.fff]Z
ORVANE_API void localTime(platform::Sink& s, const platform::LocalTime& t);
ORVANE_API void zonedTime(platform::Sink& s, const platform::ZonedTime& t);

// ---- the same writers as Builders ---------------------------------------------

ORVANE_API Builder null_();
ORVANE_API Builder bool_(bool b);
ORVANE_API Builder emptyArray_();
ORVANE_API Builder emptyObject_();
ORVANE_API Builder unquoted(platform::Text t);
ORVANE_API Builder text(platform::Text t);
ORVANE_API Builder string(std::u32string chars);
// A double quote, the builder's bytes unchanged, a double quote.
ORVANE_API Builder quote(const Builder& b);
ORVANE_API Builder scientific(platform::Decimal d);
ORVANE_API Builder ascii2(T cs);
ORVANE_API Builder ascii4(std::pair<T, T> cs);
ORVANE_API Builder ascii5(std::pair<char32_t, std::pair<T, T>> cs);
ORVANE_API Builder encodeToBuilder(Value v);
ORVANE_API Builder array(ValueVector v);
ORVANE_API Builder object(ValueMap m);
ORVANE_API Builder day(const platform::Day& d);
ORVANE_API Builder month(const platform::Month& m);
ORVANE_API Builder quarter(const platform::Quarter& q);
ORVANE_API Builder timeOfDay64(const internal::TimeOfDay64& t);
ORVANE_API Builder timeOfDay(const platform::TimeOfDay& t);
ORVANE_API Builder timeZone(const platform::TimeZone& z);
ORVANE_API Builder utcTime(const platform::UTCTime& t);
ORVANE_API Builder localTime(const platform::LocalTime& t);
ORVANE_API Builder zonedTime(const platform::ZonedTime& t);

}  // namespace orvane::builder
