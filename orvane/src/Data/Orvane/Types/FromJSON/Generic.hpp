#pragma once
// The decoder derived from a type's description under Options: records
// from objects, positional fields from arrays (one field: its value
// directly), constructors without fields from empty arrays, and sums by
// string tags or the four SumEncoding forms. The labels, tags and
// known-key sets are worked out once, when a GenericDecoder is made.
//
//   orvane::Options o = orvane::defaultOptions();
//   o.rejectUnknownFields = true;
//   static const orvane::GenericDecoder<Shape> shape(o);   // once
//   IResult<Shape> r = shape.decode(v, orvane::ParseContext());
//   orvane::Parser<Shape> p = orvane::genericParseJSON<Shape>(o, v);
//   // a type's own decoder with other options:
//   template <> struct orvane::FromJSON<Shape> {
//     static orvane::IResult<Shape> decode(const orvane::Value& v, const orvane::ParseContext& c) {
//       static const orvane::GenericDecoder<Shape> d(shapeOptions());
//       return d.decode(v, c);
//     }
//   };

#include <Data/Orvane/Internal/Dependent.hpp>
#include <Data/Orvane/Types/FromJSON/Class.hpp>
#include <Data/Orvane/Types/Internal/Engine.hpp>
#include <Data/Orvane/Types/Internal/EngineMaps.hpp>
#include <Data/Orvane/Types/Internal/GenericInfo.hpp>

#include <platform/forms/describe.hpp>

#include <array>
#include <cstddef>
#include <platform/detail/stdmemory.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane {

struct NoFromArgs;
template <platform::Described T, class Args = NoFromArgs>
class GenericDecoder;

