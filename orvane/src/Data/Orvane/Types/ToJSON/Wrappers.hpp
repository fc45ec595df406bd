#pragma once
// ToJSON of the wrappers and of containers made from containers:
//   - Down, Min, Max, semigroup::First, semigroup::Last, WrappedMonoid:
//     written as their content; lists element by element;
//   - Identity (lists in the content's own list form), Const, Tagged
//     (lists element by element), Proxy (null), Void (never a value);
//   - Compose (the outer container's form), functor::Sum ({"InL":x} or
//     {"InR":y}), functor::Product ([x,y]), functor::These1 ({"This":x},
//     {"That":y} or both);
//   - the fixed points Fix, Mu and Nu: each layer as the container writes
//     it, the inner layers in its elements' places; Recursive as its content.
//
// Recursive values (Fix, Nu, the byte road of Mu, Recursive) are encoded
// one native call level per layer; deeper than `encodingDepthLimit` layers
// raises OrvaneException "nesting deeper than 1000 levels while encoding",
// so a deep or endless value fails instead of exhausting the stack.

#include <Data/Orvane/Internal/Exception.hpp>
#include <Data/Orvane/Types/ToJSON/Class.hpp>
#include <Data/Orvane/Types/ToJSON/Instances.hpp>

#include <platform/values/either.hpp>
#include <platform/functional/fix.hpp>
#include <platform/functional/functors.hpp>
#include <platform/functional/monoid.hpp>
#include <platform/values/tagged.hpp>
#include <platform/core/tags.hpp>
#include <platform/values/void.hpp>

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane {

namespace internal {

// A range seen through a projection of its elements (by reference), for
// handing a list of wrapped values to the content's list form unchanged.
template <class Range, class Proj>
class Projected {
 public:
  Projected(const Range& r, Proj p) : r_(r), p_(p) {}
  class iterator {
   public:
    using Inner = decltype(std::begin(std::declval<const Range&>()));
    using reference = decltype(std::declval<const Proj&>()(*std::declval<Inner>()));
    using value_type = std::decay_t<reference>;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using iterator_category = std::input_iterator_tag;
    iterator() = default;
    iterator(Inner it, const Proj* p) : it_(it), p_(p) {}
    decltype(auto) operator*() const { return (*p_)(*it_); }
    iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const iterator& o) const { return it_ == o.it_; }
    bool operator!=(const iterator& o) const { return !(it_ == o.it_); }

   private:
    Inner it_{};
    const Proj* p_ = nullptr;
  };
  iterator begin() const { return iterator(std::begin(r_), &p_); }
  iterator end() const { return iterator(std::end(r_), &p_); }
  std::size_t size() const
    requires requires(const Range& r) { r.size(); }
  {
    return static_cast<std::size_t>(r_.size());
  }

 private:
  const Range& r_;
  Proj p_;
};
template <class Range, class Proj>
Projected<Range, Proj> projected(const Range& r, Proj p) {
  return Projected<Range, Proj>(r, p);
}

// A wrapper written as its content (G gets the content), lists element by
// element.
template <class W, class G>
struct ContentForm {
  static Value toJSON(const W& x) { return orvane::toJSON(G::get(x)); }
  static void toEncoding(platform::Sink& s, const W& x) { orvane::toEncoding(s, G::get(x)); }
};
template <class G>
struct ContentForm1 {
  template <class E, class EL, class X>
  static Value liftToJSON(const E& f, const EL&, const X& x) {
    return f(G::get(x));
  }
  template <class E, class EL, class X>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL&, const X& x) {
    f(s, G::get(x));
  }
};

#define ORVANE_FIELD_GETTER_(NAME, FIELD)       \
  struct NAME {                                 \
    template <class X>                          \
    static const auto& get(const X& x) {        \
      return x.FIELD;                           \
    }                                           \
  };
