/*
 * Writes a described C++ type as JSON on two roads, one putting bytes straight into a Sink and one
 * building a Value. GenEncoder visits the constructor the object holds, sets its tag the way the
 * options' shape asks, and passes the fields to a coder FC. That coder uses either the fields' own
 * encoders or the UseEnc family, which carries a template's parameter functions into nested types.
 * Records with plain fields go to the engine through tables of field addresses. Both roads branch
 * on the same conditions, so a change to the form of one needs its match in the other.
 */
#pragma once
// The generated encoders of a described type under an options policy, to a
// Value and straight to bytes. Every decision on the options is made by the
// compiler; member keys and tags are escaped once, at compile time, into
// constants that are copied into the sink.
//
//   orvane::mintcast::GenEncoder<O, Shape>::write(sink, shape, orvane::mintcast::PlainCoder{});
//   orvane::Value v = orvane::mintcast::GenEncoder<O, Shape>::value(shape, orvane::mintcast::PlainCoder{});
//
// Records are objects (with omitNothingFields, absent optional fields are
// left out and the optional fields come first), positional constructors
// their one field or an array, constructors without fields `[]`; sums take
// the tag as the sum encoding says. A one-field record under
// unwrapUnaryRecords is its field wherever the contents stand on their own
// (so that the generated decoders read back what is written).

#include <Data/Orvane/Mintcast/Engine.hpp>
#include <Data/Orvane/Mintcast/Plan.hpp>
#include <Data/Orvane/Mintcast/Runtime.hpp>
#include <Data/Orvane/Internal/Dependent.hpp>
#include <Data/Orvane/Types/ToJSON/Class.hpp>
#include <Data/Orvane/Types/ToJSON/Generic.hpp>

