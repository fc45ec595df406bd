// The plans' writer: a cursor over the sink's free space that runs a
// record's member plan, the elements of lists, the texts of strings, the
// members of maps and the fixed values (numbers, booleans, null) at a
// pointer with one test of the room where a size is known only at run
// time, and commits to the sink once a buffer; the byte road's entry points
// that run it (a field, a planned record, a list's elements).
#include <Data/Orvane/Types/Internal/Engine/Common.hpp>
#include <platform/core/inline.hpp>

#include <Data/Orvane/Encoding/Builder.hpp>
#include <Data/Orvane/Encoding/Builder/Escape.hpp>
#include <Data/Orvane/Encoding/Internal.hpp>
#include <Data/Orvane/Types/Internal/EngineMaps.hpp>
#include <Data/Orvane/Types/Internal/Parser.hpp>
#include <Data/Orvane/Types/ToJSON.hpp>
#include <Data/Orvane/Types/ToJSON/Generic.hpp>

#include <platform/detail/digits.hpp>
#include <platform/numeric/floatfmt.hpp>
#include <platform/system/stack.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orvane::internal {

// The encoders' nesting count (ToJSON.cpp), kept by the plans' loop
// without a call per record.
[[gnu::visibility("hidden"), gnu::tls_model("initial-exec")]] extern constinit thread_local int encodingDepth;

namespace {

// ---- the plans' writer: a cursor over the sink's free space ------------------------------

// The write position of the plans' loops and the end of the room taken:
// the bytes from `start` to `p` are written but not yet committed to the
// sink, so that a run of members, their separators and keys, the texts of
// strings and the elements of lists are stored at a pointer with one test
// of the room left where a size is known only at run time, and the sink is
// told once a buffer, not once a value. Committed before anything else
// writes to the sink (an entry's own encoder), taken again after.
struct PlanCursor {
  platform::Sink& s;
  std::uint8_t* start;
  std::uint8_t* p;
  std::uint8_t* end;
  // The encoders' nesting count (as EncodingLevel keeps it) while the
  // plans run: counted here, a record at a time, handed to encodingDepth
  // before an entry's own encoder runs (which counts there, and leaves it
  // as it found it), and put back as it was when the cursor ends, also
  // when a failure unwinds it.
  int depth;
  const int outer;
  // The lowest frame address the plans may reach on this thread (the
  // decoders' bound, read once a cursor): each call the plans recur
  // through compares its frame with it (guardStack).
  const std::uintptr_t floor;

  explicit PlanCursor(platform::Sink& sink, std::size_t k)
      : s(sink), depth(encodingDepth), outer(encodingDepth), floor(platform::stack::floor()) {
    take(k);
  }
  ~PlanCursor() { encodingDepth = outer; }
  PlanCursor(const PlanCursor&) = delete;
  PlanCursor& operator=(const PlanCursor&) = delete;

  // One record deeper (past the limit: the failure of EncodingLevel).
  SUITE_INLINE void enter() {
    if (depth > encodingDepthLimit) [[unlikely]] {
      encodingDepth = depth;
      enterEncodingLevel();  // throws
    }
    ++depth;
  }
  // At the start of each function the plans recur through (planAt and
  // elementsAt: every nested record and list passes through one), once a
  // call, not once a record of a list: with this frame below the floor,
  // the failure of EncodingLevel, whose own frames are further below.
  SUITE_INLINE void guardStack() {
    if (reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < floor) [[unlikely]] {
      encodingDepth = depth;
      enterEncodingLevel();  // throws
    }
  }
  void leave() { --depth; }

