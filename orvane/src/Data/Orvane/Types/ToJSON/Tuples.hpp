#pragma once
// ToJSON of tuples. A tuple of 3 to 15 elements is an array of exactly its
// elements, each by its own type's encoder; the lifted forms take the last
// element (ToJSON1) or the last two (ToJSON2) from the given encoders, whose
// list encoders are never called. Tuples of 3 and 4 elements key maps as
// values (arrays of [key, value] pairs); longer ones have no key form, so a
// map keyed by them does not compile. std::tuple<A, B> is written as a pair
// and std::tuple<A> and platform::Solo<A> as their element.

#include <Data/Orvane/Internal/Dependent.hpp>
#include <Data/Orvane/Types/ToJSON/Class.hpp>
#include <Data/Orvane/Types/ToJSON/Instances.hpp>

#include <platform/values/tagged.hpp>
#include <platform/core/tags.hpp>

#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

namespace orvane {

namespace internal {

template <std::size_t N>
inline constexpr bool tupleArity = N >= 3 && N <= 15;

// The one routine of every arity: element K by w.at<K>; the value road
// fills an array of exactly N elements, the byte road writes "[", the
// elements with "," between them, "]".
template <class Tuple, class W, std::size_t... K>
Value tupleValue(const Tuple& t, const W& w, std::index_sequence<K...>) {
  internal::DependentOn<Tuple, std::vector<Value>> out;
  out.reserve(sizeof...(K));
  (out.push_back(w.template at<K>(std::get<K>(t))), ...);
  return Array(ValueVector(std::move(out)));
}
template <class Tuple, class W, std::size_t... K>
void tupleEncoding(platform::Sink& s, const Tuple& t, const W& w, std::index_sequence<K...>) {
  ((s.put(K == 0 ? '[' : ','), w.template at<K>(s, std::get<K>(t))), ...);
  s.put(']');
}

// Own encoders for the first positions, then g (position N-2, when two are
// given) and f (position N-1).
template <std::size_t N, std::size_t given, class E2, class E1>
struct TupleWriter {
  const E2& g;
  const E1& f;
  template <std::size_t K, class X>
  Value at(const X& x) const {
    if constexpr (given >= 1 && K == N - 1)
      return f(x);
    else if constexpr (given >= 2 && K == N - 2)
      return g(x);
    else
      return orvane::toJSON(x);
  }
  template <std::size_t K, class X>
  void at(platform::Sink& s, const X& x) const {
    if constexpr (given >= 1 && K == N - 1)
      f(s, x);
    else if constexpr (given >= 2 && K == N - 2)
      g(s, x);
    else
      orvane::toEncoding(s, x);
  }
};
struct NoEncoder {};


}  // namespace internal

template <class... Ts>
  requires internal::tupleArity<sizeof...(Ts)>
struct ToJSON<std::tuple<Ts...>> {
  static constexpr std::size_t N = sizeof...(Ts);
  static Value toJSON(const std::tuple<Ts...>& t) {
    const internal::NoEncoder none;
    return internal::tupleValue(t, internal::TupleWriter<N, 0, internal::NoEncoder, internal::NoEncoder>{none, none},
                                std::make_index_sequence<N>());
  }
  static void toEncoding(platform::Sink& s, const std::tuple<Ts...>& t) {
    const internal::NoEncoder none;
    internal::tupleEncoding(s, t, internal::TupleWriter<N, 0, internal::NoEncoder, internal::NoEncoder>{none, none},
                            std::make_index_sequence<N>());
  }
};

// The tag of a tuple with its first elements fixed is TemplateTag<std::tuple,
// Front...> (its TagOf); the tag over the last two is TupleTag2<Front...>,
// which is platform::StdTupleTag<Front...>.
template <class... Front>
  requires internal::tupleArity<sizeof...(Front) + 1>
struct ToJSON1<platform::TemplateTag<std::tuple, Front...>> {
  static constexpr std::size_t N = sizeof...(Front) + 1;
  template <class E, class EL, class A>
  static Value liftToJSON(const E& f, const EL&, const std::tuple<Front..., A>& t) {
    const internal::NoEncoder none;
    return internal::tupleValue(t, internal::TupleWriter<N, 1, internal::NoEncoder, E>{none, f},
                                std::make_index_sequence<N>());
  }
  template <class E, class EL, class A>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL&, const std::tuple<Front..., A>& t) {
    const internal::NoEncoder none;
    internal::tupleEncoding(s, t, internal::TupleWriter<N, 1, internal::NoEncoder, E>{none, f},
                            std::make_index_sequence<N>());
  }
};

