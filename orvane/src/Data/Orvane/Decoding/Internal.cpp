#include <Data/Orvane/Decoding/Internal.hpp>

#include <Data/Orvane/Internal/Number.hpp>
#include <Data/Orvane/Parser/Scan.hpp>
#include <Data/Orvane/Internal/Word8.hpp>

#include <platform/numeric/decimal.hpp>
#include <platform/forms/show.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace orvane::internal::tokenizer {

namespace {

using platform::Bytes;
using platform::Decimal;
using platform::Integer;

constexpr std::size_t excerptLength = 30;

constexpr const char* msgEndValue = "Unexpected end-of-input, expecting JSON value";
constexpr const char* msgEndArrayFirst = "Unexpected end-of-input, expecting JSON value or ]";
constexpr const char* msgEndArrayNext = "Unexpected end-of-input, expecting , or ]";
constexpr const char* msgEndRecordFirst = "Unexpected end-of-input, expecting record key literal or }";
constexpr const char* msgEndColon = "Unexpected end-of-input, expecting :";
constexpr const char* msgEndRecordNext = "Unexpected end-of-input, expecting , or }";
constexpr const char* msgEndKey = "Unexpected end-of-input, expecting key literal";
constexpr const char* msgEndString = "Unexpected end-of-input while parsing string literal";
constexpr const char* msgControl = "Unespected control character while parsing string literal";
constexpr const char* msgEndNumber = "Unexpected end-of-input while parsing number literal";
constexpr const char* msgLeadingZero = "Number literal with leading zero";
constexpr const char* msgExponent = "Failed reading: exponent out of range";

constexpr bool isDigit(std::uint8_t b) noexcept { return b >= W8_0 && b <= W8_9; }

void skipSpace(Cursor& c) {
  while (c.fill()) {
    const std::uint8_t* const b = c.chunk.data();
    const std::uint8_t* const e = b + c.chunk.size();
    const std::uint8_t* const p = spaceEnd(b + c.off, e);
    c.off = static_cast<std::size_t>(p - b);
    if (p < e) return;
  }
}

// Consumes the byte at hand and, when it ended its chunk, fetches the next.
void consume(Cursor& c) {
  ++c.off;
  c.fill();
}

void fail(Event& ev, Kind k, const char* fixed) {
  ev.kind = k;
  ev.fixed = fixed;
}
void failAt(Event& ev, Kind k, const Cursor& at, const char* suffix) {
  ev.kind = k;
  ev.suffix = suffix;
  ev.at = at;
}

// ---- numbers ----------------------------------------------------------------

std::string unexpectedDecimal(std::uint8_t b) {
  return "Unexpected " + std::to_string(static_cast<unsigned>(b)) + " while parsing number literal";
}
std::string unexpectedChar(std::uint8_t b) {
  std::string s = "Unexpected ";
  platform::showsPrec(0, static_cast<char32_t>(b), s);
  s += " while parsing number literal";
  return s;
}

// Moves the cursor n bytes on.
void advance(Cursor& c, std::size_t n) {
  while (n > 0 && c.fill()) {
    const std::size_t k = std::min(n, c.chunk.size() - c.off);
    c.off += k;
    n -= k;
  }
}

// The number literal from the cursor (its first digit, or the byte after a
// minus sign); false with the message in `err`. Its bytes are scanned in
// place, or gathered first when the run of bytes that may belong to a
// number reaches the end of a chunk.
bool scanNumber(Cursor& c, tokens::Number& out, std::string& err) {
  if (!c.fill()) {
    err = msgEndNumber;
    return false;
  }
  const std::uint8_t* start = c.chunk.data() + c.off;
  const std::uint8_t* chunkEnd = c.chunk.data() + c.chunk.size();
  const std::uint8_t* q = start;
  while (q < chunkEnd && isNumberByte(*q)) ++q;
  std::string spill;
  NumberScan n;
  if (q < chunkEnd || c.rest.empty()) {
    n = internal::scanNumber(start, chunkEnd);
    c.off = static_cast<std::size_t>(n.end - c.chunk.data());
  } else {
    const Cursor from = c;
    for (;;) {
      spill.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(q - start));
      c.off = static_cast<std::size_t>(q - c.chunk.data());
      if (q < chunkEnd || !c.fetch()) break;
      start = q = c.chunk.data();
      chunkEnd = start + c.chunk.size();
      while (q < chunkEnd && isNumberByte(*q)) ++q;
    }
    start = reinterpret_cast<const std::uint8_t*>(spill.data());
    n = internal::scanNumber(start, start + spill.size());
    c = from;
    advance(c, static_cast<std::size_t>(n.end - start));
  }
  switch (n.stop) {
    case NumberScan::Stop::done: break;
    case NumberScan::Stop::leadingZero:
      err = msgLeadingZero;
      return false;
    case NumberScan::Stop::noDigit:
    case NumberScan::Stop::noFraction:
      err = c.fill() ? unexpectedDecimal(c.peek()) : msgEndNumber;
      return false;
    case NumberScan::Stop::noExponent:
      err = c.fill() ? unexpectedChar(c.peek()) : msgEndNumber;
      return false;
  }
  if (!n.expAt) {
    Integer coeff = coefficientOf(start, n);
    out = n.hasFraction ? tokens::NumDecimal(Decimal(std::move(coeff), -static_cast<std::int64_t>(n.fracDigits())))
                        : tokens::NumInteger(std::move(coeff));
    return true;
  }
  const auto re = exponentOf(n);
  if (!re) {
    err = msgExponent;
    return false;
  }
  out = tokens::NumScientific(Decimal(coefficientOf(start, n, false, re->droppedZeros), re->exponent));
  return true;
}