namespace internal {

// The generic decoder's table: the shared info and the path elements of its
// labels, tag and contents members.
struct ORVANE_API GenericDecoding {
  explicit GenericDecoding(GenericInfo i);
  GenericInfo info;
  std::vector<std::vector<JSONPathElement>> labels;  // per constructor, per field
  JSONPathElement tagElement;
  JSONPathElement contentsElement;
};

// The table of a described type under o, made in the library.
ORVANE_API std::shared_ptr<const GenericDecoding> makeGenericDecoding(const TypeDescription& d, const Options& o);
// The table under defaultOptions, made once per type (TypeTables).
ORVANE_API const GenericDecoding& makeDefaultDecoding(TypeTables& t);
inline const GenericDecoding& defaultDecoding(TypeTables& t) {
  if (const GenericDecoding* p = t.decoding.load(platform::detail::Order::acquire)) return *p;
  return makeDefaultDecoding(t);
}
template <platform::Described T>
const GenericDecoding& defaultGenericDecoding() {
  return defaultDecoding(typeTables<T>);
}
// The same as a decoder holds it: it lives as long as the program, so the
// pointer owns nothing (no count to keep).
template <platform::Described T>
DependentOn<T, std::shared_ptr<const GenericDecoding>> defaultDecodingPointer() {
  return DependentOn<T, std::shared_ptr<const GenericDecoding>>(std::shared_ptr<const void>(),
                                                                 &defaultGenericDecoding<T>());
}

// Messages of the generic decoder.
ORVANE_API std::string emptyArrayMessage(long long n);
ORVANE_API std::string productLengthMessage(std::size_t n, long long length);
inline constexpr std::string_view emptyTypeMessage = "Attempted to parse empty type";

// The decoded fields of a constructor, filled in order.
template <class K, class Seq>
struct DestinationsOf;
template <class K, std::size_t... J>
struct DestinationsOf<K, std::index_sequence<J...>> {
  using type = std::tuple<std::optional<platform::FieldType<K, J>>...>;
};

// Whether T's decoder is the generic one under defaultOptions of a type of
// several constructors, none with fields (an enumeration): the engine's sum
// reader decodes it into a destination, with no outcome or decoder body per type.
template <class T>
inline constexpr bool engineEnumeration = [] {
  if constexpr (platform::Described<T> && !HasDecode<T> && !HasParseJSON<T>)
    return platform::constructorCount<T> >= 2 && platform::allNullary<T>;
  else
    return false;
}();
// Such a T from v into the std::optional<T> at `destination` (left alone on a
// failure).
template <class T>
MaybeError<T> decodeEnumerationInto(const Value& v, const ParseContext& c, void* destination);

// Whether T is such a type and a described enumeration: the engine decodes
// it from its values, straight into the field.
template <class T>
inline constexpr bool engineEnum = engineEnumeration<T> && describedEnumeration<T>;

// The value road's entry of a field type F (Engine.hpp).
template <class F>
MaybeError<F> decodeInto(const Value& v, const ParseContext& c, void* out) {
  if constexpr (engineEnum<F>) {
    return decodeEnumeration(defaultGenericDecoding<F>(), EnumValuesOf<F>::value, v, c, out);
  } else if constexpr (engineEnumeration<F>) {
    std::optional<F> x;
    MaybeError<F> e = decodeEnumerationInto<F>(v, c, &x);
    if (!e) *static_cast<F*>(out) = *x;
    return e;
  } else {
    IResult<F> r = decodeAt<F>(v, c);
    if (r.isFailure()) return *r.failure();
    *static_cast<F*>(out) = std::move(r).value();
    return std::nullopt;
  }
}
template <class F>
MaybeError<F> decodeElementInto(const Value& v, const ParseContext& c, void* out) {
  using E = typename F::value_type;
  if constexpr (engineEnumeration<E>) {
    return decodeEnumerationInto<E>(v, c, out);
  } else {
    IResult<E> r = decodeAt<E>(v, c);
    if (r.isFailure()) return *r.failure();
    static_cast<F*>(out)->emplace(std::move(r).value());
    return std::nullopt;
  }
}
template <class F>
void setNothing(void* out) {
  *static_cast<F*>(out) = std::nullopt;
}
// The library's decoder of a std::optional as an entry: null is nothing,
// anything else the element's entry (no outcome of the optional between).
template <class F>
MaybeError<F> decodeOptionalInto(const Value& v, const ParseContext& c, void* out) {
  if (!v.isNull()) return decodeElementInto<F>(v, c, out);
  setNothing<F>(out);
  return std::nullopt;
}

// Whether the engine builds constructor K: made with its fields defaulted,
// then each field assigned.
template <class K>
inline constexpr bool engineBuilds = []<std::size_t... J>(std::index_sequence<J...>) {
  return std::is_default_constructible_v<K> && (std::is_move_assignable_v<platform::FieldType<K, J>> && ...);
}(std::make_index_sequence<platform::fieldCount<K>>{});

// A type that is one record the engine builds (its own constructor, its
// fields defaulted then assigned): the engine decodes it whole.
template <class T>
inline constexpr bool enginePlainRecord = [] {
  if constexpr (platform::Described<T>) {
    if constexpr (platform::constructorCount<T> == 1) {
      using K = platform::ConstructorType<T, 0>;
      if constexpr (platform::isRecord<K> && std::is_same_v<K, T>) return engineBuilds<K>;
    }
  }
  return false;
}();
// Whether T's decoder is the generic one under defaultOptions of such a
// record (no FromJSON<T> of the user's): its entries then decode straight
// into the field, with no outcome of the record between.
template <class T>
inline constexpr bool decodedByEngine = !HasDecode<T> && !HasParseJSON<T> && enginePlainRecord<T>;
// Whether T's own decoder (a FromJSON<T> of the user's, such as a derived
// one) decodes T straight into an existing T: decodeInPlace(v, c, out)
// assigns each field of the T at `out`, or gives the failure. Its entries
// and the entry points then call it with no outcome of T between.
template <class T>
concept DecodesInPlace = requires(const Value& v, const ParseContext& c, void* out) {
  { FromJSON<T>::decodeInPlace(v, c, out) } -> std::same_as<std::optional<IError>>;
};
// Whether a field of type F is a std::vector that the library's own
// FromJSON<std::vector<A>> decodes by the engine's list loop (elements of a
// described type without a list operation of their own): its entries then run
// the loop straight into the field.
template <class F>
inline constexpr bool engineVector = false;
template <class A>
inline constexpr bool engineVector<std::vector<A>> =
    requires { requires FromJSON<std::vector<A>>::libraryList; } && listedByEngine<A> && !HasDecodeList<A> &&
    !HasParseJSONList<A>;

// Whether a field of type F is a map keyed by text that the library's own
// FromJSON decodes by the engine's member loop: its entries then run the
// loop straight into the field.
template <class F>
inline constexpr bool engineMap = [] {
  if constexpr (textKeyedMap<F>)
    return requires { requires FromJSON<F>::libraryMap; };
  else
    return false;
}();

// The list loops' entry of a std::vector<T> (Engine.hpp).
template <class T>
void* vectorResize(void* xs, std::size_t n) {
  auto& v = *static_cast<std::vector<T>*>(xs);
  v.resize(n);
  return v.data();
}
template <class T>
struct VectorEntryOf {
  static constexpr VectorEntry value{&vectorResize<T>, sizeof(T)};
};

template <class F>
struct FieldDecoderOf;
// The value road's entries straight into the field: a record decoded whole
// by the engine, a vector by its list loop.
template <class F>
MaybeError<F> decodeRecordInto(const Value& v, const ParseContext& c, void* out) {
  const auto at = fieldAddresses(*static_cast<F*>(out));
  return decodeRecordType(defaultGenericDecoding<F>(), {at, EntriesOf<F, FieldDecoder, FieldDecoderOf>::value}, v,
                          c);
}
// T's entry straight into an existing T on the value road, for its fields,
// elements and documents alike: the decodeInPlace of T's own decoder (asked
// for first, so that a derived decoder's outcome type is never made), the
// engine's own for a record it decodes whole or an enumeration it decodes
// from its values, or nullptr (T goes through an outcome of its own).
template <class T>
constexpr auto inPlaceDecoder() {
  if constexpr (DecodesInPlace<T>)
    return InPlaceDecode(&FromJSON<T>::decodeInPlace);
  else if constexpr (decodedByEngine<T>)
    return InPlaceDecode(&decodeRecordInto<T>);
  else if constexpr (engineEnum<T>)
    return InPlaceDecode(&decodeInto<T>);
  else
    return nullptr;
}
// Whether T has that entry, told by the entry's type: an address compared
// with null is no constant where the compiler keeps null checks (GCC's
// -fsanitize=null, -fno-delete-null-pointer-checks).
template <class T>
inline constexpr bool hasInPlaceDecoder = !std::is_null_pointer_v<decltype(inPlaceDecoder<T>())>;
// The std::optional<T> destination of the entry points (Engine.hpp).
template <class T>
void* emplaceDestination(void* destination) {
  return &static_cast<std::optional<T>*>(destination)->emplace();
}
template <class T>
void resetDestination(void* destination) {
  static_cast<std::optional<T>*>(destination)->reset();
}
template <class T>
struct DestinationEntryOf {
  static constexpr DestinationEntry value{&emplaceDestination<T>, &resetDestination<T>};
};
template <class A>
MaybeError<A> decodeVectorInto(const Value& v, const ParseContext& c, void* out) {
  return decodeElementsInto(v, c, FieldDecoderOf<A>::value, VectorEntryOf<A>::value, out);
}
template <class F>
MaybeError<F> decodeMapInto(const Value& v, const ParseContext& c, void* out) {
  return decodeMembersInto(v, c, FieldDecoderOf<typename F::mapped_type>::value, MapEntryOf<F>::value, out);
}
template <class F>
struct FieldDecoderOf {
  static constexpr FieldDecoder value = [] {
    if constexpr (platform::isOptional<F>) {
      if constexpr (requires { requires FromJSON<F>::libraryOptional; })
        return FieldDecoder{&decodeOptionalInto<F>, &decodeElementInto<F>, &setNothing<F>};
      else
        return FieldDecoder{&decodeInto<F>, &decodeElementInto<F>, &setNothing<F>};
    }
    else if constexpr (engineVector<F>)
      return FieldDecoder{&decodeVectorInto<typename F::value_type>, &decodeVectorInto<typename F::value_type>,
                          nullptr};
    else if constexpr (engineMap<F>)
      return FieldDecoder{&decodeMapInto<F>, &decodeMapInto<F>, nullptr};
    else if constexpr (hasInPlaceDecoder<F>)
      return FieldDecoder{inPlaceDecoder<F>(), inPlaceDecoder<F>(), nullptr};
    else
      return FieldDecoder{&decodeInto<F>, &decodeInto<F>, nullptr};
  }();
};
template <class T>
IResult<std::vector<T>> engineDecodeList(const Value& v, const ParseContext& c) {
  return filledResult<IResult<std::vector<T>>>([&](std::vector<T>& xs) {
    return decodeElementsInto(v, c, FieldDecoderOf<T>::value, VectorEntryOf<T>::value, &xs);
  });
}

// Constructor i of T, one without fields, into the std::optional<T> at
// `out` (the engine's SumBodies::nullary).
template <class T>
void buildNullary(std::size_t i, void* out) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)((i == I ? ([&] {
       if constexpr (platform::fieldCount<platform::ConstructorType<T, I>> == 0)
         static_cast<std::optional<T>*>(out)->emplace(platform::makeConstructor<T, I>());
       else
         throw CallError("generic decoder: constructor with fields taken as nullary");
     }(), true) : false) || ...);
  }(std::make_index_sequence<platform::constructorCount<T>>{});
}

