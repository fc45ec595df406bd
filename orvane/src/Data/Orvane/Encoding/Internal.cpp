// Encoding and Series operations compiled once: joining members and elements,
// and the encodings of the scalars, numbers and texts over the byte writers.
#include "Internal.hpp"
#include <platform/core/inline.hpp>

#include <platform/numeric/floatfmt.hpp>

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstring>

namespace orvane {

using builder::Builder;
using platform::Sink;

namespace {
// Keeps the separator lookup in one place for joining members; the reference points at a shared
// static piece, so no builder is made per join.
const Builder& commaB() { return encoding::detail::piece(','); }
}  // namespace

// Empties are returned before any comma is written, which keeps the rule that a Value holds no
// leading, trailing or doubled comma. It also guards the dereferences below, since members() is
// nullptr for Empty.
Series operator+(const Series& a, const Series& b) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  return Series::Value(
      Encoding_<Series>(a.members()->fromEncoding() + (commaB() + b.members()->fromEncoding())));
}

// The sum is complete before it is assigned, so s += s reads the old members on both sides.
Series& Series::operator+=(const Series& b) { return *this = *this + b; }

Series mconcat(const std::vector<Series>& xs) {
  Series acc;
  // Walks backwards so the result nests to the right: for {a, b, c} acc becomes c, then b + c,
  // then a + (b + c). Empty entries vanish without leaving a comma.
  for (auto it = xs.rbegin(); it != xs.rend(); ++it) acc = *it + acc;
  return acc;
}

Series sconcat(const Series& first, const std::vector<Series>& rest) { return first + mconcat(rest); }

Series stimes(long long n, const Series& s) {
  if (n < 1) throw platform::Error("stimes: positive multiplier expected");
  // Doubling keeps the rope shallow: O(log n) nodes.
  Series result, base = s;
  unsigned long long k = static_cast<unsigned long long>(n);
  bool any = false;
  while (k > 0) {
    // Binary multiplication, valid because all copies are equal and their order cannot matter. For
    // n = 5 (binary 101): result = s, base grows to 2s and then 4s, and the last bit gives s + 4s.
    if ((k & 1U) != 0) {
      result = any ? result + base : base;
      any = true;
    }
    k >>= 1;
    // Skipped after the top bit, where another doubling would build a series nobody uses.
    if (k > 0) base = base + base;
  }
  return result;
}

void showEncodingBytes(const Builder& b, std::string& out) {
  const platform::Bytes bytes = b.toStrictBytes();
  // Widens byte by byte without decoding UTF-8, so the two bytes C3 A9 show as two characters, not
  // one.
  std::u32string cs(bytes.begin(), bytes.end());
  platform::showLitString(cs, out);
}