#include <platform/forms/describe.hpp>
#include <platform/text/sink.hpp>
#include <platform/text/text.hpp>

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane::mintcast {

// Fields coded by their own types' encoders.
struct PlainCoder {
  // Whether an empty field may be left out under omitNothingFields; asked by both roads.
  template <std::size_t CI, std::size_t J, class V>
  static constexpr bool omittable = platform::isOptional<V>;
  template <std::size_t CI, std::size_t J, class V>
  void enc(platform::Sink& s, const V& v) const {
    orvane::toEncoding(s, v);
  }
  template <std::size_t CI, std::size_t J, class V>
  Value val(const V& v) const {
    return orvane::toJSON(v);
  }
};

// A field's use of the parameters, on both roads; Fs are the element and
// list functions of each parameter in turn.
template <class U>
struct UseEnc;
// A field that mentions no parameter ignores Fs and is coded by its own type.
template <>
struct UseEnc<UPlain> {
  template <class Fs, class V>
  static Value val(const Fs&, const V& v) {
    return orvane::toJSON(v);
  }
  template <class Fs, class V>
  static void enc(const Fs&, platform::Sink& s, const V& v) {
    orvane::toEncoding(s, v);
  }
};
template <std::size_t I>
struct UseEnc<UVar<I>> {
  // Also serves as a mark: the list functions below test for this member to tell a direct use of a
  // parameter from other uses.
  static constexpr std::size_t index = I;
  template <class Fs, class V>
  static Value val(const Fs& fs, const V& v) {
    return std::get<2 * I>(fs)(v);
  }
  template <class Fs, class V>
  static void enc(const Fs& fs, platform::Sink& s, const V& v) {
    std::get<2 * I>(fs)(s, v);
  }
};

template <class U, class Fs>
auto elemValue(const Fs& fs) {
  // Captures fs by reference, so the closure may be used only while the caller's tuple is alive.
  return [&fs](const auto& y) { return UseEnc<U>::val(fs, y); };
}
template <class U, class Fs>
auto listValueFn(const Fs& fs) {
  // A direct use of a parameter must take the list function supplied with it, which may write a
  // list otherwise than element by element. For any other use the list is built from the element
  // function.
  if constexpr (requires { UseEnc<U>::index; }) {
    return std::get<2 * UseEnc<U>::index + 1>(fs);
  } else {
    return [&fs](const auto& ys) { return listValue(elemValue<U>(fs), ys); };
  }
}
template <class U, class Fs>
auto elemEncode(const Fs& fs) {
  return [&fs](platform::Sink& s, const auto& y) { UseEnc<U>::enc(fs, s, y); };
}
template <class U, class Fs>
auto listEncodeFn(const Fs& fs) {
  // Makes the same choice as listValueFn, but inside the closure, which therefore refers to fs in
  // both cases.
  return [&fs](platform::Sink& s, const auto& ys) {
    if constexpr (requires { UseEnc<U>::index; })
      std::get<2 * UseEnc<U>::index + 1>(fs)(s, ys);
    else
      listEncoding(s, elemEncode<U>(fs), ys);
  };
}

// The argument's element and list functions are both handed over, and they recurse through
// UseEnc<U>, so a parameter nested several types deep is still coded by its given function.
template <class F, class U>
struct UseEnc<ULift1<F, U>> {
  template <class Fs, class V>
  static Value val(const Fs& fs, const V& v) {
    return liftToJSON<F>(elemValue<U>(fs), listValueFn<U>(fs), v);
  }
  template <class Fs, class V>
  static void enc(const Fs& fs, platform::Sink& s, const V& v) {
    liftToEncoding<F>(s, elemEncode<U>(fs), listEncodeFn<U>(fs), v);
  }
};
// Each argument gets its own pair of functions, in the order U1 then U2.
template <class F, class U1, class U2>
struct UseEnc<ULift2<F, U1, U2>> {
  template <class Fs, class V>
  static Value val(const Fs& fs, const V& v) {
    return liftToJSON2<F>(elemValue<U1>(fs), listValueFn<U1>(fs), elemValue<U2>(fs), listValueFn<U2>(fs), v);
  }
  template <class Fs, class V>
  static void enc(const Fs& fs, platform::Sink& s, const V& v) {
    liftToEncoding2<F>(s, elemEncode<U1>(fs), listEncodeFn<U1>(fs), elemEncode<U2>(fs), listEncodeFn<U2>(fs), v);
  }
};

// Fields of a one- or two-parameter template (TP with the stand-ins) coded
// through the given element functions where they use the parameters.
template <class TP, std::size_t N, class Fs>
struct LiftedCoder {
  // Held by reference: the tuple of functions must outlive the coder.
  const Fs& fs;
  // An optional field that uses a parameter is always written, even when empty, because its form
  // belongs to the lifted encoder. An std::optional<int> can be left out, an std::optional of a
  // parameter cannot.
  template <std::size_t CI, std::size_t J, class V>
  static constexpr bool omittable = platform::isOptional<V> && std::is_same_v<FieldUse<TP, N, CI, J>, UPlain>;
  template <std::size_t CI, std::size_t J, class V>
  void enc(platform::Sink& s, const V& v) const {
    UseEnc<FieldUse<TP, N, CI, J>>::enc(fs, s, v);
  }
  template <std::size_t CI, std::size_t J, class V>
  Value val(const V& v) const {
    return UseEnc<FieldUse<TP, N, CI, J>>::val(fs, v);
  }
};

// The fields of such a record as the encoding roads read them: their
// addresses by the same instantiation as the decoders' (nothing is written
// through them), viewed as read-only.
template <class T, class Entry, template <class> class E>
::orvane::internal::FieldTable<const void*, Entry> readTable(const std::array<void*, platform::fieldCount<T>>& at) {
  // The span points into at and copies nothing, so the array must outlive the returned table.
  return {std::span<const void* const>(static_cast<const void* const*>(at.data()), at.size()),
          ::orvane::internal::EntriesOf<T, Entry, E>::value};
}

// Such a record on the byte road and on the value road.
// (every member written: by the record's member plan)
template <class O, class T>
inline constexpr bool plannedWhole = !O::omitNothingFields && !RecordPlan<O, T, 0>::text.unwrapped;
template <class O, class T>
void writeWhole(platform::Sink& s, const T& x) {
  // Kept as a named local because the table made from it refers to this array until the record is
  // written.
  const auto at = ::orvane::internal::fieldAddresses(const_cast<T&>(x));
  const auto f = readTable<T, ::orvane::internal::FieldEncoder, ::orvane::internal::FieldEncoderOf>(at);
  if constexpr (plannedWhole<O, T>) {
    // On false, the general encoder below writes the record from its very start, so false may be
    // returned only while nothing of the record has gone into the sink.
    if (::orvane::internal::encodePlannedRecord(RecordPlan<O, T, 0>::cell.plan, RecordPlan<O, T, 0>::text.members, f,
                                                std::addressof(x), s))
      return;
  }
  encodeRecordWhole(RecordPlan<O, T, 0>::text, f, s);
}
template <class O, class T>
Value valueWhole(const T& x) {
  // The value road always takes the general record function and has no planned form.
  const auto at = ::orvane::internal::fieldAddresses(const_cast<T&>(x));
  return recordValueWhole(RecordPlan<O, T, 0>::text, RecordPlan<O, T, 0>::names(),
                          readTable<T, ::orvane::internal::FieldValue, ::orvane::internal::FieldValueOf>(at));
}

template <class O, class T, class FC>
struct GenEncoder {
  using S = Shape<O, T>;
  // Stops the build for a refused type, so neither road tests for it at run time.
  static_assert(CheckKeys<O, T>::check(), "the generated encoder refuses this type");

  // Whether the engine writes record constructor CI (its fields by their
  // own types' encoders).
  template <std::size_t CI>
  static constexpr bool byEngine = ConsPlan<O, T, CI>::record && std::is_same_v<FC, PlainCoder>;

  // ---- bytes ----

  // Whether T is the record alone that the engine writes.
  static constexpr bool wholeByEngine = std::is_same_v<FC, PlainCoder> && encodedWhole<O, T>;

  static void write(platform::Sink& s, const T& x, const FC& fc) {
    if constexpr (wholeByEngine) {
      (void)fc;
      writeWhole<O, T>(s, x);
    } else {
      // A named local, so that the level stays held until all the nested fields are written.
      const ::orvane::internal::EncodingLevel level;  // refuses nesting past the encoders' limit
      if constexpr (S::count == 0) {
        noConstructorToWrite(TypeText<T>::view());
      } else {
        // The visitor passes the constructor's index as a type, which lets CI select the matching
        // writeCons. A false result is reported in the same way as a type without constructors.
        const bool shown = platform::visitConstructor(x, [&](auto ci, const auto& c) {
          constexpr std::size_t CI = decltype(ci)::value;
          writeCons<CI>(s, c, fc);
        });
        if (!shown) noConstructorToWrite(TypeText<T>::view());
      }
    }
  }

  template <std::size_t CI, class C>
  static void writeCons(platform::Sink& s, const C& c, const FC& fc) {
    using P = ConsPlan<O, T, CI>;
    if constexpr (S::stringTags) {
      // The constructor is nothing but its quoted tag, with no contents after it.
      s.append(P::quotedTag());
    } else if constexpr (S::single) {
      // With a single constructor there is nothing to tell apart, so no tag is written and the
      // decoder expects none.
      contents<CI>(s, c, fc);
    } else if constexpr (S::kind == SumEncoding::Kind::TaggedObject) {
      using TF = TagFields<typename O::sumEncoding>;
      s.put('{');
      // The member constant already ends with its colon, so the tag follows directly. With the
      // names tag and contents, a record P whose x is 1 gives {"tag":"P","x":1}, and a positional
      // P of 1 gives {"tag":"P","contents":1}.
      s.append(TF::TagMember::view());
      s.append(P::quotedTag());
      if constexpr (byEngine<CI>) {
        encodeRecord(RecordPlan<O, T, CI>::text,
                     ::orvane::internal::encodeTable<C>(::orvane::internal::fieldAddresses<const void*>(c)), s, true);
      } else if constexpr (P::record) {
        // Passed as true because the tag member is already there. The comma is written with the
        // next member, so a record whose optional fields are all left out ends without a stray
        // one.
        members<CI>(s, c, fc, true);
      } else if constexpr (P::fields > 0) {
        // A constructor without fields skips this and leaves the tag alone in the object, which is
        // all the decoder asks for.
        s.put(',');
        s.append(TF::ContentsMember::view());
        contents<CI>(s, c, fc);
      }
      s.put('}');
    } else if constexpr (S::kind == SumEncoding::Kind::UntaggedValue) {
      // Without fields the tag string is the only thing that identifies the constructor; otherwise
      // the bare contents must be told apart by their form.
      if constexpr (P::fields == 0)
        s.append(P::quotedTag());
      else
        contents<CI>(s, c, fc);
    } else if constexpr (S::kind == SumEncoding::Kind::ObjectWithSingleField) {
      s.put('{');
      // Gives {"P":contents}; a constructor without fields still gets contents, as {"P":[]}.
      s.append(P::tagMember());
      contents<CI>(s, c, fc);
      s.put('}');
    } else {
      s.put('[');
      s.append(P::quotedTag());
      s.put(',');
      // The array always has two elements, so a constructor without fields gives ["P",[]]. The
      // decoder refuses any other length.
      contents<CI>(s, c, fc);
      s.put(']');
    }
  }

  // The contents on their own.
  template <std::size_t CI, class C>
  static void contents(platform::Sink& s, const C& c, const FC& fc) {
    using P = ConsPlan<O, T, CI>;
    if constexpr (byEngine<CI>) {
      // The last argument is false because no member stands before the first field here.
      encodeRecord(RecordPlan<O, T, CI>::text,
                   ::orvane::internal::encodeTable<C>(::orvane::internal::fieldAddresses<const void*>(c)), s, false);
    } else if constexpr (P::fields == 0) {
      s.put('[');
      s.put(']');
    } else if constexpr (P::record && !(O::unwrapUnaryRecords && P::fields == 1)) {
      // A one-field record under unwrapUnaryRecords passes this case by and is written as its bare
      // field below.
      s.put('{');
      members<CI>(s, c, fc, false);
      s.put('}');
    } else if constexpr (P::fields == 1) {
      // One field stands without an array, which is how fromContents reads it back.
      fc.template enc<CI, 0>(s, platform::getField<0>(c));
    } else {
      s.put('[');
      // The comma fold runs from left to right, so the elements keep the declared order that the
      // decoder reads them in.
      [&]<std::size_t... J>(std::index_sequence<J...>) {
        ((J > 0 ? s.put(',') : void(), fc.template enc<CI, J>(s, platform::getField<J>(c))), ...);
      }(std::make_index_sequence<P::fields>{});
      s.put(']');
    }
  }

  // The record's members, each after a comma but the first (the first too
  // when `comma`); optional fields first under omitNothingFields.
  template <std::size_t CI, class C>
  static void members(platform::Sink& s, const C& c, const FC& fc, bool comma) {
    using P = ConsPlan<O, T, CI>;
    // member takes comma by reference, so the first member written turns it on for the rest,
    // across both passes. With a an int, b a filled optional and c an empty one, omitNothingFields
    // gives b and then a.
    [&]<std::size_t... J>(std::index_sequence<J...>) {
      if constexpr (O::omitNothingFields) {
        (member<CI, J, true>(s, c, fc, comma), ...);
        (member<CI, J, false>(s, c, fc, comma), ...);
      } else {
        (member<CI, J, false>(s, c, fc, comma), ...);
      }
    }(std::make_index_sequence<P::fields>{});
  }
  template <std::size_t CI, std::size_t J, bool OptionalPass, class C>
  static void member(platform::Sink& s, const C& c, const FC& fc, bool& comma) {
    using V = std::remove_cvref_t<decltype(platform::getField<J>(c))>;
    const V& v = platform::getField<J>(c);
    if constexpr (O::omitNothingFields) {
      constexpr bool opt = FC::template omittable<CI, J, V>;
      // The two passes each visit every field, and this test lets a field through in exactly one
      // of them; otherwise it would be written twice.
      if constexpr (opt != OptionalPass) {
        return;
      } else if constexpr (opt) {
        // Returns before the comma is put or the flag is set, so a field left out has no trace in
        // the output.
        if (!v.has_value()) return;
      }
    }
    if (comma) s.put(',');
    comma = true;
    s.append(FieldPlan<O, C, J>::member);
    fc.template enc<CI, J>(s, v);
  }

  // ---- values ----

  static Value value(const T& x, const FC& fc) {
    if constexpr (wholeByEngine) {
      (void)fc;
      return valueWhole<O, T>(x);
    } else {
      // Held for the whole scope, as on the byte road, so that nested values are built within this
      // level.
      const ::orvane::internal::EncodingLevel level;
      Value out;
      if constexpr (S::count == 0) {
        noConstructorToWrite(TypeText<T>::view());
      } else {
        const bool shown = platform::visitConstructor(x, [&](auto ci, const auto& c) {
          constexpr std::size_t CI = decltype(ci)::value;
          // The result goes out through the captured variable, because the visit itself returns
          // only whether a constructor was shown.
          out = valueCons<CI>(c, fc);
        });
        if (!shown) noConstructorToWrite(TypeText<T>::view());
      }
      return out;
    }
  }

  template <std::size_t CI>
  static const Value& tagValue() {
    // One static for each constructor, made on first use and shared by later calls. Its
    // initialisation is thread-safe under the language rules, and it is only ever handed out as
    // const.
    static const Value v = String(platform::Text(ConsPlan<O, T, CI>::tagView()));
    return v;
  }
  template <std::size_t CI>
  static const Key& tagKey() {
    // Kept apart from tagValue because here the tag serves as a member's key and not as a value.
    static const Key k(ConsPlan<O, T, CI>::tagView());
    return k;
  }

  template <std::size_t CI, class C>
  static Value valueCons(const C& c, const FC& fc) {
    using P = ConsPlan<O, T, CI>;
    if constexpr (S::stringTags) {
      return tagValue<CI>();
    } else if constexpr (S::single) {
      return contentsValue<CI>(c, fc);
    } else if constexpr (S::kind == SumEncoding::Kind::TaggedObject) {
      using TF = TagFields<typename O::sumEncoding>;
      ::orvane::internal::DependentOn<C, PairSeq> ms;
      // Room for the tag and each field, so a record of 3 fields reserves 4. Positional contents
      // need just 2 entries, and omitted fields fewer still.
      ms.reserve(P::fields + 1);
      // Put in before the fields, as on the byte road.
      ms.emplace_back(TF::tagKey(), tagValue<CI>());
      if constexpr (byEngine<CI>)
        recordMembers(RecordPlan<O, T, CI>::text, RecordPlan<O, T, CI>::names(),
                      ::orvane::internal::valueTable<C>(::orvane::internal::fieldAddresses<const void*>(c)), ms);
      else if constexpr (P::record)
        memberValues<CI>(ms, c, fc);
      else if constexpr (P::fields > 0)
        ms.emplace_back(TF::contentsKey(), contentsValue<CI>(c, fc));
      return fromPairs(std::move(ms));
    } else if constexpr (S::kind == SumEncoding::Kind::UntaggedValue) {
      if constexpr (P::fields == 0)
        return tagValue<CI>();
      else
        return contentsValue<CI>(c, fc);
    } else if constexpr (S::kind == SumEncoding::Kind::ObjectWithSingleField) {
      ::orvane::internal::DependentOn<C, PairSeq> ms;
      // The tag is the key and the contents its value, so a constructor without fields becomes an
      // object holding an empty array.
      ms.emplace_back(tagKey<CI>(), contentsValue<CI>(c, fc));
      return fromPairs(std::move(ms));
    } else {
      ::orvane::internal::DependentOn<C, std::vector<Value>> two;
      two.reserve(2);
      // The tag must come first, since the decoder takes element 0 as the tag and element 1 as the
      // contents.
      two.push_back(tagValue<CI>());
      two.push_back(contentsValue<CI>(c, fc));
      return Array(ValueVector(std::move(two)));
    }
  }

  template <std::size_t CI, class C>
  static Value contentsValue(const C& c, const FC& fc) {
    using P = ConsPlan<O, T, CI>;
    if constexpr (byEngine<CI>) {
      return recordValue(RecordPlan<O, T, CI>::text, RecordPlan<O, T, CI>::names(),
                         ::orvane::internal::valueTable<C>(::orvane::internal::fieldAddresses<const void*>(c)));
    } else if constexpr (P::fields == 0) {
      // Matches the [] of the byte road, which fromContents requires for a constructor without
      // fields.
      return emptyArray();
    } else if constexpr (P::record && !(O::unwrapUnaryRecords && P::fields == 1)) {
      ::orvane::internal::DependentOn<C, PairSeq> ms;
      // An upper bound: fields left out under omitNothingFields add no pair.
      ms.reserve(P::fields);
      memberValues<CI>(ms, c, fc);
      return fromPairs(std::move(ms));
    } else if constexpr (P::fields == 1) {
      // One field is its own value, with no array or object around it.
      return fc.template val<CI, 0>(platform::getField<0>(c));
    } else {
      ::orvane::internal::DependentOn<C, std::vector<Value>> elements;
      elements.reserve(P::fields);
      // Expands in declared order, so element J is field J, as the decoder expects.
      [&]<std::size_t... J>(std::index_sequence<J...>) {
        (elements.push_back(fc.template val<CI, J>(platform::getField<J>(c))), ...);
      }(std::make_index_sequence<P::fields>{});
      return Array(ValueVector(std::move(elements)));
    }
  }

  template <std::size_t CI, class C>
  static void memberValues(PairSeq& ms, const C& c, const FC& fc) {
    // A single pass in declared order: the optional fields are not brought to the front here as
    // they are in members.
    [&]<std::size_t... J>(std::index_sequence<J...>) {
      auto one = [&](auto j) {
        constexpr std::size_t J_ = decltype(j)::value;
        using V = std::remove_cvref_t<decltype(platform::getField<J_>(c))>;
        const V& v = platform::getField<J_>(c);
        if constexpr (O::omitNothingFields && FC::template omittable<CI, J_, V>) {
          // The same test as on the byte road, so both leave out the same fields. It returns from
          // the step for this field alone, and the fold goes on with the next.
          if (!v.has_value()) return;
        }
        ms.emplace_back(FieldPlan<O, C, J_>::key(), fc.template val<CI, J_>(v));
      };
      (one(std::integral_constant<std::size_t, J>{}), ...);
    }(std::make_index_sequence<ConsPlan<O, T, CI>::fields>{});
  }
};

}  // namespace orvane::mintcast
