#pragma once
// Generators: `Gen<T>` is a shared, immutable function of a seed and a size.
//
// Seed flow (fixed, replays depend on it):
//   bind(m, k)        m on left(r), k(a) on right(r)
//   ap / liftA2       first on left(r), second on left(right(r))
//   fmap, sized, resize, scale, replace, seqRight, seqLeft, mfix: r unchanged
//   variant(k, g)     g on integerVariant(k, r)
// A chain of liftA2 steps (a list built element by element) runs element i
// on left(s_i) with s_0 = r and s_(i+1) = left(right(s_i)).
//
// Misuse errors (negative size, empty alternatives, bad weights) are raised
// as ErrorCall when the generator runs, never when it is built.

#include "Exception.hpp"
#include "Random.hpp"

#include <platform/functional/effect.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/functional/lazy.hpp>
#include <platform/containers/lazylist.hpp>
#include <platform/forms/show.hpp>
#include <platform/detail/stdalgo.hpp>
#include <platform/detail/stdmemory.hpp>

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace assayon {

template <class T>
class Gen;

namespace internal {
template <class T>
struct IsGen : std::false_type {};
template <class T>
struct IsGen<Gen<T>> : std::true_type {};
}  // namespace internal

template <class G>
concept IsGen = internal::IsGen<std::remove_cvref_t<G>>::value;

template <class T>
class Gen {
 public:
  using value_type = T;
  using Fn = std::function<T(const AssayonGen&, long long)>;

  // MkGen: a generator from its function of (seed, size).
  template <class F>
    requires(std::is_invocable_r_v<T, const F&, const AssayonGen&, long long> && !IsGen<F>)
  explicit Gen(F f) : fn_(std::make_shared<const Fn>(std::move(f))) {}

  // unGen: the value on (r, n).
  T unGen(const AssayonGen& r, long long n) const { return (*fn_)(r, n); }
  T operator()(const AssayonGen& r, long long n) const { return (*fn_)(r, n); }

 private:
  std::shared_ptr<const Fn> fn_;
};

template <class F>
auto MkGen(F f) {
  using T = std::decay_t<std::invoke_result_t<const F&, const AssayonGen&, long long>>;
  return Gen<T>(std::move(f));
}

template <class G>
using GenValue = typename std::remove_cvref_t<G>::value_type;

// ---- running and sizing -----------------------------------------------------------

[[noreturn]] ASSAYON_API void raiseNegativeSize();

template <class F>
auto sized(F f) {
  using G = std::invoke_result_t<const F&, long long>;
  return Gen<GenValue<G>>([f = std::move(f)](const AssayonGen& r, long long n) { return f(n).unGen(r, n); });
}

ASSAYON_API Gen<long long> getSize();

template <class T>
Gen<T> resize(long long m, Gen<T> g) {
  return Gen<T>([m, g = std::move(g)](const AssayonGen& r, long long) {
    if (m < 0) raiseNegativeSize();
    return g.unGen(r, m);
  });
}

template <class F, class T>
Gen<T> scale(F f, Gen<T> g) {
  return Gen<T>([f = std::move(f), g = std::move(g)](const AssayonGen& r, long long n) {
    const long long m = f(n);
    if (m < 0) raiseNegativeSize();
    return g.unGen(r, m);
  });
}

// g on the seed perturbed by k (any integral type, or a big integer).
template <class K, class T>
Gen<T> variant(K k, Gen<T> g) {
  return Gen<T>([k = std::move(k), g = std::move(g)](const AssayonGen& r, long long n) {
    return g.unGen(integerVariant(k, r), n);
  });
}

// ---- mapping, combining and sequencing ----------------------------------------------

template <class F, class T>
auto fmap(F f, Gen<T> g) {
  using U = std::decay_t<std::invoke_result_t<const F&, T&&>>;
  return Gen<U>([f = std::move(f), g = std::move(g)](const AssayonGen& r, long long n) { return f(g.unGen(r, n)); });
}

// `<$`: x; g is not run.
template <class X, class T>
Gen<std::decay_t<X>> replace(X x, const Gen<T>&) {
  return Gen<std::decay_t<X>>([x = std::move(x)](const AssayonGen&, long long) { return x; });
}

template <class X>
Gen<std::decay_t<X>> pure(X x) {
  return Gen<std::decay_t<X>>([x = std::move(x)](const AssayonGen&, long long) { return x; });
}

template <class F, class A, class B>
auto liftA2(F f, Gen<A> ga, Gen<B> gb) {
  using C = std::decay_t<std::invoke_result_t<const F&, A&&, B&&>>;
  return Gen<C>([f = std::move(f), ga = std::move(ga), gb = std::move(gb)](const AssayonGen& r, long long n) {
    A a = ga.unGen(left(r), n);
    B b = gb.unGen(left(right(r)), n);
    return f(std::move(a), std::move(b));
  });
}

// `<*>`: gf on left(r) applied to gx on left(right(r)).
template <class FT, class A>
auto ap(Gen<FT> gf, Gen<A> gx) {
  return liftA2([](FT f, A a) { return f(std::move(a)); }, std::move(gf), std::move(gx));
}

// `*>` and `>>`: gb on r; ga is never run.
template <class A, class B>
Gen<B> seqRight(const Gen<A>&, Gen<B> gb) {
  return gb;
}
// `<*`: ga on r; gb is never run.
template <class A, class B>
Gen<A> seqLeft(Gen<A> ga, const Gen<B>&) {
  return ga;
}

// `>>=`: m on left(r), then k(a) on right(r).
template <class A, class K>
auto bind(Gen<A> m, K k) {
  using G = std::invoke_result_t<const K&, A&&>;
  using B = GenValue<G>;
  return Gen<B>([m = std::move(m), k = std::move(k)](const AssayonGen& r, long long n) {
    return k(m.unGen(left(r), n)).unGen(right(r), n);
  });
}

// The value a = f(a) on (r, n): f receives the value being defined as a cell
// that may be captured but not read before the generator has produced it
// (reading it early raises an error).
template <class T, class F>
Gen<T> mfix(F f) {
  return Gen<T>([f = std::move(f)](const AssayonGen& r, long long n) {
    auto made = std::make_shared<std::optional<T>>();
    platform::Lazy<T> self([made]() -> T {
      if (!*made) throw ErrorCall("Test.Assayon.mfix: value used before it was defined");
      return **made;
    });
    T v = f(self).unGen(r, n);
    *made = v;
    return v;
  });
}

// ---- the effect point: traversals run in Gen -------------------------------------

struct GenEffect {};

}  // namespace assayon

