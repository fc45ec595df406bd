// The engine of the derived codecs: the record, sum and enumeration walks on
// the value, direct and encoding roads, compiled once and driven by field tables.
#include <Data/Orvane/Types/Internal/Engine.hpp>

#include <Data/Orvane/Encoding/Builder.hpp>
#include <Data/Orvane/Encoding/Builder/Escape.hpp>
#include <Data/Orvane/Encoding/Internal.hpp>
#include <Data/Orvane/Parser/Reader.hpp>
#include <Data/Orvane/Types/FromJSON/Direct.hpp>
#include <Data/Orvane/Types/FromJSON/Generic.hpp>
#include <Data/Orvane/Types/Internal/EngineMaps.hpp>
#include <Data/Orvane/Types/Internal/FieldWalk.hpp>
#include <Data/Orvane/Types/ToJSON.hpp>
#include <Data/Orvane/Types/ToJSON/Generic.hpp>

#include <platform/detail/digits.hpp>
#include <platform/numeric/floatfmt.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::internal {

// ---- fields that use a one-parameter form's parameter -----------------------------------------

// Their entries call through the table's context; every other entry is
// called as it is. The value road's record walks are made twice: for a
// table with a context (Lifted), which tests each entry, and for a plain
// one, which does not; the byte road tests each entry in one walk.
namespace {

inline std::optional<IError> decodeWholeField(const FieldDecoder& e, const void* ctx, const Value& v,
                                              const ParseContext& c, void* at) {
  return e.decodeWith ? e.decodeWith(ctx, v, c, at) : e.decode(v, c, at);
}
template <bool Lifted>
inline Value tableFieldValue(const FieldValue& e, const void* ctx, const void* at) {
  if constexpr (Lifted)
    if (e.toValueWith) return e.toValueWith(ctx, at);
  return e.toValue(at);
}

}  // namespace

// ---- the value road ------------------------------------------------------------------------

std::optional<IError> unknownFields(const GenericDecoding& d, std::size_t ci, const ValueMap& o,
                                    const ParseContext& c, bool tagged) {
  if (!d.info.options.rejectUnknownFields) return std::nullopt;
  const ConstructorInfo& k = d.info.constructors[ci];
  std::vector<Key> unknown = unknownKeys(o, tagged ? k.knownKeysTagged : k.knownKeys);
  if (unknown.empty()) return std::nullopt;
  return c.failure(contextMessage(k.context, "unknown fields: " + showKeyList(unknown)));
}

// The bodies of the exported record walks, here so that the walks of a
// whole record type (decodeRecordType, encodeRecordType, recordTypeValue)
// reach them without another call through the library's exported names.
namespace {

template <bool Lifted>
std::optional<IError> fieldsOf(const GenericDecoding& d, std::size_t ci, DecodeTable f, const ValueMap& o,
                               const ParseContext& c, bool tagged) {
  const ConstructorInfo& k = d.info.constructors[ci];
  if (d.info.options.rejectUnknownFields)
    if (std::optional<IError> e = unknownFields(d, ci, o, c, tagged)) return e;
  return walkFields<Lifted>(
      f, c, d.labels[ci], [&](std::size_t j) { return o.find(k.labels[j]); },
      [&](std::size_t j) { return c.failure(contextMessage(k.context, keyNotFoundMessage(k.labels[j]))); });
}
std::optional<IError> objectFields(const GenericDecoding& d, std::size_t ci, DecodeTable f, const ValueMap& o,
                                   const ParseContext& c, bool tagged) {
  return f.ctx ? fieldsOf<true>(d, ci, f, o, c, tagged) : fieldsOf<false>(d, ci, f, o, c, tagged);
}

inline std::optional<IError> recordFields(const GenericDecoding& d, std::size_t ci, DecodeTable f, const Value& v,
                                          const ParseContext& c) {
  if (f.entries.size() == 1 && d.info.options.unwrapUnaryRecords) return decodeWholeField(*f.entries[0], f.ctx, v, c, f.at[0]);
  const ValueMap* o = v.asObject();
  if (!o) return c.failure(contextMessage(d.info.constructors[ci].context, typeMismatchMessage("Object", v)));
  return objectFields(d, ci, f, *o, c, false);
}

}  // namespace

std::optional<IError> decodeRecordObject(const GenericDecoding& d, std::size_t ci, DecodeTable f, const ValueMap& o,
                                         const ParseContext& c, bool tagged) {
  return objectFields(d, ci, f, o, c, tagged);
}

std::optional<IError> decodeRecord(const GenericDecoding& d, std::size_t ci, DecodeTable f, const Value& v,
                                   const ParseContext& c) {
  return recordFields(d, ci, f, v, c);
}

std::optional<IError> decodeElementsInto(const Value& v, const ParseContext& c, const FieldDecoder& e,
                                         const VectorEntry& x, void* xs) {
  const ValueVector* a = v.asArray();
  if (!a) return c.failure(contextMessage(listTypeName, typeMismatchMessage("Array", v)));
  const std::size_t n = static_cast<std::size_t>(a->size());
  char* at = static_cast<char*>(x.resize(xs, n));
  for (std::size_t i = 0; i < n; ++i, at += x.size) {
    const JSONPathElement p = JSONPathElement::Index(static_cast<std::int64_t>(i));
    std::optional<IError> r = entering(c, p, [&](const ParseContext& ci) { return e.decode((*a)[i], ci, at); });
    if (r) return r;
  }
  return std::nullopt;
}