template <class T>
MaybeError<T> decodeEnumerationInto(const Value& v, const ParseContext& c, void* destination) {
  if constexpr (engineEnum<T>) {
    T x{};
    MaybeError<T> e = decodeEnumeration(defaultGenericDecoding<T>(), EnumValuesOf<T>::value, v, c, &x);
    if (!e) static_cast<std::optional<T>*>(destination)->emplace(x);
    return e;
  } else {
    static constexpr SumBodies bodies{nullptr, nullptr, nullptr, &buildNullary<T>};
    return decodeSum(defaultGenericDecoding<T>(), true, bodies, nullptr, v, c, destination);
  }
}

}  // namespace internal

// The arguments record: none (plain decoding), or the decoders of the last
// parameter A of the described template X (one-parameter decoding).
struct NoFromArgs {};
template <template <class> class X, class A>
struct From1Args {
  Decoder<A> p;
  ListDecoder<A> pl;
};

namespace internal {
// A field that uses the parameter as U says (IsParam, or Applied<G, U'>
// through G's FromJSON1), given the parameter's decoders p and pl: `parse`
// gives its computation, to be run while p and pl live, as `decode` does.
// The decoders of the inner levels refer to p and pl: none is copied, none
// allocates.
template <class U, class A>
struct Lifted;
template <class A>
struct Lifted<platform::IsParam, A> {
  using type = A;
  static Parser<A> parse(const Decoder<A>& p, const ListDecoder<A>&, const Value& v) { return p(v); }
  static IResult<A> decode(const Decoder<A>& p, const ListDecoder<A>&, const Value& v, const ParseContext& c) {
    return p(v).run(c);
  }
};
template <class G, class U, class A>
struct Lifted<platform::Applied<G, U>, A> {
  using Inner = Lifted<U, A>;
  using I = typename Inner::type;
  using type = Apply<G, I>;
  static Parser<type> parse(const Decoder<A>& p, const ListDecoder<A>& pl, const Value& v) {
    if constexpr (std::is_same_v<U, platform::IsParam>)
      return liftParseJSON<G, A>(p, pl, v);
    else
      return liftParseJSON<G, I>(inner(p, pl), innerList(p, pl), v);
  }
  static IResult<type> decode(const Decoder<A>& p, const ListDecoder<A>& pl, const Value& v, const ParseContext& c) {
    if constexpr (std::is_same_v<U, platform::IsParam>) {
      return liftParseJSON<G, A>(p, pl, v).run(c);
    } else {
      const Decoder<I> d = inner(p, pl);
      const ListDecoder<I> dl = innerList(p, pl);
      return liftParseJSON<G, I>(d, dl, v).run(c);
    }
  }

