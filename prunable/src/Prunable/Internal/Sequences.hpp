// Filterable and prunable sequences: std::vector, std::deque, std::list,
// ZipList, Vector and Seq, positions from 0.
//
// The pure operations make one pass and build the result at once: a
// std::vector result reserves the input's length (one allocation), a Vector
// result is one block of the input's length of which the kept prefix is
// built. The effectful ones run the element steps in order through the
// effect's loop (platform::sequenceStepsIn), then keep the present results.

// A part of <Prunable.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Prunable.hpp>
#ifndef PRUNABLE_INTERNAL_SEQUENCES_HPP
#define PRUNABLE_INTERNAL_SEQUENCES_HPP

#include <platform/functional/functors.hpp>
#include <platform/functional/seq_interfaces.hpp>
#include <platform/containers/vector.hpp>

#include <Data/Functor/WithIndex/Instances.hpp>

#include <iterator>
#include <vector>

namespace prunable::internal {

// Builders of a sequence of B from at most `bound` pushes.
template <class F>
struct BuildVia {
  template <class B, class Fill>
  static auto build(std::size_t bound, Fill&& fill) {
    std::vector<B> out;
    out.reserve(bound);
    fill([&](auto&& b) { out.push_back(std::forward<decltype(b)>(b)); });
    return platform::fromVectorAs<F>(std::move(out));
  }
};
struct BuildStdVector {
  template <class B, class Fill>
  static std::vector<B> build(std::size_t bound, Fill&& fill) {
    std::vector<B> out;
    out.reserve(bound);
    fill([&](auto&& b) { out.push_back(std::forward<decltype(b)>(b)); });
    return out;
  }
};
template <class F>
struct BuildNoReserve {
  template <class B, class Fill>
  static auto build(std::size_t, Fill&& fill) {
    platform::Apply<F, B> out;
    fill([&](auto&& b) { out.push_back(std::forward<decltype(b)>(b)); });
    return out;
  }
};
struct BuildVector {
  template <class B, class Fill>
  static platform::Vector<B> build(std::size_t bound, Fill&& fill) {
    return platform::Vector<B>::collect(bound, std::forward<Fill>(fill));
  }
};
struct BuildSeq {
  template <class B, class Fill>
  static platform::Seq<B> build(std::size_t bound, Fill&& fill) {
    return platform::Seq<B>::fromList(BuildStdVector::build<B>(bound, std::forward<Fill>(fill)));
  }
};

template <class G, class... Args>
using OptionalResult = typename OptionalArg<std::decay_t<std::invoke_result_t<G&, const Args&...>>>::type;

template <class X>
std::size_t sizeOf(const X& x) {
  return static_cast<std::size_t>(std::size(x));
}

// Every interface of a sequence tag F whose containers are ranges.
template <class F, class Build>
struct SequenceRecords {
  using FunctorBase = platform::Functor<F>;
  using TraversableBase = platform::Traversable<F>;
  using FunctorWithIndexBase = platform::FunctorWithIndex<F>;
  using TraversableWithIndexBase = platform::TraversableWithIndex<F>;
  using Index = long long;

  template <class G, class X>
  static auto imapMaybe(G&& g, const X& x) {
    using B = OptionalResult<G, long long, ElemFor<X>>;
    return Build::template build<B>(sizeOf(x), [&](auto&& put) {
      long long i = 0;
      for (const auto& a : x)
        if (auto r = g(i++, a)) put(std::move(*r));
    });
  }
  template <class G, class X>
  static auto mapMaybe(G&& g, const X& x) {
    using B = OptionalResult<G, ElemFor<X>>;
    return Build::template build<B>(sizeOf(x), [&](auto&& put) {
      for (const auto& a : x)
        if (auto r = g(a)) put(std::move(*r));
    });
  }
  template <class X>
  static auto catMaybes(const X& x) {
    using B = typename OptionalArg<ElemFor<X>>::type;
    return Build::template build<B>(sizeOf(x), [&](auto&& put) {
      for (const auto& o : x)
        if (o) put(*o);
    });
  }
  template <class P, class X>
  static auto filter(P&& p, const X& x) {
    return Build::template build<ElemFor<X>>(sizeOf(x), [&](auto&& put) {
      for (const auto& a : x)
        if (p(a)) put(a);
    });
  }
  template <class P, class X>
  static auto ifilter(P&& p, const X& x) {
    return Build::template build<ElemFor<X>>(sizeOf(x), [&](auto&& put) {
      long long i = 0;
      for (const auto& a : x)
        if (p(i++, a)) put(a);
    });
  }

