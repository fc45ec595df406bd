// The value road's decoding: a record's fields from an object (or its one
// field unwrapped), an array's elements into a vector, a sum's constructor
// under each sum encoding, a record type untagged or tagged, and a type's
// destination filled from a Value; the failures with their paths and messages.
#include <Data/Orvane/Types/Internal/Engine/Common.hpp>

#include <Data/Orvane/Types/FromJSON/Generic.hpp>
#include <Data/Orvane/Types/Internal/FieldWalk.hpp>

#include <cstdint>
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

// The choice is made per call because recordFields comes here for the sole entry of an unwrapped
// record, before objectFields has picked the Lifted or the plain walk.
inline std::optional<IError> decodeWholeField(const FieldDecoder& e, const void* ctx, const Value& v,
                                              const ParseContext& c, void* at) {
  return e.decodeWith ? e.decodeWith(ctx, v, c, at) : e.decode(v, c, at);
}

}  // namespace

// ---- the value road ------------------------------------------------------------------------

std::optional<IError> unknownFields(const GenericDecoding& d, std::size_t ci, const ValueMap& o,
                                    const ParseContext& c, bool tagged) {
  if (!d.info.options.rejectUnknownFields) return std::nullopt;
  const ConstructorInfo& k = d.info.constructors[ci];
  // A tagged object also carries the tag member, which is no field, so it is checked against a key
  // list of its own.
  std::vector<Key> unknown = unknownKeys(o, tagged ? k.knownKeysTagged : k.knownKeys);
  if (unknown.empty()) return std::nullopt;
  return c.failure(contextMessage(k.context, "unknown fields: " + showKeyList(unknown)));
}

// The bodies of the exported record walks, here so that the walks of a
// whole record type (decodeRecordType, encodeRecordType, recordTypeValue)
// reach them without another call through the library's exported names.
namespace {

// Unknown keys are looked for before the walk starts, so they win over a missing or badly typed
// field, and no field has been written when they fail. With labels a and b and unknown fields
// rejected, {"a":1,"z":2} fails over z, not over the absent b.
template <bool Lifted>
std::optional<IError> fieldsOf(const GenericDecoding& d, std::size_t ci, DecodeTable f, const ValueMap& o,
                               const ParseContext& c, bool tagged) {
  const ConstructorInfo& k = d.info.constructors[ci];
  if (d.info.options.rejectUnknownFields)
    if (std::optional<IError> e = unknownFields(d, ci, o, c, tagged)) return e;
  // The index j ties the label looked up, the label named in the failure and the table's entry
  // together, so k.labels, d.labels[ci] and f must keep one order.
  return walkFields<Lifted>(
      f, c, d.labels[ci], [&](std::size_t j) { return o.find(k.labels[j]); },
      [&](std::size_t j) { return c.failure(contextMessage(k.context, keyNotFoundMessage(k.labels[j]))); });
}
std::optional<IError> objectFields(const GenericDecoding& d, std::size_t ci, DecodeTable f, const ValueMap& o,
                                   const ParseContext& c, bool tagged) {
  // One test per record picks the walk. A table holding entries with decodeWith needs a non-null
  // ctx, since the plain walk does not look for them.
  return f.ctx ? fieldsOf<true>(d, ci, f, o, c, tagged) : fieldsOf<false>(d, ci, f, o, c, tagged);
}

inline std::optional<IError> recordFields(const GenericDecoding& d, std::size_t ci, DecodeTable f, const Value& v,
                                          const ParseContext& c) {
  // This comes before the object test, so the value may be of any kind: a record with the one
  // field x decodes from 5 rather than {"x":5}. The context goes on unchanged, so a failure's path
  // gains no label for the field.
  if (f.entries.size() == 1 && d.info.options.unwrapUnaryRecords) return decodeWholeField(*f.entries[0], f.ctx, v, c, f.at[0]);
  const ValueMap* o = v.asObject();
  if (!o) return c.failure(contextMessage(d.info.constructors[ci].context, typeMismatchMessage("Object", v)));
  return objectFields(d, ci, f, *o, c, false);
}

}  // namespace