template <class X>
struct platform::EffectTagOf<assayon::Gen<X>> {
  using type = assayon::GenEffect;
  using value = X;
};

template <>
struct platform::Effect<assayon::GenEffect> {
  template <class X>
  using M = assayon::Gen<X>;

  template <class X>
  static M<std::decay_t<X>> pure(X&& x) {
    return assayon::pure(std::forward<X>(x));
  }
  template <class F, class A>
  static auto map(F&& f, M<A> m) {
    return assayon::fmap(std::forward<F>(f), std::move(m));
  }
  template <class F, class A, class Rest>
  static auto liftA2(F&& f, M<A> a, Rest&& rest) {
    return assayon::liftA2(std::forward<F>(f), std::move(a), std::forward<Rest>(rest)());
  }
  template <class A, class K>
  static auto bind(M<A> m, K&& k) {
    return assayon::bind(std::move(m), std::forward<K>(k));
  }
  // The element chain: step i on left(s_i), s_(i+1) = left(right(s_i)).
  template <class B, class Step>
  static M<std::vector<B>> sequenceN(std::size_t count, Step& step) {
    std::vector<M<B>> gens;
    gens.reserve(count);
    for (std::size_t i = 0; i < count; ++i) gens.push_back(step(i));
    return M<std::vector<B>>([gens = std::move(gens)](const assayon::AssayonGen& r, long long n) {
      std::vector<B> out;
      out.reserve(gens.size());
      assayon::AssayonGen s = r;
      for (const auto& g : gens) {
        out.push_back(g.unGen(left(s), n));
        s = left(right(s));
      }
      return out;
    });
  }
};

