/*
 * Containers of containers are decoded by handing the caller's element decoders p and pl on to the
 * lifted decoders of F and G and wrapping what comes back. The FromJSON forms for a concrete A
 * supply A's own decoder and list decoder to the same FromJSON1 code, so both routes read the same
 * JSON. Sum, Product and These1 do their work in decode, which liftParseJSON defers inside a
 * Parser, while Compose is assembled from parsers with fmap. Fix ties the knot by passing its own
 * decoders to F, and Mu and Nu are converted from a finished Fix.
 */
#pragma once
// The decoders of containers made from containers and of the fixed points,
// which <Data/Orvane/Functors.hpp> includes: the functor Sum ({"InL": ...}
// or {"InR": ...}), Product (a two-element array) and These1 ({"This": a},
// {"That": b} or both, decoded on the object's own path), Compose (the outer
// container's form) and the fixed points Fix, Mu and Nu (one layer of the
// functor after another).
//
//   orvane::fromJSON<platform::Fix<platform::StdVectorTag>>(v);     // [[],[[]]]

#include <Data/Orvane/Types/FromJSON/Wrappers.hpp>

#include <platform/functional/fix.hpp>
#include <platform/functional/functors.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace orvane {

namespace internal {

template <class F, class G, class A>
struct MakeThese1 {
  using T = platform::functor::These1<F, G, A>;
  // At least one side must be set: the last return dereferences y without a check. With x set and
  // y empty the result is makeThis1, and makeThese1 needs both.
  T operator()(std::optional<Apply<F, A>>&& x, std::optional<Apply<G, A>>&& y) const {
    if (x && y) return T::makeThese1(std::move(*x), std::move(*y));
    if (x) return T::makeThis1(std::move(*x));
    return T::makeThat1(std::move(*y));
  }
};

}  // namespace internal

// The functor sum: {"InL": f-value} or {"InR": g-value}.
template <class F, class G>
struct FromJSON1<platform::SumTag<F, G>> {
  template <class A>
  static Parser<platform::functor::Sum<F, G, A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>& pl,
                                                              const Value& v) {
    using R = platform::functor::Sum<F, G, A>;
    // p, pl and v are captured by copy because the parser may run after this call has returned,
    // when the caller's references may be gone.
    return Parser<R>::make([p, pl, v](const ParseContext& c) { return decode(v, c, p, pl); });
  }
  template <class A>
  static IResult<platform::functor::Sum<F, G, A>> decode(const Value& v, const ParseContext& c, const Decoder<A>& p,
                                                        const ListDecoder<A>& pl) {
    using R = platform::functor::Sum<F, G, A>;
    static const Key inL("InL"), inR("InR");
    // The callbacks may hold p and pl by reference because the outcome is finished before decode
    // returns. They run under ci, the context handed to them, and not under c, so that a failure
    // inside a side is reported from where that side was entered. With F a std::vector, {"InL":
    // [1,2]} gives R::inL of a two-element vector.
    return internal::decodeOneOfTwo<R>(
        v, c, inL, inR, internal::sumShapeMessage,
        [&](const Value& x, const ParseContext& ci) {
          return internal::mapResult<R>(orvane::liftParseJSON<F, A>(p, pl, x).run(ci),
                                        [](Apply<F, A>&& y) { return R::inL(std::move(y)); });
        },
        [&](const Value& x, const ParseContext& ci) {
          return internal::mapResult<R>(orvane::liftParseJSON<G, A>(p, pl, x).run(ci),
                                        [](Apply<G, A>&& y) { return R::inR(std::move(y)); });
        });
  }
};
template <class F, class G, class A>
struct FromJSON<platform::functor::Sum<F, G, A>> {
  static IResult<platform::functor::Sum<F, G, A>> decode(const Value& v, const ParseContext& c) {
    // Calling decode directly skips the Parser, and with it the copies of both decoders and of the
    // value that liftParseJSON needs.
    return FromJSON1<platform::SumTag<F, G>>::template decode<A>(v, c, decoder<A>(), listDecoder<A>());
  }
};

