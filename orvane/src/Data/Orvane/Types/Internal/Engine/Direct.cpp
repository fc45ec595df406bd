// The direct road: a record's fields read from the bytes by their member
// names, a vector's elements, a described type's constructors under each
// sum encoding (or through the Value of the sub-document where this road
// cannot read it), and a type's destination filled from the bytes; false where the
// road refuses the text.
#include <Data/Orvane/Types/Internal/Engine/Common.hpp>
#include <Data/Orvane/Types/Internal/Engine/Learnt.hpp>
#include <platform/core/inline.hpp>

#include <Data/Orvane/Parser/Reader.hpp>
#include <Data/Orvane/Types/FromJSON/Direct.hpp>
#include <Data/Orvane/Types/FromJSON/Generic.hpp>
#include <Data/Orvane/Types/Internal/FieldWalk.hpp>


#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::internal {

// ---- the direct road -----------------------------------------------------------------------

namespace {

// One field or element: the common types read here, any other through its
// entry.
SUITE_INLINE inline bool readField(const FieldReader& e, Reader& r, void* at) {
  switch (e.inlined) {
    case InlineField::Bool: {
      // (readInto<bool> and readInto<std::string>, the readers' own steps
      // in line.)
      bool b = false;
      if (!r.readBool(b)) return false;
      *static_cast<bool*>(at) = b;
      return true;
    }
    case InlineField::Int:
      return readInto<int>(r, at);
    case InlineField::LongLong:
      return readInto<long long>(r, at);
    case InlineField::Double:
      return readInto<double>(r, at);
    case InlineField::String:
      return r.peek() == Reader::Kind::String && r.readString(*static_cast<std::string*>(at));
    case InlineField::OptionalString:
      return readInto<std::optional<std::string>>(r, at);
    case InlineField::OptionalLongLong:
      return readInto<std::optional<long long>>(r, at);
    case InlineField::None:
    case InlineField::Record:
    case InlineField::List:
      break;
  }
  return e.read(r, at);
}

// The fields of f read from an object's members, find(name, guess) giving
// a member's field (n when none, more for a member passed over without
// being unknown); each field one level deeper; fields left absent are
// nothing when optional, else the road refuses.
template <class Find>
bool fieldsFrom(Reader& r, bool rejectUnknown, const Reader::Label* expected, const Find& find, ReadTable f) {
  const std::size_t n = f.entries.size();
  std::uint64_t seen = 0;
  // Each field one level deeper: the level entered once, at the first field
  // read (what enter tests is the same for every field of the object), and
  // left after the last.
  bool entered = false;
  const auto field = [&](std::size_t j) {
    if (!entered) [[unlikely]] {
      if (!r.enter()) return false;
      entered = true;
    }
    return readField(*f.entries[j], r, f.at[j]);
  };
  const bool ok = readMembers(r, n, rejectUnknown, expected, find, field, seen);
  if (entered) r.leave();
  if (!ok) return false;
  // Every field read (the usual case): none to make nothing.
  if (n < 64 ? seen == (std::uint64_t(1) << n) - 1 : n == 64 && seen == ~std::uint64_t(0)) return true;
  for (std::size_t j = 0; j < n; ++j) {
    if (seen >> j & 1) continue;
    if (!f.entries[j]->setNothing) return false;
    f.entries[j]->setNothing(f.at[j]);
  }
  return true;
}

}  // namespace

bool readRecord(Reader& r, const RecordLabels& labels, ReadTable f) {
  return fieldsFrom(
      r, labels.rejectUnknown, labels.expected(),
      [&](std::string_view k, std::size_t guess) { return labels.find(k, guess); }, f);
}

namespace {

// The length of the last array read into a vector of each entry: the next
// array of that entry is made room for at that length at once (where it is
// past the first room and the room within kLearntRoomMax bytes), rather
// than grown to it by doubling, each step of which moves every element read
// so far.
constexpr std::size_t kFirstRoom = 4;
constexpr std::size_t kLearntRoomMax = 256 * 1024;
LearntSizes<6, 32> learntLengths;

}  // namespace

