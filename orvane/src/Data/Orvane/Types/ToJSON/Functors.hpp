#pragma once
// ToJSON of containers made from containers and of the fixed points, which
// <Data/Orvane/Functors.hpp> includes:
//   - Compose (the outer container's form), functor::Sum ({"InL":x} or
//     {"InR":y}), functor::Product ([x,y]), functor::These1 ({"This":x},
//     {"That":y} or both);
//   - the fixed points Fix, Mu and Nu: each layer as the container writes
//     it, the inner layers in its elements' places.
// Fix, Nu and the byte road of Mu are encoded one native call level per
// layer, as Recursive is (ToJSON/Wrappers.hpp): deeper than
// `encodingDepthLimit` layers raises OrvaneException "nesting deeper than
// 1000 levels while encoding", and so many layers that the thread's stack
// is near its end (a small thread's stack, before that limit) raise
// OrvaneException `encodingStackMessage`.

#include <Data/Orvane/Types/ToJSON/Wrappers.hpp>

#include <platform/functional/fix.hpp>
#include <platform/functional/functors.hpp>

namespace orvane {

namespace internal {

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

}  // namespace orvane