// ---- string literals -------------------------------------------------------------

// The string body after the opening quote up to the closing quote, which is
// consumed (nothing after it is fetched); a body in several chunks is
// gathered into one.
bool scanString(Cursor& c, platform::Text& out, std::string& err, TextArena* arena) {
  std::string spill;
  StringScan scan;
  for (;;) {
    if (!c.fill()) {
      err = msgEndString;
      return false;
    }
    const std::uint8_t* const start = c.chunk.data() + c.off;
    const std::uint8_t* p = start;
    const StringStop stop = stringEnd(p, c.chunk.data() + c.chunk.size(), scan);
    if (stop == StringStop::control) {
      err = msgControl;
      return false;
    }
    std::span<const std::uint8_t> body(start, static_cast<std::size_t>(p - start));
    c.off = static_cast<std::size_t>(p - c.chunk.data());
    if (stop == StringStop::end || !spill.empty()) {
      spill.append(reinterpret_cast<const char*>(body.data()), body.size());
      body = {reinterpret_cast<const std::uint8_t*>(spill.data()), spill.size()};
      if (stop == StringStop::end) continue;
    }
    ++c.off;
    std::optional<platform::Text> t = stringText(body, scan, arena);
    if (!t) {
      err = platform::DecodeError::invalidUtf8().message();
      return false;
    }
    out = std::move(*t);
    return true;
  }
}

// ---- values ------------------------------------------------------------------------

// Whether the bytes `lit` come next (across chunks); consumes them when they
// do and leaves the cursor where it was when they do not.
bool literal(Cursor& c, std::string_view lit) {
  const auto match = [&](const Cursor& at, std::string_view part) {
    return matchLiteral(at.chunk.data() + at.off, at.chunk.size() - at.off, part);
  };
  switch (match(c, lit)) {
    case LiteralMatch::whole: c.off += lit.size(); return true;
    case LiteralMatch::differs: return false;
    case LiteralMatch::cut: break;
  }
  // The literal goes on in the next chunks.
  Cursor probe = c;
  for (;;) {
    const std::size_t n = probe.chunk.size() - probe.off;
    const LiteralMatch m = match(probe, lit);
    probe.off += n < lit.size() ? n : lit.size();
    if (m == LiteralMatch::differs) return false;
    if (m == LiteralMatch::whole) break;
    lit.remove_prefix(n);
    if (!probe.fetch()) return false;
  }
  c = std::move(probe);
  return true;
}

void tokenCase(Cursor& c, Event& ev) {
  const std::uint8_t b = c.peek();
  switch (b) {
    case W8_OPEN_CURLY:
      consume(c);
      ev.kind = Kind::TkRecordOpen;
      return;
    case W8_OPEN_SQUARE:
      consume(c);
      ev.kind = Kind::TkArrayOpen;
      return;
    case W8_DOUBLE_QUOTE:
      consume(c);
      if (scanString(c, ev.text, ev.message, ev.arena))
        ev.kind = Kind::TkText;
      else
        ev.kind = Kind::TkErr;
      return;
    case W8_MINUS:
      consume(c);
      if (scanNumber(c, ev.number, ev.message)) {
        ev.number = negateNumber(ev.number);
        ev.kind = Kind::TkNumber;
      } else {
        ev.kind = Kind::TkErr;
      }
      return;
    default:
      break;
  }
  if (isDigit(b)) {
    ev.kind = scanNumber(c, ev.number, ev.message) ? Kind::TkNumber : Kind::TkErr;
    return;
  }
  if (const std::string_view word = literalAt(b); !word.empty()) {
    if (literal(c, word)) {
      ev.kind = Kind::TkLit;
      ev.lit = b == W8_n ? tokens::Lit::LitNull : b == W8_t ? tokens::Lit::LitTrue : tokens::Lit::LitFalse;
      return;
    }
  }
  failAt(ev, Kind::TkErr, c, ", expecting JSON value");
}