 private:
  // The inner level's decoders, two references each (held in place).
  static Decoder<I> inner(const Decoder<A>& p, const ListDecoder<A>& pl) {
    return [&p, &pl](const Value& x) { return Inner::parse(p, pl, x); };
  }
  static ListDecoder<I> innerList(const Decoder<A>& p, const ListDecoder<A>& pl) {
    return [&p, &pl](const Value& x) { return listParser<I>(inner(p, pl), x); };
  }
};

// What a decoder's arguments say of field J of constructor I: how it uses
// the parameter (NoParam in plain decoding).
template <class Args>
struct ArgsOf {
  template <std::size_t I, std::size_t J>
  using Use = platform::NoParam;
};
template <template <class> class X, class A>
struct ArgsOf<From1Args<X, A>> {
  template <std::size_t I, std::size_t J>
  using Use = platform::ParamUse<X, I, J>;
};

// The engine's entry of a field F that uses the parameter as U says: the
// table's context is the decoder's From1Args, whose decoders (lifted
// through the containers U names) decode the field.
template <class U, class Args, class A, class F>
MaybeError<F> decodeLiftedInto(const void* ctx, const Value& v, const ParseContext& c, void* out) {
  const Args& a = *static_cast<const Args*>(ctx);
  IResult<F> r = Lifted<U, A>::decode(a.p, a.pl, v, c);
  if (r.isFailure()) return *r.failure();
  *static_cast<F*>(out) = std::move(r).value();
  return std::nullopt;
}
template <class U, class Args, class A, class F>
struct LiftedDecoderOf {
  static_assert(std::is_same_v<typename Lifted<U, A>::type, F>);
  static constexpr FieldDecoder value{nullptr, nullptr, nullptr, &decodeLiftedInto<U, Args, A, F>};
};
// Constructor I's entries under Args: the plain ones, but for the fields
// that use the parameter.
template <class T, class Args, std::size_t I>
struct DecoderEntries {
  using K = platform::ConstructorType<T, I>;
  static constexpr const auto& value = EntriesOf<K, FieldDecoder, FieldDecoderOf>::value;
};
template <class T, template <class> class X, class A, std::size_t I>
struct DecoderEntries<T, From1Args<X, A>, I> {
  using K = platform::ConstructorType<T, I>;
  template <std::size_t J>
  static constexpr const FieldDecoder* entry() {
    using F = platform::FieldType<K, J>;
    using U = platform::ParamUse<X, I, J>;
    static_assert(!std::is_same_v<U, platform::OtherUse>,
                  "genericLiftParseJSON: a field uses the parameter other than directly or inside containers");
    if constexpr (std::is_same_v<U, platform::NoParam>)
      return &FieldDecoderOf<F>::value;
    else
      return &LiftedDecoderOf<U, From1Args<X, A>, A, F>::value;
  }
  static constexpr auto value = []<std::size_t... J>(std::index_sequence<J...>) {
    return std::array<const FieldDecoder*, sizeof...(J)>{entry<J>()...};
  }(std::make_index_sequence<platform::fieldCount<K>>{});
};
}  // namespace internal