namespace assayon {

// ---- running from outside ------------------------------------------------------------

template <class T>
T generate(const Gen<T>& g) {
  return g.unGen(newAssayonGen(), 30);
}

// 11 values at the sizes 0, 2, ..., 20 on the element chain of a fresh seed.
template <class T>
std::vector<T> sample_(const Gen<T>& g) {
  std::vector<T> out;
  out.reserve(11);
  AssayonGen s = newAssayonGen();
  for (long long i = 0; i <= 10; ++i) {
    out.push_back(g.unGen(left(s), 2 * i));
    s = left(right(s));
  }
  return out;
}

// Writes each value of sample_ with its line feed to standard output.
template <class T>
void sample(const Gen<T>& g) {
  for (const T& x : sample_(g)) {
    std::string line = platform::show(x);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  std::fflush(stdout);
}

// ---- range choice ---------------------------------------------------------------------

// The bounded draw of m on r: uniform in 0..m, successor dropped.
inline std::uint64_t boundedDraw(std::uint64_t m, const AssayonGen& r) { return genWord64R(m, r).first; }

ASSAYON_API Gen<std::uint64_t> chooseUpTo(std::uint64_t m);

namespace internal {
inline std::uint64_t drawWord64(std::uint64_t lo, std::uint64_t hi, const AssayonGen& r) {
  return lo <= hi ? lo + boundedDraw(hi - lo, r) : hi + boundedDraw(lo - hi, r);
}
inline std::int64_t drawInt64(std::int64_t lo, std::int64_t hi, const AssayonGen& r) {
  const auto ul = static_cast<std::uint64_t>(lo), uh = static_cast<std::uint64_t>(hi);
  const std::uint64_t v = lo <= hi ? ul + boundedDraw(uh - ul, left(r)) : uh + boundedDraw(ul - uh, left(r));
  return static_cast<std::int64_t>(v);
}
// An arbitrary-precision draw in [lo, hi] (lo <= hi) on r: mask and reject
// over 64-bit words, least significant word first.
ASSAYON_API platform::Integer drawInteger(const platform::Integer& lo, const platform::Integer& hi, AssayonGen r);
ASSAYON_API platform::Integer chooseIntegerOn(const platform::Integer& lo, const platform::Integer& hi,
                                              const AssayonGen& r);
}  // namespace internal

// The generators of a fixed range (compiled once, in Gen.cpp).
ASSAYON_API Gen<std::uint64_t> chooseWord64(std::pair<std::uint64_t, std::uint64_t> b);
ASSAYON_API Gen<std::int64_t> chooseInt64(std::pair<std::int64_t, std::int64_t> b);
ASSAYON_API Gen<long long> chooseInt(std::pair<long long, long long> b);
ASSAYON_API Gen<platform::Integer> chooseInteger(std::pair<platform::Integer, platform::Integer> b);

// Enumerations: positions as machine integers, with bounds where the type
// has them. Given for bool, char32_t, the integer types, std::strong_ordering
// and described enumerations (see Arbitrary.hpp).
template <class T, class = void>
struct Enumerable;

template <>
struct Enumerable<bool> {
  static long long fromEnum(bool b) { return b ? 1 : 0; }
  static bool toEnum(long long i) { return i != 0; }
  static constexpr bool minBound = false, maxBound = true;
};
template <>
struct Enumerable<char32_t> {
  static long long fromEnum(char32_t c) { return static_cast<long long>(c); }
  static char32_t toEnum(long long i) { return static_cast<char32_t>(i); }
  static constexpr char32_t minBound = 0, maxBound = 0x10FFFF;
};
template <std::integral T>
  requires(!std::is_same_v<T, bool> && !std::is_same_v<T, char32_t> && sizeof(T) <= 8)
struct Enumerable<T> {
  static long long fromEnum(T x) { return static_cast<long long>(x); }
  static T toEnum(long long i) { return static_cast<T>(i); }
  static constexpr T minBound = std::numeric_limits<T>::min(), maxBound = std::numeric_limits<T>::max();
};

template <class T>
Gen<T> chooseEnum(std::pair<T, T> b) {
  using E = Enumerable<T>;
  const long long lo = E::fromEnum(b.first), hi = E::fromEnum(b.second);
  return Gen<T>([lo, hi](const AssayonGen& r, long long) {
    return E::toEnum(static_cast<long long>(internal::drawInt64(lo, hi, r)));
  });
}

// By T's bounds: the Int64 path (on left(r)), the Word64 path (on r) or a
// big-integer draw.
template <class T>
Gen<T> chooseBoundedIntegral(std::pair<T, T> b) {
  return Gen<T>([b](const AssayonGen& r, long long) -> T {
    if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) <= 8) {
      return static_cast<T>(internal::drawInt64(b.first, b.second, r));
    } else if constexpr (std::is_integral_v<T> && sizeof(T) < 8) {
      return static_cast<T>(internal::drawInt64(static_cast<std::int64_t>(b.first), static_cast<std::int64_t>(b.second), r));
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 8) {
      return static_cast<T>(internal::drawWord64(b.first, b.second, r));
    } else {
      return internal::chooseIntegerOn(platform::Integer(b.first), platform::Integer(b.second), r).template wrapTo<T>();
    }
  });
}