// After the opening quote of a key: the key, the colon, then TkPair.
void recordKey(Cursor& c, Event& ev) {
  platform::Text key;
  if (!scanString(c, key, ev.message, ev.arena)) {
    ev.kind = Kind::TkRecordErr;
    return;
  }
  skipSpace(c);
  if (!c.fill()) return fail(ev, Kind::TkRecordErr, msgEndColon);
  if (c.peek() != W8_COLON) return failAt(ev, Kind::TkRecordErr, c, ", expecting :");
  consume(c);
  ev.kind = Kind::TkPair;
  ev.text = std::move(key);
}

}  // namespace

bool Cursor::fetch() {
  auto u = rest.uncons();
  if (!u) return false;
  chunk = std::move(u->first);
  off = 0;
  rest = std::move(u->second);
  return true;
}

std::string Event::errorText() const {
  if (fixed != nullptr) return fixed;
  if (suffix == nullptr) return message;
  // The first bytes from `at`, each shown as the character of its code.
  std::u32string chars;
  Cursor c = at;
  while (chars.size() < excerptLength && c.fill()) {
    const std::size_t n = std::min(excerptLength - chars.size(), c.chunk.size() - c.off);
    for (std::size_t i = 0; i < n; ++i) chars.push_back(c.chunk[c.off + i]);
    c.off += n;
  }
  std::string s = "Unexpected ";
  platform::showLitString(chars, s);
  s += suffix;
  return s;
}

void step(State s, Cursor& c, Event& ev) {
  skipSpace(c);
  const bool more = c.fill();
  switch (s) {
    case State::Value:
      if (!more) return fail(ev, Kind::TkErr, msgEndValue);
      return tokenCase(c, ev);
    case State::ArrayFirst:
      if (!more) return fail(ev, Kind::TkArrayErr, msgEndArrayFirst);
      if (c.peek() == W8_CLOSE_SQUARE) {
        consume(c);
        ev.kind = Kind::TkArrayEnd;
        return;
      }
      ev.kind = Kind::TkItem;
      return;
    case State::ArrayNext:
      if (!more) return fail(ev, Kind::TkArrayErr, msgEndArrayNext);
      if (c.peek() == W8_COMMA) {
        consume(c);
        ev.kind = Kind::TkItem;
        return;
      }
      if (c.peek() == W8_CLOSE_SQUARE) {
        consume(c);
        ev.kind = Kind::TkArrayEnd;
        return;
      }
      return failAt(ev, Kind::TkArrayErr, c, ", expecting , or ]");
    case State::RecordFirst:
      if (!more) return fail(ev, Kind::TkRecordErr, msgEndRecordFirst);
      if (c.peek() == W8_DOUBLE_QUOTE) {
        consume(c);
        return recordKey(c, ev);
      }
      if (c.peek() == W8_CLOSE_CURLY) {
        consume(c);
        ev.kind = Kind::TkRecordEnd;
        return;
      }
      return failAt(ev, Kind::TkRecordErr, c, ", expecting record key literal or }");
    case State::RecordNext:
      if (!more) return fail(ev, Kind::TkRecordErr, msgEndRecordNext);
      if (c.peek() == W8_COMMA) {
        // The excerpt of a missing key starts at the comma: keep its
        // position (a copy only when the whitespace after it ends the chunk).
        const std::size_t commaOff = c.off;
        std::optional<Cursor> comma;
        {
          const std::uint8_t* const e = c.chunk.data() + c.chunk.size();
          if (spaceEnd(c.chunk.data() + c.off + 1, e) == e) comma = c;
        }
        consume(c);
        skipSpace(c);
        if (!c.fill()) return fail(ev, Kind::TkRecordErr, msgEndKey);
        if (c.peek() != W8_DOUBLE_QUOTE) {
          if (!comma) {
            comma = c;
            comma->off = commaOff;
          }
          return failAt(ev, Kind::TkRecordErr, *comma, ", expecting key literal");
        }
        consume(c);
        return recordKey(c, ev);
      }
      if (c.peek() == W8_CLOSE_CURLY) {
        consume(c);
        ev.kind = Kind::TkRecordEnd;
        return;
      }
      return failAt(ev, Kind::TkRecordErr, c, ", expecting , or }");
  }
}

