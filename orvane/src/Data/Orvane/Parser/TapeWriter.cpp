// The tape writer: one loop over complete input that writes the document's
// tape (Tape.hpp) in text order.
//
// Contract. It takes exactly what the parse machine takes and forms the
// same value: the machine's scanning steps (Scan.hpp, Steps.hpp) find every
// token and form every string and number; a key is compared with the one
// before it in its object, and an object whose keys do not ascend has its
// keys sorted at its '}' to find a repeated one. It never words a failure:
// on anything it does not take (bad input, a repeated key, a field past
// the slot limits) it says "failed", and the caller runs the machine, whose
// outcome (value, message, position, labels) stands. No map waits for work
// still to be done: at '}' the object is complete, its members settled
// (no key repeats), every key and text in the byte store.

#include <Data/Orvane/Parser/Tape.hpp>

#include <Data/Orvane/Parser/Scan.hpp>
#include <Data/Orvane/Parser/Steps.hpp>
#include <Data/Orvane/Parser/UnescapePure.hpp>

#include <platform/text/utf8.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace orvane::internal {

namespace {

TapeLimits& limits() noexcept {
  static TapeLimits l;
  return l;
}

using parsing::In;

// The tape while it is written: slots by index (the block moves as it grows).
class Writer {
 public:
  Writer(const std::uint8_t* d, std::size_t n, TapeDocument* doc, const TapeLimits& lim)
      : d_(d), end_(n), doc_(doc), lim_(lim), mark_(doc->mark()) {}
  ~Writer() { std::free(tape_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // The whole run; false: "failed" (the machine words it).
  bool run(bool eof, std::size_t& position);

  // The tape, trimmed, handed to the document.
  void handOver() {
    Slot* t = tape_;
    if (cap_ - n_ > cap_ / 4) {
      if (auto* s = static_cast<Slot*>(std::realloc(tape_, (n_ ? n_ : 1) * sizeof(Slot)))) t = s;
    }
    tape_ = nullptr;
    doc_->tape = t;
    doc_->slots = n_;
  }

 private:
  struct Open {
    std::size_t at;     // the container's slot
    std::size_t count;  // its members or elements so far
    bool object;
    bool ascending;                // its keys so far ascend
    const std::uint8_t* lastKey;  // its last key's bytes
    std::size_t lastLen;
  };

  Slot& push(Tag k) {
    if (n_ == cap_) [[unlikely]]
      grow();
    Slot& s = tape_[n_++];
    s.mark = mark_;
    s.isDeferred = true;
    s.kind = k;
    s.units = slotUnits;
    s.a = 0;
    s.b = 0;
    return s;
  }
  void grow() {
    const std::size_t cap = cap_ < 64 ? 64 : cap_ + cap_ / 2;
    auto* t = static_cast<Slot*>(std::realloc(tape_, cap * sizeof(Slot)));
    if (!t) throw std::bad_alloc();
    tape_ = t;
    cap_ = cap;
  }

  // The string whose opening quotation mark is at p, into a slot of kind
  // String (a key's too); p after its closing mark.
  bool string(std::size_t& p, bool key);
  bool number(std::size_t& p);
  // The innermost open container closed at its end mark.
  bool close();

  const std::uint8_t* d_;
  std::size_t end_;
  TapeDocument* doc_;
  const TapeLimits& lim_;
  std::uint64_t mark_;
  Slot* tape_ = nullptr;
  std::size_t n_ = 0, cap_ = 0;
  std::vector<Open> open_;
};

std::size_t skip(const std::uint8_t* d, std::size_t p, std::size_t e) {
  return static_cast<std::size_t>(spaceEnd(d + p, d + e) - d);
}

bool Writer::string(std::size_t& p, bool key) {
  const std::uint8_t* const body = d_ + p + 1;
  const std::uint8_t* q = body;
  StringScan sc;
  if (stringEnd(q, d_ + end_, sc) != StringStop::quote) return false;
  const auto n = static_cast<std::size_t>(q - body);
  if (n > lim_.length) return false;
  ByteStore& bs = *doc_->bytes;
  std::size_t len = n;
  const std::uint8_t* at = nullptr;
  if (n != 0) {
    std::uint8_t* const room = bs.reserve(n);
    if (sc.slow && !sc.escapes && !platform::utf8::isValid(body, n)) return false;
    if (!sc.escapes) {
      std::memcpy(room, body, n);
    } else {
      const std::optional<std::size_t> m = unescapeRaw(std::span<const std::uint8_t>(body, n), room);
      if (!m) return false;
      len = *m;
    }
    bs.commit(room, len);
    if (len) at = room;
  }
  Slot& s = push(Tag::String);
  s.a = static_cast<std::uint32_t>(len);
  s.b = reinterpret_cast<std::uintptr_t>(at);
  p = static_cast<std::size_t>(q - d_) + 1;
  if (key) {
    Open& o = open_.back();
    if (o.ascending && o.count != 0) {
      const std::string_view prev(reinterpret_cast<const char*>(o.lastKey), o.lastLen);
      const std::string_view now(reinterpret_cast<const char*>(at), len);
      if (!(prev < now)) o.ascending = false;
    }
    o.lastKey = at;
    o.lastLen = len;
  }
  return true;
}

bool Writer::number(std::size_t& p) {
  const In in{d_, 0, end_, true};
  std::int64_t c, x;
  std::uint64_t after = 0;
  if (!parsing::readShortNumber(in, p, end_, c, x, after)) {
    platform::Decimal dec;
    parsing::TokFail f;
    if (parsing::readNumberScanned(in, p, end_, dec, after, f, nullptr) != parsing::Tok::ok) return false;
    const std::optional<long long> cc = dec.coefficient().toLongLong();
    if (!cc) return false;
    c = *cc;
    x = dec.base10Exponent();
  }
  if (x < INT32_MIN || x > INT32_MAX) return false;
  Slot& s = push(Tag::Number);
  s.a = static_cast<std::uint32_t>(static_cast<std::int32_t>(x));
  s.b = static_cast<std::uint64_t>(c);
  p = static_cast<std::size_t>(after);
  return true;
}

// The keys of one object at '}', when they do not ascend: sorted, a
// repeated one found.
thread_local std::vector<std::string_view> sortedKeys;

bool Writer::close() {
  const Open o = open_.back();
  open_.pop_back();
  const std::size_t span = n_ - o.at;
  if (o.count > lim_.count || span > lim_.span) return false;
  Slot& s = tape_[o.at];
  s.a = static_cast<std::uint32_t>(o.count);
  s.b = span | (o.object && o.ascending ? keysAscend : 0);
  if (o.object && !o.ascending) {
    std::vector<std::string_view>& ks = sortedKeys;
    ks.clear();
    for (std::size_t k = o.at + 1; k < n_;) {
      const Slot& key = tape_[k];
      ks.emplace_back(reinterpret_cast<const char*>(key.b), key.a);
      k += 1 + slotSpan(&tape_[k + 1]);
    }
    std::sort(ks.begin(), ks.end());
    if (std::adjacent_find(ks.begin(), ks.end()) != ks.end()) return false;
  }
  return true;
}

bool Writer::run(bool eof, std::size_t& position) {
  const std::uint8_t* const d = d_;
  const std::size_t e = end_;
  std::size_t p = 0;
value:
  p = skip(d, p, e);
  if (p == e) return false;
  switch (d[p]) {
    case '{':
    case '[': {
      const bool object = d[p] == '{';
      open_.push_back(Open{n_, 0, object, true, nullptr, 0});
      push(object ? Tag::Object : Tag::Array);
      p = skip(d, p + 1, e);
      if (p == e) return false;
      if (d[p] == (object ? '}' : ']')) {
        ++p;
        if (!close()) return false;
        goto handOn;
      }
      if (object) goto key;
      goto value;
    }
    case '"':
      if (!string(p, false)) return false;
      goto handOn;
    case 't':
    case 'f':
    case 'n': {
      const std::string_view lit = literalAt(d[p]);
      if (matchLiteral(d + p, e - p, lit) != LiteralMatch::whole) return false;
      Slot& s = push(lit[0] == 'n' ? Tag::Null : Tag::Bool);
      s.a = lit[0] == 't' ? 1 : 0;
      p += lit.size();
      goto handOn;
    }
    default:
      if (d[p] != '-' && !parsing::isDigit(d[p])) return false;
      if (!number(p)) return false;
      goto handOn;
  }

handOn:
  if (open_.empty()) goto finished;
  ++open_.back().count;
  p = skip(d, p, e);
  if (p == e) return false;
  if (d[p] == ',') {
    ++p;
    if (open_.back().object) goto key;
    goto value;
  }
  if (d[p] != (open_.back().object ? '}' : ']')) return false;
  ++p;
  if (!close()) return false;
  goto handOn;

key:
  p = skip(d, p, e);
  if (p == e || d[p] != '"') return false;
  if (!string(p, true)) return false;
  if (p < e && d[p] == ':') {
    ++p;
    goto value;
  }
  p = skip(d, p, e);
  if (p == e || d[p] != ':') return false;
  ++p;
  goto value;

finished:
  if (eof) {
    p = skip(d, p, e);
    if (p != e) return false;
  }
  position = p;
  return true;
}

}  // namespace

TapeLimits tapeLimits() noexcept { return limits(); }
TapeLimits setTapeLimits(TapeLimits l) noexcept {
  const TapeLimits old = limits();
  limits() = l;
  return old;
}

TapeOutcome writeTape(std::span<const std::uint8_t> input, bool eof) {
  TapeOutcome out;
  TapeDocument* doc = TapeDocument::make();
  bool ok = false;
  std::size_t position = 0;
  try {
    Writer w(input.data(), input.size(), doc, limits());
    ok = w.run(eof, position);
    if (ok) w.handOver();
  } catch (...) {
    TapeDocument::free(doc);
    throw;
  }
  if (!ok) {
    TapeDocument::free(doc);
    return out;
  }
  out.ok = true;
  out.position = position;
  out.value = Value::adopt(reinterpret_cast<ValueNode*>(doc->tape));
  return out;
}

}  // namespace orvane::internal