template <platform::Described T, class Args>
class GenericDecoder {
 public:
  explicit GenericDecoder(const Options& o, Args args = {})
      : d_(internal::makeGenericDecoding(internal::typeDescription<T>(), o)), args_(std::move(args)) {}
  explicit GenericDecoder(internal::DependentOn<T, std::shared_ptr<const internal::GenericDecoding>> d, Args args = {})
      : d_(std::move(d)), args_(std::move(args)) {}
  const internal::DependentOn<T, std::shared_ptr<const internal::GenericDecoding>>& data() const noexcept {
    return d_;
  }

  IResult<T> decode(const Value& v, const ParseContext& c) const {
    constexpr std::size_t n = platform::constructorCount<T>;
    if constexpr (n == 0) {
      return failAt<T>(c, std::string(internal::emptyTypeMessage));
    } else if constexpr (plainRecord) {
      // Straight into the outcome's destination, tagged or not by the engine.
      return internal::filledResult<IResult<T>>([&](T& k) {
        const auto at = internal::fieldAddresses(k);
        return internal::decodeRecordType(*d_, table<0>(at), v, c);
      });
    } else {
      if constexpr (n == 1) {
        if (!opts().tagSingleConstructors) return body<0>(v, c);
      }
      return sum(v, c);
    }
  }
  Parser<T> operator()(const Value& v) const& {
    return Parser<T>::make([self = *this, v](const ParseContext& c) { return self.decode(v, c); });
  }
  // A decoder made for one value moves into its computation.
  Parser<T> operator()(const Value& v) && {
    return Parser<T>::make([self = std::move(*this), v](const ParseContext& c) { return self.decode(v, c); });
  }
  const internal::GenericInfo& info() const noexcept { return d_->info; }

 private:
  // Of a dependent type, so that the pointer's conversions are looked up
  // for a decoder that is made, not where the class is parsed.
  internal::DependentOn<T, std::shared_ptr<const internal::GenericDecoding>> d_;
  Args args_;

  static constexpr std::size_t count = platform::constructorCount<T>;
  template <std::size_t I>
  using C = platform::ConstructorType<T, I>;

  const Options& opts() const noexcept { return d_->info.options; }
  const internal::ConstructorInfo& cons(std::size_t i) const noexcept { return d_->info.constructors[i]; }

  // ---- one constructor's body --------------------------------------------------------

  // How field J of constructor I uses the parameter (NoParam in plain
  // decoding).
  template <std::size_t I, std::size_t J>
  using Use = typename internal::ArgsOf<Args>::template Use<I, J>;

  template <std::size_t I, std::size_t J>
  IResult<platform::FieldType<C<I>, J>> field(const Value& v, const ParseContext& c) const {
    using F = platform::FieldType<C<I>, J>;
    using U = Use<I, J>;
    if constexpr (std::is_same_v<U, platform::NoParam>) {
      return decodeAt<F>(v, c);
    } else {
      static_assert(!std::is_same_v<U, platform::OtherUse>,
                    "genericLiftParseJSON: a field uses the parameter other than directly or inside containers");
      return paramField<U>(v, c);
    }
  }
  template <class U>
  auto paramField(const Value& v, const ParseContext& c) const {
    return [&]<template <class> class X, class A>(const From1Args<X, A>& a) {
      return internal::Lifted<U, A>::decode(a.p, a.pl, v, c);
    }(args_);
  }

  template <std::size_t I, class Tuple, std::size_t... J>
  static T build(Tuple& t, std::index_sequence<J...>) {
    return platform::makeConstructor<T, I>(std::move(*std::get<J>(t))...);
  }

  template <std::size_t I>
  using Destinations =
      typename internal::DestinationsOf<C<I>, std::make_index_sequence<platform::fieldCount<C<I>>>>::type;

  // Whether the engine decodes record constructor I.
  template <std::size_t I>
  static constexpr bool byEngine = internal::engineBuilds<C<I>>;
  // Record constructor I's fields for the engine: the plain entries, and
  // under one-parameter decoding those of the fields that use the
  // parameter, which call through the arguments.
  template <std::size_t I, class At>
  internal::DependentOn<At, internal::DecodeTable> table(const At& at) const {
    const void* ctx = nullptr;
    if constexpr (!std::is_same_v<Args, NoFromArgs>) ctx = &args_;
    return {at, internal::DecoderEntries<T, Args, I>::value, ctx};
  }

  // Record constructor I by the engine: from v (unwrapped or an object), or
  // from the object o.
  template <std::size_t I>
  internal::MaybeError<C<I>> engineFields(const Value* v, const ValueMap* o, const ParseContext& c, bool tagged,
                                     C<I>& k) const {
    const auto at = internal::fieldAddresses(k);
    const internal::DependentOn<T, internal::DecodeTable> f = table<I>(at);
    return o ? internal::decodeRecordObject(*d_, I, f, *o, c, tagged) : internal::decodeRecord(*d_, I, f, *v, c);
  }
  template <std::size_t I>
  IResult<T> engineRecord(const Value* v, const ValueMap* o, const ParseContext& c, bool tagged) const {
    if constexpr (std::is_same_v<C<I>, T>) {
      // Straight into the outcome's destination.
      return internal::filledResult<IResult<T>>([&](T& k) { return engineFields<I>(v, o, c, tagged, k); });
    } else {
      C<I> k{};
      internal::MaybeError<C<I>> e = engineFields<I>(v, o, c, tagged, k);
      if (e) return IResult<T>(std::move(*e));
      return [&]<std::size_t... J>(std::index_sequence<J...>) {
        return IResult<T>::pure(platform::makeConstructor<T, I>(std::move(platform::getField<J>(k))...));
      }(std::make_index_sequence<platform::fieldCount<C<I>>>{});
    }
  }