ORVANE_FIELD_GETTER_(GetDown, getDown)
ORVANE_FIELD_GETTER_(GetMin, getMin)
ORVANE_FIELD_GETTER_(GetMax, getMax)
ORVANE_FIELD_GETTER_(GetFirst, getFirst)
ORVANE_FIELD_GETTER_(GetLast, getLast)
ORVANE_FIELD_GETTER_(UnwrapMonoid, unwrapMonoid)
ORVANE_FIELD_GETTER_(GetValue, value)
ORVANE_FIELD_GETTER_(UnTagged, unTagged)
#undef ORVANE_FIELD_GETTER_

// Fixed points: the layer under a Fix or the next layer of a Nu.
template <class F>
const auto& layerOf(const platform::Fix<F>& x) {
  return x.unFix();
}
template <class F>
auto layerOf(const platform::Nu<F>& x) {
  return x.out();
}
template <class X>
struct FixedValue;
template <class X>
struct FixedValueList {
  template <class Range>
  Value operator()(const Range& xs) const {
    return listValue(FixedValue<X>{}, xs);
  }
};
template <template <class> class P, class F>
struct FixedValue<P<F>> {
  Value operator()(const P<F>& x) const {
    EncodingLevel level;
    return liftToJSON<F>(*this, FixedValueList<P<F>>{}, layerOf(x));
  }
};
template <class X>
struct FixedBytes;
template <class X>
struct FixedBytesList {
  template <class Range>
  void operator()(platform::Sink& s, const Range& xs) const {
    listEncoding(s, FixedBytes<X>{}, xs);
  }
};
template <template <class> class P, class F>
struct FixedBytes<P<F>> {
  void operator()(platform::Sink& s, const P<F>& x) const {
    EncodingLevel level;
    liftToEncoding<F>(s, *this, FixedBytesList<P<F>>{}, layerOf(x));
  }
};
template <class X>
struct FixedForm {
  static Value toJSON(const X& x) { return FixedValue<X>{}(x); }
  static void toEncoding(platform::Sink& s, const X& x) { FixedBytes<X>{}(s, x); }
};

}  // namespace internal

// ---- append wrappers: the content ----------------------------------------------------------------

template <class T>
struct ToJSON<platform::Down<T>> : internal::ContentForm<platform::Down<T>, internal::GetDown> {};
template <>
struct ToJSON1<platform::TemplateTag<platform::Down>> : internal::ContentForm1<internal::GetDown> {};
template <class T>
struct ToJSON<platform::Min<T>> : internal::ContentForm<platform::Min<T>, internal::GetMin> {};
template <>
struct ToJSON1<platform::TemplateTag<platform::Min>> : internal::ContentForm1<internal::GetMin> {};
template <class T>
struct ToJSON<platform::Max<T>> : internal::ContentForm<platform::Max<T>, internal::GetMax> {};
template <>
struct ToJSON1<platform::TemplateTag<platform::Max>> : internal::ContentForm1<internal::GetMax> {};
template <class T>
struct ToJSON<platform::semigroup::First<T>>
    : internal::ContentForm<platform::semigroup::First<T>, internal::GetFirst> {};
template <>
struct ToJSON1<platform::TemplateTag<platform::semigroup::First>> : internal::ContentForm1<internal::GetFirst> {};
template <class T>
struct ToJSON<platform::semigroup::Last<T>> : internal::ContentForm<platform::semigroup::Last<T>, internal::GetLast> {};
template <>
struct ToJSON1<platform::TemplateTag<platform::semigroup::Last>> : internal::ContentForm1<internal::GetLast> {};
template <class M>
struct ToJSON<platform::WrappedMonoid<M>> : internal::ContentForm<platform::WrappedMonoid<M>, internal::UnwrapMonoid> {};
template <>
struct ToJSON1<platform::TemplateTag<platform::WrappedMonoid>> : internal::ContentForm1<internal::UnwrapMonoid> {};

// ---- the plain wrapper: the content, lists in the content's own list form ------------------------

