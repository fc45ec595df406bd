#pragma once
// The decoders of optional and alternative values and of wrappers:
// std::optional (null is nothing), std::variant (the alternatives tried in
// order, the first that decodes wins; std::monostate there is null),
// platform::Either ({"Left": x} or {"Right": y}), These ({"This": a},
// {"That": b} or both, decoded on the object's own path), the transparent
// wrappers (Identity, Const, Tagged, Dual, Min, Max, WrappedMonoid, both
// First and Last, Solo, Recursive) and Proxy (any value). The functor Sum,
// Product and These1, Compose and the fixed points Fix, Mu and Nu are in
// FromJSON/Functors.hpp, which <Data/Orvane/Functors.hpp> includes.
//
// A wrapper decodes exactly as the value it holds: nothing is added to the
// path or to messages. The monoid First and Last read null as empty.
//
//   orvane::fromJSON<std::optional<std::optional<long long>>>(v);  // null: the outer nothing
//   orvane::fromJSON<platform::Either<long long, std::string>>(v);  // {"Right":"x"}

#include <Data/Orvane/Types/FromJSON/Class.hpp>
#include <Data/Orvane/Types/FromJSON/Scalars.hpp>

#include <platform/values/either.hpp>
#include <platform/functional/recursive.hpp>
#include <platform/functional/monoid.hpp>
#include <platform/values/tagged.hpp>
#include <platform/core/tags.hpp>

#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvane {

namespace internal {

// A lifted interface's decoder in direct form.
template <class A>
auto direct(const Decoder<A>& p) {
  return [&p](const Value& x, const ParseContext& c) { return p(x).run(c); };
}

// r mapped through f on success.
template <class R, class A, class F>
IResult<R> mapResult(IResult<A>&& r, F&& f) {
  if (r.isFailure()) return passFailure<R>(r);
  return IResult<R>::pure(f(std::move(r).value()));
}

// The optional decoder: null is nothing, anything else d's value.
template <class A, class D>
IResult<std::optional<A>> decodeOptional(const Value& v, const ParseContext& c, const D& d) {
  if (v.isNull()) return IResult<std::optional<A>>::pure(std::nullopt);
  return mapResult<std::optional<A>>(d(v, c), [](A&& x) { return std::optional<A>(std::move(x)); });
}

// A one-member object whose key is one of two: left(value) or right(value)
// with that key on the path; any other shape fails with message.
template <class R, class DL, class DR>
IResult<R> decodeOneOfTwo(const Value& v, const ParseContext& c, const Key& leftKey, const Key& rightKey,
                          std::string_view message, const DL& left, const DR& right) {
  const internal::DependentOn<R, ValueMap>* o = v.asObject();
  if (!o || o->size() != 1) return failAt<R>(c, std::string(message));
  const Key& key = o->begin()->first;
  const Value& x = o->begin()->second;
  if (key == leftKey) {
    const JSONPathElement e = JSONPathElement::Key(leftKey);
    return entering(c, e, [&](const ParseContext& ci) { return left(x, ci); });
  }
  if (key == rightKey) {
    const JSONPathElement e = JSONPathElement::Key(rightKey);
    return entering(c, e, [&](const ParseContext& ci) { return right(x, ci); });
  }
  return failAt<R>(c, std::string(message));
}

inline constexpr std::string_view eitherShapeMessage =
    "expected an object with a single property where the property key should be either \"Left\" or \"Right\"";
inline constexpr std::string_view sumShapeMessage =
    "parsing Sum failed, expected an object with a single property where the property key should be either "
    "\"InL\" or \"InR\"";
inline constexpr std::string_view theseShapeMessage = "Expected object with 'This' and 'That' keys only";

template <class A, class B, class DA, class DB>
IResult<platform::Either<A, B>> decodeEither(const Value& v, const ParseContext& c, const DA& da, const DB& db) {
  using R = platform::Either<A, B>;
  static const Key left("Left"), right("Right");
  return decodeOneOfTwo<R>(
      v, c, left, right, eitherShapeMessage,
      [&](const Value& x, const ParseContext& ci) {
        return mapResult<R>(da(x, ci), [](A&& a) { return R::makeLeft(std::move(a)); });
      },
      [&](const Value& x, const ParseContext& ci) {
        return mapResult<R>(db(x, ci), [](B&& b) { return R::makeRight(std::move(b)); });
      });
}

// {"This": a}, {"That": b} or both, members decoded on the object's path.
template <class R, class A, class B, class DA, class DB, class Make>
IResult<R> decodeTheseWith(std::string_view name, const Value& v, const ParseContext& c, const DA& da, const DB& db,
                           Make make) {
  const ValueMap* o = v.asObject();
  if (!o) return failAt<R>(c, contextMessage(name, typeMismatchMessage("Object", v)));
  static const Key thisKey("This"), thatKey("That");
  const Value* a = o->size() <= 2 ? o->find(thisKey) : nullptr;
  const Value* b = o->size() <= 2 ? o->find(thatKey) : nullptr;
  const long long found = (a ? 1 : 0) + (b ? 1 : 0);
  if (found == 0 || found != o->size()) return failAt<R>(c, std::string(theseShapeMessage));
  return descending(c, [&](const ParseContext& ci) -> IResult<R> {
    std::optional<A> x;
    std::optional<B> y;
    if (a) {
      IResult<A> r = da(*a, ci);
      if (r.isFailure()) return passFailure<R>(r);
      x.emplace(std::move(r).value());
    }
    if (b) {
      IResult<B> r = db(*b, ci);
      if (r.isFailure()) return passFailure<R>(r);
      y.emplace(std::move(r).value());
    }
    return IResult<R>::pure(make(std::move(x), std::move(y)));
  });
}

template <class A, class B>
struct MakeThese {
  platform::These<A, B> operator()(std::optional<A>&& x, std::optional<B>&& y) const {
    using T = platform::These<A, B>;
    if (x && y) return T::makeThese(std::move(*x), std::move(*y));
    if (x) return T::makeThis(std::move(*x));
    return T::makeThat(std::move(*y));
  }
};

}  // namespace internal

