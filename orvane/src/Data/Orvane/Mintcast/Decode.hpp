/*
 * Reads a parsed Value into a described C++ type, with the form of the input fixed at compile time
 * by the options and the type's shape, so that the tag, size and field checks are what is left to
 * run. GenDecoder::decode picks the form, byTag finds the constructor, and fromContents or record
 * reads its fields through the field decoder FD. FD uses either the fields' own decoders or the
 * UseDec family, which hands a template's parameter decoders down into nested types. Records with
 * plain fields go to the engine instead, which fills a default-made object through a table of
 * field addresses.
 */
#pragma once
// The generated decoder of a described type under an options policy. The
// constructor is chosen by tags compared with compile-time constants, record
// fields are looked up straight in the parsed object (no table of expected
// keys is built per value), and the decoder's own failure texts are made
// only when the run will read them.
//
//   orvane::IResult<Shape> r = orvane::mintcast::GenDecoder<O, Shape>::decode(v, ctx, orvane::mintcast::PlainFieldDecoder{});
//
// Failures name the constructor and the type text ("Module.Type"):
//   "When parsing the record Person of type Example.Person the key name was not present."
//   "When parsing the constructor P of type Example.P expected Array of length 2 but got Array of length 3."

#include <Data/Orvane/Mintcast/Engine.hpp>
#include <Data/Orvane/Mintcast/Plan.hpp>
#include <Data/Orvane/Mintcast/Runtime.hpp>
#include <Data/Orvane/Internal/Dependent.hpp>
#include <Data/Orvane/Types/FromJSON.hpp>

#include <platform/forms/describe.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane::mintcast {

// Fields decoded by their own types' decoders.
struct PlainFieldDecoder {
  // Read by record(): where this is true, an optional field is decoded as its element type and
  // null is dealt with there.
  template <std::size_t CI, std::size_t J>
  static constexpr bool plain = true;
  template <std::size_t CI, std::size_t J, class F>
  IResult<F> dec(const Value& v, const ParseContext& c) const {
    return decodeAt<F>(v, c);
  }
};

// A field's use of the parameters when decoding; Ds are the element and list
// decoders of each parameter in turn.
template <class U>
struct UseDec;
// A field that does not mention a parameter ignores Ds and takes the decoders of its own type.
template <>
struct UseDec<UPlain> {
  template <class F, class Ds>
  static IResult<F> run(const Ds&, const Value& v, const ParseContext& c) {
    return decodeAt<F>(v, c);
  }
  template <class F, class Ds>
  static Decoder<F> decoder(const Ds&) {
    return orvane::decoder<F>();
  }
  template <class F, class Ds>
  static ListDecoder<F> listDecoder(const Ds&) {
    return orvane::listDecoder<F>();
  }
};
template <std::size_t I>
struct UseDec<UVar<I>> {
  template <class F, class Ds>
  static IResult<F> run(const Ds& ds, const Value& v, const ParseContext& c) {
    // The given decoder only makes a parser from v; nothing is decoded until run(c).
    return std::get<2 * I>(ds)(v).run(c);
  }
  template <class F, class Ds>
  static Decoder<F> decoder(const Ds& ds) {
    return std::get<2 * I>(ds);
  }
  template <class F, class Ds>
  static ListDecoder<F> listDecoder(const Ds& ds) {
    return std::get<2 * I + 1>(ds);
  }
};
// For a field whose type applies G to one argument, X. The decoders for X come from UseDec<U>, so
// nested uses recurse until they reach a parameter or a plain type.
template <class G, class U>
struct UseDec<ULift1<G, U>> {
  template <class F, class Ds>
  static Decoder<F> decoder(const Ds& ds) {
    using X = platform::TagArg<F>;
    // Both decoders are made once and captured by value, so the returned decoder holds no
    // reference to ds and can be kept after this call.
    return [d = UseDec<U>::template decoder<X>(ds), dl = UseDec<U>::template listDecoder<X>(ds)](const Value& v) {
      return liftParseJSON<G, X>(d, dl, v);
    };
  }
  template <class F, class Ds>
  static ListDecoder<F> listDecoder(const Ds& ds) {
    // Ds has list decoders for the parameters alone, so the one for a lifted type is built from
    // its element decoder.
    return [d = decoder<F>(ds)](const Value& v) { return listParser<F>(d, v); };
  }
  template <class F, class Ds>
  static IResult<F> run(const Ds& ds, const Value& v, const ParseContext& c) {
    using X = platform::TagArg<F>;
    // Gives what decoder<F>(ds)(v).run(c) would, without wrapping the two decoders in a closure
    // first.
    return liftParseJSON<G, X>(UseDec<U>::template decoder<X>(ds), UseDec<U>::template listDecoder<X>(ds), v).run(c);
  }
};
// The two-argument form: U1 and U2 are resolved apart from each other, so one may be a parameter
// and the other plain or itself lifted.
template <class G, class U1, class U2>
struct UseDec<ULift2<G, U1, U2>> {
  template <class F, class Ds>
  static Decoder<F> decoder(const Ds& ds) {
    using A = typename Lifted2<F>::A;
    using B = typename Lifted2<F>::B;
    return [d1 = UseDec<U1>::template decoder<A>(ds), dl1 = UseDec<U1>::template listDecoder<A>(ds),
            d2 = UseDec<U2>::template decoder<B>(ds), dl2 = UseDec<U2>::template listDecoder<B>(ds)](const Value& v) {
      return liftParseJSON2<G, A, B>(d1, dl1, d2, dl2, v);
    };
  }
  template <class F, class Ds>
  static ListDecoder<F> listDecoder(const Ds& ds) {
    return [d = decoder<F>(ds)](const Value& v) { return listParser<F>(d, v); };
  }
  template <class F, class Ds>
  static IResult<F> run(const Ds& ds, const Value& v, const ParseContext& c) {
    // Goes through the closure made by decoder(), so the four argument decoders are built again
    // for each value.
    return decoder<F>(ds)(v).run(c);
  }
};

