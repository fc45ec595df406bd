// The JSON value parser's grammar: the machine over strict and fed input,
// on an explicit stack, and the parsers made of it. Its scanning steps are in
// Steps.hpp, what an object becomes in Builders.hpp, its caches in
// Caches.hpp, the scanners on the facility in Adapters.cpp.
#include <Data/Orvane/Parser/Internal.hpp>
#include <platform/core/inline.hpp>

#include <Data/Orvane/Parser/Builders.hpp>
#include <Data/Orvane/Parser/Caches.hpp>
#include <Data/Orvane/Parser/Steps.hpp>
#include <Data/Orvane/Parser/Tape.hpp>

#include <platform/text/parser.hpp>

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>

namespace orvane::internal {

namespace {

using namespace parsing;

// ---- the grammar machine ----------------------------------------------------------

// Where the grammar stands: where a run stopped for more input resumes, and
// where a failure arises gives the innermost open container's labels (its
// own from `opened` to `objSep`, "object value" or "json list value" for a
// value inside it).
enum class Phase : std::uint8_t { opened, arrSep, objKey, key, colon, objSep, value, string, number, eof };

// (A suspension of the facility's, so that a facility run keeps the machine
// it suspended in for the next run to resume.)
template <class B, bool Eof, bool OnDemand>
class Machine final : public platform::parser::Suspension {
 public:
  explicit Machine(const B& builder, std::uint64_t start)
      : builder_(builder), region_(!OnDemand && heldByDocument(builder)), pos_(start) {}

  // The owner of the input bytes: pending plain strings keep a slice of it
  // (without one they keep a copy of their bytes).
  void setOwner(const Bytes* owner) { owner_ = owner; }
  // Uses this thread's key and key-order caches (a machine resumed on
  // another thread).
  void rebind() {
    ThreadCaches& c = threadCaches();
    keys_ = &c.keys;
    scratch_.orders = &c.orders;
  }

  // The grammar over the bytes at hand, on an explicit stack. Complete: the
  // whole input at global position 0 (in.base == 0) on a fresh machine, so
  // nothing waits for more and no phase is stored. Otherwise the run picks
  // up in the phase the last one stopped in, and stops (more) where the
  // bytes at hand end while more may come, keeping the phase and the
  // progress of an unfinished token. Both forms are one code: every outcome
  // is the same however the input is cut.
  //
  // The states are labels (a goto per transition): a value, a separator
  // after an element or a member, a key, a colon, a container just opened;
  // each value goes to the container it belongs to (handOn).
  template <bool Complete>
  Tok run(const In& in) {
    const std::uint8_t* const d = in.data;
    const std::uint64_t base = in.base, end = in.end;
    const auto at = [d, base](std::uint64_t q) { return d[Complete ? q : q - base]; };
    std::uint64_t p = pos_;
    Value v;
    // Whether the container just opened is an object.
    bool object = false;
    // (A fresh run over complete input starts with the value at the top.)
    switch (Complete ? Phase::value : phase_) {
      case Phase::value: break;
      case Phase::opened:
        object = frames_.back().first;
        goto opened;
      case Phase::arrSep: goto elementSep;
      case Phase::objKey: goto key;
      case Phase::key: goto keyBody;
      case Phase::colon: goto colon;
      case Phase::objSep: goto memberSep;
      case Phase::string:
      case Phase::number:
        if (const Tok r = phase_ == Phase::string ? stringToken<Complete>(in, p, v) : numberToken<Complete>(in, p, v);
            r != Tok::ok) {
          return r;
        }
        goto handOn;
      case Phase::eof: goto finished;
    }

  value:  // a value: at the top, an element of the innermost open array or its object's member value
    p = skipWs(in, p);
    if (p < end && (at(p) == '{' || at(p) == '[')) {
      object = at(p++) == '{';
      pushFrame(object, object ? members_.size() : elems_.size());
      goto opened;
    }
    if (const Tok r = scalar<Complete>(in, p, v); r != Tok::ok) return r;

  handOn:  // v is complete: to the innermost open container, or the result
    if (frames_.empty()) {
      out_.value = std::move(v);
      goto finished;
    }
    if (frames_.back().first) {
      members_.back().second = std::move(v);
      goto memberSep;
    }
    pushElement(std::move(v));
  elementSep:
    p = skipWs(in, p);
    if (p == end) return missing<Complete>(in, Phase::arrSep, p);
    if (at(p) == ',') {
      ++p;
      goto value;
    }
    if (at(p) != ']') return failAt(p, std::string(msgSatisfy), Phase::arrSep);
    ++p;
    v = closeArray();
    goto handOn;

  memberSep:
    p = skipWs(in, p);
    if (p == end) return missing<Complete>(in, Phase::objSep, p);
    if (at(p) == ',') {
      ++p;
      goto key;
    }
    if (at(p) != '}') return failAt(p, std::string(msgSatisfy), Phase::objSep);
    pos_ = ++p;
    if (!closeObject(v)) return Tok::fail;
    goto handOn;

  key:
    p = skipWs(in, p);
    if (p == end) return missing<Complete>(in, Phase::objKey, p);
    if (at(p) != '"') return failAt(p, std::string(msgSatisfy), Phase::objKey);
    openString<Complete>(p);
  keyBody:
    {
      Text t;
      std::uint64_t after = 0;
      if (const Tok r = stringStep<Complete>(in, t, after, false, Phase::key); r != Tok::ok) return r;
      addKey(in, after, t);
      p = after;
    }
  colon:
    if (p < end && at(p) == ':') {
      ++p;
      goto value;
    }
    p = skipWs(in, p);
    if (p == end) return missing<Complete>(in, Phase::colon, p);
    if (at(p) != ':') return failAt(p, std::string("Failed reading: satisfyWith"), Phase::colon);
    ++p;
    goto value;

  opened:  // a container just opened
    p = skipWs(in, p);
    if (p == end) return missing<Complete>(in, Phase::opened, p);
    if (at(p) != (object ? '}' : ']')) {
      if (object) goto key;
      goto value;
    }
    ++p;
    v = object ? emptyObject() : emptyArray();
    frames_.pop_back();
    goto handOn;

  finished:
    if constexpr (Eof) {
      p = skipWs(in, p);
      if (p < end) {
        frames_.clear();
        return failAt(p, std::string(platform::parser::endOfInputMessage), Phase::value);
      }
      if (!Complete && !in.complete) return missing<Complete>(in, Phase::eof, p);
    }
    pos_ = p;
    out_.ok = true;
    out_.position = static_cast<std::size_t>(p);
    region_.keep(out_.value);
    return Tok::ok;
  }