// ---- optional values ---------------------------------------------------------------------

template <class A>
struct FromJSON<std::optional<A>> {
  // The library's own (a field's entry decodes null and the element itself).
  static constexpr bool libraryOptional = true;
  static IResult<std::optional<A>> decode(const Value& v, const ParseContext& c) {
    return internal::decodeOptional<A>(v, c, decodeAt<A>);
  }
};
template <>
struct FromJSON1<platform::StdOptionalTag> {
  template <class A>
  static Parser<std::optional<A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>&, const Value& v) {
    if (v.isNull()) return succeedNothing<A>();
    return fmap([](A x) { return std::optional<A>(std::move(x)); }, p(v));
  }
};

// ---- alternatives ------------------------------------------------------------------------

// std::variant: the alternatives are tried in order on the value, the first
// that decodes wins. Every try but the last runs without building its
// failure; when none decodes, the last one's failure stands, on its own
// path, as "parsing std::variant failed, no alternative decodes the value
// (the last: " + its message + ")". A std::monostate alternative is null
// only. A described sum (PLATFORM_SUM over a std::variant) keeps its
// generic decoder.
namespace internal {
ORVANE_API IError noAlternativeFailure(IError last);
// The failure of a std::monostate alternative on anything but null.
ORVANE_API IError notNullAlternative(const Value& v, const ParseContext& c);

template <class V, std::size_t I>
IResult<V> decodeAlternative(const Value& v, const ParseContext& c) {
  using A = std::variant_alternative_t<I, V>;
  if constexpr (std::is_same_v<A, std::monostate>) {
    if (!v.isNull()) return IResult<V>(notNullAlternative(v, c));
    return IResult<V>::pure(V(std::in_place_index<I>));
  } else {
    return mapResult<V>(decodeAt<A>(v, c), [](A&& x) { return V(std::in_place_index<I>, std::move(x)); });
  }
}
}  // namespace internal

template <class... Ts>
  requires(!platform::Described<std::variant<Ts...>>) && (sizeof...(Ts) > 0)