  void take(std::size_t k) {
    start = p = s.ensure(k);
    end = p + s.available();
  }
  void commit() {
    s.advance(static_cast<std::size_t>(p - start));
    start = p;
  }
  // At least k free bytes at p.
  SUITE_INLINE void room(std::size_t k) {
    if (static_cast<std::size_t>(end - p) < k) [[unlikely]] {
      commit();
      take(k);
    }
  }
};

// A text up to this length is written at the cursor (its worst case, six
// bytes a byte, taken as room); a longer one by the sink's string writer,
// which writes it in passes.
constexpr std::size_t kInlineText = 4096;

// A std::string's quoted text (or a map's std::string key) at the cursor,
// checked for UTF-8, then room for `after` bytes.
SUITE_INLINE inline void textAt(PlanCursor& c, std::string_view v, std::size_t after) {
  const std::size_t n = v.size();
  const auto* const b = reinterpret_cast<const std::uint8_t*>(v.data());
  if (n <= kInlineText) [[likely]] {
    c.room(textRoom(n) + after);
    if (std::uint8_t* const q = builder::detail::quotedCheckedAt(c.p, b, n)) [[likely]] {
      c.p = q;
      return;
    }
  }
  // Longer, or not UTF-8: the lenient writer.
  c.commit();
  builder::textBytesLenient(c.s, {b, n});
  c.take(after);
}

void planAt(PlanCursor& c, const MemberPlan& plan, const char* self, std::uint8_t separator);
void elementsAt(PlanCursor& c, const FieldEncoder& e, const char* at, std::size_t n, std::size_t size,
                std::size_t after);
void valueAt(PlanCursor& c, InlineField kind, const FieldEncoder& e, const char* at, std::size_t after);

// A step's field other than the fixed kinds, lists and texts, then room for
// the run after it: a planned record straight from its entry's plan, any
// other by valueAt. (Out of the member loop: in it, the loop's registers
// move.)
SUITE_NOINLINE void recordOrValueAt(PlanCursor& c, const PlanStep& st, const char* at) {
  if (st.kind == InlineField::Record) {
    if (const MemberPlan* sub = st.entry->record->plan.load(platform::detail::Order::acquire)) {
      planAt(c, *sub, at, 0);
      return c.room(st.need);
    }
  }
  valueAt(c, st.kind, *st.entry, at, st.need);
}

// One record at the cursor, after `separator` (none when 0): each run of
// steps written at the pointer within the room taken for it; a step whose
// size is known only at run time (a text, a list, a record) tests the room
// for itself and the run after it.
SUITE_INLINE inline void planBody(PlanCursor& c, const MemberPlan& plan, const char* self,
                                             std::uint8_t separator) {
  c.enter();
  c.room(plan.need + 1);
  std::uint8_t* p = c.p;
  if (separator != 0) *p++ = separator;
  for (const PlanStep& st : plan.steps) {
    if (st.keyLen <= 16) {
      std::memcpy(p, st.key, 16);
    } else if (st.keyLen <= kShortKey) {
      std::memcpy(p, st.key, 16);
      std::memcpy(p + 16, st.key + 16, 16);
    } else {
      std::memcpy(p, st.key, st.keyLen);
    }
    p += st.keyLen;
    const char* const at = self + st.offset;
    // The fixed kinds by the fixed-value writer, each case with its kind
    // known, in this one switch: a test of fixedSize ahead of it costs the
    // loop about 1 %.
    switch (st.kind) {
      case InlineField::LongLong:
        p = fixedValueAt<InlineField::LongLong>(p, at);
        continue;
      case InlineField::Int:
        p = fixedValueAt<InlineField::Int>(p, at);
        continue;
      case InlineField::Bool:
        p = fixedValueAt<InlineField::Bool>(p, at);
        continue;
      case InlineField::OptionalLongLong:
        p = fixedValueAt<InlineField::OptionalLongLong>(p, at);
        continue;
      case InlineField::Double:
        if (std::uint8_t* const q = fixedValueAt<InlineField::Double>(p, at)) {
          p = q;
          continue;
        }
        break;
      case InlineField::List: {
        // An empty list (and below a null text) in the slack after the
        // key (at least kKeySlack bytes), then the room for the steps
        // after; a text at the cursor.
        const ListEntry& l = *st.entry->list;
        const auto [data, n] = l.items(at);
        c.p = p;
        if (n == 0) {
          std::memcpy(c.p, "[]", 2);
          c.p += 2;
          c.room(st.need);
        } else {
          elementsAt(c, *l.element, static_cast<const char*>(data), n, l.size, st.need);
        }
        p = c.p;
        continue;
      }
      case InlineField::String:
        c.p = p;
        textAt(c, *reinterpret_cast<const std::string*>(at), st.need);
        p = c.p;
        continue;
      case InlineField::OptionalString:
        c.p = p;
        if (const auto& x = *reinterpret_cast<const std::optional<std::string>*>(at)) {
          textAt(c, *x, st.need);
        } else {
          std::memcpy(c.p, "null", 4);
          c.p += 4;
          c.room(st.need);
        }
        p = c.p;
        continue;
      default:
        break;
    }
    c.p = p;
    recordOrValueAt(c, st, at);
    p = c.p;
  }
  *p++ = '}';
  c.p = p;
  c.leave();
}

// The n > 0 elements of fixed kind K at `at`, `size` bytes apart, each
// after its separator (the first '['), in runs of up to 64 under one test
// of the room.
template <InlineField K>
SUITE_INLINE inline void fixedElementsAt(PlanCursor& c, const char* at, std::size_t n, std::size_t size) {
  constexpr std::size_t most = K == InlineField::Bool ? 5 : kIntegerMax;
  std::uint8_t separator = '[';
  for (std::size_t i = 0; i < n;) {
    const std::size_t m = std::min<std::size_t>(64, n - i);
    c.room((1 + most) * m);
    std::uint8_t* p = c.p;
    for (const char* const stop = at + m * size; at != stop; at += size) {
      *p++ = separator;
      separator = ',';
      p = fixedValueAt<K>(p, at);
    }
    c.p = p;
    i += m;
  }
}

// The elements of a list (n > 0) with their brackets at the cursor, each
// by its entry: a planned record's run by the engine, doubles by the run
// writer, integers up to 64 to a test of the room; then room for `after`.
// (out of the plans' loop, flattened: a list of records runs a copy of the record's
// loop of its own, for each element without a call)
SUITE_NOINLINE_FLATTEN void elementsAt(PlanCursor& c, const FieldEncoder& e, const char* at, std::size_t n,
                                  std::size_t size, std::size_t after) {
  c.guardStack();
  if (e.inlined == InlineField::Double && size == sizeof(double)) {
    c.commit();
    encoding::writeDoubles(c.s, reinterpret_cast<const double*>(at), n);
    return c.take(after);
  }
  const MemberPlan* plan = e.record ? e.record->plan.load(platform::detail::Order::acquire) : nullptr;
  if (plan) {
    for (std::size_t i = 0; i < n; ++i, at += size) planBody(c, *plan, at, i == 0 ? '[' : ',');
  } else if (e.inlined == InlineField::LongLong) {
    fixedElementsAt<InlineField::LongLong>(c, at, n, size);
  } else if (e.inlined == InlineField::Int) {
    fixedElementsAt<InlineField::Int>(c, at, n, size);
  } else if (e.inlined == InlineField::Bool) {
    fixedElementsAt<InlineField::Bool>(c, at, n, size);
  } else if (e.inlined == InlineField::OptionalLongLong) {
    fixedElementsAt<InlineField::OptionalLongLong>(c, at, n, size);
  } else if (e.inlined == InlineField::String) {
    c.room(1);
    for (std::size_t i = 0; i < n; ++i, at += size) {
      *c.p++ = i == 0 ? '[' : ',';
      // (room for the next separator, or the closing bracket, after each)
      textAt(c, *reinterpret_cast<const std::string*>(at), 1);
    }
  } else {
    const InlineField kind = stepKind(e);
    for (std::size_t i = 0; i < n; ++i, at += size) {
      c.room(1);
      *c.p++ = i == 0 ? '[' : ',';
      valueAt(c, kind, e, at, 0);
    }
  }
  c.room(1 + after);
  *c.p++ = ']';
}

// One value at the cursor by its entry (of the step kind `kind`), then
// room for `after` bytes: the engine's own kinds here, any other by the
// entry's encoder.
void valueAt(PlanCursor& c, InlineField kind, const FieldEncoder& e, const char* at, std::size_t after) {
  if (fixedSize(kind)) {
    c.room(platform::kShortestMax + after);
    if (std::uint8_t* const q = fixedAt(c.p, kind, at)) {
      c.p = q;
      return;
    }
  }
  switch (kind) {
    case InlineField::String:
      return textAt(c, *reinterpret_cast<const std::string*>(at), after);
    case InlineField::OptionalString:
      if (const auto& x = *reinterpret_cast<const std::optional<std::string>*>(at)) return textAt(c, *x, after);
      c.room(4 + after);
      std::memcpy(c.p, "null", 4);
      c.p += 4;
      return;
    case InlineField::Record:
      if (const MemberPlan* p = e.record->plan.load(platform::detail::Order::acquire)) {
        planAt(c, *p, at, 0);
        return c.room(after);
      }
      break;
    case InlineField::List: {
      const ListEntry& l = *e.list;
      const auto [data, n] = l.items(at);
      if (n == 0) {
        c.room(2 + after);
        std::memcpy(c.p, "[]", 2);
        c.p += 2;
        return;
      }
      return elementsAt(c, *l.element, static_cast<const char*>(data), n, l.size, after);
    }
    default:
      break;
  }
  c.commit();
  encodingDepth = c.depth;
  e.encode(c.s, at);
  c.take(after);
}

SUITE_FLATTEN void planAt(PlanCursor& c, const MemberPlan& plan, const char* self, std::uint8_t separator) {
  c.guardStack();
  planBody(c, plan, self, separator);
}

std::string_view defaultMember(const void* names, std::size_t j) {
  return static_cast<const EncodedNames*>(names)->members[0][j];
}
std::string_view plannedMember(const void* names, std::size_t j) {
  return static_cast<const std::string_view*>(names)[j];
}

void runPlan(const MemberPlan& plan, platform::Sink& s, const char* self) {
  PlanCursor c(s, plan.need + 1);
  planAt(c, plan, self, 0);
  c.commit();
}

}  // namespace