// ---- the random-number interface's typed draws ------------------------------------

// `Random<T>` gives randomR((lo, hi), r) and random(r), each a (value,
// successor) pair; choose and chooseAny keep the value.
template <class T, class = void>
struct Random;

template <std::integral T>
struct Random<T> {
  static std::pair<T, AssayonGen> randomR(std::pair<T, T> b, const AssayonGen& r) {
    const T lo = std::min(b.first, b.second), hi = std::max(b.first, b.second);
    using U = std::make_unsigned_t<std::conditional_t<std::is_same_v<T, bool>, unsigned char, T>>;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<U>(static_cast<U>(hi) - static_cast<U>(lo)));
    auto [v, g] = genWord64R(span, r);
    return {static_cast<T>(static_cast<U>(static_cast<U>(lo) + static_cast<U>(v))), g};
  }
  static std::pair<T, AssayonGen> random(const AssayonGen& r) {
    return randomR({std::numeric_limits<T>::min(), std::numeric_limits<T>::max()}, r);
  }
};
template <>
struct Random<bool> {
  static std::pair<bool, AssayonGen> randomR(std::pair<bool, bool> b, const AssayonGen& r) {
    if (b.first == b.second) return {b.first, genWord64(r).second};
    auto [v, g] = genWord64R(1, r);
    return {v != 0, g};
  }
  static std::pair<bool, AssayonGen> random(const AssayonGen& r) { return randomR({false, true}, r); }
};
template <std::floating_point T>
struct Random<T> {
  // lo + u·(hi − lo) with u uniform over the multiples of 2^-53 in [0, 1].
  static std::pair<T, AssayonGen> randomR(std::pair<T, T> b, const AssayonGen& r) {
    auto [w, g] = genWord64(r);
    const double u = static_cast<double>(w >> 11) / 9007199254740992.0;
    const double lo = static_cast<double>(b.first), hi = static_cast<double>(b.second);
    return {static_cast<T>(lo + u * (hi - lo)), g};
  }
  static std::pair<T, AssayonGen> random(const AssayonGen& r) { return randomR({T(0), T(1)}, r); }
};
template <>
struct Random<platform::Integer> {
  static std::pair<platform::Integer, AssayonGen> randomR(std::pair<platform::Integer, platform::Integer> b,
                                                          const AssayonGen& r) {
    const bool ordered = b.first <= b.second;
    const platform::Integer& lo = ordered ? b.first : b.second;
    const platform::Integer& hi = ordered ? b.second : b.first;
    return {internal::drawInteger(lo, hi, r), right(r)};
  }
};

template <class T>
Gen<T> choose(std::pair<T, T> b) {
  return Gen<T>([b](const AssayonGen& r, long long) { return Random<T>::randomR(b, r).first; });
}
template <class T>
Gen<T> chooseAny() {
  return Gen<T>([](const AssayonGen& r, long long) { return Random<T>::random(r).first; });
}

// ---- lists and filtering ----------------------------------------------------------------