struct FromJSON<std::variant<Ts...>> {
  using V = std::variant<Ts...>;
  static IResult<V> decode(const Value& v, const ParseContext& c) {
    constexpr std::size_t n = sizeof...(Ts);
    const ParseContext quiet(c.top(), false, c.depth(), false);
    std::optional<IResult<V>> r;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((r.emplace(internal::decodeAlternative<V, I>(v, I + 1 == n ? c : quiet)), r->isSuccess()) || ...);
    }(std::index_sequence_for<Ts...>{});
    if (r->isFailure() && c.wantsMessage()) return IResult<V>(internal::noAlternativeFailure(*r->failure()));
    return std::move(*r);
  }
};
// Map keys read from JSON values, as they are written (maps keyed by
// variants are arrays of pairs).
template <class... Ts>
  requires(!platform::Described<std::variant<Ts...>>) && (sizeof...(Ts) > 0)
struct FromJSONKey<std::variant<Ts...>> {};

template <class A, class B>
struct FromJSON<platform::Either<A, B>> {
  static IResult<platform::Either<A, B>> decode(const Value& v, const ParseContext& c) {
    return internal::decodeEither<A, B>(v, c, decodeAt<A>, decodeAt<B>);
  }
};
template <class A>
struct FromJSON1<platform::EitherTag::With<A>> {
  template <class B>
  static Parser<platform::Either<A, B>> liftParseJSON(const Decoder<B>& p, const ListDecoder<B>&, const Value& v) {
    return Parser<platform::Either<A, B>>::make(
        [p, v](const ParseContext& c) { return internal::decodeEither<A, B>(v, c, decodeAt<A>, internal::direct(p)); });
  }
};
template <>
struct FromJSON2<platform::EitherTag> {
  template <class A, class B>
  static Parser<platform::Either<A, B>> liftParseJSON2(const Decoder<A>& p1, const ListDecoder<A>&,
                                                       const Decoder<B>& p2, const ListDecoder<B>&, const Value& v) {
    return Parser<platform::Either<A, B>>::make([p1, p2, v](const ParseContext& c) {
      return internal::decodeEither<A, B>(v, c, internal::direct(p1), internal::direct(p2));
    });
  }
};

// ---- one or both -------------------------------------------------------------------------

template <class A, class B>
struct FromJSON<platform::These<A, B>> {
  static IResult<platform::These<A, B>> decode(const Value& v, const ParseContext& c) {
    return internal::decodeTheseWith<platform::These<A, B>, A, B>("These a b", v, c, decodeAt<A>, decodeAt<B>,
                                                                  internal::MakeThese<A, B>{});
  }
};
template <class A>
struct FromJSON1<platform::TemplateTag<platform::These, A>> {
  template <class B>
  static Parser<platform::These<A, B>> liftParseJSON(const Decoder<B>& p, const ListDecoder<B>&, const Value& v) {
    return Parser<platform::These<A, B>>::make([p, v](const ParseContext& c) {
      return internal::decodeTheseWith<platform::These<A, B>, A, B>("These a b", v, c, decodeAt<A>, internal::direct(p),
                                                                    internal::MakeThese<A, B>{});
    });
  }
};

// Both parameters' decoders given (TheseTag, the tag of These over two
// parameters, is defined with ToJSON2).
struct TheseTag;
template <>
struct FromJSON2<TheseTag> {
  template <class A, class B>
  static Parser<platform::These<A, B>> liftParseJSON2(const Decoder<A>& p1, const ListDecoder<A>&,
                                                      const Decoder<B>& p2, const ListDecoder<B>&, const Value& v) {
    return Parser<platform::These<A, B>>::make([p1, p2, v](const ParseContext& c) {
      return internal::decodeTheseWith<platform::These<A, B>, A, B>(
          "These a b", v, c, internal::direct(p1), internal::direct(p2), internal::MakeThese<A, B>{});
    });
  }
};

// ---- transparent wrappers ------------------------------------------------------------------