// ---- sums on the value road ------------------------------------------------------------------

namespace {

IError failType(const GenericInfo& info, const ParseContext& c, std::string_view m) {
  return c.failure(contextMessage(info.context, m));
}

// Constructor i's body from v: one without fields from an empty array here,
// any other by the type.
std::optional<IError> body(const GenericDecoding& d, const SumBodies& b, const void* self, std::size_t i,
                           const Value& v, const ParseContext& c, void* out) {
  const ConstructorInfo& k = d.info.constructors[i];
  if (k.fieldCount != 0) return b.body(self, i, v, c, out);
  const ValueVector* a = v.asArray();
  if (!a) return c.failure(contextMessage(k.context, typeMismatchMessage("Array", v)));
  if (a->size() != 0) return c.failure(contextMessage(k.context, emptyArrayMessage(a->size())));
  b.nullary(i, out);
  return std::nullopt;
}

std::optional<IError> taggedObject(const GenericDecoding& d, const SumBodies& b, const void* self, const Value& v,
                                   const ParseContext& c, void* out) {
  const GenericInfo& info = d.info;
  const ValueMap* o = v.asObject();
  if (!o) return failType(info, c, typeMismatchMessage("Object", v));
  auto prefix = [&] {
    return "expected Object with key \"" + std::string(info.tagField.view()) + "\" containing one of " +
           info.tagList() + ", ";
  };
  const Value* t = o->find(info.tagField);
  if (!t) return failType(info, c, prefix() + keyNotFoundMessage(info.tagField));
  const platform::Text* s = t->asString();
  if (!s)
    return entering(c, d.tagElement, [&](const ParseContext& ci) -> std::optional<IError> {
      return failType(info, ci, prefix() + contextMessage("Text", typeMismatchMessage("String", *t)));
    });
  const std::size_t i = info.findTag(s->view());
  if (i == info.constructors.size())
    return entering(c, d.tagElement, [&](const ParseContext& ci) -> std::optional<IError> {
      return failType(info, ci,
                      "expected tag field to be one of " + info.tagList() + ", but found tag " + printedText(s->view()));
    });
  if (info.constructors[i].fieldCount == 0) {
    b.nullary(i, out);
    return std::nullopt;
  }
  return b.tagged(self, i, *o, c, out);
}

// An untagged try: a constructor without fields is its tag string.
std::optional<IError> untaggedTry(const GenericDecoding& d, const SumBodies& b, const void* self, std::size_t i,
                                  const Value& v, const ParseContext& c, void* out) {
  const ConstructorInfo& k = d.info.constructors[i];
  if (k.fieldCount != 0) return b.untagged(self, i, v, c, out);
  const platform::Text* s = v.asString();
  if (!s) return c.failure(contextMessage(k.context, typeMismatchMessage("String", v)));
  if (s->view() != k.tag.view())
    return c.failure(contextMessage(k.context, "expected tag " + printedText(k.tag.view()) + ", but found tag " +
                                                   printedText(s->view())));
  b.nullary(i, out);
  return std::nullopt;
}

std::optional<IError> untagged(const GenericDecoding& d, const SumBodies& b, const void* self, const Value& v,
                               const ParseContext& c, void* out) {
  // Every try but the last runs without building its failure's path.
  const ParseContext quiet = c.withPath(false);
  const std::size_t count = d.info.constructors.size();
  std::optional<IError> r;
  for (std::size_t i = 0; i < count; ++i) {
    r = untaggedTry(d, b, self, i, v, i + 1 == count ? c : quiet, out);
    if (!r) break;
  }
  return r;
}

std::optional<IError> singleField(const GenericDecoding& d, const SumBodies& b, const void* self, const Value& v,
                                  const ParseContext& c, void* out) {
  const GenericInfo& info = d.info;
  const ValueMap* o = v.asObject();
  if (!o) return failType(info, c, "expected Object, but encountered " + std::string(valueKindName(v)));
  if (o->size() != 1)
    return failType(info, c,
                    "expected an Object with a single pair, but found " + std::to_string(o->size()) + " pairs");
  const auto& member = *o->begin();
  const Key& k = member.first;
  const Value& x = member.second;
  const std::size_t i = info.findTag(k.view());
  if (i == info.constructors.size())
    return failType(info, c,
                    "expected an Object with a single pair where the tag is one of " + info.tagList() +
                        ", but found tag " + printedText(k.view()));
  const JSONPathElement e = JSONPathElement::Key(k);
  return entering(c, e, [&](const ParseContext& ci) { return body(d, b, self, i, x, ci, out); });
}

std::optional<IError> twoElemArray(const GenericDecoding& d, const SumBodies& b, const void* self, const Value& v,
                                   const ParseContext& c, void* out) {
  const GenericInfo& info = d.info;
  const ValueVector* a = v.asArray();
  if (!a) return failType(info, c, "expected Array, but encountered " + std::string(valueKindName(v)));
  if (a->size() != 2)
    return failType(info, c,
                    "expected a 2-element Array, but encountered an Array of length " + std::to_string(a->size()));
  static const JSONPathElement first = JSONPathElement::Index(0), second = JSONPathElement::Index(1);
  const platform::Text* s = (*a)[0].asString();
  if (!s)
    return entering(c, first,
                    [&](const ParseContext& ci) -> std::optional<IError> { return failType(info, ci, "tag element is not a String"); });
  const std::size_t i = info.findTag(s->view());
  if (i == info.constructors.size())
    return entering(c, first, [&](const ParseContext& ci) -> std::optional<IError> {
      return failType(info, ci,
                      "expected tag of the 2-element Array to be one of " + info.tagList() + ", but found tag " +
                          printedText(s->view()));
    });
  return entering(c, second, [&](const ParseContext& ci) { return body(d, b, self, i, (*a)[1], ci, out); });
}

}  // namespace

