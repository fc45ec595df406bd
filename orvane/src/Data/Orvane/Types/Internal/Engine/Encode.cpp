// The byte road's records and sums through the sink: a member (the
// separator, the key and the field, the common field types written here),
// a record's members under any options, a sum's constructor under each sum
// encoding, a record type untagged or tagged; and the typed entries' sink
// (encode, encodeStrict). The plans' loops that write a record under the
// default options are Cursor.cpp's.
#include <Data/Orvane/Types/Internal/Engine/Common.hpp>
#include <Data/Orvane/Types/Internal/Engine/Learnt.hpp>
#include <platform/core/inline.hpp>

#include <Data/Orvane/Encoding/Builder.hpp>
#include <Data/Orvane/Encoding/Internal.hpp>
#include <Data/Orvane/Types/ToJSON.hpp>
#include <Data/Orvane/Types/ToJSON/Generic.hpp>

#include <platform/detail/digits.hpp>
#include <platform/numeric/floatfmt.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::internal {

// ---- the encoding roads ----------------------------------------------------------------------

// One field on the byte road: the common types written here, any other
// through its entry.
namespace {
SUITE_INLINE inline void encodeFieldHere(const FieldEncoder& e, platform::Sink& s, const void* at) {
  switch (e.inlined) {
    case InlineField::Bool:
      return toEncoding(s, *static_cast<const bool*>(at));
    case InlineField::Int:
      return toEncoding(s, *static_cast<const int*>(at));
    case InlineField::LongLong:
      return toEncoding(s, *static_cast<const long long*>(at));
    case InlineField::Double:
      return toEncoding(s, *static_cast<const double*>(at));
    case InlineField::String:
      return toEncoding(s, *static_cast<const std::string*>(at));
    case InlineField::OptionalString:
      return toEncoding(s, *static_cast<const std::optional<std::string>*>(at));
    case InlineField::OptionalLongLong:
      return toEncoding(s, *static_cast<const std::optional<long long>*>(at));
    case InlineField::None:
    case InlineField::Record:
    case InlineField::List:
      break;
  }
  e.encode(s, at);
}
}  // namespace


// (flattened: the sink's short copy and reservation inline in the member's
// step)
SUITE_FLATTEN void encodeMember(platform::Sink& s, std::uint8_t separator, std::string_view key,
                                   const FieldEncoder& e, const void* at) {
  const std::size_t n = key.size();
  const InlineField kind = e.inlined;
  // A reservation of the separator, the key's bytes (n <= kShortKey) and `extra`
  // bytes more, the first two written.
  const auto head = [&](std::size_t extra) {
    std::uint8_t* const p0 = s.ensure(n + 1 + extra);
    p0[0] = separator;
    platform::Sink::copyShort(p0 + 1, reinterpret_cast<const std::uint8_t*>(key.data()), n);
    return p0;
  };
  if (n <= kShortKey && fixedSize(kind) &&
      (kind != InlineField::Double || std::isfinite(*static_cast<const double*>(at)))) {
    // A short key and a number, boolean or null (a finite double's shortest
    // form): the separator, the key's bytes and the value in one
    // reservation.
    std::uint8_t* const p0 = head(kind == InlineField::Double ? platform::kShortestMax : kIntegerMax);
    std::uint8_t* const p = fixedAt(p0 + 1 + n, kind, static_cast<const char*>(at));
    s.advance(static_cast<std::size_t>(p - p0));
    return;
  }
  if (n <= kShortKey) {
    head(0);
    s.advance(n + 1);
  } else {
    s.put(separator);
    s.append(key);
  }
  encodeFieldHere(e, s, at);
}

namespace {

// (flattened: each member's step inline in the loop)
SUITE_FLATTEN inline void encodeFields(const Options& o, const EncodedNames& n, std::size_t ci, EncodeTable f,
                                          platform::Sink& s, bool tagged) {
  const std::size_t count = f.entries.size();
  if (!tagged && count == 1 && o.unwrapUnaryRecords) {
    const FieldEncoder& e = *f.entries[0];
    if (e.encodeWith)
      e.encodeWith(f.ctx, s, f.at[0]);
    else
      encodeField(e, s, f.at[0]);
    return;
  }
  const std::vector<std::string>& members = n.members[ci];
  bool any = false;
  for (std::size_t j = 0; j < count; ++j) {
    const FieldEncoder& e = *f.entries[j];
    if (e.isNothing && o.omitNothingFields && e.isNothing(f.at[j])) continue;
    const std::uint8_t separator = tagged || any ? ',' : '{';
    any = true;
    if (e.encodeWith) {
      s.put(separator);
      s.append(std::string_view(members[j]));
      e.encodeWith(f.ctx, s, f.at[j]);
    } else {
      encodeMember(s, separator, members[j], e, f.at[j]);
    }
  }
  if (tagged) return;
  if (any)
    s.put('}');
  else
    builder::emptyObject_(s);
}

}  // namespace