namespace internal {
// W holds one A in its only member, reached by get; its list form is
// handed on (the held type's list form, each element wrapped) when
// HandsOnList.
template <class W, class A, bool HandsOnList>
struct WrapperFromJSON {
  static IResult<W> decode(const Value& v, const ParseContext& c) {
    return mapResult<W>(decodeAt<A>(v, c), [](A&& x) { return W{std::move(x)}; });
  }
};
template <class W, class A>
struct WrapperFromJSON<W, A, true> : WrapperFromJSON<W, A, false> {
  static IResult<std::vector<W>> decodeList(const Value& v, const ParseContext& c) {
    return mapResult<std::vector<W>>(decodeListAt<A>(v, c), [](std::vector<A>&& xs) {
      std::vector<W> out;
      out.reserve(xs.size());
      for (A& x : xs) out.push_back(W{std::move(x)});
      return out;
    });
  }
};
// The lifted form: p's value wrapped; the list form handed on to pl when
// HandsOnList, else a plain array of p's values.
template <template <class> class W, bool HandsOnList>
struct WrapperFromJSON1 {
  template <class A>
  static Parser<W<A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>&, const Value& v) {
    return fmap([](A x) { return W<A>{std::move(x)}; }, p(v));
  }
  template <class A>
  static Parser<std::vector<W<A>>> liftParseJSONList(const Decoder<A>& p, const ListDecoder<A>& pl, const Value& v) {
    if constexpr (HandsOnList) {
      return fmap(
          [](std::vector<A> xs) {
            std::vector<W<A>> out;
            out.reserve(xs.size());
            for (A& x : xs) out.push_back(W<A>{std::move(x)});
            return out;
          },
          pl(v));
    } else {
      return listParser<W<A>>([p](const Value& x) { return liftParseJSON<A>(p, ListDecoder<A>(), x); }, v);
    }
  }
};

// The monoid First and Last: null is empty, the list an indexed array.
template <class W, class A>
struct OptionalWrapperFromJSON {
  static IResult<W> decode(const Value& v, const ParseContext& c) {
    return mapResult<W>(decodeOptional<A>(v, c, decodeAt<A>), [](std::optional<A>&& x) { return W{std::move(x)}; });
  }
};
template <template <class> class W>
struct OptionalWrapperFromJSON1 {
  template <class A>
  static Parser<W<A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>&, const Value& v) {
    return Parser<W<A>>::make([p, v](const ParseContext& c) {
      return mapResult<W<A>>(decodeOptional<A>(v, c, direct(p)), [](std::optional<A>&& x) { return W<A>{std::move(x)}; });
    });
  }
};
}  // namespace internal

template <class A>
struct FromJSON<platform::Identity<A>> : internal::WrapperFromJSON<platform::Identity<A>, A, true> {};
template <class A>
struct FromJSON<platform::Min<A>> : internal::WrapperFromJSON<platform::Min<A>, A, true> {};
template <class A>
struct FromJSON<platform::Max<A>> : internal::WrapperFromJSON<platform::Max<A>, A, true> {};
template <class A>
struct FromJSON<platform::WrappedMonoid<A>> : internal::WrapperFromJSON<platform::WrappedMonoid<A>, A, true> {};
template <class A>
struct FromJSON<platform::semigroup::First<A>> : internal::WrapperFromJSON<platform::semigroup::First<A>, A, true> {};
template <class A>
struct FromJSON<platform::semigroup::Last<A>> : internal::WrapperFromJSON<platform::semigroup::Last<A>, A, true> {};
template <class A>
struct FromJSON<platform::Solo<A>> : internal::WrapperFromJSON<platform::Solo<A>, A, true> {};
template <class A>
struct FromJSON<platform::Dual<A>> : internal::WrapperFromJSON<platform::Dual<A>, A, false> {};
template <class S, class B>
struct FromJSON<platform::Tagged<S, B>> : internal::WrapperFromJSON<platform::Tagged<S, B>, B, false> {};
template <class A, class B>
struct FromJSON<platform::Const<A, B>> : internal::WrapperFromJSON<platform::Const<A, B>, A, false> {};
template <class A>
struct FromJSON<platform::First<A>> : internal::OptionalWrapperFromJSON<platform::First<A>, A> {};
template <class A>
struct FromJSON<platform::Last<A>> : internal::OptionalWrapperFromJSON<platform::Last<A>, A> {};
// The box of a recursive field: the value it holds.
template <class A>
struct FromJSON<platform::Recursive<A>> {
  static IResult<platform::Recursive<A>> decode(const Value& v, const ParseContext& c) {
    return internal::mapResult<platform::Recursive<A>>(decodeAt<A>(v, c),
                                                       [](A&& x) { return platform::Recursive<A>(std::move(x)); });
  }
};