std::optional<IError> decodeSum(const GenericDecoding& d, bool allNullary, const SumBodies& b, const void* self,
                                const Value& v, const ParseContext& c, void* out) {
  const GenericInfo& info = d.info;
  if (allNullary && info.options.allNullaryToStringTag) {
    const platform::Text* s = v.asString();
    if (!s) return failType(info, c, typeMismatchMessage("String", v));
    const std::size_t i = info.findTag(s->view());
    if (i == info.constructors.size())
      return failType(info, c,
                      "expected one of the tags " + info.tagList() + ", but found tag " + printedText(s->view()));
    b.nullary(i, out);
    return std::nullopt;
  }
  switch (info.options.sumEncoding.kind()) {
    case SumEncoding::Kind::TaggedObject:
      return taggedObject(d, b, self, v, c, out);
    case SumEncoding::Kind::UntaggedValue:
      return untagged(d, b, self, v, c, out);
    case SumEncoding::Kind::ObjectWithSingleField:
      return singleField(d, b, self, v, c, out);
    case SumEncoding::Kind::TwoElemArray:
      break;
  }
  return twoElemArray(d, b, self, v, c, out);
}

std::optional<IError> decodeRecordType(const GenericDecoding& d, DecodeTable f, const Value& v,
                                       const ParseContext& c) {
  if (!d.info.options.tagSingleConstructors) return recordFields(d, 0, f, v, c);
  // The one constructor's bodies, reached through `self`: the decoding and
  // the fields' table.
  struct At {
    const GenericDecoding& d;
    DecodeTable f;
  };
  // The body and an untagged try alike.
  constexpr auto body = [](const void* p, std::size_t, const Value& x, const ParseContext& cx, void*) {
    const At& a = *static_cast<const At*>(p);
    return recordFields(a.d, 0, a.f, x, cx);
  };
  static constexpr SumBodies bodies{
      body,
      [](const void* p, std::size_t, const ValueMap& o, const ParseContext& cx, void*) {
        const At& a = *static_cast<const At*>(p);
        return objectFields(a.d, 0, a.f, o, cx, true);
      },
      body, nullptr};
  const At at{d, f};
  return decodeSum(d, false, bodies, &at, v, c, nullptr);
}

// ---- the direct road -----------------------------------------------------------------------