void encodeRecord(const Options& o, const EncodedNames& n, std::size_t ci, EncodeTable f, platform::Sink& s,
                  bool tagged) {
  encodeFields(o, n, ci, f, s, tagged);
}

// ---- sums on the encoding roads -----------------------------------------------------------

void encodeSum(const Options& o, const EncodedNames& n, std::size_t ci, platform::Sink& s, SumContents contents,
               const void* ctx) {
  const ConstructorInfo& k = n.info.constructors[ci];
  const std::string_view tag = n.quotedTags[ci];
  if (n.info.allNullary && o.allNullaryToStringTag) {
    s.append(tag);
    return;
  }
  const auto body = [&] {
    if (k.fieldCount == 0)
      builder::emptyArray_(s);
    else
      contents(ctx, s, false);
  };
  switch (o.sumEncoding.kind()) {
    case SumEncoding::Kind::TaggedObject:
      s.put('{');
      s.append(std::string_view(n.tagMember));
      s.append(tag);
      if (k.isRecord) {
        contents(ctx, s, true);
      } else if (k.fieldCount > 0) {
        s.put(',');
        s.append(std::string_view(n.contentsMember));
        contents(ctx, s, false);
      }
      s.put('}');
      return;
    case SumEncoding::Kind::ObjectWithSingleField:
      s.put('{');
      s.append(tag);
      s.put(':');
      body();
      s.put('}');
      return;
    case SumEncoding::Kind::TwoElemArray:
      s.put('[');
      s.append(tag);
      s.put(',');
      body();
      s.put(']');
      return;
    case SumEncoding::Kind::UntaggedValue:
      if (k.fieldCount == 0)
        s.append(tag);
      else
        contents(ctx, s, false);
      return;
  }
}

void encodeRecordType(const Options& o, const EncodedNames& n, EncodeTable f, platform::Sink& s) {
  if (!o.tagSingleConstructors) return encodeFields(o, n, 0, f, s, false);
  using At = RecordAt<EncodeTable, EncodedNames>;
  const At at{o, n, f};
  encodeSum(
      o, n, 0, s,
      [](const void* p, platform::Sink& out, bool tagged) {
        const At& a = *static_cast<const At*>(p);
        encodeFields(a.o, a.n, 0, a.f, out, tagged);
      },
      &at);
}

// ---- the typed entries' output ----------------------------------------------------------------

namespace {

// A document starts in room on the stack: one that ends within it is
// copied once into a buffer of its size, with no buffer grown or shrunk.
constexpr std::size_t kStackRoom = 4080;

// The size of the last output larger than the room, per type's entry: the
// next output of that type starts in a buffer of about that size, rather
// than growing to it.
LearntSizes<6, 40> learntSizes;

std::uintptr_t keyOf(void (*write)(platform::Sink&, const void*)) noexcept {
  return reinterpret_cast<std::uintptr_t>(write);
}

// A contiguous sink over the room, its first heap buffer the size learnt for
// `write` and a sixteenth more.
platform::Sink entrySink(void (*write)(platform::Sink&, const void*), std::uint8_t* room) {
  platform::Sink::Options o;
  o.contiguous = true;
  o.scratch = room;
  o.scratchSize = kStackRoom;
  if (const std::uint64_t n = learntSizes.get(keyOf(write))) o.expect = static_cast<std::size_t>(n + n / 16);
  return platform::Sink(o);
}

void learn(void (*write)(platform::Sink&, const void*), std::uint64_t n) noexcept {
  if (n <= kStackRoom || n > decltype(learntSizes)::most) return;
  learntSizes.put(keyOf(write), n);
}

// The value at `in` written by `write` in the room, then finished by
// `finish` (in line in each entry, so the room is its frame's).
template <class Finish>
SUITE_INLINE inline auto encodeInRoom(void (*write)(platform::Sink&, const void*), const void* in,
                                                Finish finish) {
  std::uint8_t room[kStackRoom];
  platform::Sink s = entrySink(write, room);
  write(s, in);
  learn(write, s.size());
  return finish(s);
}

}  // namespace

// A small output in one allocation of its size (the lazy bytes' one node
// beside it); a larger one in one growing buffer, handed over whole as the
// strict bytes or in 64 KiB pieces as the lazy ones, neither copied again.
platform::LazyBytes encodeBy(void (*write)(platform::Sink&, const void*), const void* in) {
  return encodeInRoom(write, in, [](platform::Sink& s) { return s.finish(); });
}
platform::Bytes encodeStrictBy(void (*write)(platform::Sink&, const void*), const void* in) {
  return encodeInRoom(write, in, [](platform::Sink& s) { return s.finishStrict(); });
}

}  // namespace orvane::internal