template <>
struct FromJSON1<platform::IdentityTag> : internal::WrapperFromJSON1<platform::Identity, true> {};
template <>
struct FromJSON1<platform::SoloTag> : internal::WrapperFromJSON1<platform::Solo, true> {};
template <>
struct FromJSON1<platform::TemplateTag<platform::Min>> : internal::WrapperFromJSON1<platform::Min, true> {};
template <>
struct FromJSON1<platform::TemplateTag<platform::Max>> : internal::WrapperFromJSON1<platform::Max, true> {};
template <>
struct FromJSON1<platform::TemplateTag<platform::WrappedMonoid>>
    : internal::WrapperFromJSON1<platform::WrappedMonoid, true> {};
template <>
struct FromJSON1<platform::TemplateTag<platform::semigroup::First>>
    : internal::WrapperFromJSON1<platform::semigroup::First, true> {};
template <>
struct FromJSON1<platform::TemplateTag<platform::semigroup::Last>>
    : internal::WrapperFromJSON1<platform::semigroup::Last, true> {};
template <>
struct FromJSON1<platform::TemplateTag<platform::Dual>> : internal::WrapperFromJSON1<platform::Dual, false> {};
template <>
struct FromJSON1<platform::TemplateTag<platform::First>> : internal::OptionalWrapperFromJSON1<platform::First> {};
template <>
struct FromJSON1<platform::TemplateTag<platform::Last>> : internal::OptionalWrapperFromJSON1<platform::Last> {};

namespace internal {
template <class S>
struct TaggedBy {
  template <class B>
  using type = platform::Tagged<S, B>;
};
// Const decodes its first parameter whatever it is given.
template <class A>
struct ConstOf {
  template <class B>
  using type = platform::Const<A, B>;
};
}  // namespace internal
template <class S>
struct FromJSON1<platform::TaggedTag::With<S>> : internal::WrapperFromJSON1<internal::TaggedBy<S>::template type, false> {};
template <class A>
struct FromJSON1<platform::ConstTag::With<A>> {
  template <class B>
  static Parser<platform::Const<A, B>> liftParseJSON(const Decoder<B>&, const ListDecoder<B>&, const Value& v) {
    return parseJSON<platform::Const<A, B>>(v);
  }
  template <class B>
  static Parser<std::vector<platform::Const<A, B>>> liftParseJSONList(const Decoder<B>&, const ListDecoder<B>&,
                                                                      const Value& v) {
    return listParser<platform::Const<A, B>>(decoder<platform::Const<A, B>>(), v);
  }
};
template <>
struct FromJSON2<platform::TaggedTag> {
  template <class S, class B>
  static Parser<platform::Tagged<S, B>> liftParseJSON2(const Decoder<S>&, const ListDecoder<S>&, const Decoder<B>& p2,
                                                       const ListDecoder<B>&, const Value& v) {
    return fmap([](B x) { return platform::Tagged<S, B>{std::move(x)}; }, p2(v));
  }
};
template <>
struct FromJSON2<platform::ConstTag> {
  template <class A, class B>
  static Parser<platform::Const<A, B>> liftParseJSON2(const Decoder<A>& p1, const ListDecoder<A>&, const Decoder<B>&,
                                                      const ListDecoder<B>&, const Value& v) {
    return fmap([](A x) { return platform::Const<A, B>{std::move(x)}; }, p1(v));
  }
};

// Proxy: any value, nothing examined.
template <class A>
struct FromJSON<platform::Proxy<A>> {
  static IResult<platform::Proxy<A>> decode(const Value&, const ParseContext&) {
    return IResult<platform::Proxy<A>>::pure(platform::Proxy<A>{});
  }
};
template <>
struct FromJSON1<platform::ProxyTag> {
  template <class A>
  static Parser<platform::Proxy<A>> liftParseJSON(const Decoder<A>&, const ListDecoder<A>&, const Value&) {
    return Parser<platform::Proxy<A>>::pure(platform::Proxy<A>{});
  }
};