namespace {

// The fields of f read from an object's members, find(name, guess) giving
// a member's field (n when none, more for a member passed over without
// being unknown); each field one level deeper; fields left absent are
// nothing when optional, else the road refuses.
// One field or element: the common types read here, any other through its
// entry.
[[gnu::always_inline]] inline bool readField(const FieldReader& e, Reader& r, void* at) {
  switch (e.inlined) {
    case InlineField::Bool:
      return readInto<bool>(r, at);
    case InlineField::Int:
      return readInto<int>(r, at);
    case InlineField::LongLong:
      return readInto<long long>(r, at);
    case InlineField::Double:
      return readInto<double>(r, at);
    case InlineField::String:
      return readInto<std::string>(r, at);
    case InlineField::OptionalString:
      return readInto<std::optional<std::string>>(r, at);
    case InlineField::OptionalLongLong:
      return readInto<std::optional<long long>>(r, at);
    case InlineField::None:
      break;
  }
  return e.read(r, at);
}

template <class Find>
bool fieldsFrom(Reader& r, bool rejectUnknown, const std::string_view* expected, const Find& find, ReadTable f) {
  const std::size_t n = f.entries.size();
  std::uint64_t seen = 0;
  const auto field = [&](std::size_t j) {
    if (!r.enter()) return false;
    const bool ok = readField(*f.entries[j], r, f.at[j]);
    r.leave();
    return ok;
  };
  if (!readMembers(r, n, rejectUnknown, expected, find, field, seen)) return false;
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

bool readElementsInto(Reader& r, const FieldReader& e, const VectorEntry& x, void* xs) {
  // The vector is made room for in doubling steps (elements made default,
  // then read over), and cut to the elements read at the end.
  std::size_t n = 0, room = 0;
  char* data = static_cast<char*>(x.resize(xs, 0));
  const bool ok = readArray(r, [&] {
    if (n == room) {
      room = room < 4 ? 4 : 2 * room;
      data = static_cast<char*>(x.resize(xs, room));
    }
    return readField(e, r, data + n++ * x.size);
  });
  x.resize(xs, n);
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

namespace {

// Whether the direct road reads a type of constructors under info's
// options through the Value of its sub-document: an untagged sum, or
// labels the road cannot match.
bool readThroughValue(const GenericInfo& info) {
  const Options& o = info.options;
  const bool untagged = o.sumEncoding.kind() == SumEncoding::Kind::UntaggedValue;
  return !info.labelsReadable || (untagged && !(info.constructors.size() == 1 && !o.tagSingleConstructors) &&
                                  !(info.allNullary && o.allNullaryToStringTag));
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

// ---- the encoding roads ----------------------------------------------------------------------

// One field on the byte road: the common types written here, any other
// through its entry.
namespace {
[[gnu::always_inline]] inline void encodeFieldHere(const FieldEncoder& e, platform::Sink& s, const void* at) {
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
      break;
  }
  e.encode(s, at);
}
}  // namespace


// (flattened: the sink's short copy and reservation inline in the member's
// step)
[[gnu::flatten]] void encodeMember(platform::Sink& s, std::uint8_t separator, std::string_view key,
                                   const FieldEncoder& e, const void* at) {
  const std::size_t n = key.size();
  const InlineField kind = e.inlined;
  // A reservation of the separator, the key's bytes (n <= 32) and `extra`
  // bytes more, the first two written.
  const auto head = [&](std::size_t extra) {
    std::uint8_t* const p0 = s.ensure(n + 1 + extra);
    p0[0] = separator;
    platform::Sink::copyShort(p0 + 1, reinterpret_cast<const std::uint8_t*>(key.data()), n);
    return p0;
  };
  if (n <= 32 && kind == InlineField::Double && std::isfinite(*static_cast<const double*>(at))) {
    // A finite double: its shortest form in the same reservation.
    std::uint8_t* const p0 = head(platform::kShortestMax);
    char* const q = reinterpret_cast<char*>(p0 + 1 + n);
    s.advance(n + 1 + static_cast<std::size_t>(platform::detail::writeShortest(q, *static_cast<const double*>(at)) - q));
    return;
  }
  if (n <= 32 && (kind == InlineField::LongLong || kind == InlineField::Int || kind == InlineField::Bool ||
                  kind == InlineField::OptionalLongLong)) {
    // A short key and a number, boolean or null: the separator, the key's
    // bytes and the value in one reservation.
    std::uint8_t* const p0 = head(20);
    std::uint8_t* p = p0 + 1 + n;
    if (kind == InlineField::LongLong) {
      p = platform::detail::digits::writeI64(p, *static_cast<const long long*>(at));
    } else if (kind == InlineField::Int) {
      p = platform::detail::digits::writeI64(p, *static_cast<const int*>(at));
    } else if (kind == InlineField::Bool) {
      const bool b = *static_cast<const bool*>(at);
      std::memcpy(p, b ? "true" : "false", 5);
      p += b ? 4 : 5;
    } else if (const auto& x = *static_cast<const std::optional<long long>*>(at)) {
      p = platform::detail::digits::writeI64(p, *x);
    } else {
      std::memcpy(p, "null", 4);
      p += 4;
    }
    s.advance(static_cast<std::size_t>(p - p0));
    return;
  }
  if (n <= 32) {
    head(0);
    s.advance(n + 1);
  } else {
    s.put(separator);
    s.append(key);
  }
  encodeFieldHere(e, s, at);
}

// ---- member plans ----------------------------------------------------------------------------

// How a plan's step writes its field: a number, boolean or null within the
// record's reservation (Double too when finite); the others call out (the
// reservation is committed first and taken anew after).
// (the inline field types first, numbered as InlineField is)
enum class StepKind : std::uint8_t {
  Entry,
  Bool,
  Int,
  LongLong,
  Double,
  String,
  OptionalString,
  OptionalLongLong,
  Record,
  List
};
static_assert(static_cast<int>(StepKind::OptionalLongLong) == static_cast<int>(InlineField::OptionalLongLong) &&
              static_cast<int>(StepKind::Bool) == static_cast<int>(InlineField::Bool));

namespace {

struct PlanStep {
  const std::uint8_t* key;  // the separator and `"key":`; 32 bytes may be read from it
  std::uint32_t keyLen;
  std::uint32_t offset;     // of the field in the record
  std::uint32_t need;       // the reservation after a call out: the run up to the next one
  StepKind kind;
  const FieldEncoder* entry;
};

// The most a step writes after its key within the reservation.
constexpr std::uint32_t valueMax(StepKind k) {
  switch (k) {
    case StepKind::Bool:
      return 5;
    case StepKind::Int:
    case StepKind::LongLong:
    case StepKind::OptionalLongLong:
      return 20;
    case StepKind::Double:
      return static_cast<std::uint32_t>(platform::kShortestMax);
    default:
      return 0;
  }
}
constexpr bool callsOut(StepKind k) { return valueMax(k) == 0; }

StepKind stepKind(const FieldEncoder& e) {
  if (e.inlined != InlineField::None) return static_cast<StepKind>(e.inlined);
  if (e.record) return StepKind::Record;
  if (e.list) return StepKind::List;
  return StepKind::Entry;
}

// Key bytes past a run's end that a step's copy may write (a key of up to
// 32 bytes is copied in whole 16-byte moves).
constexpr std::uint32_t kKeySlack = 32;

}  // namespace

struct MemberPlan {
  std::vector<PlanStep> steps;
  std::unique_ptr<std::uint8_t[]> keys;  // each step's key, padded to be read 32 bytes at a time
  std::uint32_t need;                    // the first run's reservation
};

// The encoders' nesting count (ToJSON.cpp), kept by the plans' loop
// without a call per record.
[[gnu::visibility("hidden"), gnu::tls_model("initial-exec")]] extern constinit thread_local int encodingDepth;

namespace {

std::mutex& plansLock() {
  static std::mutex m;
  return m;
}

// The plan of a record whose members are all written, each after its key,
// the first after '{'; null when a field is written through a table's
// context (a one-parameter form's parameter).
const MemberPlan* makePlan(PlanCell& cell, std::size_t count, std::string_view (*member)(const void*, std::size_t),
                           const void* names, EncodeTable f, const void* self) {
  std::lock_guard<std::mutex> hold(plansLock());
  if (const MemberPlan* p = cell.plan.load(platform::detail::Order::acquire)) return p;
  if (count == 0 || count != f.entries.size()) return nullptr;
  for (const FieldEncoder* e : f.entries)
    if (e->encodeWith) return nullptr;
  auto plan = std::make_unique<MemberPlan>();
  std::size_t bytes = 0;
  for (std::size_t j = 0; j < count; ++j) bytes += member(names, j).size() + 1 + kKeySlack;
  plan->keys = std::make_unique<std::uint8_t[]>(bytes);
  std::uint8_t* k = plan->keys.get();
  const char* base = static_cast<const char*>(self);
  for (std::size_t j = 0; j < count; ++j) {
    const std::string_view m = member(names, j);
    k[0] = j == 0 ? '{' : ',';
    std::memcpy(k + 1, m.data(), m.size());
    const FieldEncoder& e = *f.entries[j];
    plan->steps.push_back({k, static_cast<std::uint32_t>(m.size() + 1),
                           static_cast<std::uint32_t>(static_cast<const char*>(f.at[j]) - base), 0, stepKind(e), &e});
    k += m.size() + 1 + kKeySlack;
  }
  // Each run's reservation: its keys and values up to the next call out
  // (its key included) or the closing brace.
  std::uint32_t run = 1 + kKeySlack;
  for (std::size_t j = count; j-- > 0;) {
    PlanStep& st = plan->steps[j];
    st.need = run;  // after a call out at j, the steps after it
    if (callsOut(st.kind)) run = 1 + kKeySlack;
    run += st.keyLen + valueMax(st.kind);
  }
  plan->need = run;
  const MemberPlan* made = plan.release();
  cell.plan.store(made, platform::detail::Order::release);
  return made;
}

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

  explicit PlanCursor(platform::Sink& sink, std::size_t k) : s(sink), depth(encodingDepth), outer(encodingDepth) {
    take(k);
  }
  ~PlanCursor() { encodingDepth = outer; }
  PlanCursor(const PlanCursor&) = delete;
  PlanCursor& operator=(const PlanCursor&) = delete;

  // One record deeper (past the limit: the failure of EncodingLevel).
  [[gnu::always_inline]] void enter() {
    if (depth > encodingDepthLimit) [[unlikely]] {
      encodingDepth = depth;
      enterEncodingLevel();  // throws
    }
    ++depth;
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
  [[gnu::always_inline]] void room(std::size_t k) {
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

// A std::string's quoted text at the cursor, then room for `after` bytes.
[[gnu::always_inline]] inline void textAt(PlanCursor& c, const std::string& v, std::size_t after) {
  const std::size_t n = v.size();
  const auto* const b = reinterpret_cast<const std::uint8_t*>(v.data());
  if (n <= kInlineText) [[likely]] {
    c.room(6 * n + 2 + after);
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

// The kinds a fixed room holds (a finite double's shortest form at most).
constexpr bool fixedSize(StepKind k) {
  return k == StepKind::LongLong || k == StepKind::Int || k == StepKind::Bool || k == StepKind::OptionalLongLong ||
         k == StepKind::Double;
}
// Such a value at p (room for kShortestMax bytes); null for a double that
// is not finite, which its encoder writes.
[[gnu::always_inline]] inline std::uint8_t* fixedAt(std::uint8_t* p, StepKind kind, const char* at) {
  switch (kind) {
    case StepKind::LongLong:
      return platform::detail::digits::writeI64(p, *reinterpret_cast<const long long*>(at));
    case StepKind::Int:
      return platform::detail::digits::writeI64(p, *reinterpret_cast<const int*>(at));
    case StepKind::Bool: {
      const bool b = *reinterpret_cast<const bool*>(at);
      std::memcpy(p, b ? "true" : "false", 5);
      return p + (b ? 4 : 5);
    }
    case StepKind::OptionalLongLong:
      if (const auto& x = *reinterpret_cast<const std::optional<long long>*>(at))
        return platform::detail::digits::writeI64(p, *x);
      std::memcpy(p, "null", 4);
      return p + 4;
    case StepKind::Double:
      if (const double d = *reinterpret_cast<const double*>(at); std::isfinite(d))
        return reinterpret_cast<std::uint8_t*>(platform::detail::writeShortest(reinterpret_cast<char*>(p), d));
      return nullptr;
    default:
      return nullptr;
  }
}

void planAt(PlanCursor& c, const MemberPlan& plan, const char* self, std::uint8_t separator);
void elementsAt(PlanCursor& c, const FieldEncoder& e, const char* at, std::size_t n, std::size_t size,
                std::size_t after);
void valueAt(PlanCursor& c, StepKind kind, const FieldEncoder& e, const char* at, std::size_t after);

// One record at the cursor, after `separator` (none when 0): each run of
// steps written at the pointer within the room taken for it; a step whose
// size is known only at run time (a text, a list, a record) tests the room
// for itself and the run after it.
[[gnu::always_inline]] inline void planBody(PlanCursor& c, const MemberPlan& plan, const char* self,
                                             std::uint8_t separator) {
  c.enter();
  c.room(plan.need + 1);
  std::uint8_t* p = c.p;
  if (separator != 0) *p++ = separator;
  for (const PlanStep& st : plan.steps) {
    if (st.keyLen <= 16) {
      std::memcpy(p, st.key, 16);
    } else if (st.keyLen <= 32) {
      std::memcpy(p, st.key, 16);
      std::memcpy(p + 16, st.key + 16, 16);
    } else {
      std::memcpy(p, st.key, st.keyLen);
    }
    p += st.keyLen;
    const char* const at = self + st.offset;
    // The fixed kinds written here as fixedAt writes them, in this one
    // switch: a test of fixedSize ahead of it costs the loop about 1 %.
    switch (st.kind) {
      case StepKind::LongLong:
        p = platform::detail::digits::writeI64(p, *reinterpret_cast<const long long*>(at));
        continue;
      case StepKind::Int:
        p = platform::detail::digits::writeI64(p, *reinterpret_cast<const int*>(at));
        continue;
      case StepKind::Bool:
        if (*reinterpret_cast<const bool*>(at)) {
          std::memcpy(p, "true", 4);
          p += 4;
        } else {
          std::memcpy(p, "false", 5);
          p += 5;
        }
        continue;
      case StepKind::OptionalLongLong:
        if (const auto& x = *reinterpret_cast<const std::optional<long long>*>(at)) {
          p = platform::detail::digits::writeI64(p, *x);
        } else {
          std::memcpy(p, "null", 4);
          p += 4;
        }
        continue;
      case StepKind::Double:
        if (const double d = *reinterpret_cast<const double*>(at); std::isfinite(d)) {
          p = reinterpret_cast<std::uint8_t*>(platform::detail::writeShortest(reinterpret_cast<char*>(p), d));
          continue;
        }
        break;
      case StepKind::List: {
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
      case StepKind::String:
        c.p = p;
        textAt(c, *reinterpret_cast<const std::string*>(at), st.need);
        p = c.p;
        continue;
      case StepKind::OptionalString:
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
    valueAt(c, st.kind, *st.entry, at, st.need);
    p = c.p;
  }
  *p++ = '}';
  c.p = p;
  c.leave();
}

// The elements of a list (n > 0) with their brackets at the cursor, each
// by its entry: a planned record's run by the engine, doubles by the run
// writer, integers up to 64 to a test of the room; then room for `after`.
// (out of the plans' loop, flattened: a list of records runs a copy of the record's
// loop of its own, for each element without a call)
[[gnu::noinline, gnu::flatten]] void elementsAt(PlanCursor& c, const FieldEncoder& e, const char* at, std::size_t n,
                                  std::size_t size, std::size_t after) {
  if (e.inlined == InlineField::Double && size == sizeof(double)) {
    c.commit();
    encoding::writeDoubles(c.s, reinterpret_cast<const double*>(at), n);
    return c.take(after);
  }
  const MemberPlan* plan = e.record ? e.record->plan.load(platform::detail::Order::acquire) : nullptr;
  if (plan) {
    for (std::size_t i = 0; i < n; ++i, at += size) planBody(c, *plan, at, i == 0 ? '[' : ',');
  } else if (e.inlined == InlineField::LongLong) {
    std::uint8_t separator = '[';
    for (std::size_t i = 0; i < n;) {
      const std::size_t m = std::min<std::size_t>(64, n - i);
      c.room(21 * m);
      std::uint8_t* p = c.p;
      for (const char* const stop = at + m * size; at != stop; at += size) {
        *p++ = separator;
        separator = ',';
        p = platform::detail::digits::writeI64(p, *reinterpret_cast<const long long*>(at));
      }
      c.p = p;
      i += m;
    }
  } else {
    const StepKind kind = stepKind(e);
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
void valueAt(PlanCursor& c, StepKind kind, const FieldEncoder& e, const char* at, std::size_t after) {
  if (fixedSize(kind)) {
    c.room(platform::kShortestMax + after);
    if (std::uint8_t* const q = fixedAt(c.p, kind, at)) {
      c.p = q;
      return;
    }
  }
  switch (kind) {
    case StepKind::String:
      return textAt(c, *reinterpret_cast<const std::string*>(at), after);
    case StepKind::OptionalString:
      if (const auto& x = *reinterpret_cast<const std::optional<std::string>*>(at)) return textAt(c, *x, after);
      c.room(4 + after);
      std::memcpy(c.p, "null", 4);
      c.p += 4;
      return;
    case StepKind::Record:
      if (const MemberPlan* p = e.record->plan.load(platform::detail::Order::acquire)) {
        planAt(c, *p, at, 0);
        return c.room(after);
      }
      break;
    case StepKind::List: {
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

[[gnu::flatten]] void planAt(PlanCursor& c, const MemberPlan& plan, const char* self, std::uint8_t separator) {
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

void writeMembers(platform::Sink& s, const FieldEncoder& e, const MapEntry& m, const void* in) {
  // Each member's separator, quoted key, ':' and value at one cursor.
  struct At {
    PlanCursor c;
    const FieldEncoder& e;
    StepKind kind;
    std::uint8_t separator;
  };
  At at{PlanCursor(s, 0), e, stepKind(e), '{'};
  m.each(
      in,
      [](void* p, const std::string& k, const void* x) {
        At& a = *static_cast<At*>(p);
        const std::size_t n = k.size();
        if (fixedSize(a.kind) && n <= kInlineText) {
          // A number, boolean or null after a key: the member in one room.
          a.c.room(6 * n + 4 + platform::kShortestMax);
          std::uint8_t* q = a.c.p;
          *q++ = a.separator;
          q = builder::detail::quotedCheckedAt(q, reinterpret_cast<const std::uint8_t*>(k.data()), n);
          if (q != nullptr) {
            *q++ = ':';
            if ((q = fixedAt(q, a.kind, static_cast<const char*>(x))) != nullptr) {
              a.c.p = q;
              a.separator = ',';
              return;
            }
          }
          // (a key that is not UTF-8, a double that is not finite: as below)
        }
        a.c.room(1);
        *a.c.p++ = a.separator;
        a.separator = ',';
        textAt(a.c, k, 1);
        *a.c.p++ = ':';
        valueAt(a.c, a.kind, a.e, static_cast<const char*>(x), 0);
      },
      &at);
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

void encodeDefaultRecord(TypeViews& t, EncodeTable f, const void* self, platform::Sink& s) {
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

Value elementsValue(const FieldValue& e, const void* data, std::size_t n, std::size_t size) {
  std::vector<Value> out;
  out.reserve(n);
  const char* at = static_cast<const char*>(data);
  for (std::size_t i = 0; i < n; ++i, at += size) out.push_back(e.toValue(at));
  return Array(ValueVector(std::move(out)));
}

namespace {

// (flattened: each member's step inline in the loop)
[[gnu::flatten]] inline void encodeFields(const Options& o, const EncodedNames& n, std::size_t ci, EncodeTable f,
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

template <bool Lifted>
void membersFrom(const Options& o, const GenericInfo& n, std::size_t ci, ValueTable f,
                 std::vector<std::pair<Key, Value>>& members) {
  const std::vector<Key>& labels = n.constructors[ci].labels;
  const std::size_t count = f.entries.size();
  for (std::size_t j = 0; j < count; ++j) {
    const FieldValue& e = *f.entries[j];
    if (e.isNothing && o.omitNothingFields && e.isNothing(f.at[j])) continue;
    members.emplace_back(labels[j], tableFieldValue<Lifted>(e, f.ctx, f.at[j]));
  }
}
inline void membersOf(const Options& o, const GenericInfo& n, std::size_t ci, ValueTable f,
                      std::vector<std::pair<Key, Value>>& members) {
  if (f.ctx)
    membersFrom<true>(o, n, ci, f, members);
  else
    membersFrom<false>(o, n, ci, f, members);
}

inline Value valueOf(const Options& o, const GenericInfo& n, std::size_t ci, ValueTable f) {
  if (f.entries.size() == 1 && o.unwrapUnaryRecords) return tableFieldValue<true>(*f.entries[0], f.ctx, f.at[0]);
  std::vector<std::pair<Key, Value>> members;
  members.reserve(f.entries.size());
  membersOf(o, n, ci, f, members);
  return object(std::move(members));
}

}  // namespace

void encodeRecord(const Options& o, const EncodedNames& n, std::size_t ci, EncodeTable f, platform::Sink& s,
                  bool tagged) {
  encodeFields(o, n, ci, f, s, tagged);
}
void recordMembers(const Options& o, const GenericInfo& n, std::size_t ci, ValueTable f,
                   std::vector<std::pair<Key, Value>>& members) {
  membersOf(o, n, ci, f, members);
}
Value recordValue(const Options& o, const GenericInfo& n, std::size_t ci, ValueTable f) {
  return valueOf(o, n, ci, f);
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

Value sumValue(const Options& o, const GenericInfo& n, std::size_t ci, SumValueContents contents, const void* ctx) {
  const ConstructorInfo& k = n.constructors[ci];
  const Value tag = String(k.tag.toText());
  if (n.allNullary && o.allNullaryToStringTag) return tag;
  const auto body = [&] { return k.fieldCount == 0 ? emptyArray() : contents(ctx, nullptr); };
  switch (o.sumEncoding.kind()) {
    case SumEncoding::Kind::TaggedObject: {
      PairSeq members;
      members.emplace_back(n.tagField, tag);
      if (k.isRecord)
        contents(ctx, &members);
      else if (k.fieldCount > 0)
        members.emplace_back(n.contentsField, contents(ctx, nullptr));
      return fromPairs(std::move(members));
    }
    case SumEncoding::Kind::ObjectWithSingleField:
      return Object(keymap::singleton(k.tag, body()));
    case SumEncoding::Kind::TwoElemArray: {
      std::vector<Value> two;
      two.reserve(2);
      two.push_back(tag);
      two.push_back(body());
      return Array(ValueVector(std::move(two)));
    }
    case SumEncoding::Kind::UntaggedValue:
      break;
  }
  return k.fieldCount == 0 ? tag : contents(ctx, nullptr);
}

namespace {
template <class Table, class Names>
struct RecordAt {
  const Options& o;
  const Names& n;
  Table f;
};
}  // namespace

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

Value recordTypeValue(const Options& o, const GenericInfo& n, ValueTable f) {
  if (!o.tagSingleConstructors) return valueOf(o, n, 0, f);
  using At = RecordAt<ValueTable, GenericInfo>;
  const At at{o, n, f};
  return sumValue(
      o, n, 0,
      [](const void* p, PairSeq* members) {
        const At& a = *static_cast<const At*>(p);
        if (!members) return valueOf(a.o, a.n, 0, a.f);
        membersOf(a.o, a.n, 0, a.f, *members);
        return Value();
      },
      &at);
}

// ---- enumerations -------------------------------------------------------------------------------

namespace {

// The enumerator whose value is the one at `in`, or n: compared as the
// unsigned integer of the enumeration's size.
template <class U>
std::size_t enumeratorOf(const void* values, std::size_t n, const void* in) {
  U x;
  std::memcpy(&x, in, sizeof(U));
  const char* at = static_cast<const char*>(values);
  for (std::size_t i = 0; i < n; ++i, at += sizeof(U)) {
    U y;
    std::memcpy(&y, at, sizeof(U));
    if (y == x) return i;
  }
  return n;
}
std::size_t enumeratorAt(const EnumValues& e, std::size_t n, const void* in) {
  switch (e.size) {
    case 1: return enumeratorOf<std::uint8_t>(e.values, n, in);
    case 2: return enumeratorOf<std::uint16_t>(e.values, n, in);
    case 4: return enumeratorOf<std::uint32_t>(e.values, n, in);
    case 8: return enumeratorOf<std::uint64_t>(e.values, n, in);
    default: break;
  }
  const char* at = static_cast<const char*>(e.values);
  for (std::size_t i = 0; i < n; ++i, at += e.size)
    if (std::memcmp(at, in, e.size) == 0) return i;
  return n;
}

// The sum reader's constructor without fields: its index, into the size_t
// at `out`.
void keepIndex(std::size_t i, void* out) { *static_cast<std::size_t*>(out) = i; }

}  // namespace

std::optional<IError> decodeEnumeration(const GenericDecoding& d, const EnumValues& e, const Value& v,
                                        const ParseContext& c, void* out) {
  static constexpr SumBodies bodies{nullptr, nullptr, nullptr, &keepIndex};
  std::size_t i = 0;
  std::optional<IError> r = decodeSum(d, true, bodies, nullptr, v, c, &i);
  if (!r) std::memcpy(out, static_cast<const char*>(e.values) + i * e.size, e.size);
  return r;
}

bool readEnumeration(Reader& r, const GenericInfo& info, const EnumValues& e, DocumentDecoder viaValue, void* out) {
  if (readThroughValue(info)) return readViaValueWith(r, viaValue, out);
  static constexpr ConstructorReaders readers{nullptr, &keepIndex};
  std::size_t i = 0;
  if (!readDescribed(r, info, readers, nullptr, &i)) return false;
  std::memcpy(out, static_cast<const char*>(e.values) + i * e.size, e.size);
  return true;
}

void encodeEnumeration(const Options& o, const EncodedNames& n, const EnumValues& e, platform::Sink& s,
                       const void* in) {
  const EncodingLevel level;
  const std::size_t ci = enumeratorAt(e, n.info.constructors.size(), in);
  if (ci >= n.info.constructors.size()) noConstructor(e.type->module, e.type->name);
  encodeSum(o, n, ci, s, nullptr, nullptr);
}

Value enumerationValue(const Options& o, const GenericInfo& n, const EnumValues& e, const void* in) {
  const EncodingLevel level;
  const std::size_t ci = enumeratorAt(e, n.constructors.size(), in);
  if (ci >= n.constructors.size()) noConstructor(e.type->module, e.type->name);
  return sumValue(o, n, ci, nullptr, nullptr);
}

void noConstructor(std::string_view module, std::string_view name) {
  std::string t(module);
  if (!t.empty()) t.push_back('.');
  t.append(name);
  throw CallError("genericToJSON: a value of " + t + " names no constructor");
}

// ---- a type's slot and its entries straight into an existing value ----------------------------

std::optional<IError> decodeIntoSlot(InPlaceDecode f, const SlotEntry& s, const Value& v, const ParseContext& c,
                                     void* slot) {
  std::optional<IError> e = f(v, c, s.emplace(slot));
  if (e) s.reset(slot);
  return e;
}

bool readIntoSlot(InPlaceRead f, const SlotEntry& s, Reader& r, void* slot) {
  if (f(r, s.emplace(slot))) return true;
  s.reset(slot);
  return false;
}

}  // namespace orvane::internal