// max(k, 0) values of the element chain, all at the running size.
template <class T>
Gen<std::vector<T>> vectorOf(long long k, Gen<T> g) {
  return Gen<std::vector<T>>([k, g = std::move(g)](const AssayonGen& r, long long n) {
    std::vector<T> out;
    if (k <= 0) return out;
    out.reserve(static_cast<std::size_t>(std::min<long long>(k, 1 << 20)));
    AssayonGen s = r;
    for (long long i = 0; i < k; ++i) {
      out.push_back(g.unGen(left(s), n));
      s = left(right(s));
    }
    return out;
  });
}

namespace internal {
template <class T>
platform::LazyList<T> elementChain(Gen<T> g, AssayonGen s, long long n) {
  using L = platform::LazyList<T>;
  T head = g.unGen(left(s), n);
  return L::cons(std::move(head), typename L::Tail([g = std::move(g), s, n]() {
                   return elementChain(g, left(right(s)), n);
                 }));
}
}  // namespace internal

// The unbounded element chain, produced on demand.
template <class T>
Gen<platform::LazyList<T>> infiniteListOf(Gen<T> g) {
  return Gen<platform::LazyList<T>>(
      [g = std::move(g)](const AssayonGen& r, long long n) { return internal::elementChain(g, r, n); });
}

// Length from chooseInt((0, n)) on left(r), the elements on right(r).
template <class T>
Gen<std::vector<T>> listOf(Gen<T> g) {
  return Gen<std::vector<T>>([g = std::move(g)](const AssayonGen& r, long long n) {
    const long long k = internal::drawInt64(0, n, left(r));
    return vectorOf(k, g).unGen(right(r), n);
  });
}
template <class T>
Gen<std::vector<T>> listOf1(Gen<T> g) {
  return Gen<std::vector<T>>([g = std::move(g)](const AssayonGen& r, long long n) {
    const long long k = internal::drawInt64(1, std::max<long long>(1, n), left(r));
    return vectorOf(k, g).unGen(right(r), n);
  });
}

namespace internal {
// suchThatMaybe with the generator as any callable of (seed, size).
template <class G, class P>
auto suchThatMaybeOn(const G& g, const P& p, AssayonGen s, long long n)
    -> std::optional<std::decay_t<std::invoke_result_t<const G&, const AssayonGen&, long long>>> {
  if (n < 0) return std::nullopt;
  // The sizes n .. 2n; 2n is formed without overflow.
  const platform::detail::Int128 last = static_cast<platform::detail::Int128>(n) * 2;
  for (platform::detail::Int128 m = n;; ++m) {
    auto x = g(left(s), static_cast<long long>(m));
    if (p(x)) return x;
    if (m + 1 > last) return std::nullopt;
    s = right(s);
  }
}
// suchThat likewise: pass j on left(s_j) at size n + j, s_(j+1) = right(s_j).
template <class G, class P>
auto suchThatOn(const G& g, const P& p, AssayonGen s, long long n) {
  for (;;) {
    if (auto x = suchThatMaybeOn(g, p, left(s), n)) return std::move(*x);
    if (n == std::numeric_limits<long long>::max()) raiseNegativeSize();
    ++n;
    if (n < 0) raiseNegativeSize();
    s = right(s);
  }
}
}  // namespace internal

template <class T, class P>
Gen<std::optional<T>> suchThatMaybe(Gen<T> g, P p) {
  return Gen<std::optional<T>>([g = std::move(g), p = std::move(p)](const AssayonGen& r, long long n) {
    return internal::suchThatMaybeOn(g, p, r, n);
  });
}

// Retries without limit, one size larger per failed pass.
template <class T, class P>
Gen<T> suchThat(Gen<T> g, P p) {
  return Gen<T>([g = std::move(g), p = std::move(p)](const AssayonGen& r, long long n) {
    return internal::suchThatOn(g, p, r, n);
  });
}

template <class T, class F>
auto suchThatMap(Gen<T> g, F f) {
  using O = std::decay_t<std::invoke_result_t<const F&, T&&>>;
  using U = typename O::value_type;
  return fmap([](O o) -> U { return std::move(*o); },
              suchThat(fmap(std::move(f), std::move(g)), [](const O& o) { return o.has_value(); }));
}