template <class A>
struct ToJSON<platform::Identity<A>> : internal::ContentForm<platform::Identity<A>, internal::GetValue> {
  template <class Range>
  static Value toJSONList(const Range& xs) {
    return orvane::toJSONList<A>(internal::projected(xs, [](const platform::Identity<A>& x) -> const A& { return x.value; }));
  }
  template <class Range>
  static void toEncodingList(platform::Sink& s, const Range& xs) {
    orvane::toEncodingList<A>(s, internal::projected(xs, [](const platform::Identity<A>& x) -> const A& { return x.value; }));
  }
};
template <>
struct ToJSON1<platform::IdentityTag> : internal::ContentForm1<internal::GetValue> {
  template <class E, class EL, class Range>
  static Value liftToJSONList(const E&, const EL& fl, const Range& xs) {
    return fl(internal::projected(xs, [](const auto& x) -> const auto& { return x.value; }));
  }
  template <class E, class EL, class Range>
  static void liftToEncodingList(platform::Sink& s, const E&, const EL& fl, const Range& xs) {
    fl(s, internal::projected(xs, [](const auto& x) -> const auto& { return x.value; }));
  }
};
template <class A>
struct ToJSONKey<platform::Identity<A>> {
  static ToJSONKeyFunction<platform::Identity<A>> toJSONKey() {
    return contramapToJSONKeyFunction<platform::Identity<A>>([](const platform::Identity<A>& x) { return x.value; },
                                                             orvane::toJSONKey<A>());
  }
  static ToJSONKeyFunction<std::vector<platform::Identity<A>>> toJSONKeyList() {
    return contramapToJSONKeyFunction<std::vector<platform::Identity<A>>>(
        [](const std::vector<platform::Identity<A>>& xs) {
          std::vector<A> out;
          out.reserve(xs.size());
          for (const auto& x : xs) out.push_back(x.value);
          return out;
        },
        orvane::toJSONKeyList<A>());
  }
};

// ---- the constant wrapper: the content; both given encoders ignored ------------------------------

template <class C, class B>
struct ToJSON<platform::Const<C, B>> : internal::ContentForm<platform::Const<C, B>, internal::GetValue> {};
template <class C>
struct ToJSON1<platform::ConstTag::With<C>> {
  template <class E, class EL, class B>
  static Value liftToJSON(const E&, const EL&, const platform::Const<C, B>& x) {
    return orvane::toJSON(x.value);
  }
  template <class E, class EL, class B>
  static void liftToEncoding(platform::Sink& s, const E&, const EL&, const platform::Const<C, B>& x) {
    orvane::toEncoding(s, x.value);
  }
};
template <>
struct ToJSON2<platform::ConstTag> {
  template <class E1, class L1, class E2, class L2, class C, class B>
  static Value liftToJSON2(const E1& f, const L1&, const E2&, const L2&, const platform::Const<C, B>& x) {
    return f(x.value);
  }
  template <class E1, class L1, class E2, class L2, class C, class B>
  static void liftToEncoding2(platform::Sink& s, const E1& f, const L1&, const E2&, const L2&,
                              const platform::Const<C, B>& x) {
    f(s, x.value);
  }
};
template <class X, class Y>
struct Lifted2<platform::Const<X, Y>> {
  using F = platform::ConstTag;
  using A = X;
  using B = Y;
};
template <class X, class Y>
struct Lifted2<platform::Tagged<X, Y>> {
  using F = platform::TaggedTag;
  using A = X;
  using B = Y;
};
template <class C, class B>
struct ToJSONKey<platform::Const<C, B>> {
  static ToJSONKeyFunction<platform::Const<C, B>> toJSONKey() {
    return contramapToJSONKeyFunction<platform::Const<C, B>>([](const platform::Const<C, B>& x) { return x.value; },
                                                             orvane::toJSONKey<C>());
  }
};