bool readElementsInto(Reader& r, const FieldReader& e, const VectorEntry& x, void* xs) {
  // The vector is made room for in doubling steps (elements made default,
  // then read over) from the learnt length, and cut to the elements read
  // at the end.
  const auto key = reinterpret_cast<std::uintptr_t>(&x);
  const auto learnt = static_cast<std::size_t>(learntLengths.get(key));
  std::size_t n = 0, room = 0;
  char* data = static_cast<char*>(x.resize(xs, 0));
  if (learnt > kFirstRoom && learnt * x.size <= kLearntRoomMax) {
    room = learnt;
    data = static_cast<char*>(x.resize(xs, room));
  }
  const bool ok = readArray(r, [&] {
    if (n == room) {
      room = room < kFirstRoom ? kFirstRoom : 2 * room;
      data = static_cast<char*>(x.resize(xs, room));
    }
    return readField(e, r, data + n++ * x.size);
  });
  x.resize(xs, n);
  if (ok && n != learnt && (n > kFirstRoom || learnt > kFirstRoom) && n <= decltype(learntLengths)::most)
    learntLengths.put(key, n);
  return ok;
}

// ---- described types on the direct road -------------------------------------------------------

namespace {

// Positional fields: one is its value directly, several an array of
// exactly their number, each element one level deeper.
bool positionalFields(Reader& r, ReadTable f) {
  const std::size_t n = f.entries.size();
  if (n == 1) return f.entries[0]->read(r, f.at[0]);
  if (!r.beginArray()) return false;
  bool more = false;
  for (std::size_t j = 0; j < n; ++j) {
    if (!(j == 0 ? r.firstElement(more) : r.nextElement(more)) || !more || !r.enter()) return false;
    const bool ok = f.entries[j]->read(r, f.at[j]);
    r.leave();
    if (!ok) return false;
  }
  return r.nextElement(more) && !more;
}

// One constructor's body as the engine fills it: untagged, or from the
// object of a TaggedObject encoding (a record's fields beside the tag, a
// positional constructor's from the contents member).
struct BodyRead {
  Reader& r;
  const GenericInfo& info;
  const ConstructorInfo& k;
  bool tagged;
};

bool fillBody(const void* p, ReadTable f) {
  const BodyRead& b = *static_cast<const BodyRead*>(p);
  Reader& r = b.r;
  const Options& o = b.info.options;
  if (b.k.isRecord) {
    if (!b.tagged && f.entries.size() == 1 && o.unwrapUnaryRecords) return f.entries[0]->read(r, f.at[0]);
    const std::vector<Key>& labels = b.k.labels;
    const std::size_t n = labels.size();
    const Key* passed = b.tagged ? &b.info.tagField : nullptr;
    return fieldsFrom(
        r, o.rejectUnknownFields, nullptr,
        [&](std::string_view key, std::size_t guess) {
          if (guess < n && labels[guess].view() == key) return guess;
          for (std::size_t j = 0; j < n; ++j)
            if (labels[j].view() == key) return j;
          // The tag member: known, not a field.
          return passed && passed->view() == key ? n + 1 : n;
        },
        f);
  }
  if (!b.tagged) return positionalFields(r, f);
  // The first contents member, one level deeper; the others passed over.
  if (!r.beginObject()) return false;
  bool more = false, found = false;
  if (!r.firstMember(more)) return false;
  Reader::KeyText key;
  while (more) {
    if (!r.readKey(key)) return false;
    if (!found && key.view() == b.info.contentsField.view()) {
      found = true;
      if (!r.enter()) return false;
      const bool ok = positionalFields(r, f);
      r.leave();
      if (!ok) return false;
    } else if (!r.skip()) {
      return false;
    }
    if (!r.nextMember(more)) return false;
  }
  return found;
}

// Constructor i's body: one without fields is an empty array (untagged) or
// nothing more than its tag (tagged), any other filled by the type.
bool readBody(Reader& r, const GenericInfo& info, const ConstructorReaders& b, std::size_t i, bool tagged,
              void* out) {
  const ConstructorInfo& k = info.constructors[i];
  if (k.fieldCount == 0) {
    if (tagged) {
      if (!r.skip()) return false;
    } else {
      bool more = true;
      if (!r.beginArray() || !r.firstElement(more) || more) return false;
    }
    b.nullary(i, out);
    return true;
  }
  const BodyRead body{r, info, k, tagged};
  return b.construct(i, &fillBody, &body, out);
}

// A tag string naming a constructor, its index into i.
bool readTag(Reader& r, const GenericInfo& info, std::size_t& i) {
  if (r.peek() != Reader::Kind::String) return false;
  std::string s;
  if (!r.readString(s)) return false;
  i = info.findTag(s);
  return i < info.constructors.size();
}

// An object with the tag member (its first one) naming the constructor,
// whose body is read from the same object.
bool taggedObject(Reader& r, const GenericInfo& info, const ConstructorReaders& b, void* out) {
  const Reader::Mark at(r);
  if (!r.beginObject()) return false;
  bool more = false;
  if (!r.firstMember(more)) return false;
  Reader::KeyText key;
  std::size_t i = 0;
  for (;;) {
    if (!more || !r.readKey(key)) return false;
    if (key.view() == info.tagField.view()) {
      if (!readTag(r, info, i)) return false;
      break;
    }
    if (!r.skip() || !r.nextMember(more)) return false;
  }
  r.rewind(at);
  return readBody(r, info, b, i, true, out);
}

// {"tag": body}, the body one level deeper.
bool singleField(Reader& r, const GenericInfo& info, const ConstructorReaders& b, void* out) {
  bool more = false;
  if (!r.beginObject() || !r.firstMember(more) || !more) return false;
  Reader::KeyText key;
  if (!r.readKey(key)) return false;
  const std::size_t i = info.findTag(key.view());
  if (i == info.constructors.size() || !r.enter()) return false;
  const bool ok = readBody(r, info, b, i, false, out);
  r.leave();
  // A second member: the value road decides.
  return ok && r.nextMember(more) && !more;
}

// ["tag", body], the body one level deeper.
bool twoElemArray(Reader& r, const GenericInfo& info, const ConstructorReaders& b, void* out) {
  bool more = false;
  std::size_t i = 0;
  if (!r.beginArray() || !r.firstElement(more) || !more || !readTag(r, info, i) || !r.nextElement(more) || !more ||
      !r.enter())
    return false;
  const bool ok = readBody(r, info, b, i, false, out);
  r.leave();
  return ok && r.nextElement(more) && !more;
}

}  // namespace