// ---- keys ----------------------------------------------------------------------------------

// Identity, Tagged and Const keep their held type's key function, a
// member name taken as the key included; Solo maps it (a member name then
// converted).
template <class A>
  requires TextCoercible<A>
struct KeyFromText<platform::Identity<A>> {
  static platform::Identity<A> make(const platform::Text& t) { return {KeyFromText<A>::make(t)}; }
};
template <class S, class B>
  requires TextCoercible<B>
struct KeyFromText<platform::Tagged<S, B>> {
  static platform::Tagged<S, B> make(const platform::Text& t) { return {KeyFromText<B>::make(t)}; }
};
template <class A, class B>
  requires TextCoercible<A>
struct KeyFromText<platform::Const<A, B>> {
  static platform::Const<A, B> make(const platform::Text& t) { return {KeyFromText<A>::make(t)}; }
};

namespace internal {
template <class W, class A>
FromJSONKeyFunction<W> keepKeyFunction(const FromJSONKeyFunction<A>& f) {
  if constexpr (TextCoercible<W>) {
    if (f.isCoerce()) return fromJSONKeyCoerce<W>();
  }
  return mapFromJSONKeyFunction([](A x) { return W{std::move(x)}; }, f);
}
template <class W, class A>
FromJSONKeyFunction<std::vector<W>> wrapKeyList(const FromJSONKeyFunction<std::vector<A>>& f) {
  return mapFromJSONKeyFunction(
      [](std::vector<A> xs) {
        std::vector<W> out;
        out.reserve(xs.size());
        for (A& x : xs) out.push_back(W{std::move(x)});
        return out;
      },
      f);
}
}  // namespace internal

template <class A>
  requires HasFromJSONKey<A>
struct FromJSONKey<platform::Identity<A>> {
  static FromJSONKeyFunction<platform::Identity<A>> fromJSONKey() {
    return internal::keepKeyFunction<platform::Identity<A>>(orvane::fromJSONKey<A>());
  }
  static FromJSONKeyFunction<std::vector<platform::Identity<A>>> fromJSONKeyList() {
    return internal::wrapKeyList<platform::Identity<A>>(orvane::fromJSONKeyList<A>());
  }
};
template <class S, class B>
  requires HasFromJSONKey<B>
struct FromJSONKey<platform::Tagged<S, B>> {
  static FromJSONKeyFunction<platform::Tagged<S, B>> fromJSONKey() {
    return internal::keepKeyFunction<platform::Tagged<S, B>>(orvane::fromJSONKey<B>());
  }
  static FromJSONKeyFunction<std::vector<platform::Tagged<S, B>>> fromJSONKeyList() {
    return internal::wrapKeyList<platform::Tagged<S, B>>(orvane::fromJSONKeyList<B>());
  }
};
template <class A, class B>
  requires HasFromJSONKey<A>
struct FromJSONKey<platform::Const<A, B>> {
  static FromJSONKeyFunction<platform::Const<A, B>> fromJSONKey() {
    return internal::keepKeyFunction<platform::Const<A, B>>(orvane::fromJSONKey<A>());
  }
  // Lists of Const keys are JSON values: an indexed array.
  static FromJSONKeyFunction<std::vector<platform::Const<A, B>>> fromJSONKeyList() {
    return fromJSONKeyValue<std::vector<platform::Const<A, B>>>(listDecoder<platform::Const<A, B>>());
  }
};
template <class A>
  requires HasFromJSONKey<A>
struct FromJSONKey<platform::Solo<A>> {
  static FromJSONKeyFunction<platform::Solo<A>> fromJSONKey() {
    return mapFromJSONKeyFunction([](A x) { return platform::Solo<A>{std::move(x)}; }, orvane::fromJSONKey<A>());
  }
  static FromJSONKeyFunction<std::vector<platform::Solo<A>>> fromJSONKeyList() {
    return internal::wrapKeyList<platform::Solo<A>>(orvane::fromJSONKeyList<A>());
  }
};

}  // namespace orvane