// ---- the tagged value: the content; lists element by element -------------------------------------

template <class S, class B>
struct ToJSON<platform::Tagged<S, B>> : internal::ContentForm<platform::Tagged<S, B>, internal::UnTagged> {};
template <class S>
struct ToJSON1<platform::TaggedTag::With<S>> : internal::ContentForm1<internal::UnTagged> {};
template <>
struct ToJSON2<platform::TaggedTag> {
  template <class E1, class L1, class E2, class L2, class S, class B>
  static Value liftToJSON2(const E1&, const L1&, const E2& g, const L2&, const platform::Tagged<S, B>& x) {
    return g(x.unTagged);
  }
  template <class E1, class L1, class E2, class L2, class S, class B>
  static void liftToEncoding2(platform::Sink& s, const E1&, const L1&, const E2& g, const L2&,
                              const platform::Tagged<S, B>& x) {
    g(s, x.unTagged);
  }
};
template <class S, class B>
struct ToJSONKey<platform::Tagged<S, B>> {
  static ToJSONKeyFunction<platform::Tagged<S, B>> toJSONKey() {
    return contramapToJSONKeyFunction<platform::Tagged<S, B>>([](const platform::Tagged<S, B>& x) { return x.unTagged; },
                                                              orvane::toJSONKey<B>());
  }
  static ToJSONKeyFunction<std::vector<platform::Tagged<S, B>>> toJSONKeyList() {
    return contramapToJSONKeyFunction<std::vector<platform::Tagged<S, B>>>(
        [](const std::vector<platform::Tagged<S, B>>& xs) {
          std::vector<B> out;
          out.reserve(xs.size());
          for (const auto& x : xs) out.push_back(x.unTagged);
          return out;
        },
        orvane::toJSONKeyList<B>());
  }
};

// ---- the proxy: null ----------------------------------------------------------------------------

template <class A>
struct ToJSON<platform::Proxy<A>> {
  static Value toJSON(const platform::Proxy<A>&) { return Null(); }
  static void toEncoding(platform::Sink& s, const platform::Proxy<A>&) { builder::null_(s); }
};
template <>
struct ToJSON1<platform::ProxyTag> {
  template <class E, class EL, class A>
  static Value liftToJSON(const E&, const EL&, const platform::Proxy<A>&) {
    return Null();
  }
  template <class E, class EL, class A>
  static void liftToEncoding(platform::Sink& s, const E&, const EL&, const platform::Proxy<A>&) {
    builder::null_(s);
  }
};

// ---- the type without values: only its empty lists and maps are written --------------------------

template <>
struct ToJSON<platform::Void> {
  static Value toJSON(const platform::Void& v) { return platform::absurd<Value>(v); }
  static void toEncoding(platform::Sink&, const platform::Void& v) { platform::absurd<void>(v); }
  template <class Range>
  static Value toJSONList(const Range&) {
    return emptyArray();
  }
  template <class Range>
  static void toEncodingList(platform::Sink& s, const Range&) {
    builder::emptyArray_(s);
  }
};
template <>
struct ToJSONKey<platform::Void> {
  static ToJSONKeyFunction<platform::Void> toJSONKey() {
    return ToJSONKeyFunction<platform::Void>::ToJSONKeyText(
        [](const platform::Void& v) { return platform::absurd<Key>(v); },
        [](platform::Sink&, const platform::Void& v) { platform::absurd<void>(v); });
  }
};

// ---- composition, sum and product of two containers ----------------------------------------------