// The platform's tuple tag: apply2 appends the last two components.
template <class... Front>
using TupleTag2 = platform::StdTupleTag<Front...>;
template <class... Front>
  requires internal::tupleArity<sizeof...(Front) + 2>
struct ToJSON2<TupleTag2<Front...>> {
  static constexpr std::size_t N = sizeof...(Front) + 2;
  template <class E1, class L1, class E2, class L2, class A, class B>
  static Value liftToJSON2(const E1& g, const L1&, const E2& f, const L2&, const std::tuple<Front..., A, B>& t) {
    return internal::tupleValue(t, internal::TupleWriter<N, 2, E1, E2>{g, f}, std::make_index_sequence<N>());
  }
  template <class E1, class L1, class E2, class L2, class A, class B>
  static void liftToEncoding2(platform::Sink& s, const E1& g, const L1&, const E2& f, const L2&,
                              const std::tuple<Front..., A, B>& t) {
    internal::tupleEncoding(s, t, internal::TupleWriter<N, 2, E1, E2>{g, f}, std::make_index_sequence<N>());
  }
};
namespace internal {
template <class Front, class Last2>
struct TupleLifted2;
template <class... Front, class A, class B>
struct TupleLifted2<std::tuple<Front...>, std::tuple<A, B>> {
  using F = TupleTag2<Front...>;
  using First = A;
  using Second = B;
};
// Splits Ts... into all but the last two and the last two.
template <class Acc, class... Ts>
struct SplitLast2;
template <class... Acc, class A, class B>
struct SplitLast2<std::tuple<Acc...>, A, B> {
  using type = TupleLifted2<std::tuple<Acc...>, std::tuple<A, B>>;
};
template <class... Acc, class H, class... Ts>
  requires(sizeof...(Ts) >= 2)
struct SplitLast2<std::tuple<Acc...>, H, Ts...> : SplitLast2<std::tuple<Acc..., H>, Ts...> {};
}  // namespace internal
template <class... Ts>
  requires internal::tupleArity<sizeof...(Ts)>
struct Lifted2<std::tuple<Ts...>> {
  using S = typename internal::SplitLast2<std::tuple<>, Ts...>::type;
  using F = typename S::F;
  using A = typename S::First;
  using B = typename S::Second;
};

// Map keys: 3- and 4-tuples as values, longer tuples none.
template <class... Ts>
  requires(sizeof...(Ts) == 3 || sizeof...(Ts) == 4)
struct ToJSONKey<std::tuple<Ts...>> {
  static ToJSONKeyFunction<std::tuple<Ts...>> toJSONKey() {
    return ToJSONKeyFunction<std::tuple<Ts...>>::ToJSONKeyValue(
        [](const std::tuple<Ts...>& t) { return orvane::toJSON(t); },
        [](platform::Sink& s, const std::tuple<Ts...>& t) { orvane::toEncoding(s, t); });
  }
};
template <class... Ts>
  requires(sizeof...(Ts) >= 5)
struct ToJSONKey<std::tuple<Ts...>> {
  using NoKeyForm = void;
};

// ---- two elements: the pair's form ------------------------------------------------------------