  // Record fields from an object, after the unknown-member check.
  template <std::size_t I>
  IResult<T> recordBody(const ValueMap& o, const ParseContext& c, bool tagged) const {
    if constexpr (byEngine<I>)
      return engineRecord<I>(nullptr, &o, c, tagged);
    else
      return fieldsBody<I>(o, c, tagged);
  }
  // The same, field by field here (the one-parameter forms, and records
  // the engine cannot build).
  template <std::size_t I>
  IResult<T> fieldsBody(const ValueMap& o, const ParseContext& c, bool tagged) const {
    if (internal::MaybeError<C<I>> e = internal::unknownFields(*d_, I, o, c, tagged)) return IResult<T>(std::move(*e));
    Destinations<I> destinations;
    internal::MaybeError<C<I>> failure;
    [&]<std::size_t... J>(std::index_sequence<J...>) {
      ((failure ? void() : recordField<I, J>(o, c, std::get<J>(destinations), failure)), ...);
    }(std::make_index_sequence<platform::fieldCount<C<I>>>{});
    if (failure) return IResult<T>(std::move(*failure));
    return IResult<T>::pure(build<I>(destinations, std::make_index_sequence<platform::fieldCount<C<I>>>{}));
  }

  template <std::size_t I, std::size_t J, class Destination>
  void recordField(const ValueMap& o, const ParseContext& c, Destination& destination,
                   internal::MaybeError<Destination>& failure) const {
    using F = platform::FieldType<C<I>, J>;
    const Key& label = cons(I).labels[J];
    const JSONPathElement& e = d_->labels[I][J];
    const Value* x = o.find(label);
    if constexpr (platform::isOptional<F> && std::is_same_v<Use<I, J>, platform::NoParam>) {
      // Absent or null: nothing, no decoder run.
      if (!x || x->isNull()) {
        destination.emplace(std::nullopt);
        return;
      }
      using E = typename F::value_type;
      IResult<E> r = entering(c, e, [&](const ParseContext& ci) { return decodeAt<E>(*x, ci); });
      if (r.isFailure()) {
        failure = *r.failure();
        return;
      }
      destination.emplace(F(std::move(r).value()));
    } else {
      if (!x) {
        failure = c.failure(contextMessage(cons(I).context, keyNotFoundMessage(label)));
        return;
      }
      IResult<F> r = entering(c, e, [&](const ParseContext& ci) { return field<I, J>(*x, ci); });
      if (r.isFailure()) {
        failure = *r.failure();
        return;
      }
      destination.emplace(std::move(r).value());
    }
  }

  // Positional fields from an array of exactly their number.
  template <std::size_t I>
  IResult<T> productBody(const ValueVector& a, const ParseContext& c) const {
    constexpr std::size_t n = platform::fieldCount<C<I>>;
    if (static_cast<std::size_t>(a.size()) != n)
      return failAt<T>(c, contextMessage(cons(I).context, internal::productLengthMessage(n, a.size())));
    Destinations<I> destinations;
    internal::MaybeError<C<I>> failure;
    [&]<std::size_t... J>(std::index_sequence<J...>) {
      ((failure ? void() : productField<I, J>(a, c, std::get<J>(destinations), failure)), ...);
    }(std::make_index_sequence<n>{});
    if (failure) return IResult<T>(std::move(*failure));
    return IResult<T>::pure(build<I>(destinations, std::make_index_sequence<n>{}));
  }
  template <std::size_t I, std::size_t J, class Destination>
  void productField(const ValueVector& a, const ParseContext& c, Destination& destination,
                    internal::MaybeError<Destination>& failure) const {
    static const JSONPathElement e = JSONPathElement::Index(static_cast<std::int64_t>(J));
    auto r = entering(c, e, [&](const ParseContext& ci) { return field<I, J>(a[J], ci); });
    if (r.isFailure()) {
      failure = *r.failure();
      return;
    }
    destination.emplace(std::move(r).value());
  }