bool onlySpaceLeft(Cursor c) {
  skipSpace(c);
  return !c.fill();
}

}  // namespace orvane::internal::tokenizer

// ---- the memoised streams ---------------------------------------------------------

namespace orvane::internal::tokenizer {

namespace {

// The open containers, innermost first; shared by the pending steps that
// captured it. Dropped without recursion however deep.
struct Frame {
  bool array;
  mutable std::shared_ptr<const Frame> up;
  Frame(bool a, std::shared_ptr<const Frame> u) : array(a), up(std::move(u)) {}
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  ~Frame() {
    std::shared_ptr<const Frame> n = std::move(up);
    while (n && n.use_count() == 1) {
      std::shared_ptr<const Frame> nn = std::move(n->up);
      n = std::move(nn);
    }
  }
};
using FrameP = std::shared_ptr<const Frame>;

template <class K>
K restOf(const Cursor& c);
template <>
platform::Bytes restOf<platform::Bytes>(const Cursor& c) {
  return c.strictRest();
}
template <>
platform::LazyBytes restOf<platform::LazyBytes>(const Cursor& c) {
  return c.lazyRest();
}

template <class K>
struct Chain {
  using E = std::string;
  using Node = tokens::detail::Node<K, E>;
  using NodeP = tokens::detail::NodePtr<K, E>;
  using Next = tokens::detail::Next<K, E>;
  using LazyNext = platform::Lazy<Next>;

  static Next nodeNext(NodeP n) { return Next(std::in_place_index<0>, std::move(n)); }

  // What follows a complete value: the rest at the top, else the next step
  // of the enclosing container.
  static Next after(Cursor c, const FrameP& open) {
    if (!open) return Next(std::in_place_index<1>, restOf<K>(c));
    return nodeNext(node(open->array ? State::ArrayNext : State::RecordNext, std::move(c), open));
  }

  static NodeP node(State s, Cursor c, FrameP open) {
    Event ev;
    step(s, c, ev);
    switch (ev.kind) {
      case Kind::TkLit:
      case Kind::TkText:
      case Kind::TkNumber: {
        auto n = std::make_shared<Node>(ev.kind, LazyNext([c, open] { return after(c, open); }));
        n->lit = ev.lit;
        n->text = std::move(ev.text);
        n->number = std::move(ev.number);
        return n;
      }
      case Kind::TkArrayOpen:
      case Kind::TkRecordOpen: {
        const bool array = ev.kind == Kind::TkArrayOpen;
        return std::make_shared<Node>(ev.kind, LazyNext([c, open, array] {
          return nodeNext(node(array ? State::ArrayFirst : State::RecordFirst, c, std::make_shared<const Frame>(array, open)));
        }));
      }
      case Kind::TkItem:
      case Kind::TkPair: {
        auto n = std::make_shared<Node>(ev.kind, LazyNext([c, open] { return nodeNext(node(State::Value, c, open)); }));
        n->text = std::move(ev.text);
        return n;
      }
      case Kind::TkArrayEnd:
      case Kind::TkRecordEnd:
        return std::make_shared<Node>(ev.kind, LazyNext([c, up = open->up] { return after(c, up); }));
      default:
        return std::make_shared<Node>(ev.kind, LazyNext([ev = std::move(ev)] {
          return Next(std::in_place_index<2>, ev.errorText());
        }));
    }
  }
};

}  // namespace

tokens::Tokens<platform::Bytes, std::string> strictChain(platform::Bytes input) {
  return tokens::Tokens<platform::Bytes, std::string>(
      Chain<platform::Bytes>::node(State::Value, Cursor(std::move(input)), nullptr));
}

tokens::Tokens<platform::LazyBytes, std::string> lazyChain(platform::LazyBytes input) {
  return tokens::Tokens<platform::LazyBytes, std::string>(
      Chain<platform::LazyBytes>::node(State::Value, Cursor(input), nullptr));
}

}  // namespace orvane::internal::tokenizer