template <class TP, std::size_t N, class Ds>
struct LiftedFieldDecoder {
  // Held by reference: the tuple of decoders must outlive this object.
  const Ds& ds;
  // A field such as std::optional of a parameter is not plain, because decoding its element by
  // type would pass over the decoder given for that parameter.
  template <std::size_t CI, std::size_t J>
  static constexpr bool plain = std::is_same_v<FieldUse<TP, N, CI, J>, UPlain>;
  template <std::size_t CI, std::size_t J, class F>
  IResult<F> dec(const Value& v, const ParseContext& c) const {
    return UseDec<FieldUse<TP, N, CI, J>>::template run<F>(ds, v, c);
  }
};

// FD supplies dec<CI, J, F> for field J of constructor CI, and plain<CI, J>, which record() reads.
// It is passed by reference through each step and has to live only as long as the call.
template <class O, class T, class FD>
struct GenDecoder {
  using S = Shape<O, T>;
  // A refused type stops the build here, so no decode call has to test for it.
  static_assert(CheckKeys<O, T>::check(), "the generated decoder refuses this type");
  static constexpr std::string_view type = TypeText<T>::view();

  // The order of the cases matters: a type with a single constructor is read as bare contents
  // before the sum encoding is looked at, and constructors written as plain strings are handled
  // before the tagged forms.
  static IResult<T> decode(const Value& v, const ParseContext& c, const FD& fd) {
    if constexpr (S::count == 0) {
      return failAt<T>(c, std::string(internal::emptyTypeMessage));
    } else if constexpr (S::single) {
      return fromContents<0>(v, c, fd);
    } else if constexpr (S::kind == SumEncoding::Kind::UntaggedValue) {
      return untagged(v, c, fd);
    } else if constexpr (S::stringTags) {
      const platform::Text* s = v.asString();
      if (!s) return lazyFailAt<T>(c, [&] { return noStringText(type, valueConName(v)); });
      // The constructor is made without arguments, as the string is the whole input.
      return byTag(s->view(), [](auto ci) { return IResult<T>::pure(platform::makeConstructor<T, decltype(ci)::value>()); },
                   [&] { return lazyFailAt<T>(c, [&] { return noMatchText(type, s->view()); }); });
    } else if constexpr (S::kind == SumEncoding::Kind::TaggedObject) {
      return taggedObject(v, c, fd);
    } else if constexpr (S::kind == SumEncoding::Kind::ObjectWithSingleField) {
      const ValueMap* o = v.asObject();
      if (!o) return lazyFailAt<T>(c, [&] { return noObjectText(type, valueConName(v)); });
      // Both {} and an object with two members are refused, which also guarantees that begin()
      // below points at a member.
      if (o->size() != 1)
        return lazyFailAt<T>(c, [&] { return wrongPairCountText(type, std::to_string(o->size())); });
      const auto& member = *static_cast<const internal::DependentOn<S, ValueMap>*>(o)->begin();
      const std::string_view k = member.first.view();
      // The member's value is always read as contents, so a constructor P without fields must come
      // as {"P": []}.
      return byTag(k, [&](auto ci) { return fromContents<decltype(ci)::value>(member.second, c, fd); },
                   [&] { return lazyFailAt<T>(c, [&] { return conNotFoundObjectSingleFieldText(type, TagList<O, T>::value, k); }); });
    } else {
      const ValueVector* a = v.asArray();
      if (!a) return lazyFailAt<T>(c, [&] { return noArrayText(type, valueConName(v)); });
      // Checked before either element is touched. The tag is element 0 and the contents element 1,
      // and a constructor P without fields still needs its empty array: ["P", []].
      if (a->size() != 2) return lazyFailAt<T>(c, [&] { return not2ElemArrayText(type, a->size()); });
      const platform::Text* s = (*a)[0].asString();
      if (!s) return lazyFailAt<T>(c, [&] { return firstElemNoStringText(type, valueConName((*a)[0])); });
      return byTag(s->view(), [&](auto ci) { return fromContents<decltype(ci)::value>((*a)[1], c, fd); },
                   [&] { return lazyFailAt<T>(c, [&] { return conNotFound2ElemArrayText(type, TagList<O, T>::value, s->view()); }); });
    }
  }