// The functor product: [f-value, g-value], read as a pair.
template <class F, class G>
struct FromJSON1<platform::ProductTag<F, G>> {
  template <class A>
  static Parser<platform::functor::Product<F, G, A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>& pl,
                                                                  const Value& v) {
    using R = platform::functor::Product<F, G, A>;
    return Parser<R>::make([p, pl, v](const ParseContext& c) { return decode(v, c, p, pl); });
  }
  template <class A>
  static IResult<platform::functor::Product<F, G, A>> decode(const Value& v, const ParseContext& c,
                                                            const Decoder<A>& p, const ListDecoder<A>& pl) {
    using R = platform::functor::Product<F, G, A>;
    using FA = Apply<F, A>;
    using GA = Apply<G, A>;
    // The first callback reads the F side and the second the G side, so the order of the array
    // matters. With both functors std::vector, [[1],[2,3]] gives a one-element FA and a
    // two-element GA.
    IResult<std::pair<FA, GA>> r = internal::decodePairWith<FA, GA>(
        v, c, [&](const Value& x, const ParseContext& ci) { return orvane::liftParseJSON<F, A>(p, pl, x).run(ci); },
        [&](const Value& x, const ParseContext& ci) { return orvane::liftParseJSON<G, A>(p, pl, x).run(ci); });
    return internal::mapResult<R>(std::move(r),
                                  [](std::pair<FA, GA>&& x) { return R{std::move(x.first), std::move(x.second)}; });
  }
};
template <class F, class G, class A>
struct FromJSON<platform::functor::Product<F, G, A>> {
  static IResult<platform::functor::Product<F, G, A>> decode(const Value& v, const ParseContext& c) {
    return FromJSON1<platform::ProductTag<F, G>>::template decode<A>(v, c, decoder<A>(), listDecoder<A>());
  }
};

// The functor one-or-both: {"This": f-value}, {"That": g-value} or both,
// each side by its container's lifted decoder given p and pl.
template <class F, class G>
struct FromJSON1<platform::These1Tag<F, G>> {
  template <class A>
  static Parser<platform::functor::These1<F, G, A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>& pl,
                                                                 const Value& v) {
    using R = platform::functor::These1<F, G, A>;
    return Parser<R>::make([p, pl, v](const ParseContext& c) { return decode(v, c, p, pl); });
  }
  template <class A>
  static IResult<platform::functor::These1<F, G, A>> decode(const Value& v, const ParseContext& c,
                                                           const Decoder<A>& p, const ListDecoder<A>& pl) {
    // The two sides stay optional until MakeThese1 picks the constructor from those that were
    // present.
    return internal::decodeTheseWith<platform::functor::These1<F, G, A>, Apply<F, A>, Apply<G, A>>(
        "These1", v, c,
        [&](const Value& x, const ParseContext& ci) { return orvane::liftParseJSON<F, A>(p, pl, x).run(ci); },
        [&](const Value& x, const ParseContext& ci) { return orvane::liftParseJSON<G, A>(p, pl, x).run(ci); },
        internal::MakeThese1<F, G, A>{});
  }
};
template <class F, class G, class A>
struct FromJSON<platform::functor::These1<F, G, A>> {
  static IResult<platform::functor::These1<F, G, A>> decode(const Value& v, const ParseContext& c) {
    return FromJSON1<platform::These1Tag<F, G>>::template decode<A>(v, c, decoder<A>(), listDecoder<A>());
  }
};

// ---- composition ---------------------------------------------------------------------------