template <class F, class G>
struct ToJSON1<platform::ComposeTag<F, G>> {
  template <class E, class EL>
  struct Inner {
    const E& f;
    const EL& fl;
    template <class X>
    Value operator()(const X& x) const {
      return orvane::liftToJSON<G>(f, fl, x);
    }
  };
  template <class E, class EL>
  struct InnerList {
    const E& f;
    const EL& fl;
    template <class Range>
    Value operator()(const Range& xs) const {
      return orvane::liftToJSONList<G>(f, fl, xs);
    }
  };
  template <class E, class EL>
  struct InnerBytes {
    const E& f;
    const EL& fl;
    template <class X>
    void operator()(platform::Sink& s, const X& x) const {
      orvane::liftToEncoding<G>(s, f, fl, x);
    }
  };
  template <class E, class EL>
  struct InnerBytesList {
    const E& f;
    const EL& fl;
    template <class Range>
    void operator()(platform::Sink& s, const Range& xs) const {
      orvane::liftToEncodingList<G>(s, f, fl, xs);
    }
  };
  static constexpr auto content = [](const auto& c) -> const auto& { return c.getCompose; };

  template <class E, class EL, class A>
  static Value liftToJSON(const E& f, const EL& fl, const platform::Compose<F, G, A>& x) {
    return orvane::liftToJSON<F>(Inner<E, EL>{f, fl}, InnerList<E, EL>{f, fl}, x.getCompose);
  }
  template <class E, class EL, class Range>
  static Value liftToJSONList(const E& f, const EL& fl, const Range& xs) {
    return orvane::liftToJSONList<F>(Inner<E, EL>{f, fl}, InnerList<E, EL>{f, fl}, internal::projected(xs, content));
  }
  template <class E, class EL, class A>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL& fl, const platform::Compose<F, G, A>& x) {
    orvane::liftToEncoding<F>(s, InnerBytes<E, EL>{f, fl}, InnerBytesList<E, EL>{f, fl}, x.getCompose);
  }
  template <class E, class EL, class Range>
  static void liftToEncodingList(platform::Sink& s, const E& f, const EL& fl, const Range& xs) {
    orvane::liftToEncodingList<F>(s, InnerBytes<E, EL>{f, fl}, InnerBytesList<E, EL>{f, fl},
                                  internal::projected(xs, content));
  }
};
template <class F, class G, class A>
struct ToJSON<platform::Compose<F, G, A>> {
  using X = platform::Compose<F, G, A>;
  static Value toJSON(const X& x) { return toJSON1(x); }
  static void toEncoding(platform::Sink& s, const X& x) { toEncoding1(s, x); }
  template <class Range>
  static Value toJSONList(const Range& xs) {
    return ToJSON1<platform::ComposeTag<F, G>>::liftToJSONList(ToJSONFn<A>{}, ToJSONListFn<A>{}, xs);
  }
  template <class Range>
  static void toEncodingList(platform::Sink& s, const Range& xs) {
    ToJSON1<platform::ComposeTag<F, G>>::liftToEncodingList(s, ToEncodingFn<A>{}, ToEncodingListFn<A>{}, xs);
  }
};