  // The constructor body: records (unwrapped or from an object), no fields,
  // one positional field, several.
  template <std::size_t I>
  IResult<T> body(const Value& v, const ParseContext& c) const {
    using K = C<I>;
    constexpr std::size_t n = platform::fieldCount<K>;
    const internal::ConstructorInfo& ci = cons(I);
    if constexpr (platform::isRecord<K> && byEngine<I>) {
      return engineRecord<I>(&v, nullptr, c, false);
    } else if constexpr (platform::isRecord<K>) {
      if constexpr (n == 1) {
        if (opts().unwrapUnaryRecords) {
          auto r = field<I, 0>(v, c);
          if (r.isFailure()) return passFailure<T>(r);
          return IResult<T>::pure(platform::makeConstructor<T, I>(std::move(r).value()));
        }
      }
      const ValueMap* o = v.asObject();
      if (!o) return failAt<T>(c, contextMessage(ci.context, typeMismatchMessage("Object", v)));
      return recordBody<I>(*o, c, false);
    } else if constexpr (n == 0) {
      const ValueVector* a = v.asArray();
      if (!a) return failAt<T>(c, contextMessage(ci.context, typeMismatchMessage("Array", v)));
      if (a->size() != 0) return failAt<T>(c, contextMessage(ci.context, internal::emptyArrayMessage(a->size())));
      return IResult<T>::pure(platform::makeConstructor<T, I>());
    } else if constexpr (n == 1) {
      auto r = field<I, 0>(v, c);
      if (r.isFailure()) return passFailure<T>(r);
      return IResult<T>::pure(platform::makeConstructor<T, I>(std::move(r).value()));
    } else {
      const ValueVector* a = v.asArray();
      if (!a) return failAt<T>(c, contextMessage(ci.context, typeMismatchMessage("Array", v)));
      return productBody<I>(*a, c);
    }
  }

  // The body read from a tagged object (records from the same object, no
  // unwrapping; positional fields from the contents member).
  template <std::size_t I>
  IResult<T> taggedBody(const ValueMap& o, const ParseContext& c) const {
    using K = C<I>;
    if constexpr (platform::isRecord<K>) {
      return recordBody<I>(o, c, true);
    } else if constexpr (platform::fieldCount<K> == 0) {
      return IResult<T>::pure(platform::makeConstructor<T, I>());
    } else {
      const Value* x = o.find(d_->info.contentsField);
      if (!x) return failAt<T>(c, contextMessage(cons(I).context, keyNotFoundMessage(d_->info.contentsField)));
      return entering(c, d_->contentsElement, [&](const ParseContext& ci) { return body<I>(*x, ci); });
    }
  }

  // An untagged try: a constructor without fields is its tag string.
  template <std::size_t I>
  IResult<T> untaggedBody(const Value& v, const ParseContext& c) const {
    if constexpr (platform::fieldCount<C<I>> == 0) {
      const internal::ConstructorInfo& ci = cons(I);
      const platform::Text* s = v.asString();
      if (!s) return failAt<T>(c, contextMessage(ci.context, typeMismatchMessage("String", v)));
      if (s->view() == ci.tag.view()) return IResult<T>::pure(platform::makeConstructor<T, I>());
      return failAt<T>(c, contextMessage(ci.context, "expected tag " + printedText(ci.tag.view()) +
                                                         ", but found tag " + printedText(s->view())));
    } else {
      return body<I>(v, c);
    }
  }

  // Runtime constructor index to the compile-time bodies.
  template <class F>
  IResult<T> dispatch(std::size_t i, F&& f) const {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      std::optional<IResult<T>> r;
      ((i == I ? (r.emplace(f(std::integral_constant<std::size_t, I>{})), 0) : 0), ...);
      return std::move(*r);
    }(std::make_index_sequence<count>{});
  }

  // ---- sums ---------------------------------------------------------------------------

  IResult<T> sum(const Value& v, const ParseContext& c) const {
    // The engine decodes constructors without fields itself: a type of only
    // those has no bodies.
    static constexpr internal::SumBodies bodies = [] {
      if constexpr (platform::allNullary<T>)
        return internal::SumBodies{nullptr, nullptr, nullptr, &sumNullary};
      else
        return internal::SumBodies{&sumBody, &sumTagged, &sumUntagged, &sumNullary};
    }();
    std::optional<T> out;
    internal::MaybeError<T> e = internal::decodeSum(*d_, platform::allNullary<T>, bodies, this, v, c, &out);
    if (e) return IResult<T>(std::move(*e));
    return IResult<T>::pure(std::move(*out));
  }

  // The engine's ways to the constructors (internal::SumBodies).
  static const GenericDecoder& self(const void* p) { return *static_cast<const GenericDecoder*>(p); }
  static internal::MaybeError<T> keep(IResult<T> r, void* out) {
    if (r.isFailure()) return *r.failure();
    static_cast<std::optional<T>*>(out)->emplace(std::move(r).value());
    return std::nullopt;
  }
  // A type that is one record the engine builds: decoded whole by the
  // engine (decodeRecordType), never as a sum here.
  static constexpr bool plainRecord = internal::enginePlainRecord<T>;
  static internal::MaybeError<T> sumBody(const void* p, std::size_t i, const Value& v, const ParseContext& c,
                                       void* out) {
    const GenericDecoder& d = self(p);
    return keep(d.dispatch(i, [&](auto k) { return d.template body<decltype(k)::value>(v, c); }), out);
  }
  static internal::MaybeError<T> sumTagged(const void* p, std::size_t i, const ValueMap& o, const ParseContext& c,
                                         void* out) {
    const GenericDecoder& d = self(p);
    return keep(d.dispatch(i, [&](auto k) { return d.template taggedBody<decltype(k)::value>(o, c); }), out);
  }
  static internal::MaybeError<T> sumUntagged(const void* p, std::size_t i, const Value& v, const ParseContext& c,
                                           void* out) {
    const GenericDecoder& d = self(p);
    return keep(d.dispatch(i, [&](auto k) { return d.template untaggedBody<decltype(k)::value>(v, c); }), out);
  }
  static void sumNullary(std::size_t i, void* out) { internal::buildNullary<T>(i, out); }
};