  // The first position whose bytes a resumed run still reads.
  std::uint64_t keepFrom() const {
    if (phase_ == Phase::string || phase_ == Phase::key || phase_ == Phase::number) return tokenStart_;
    return pos_;
  }

  // The outcome once a run is done or failed.
  ParseResult& outcome() { return out_; }

 private:
  using Frame = std::pair<bool, std::size_t>;  // (object?, base of its stack)


  // The bytes at hand ended at p where phase ph needs one: more when more
  // may come (the run resumes there), otherwise the failure.
  template <bool Complete>
  Tok missing(const In& in, Phase ph, std::uint64_t p) {
    if (!Complete && !in.complete) {
      phase_ = ph;
      pos_ = p;
      return Tok::more;
    }
    return failAt(in.end, std::string(platform::parser::notEnoughInputMessage), ph);
  }

  Tok failAt(std::uint64_t p, std::string message, Phase ph) {
    // The labels of the innermost container by where it stands (Phase order).
    static constexpr std::array<std::array<std::string_view, 2>, 6> inner = {
        {{}, {"',' or ']'"}, {"object key", "34"}, {"object key"}, {"':'", ":"}, {"',' or '}'"}}};
    out_.value = Value();
    out_.position = static_cast<std::size_t>(p);
    out_.message = std::move(message);
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      if (i + 1 < frames_.size() || ph >= Phase::value) {
        out_.contexts.emplace_back(frames_[i].first ? "object value" : "json list value");
        continue;
      }
      for (const std::string_view l : inner[static_cast<std::size_t>(ph)])
        if (!l.empty()) out_.contexts.emplace_back(l);
    }
    return Tok::fail;
  }