// ---- choosing among elements and generators ---------------------------------------

template <class T>
Gen<T> elements(std::vector<T> xs) {
  return Gen<T>([xs = std::move(xs)](const AssayonGen& r, long long) {
    if (xs.empty()) throw ErrorCall("Assayon.elements used with empty list");
    return xs[static_cast<std::size_t>(internal::drawInt64(0, static_cast<std::int64_t>(xs.size()) - 1, r))];
  });
}
template <class T>
Gen<T> elements(std::initializer_list<T> xs) {
  return elements(std::vector<T>(xs));
}

// The prefix length of growingElements for k elements at size n.
ASSAYON_API std::size_t growingPrefix(std::size_t k, long long n);

template <class T>
Gen<T> growingElements(std::vector<T> xs) {
  return Gen<T>([xs = std::move(xs)](const AssayonGen& r, long long n) {
    if (xs.empty()) throw ErrorCall("Assayon.growingElements used with empty list");
    const std::size_t k = growingPrefix(xs.size(), n);
    return xs[static_cast<std::size_t>(internal::drawInt64(0, static_cast<std::int64_t>(k) - 1, r))];
  });
}

template <class T>
Gen<T> oneof(std::vector<Gen<T>> gs) {
  return Gen<T>([gs = std::move(gs)](const AssayonGen& r, long long n) {
    if (gs.empty()) throw ErrorCall("Assayon.oneof used with empty list");
    const auto i = internal::drawInt64(0, static_cast<std::int64_t>(gs.size()) - 1, left(r));
    return gs[static_cast<std::size_t>(i)].unGen(right(r), n);
  });
}
template <class T>
Gen<T> oneof(std::initializer_list<Gen<T>> gs) {
  return oneof(std::vector<Gen<T>>(gs));
}

namespace internal {
// Checks the weights in order and returns their sum; refuses a sum beyond
// the largest Int instead of letting it wrap.
ASSAYON_API long long frequencyTotal(const std::vector<long long>& weights);
}  // namespace internal

template <class T>
Gen<T> frequency(std::vector<std::pair<long long, Gen<T>>> xs) {
  std::vector<long long> weights;
  weights.reserve(xs.size());
  for (const auto& x : xs) weights.push_back(x.first);
  return Gen<T>([xs = std::move(xs), weights = std::move(weights)](const AssayonGen& r, long long n) {
    const long long tot = internal::frequencyTotal(weights);
    long long t = internal::drawInt64(1, tot, left(r));
    for (const auto& [w, g] : xs) {
      if (t <= w) return g.unGen(right(r), n);
      t -= w;
    }
    throw ErrorCall("Assayon.pick used with empty list");
  });
}
template <class T>
Gen<T> frequency(std::initializer_list<std::pair<long long, Gen<T>>> xs) {
  return frequency(std::vector<std::pair<long long, Gen<T>>>(xs));
}

// A permutation: one key per element from the element chain on left(r),
// then a stable sort by key.
namespace internal {
// The positions of n elements in their shuffled order on r (the keys and
// the sort, compiled once in Gen.cpp).
ASSAYON_API std::vector<std::size_t> shuffleOrder(std::size_t n, const AssayonGen& r);
}  // namespace internal
template <class T>
Gen<std::vector<T>> shuffle(std::vector<T> xs) {
  return Gen<std::vector<T>>([xs = std::move(xs)](const AssayonGen& r, long long) {
    std::vector<T> out;
    out.reserve(xs.size());
    for (std::size_t i : internal::shuffleOrder(xs.size(), r)) out.push_back(xs[i]);
    return out;
  });
}

// Each element kept on a coin drawn on left(left(s_i)).
template <class T>
Gen<std::vector<T>> sublistOf(std::vector<T> xs) {
  return Gen<std::vector<T>>([xs = std::move(xs)](const AssayonGen& r, long long) {
    std::vector<T> out;
    AssayonGen s = r;
    for (const T& x : xs) {
      if (internal::drawInt64(0, 1, left(s)) != 0) out.push_back(x);
      s = left(right(s));
    }
    return out;
  });
}

}  // namespace assayon