 private:
  // The first constructor whose tag is t, or miss().
  template <class Hit, class Miss>
  static IResult<T> byTag(std::string_view t, Hit&& hit, Miss&& miss) {
    // Holds the result because the fold below yields only a bool. Each comparison that matches
    // stores hit's result and gives true, which stops the ||: with three constructors and a match
    // on the second, the third tag is not compared. The index is passed as a type, so hit can use
    // it as a template argument.
    std::optional<IResult<T>> r;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((t == ConsPlan<O, T, I>::tagView() ? (r.emplace(hit(std::integral_constant<std::size_t, I>{})), true)
                                                 : false) ||
             ...);
    }(std::make_index_sequence<S::count>{});
    if (r) return std::move(*r);
    return miss();
  }

  // actual is a callable and not a text, so the description of the value is built only inside the
  // lazy failure.
  template <std::size_t CI, class Make>
  static IResult<T> mismatch(const ParseContext& c, std::string_view expected, Make&& actual) {
    return lazyFailAt<T>(c, [&] { return typeMismatchText(ConsPlan<O, T, CI>::name, type, expected, actual()); });
  }
  static std::string lengthText(long long n) { return "Array of length " + std::to_string(n); }

  template <bool Tagged>
  static bool isTagField(std::string_view k) {
    // Only a tagged object has a tag member to excuse; elsewhere a member with that name counts as
    // unknown unless a field has that label.
    if constexpr (Tagged)
      return k == O::sumEncoding::tagFieldName;
    else
      return false;
  }

  // Every slot must be filled before this is called, since each is dereferenced without a test.
  // The callers return on a failure first, and the slots are left moved-from.
  template <std::size_t CI, class Destinations, std::size_t... J>
  static T build(Destinations& destinations, std::index_sequence<J...>) {
    return platform::makeConstructor<T, CI>(std::move(*std::get<J>(destinations))...);
  }
  // One optional slot for each field, so a field type needs no default constructor while it waits
  // for the others to be decoded.
  template <std::size_t CI>
  using Destinations = typename internal::DestinationsOf<platform::ConstructorType<T, CI>,
                                                         std::make_index_sequence<ConsPlan<O, T, CI>::fields>>::type;

  // Whether the engine decodes record constructor CI: its fields by their
  // own types' decoders, the constructor made with its fields defaulted
  // and then each field assigned.
  template <std::size_t CI>
  static constexpr bool byEngine =
      ConsPlan<O, T, CI>::record && std::is_same_v<FD, PlainFieldDecoder> &&
      ::orvane::internal::engineBuilds<typename ConsPlan<O, T, CI>::C>;

  // Record constructor CI by the engine: from v (its contents), or from
  // the object o (tagged or not).
  template <std::size_t CI>
  static IResult<T> engineRecord(const Value* v, const ValueMap* o, const ParseContext& c, bool tagged) {
    using R = RecordPlan<O, T, CI>;
    using C = typename R::C;
    // The table below points into k, so k must stay where it is until the engine has finished;
    // moving it earlier would leave the addresses on the old object.
    C k{};
    const auto at = ::orvane::internal::fieldAddresses(k);
    const ::orvane::internal::DecodeTable f{
        at, ::orvane::internal::EntriesOf<C, ::orvane::internal::FieldDecoder, ::orvane::internal::FieldDecoderOf>::value};
    // Exactly one of v and o is set by the callers: o when the members sit beside a tag and the
    // object is already known, v when the contents still have to be shown to be an object.
    std::optional<IError> e = o ? decodeRecordObject(R::text, R::names(), f, *o, c, tagged)
                                : decodeRecord(R::text, R::names(), f, *v, c);
    // A partly filled k is dropped here and never reaches the caller.
    if (e) return IResult<T>(std::move(*e));
    // When the record is T itself it is moved out whole; when it is one constructor of a sum, its
    // fields are moved one by one into a new T.
    if constexpr (std::is_same_v<C, T>) {
      return IResult<T>::pure(std::move(k));
    } else {
      return [&]<std::size_t... J>(std::index_sequence<J...>) {
        return IResult<T>::pure(platform::makeConstructor<T, CI>(std::move(platform::getField<J>(k))...));
      }(std::make_index_sequence<R::n>{});
    }
  }

  // The constructor's contents as one value.
  template <std::size_t CI>
  static IResult<T> fromContents(const Value& v, const ParseContext& c, const FD& fd) {
    using P = ConsPlan<O, T, CI>;
    using C = typename P::C;
    if constexpr (byEngine<CI>) {
      return engineRecord<CI>(&v, nullptr, c, false);
    } else if constexpr (P::fields == 0) {
      // A constructor without fields is written as an empty array, so [] is accepted, while null,
      // {} and [1] are not.
      const ValueVector* a = v.asArray();
      if (!a) return mismatch<CI>(c, "Array", [&] { return std::string(valueConName(v)); });
      if (a->size() != 0) return mismatch<CI>(c, "an empty Array", [&] { return lengthText(a->size()); });
      return IResult<T>::pure(platform::makeConstructor<T, CI>());
    } else if constexpr (P::record && !(O::unwrapUnaryRecords && P::fields == 1)) {
      // A one-field record under unwrapUnaryRecords does not come here but falls to the next case,
      // where v is the field itself.
      const ValueMap* o = v.asObject();
      if (!o) return mismatch<CI>(c, "Object", [&] { return std::string(valueConName(v)); });
      return record<CI, false>(*o, c, fd);
    } else if constexpr (P::fields == 1) {
      // The value stands for the field directly, with no array around it: a constructor with one
      // int field is read from 5, not from [5].
      IResult<platform::FieldType<C, 0>> r = fd.template dec<CI, 0, platform::FieldType<C, 0>>(v, c);
      if (r.isFailure()) return passFailure<T>(r);
      return IResult<T>::pure(platform::makeConstructor<T, CI>(std::move(r).value()));
    } else {
      const ValueVector* a = v.asArray();
      if (!a) return mismatch<CI>(c, "Array", [&] { return std::string(valueConName(v)); });
      // The length must match exactly. This also keeps the indexing below within the array.
      if (static_cast<std::size_t>(a->size()) != P::fields)
        return lazyFailAt<T>(c, [&] {
          return typeMismatchText(P::name, type, lengthText(static_cast<long long>(P::fields)), lengthText(a->size()));
        });
      Destinations<CI> destinations;
      std::optional<IError> failure;
      [&]<std::size_t... J>(std::index_sequence<J...>) {
        auto one = [&](auto j) {
          constexpr std::size_t J_ = decltype(j)::value;
          // A fold over the fields cannot be broken off, so each later step returns at once after
          // a failure. The first failure in field order is the one reported.
          if (failure) return;
          auto r = fd.template dec<CI, J_, platform::FieldType<C, J_>>((*a)[J_], c);
          if (r.isFailure())
            failure = *r.failure();
          else
            std::get<J_>(destinations).emplace(std::move(r).value());
        };
        (one(std::integral_constant<std::size_t, J>{}), ...);
      }(std::make_index_sequence<P::fields>{});
      // Must come before build, because a failed or skipped field leaves its slot empty.
      if (failure) return IResult<T>(std::move(*failure));
      return IResult<T>::pure(build<CI>(destinations, std::make_index_sequence<P::fields>{}));
    }
  }

  // Record fields from an object (the tagged object itself when Tagged),
  // field by field here: the lifted forms, and records the engine cannot
  // build.
  template <std::size_t CI, bool Tagged>
  static IResult<T> record(const ValueMap& o, const ParseContext& c, const FD& fd) {
    using P = ConsPlan<O, T, CI>;
    using C = typename P::C;
    // The members of each field: one walk over the object's members, each
    // compared with the compile-time labels, or, for an object much larger
    // than the record, a lookup per field.
    constexpr std::size_t n = P::fields;
    // Starts as all null, and null means that the object has no such member. The pointers refer
    // into o, so nothing is copied before decoding.
    std::array<const Value*, n> found{};
    bool anyUnknown = false;
    // For a record of 3 fields the limit is 16: an object of 16 members is walked once, one of 17
    // gets three lookups.
    if (static_cast<std::size_t>(o.size()) <= 4 * n + 4) {
      // A walk of the map's members made for the types that use it.
      for (const auto& m : static_cast<const internal::DependentOn<P, ValueMap>&>(o)) {
        const std::string_view k = m.first.view();
        // The labels are constants: their lengths are compared first.
        const bool matched = [&]<std::size_t... J>(std::index_sequence<J...>) {
          // A match stores the address and ends the comparisons for this member.
          return ((k == FieldPlan<O, C, J>::label ? (found[J] = &m.second, true) : false) || ...);
        }(std::make_index_sequence<n>{});
        if constexpr (O::rejectUnknownFields) {
          if (!matched && !isTagField<Tagged>(k)) anyUnknown = true;
        } else {
          (void)matched;
        }
      }
    } else {
      [&]<std::size_t... J>(std::index_sequence<J...>) {
        ((found[J] = o.find(FieldPlan<O, C, J>::key())), ...);
      }(std::make_index_sequence<n>{});
      if constexpr (O::rejectUnknownFields) {
        // There is no walk on this road, so unknown members are found by counting. With 20
        // members, 2 fields found and the tag present, 20 differs from 3 and the object is
        // refused. The count relies on the labels and the tag name all being distinct.
        const std::size_t known = static_cast<std::size_t>(std::count_if(found.begin(), found.end(), [](const Value* x) {
          return x != nullptr;
        }));
        std::size_t tag = 0;
        if constexpr (Tagged) tag = o.find(TagFields<typename O::sumEncoding>::tagKey()) ? 1 : 0;
        anyUnknown = static_cast<std::size_t>(o.size()) != known + tag;
      }
    }
    (void)anyUnknown;
    if constexpr (O::rejectUnknownFields) {
      // Tested before any field is decoded, so an unknown member is reported even when a field is
      // also absent or malformed.
      if (anyUnknown)
        return lazyFailAt<T>(c, [&] {
          std::string_view tagField;
          if constexpr (Tagged) tagField = O::sumEncoding::tagFieldName;
          return unknownFieldsText(o, FieldTexts<O, C>::labels, Tagged, tagField);
        });
    }
    Destinations<CI> destinations;
    std::optional<IError> failure;
    [&]<std::size_t... J>(std::index_sequence<J...>) {
      auto one = [&](auto j) {
        constexpr std::size_t J_ = decltype(j)::value;
        using F = platform::FieldType<C, J_>;
        using FP = FieldPlan<O, C, J_>;
        if (failure) return;
        const Value* x = found[J_];
        if (!x) {
          if constexpr (platform::isOptional<F>) {
            // Fills the slot with an empty optional. Leaving the slot itself empty would make
            // build dereference nothing.
            std::get<J_>(destinations).emplace(std::nullopt);
          } else {
            // The result is made only to take its IError out, which lets the loop hold failures of
            // one type whatever the field is.
            IResult<T> f = lazyFailAt<T>(c, [] { return keyNotPresentText(P::tagView(), type, FP::label); });
            failure = *f.failure();
          }
          return;
        }
        if constexpr (platform::isOptional<F> && FD::template plain<CI, J_>) {
          // An optional field of its own type: null is nothing, anything
          // else its content.
          using E = typename F::value_type;
          // Null and an absent member thus give the same empty optional for a plain field.
          if (x->isNull()) {
            std::get<J_>(destinations).emplace(std::nullopt);
            return;
          }
          IResult<E> r = entering(c, FP::element(), [&](const ParseContext& ci) { return decodeAt<E>(*x, ci); });
          if (r.isFailure())
            failure = *r.failure();
          else
            std::get<J_>(destinations).emplace(F(std::move(r).value()));
        } else {
          // Optional fields that use a parameter also come here, null included, and their lifted
          // decoder decides what null means.
          IResult<F> r = entering(c, FP::element(),
                                  [&](const ParseContext& ci) { return fd.template dec<CI, J_, F>(*x, ci); });
          if (r.isFailure())
            failure = *r.failure();
          else
            std::get<J_>(destinations).emplace(std::move(r).value());
        }
      };
      (one(std::integral_constant<std::size_t, J>{}), ...);
    }(std::make_index_sequence<P::fields>{});
    if (failure) return IResult<T>(std::move(*failure));
    return IResult<T>::pure(build<CI>(destinations, std::make_index_sequence<P::fields>{}));
  }

  static IResult<T> taggedObject(const Value& v, const ParseContext& c, const FD& fd) {
    using TF = TagFields<typename O::sumEncoding>;
    const ValueMap* o = v.asObject();
    if (!o) return lazyFailAt<T>(c, [&] { return noObjectText(type, valueConName(v)); });
    const Value* t = o->find(TF::tagKey());
    if (!t) return lazyFailAt<T>(c, [] { return keyNotFoundMessage(TF::tagKey()); });
    const platform::Text* s = t->asString();
    if (!s)
      return entering(c, TF::tagElement(), [&](const ParseContext& ci) {
        // This decode is wanted only for its failure, which is passed on as a failure of T under
        // the tag's element.
        return passFailure<T>(decodeAt<internal::DependentOn<T, Key>>(*t, ci));
      });
    return byTag(
        s->view(),
        [&](auto ci) -> IResult<T> {
          constexpr std::size_t CI = decltype(ci)::value;
          using P = ConsPlan<O, T, CI>;
          if constexpr (byEngine<CI>) {
            // The fields sit beside the tag in the same object, so the whole object is handed
            // over, marked as tagged so that the tag member can be told from a field.
            return engineRecord<CI>(nullptr, o, c, true);
          } else if constexpr (P::record) {
            return record<CI, true>(*o, c, fd);
          } else if constexpr (P::fields == 0) {
            // No contents member is looked for, so one that is present has no effect.
            return IResult<T>::pure(platform::makeConstructor<T, CI>());
          } else {
            // Positional fields are kept under a key of their own, and its absence is a failure.
            const Value* x = o->find(TF::contentsKey());
            if (!x) return lazyFailAt<T>(c, [] { return keyNotFoundMessage(TF::contentsKey()); });
            return fromContents<CI>(*x, c, fd);
          }
        },
        [&] { return lazyFailAt<T>(c, [&] { return conNotFoundTaggedObjectText(type, TagList<O, T>::value, s->view()); }); });
  }

  // Each constructor in turn on the whole value; the last one's failure is
  // the result, the others are dropped unseen.
  static IResult<T> untagged(const Value& v, const ParseContext& c, const FD& fd) {
    // Empty only until the first constructor is tried. A type without constructors is answered in
    // decode, so r is set by the time it is read at the end.
    std::optional<IResult<T>> r;
    const ParseContext quiet = c.dropped();
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      auto one = [&](auto ci) {
        constexpr std::size_t CI = decltype(ci)::value;
        // The first success wins, so the declared order decides: a constructor that accepts the
        // value hides any later one that would accept it too.
        if (r && r->isSuccess()) return;
        // With three constructors, 0 and 1 run under quiet and 2 under c, since only the last
        // failure can be returned.
        const ParseContext& cc = CI + 1 == S::count ? c : quiet;
        if constexpr (ConsPlan<O, T, CI>::fields == 0) {
          // Here a constructor without fields is its tag as a string, and not the empty array that
          // fromContents would expect.
          const platform::Text* s = v.asString();
          if (s && s->view() == ConsPlan<O, T, CI>::tagView())
            r.emplace(IResult<T>::pure(platform::makeConstructor<T, CI>()));
          else
            r.emplace(mismatch<CI>(cc, "String", [&] { return std::string(valueConName(v)); }));
        } else {
          r.emplace(fromContents<CI>(v, cc, fd));
        }
      };
      (one(std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<S::count>{});
    return std::move(*r);
  }
};

}  // namespace orvane::mintcast