  // g(i, x_i) for every position in order, then the present results kept.
  template <class E, class G, class X>
  static auto ipruneIn(G&& g, const X& x) {
    using A = ElemFor<X>;
    using O = platform::EffectValue<std::invoke_result_t<G&, long long, const A&>>;
    using B = typename OptionalArg<O>::type;
    std::vector<const A*> ps;
    ps.reserve(sizeOf(x));
    for (const auto& a : x) ps.push_back(&a);
    auto steps = platform::sequenceStepsIn<E, O>(
        ps.size(), [&](std::size_t i) { return g(static_cast<long long>(i), *ps[i]); });
    return platform::Effect<E>::map(KeepPresent<O, B>{}, std::move(steps));
  }
  // The present results, in order: one type per result type, not per step.
  template <class O, class B>
  struct KeepPresent {
    auto operator()(std::vector<O>&& rs) const {
      return Build::template build<B>(rs.size(), [&](auto&& put) {
        for (auto& r : rs)
          if (r) put(std::move(*r));
      });
    }
  };
  template <class E, class G, class X>
  static auto pruneIn(G&& g, const X& x) {
    return ipruneIn<E>([&](long long, const auto& a) { return g(a); }, x);
  }
};

}  // namespace prunable::internal

namespace prunable {

#define PRUNABLE_SEQUENCE_(TAG, BUILD)                                                      \
  template <>                                                                               \
  struct Filterable<TAG> : internal::SequenceRecords<TAG, BUILD> {};                        \
  template <>                                                                               \
  struct Prunable<TAG> : internal::SequenceRecords<TAG, BUILD> {                            \
    using FilterableBase = Filterable<TAG>;                                                 \
  };                                                                                        \
  template <>                                                                               \
  struct FilterableWithIndex<TAG> : internal::SequenceRecords<TAG, BUILD> {                 \
    using FilterableBase = Filterable<TAG>;                                                 \
  };                                                                                        \
  template <>                                                                               \
  struct PrunableWithIndex<TAG> : internal::SequenceRecords<TAG, BUILD> {                   \
    using PrunableBase = Prunable<TAG>;                                                     \
  };

PRUNABLE_SEQUENCE_(platform::StdVectorTag, internal::BuildStdVector)
PRUNABLE_SEQUENCE_(platform::StdDequeTag, internal::BuildNoReserve<platform::StdDequeTag>)
PRUNABLE_SEQUENCE_(platform::StdListTag, internal::BuildNoReserve<platform::StdListTag>)
PRUNABLE_SEQUENCE_(platform::ZipListTag, internal::BuildVia<platform::ZipListTag>)
PRUNABLE_SEQUENCE_(platform::SeqTag, internal::BuildSeq)
// The position-aware bases of the boxed vector are keyedwalk's records.
PRUNABLE_SEQUENCE_(platform::VectorTag, internal::BuildVector)
#undef PRUNABLE_SEQUENCE_

static_assert(std::is_same_v<PrunableWithIndex<platform::VectorTag>::TraversableWithIndexBase,
                             keyedwalk::TraversableWithIndexVector>);

}  // namespace prunable

#endif  // PRUNABLE_INTERNAL_SEQUENCES_HPP