// For a caller that already holds the object. It goes past the unwrapping in recordFields, so a
// one-field record is still looked up by its label here.
std::optional<IError> decodeRecordObject(const GenericDecoding& d, std::size_t ci, DecodeTable f, const ValueMap& o,
                                         const ParseContext& c, bool tagged) {
  return objectFields(d, ci, f, o, c, tagged);
}

std::optional<IError> decodeRecord(const GenericDecoding& d, std::size_t ci, DecodeTable f, const Value& v,
                                   const ParseContext& c) {
  return recordFields(d, ci, f, v, c);
}

// Elements are decoded in place, in order, up to the first failure. The vector then keeps its full
// length n, with the elements after the failed one as resize left them, so a caller must not take
// its contents as a result.
std::optional<IError> decodeElementsInto(const Value& v, const ParseContext& c, const FieldDecoder& e,
                                         const VectorEntry& x, void* xs) {
  const ValueVector* a = v.asArray();
  if (!a) return c.failure(contextMessage(listTypeName, typeMismatchMessage("Array", v)));
  const std::size_t n = static_cast<std::size_t>(a->size());
  // The one resize comes before the loop because the elements are written through the pointer it
  // returns; another resize during the loop could move them. An empty array sets the length to 0
  // and skips the loop.
  char* at = static_cast<char*>(x.resize(xs, n));
  // The element type is not known here, so the address moves on by x.size bytes: with a size of 8,
  // element 2 is written at offset 16.
  for (std::size_t i = 0; i < n; ++i, at += x.size) {
    const JSONPathElement p = JSONPathElement::Index(static_cast<std::int64_t>(i));
    // Entering the index puts the element's position into the path of any failure below it.
    std::optional<IError> r = entering(c, p, [&](const ParseContext& ci) { return e.decode((*a)[i], ci, at); });
    if (r) return r;
  }
  return std::nullopt;
}

// ---- sums on the value road ------------------------------------------------------------------

namespace {

// Failures that concern the choice of constructor carry the type's context; once a constructor is
// chosen, body and untaggedTry use that constructor's own.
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
  // A constructor without fields accepts [] and nothing else: [1] fails here with its length, and
  // null has already failed as no array.
  if (a->size() != 0) return c.failure(contextMessage(k.context, emptyArrayMessage(a->size())));
  b.nullary(i, out);
  return std::nullopt;
}

// The tag is settled before anything is written to out. A missing tag is reported at the object,
// while a tag that is no string or names no constructor is reported one step deeper, at the tag
// member.
std::optional<IError> taggedObject(const GenericDecoding& d, const SumBodies& b, const void* self, const Value& v,
                                   const ParseContext& c, void* out) {
  const GenericInfo& info = d.info;
  const ValueMap* o = v.asObject();
  if (!o) return failType(info, c, typeMismatchMessage("Object", v));
  // A lambda, so that the text with its list of tags is built only when a failure needs it.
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
  // findTag gives the number of constructors when nothing matches, so this test must come before i
  // is used as an index.
  if (i == info.constructors.size())
    return entering(c, d.tagElement, [&](const ParseContext& ci) -> std::optional<IError> {
      return failType(info, ci,
                      "expected tag field to be one of " + info.tagList() + ", but found tag " + printedText(s->view()));
    });
  // The tag alone decides here. Other members are not looked at, even when unknown fields are
  // rejected: {"tag":"A","x":1} gives A if "tag" is the tag field and A has no fields.
  if (info.constructors[i].fieldCount == 0) {
    b.nullary(i, out);
    return std::nullopt;
  }
  // The whole object is handed on, not one member, because a record's fields lie beside the tag.
  return b.tagged(self, i, *o, c, out);
}