namespace internal {
// The decoder under defaultOptions: the type's table is made once.
template <platform::Described T>
GenericDecoder<T> defaultGenericDecoder() {
  return GenericDecoder<T>(defaultDecodingPointer<T>());
}
template <class T>
IResult<T> genericDecodeDefault(const Value& v, const ParseContext& c) {
  return defaultGenericDecoder<T>().decode(v, c);
}
}  // namespace internal

// `genericParseJSON`: the decoder for the options, kept and applied to any
// number of values.
template <platform::Described T>
Decoder<T> genericParseJSON(const Options& o) {
  return GenericDecoder<T>(o);
}
// One value (the options' labels and tags are worked out for this call).
template <platform::Described T>
Parser<T> genericParseJSON(const Options& o, const Value& v) {
  return GenericDecoder<T>(o)(v);
}

template <platform::Described T>
struct FromJSON<Generically<T>> {
  static IResult<Generically<T>> decode(const Value& v, const ParseContext& c) {
    IResult<T> r = internal::defaultGenericDecoder<T>().decode(v, c);
    if (r.isFailure()) return passFailure<Generically<T>>(r);
    return IResult<Generically<T>>::pure(Generically<T>{std::move(r).value()});
  }
};

// `genericLiftParseJSON`: X<A> for a template X described with
// PLATFORM_RECORD_IN and friends, given A's decoders. A field that is the
// parameter takes p; a container of it (std::vector<A>, ...) its FromJSON1
// with p and pl; any other field its own decoder.
template <template <class> class X, class A>
  requires platform::Described<X<A>>
Parser<X<A>> genericLiftParseJSON(const Options& o, const Decoder<A>& p, const ListDecoder<A>& pl, const Value& v) {
  return GenericDecoder<X<A>, From1Args<X, A>>(o, From1Args<X, A>{p, pl})(v);
}

// Described templates take the generic one-parameter decoder under
// defaultOptions as their FromJSON1 (the labels worked out once per X<A>).
template <template <class> class X>
  requires platform::Described<X<platform::Param>>
struct FromJSON1<platform::TemplateTag<X>> {
  template <class A>
  static Parser<X<A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>& pl, const Value& v) {
    // The argument decoders copied once, into the computation.
    return GenericDecoder<X<A>, From1Args<X, A>>(internal::defaultDecodingPointer<X<A>>(), From1Args<X, A>{p, pl})(v);
  }
};

// X<A> decoded by the one-parameter generic decoder under defaultOptions.
template <template <class> class X, class A>
struct Generically1 {
  X<A> value;
};
template <template <class> class X>
struct Generically1Tag {
  template <class A>
  using apply = Generically1<X, A>;
};
template <template <class> class X>
struct FromJSON1<Generically1Tag<X>> {
  template <class A>
  static Parser<Generically1<X, A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>& pl, const Value& v) {
    return fmap([](X<A> x) { return Generically1<X, A>{std::move(x)}; },
                genericLiftParseJSON<X, A>(defaultOptions(), p, pl, v));
  }
};

// `genericFromJSONKey`: constructors without fields, by their names after
// keyModifier.
ORVANE_API std::string invalidKeyMessage(std::string_view text, std::span<const Key> names);
template <platform::Described T>
FromJSONKeyFunction<T> genericFromJSONKey(const JSONKeyOptions& o) {
  static_assert(platform::allNullary<T>, "genericFromJSONKey: every constructor of T must be without fields");
  auto keys = std::make_shared<const internal::ConstructorKeys>(internal::typeDescription<T>(), o);
  return fromJSONKeyTextParser<T>([keys](const platform::Text& t) -> Parser<T> {
    const std::size_t i = keys->find(t.view());
    if (i == keys->keys.size()) return parseFail<T>(keys->invalid(t.view()));
    std::optional<T> x;
    internal::buildNullary<T>(i, &x);
    return Parser<T>::pure(std::move(*x));
  });
}

}  // namespace orvane
