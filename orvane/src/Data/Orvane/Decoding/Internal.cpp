// The tokenizer behind token streams: numbers, string literals and values
// read one event at a time, and the memoised streams over strict or lazy bytes.
#include <Data/Orvane/Decoding/Internal.hpp>

#include <Data/Orvane/Internal/Number.hpp>
#include <Data/Orvane/Internal/Word8.hpp>

#include <platform/numeric/decimal.hpp>
#include <platform/forms/show.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace orvane::internal {

tokens::Number negateNumber(const tokens::Number& n) {
  using Form = tokens::Number::Form;
  platform::Decimal d = -n.toDecimal();
  switch (n.form()) {
    case Form::NumInteger: return tokens::NumInteger(d.coefficient());
    case Form::NumDecimal: return tokens::NumDecimal(std::move(d));
    case Form::NumScientific: break;
  }
  return tokens::NumScientific(std::move(d));
}

}  // namespace orvane::internal

namespace orvane::internal::tokenizer {

namespace {

using platform::Decimal;

constexpr std::size_t excerptLength = 30;

constexpr const char* msgEndNumber = "Unexpected end-of-input while parsing number literal";

// What each state expects, as the failures say it.
constexpr const char* expecting[] = {", expecting JSON value", ", expecting JSON value or ]", ", expecting , or ]",
                                     ", expecting record key literal or }", ", expecting , or }"};

// spaceEnd is handed in a lambda, not as a pointer: it must be put in line,
// and GCC cannot do that through a pointer it has not resolved (at -O1).
void skipSpace(Cursor& c) {
  c.take(SIZE_MAX, nullptr, [](const std::uint8_t* p, const std::uint8_t* e) { return spaceEnd(p, e); });
}

// Consumes the byte at hand and, when it ended its chunk, fetches the next.
void consume(Cursor& c) {
  ++c.off;
  c.fill();
}
// The one-byte token at hand.
void token(Cursor& c, Event& ev, Kind k) {
  consume(c);
  ev.kind = k;
}

// "Unexpected " + the excerpt at `at` (end-of-input there) + `suffix`.
void fail(Event& ev, Kind k, const Cursor& at, const char* suffix) {
  ev.kind = k;
  ev.suffix = suffix;
  ev.at = at;
}

// ---- numbers ----------------------------------------------------------------

// The byte at hand where a number cannot go on, by its code or shown as a
// character.
std::string unexpectedInNumber(Cursor& c, bool asChar) {
  if (!c.fill()) return msgEndNumber;
  std::string s = "Unexpected ";
  if (asChar)
    platform::showsPrec(0, static_cast<char32_t>(c.peek()), s);
  else
    s += std::to_string(static_cast<unsigned>(c.peek()));
  return s + " while parsing number literal";
}

// The number literal from the cursor (its first digit, or the byte after a
// minus sign), negated when `negative`; false with the message in `err`.
// It is scanned in place; only a scan that reaches the end of a chunk with
// more chunks to come is done again over the bytes that may belong to a
// number, gathered from the chunks. (The cursor has its byte at hand, if
// any: nothing at all is a number without a digit.)
bool number(Cursor& c, bool negative, tokens::Number& out, std::string& err) {
  const std::uint8_t* start = c.chunk.data() + c.off;
  const std::uint8_t* const chunkEnd = c.chunk.data() + c.chunk.size();
  NumberScan n = scanNumber(start, chunkEnd);
  std::string spill;
  if (n.end < chunkEnd || c.rest.empty()) {
    c.off = static_cast<std::size_t>(n.end - c.chunk.data());
  } else {
    Cursor probe = c;
    probe.take(SIZE_MAX, &spill, numberRunEnd);
    start = reinterpret_cast<const std::uint8_t*>(spill.data());
    n = scanNumber(start, start + spill.size());
    c.take(static_cast<std::size_t>(n.end - start), nullptr);
  }
  switch (n.stop) {
    case NumberScan::Stop::done: break;
    case NumberScan::Stop::leadingZero:
      err = "Number literal with leading zero";
      return false;
    case NumberScan::Stop::noDigit:
    case NumberScan::Stop::noFraction:
    case NumberScan::Stop::noExponent:
      err = unexpectedInNumber(c, n.stop == NumberScan::Stop::noExponent);
      return false;
  }
  platform::Integer coeff;
  std::int64_t exponent = 0;
  if (decimalParts(start, n, negative, coeff, exponent, err) != NumberRefusal::none) {
    // An exponent out of range is told before too many digits here.
    if (!exponentOf(n)) err = msgExponentRange;
    return false;
  }
  if (n.expAt) out = tokens::NumScientific(Decimal(std::move(coeff), exponent));
  else if (n.hasFraction) out = tokens::NumDecimal(Decimal(std::move(coeff), exponent));
  else out = tokens::NumInteger(std::move(coeff));
  return true;
}

// ---- string literals -------------------------------------------------------------

// The string body after the opening quote up to the closing quote, which is
// consumed (nothing after it is fetched): in place when it closes in the
// chunk at hand, else gathered from the chunks into one.
bool string(Cursor& c, platform::Text& out, std::string& err, TextArena* arena) {
  StringScan scan;
  StringStop stop = StringStop::end;
  const auto bodyEnd = [&](const std::uint8_t* p, const std::uint8_t* e) {
    stop = stringEnd(p, e, scan);
    return p;
  };
  std::span<const std::uint8_t> body;
  std::string spill;
  if (c.fill()) {
    body = {c.chunk.data() + c.off, bodyEnd(c.chunk.data() + c.off, c.chunk.data() + c.chunk.size())};
    c.off += body.size();
  }
  if (stop == StringStop::end) {
    spill.assign(reinterpret_cast<const char*>(body.data()), body.size());
    c.take(SIZE_MAX, &spill, bodyEnd);
    body = {reinterpret_cast<const std::uint8_t*>(spill.data()), spill.size()};
  }
  if (stop != StringStop::quote) {
    err = stop == StringStop::end ? "Unexpected end-of-input while parsing string literal"
                                  : "Unespected control character while parsing string literal";
    return false;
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

// ---- values ------------------------------------------------------------------------

// Whether the bytes `lit` come next (across chunks); consumes them when they
// do and leaves the cursor where it was when they do not.
bool literal(Cursor& c, std::string_view lit) {
  switch (matchLiteral(c.chunk.data() + c.off, c.chunk.size() - c.off, lit)) {
    case LiteralMatch::whole: c.off += lit.size(); return true;
    case LiteralMatch::differs: return false;
    case LiteralMatch::cut: break;
  }
  // The literal goes on in the next chunks.
  Cursor probe = c;
  std::string got;
  probe.take(lit.size(), &got);
  if (got != lit) return false;
  c = std::move(probe);
  return true;
}

void value(Cursor& c, Event& ev) {
  const std::uint8_t b = c.peek();
  switch (b) {
    case W8_OPEN_CURLY: return token(c, ev, Kind::TkRecordOpen);
    case W8_OPEN_SQUARE: return token(c, ev, Kind::TkArrayOpen);
    case W8_DOUBLE_QUOTE:
      consume(c);
      ev.kind = string(c, ev.text, ev.message, ev.arena) ? Kind::TkText : Kind::TkErr;
      return;
    default:
      break;
  }
  if (b == W8_MINUS || (b >= W8_0 && b <= W8_9)) {
    if (b == W8_MINUS) consume(c);
    ev.kind = number(c, b == W8_MINUS, ev.number, ev.message) ? Kind::TkNumber : Kind::TkErr;
    return;
  }
  if (const std::string_view word = literalAt(b); !word.empty() && literal(c, word)) {
    ev.kind = Kind::TkLit;
    ev.lit = b == W8_n ? tokens::Lit::LitNull : b == W8_t ? tokens::Lit::LitTrue : tokens::Lit::LitFalse;
    return;
  }
  fail(ev, Kind::TkErr, c, expecting[0]);
}

// After the opening quote of a key: the key, the colon, then TkPair.
void recordKey(Cursor& c, Event& ev) {
  if (!string(c, ev.text, ev.message, ev.arena)) {
    ev.kind = Kind::TkRecordErr;
    return;
  }
  skipSpace(c);
  if (!c.fill() || c.peek() != W8_COLON) return fail(ev, Kind::TkRecordErr, c, ", expecting :");
  token(c, ev, Kind::TkPair);
}

// After the comma between members: the next member's key.
void nextKey(Cursor& c, Event& ev) {
  // The excerpt of a missing key starts at the comma: keep its position (a
  // copy only when the whitespace after it ends the chunk).
  const std::size_t commaOff = c.off;
  std::optional<Cursor> comma;
  if (const std::uint8_t* const e = c.chunk.data() + c.chunk.size(); spaceEnd(c.chunk.data() + c.off + 1, e) == e)
    comma = c;
  consume(c);
  skipSpace(c);
  if (!c.fill()) return fail(ev, Kind::TkRecordErr, c, ", expecting key literal");
  if (c.peek() != W8_DOUBLE_QUOTE) {
    if (!comma) {
      comma = c;
      comma->off = commaOff;
    }
    return fail(ev, Kind::TkRecordErr, *comma, ", expecting key literal");
  }
  consume(c);
  recordKey(c, ev);
}

}  // namespace

std::string Event::errorText() const {
  if (suffix == nullptr) return message;
  // The first bytes from `at`, each shown as the character of its code.
  std::string head;
  Cursor c = at;
  c.take(excerptLength, &head);
  const std::u32string chars(reinterpret_cast<const std::uint8_t*>(head.data()),
                             reinterpret_cast<const std::uint8_t*>(head.data() + head.size()));
  std::string s = "Unexpected ";
  if (chars.empty())
    s += "end-of-input";
  else
    platform::showLitString(chars, s);
  s += suffix;
  return s;
}

void step(State s, Cursor& c, Event& ev) {
  const bool array = s == State::ArrayFirst || s == State::ArrayNext;
  const Kind err = s == State::Value ? Kind::TkErr : array ? Kind::TkArrayErr : Kind::TkRecordErr;
  skipSpace(c);
  if (!c.fill()) return fail(ev, err, c, expecting[static_cast<int>(s)]);
  const std::uint8_t b = c.peek();
  switch (s) {
    case State::Value: return value(c, ev);
    case State::ArrayFirst:
      if (b == W8_CLOSE_SQUARE) break;
      ev.kind = Kind::TkItem;
      return;
    case State::ArrayNext:
      if (b == W8_COMMA) return token(c, ev, Kind::TkItem);
      break;
    case State::RecordFirst:
      if (b != W8_DOUBLE_QUOTE) break;
      consume(c);
      return recordKey(c, ev);
    case State::RecordNext:
      if (b == W8_COMMA) return nextKey(c, ev);
      break;
  }
  if (b == (array ? W8_CLOSE_SQUARE : W8_CLOSE_CURLY)) return token(c, ev, array ? Kind::TkArrayEnd : Kind::TkRecordEnd);
  fail(ev, err, c, expecting[static_cast<int>(s)]);
}

bool onlySpaceLeft(Cursor c) {
  skipSpace(c);
  return !c.fill();
}

// ---- the memoised streams ---------------------------------------------------------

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
    if (!open) {
      if constexpr (std::is_same_v<K, platform::Bytes>) return Next(std::in_place_index<1>, c.strictRest());
      else return Next(std::in_place_index<1>, c.lazyRest());
    }
    return nodeNext(node(open->array ? State::ArrayNext : State::RecordNext, std::move(c), open));
  }

  static NodeP node(State s, Cursor c, FrameP open) {
    Event ev;
    step(s, c, ev);
    switch (ev.kind) {
      case Kind::TkLit:
      case Kind::TkText:
      case Kind::TkNumber:
      case Kind::TkItem:
      case Kind::TkPair: {
        // A scalar, or the item or key before a value.
        const bool before = ev.kind == Kind::TkItem || ev.kind == Kind::TkPair;
        auto n = std::make_shared<Node>(ev.kind, LazyNext([c, open, before] {
          return before ? nodeNext(node(State::Value, c, open)) : after(c, open);
        }));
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