void encodeField(const FieldEncoder& e, platform::Sink& s, const void* at) {
  if (e.inlined == InlineField::None && !e.record && !e.list) return e.encode(s, at);
  PlanCursor c(s, 0);
  valueAt(c, stepKind(e), e, static_cast<const char*>(at), 0);
  c.commit();
}

namespace {

// The state of a map's member loop: each member's separator, quoted key,
// ':' and value at one cursor.
struct MembersAt {
  PlanCursor c;
  const FieldEncoder& e;
  InlineField kind;
  std::uint8_t separator;
};

// The quoted key k at the cursor (room for textRoom of its size taken),
// checked for UTF-8 when Checked (nullptr when it is not UTF-8), else only
// escaped (a key known to be UTF-8).
template <bool Checked>
SUITE_INLINE inline std::uint8_t* quotedKeyAt(std::uint8_t* q, std::string_view k) {
  const auto* const b = reinterpret_cast<const std::uint8_t*>(k.data());
  if constexpr (Checked) {
    return builder::detail::quotedCheckedAt(q, b, k.size());
  } else {
    *q++ = '"';
    q = builder::detail::escapeKernel(q, b, b + k.size());
    *q++ = '"';
    return q;
  }
}

// One member of a map at the cursor: after a number, boolean or null the
// whole member in one room; any other value (or a key past kInlineText, a
// std::string key that is not UTF-8, a double that is not finite) by the
// texts' and values' writers.
template <bool Checked, class KeyArg>
void memberAt(void* p, KeyArg key, const void* x) {
  MembersAt& a = *static_cast<MembersAt*>(p);
  const std::string_view k = key;
  const std::size_t n = k.size();
  if (fixedSize(a.kind) && n <= kInlineText) {
    a.c.room(textRoom(n) + 2 + platform::kShortestMax);
    std::uint8_t* q = a.c.p;
    *q++ = a.separator;
    q = quotedKeyAt<Checked>(q, k);
    if (q != nullptr) {
      *q++ = ':';
      if ((q = fixedAt(q, a.kind, static_cast<const char*>(x))) != nullptr) {
        a.c.p = q;
        a.separator = ',';
        return;
      }
    }
  }
  a.c.room(1);
  *a.c.p++ = a.separator;
  a.separator = ',';
  if constexpr (Checked) {
    textAt(a.c, k, 1);
  } else if (n <= kInlineText) {
    a.c.room(textRoom(n) + 1);
    a.c.p = quotedKeyAt<false>(a.c.p, k);
  } else {
    a.c.commit();
    builder::textBytes(a.c.s, {reinterpret_cast<const std::uint8_t*>(k.data()), n});
    a.c.take(1);
  }
  *a.c.p++ = ':';
  valueAt(a.c, a.kind, a.e, static_cast<const char*>(x), 0);
}

// The members' loop over a map's `each`, each member by memberAt.
// (KeyArg: the key's parameter type in the map's visitor)
template <bool Checked, class KeyArg, class Entry>
void membersAt(platform::Sink& s, const FieldEncoder& e, const Entry& m, const void* in) {
  MembersAt at{PlanCursor(s, 0), e, stepKind(e), '{'};
  m.each(in, &memberAt<Checked, KeyArg>, &at);
  if (at.separator == '{') {
    at.c.room(2);
    std::memcpy(at.c.p, "{}", 2);
    at.c.p += 2;
  } else {
    at.c.room(1);
    *at.c.p++ = '}';
  }
  at.c.commit();
}

}  // namespace