bool readDescribed(Reader& r, const GenericInfo& info, const ConstructorReaders& b, DocumentDecoder viaValue,
                   void* out) {
  const Options& o = info.options;
  const std::size_t count = info.constructors.size();
  if (count == 0) return false;
  if (readThroughValue(info)) return viaValue && readViaValueWith(r, viaValue, out);
  if (count == 1 && !o.tagSingleConstructors) return readBody(r, info, b, 0, false, out);
  if (info.allNullary && o.allNullaryToStringTag) {
    std::size_t i = 0;
    if (!readTag(r, info, i)) return false;
    b.nullary(i, out);
    return true;
  }
  switch (o.sumEncoding.kind()) {
    case SumEncoding::Kind::TaggedObject:
      return taggedObject(r, info, b, out);
    case SumEncoding::Kind::ObjectWithSingleField:
      return singleField(r, info, b, out);
    case SumEncoding::Kind::TwoElemArray:
      return twoElemArray(r, info, b, out);
    case SumEncoding::Kind::UntaggedValue:
      break;
  }
  return false;
}

// ---- a type's destination and its entries straight into an existing value -----------------------

bool readIntoDestination(InPlaceRead f, const DestinationEntry& s, Reader& r, void* destination) {
  if (f(r, s.emplace(destination))) return true;
  s.reset(destination);
  return false;
}

}  // namespace orvane::internal
