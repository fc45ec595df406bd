#pragma once
// The decoders of tuples: std::tuple of 2 to 15 components from a JSON
// array of exactly that many elements, component i from element i with
// Index i on the path; std::tuple<A> as the one-element tuple (the value of
// A itself) and std::tuple<> as unit (any value). One variadic
// implementation serves every arity.
//
//   orvane::fromJSON<std::tuple<long long, bool, std::string>>(v);
//   // [1,2]: "cannot unpack array of length 2 into a tuple of length 3"
//   // {}:    "parsing (a, b, c) failed, expected Array, but encountered Object"
//
// The lifted forms take the decoders of the last component (FromJSON1 of
// platform::StdTupleTag<Front...>, which TagOf names TemplateTag<std::tuple,
// Front...>) or of the last two (FromJSON2 of StdTupleTag<Front...>). 3- and
// 4-tuples are map keys read from JSON values (maps of them are arrays of
// pairs); longer tuples have no key form.

#include <Data/Orvane/Types/FromJSON/Class.hpp>

#include <platform/core/tags.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace orvane {

namespace internal {

inline constexpr std::size_t maxTupleArity = 15;

// "(a, b, c)" for n = 3, ... (built once per arity).
ORVANE_API const std::string& tupleNameText(std::size_t n);
// "cannot unpack array of length " + len + " into a tuple of length " + n
ORVANE_API std::string tupleLengthMessage(long long len, std::size_t n);

// The tuple of Ts from v, component I by std::get<I>(ds)(element, context).
template <class... Ts, class Ds>
IResult<std::tuple<Ts...>> decodeTupleWith(const Value& v, const ParseContext& c, const Ds& ds) {
  using R = std::tuple<Ts...>;
  constexpr std::size_t n = sizeof...(Ts);
  const ValueVector* a = v.asArray();
  if (!a) return failAt<R>(c, contextMessage(tupleNameText(n), typeMismatchMessage("Array", v)));
  if (static_cast<std::size_t>(a->size()) != n) return failAt<R>(c, tupleLengthMessage(a->size(), n));
  std::tuple<std::optional<Ts>...> destinations;
  internal::MaybeError<Ds> failure;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    auto one = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
      if (failure) return;
      static const JSONPathElement e = JSONPathElement::Index(static_cast<std::int64_t>(J));
      auto r = entering(c, e, [&](const ParseContext& ci) { return std::get<J>(ds)((*a)[J], ci); });
      if (r.isFailure())
        failure = *r.failure();
      else
        std::get<J>(destinations).emplace(std::move(r).value());
    };
    (one(std::integral_constant<std::size_t, I>{}), ...);
  }(std::index_sequence_for<Ts...>{});
  if (failure) return IResult<R>(std::move(*failure));
  return IResult<R>::pure(std::apply([](auto&... s) { return R(std::move(*s)...); }, destinations));
}

// Each component's own direct decoder.
template <class T>
struct OwnDecoder {
  IResult<T> operator()(const Value& v, const ParseContext& c) const { return decodeAt<T>(v, c); }
};
// A lifted interface's decoder in direct form.
template <class T>
struct GivenDecoder {
  const Decoder<T>* p;
  IResult<T> operator()(const Value& v, const ParseContext& c) const { return (*p)(v).run(c); }
};

template <class... Ts>
concept TupleArity = sizeof...(Ts) >= 2 && sizeof...(Ts) <= maxTupleArity;

}  // namespace internal

template <class... Ts>
  requires internal::TupleArity<Ts...>
struct FromJSON<std::tuple<Ts...>> {
  static IResult<std::tuple<Ts...>> decode(const Value& v, const ParseContext& c) {
    return internal::decodeTupleWith<Ts...>(v, c, std::tuple<internal::OwnDecoder<Ts>...>{});
  }
};

// The one-element tuple is its component; the empty tuple is unit.
template <class A>
struct FromJSON<std::tuple<A>> {
  static IResult<std::tuple<A>> decode(const Value& v, const ParseContext& c) {
    IResult<A> r = decodeAt<A>(v, c);
    if (r.isFailure()) return passFailure<std::tuple<A>>(r);
    return IResult<std::tuple<A>>::pure(std::tuple<A>(std::move(r).value()));
  }
};
template <>
struct ORVANE_API FromJSON<std::tuple<>> {
  static IResult<std::tuple<>> decode(const Value&, const ParseContext&);
};

// The last component's decoders given (the list decoder is not used).
template <class... Front>
  requires internal::TupleArity<Front..., void>
struct FromJSON1<platform::StdTupleTag<Front...>> {
  template <class A>
  static Parser<std::tuple<Front..., A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>&, const Value& v) {
    return Parser<std::tuple<Front..., A>>::make([p, v](const ParseContext& c) {
      return internal::decodeTupleWith<Front..., A>(
          v, c, std::tuple<internal::OwnDecoder<Front>..., internal::GivenDecoder<A>>{internal::OwnDecoder<Front>{}..., {&p}});
    });
  }
};
template <class... Front>
  requires internal::TupleArity<Front..., void>
struct FromJSON1<platform::TemplateTag<std::tuple, Front...>> : FromJSON1<platform::StdTupleTag<Front...>> {};

// The last two components' decoders given (the list decoders are not used).
template <class... Front>
  requires internal::TupleArity<Front..., void, void>
struct FromJSON2<platform::StdTupleTag<Front...>> {
  template <class A, class B>
  static Parser<std::tuple<Front..., A, B>> liftParseJSON2(const Decoder<A>& p1, const ListDecoder<A>&,
                                                           const Decoder<B>& p2, const ListDecoder<B>&,
                                                           const Value& v) {
    return Parser<std::tuple<Front..., A, B>>::make([p1, p2, v](const ParseContext& c) {
      return internal::decodeTupleWith<Front..., A, B>(
          v, c,
          std::tuple<internal::OwnDecoder<Front>..., internal::GivenDecoder<A>, internal::GivenDecoder<B>>{
              internal::OwnDecoder<Front>{}..., {&p1}, {&p2}});
    });
  }
};

// 3- and 4-tuples as map keys: read from JSON values.
template <class A, class B, class C>
struct FromJSONKey<std::tuple<A, B, C>> {};
template <class A, class B, class C, class D>
struct FromJSONKey<std::tuple<A, B, C, D>> {};

}  // namespace orvane