// A std::string key is checked for UTF-8 as it is written (one that is not
// is written as its lenient text); a platform::Text's or a Key's is known to
// be UTF-8, and only escaped.
void writeMembers(platform::Sink& s, const FieldEncoder& e, const MapEntry& m, const void* in) {
  membersAt<true, const std::string&>(s, e, m, in);
}

void encodeValidMembers(platform::Sink& s, const FieldEncoder& e, const ValidKeyedEntry& m, const void* in) {
  membersAt<false, std::string_view>(s, e, m, in);
}

void encodeDefaultRecord(TypeTables& t, EncodeTable f, const void* self, platform::Sink& s) {
  const MemberPlan* p = t.plan.plan.load(platform::detail::Order::acquire);
  if (!p) p = makePlan(t.plan, f.entries.size(), &defaultMember, &defaultNames(t), f, self);
  if (p) return runPlan(*p, s, static_cast<const char*>(self));
  const EncodingLevel level;
  encodeRecordType(defaultOptions(), defaultNames(t), f, s);
}

bool encodePlannedRecord(PlanCell& cell, std::span<const std::string_view> members, EncodeTable f, const void* self,
                         platform::Sink& s) {
  const MemberPlan* p = cell.plan.load(platform::detail::Order::acquire);
  if (!p) p = makePlan(cell, f.entries.size(), &plannedMember, members.data(), f, self);
  if (!p) return false;
  runPlan(*p, s, static_cast<const char*>(self));
  return true;
}

void encodeElements(platform::Sink& s, const FieldEncoder& e, const void* data, std::size_t n, std::size_t size) {
  if (n == 0) return builder::emptyArray_(s);
  PlanCursor c(s, 0);
  elementsAt(c, e, static_cast<const char*>(data), n, size, 0);
  c.commit();
}

}  // namespace orvane::internal