  // A value that is not a container, from p; fail when it fails (recorded),
  // more when the bytes at hand end inside it (the run resumes there).
  template <bool Complete>
  SUITE_INLINE Tok scalar(const In& in, std::uint64_t& p, Value& v) {
    if (p == in.end) return missing<Complete>(in, Phase::value, p);
    const std::uint8_t b = *in.ptr(p);
    switch (b) {
      case '"':
        openString<Complete>(p);
        return stringToken<Complete>(in, p, v);
      case 't': return literal<Complete>(in, p, "true", v);
      case 'f': return literal<Complete>(in, p, "false", v);
      case 'n': return literal<Complete>(in, p, "null", v);
      default: break;
    }
    if (b != '-' && !isDigit(b)) return failAt(p, std::string("Failed reading: not a valid json value"), Phase::value);
    if constexpr (!Complete) tokenStart_ = numOff_ = p;
    return numberToken<Complete>(in, p, v);
  }

  template <bool Complete>
  SUITE_INLINE Tok literal(const In& in, std::uint64_t& p, std::string_view lit, Value& v) {
    switch (matchLiteral(in.ptr(p), in.end - p, lit)) {
      case LiteralMatch::differs: return failAt(p, std::string("string"), Phase::value);
      case LiteralMatch::cut: return missing<Complete>(in, Phase::value, p);
      case LiteralMatch::whole: break;
    }
    v = lit[0] == 'n' ? Value() : Bool(lit[0] == 't');
    p += lit.size();
    return Tok::ok;
  }

  // A string whose opening quotation mark is at p.
  template <bool Complete>
  void openString(std::uint64_t p) {
    if constexpr (!Complete) tokenStart_ = p;
    str_ = StrScan{p + 1, p + 1, {}};
  }

  // The string from str_ (resumed where it stopped) into t (see scanString),
  // after it past its closing quotation mark, in phase ph (key or string).
  template <bool Complete>
  SUITE_INLINE Tok stringStep(const In& in, Text& t, std::uint64_t& after, bool makePlain, Phase ph) {
    TokFail f;
    const Tok r = scanString(in, str_, t, after, f, &texts_, makePlain);
    if (!Complete && r == Tok::more) phase_ = ph;
    else if (r == Tok::fail) failAt(f.pos, std::move(f.message), ph);
    return r;
  }

  // The string value from str_ into v, p after it.
  template <bool Complete>
  Tok stringToken(const In& in, std::uint64_t& p, Value& v) {
    Text t;
    std::uint64_t after = 0;
    const Tok r = stringStep<Complete>(in, t, after, !OnDemand, Phase::string);
    if (r == Tok::ok) {
      v = stringValue(in, after, std::move(t));
      p = after;
    }
    return r;
  }

  // The number from p (resumed: from tokenStart_) into v, p after it; in
  // pieces, its run of number bytes is found first (resumed from numOff_).
  template <bool Complete>
  Tok numberToken(const In& in, std::uint64_t& p, Value& v) {
    if constexpr (!Complete) {
      if (scanNumberRun(in, numOff_) == Tok::more) {
        phase_ = Phase::number;
        return Tok::more;
      }
    }
    const std::uint64_t start = Complete ? p : tokenStart_;
    const std::uint64_t e = Complete ? in.end : numOff_;
    std::uint64_t after = 0;
    std::int64_t c, x;
    if (readShortNumber(in, start, e, c, x, after)) [[likely]] {
      v = numberValue(Decimal(Integer(c), x), false);
      p = after;
      return Tok::ok;
    }
    Decimal num;
    TokFail f;
    bool exponent = false;
    if (readNumberScanned(in, start, e, num, after, f, &exponent) == Tok::fail)
      return failAt(f.pos, std::move(f.message), Phase::value);
    v = numberValue(std::move(num), exponent);
    p = after;
    return Tok::ok;
  }

  SUITE_FLATTEN void pushFrame(bool object, std::size_t base) { frames_.emplace_back(object, base); }
  // An element of the innermost open array, appended in line.
  SUITE_FLATTEN void pushElement(Value&& v) { elems_.push_back(std::move(v)); }

  // The value of a string just scanned (body from str_.bodyStart, closing
  // quotation mark at after - 1).
  SUITE_FLATTEN Value stringValue(const In& in, std::uint64_t after, Text&& t) {
    if constexpr (OnDemand) return deferString(in, after, std::move(t));
    else return region_.make<2>(std::move(t));
  }

  SUITE_INLINE SUITE_FLATTEN Value numberValue(Decimal&& d, bool exponent) {
    if constexpr (OnDemand) {
      // The on-demand build never holds a document (see region_).
      if (exponent) return deferred([d]() { return Number(d); });
      return region_.makeCounted<3>(std::move(d));
    } else {
      return region_.make<3>(std::move(d));
    }
  }