namespace encoding {

bool nullBuilder(const Builder& b) {
  if (b.isTriviallyEmpty()) return true;
  // Runs the builder until the first byte exists: a one-byte first buffer
  // completes as soon as a second byte arrives, so writers that write
  // nothing are told apart without keeping the whole output.
  struct Stop {};
  bool wrote = false;
  // The callback is reached only when the sink hands over a full chunk, which proves that output
  // exists; throwing unwinds out of b.run and skips the rest of the builder.
  Sink s(Sink::Options{1, 1, 1}, [&](const platform::Bytes&) {
    wrote = true;
    throw Stop{};
  });
  try {
    b.run(s);
  } catch (const Stop&) {
    // Only Stop is caught. An exception raised by the builder itself still reaches the caller.
    return false;
  }
  // A builder that writes a single byte can finish without the callback firing, so the bytes still
  // held in the sink are counted too.
  return !wrote && s.size() == 0;
}

namespace detail {

// The pieces are built on first use and then shared, so callers may hold the reference. The
// indexes in the switch must follow the order of the array, and a character not listed gets the
// double quote.
const Builder& piece(char c) {
  static const Builder pieces[] = {Builder::literal(","), Builder::literal(":"), Builder::literal("["),
                                   Builder::literal("]"), Builder::literal("{"), Builder::literal("}"),
                                   Builder::literal("\"")};
  switch (c) {
    case ',':
      return pieces[0];
    case ':':
      return pieces[1];
    case '[':
      return pieces[2];
    case ']':
      return pieces[3];
    case '{':
      return pieces[4];
    case '}':
      return pieces[5];
    default:
      return pieces[6];
  }
}

Builder textB(platform::Text t) { return builder::text(std::move(t)); }
// The quotes are written once around the whole text while each chunk is escaped on its own, so the
// chunks are never joined in memory. The text is moved into the writer because it runs after this
// call has returned.
Builder lazyTextB(platform::LazyText t) {
  return Builder::writer([t = std::move(t)](Sink& s) {
    s.put('"');
    t.forEachChunk([&](const platform::Text& c) { builder::unquoted(s, c); });
    s.put('"');
  });
}
Builder stringB(std::u32string chars) { return builder::string(std::move(chars)); }
Builder quotedB(Builder inner) { return builder::quote(inner); }
Builder int64B(std::int64_t x) {
  return Builder::writer([x](Sink& s) { builder::int64Dec(s, x); });
}
Builder word64B(std::uint64_t x) {
  return Builder::writer([x](Sink& s) { builder::word64Dec(s, x); });
}
Builder integerB(platform::Integer x) {
  return Builder::writer([x = std::move(x)](Sink& s) { builder::integerDec(s, x); });
}
Builder scientificB(platform::Decimal x) { return builder::scientific(std::move(x)); }

namespace {
template <class F>
void quotedShortest(Sink& s, F x) {
  // Infinities leave early because their literals already carry the quotes; NaN goes on to the
  // general path and is quoted like a finite number.
  if (std::isinf(x)) {
    s.append(std::string_view(x > 0 ? "\"+inf\"" : "\"-inf\""));
    return;
  }
  std::string out = "\"";
  platform::appendShortest(out, x);
  out.push_back('"');
  s.append(std::string_view(out));
}
}  // namespace

Builder floatTextB(float x) {
  return Builder::writer([x](Sink& s) { quotedShortest(s, x); });
}
Builder doubleTextB(double x) {
  return Builder::writer([x](Sink& s) { quotedShortest(s, x); });
}

}  // namespace detail

namespace {
template <class F>
void writeFloating(Sink& s, F x) {
  if (std::isnan(x)) {
    builder::null_(s);
    return;
  }
  if (std::isinf(x)) {
    s.append(std::string_view(x > 0 ? "\"+inf\"" : "\"-inf\""));
    return;
  }
  // The printed form of platform::appendShortest, straight into the sink.
  char* const p = reinterpret_cast<char*>(s.ensure(platform::kShortestMax));
  s.advance(static_cast<std::size_t>(platform::detail::writeShortest(p, x) - p));
}
// One element of a run: the shortest form, or the non-finite forms
// (at most kShortestMax bytes).
template <class F>
SUITE_INLINE inline std::uint8_t* putFloating(std::uint8_t* p, F d) {
  if (std::isfinite(d)) [[likely]]
    return reinterpret_cast<std::uint8_t*>(platform::detail::writeShortest(reinterpret_cast<char*>(p), d));
  if (std::isnan(d)) {
    std::memcpy(p, "null", 4);
    return p + 4;
  }
  std::memcpy(p, d > 0 ? "\"+inf\"" : "\"-inf\"", 6);
  return p + 6;
}
// The quoted infinities take 6 bytes, so this keeps them within the slot reserved for a finite
// number.
static_assert(platform::kShortestMax >= 6);
// Also bounds the size of a single reservation, however long the array is.
constexpr std::size_t kRunBatch = 64;

// A run of numbers: up to 64 elements and their separators in one
// reservation, each element at most a separator and kShortestMax bytes,
// the closing bracket in the last one.
template <class F>
void writeFloatingRun(Sink& s, const F* xs, std::size_t n) {
  if (n == 0) return builder::emptyArray_(s);
  for (std::size_t i = 0; i < n;) {
    const std::size_t m = std::min(kRunBatch, n - i);
    // Each element has exactly one byte before it, '[' or ',', and the extra byte is for the
    // closing bracket. With n = 130 the batches are 64, 64 and 2.
    std::uint8_t* const p0 = s.ensure(m * (1 + platform::kShortestMax) + 1);
    std::uint8_t* p = p0;
    // (the first element's separator before the loop, which then writes
    // a ',' before each)
    const F* x = xs + i;
    *p++ = i == 0 ? '[' : ',';
    p = putFloating(p, *x);
    for (const F* const e = xs + i + m; ++x != e;) {
      *p++ = ',';
      p = putFloating(p, *x);
    }
    i += m;
    // Tested after i has moved on, so only the batch that reaches n closes the array.
    if (i == n) *p++ = ']';
    s.advance(static_cast<std::size_t>(p - p0));
  }
}

// Rows of cols numbers: whole rows of up to 64 numbers in one reservation
// (each row its separator, its numbers with theirs and its closing
// bracket); a row longer than that as a run of its own.
template <class F>
void writeFloatingRows(Sink& s, const F* xs, std::size_t rows, std::size_t cols) {
  if (rows == 0) return builder::emptyArray_(s);
  // Taking cols == 0 here also keeps the division below from dividing by zero; each such row comes
  // out as "[]".
  if (cols == 0 || cols > kRunBatch) {
    for (std::size_t r = 0; r < rows; ++r) {
      s.put(r == 0 ? '[' : ',');
      writeFloatingRun(s, xs + r * cols, cols);
    }
    return s.put(']');
  }
  // Whole rows only: cols = 10 gives 6 rows, or 60 numbers, per reservation. Since cols is at most
  // 64, the batch is at least 1 and the loop always advances.
  const std::size_t batch = kRunBatch / cols;
  std::uint8_t separator = '[';
  for (std::size_t r = 0; r < rows;) {
    const std::size_t m = std::min(batch, rows - r);
    // A row needs its separator, '[', cols - 1 commas and ']', which is cols + 2 bytes beside the
    // numbers; the final 1 is for the outer bracket.
    std::uint8_t* const p0 = s.ensure(m * (cols * (1 + platform::kShortestMax) + 2) + 1);
    std::uint8_t* p = p0;
    for (const F *row = xs + r * cols, *const e = row + m * cols; row != e; row += cols) {
      *p++ = separator;
      // Declared outside the batch loop, so '[' is written once and every later row, in later
      // batches too, starts with ','.
      separator = ',';
      *p++ = '[';
      p = putFloating(p, row[0]);
      for (std::size_t j = 1; j < cols; ++j) {
        *p++ = ',';
        p = putFloating(p, row[j]);
      }
      *p++ = ']';
    }
    r += m;
    if (r == rows) *p++ = ']';
    s.advance(static_cast<std::size_t>(p - p0));
  }
}
}  // namespace

void writeFloat(Sink& s, float x) { writeFloating(s, x); }
void writeDouble(Sink& s, double x) { writeFloating(s, x); }
void writeFloats(Sink& s, const float* xs, std::size_t n) { writeFloatingRun(s, xs, n); }
void writeDoubles(Sink& s, const double* xs, std::size_t n) { writeFloatingRun(s, xs, n); }
void writeFloatRows(Sink& s, const float* xs, std::size_t rows, std::size_t cols) {
  writeFloatingRows(s, xs, rows, cols);
}
void writeDoubleRows(Sink& s, const double* xs, std::size_t rows, std::size_t cols) {
  writeFloatingRows(s, xs, rows, cols);
}

Encoding null_() { return Encoding(builder::null_()); }
Encoding emptyArray_() { return Encoding(builder::emptyArray_()); }
Encoding emptyObject_() { return Encoding(builder::emptyObject_()); }

// The key is captured by value because the writer runs later, when k may be gone. Key and colon
// share one writer, which saves a node compared with pair_.
Series pair(const Key& k, const Encoding& v) {
  Builder kb = Builder::writer([k](Sink& s) {
    builder::text(s, k.toText());
    s.put(':');
  });
  return Series::Value(Encoding_<Series>(kb + v.fromEncoding()));
}

Series pairStr(std::u32string k, const Encoding& v) {
  return Series::Value(
      Encoding_<Series>(builder::string(std::move(k)) + (detail::piece(':') + v.fromEncoding())));
}

Series pair_(const Encoding_<Key>& k, const Encoding& v) {
  return Series::Value(Encoding_<Series>(k.fromEncoding() + (detail::piece(':') + v.fromEncoding())));
}

Series unsafePairSBS(const internal::ShortByteString& k, const Encoding& v) {
  return Series::Value(Encoding_<Series>(Builder::bytes(platform::Bytes(k.span())) + v.fromEncoding()));
}

Encoding pairs(const Series& s) {
  // Must come first, as members() is nullptr for Empty.
  if (s.isEmpty()) return emptyObject_();
  return Encoding(detail::piece('{') + (s.members()->fromEncoding() + detail::piece('}')));
}

// The narrower signed types widen to 64 bits without changing value, so -128 prints as -128 and
// one writer serves them all; the unsigned ones go through word64B likewise.
Encoding int8(std::int8_t x) { return Encoding(detail::int64B(x)); }
Encoding int16(std::int16_t x) { return Encoding(detail::int64B(x)); }
Encoding int32(std::int32_t x) { return Encoding(detail::int64B(x)); }
Encoding int64(std::int64_t x) { return Encoding(detail::int64B(x)); }
Encoding int_(long long x) { return Encoding(detail::int64B(x)); }
Encoding word8(std::uint8_t x) { return Encoding(detail::word64B(x)); }
Encoding word16(std::uint16_t x) { return Encoding(detail::word64B(x)); }
Encoding word32(std::uint32_t x) { return Encoding(detail::word64B(x)); }
Encoding word64(std::uint64_t x) { return Encoding(detail::word64B(x)); }
Encoding word(unsigned long long x) { return Encoding(detail::word64B(x)); }
Encoding integer(platform::Integer x) { return Encoding(detail::integerB(std::move(x))); }
Encoding scientific(platform::Decimal x) { return Encoding(builder::scientific(std::move(x))); }
// Nothing is formatted here: x is captured, and writeFloat runs each time the builder does.
Encoding float_(float x) {
  return Encoding(Builder::writer([x](Sink& s) { writeFloat(s, x); }));
}
Encoding double_(double x) {
  return Encoding(Builder::writer([x](Sink& s) { writeDouble(s, x); }));
}
Encoding bool_(bool b) { return Encoding(builder::bool_(b)); }
Encoding value(Value v) { return Encoding(builder::encodeToBuilder(std::move(v))); }

}  // namespace encoding
}  // namespace orvane