// F's lifted decoder given G's lifted decoders of A.
template <class F, class G>
struct FromJSON1<platform::ComposeTag<F, G>> {
  template <class A>
  static Decoder<Apply<G, A>> inner(const Decoder<A>& p, const ListDecoder<A>& pl) {
    // Copies again, not references: the returned decoder is passed into a parser that can be run
    // after p and pl have gone out of scope.
    return [p, pl](const Value& x) { return orvane::liftParseJSON<G, A>(p, pl, x); };
  }
  template <class A>
  static ListDecoder<Apply<G, A>> innerList(const Decoder<A>& p, const ListDecoder<A>& pl) {
    // F may read its elements through a list decoder instead of one at a time, so G's list form
    // has to travel along with inner. Without it, a G or A with a special list form would lose
    // that form inside F.
    return [p, pl](const Value& x) { return orvane::liftParseJSONList<G, A>(p, pl, x); };
  }
  template <class A>
  static Parser<platform::Compose<F, G, A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>& pl,
                                                         const Value& v) {
    // Compose adds no JSON layer of its own. With F and G both std::vector, [[1],[2,3]] is read by
    // F as the outer array, its elements by G, and the finished vector of vectors is then wrapped
    // once.
    return fmap([](Apply<F, Apply<G, A>> x) { return platform::Compose<F, G, A>{std::move(x)}; },
                orvane::liftParseJSON<F, Apply<G, A>>(inner<A>(p, pl), innerList<A>(p, pl), v));
  }
  template <class A>
  static Parser<std::vector<platform::Compose<F, G, A>>> liftParseJSONList(const Decoder<A>& p,
                                                                           const ListDecoder<A>& pl, const Value& v) {
    // Here v holds a whole list of compositions. F's list decoder decides how that list is
    // written, and the wrapping afterwards keeps the order and number of the elements.
    return fmap(
        [](std::vector<Apply<F, Apply<G, A>>> xs) {
          std::vector<platform::Compose<F, G, A>> out;
          out.reserve(xs.size());
          for (auto& x : xs) out.push_back(platform::Compose<F, G, A>{std::move(x)});
          return out;
        },
        orvane::liftParseJSONList<F, Apply<G, A>>(inner<A>(p, pl), innerList<A>(p, pl), v));
  }
};
template <class F, class G, class A>
struct FromJSON<platform::Compose<F, G, A>> {
  static Parser<platform::Compose<F, G, A>> parseJSON(const Value& v) {
    return FromJSON1<platform::ComposeTag<F, G>>::template liftParseJSON<A>(decoder<A>(), listDecoder<A>(), v);
  }
  // Defined beside parseJSON so that a list of Compose goes through F's list decoder, as it does
  // in the lifted form.
  static Parser<std::vector<platform::Compose<F, G, A>>> parseJSONList(const Value& v) {
    return FromJSON1<platform::ComposeTag<F, G>>::template liftParseJSONList<A>(decoder<A>(), listDecoder<A>(), v);
  }
};

// ---- fixed points --------------------------------------------------------------------------

// One layer of F after another, the layer read by F's lifted decoder with
// the fixed point's own decoders. Each layer counts one nesting level, so a
// functor that decodes its elements from the value it was given (Identity,
// std::optional) fails at the depth limit instead of recursing without end.
template <class F>
struct FromJSON<platform::Fix<F>> {
  static IResult<platform::Fix<F>> decode(const Value& v, const ParseContext& c) {
    using X = platform::Fix<F>;
    // The layer is decoded under ci, so the nested call for an inner Fix starts from the deeper
    // level. Passing c instead would leave the depth uncounted.
    return descending(c, [&](const ParseContext& ci) {
      // The recursion closes here: d leads back to this same decode for the elements of the layer.
      // Being static, both decoders are made once per F and not again at each layer.
      static const Decoder<X> d = decoder<X>();
      static const ListDecoder<X> dl = listDecoder<X>();
      // Layers are built from the inside out, since F's container is complete before X wraps it.
      // For [[],[[]]] with std::vector, the outer layer holds two Fix values, one with an empty
      // layer and one whose layer holds a single empty Fix: four Fix values over three levels.
      return internal::mapResult<X>(orvane::liftParseJSON<F, X>(d, dl, v).run(ci),
                                    [](Apply<F, X>&& layer) { return X(std::move(layer)); });
    });
  }
};
template <class F>
struct FromJSON<platform::Mu<F>> {
  static IResult<platform::Mu<F>> decode(const Value& v, const ParseContext& c) {
    // The whole Fix is decoded first, so the form, the failures and the depth limit are those of
    // Fix.
    return internal::mapResult<platform::Mu<F>>(decodeAt<platform::Fix<F>>(v, c),
                                                [](platform::Fix<F>&& x) { return platform::Mu<F>(std::move(x)); });
  }
};
template <class F>
struct FromJSON<platform::Nu<F>> {
  static IResult<platform::Nu<F>> decode(const Value& v, const ParseContext& c) {
    return internal::mapResult<platform::Nu<F>>(decodeAt<platform::Fix<F>>(v, c), [](platform::Fix<F>&& x) {
      // The decoded Fix becomes the seed and unFix the step that exposes one layer of it. The JSON
      // has been read completely by then, so unfolding cannot meet a decoding failure.
      return platform::Nu<F>::unfold([](const platform::Fix<F>& s) { return s.unFix(); }, std::move(x));
    });
  }
};

}  // namespace orvane