  // A member with the key just scanned, its value to come.
  SUITE_FLATTEN void addKey(const In& in, std::uint64_t after, Text& t) {
    std::uint64_t prefix;
    if (!str_.scan.slow) {
      const auto n = static_cast<std::size_t>(after - 1 - str_.bodyStart);
      members_.emplace_back(Key(keys_->get(in.ptr(str_.bodyStart), n, in.data, in.ptr(in.end), &texts_, prefix)),
                            Value());
      if (!OnDemand && keys_->mayOwn(n) && region_.holdsDocument()) [[unlikely]]
        ownedKeys_.push_back(members_.size() - 1);
    } else {
      prefix = OnDemand ? 0 : prefix64(t.view());
      members_.emplace_back(Key(std::move(t)), Value());
      if (!OnDemand && region_.holdsDocument()) ownedKeys_.push_back(members_.size() - 1);
    }
    seeKey(prefix);
  }

  // What the object's keys show so far (see KeysSeen), with the key just
  // added (its prefix64 given): an object's first key opens its run. (The
  // on-demand builds keep no runs.)
  SUITE_INLINE void seeKey(std::uint64_t prefix) {
    if constexpr (!OnDemand) {
      if (&members_.back() == members_.data() + frames_.back().second) {
        runs_.push_back(KeyRun{prefix, KeyListHash::step(KeyListHash::start(), prefix), true});
        return;
      }
      KeyRun& r = runs_.back();
      if (prefix <= r.last && r.ascending) [[unlikely]]
        r.ascending = prefix == r.last && members_.end()[-2].first < members_.back().first;
      r.last = prefix;
      r.hash = KeyListHash::step(r.hash, prefix);
    }
  }

  // The innermost open array, closed.
  SUITE_FLATTEN Value closeArray() {
    const std::size_t base = frames_.back().second;
    frames_.pop_back();
    const auto first = std::make_move_iterator(elems_.begin() + static_cast<std::ptrdiff_t>(base));
    if constexpr (OnDemand) {
      // The vector is filled on first use; the elements stay as they are.
      auto items = std::make_shared<std::vector<Value>>(first, std::make_move_iterator(elems_.end()));
      cutBack(elems_, base);
      return deferred([items]() { return Array(ValueVector(std::move(*items))); });
    } else {
      ValueVector items = ValueVector::fromRangeIn(region_.region(), first, elems_.size() - base);
      cutBack(elems_, base);
      return region_.make<1>(std::move(items));
    }
  }

  // A plain string on demand: its bytes (a slice of the owned input, or a
  // copy) are copied into its text on first use. A string that took the
  // slow path has its text already.
  Value deferString(const In& in, std::uint64_t after, Text made) {
    if (str_.scan.slow) return deferred([t = std::move(made)]() { return String(t); });
    const std::uint64_t start = str_.bodyStart;
    const auto n = static_cast<std::size_t>(after - 1 - start);
    if (n == 0) return deferred([]() { return String(Text()); });
    Bytes body = owner_ ? owner_->slice(static_cast<std::size_t>(start), n)
                        : Bytes(std::span<const std::uint8_t>(in.ptr(start), n));
    return deferred([body]() { return String(Text::unchecked(Bytes(body.span()))); });
  }

  // The innermost open object, closed into v (its '}' before pos_); false
  // when the builder refuses it (recorded).
  bool closeObject(Value& v) {
    const std::size_t base = frames_.back().second;
    frames_.pop_back();
    if constexpr (OnDemand) {
      if (std::optional<std::string> refused = builder_.defer(members_, base, v, scratch_))
          [[unlikely]] {
        failAt(pos_, failedReading(*refused), Phase::value);
        return false;
      }
    } else {
      // Whether members of this object have keys with an owner (see noteKeys).
      bool owned = false;
      while (!ownedKeys_.empty() && ownedKeys_.back() >= base) {
        owned = true;
        ownedKeys_.pop_back();
      }
      const KeyRun run = runs_.back();
      runs_.pop_back();
      // (Keys are tracked so only for a document's region: see addKey.)
      const KeysSeen seen{true, run.ascending, run.hash, !owned && region_.holdsDocument()};
      ValueMap map;
      std::string refusal;
      if (!builder_.build(members_, base, seen, &region_.region(), scratch_, map, refusal)) [[unlikely]] {
        failAt(pos_, failedReading(refusal), Phase::value);
        return false;
      }
      if (owned) region_.noteKeys(map);
      v = region_.make<0>(std::move(map));
    }
    return true;
  }