template <class A, class B>
struct ToJSON<std::tuple<A, B>> {
  static Value toJSON(const std::tuple<A, B>& t) {
    return internal::pairValue(orvane::toJSON(std::get<0>(t)), orvane::toJSON(std::get<1>(t)));
  }
  static void toEncoding(platform::Sink& s, const std::tuple<A, B>& t) {
    encodePairWith(s, ToEncodingFn<A>{}, ToEncodingFn<B>{}, std::get<0>(t), std::get<1>(t));
  }
};

// ---- one element: the element itself -------------------------------------------------------------

namespace internal {
template <class W, class A, class Get>
struct SoloForm {
  static constexpr auto get = [](const W& x) -> const A& { return Get::get(x); };
  static Value toJSON(const W& x) { return orvane::toJSON(get(x)); }
  static void toEncoding(platform::Sink& s, const W& x) { orvane::toEncoding(s, get(x)); }
  template <class Range>
  static Value toJSONList(const Range& xs) {
    std::vector<A> unwrapped;
    for (const auto& x : xs) unwrapped.push_back(get(x));
    return orvane::toJSONList<A>(unwrapped);
  }
  template <class Range>
  static void toEncodingList(platform::Sink& s, const Range& xs) {
    std::vector<A> unwrapped;
    for (const auto& x : xs) unwrapped.push_back(get(x));
    orvane::toEncodingList<A>(s, unwrapped);
  }
};
template <class W, class A, class Get>
struct SoloKey {
  static ToJSONKeyFunction<W> toJSONKey() {
    return contramapToJSONKeyFunction<W>([](const W& x) { return Get::get(x); }, orvane::toJSONKey<A>());
  }
  static ToJSONKeyFunction<std::vector<W>> toJSONKeyList() {
    return contramapToJSONKeyFunction<std::vector<W>>(
        [](const std::vector<W>& xs) {
          std::vector<A> out;
          out.reserve(xs.size());
          for (const auto& x : xs) out.push_back(Get::get(x));
          return out;
        },
        orvane::toJSONKeyList<A>());
  }
};
struct SoloValue {
  template <class A>
  static const A& get(const platform::Solo<A>& x) {
    return x.value;
  }
};
struct TupleOne {
  template <class A>
  static const A& get(const std::tuple<A>& x) {
    return std::get<0>(x);
  }
};
}  // namespace internal

template <class A>
struct ToJSON<platform::Solo<A>> : internal::SoloForm<platform::Solo<A>, A, internal::SoloValue> {};
template <class A>
struct ToJSONKey<platform::Solo<A>> : internal::SoloKey<platform::Solo<A>, A, internal::SoloValue> {};
template <class A>
struct ToJSON<std::tuple<A>> : internal::SoloForm<std::tuple<A>, A, internal::TupleOne> {};
template <class A>
struct ToJSONKey<std::tuple<A>> : internal::SoloKey<std::tuple<A>, A, internal::TupleOne> {};
template <>
struct ToJSON1<platform::SoloTag> {
  template <class E, class EL, class A>
  static Value liftToJSON(const E& f, const EL&, const platform::Solo<A>& x) {
    return f(x.value);
  }
  template <class E, class EL, class A>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL&, const platform::Solo<A>& x) {
    f(s, x.value);
  }
  template <class E, class EL, class Range>
  static Value liftToJSONList(const E&, const EL& fl, const Range& xs) {
    return fl(unwrap(xs));
  }
  template <class E, class EL, class Range>
  static void liftToEncodingList(platform::Sink& s, const E&, const EL& fl, const Range& xs) {
    fl(s, unwrap(xs));
  }

 private:
  template <class Range>
  static auto unwrap(const Range& xs) {
    using A = std::decay_t<decltype(std::begin(xs)->value)>;
    std::vector<A> out;
    for (const auto& x : xs) out.push_back(x.value);
    return out;
  }
};

}  // namespace orvane