// An untagged try: a constructor without fields is its tag string.
std::optional<IError> untaggedTry(const GenericDecoding& d, const SumBodies& b, const void* self, std::size_t i,
                                  const Value& v, const ParseContext& c, void* out) {
  const ConstructorInfo& k = d.info.constructors[i];
  if (k.fieldCount != 0) return b.untagged(self, i, v, c, out);
  const platform::Text* s = v.asString();
  if (!s) return c.failure(contextMessage(k.context, typeMismatchMessage("String", v)));
  // The string is compared with this constructor's tag rather than looked up among all of them,
  // since each try stands for one constructor.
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
  // The first constructor that accepts the value wins, so their order matters where two accept the
  // same input. If none does, the failure returned is the last one's.
  for (std::size_t i = 0; i < count; ++i) {
    // With three constructors, tries 0 and 1 get the quiet context and try 2 gets c, so the
    // failure that is reported still has its path.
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
  // Exactly one pair is required before begin() is read, which also keeps an empty object from
  // reaching it.
  if (o->size() != 1)
    return failType(info, c,
                    "expected an Object with a single pair, but found " + std::to_string(o->size()) + " pairs");
  const auto& member = *o->begin();
  const Key& k = member.first;
  const Value& x = member.second;
  const std::size_t i = info.findTag(k.view());
  // An unknown tag is reported at the object itself; the key joins the path only for the body
  // below.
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
  // The length is tested first, so that both element reads below are in range.
  if (a->size() != 2)
    return failType(info, c,
                    "expected a 2-element Array, but encountered an Array of length " + std::to_string(a->size()));
  // Built once and shared by later calls, as the two positions are the same for every value.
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
  // The body's failures are placed at index 1, those about the tag at index 0. In ["A",[]], A
  // picks the constructor and [] is its body.
  return entering(c, second, [&](const ParseContext& ci) { return body(d, b, self, i, (*a)[1], ci, out); });
}

}  // namespace

std::optional<IError> decodeSum(const GenericDecoding& d, bool allNullary, const SumBodies& b, const void* self,
                                const Value& v, const ParseContext& c, void* out) {
  const GenericInfo& info = d.info;
  // This is tested before the encoding is looked at, so a type taking this branch reads a bare
  // string such as "A" under any sum encoding.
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
    // The last kind leaves the switch for the return below it, so the function ends in a return
    // whatever the kind.
    case SumEncoding::Kind::TwoElemArray:
      break;
  }
  return twoElemArray(d, b, self, v, c, out);
}

std::optional<IError> decodeRecordType(const GenericDecoding& d, DecodeTable f, const Value& v,
                                       const ParseContext& c) {
  // Without tagging, the value is the record itself, and constructor 0 is the only one there is.
  if (!d.info.options.tagSingleConstructors) return recordFields(d, 0, f, v, c);
  // The one constructor's bodies, reached through `self`: the decoding and
  // the fields' table.
  struct At {
    // The decoding is held by reference and the bodies get a plain pointer to this struct, so both
    // must live until decodeSum returns.
    const GenericDecoding& d;
    DecodeTable f;
  };
  // The body and an untagged try alike.
  constexpr auto body = [](const void* p, std::size_t, const Value& x, const ParseContext& cx, void*) {
    // The constructor index and the out pointer are left unnamed: the index is 0, and the table
    // already holds each field's address, which is why decodeSum is given a null out.
    const At& a = *static_cast<const At*>(p);
    return recordFields(a.d, 0, a.f, x, cx);
  };
  // The null last slot is what the sum walks call for a constructor whose fieldCount is 0; a
  // record with fields does not reach it.
  static constexpr SumBodies bodies{
      body,
      [](const void* p, std::size_t, const ValueMap& o, const ParseContext& cx, void*) {
        const At& a = *static_cast<const At*>(p);
        // Passing true selects the key list for tagged objects, and calling objectFields directly
        // keeps a one-field record from being unwrapped beside its tag.
        return objectFields(a.d, 0, a.f, o, cx, true);
      },
      body, nullptr};
  const At at{d, f};
  return decodeSum(d, false, bodies, &at, v, c, nullptr);
}

// ---- a type's destination and its entries straight into an existing value -----------------------

std::optional<IError> decodeIntoDestination(InPlaceDecode f, const DestinationEntry& s, const Value& v,
                                            const ParseContext& c, void* destination) {
  // emplace must run first, since f writes into the storage it returns. On failure reset follows,
  // so that the destination is not left holding a partly filled value.
  std::optional<IError> e = f(v, c, s.emplace(destination));
  if (e) s.reset(destination);
  return e;
}

}  // namespace orvane::internal