  const B& builder_;
  // The memory of the values made here (see NodeRegion): a document's, but
  // for a user's builder and accumulated members (deferred arrays and maps
  // made outside the region hold its values).
  static bool heldByDocument(const B& b) noexcept {
    if constexpr (requires { b.dup; }) return b.dup != Dup::accumulate;
    else return false;
  }
  NodeRegion region_;
  // The positions on members_ of keys that may have an owner, for a
  // document's region: the objects holding them note their keys.
  std::vector<std::size_t> ownedKeys_;
  BuildScratch scratch_;
  // The blocks of the texts made here.
  TextArena texts_;
  KeyCache* keys_ = &threadCaches().keys;
  const Bytes* owner_ = nullptr;
  Phase phase_ = Phase::value;
  std::uint64_t pos_;
  std::uint64_t tokenStart_ = 0;
  StrScan str_;
  std::uint64_t numOff_ = 0;
  // The work stacks, kept per thread between runs.
  Borrowed<std::vector<Frame>, 2> frames_;
  Borrowed<std::vector<Value>, 3> elems_;
  Borrowed<std::vector<Member>, 4> members_;
  // Per open object with members: the prefix64 of its last key, the hash
  // of its key list so far, whether its keys ascend (see seeKey); none for
  // the on-demand builds.
  struct KeyRun {
    std::uint64_t last;
    std::uint64_t hash;
    bool ascending;
  };
  struct NoRuns {};
  [[no_unique_address]] std::conditional_t<OnDemand, NoRuns, Borrowed<std::vector<KeyRun>, 5>> runs_;
  ParseResult out_;
};

template <class B, bool Eof, bool OnDemand>
platform::parser::Parser<Value> facilityParser(B b) {
  return platform::parser::Parser<Value>([b = std::move(b)](platform::parser::State& s) -> std::optional<Value> {
    using M = Machine<B, Eof, OnDemand>;
    // The run before suspended here: pick the machine up where it stopped
    // (the input then was a prefix of this one).
    std::unique_ptr<platform::parser::Suspension> prior = s.resume(&b, s.pos());
    const bool fresh = !prior;
    std::unique_ptr<M> kept(prior ? static_cast<M*>(prior.release()) : new M(b, s.pos()));
    M& m = *kept;
    m.rebind();
    // A fresh run over complete input never suspends: the direct loop.
    const In in = stateInput(s);
    const Tok st = fresh && in.complete ? m.template run<true>(in) : m.template run<false>(in);
    if (st == Tok::more) {
      s.keep(&b, s.pos(), std::move(kept));
      suspend(s);
      return std::nullopt;
    }
    TokFail f{m.outcome().position, std::move(m.outcome().message)};
    return tokenOutcome(s, st, f, f.pos, std::move(m.outcome().value), m.outcome().contexts);
  });
}

}  // namespace

// ---- ValueParser --------------------------------------------------------------------

struct ValueParser::Impl {
  virtual ~Impl() = default;
  // Over complete input; on demand, pending strings keep slices of its
  // owner (without one, of one owned copy of the input).
  virtual ParseResult strict(std::span<const std::uint8_t> input, const Bytes* owner) const = 0;
  // The same by the machine alone (see runMachine).
  virtual ParseResult machine(std::span<const std::uint8_t> input) const = 0;
  virtual ParseResult lazy(const platform::LazyBytes& input) const = 0;
  platform::parser::Parser<Value> facility = platform::parser::Parser<Value>(
      [](platform::parser::State&) -> std::optional<Value> { return std::nullopt; });
};