template <class F, class G>
struct ToJSON1<platform::SumTag<F, G>> {
  template <class E, class EL, class A>
  static Value liftToJSON(const E& f, const EL& fl, const platform::functor::Sum<F, G, A>& x) {
    if (x.isInL()) return internal::oneMemberValue("InL", orvane::liftToJSON<F>(f, fl, x.left()));
    return internal::oneMemberValue("InR", orvane::liftToJSON<G>(f, fl, x.right()));
  }
  template <class E, class EL, class A>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL& fl, const platform::functor::Sum<F, G, A>& x) {
    s.put('{');
    if (x.isInL()) {
      internal::memberName(s, internal::fixedKey("InL"));
      orvane::liftToEncoding<F>(s, f, fl, x.left());
    } else {
      internal::memberName(s, internal::fixedKey("InR"));
      orvane::liftToEncoding<G>(s, f, fl, x.right());
    }
    s.put('}');
  }
};
template <class F, class G>
struct ToJSON1<platform::ProductTag<F, G>> {
  template <class E, class EL, class A>
  static Value liftToJSON(const E& f, const EL& fl, const platform::functor::Product<F, G, A>& x) {
    return internal::pairValue(orvane::liftToJSON<F>(f, fl, x.first), orvane::liftToJSON<G>(f, fl, x.second));
  }
  template <class E, class EL, class A>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL& fl,
                             const platform::functor::Product<F, G, A>& x) {
    s.put('[');
    orvane::liftToEncoding<F>(s, f, fl, x.first);
    s.put(',');
    orvane::liftToEncoding<G>(s, f, fl, x.second);
    s.put(']');
  }
};
// The sides by the two containers' lifted encoders, each given f and fl.
template <class F, class G>
struct ToJSON1<platform::These1Tag<F, G>> {
  template <class E, class EL, class A>
  static Value liftToJSON(const E& f, const EL& fl, const platform::functor::These1<F, G, A>& x) {
    return internal::oneOrBothValue(
        x, [&](const platform::Apply<F, A>& y) { return orvane::liftToJSON<F>(f, fl, y); },
        [&](const platform::Apply<G, A>& y) { return orvane::liftToJSON<G>(f, fl, y); });
  }
  template <class E, class EL, class A>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL& fl,
                             const platform::functor::These1<F, G, A>& x) {
    internal::oneOrBothEncoding(
        s, x, [&](platform::Sink& o, const platform::Apply<F, A>& y) { orvane::liftToEncoding<F>(o, f, fl, y); },
        [&](platform::Sink& o, const platform::Apply<G, A>& y) { orvane::liftToEncoding<G>(o, f, fl, y); });
  }
};
template <class F, class G, class A>
struct ToJSON<platform::functor::These1<F, G, A>> {
  static Value toJSON(const platform::functor::These1<F, G, A>& x) { return toJSON1(x); }
  static void toEncoding(platform::Sink& s, const platform::functor::These1<F, G, A>& x) { toEncoding1(s, x); }
};
template <class F, class G, class A>
struct ToJSON<platform::functor::Sum<F, G, A>> {
  static Value toJSON(const platform::functor::Sum<F, G, A>& x) { return toJSON1(x); }
  static void toEncoding(platform::Sink& s, const platform::functor::Sum<F, G, A>& x) { toEncoding1(s, x); }
};
template <class F, class G, class A>
struct ToJSON<platform::functor::Product<F, G, A>> {
  static Value toJSON(const platform::functor::Product<F, G, A>& x) { return toJSON1(x); }
  static void toEncoding(platform::Sink& s, const platform::functor::Product<F, G, A>& x) { toEncoding1(s, x); }
};

// ---- fixed points ----------------------------------------------------------------------------------

template <class F>
struct ToJSON<platform::Fix<F>> : internal::FixedForm<platform::Fix<F>> {};
template <class F>
struct ToJSON<platform::Nu<F>> : internal::FixedForm<platform::Nu<F>> {};
// The value road folds the layers with an explicit stack (no depth limit);
// the byte road writes the layers as Fix does.
template <class F>
struct ToJSON<platform::Mu<F>> {
  static Value toJSON(const platform::Mu<F>& x) {
    const auto same = [](const Value& v) { return v; };
    const auto sameList = [same](const auto& vs) { return listValue(same, vs); };
    return x.template fold<Value>([&](const auto& layer) { return orvane::liftToJSON<F>(same, sameList, layer); });
  }
  static void toEncoding(platform::Sink& s, const platform::Mu<F>& x) {
    internal::FixedBytes<platform::Fix<F>>{}(s, x.toFix());
  }
};

// A recursive field: its content, one level deeper.
template <class T>
struct ToJSON<platform::Recursive<T>> {
  static Value toJSON(const platform::Recursive<T>& x) {
    internal::EncodingLevel level;
    return orvane::toJSON(x.get());
  }
  static void toEncoding(platform::Sink& s, const platform::Recursive<T>& x) {
    internal::EncodingLevel level;
    orvane::toEncoding(s, x.get());
  }
};

}  // namespace orvane