namespace {

template <class B, bool Eof, bool OnDemand>
struct ImplFor final : ValueParser::Impl {
  explicit ImplFor(B b) : builder(std::move(b)) { facility = facilityParser<B, Eof, OnDemand>(builder); }
  ParseResult strict(std::span<const std::uint8_t> input, const Bytes* owner) const override {
    if (OnDemand && !owner) {
      const Bytes copy(input);
      return strict(copy.span(), &copy);
    }
    // The eager build under first, last or reject: the tape writer, and the
    // machine when it fails (whose outcome, failure or not, stands).
    if constexpr (!OnDemand && std::is_same_v<B, PolicyBuilder>) {
      if (builder.dup != Dup::accumulate) {
        TapeOutcome t = writeTape(input, Eof);
        if (t.ok) [[likely]] {
          ParseResult r;
          r.ok = true;
          r.value = std::move(t.value);
          r.position = t.position;
          return r;
        }
      }
    }
    return machine(input, owner);
  }
  ParseResult machine(std::span<const std::uint8_t> input) const override {
    if constexpr (OnDemand) return strict(input, nullptr);
    else return machine(input, nullptr);
  }
  ParseResult machine(std::span<const std::uint8_t> input, const Bytes* owner) const {
    Machine<B, Eof, OnDemand> m(builder, 0);
    m.setOwner(owner);
    m.template run<true>(In{input.data(), 0, input.size(), true});
    return std::move(m.outcome());
  }
  ParseResult lazy(const platform::LazyBytes& input) const override {
    Machine<B, Eof, OnDemand> m(builder, 0);
    Cursor pieces(input);
    std::vector<std::uint8_t> buf;
    std::uint64_t base = 0;
    bool complete = false;
    for (;;) {
      const Tok st = m.template run<false>(In{buf.data(), base, base + buf.size(), complete});
      if (st != Tok::more) return std::move(m.outcome());
      // Drop the bytes no resumed run reads, when that halves the buffer or
      // better (so the copying stays linear).
      const auto drop = static_cast<std::size_t>(m.keepFrom() - base);
      if (drop > 0 && drop >= buf.size() - drop) {
        buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(drop));
        base += drop;
      }
      complete = !pieces.fetch();
      if (!complete) buf.insert(buf.end(), pieces.chunk.begin(), pieces.chunk.end());
    }
  }
  B builder;
};

template <bool OnDemand, bool Eof = false, class B>
ValueParser make(B b) {
  return ValueParser(std::make_shared<const ImplFor<B, Eof, OnDemand>>(std::move(b)));
}

// A ready-made parser, made once.
template <bool OnDemand, Dup dup, bool Eof = false>
const ValueParser& ready() {
  static const ValueParser p = make<OnDemand, Eof>(PolicyBuilder{dup});
  return p;
}

}  // namespace

ValueParser::ValueParser(std::shared_ptr<const Impl> impl) noexcept : impl_(std::move(impl)) {}

ParseResult ValueParser::runStrict(std::span<const std::uint8_t> input) const { return impl().strict(input, nullptr); }
ParseResult ValueParser::runStrict(std::string_view input) const {
  return runStrict(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
}
ParseResult ValueParser::runStrict(const platform::Bytes& input) const { return impl().strict(input.span(), &input); }
ParseResult ValueParser::runLazy(const platform::LazyBytes& input) const { return impl().lazy(input); }
ParseResult runMachine(const ValueParser& p, std::span<const std::uint8_t> input) { return p.impl().machine(input); }
const platform::parser::Parser<Value>& ValueParser::parser() const noexcept { return impl().facility; }

std::string ParseResult::failureText() const { return strictSyntaxMessage(contexts, message); }

ValueParser jsonWith_(ObjectBuilder builder) {
  return make<false>(FunctionBuilder{std::move(builder)});
}
ValueParser jsonWith(ObjectBuilder builder) { return make<true>(FunctionBuilder{std::move(builder)}); }

const ValueParser& json_() { return ready<false, Dup::first>(); }
const ValueParser& value_() { return json_(); }
const ValueParser& json() { return ready<true, Dup::first>(); }
const ValueParser& value() { return json(); }
const ValueParser& jsonLast_() { return ready<false, Dup::last>(); }
const ValueParser& jsonLast() { return ready<true, Dup::last>(); }
const ValueParser& jsonAccum_() { return ready<false, Dup::accumulate>(); }
const ValueParser& jsonAccum() { return ready<true, Dup::accumulate>(); }
const ValueParser& jsonNoDup_() { return ready<false, Dup::reject>(); }
const ValueParser& jsonNoDup() { return ready<true, Dup::reject>(); }
const ValueParser& jsonEOF_() { return ready<false, Dup::first, true>(); }
const ValueParser& jsonEOF() { return ready<true, Dup::first, true>(); }


}  // namespace orvane::internal
