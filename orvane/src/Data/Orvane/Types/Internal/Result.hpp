#pragma once
// Decoding outcomes: IResult keeps the path of a failure, Result only its
// message. Both are small success-or-failure computations of their own.

#include <Data/Orvane/Internal/Dependent.hpp>
#include <Data/Orvane/Types/Internal/CallError.hpp>
#include <Data/Orvane/Types/Internal/Path.hpp>

#include <platform/functional/effect.hpp>
#include <platform/core/export.hpp>
#include <platform/forms/show.hpp>

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvane {

// The failure alternatives' fields.
struct IError {
  JSONPath path;  // outermost first
  std::string message;
  friend bool operator==(const IError&, const IError&) = default;
};
namespace internal {
// A failure or none, as the templates that return or hold one name it:
// through a parameter P of theirs, so that the optional is built where
// such a template is used, not where it is parsed.
template <class P>
using MaybeError = DependentOn<P, std::optional<IError>>;
}  // namespace internal
struct Error {
  std::string message;
  friend bool operator==(const Error&, const Error&) = default;
};

// The success alternatives.
template <class T>
struct ISuccess {
  T value;
  friend bool operator==(const ISuccess&, const ISuccess&) = default;
};
template <class T>
struct Success {
  T value;
  friend bool operator==(const Success&, const Success&) = default;
};
template <class T>
ISuccess(T) -> ISuccess<T>;
template <class T>
Success(T) -> Success<T>;

namespace internal {

// A failure is held out of line, in a counted node that the library builds,
// shares and frees: an outcome is a pointer (null for a success) beside the
// value's storage, and no unit instantiates a failure's copy or destruction.
// The pointers these give are never null (so the compiler knows that a
// failure's outcome holds no value).
[[gnu::returns_nonnull]] ORVANE_API const IError* holdFailure(IError&& e);
[[gnu::returns_nonnull]] ORVANE_API const IError* holdFailure(const IError& e);
[[gnu::returns_nonnull]] ORVANE_API const Error* holdFailure(Error&& e);
[[gnu::returns_nonnull]] ORVANE_API const Error* holdFailure(const Error& e);
// A failure with the message and the empty path.
[[gnu::returns_nonnull]] ORVANE_API const IError* holdIFailure(std::string message);
// Another holder of a held failure.
[[gnu::returns_nonnull]] ORVANE_API const IError* shareFailure(const IError* e) noexcept;
[[gnu::returns_nonnull]] ORVANE_API const Error* shareFailure(const Error* e) noexcept;
ORVANE_API void dropFailure(const IError* e) noexcept;
ORVANE_API void dropFailure(const Error* e) noexcept;
// A held failure with the empty path and message: the state an outcome is
// left in when its value's construction throws.
[[gnu::returns_nonnull]] ORVANE_API const IError* vacantFailure(const IError*) noexcept;
[[gnu::returns_nonnull]] ORVANE_API const Error* vacantFailure(const Error*) noexcept;
ORVANE_API bool sameFailure(const IError& a, const IError& b) noexcept;
ORVANE_API bool sameFailure(const Error& a, const Error& b) noexcept;
[[noreturn]] ORVANE_API void throwNotSuccess();
[[noreturn]] ORVANE_API void throwNotFailure();

// A failure that an outcome adopts as it is (held by the library already).
template <class F>
struct HeldFailure {
  const F* held;
};

// GCC cannot always follow that a null failure pointer means a constructed
// value once an outcome's copies and moves are inlined into a caller, and
// warns of reading the value uninitialised on the failure's path.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// What IResult and Result share; F is the failure field, S the success
// template, Self the outcome template. Exactly one of the failure pointer
// and the value is present.
template <class F, template <class> class S, template <class> class Self, class T>
class ResultBase {
  static_assert(requires { sizeof(T); },
                "orvane: an outcome of a type that is only declared here: include its own header"
                " (include <Data/Orvane/Time.hpp> for orvane::DotNetTime and the platform's date and time"
                " types, include <platform/uuid.hpp> for platform::UUID, <platform/version.hpp> for"
                " platform::Version)");

 public:
  using value_type = T;
  using failure_type = F;

  ResultBase(F&& f) : fail_(holdFailure(std::move(f))) {}
  ResultBase(const F& f) : fail_(holdFailure(f)) {}
  ResultBase(HeldFailure<F> f) noexcept : fail_(f.held) {}
  ResultBase(S<T> s) : fail_(nullptr) { ::new (static_cast<void*>(&value_)) T(std::move(s.value)); }
  // The value built in place from the arguments.
  struct InPlace {};
  template <class... A>
  explicit ResultBase(InPlace, A&&... a) : fail_(nullptr) {
    ::new (static_cast<void*>(&value_)) T(std::forward<A>(a)...);
  }

  ResultBase(const ResultBase& o) : fail_(o.fail_ ? shareFailure(o.fail_) : nullptr) {
    if (!fail_) ::new (static_cast<void*>(&value_)) T(o.value_);
  }
  ResultBase(ResultBase&& o) noexcept(std::is_nothrow_move_constructible_v<T>)
      : fail_(o.fail_ ? shareFailure(o.fail_) : nullptr) {
    if (!fail_) ::new (static_cast<void*>(&value_)) T(std::move(o.value_));
  }
  ResultBase& operator=(const ResultBase& o) {
    if (this != &o) assign(o, [&]() -> const T& { return o.value_; });
    return *this;
  }
  ResultBase& operator=(ResultBase&& o) noexcept(std::is_nothrow_move_constructible_v<T> &&
                                                 std::is_nothrow_move_assignable_v<T>) {
    if (this != &o) assign(o, [&]() -> T&& { return std::move(o.value_); });
    return *this;
  }
  ~ResultBase() { clear(); }

  static Self<T> pure(T x) { return Self<T>(InPlace{}, std::move(x)); }

  bool isSuccess() const noexcept { return fail_ == nullptr; }
  bool isFailure() const noexcept { return fail_ != nullptr; }
  // True on a success.
  explicit operator bool() const noexcept { return isSuccess(); }
  // nullptr for the other alternative.
  const T* success() const noexcept { return fail_ ? nullptr : &value_; }
  const F* failure() const noexcept { return fail_; }
  // The value of a success; throws CallError on a failure.
  const T& value() const& {
    if (fail_) throwNotSuccess();
    return value_;
  }
  T&& value() && {
    if (fail_) throwNotSuccess();
    return std::move(value_);
  }
  const std::string& message() const {
    if (!fail_) throwNotFailure();
    return fail_->message;
  }
  // The failure shared with another outcome (of any value type); only on a
  // failure.
  HeldFailure<F> sharedFailure() const noexcept { return {shareFailure(fail_)}; }

  friend bool operator==(const ResultBase& a, const ResultBase& b)
    requires std::equality_comparable<T>
  {
    if (a.fail_ || b.fail_) return a.fail_ && b.fail_ && sameFailure(*a.fail_, *b.fail_);
    return a.value_ == b.value_;
  }

 private:
  void clear() noexcept {
    if (fail_) dropFailure(fail_);
    else value_.~T();
  }
  // Takes o's state; get gives o's value (copied or moved).
  template <class Get>
  void assign(const ResultBase& o, Get get) {
    if (o.fail_) {
      const F* f = shareFailure(o.fail_);
      clear();
      fail_ = f;
      return;
    }
    if (!fail_) {
      if constexpr (std::is_assignable_v<T&, std::invoke_result_t<Get&>>) {
        value_ = get();
        return;
      } else {
        value_.~T();
      }
    } else {
      dropFailure(fail_);
    }
    fail_ = nullptr;
    try {
      ::new (static_cast<void*>(&value_)) T(get());
    } catch (...) {
      fail_ = vacantFailure(fail_);
      throw;
    }
  }

  template <class R, class Fill>
  friend R filledResult(Fill&& fill);

  const F* fail_;
  union {
    T value_;
  };
};

// An outcome R whose value is default-constructed in its storage and filled in
// place by fill(value&), which gives a std::optional of R's failure field:
// a failure replaces the value.
template <class R, class Fill>
R filledResult(Fill&& fill) {
  R out(typename R::InPlace{});
  auto e = fill(out.value_);
  if (e) {
    const auto* f = holdFailure(std::move(*e));
    using V = typename R::value_type;
    out.value_.~V();
    out.fail_ = f;
  }
  return out;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace internal

template <class T>
class IResult : public internal::ResultBase<IError, ISuccess, IResult, T> {
  using Base = internal::ResultBase<IError, ISuccess, IResult, T>;

 public:
  using Base::Base;
  template <class U>
  using rebind = IResult<U>;

  // fail m: the empty path and the message.
  static IResult fail(std::string m) { return IResult(internal::HeldFailure<IError>{internal::holdIFailure(std::move(m))}); }
  static IResult empty() { return fail("mzero"); }
  static IResult mzero() { return fail("mzero"); }
  static IResult mempty() { return fail("mempty"); }
  // The failure's path; throws CallError on a success.
  const JSONPath& path() const {
    if (!this->isFailure()) internal::throwNotFailure();
    return this->failure()->path;
  }
};

template <class T>
class Result : public internal::ResultBase<Error, Success, Result, T> {
  using Base = internal::ResultBase<Error, Success, Result, T>;

 public:
  using Base::Base;
  template <class U>
  using rebind = Result<U>;

  static Result fail(std::string m) { return Result(Error{std::move(m)}); }
  static Result empty() { return fail("mzero"); }
  static Result mzero() { return fail("mzero"); }
  static Result mempty() { return fail("mempty"); }
};

template <class R>
concept DecodeResult = requires { typename R::value_type; } &&
                       (std::same_as<R, IResult<typename R::value_type>> ||
                        std::same_as<R, Result<typename R::value_type>>);

namespace internal {
// The same failure as another outcome type (a failure holds no value).
template <class U, DecodeResult R>
typename R::template rebind<U> passFailure(const R& r) {
  return typename R::template rebind<U>(r.sharedFailure());
}
template <template <class> class S, class X>
auto makeSuccess(X&& x) {
  return S<std::decay_t<X>>{std::forward<X>(x)};
}
template <DecodeResult R, class U>
typename R::template rebind<std::decay_t<U>> successOf(U&& x) {
  using Out = typename R::template rebind<std::decay_t<U>>;
  return Out::pure(std::forward<U>(x));
}
}  // namespace internal

// ---- Functor, Applicative, Monad --------------------------------------------

template <DecodeResult R, class F>
auto fmap(F&& f, const R& r) {
  using U = std::decay_t<std::invoke_result_t<F&, const typename R::value_type&>>;
  if (r.isFailure()) return internal::passFailure<U>(r);
  return internal::successOf<R>(std::invoke(f, *r.success()));
}

// `<$`: a success of x in place of a success's value.
template <DecodeResult R, class U>
auto replace(U&& x, const R& r) {
  using V = std::decay_t<U>;
  if (r.isFailure()) return internal::passFailure<V>(r);
  return internal::successOf<R>(std::forward<U>(x));
}

// `<*>`
template <DecodeResult RF, DecodeResult RX>
  requires std::same_as<typename RF::template rebind<int>, typename RX::template rebind<int>>
auto ap(const RF& rf, const RX& rx) {
  using U = std::decay_t<std::invoke_result_t<const typename RF::value_type&, const typename RX::value_type&>>;
  if (rf.isFailure()) return internal::passFailure<U>(rf);
  if (rx.isFailure()) return internal::passFailure<U>(rx);
  return internal::successOf<RF>(std::invoke(*rf.success(), *rx.success()));
}

template <DecodeResult RA, DecodeResult RB, class F>
  requires std::same_as<typename RA::template rebind<int>, typename RB::template rebind<int>>
auto liftA2(F&& f, const RA& ra, const RB& rb) {
  using U = std::decay_t<std::invoke_result_t<F&, const typename RA::value_type&, const typename RB::value_type&>>;
  if (ra.isFailure()) return internal::passFailure<U>(ra);
  if (rb.isFailure()) return internal::passFailure<U>(rb);
  return internal::successOf<RA>(std::invoke(f, *ra.success(), *rb.success()));
}

// `*>` and `>>`
template <DecodeResult RA, DecodeResult RB>
  requires std::same_as<typename RA::template rebind<int>, typename RB::template rebind<int>>
RB seqRight(const RA& ra, const RB& rb) {
  if (ra.isFailure()) return internal::passFailure<typename RB::value_type>(ra);
  return rb;
}

// `<*`
template <DecodeResult RA, DecodeResult RB>
  requires std::same_as<typename RA::template rebind<int>, typename RB::template rebind<int>>
RA seqLeft(const RA& ra, const RB& rb) {
  if (ra.isFailure()) return ra;
  if (rb.isFailure()) return internal::passFailure<typename RA::value_type>(rb);
  return ra;
}

// `>>=`: k gives an outcome of the same kind.
template <DecodeResult R, class K>
auto bind(const R& r, K&& k) {
  using Out = std::decay_t<std::invoke_result_t<K&, const typename R::value_type&>>;
  static_assert(DecodeResult<Out>, "bind: the function must give an outcome of the same kind");
  if (r.isFailure()) return internal::passFailure<typename Out::value_type>(r);
  return Out(std::invoke(k, *r.success()));
}

// ---- choice and monoid ---------------------------------------------------------

// `<|>`, mplus, `<>`, mappend: a if it is a success, otherwise b.
template <DecodeResult R>
R operator|(const R& a, const R& b) {
  return a.isSuccess() ? a : b;
}
template <DecodeResult R>
R mplus(const R& a, const R& b) {
  return a | b;
}
template <DecodeResult R>
R mappend(const R& a, const R& b) {
  return a | b;
}

// The first success; if there is none, the last element. Throws CallError
// for an empty sequence (a non-empty one is required).
template <DecodeResult R>
R sconcat(const std::vector<R>& rs) {
  if (rs.empty()) throw CallError("sconcat: empty sequence");
  for (const R& r : rs)
    if (r.isSuccess()) return r;
  return rs.back();
}
// The first success; otherwise (and for none) the "mempty" failure.
template <DecodeResult R>
R mconcat(const std::vector<R>& rs) {
  for (const R& r : rs)
    if (r.isSuccess()) return r;
  return R::mempty();
}
template <DecodeResult R>
R stimes(long long n, const R& r) {
  if (n < 1) throw CallError("stimes: positive multiplier expected");
  return r;
}

// `many` of a failure is a success of no values; `some` passes it on. Of a
// success both would repeat without end, so they raise CallError.
template <DecodeResult R>
auto many(const R& r) {
  using V = std::vector<typename R::value_type>;
  if (r.isSuccess()) throw CallError("many: a success repeats without end");
  return internal::successOf<R>(V());
}
template <DecodeResult R>
auto some(const R& r) {
  using V = std::vector<typename R::value_type>;
  if (r.isSuccess()) throw CallError("some: a success repeats without end");
  return internal::passFailure<V>(r);
}

// ---- Foldable: a failure holds nothing, a success its one value --------------

template <DecodeResult R, class F, class B>
B foldr(F&& f, B z, const R& r) {
  if (r.isFailure()) return z;
  return std::invoke(f, *r.success(), std::move(z));
}
template <DecodeResult R, class F, class B>
B foldrStrict(F&& f, B z, const R& r) {
  return foldr(std::forward<F>(f), std::move(z), r);
}
template <DecodeResult R, class F, class B>
B foldl(F&& f, B z, const R& r) {
  if (r.isFailure()) return z;
  return std::invoke(f, std::move(z), *r.success());
}
template <DecodeResult R, class F, class B>
B foldlStrict(F&& f, B z, const R& r) {
  return foldl(std::forward<F>(f), std::move(z), r);
}
// f gives a platform::Monoid type.
template <DecodeResult R, class F>
auto foldMap(F&& f, const R& r) {
  using M = std::decay_t<std::invoke_result_t<F&, const typename R::value_type&>>;
  if (r.isFailure()) return platform::Monoid<M>::empty();
  return M(std::invoke(f, *r.success()));
}
template <DecodeResult R, class F>
auto foldMapStrict(F&& f, const R& r) {
  using M = std::decay_t<std::invoke_result_t<F&, const typename R::value_type&>>;
  if (r.isFailure()) return platform::Monoid<M>::empty();
  return platform::Monoid<M>::combine(platform::Monoid<M>::empty(), std::invoke(f, *r.success()));
}
template <DecodeResult R>
typename R::value_type fold(const R& r) {
  using M = typename R::value_type;
  if (r.isFailure()) return platform::Monoid<M>::empty();
  return *r.success();
}
template <DecodeResult R, class F>
typename R::value_type foldr1(F&&, const R& r) {
  if (r.isFailure()) throw CallError("foldr1: empty structure");
  return *r.success();
}
template <DecodeResult R, class F>
typename R::value_type foldl1(F&&, const R& r) {
  if (r.isFailure()) throw CallError("foldl1: empty structure");
  return *r.success();
}
template <DecodeResult R>
typename R::value_type maximum(const R& r) {
  if (r.isFailure()) throw CallError("maximum: empty structure");
  return *r.success();
}
template <DecodeResult R>
typename R::value_type minimum(const R& r) {
  if (r.isFailure()) throw CallError("minimum: empty structure");
  return *r.success();
}
template <DecodeResult R>
std::vector<typename R::value_type> toList(const R& r) {
  if (r.isFailure()) return {};
  return {*r.success()};
}
template <DecodeResult R>
bool null(const R& r) noexcept {
  return r.isFailure();
}
template <DecodeResult R>
long long length(const R& r) noexcept {
  return r.isSuccess() ? 1 : 0;
}
// Whether y equals the value (y on the left of ==).
template <DecodeResult R, class Y>
bool elem(const Y& y, const R& r) {
  return r.isSuccess() && y == *r.success();
}
template <DecodeResult R>
typename R::value_type sum(const R& r) {
  using T = typename R::value_type;
  if (r.isFailure()) return T(0);
  return T(0) + *r.success();
}
template <DecodeResult R>
typename R::value_type product(const R& r) {
  using T = typename R::value_type;
  if (r.isFailure()) return T(1);
  return T(1) * *r.success();
}

// ---- Traversable -----------------------------------------------------------------

// f gives a computation of an effect (platform::Effect); a failure is the
// effect's pure of the same failure, a success the effect's map of the
// success constructor over f applied to the value.
template <DecodeResult R, class F>
auto traverse(F&& f, const R& r) {
  using FB = std::decay_t<std::invoke_result_t<F&, const typename R::value_type&>>;
  using E = platform::EffectTag<FB>;
  using B = platform::EffectValue<FB>;
  using Out = typename R::template rebind<B>;
  using Eff = platform::Effect<E>;
  if (r.isFailure()) return Eff::pure(Out(r.sharedFailure()));
  return Eff::map([](B&& b) { return Out::pure(std::move(b)); }, std::invoke(f, *r.success()));
}
template <DecodeResult R, class F>
auto mapM(F&& f, const R& r) {
  return traverse(std::forward<F>(f), r);
}
// r's value is itself a computation of an effect.
template <DecodeResult R>
auto sequenceA(const R& r) {
  return traverse([](const typename R::value_type& m) { return m; }, r);
}
template <DecodeResult R>
auto sequence(const R& r) {
  return sequenceA(r);
}

// Complete evaluation: a failure is complete once built; a success's value
// is evaluated by its own rnf when its type has one (a Value with deferred
// parts, a key map of them).
template <DecodeResult R>
void rnf(const R& r) {
  if constexpr (requires(const typename R::value_type& x) { rnf(x); }) {
    if (const auto* x = r.success()) rnf(*x);
  }
}

// ---- effects -------------------------------------------------------------------------

struct IResultEffect {};
struct ResultEffect {};

namespace internal {
template <template <class> class RT>
struct ResultEffectImpl {
  template <class X>
  using M = RT<X>;
  template <class X>
  static M<std::decay_t<X>> pure(X&& x) {
    return M<std::decay_t<X>>::pure(std::forward<X>(x));
  }
  template <class F, class A>
  static auto map(F&& f, M<A> m) -> M<std::decay_t<std::invoke_result_t<F, A&&>>> {
    using U = std::decay_t<std::invoke_result_t<F, A&&>>;
    if (m.isFailure()) return M<U>(m.sharedFailure());
    return M<U>::pure(std::forward<F>(f)(std::move(m).value()));
  }
  template <class F, class A, class Rest>
  static auto liftA2(F&& f, M<A> a, Rest&& rest)
      -> M<std::decay_t<std::invoke_result_t<F, A&&, platform::EffectValue<std::invoke_result_t<Rest>>&&>>> {
    using U = std::decay_t<std::invoke_result_t<F, A&&, platform::EffectValue<std::invoke_result_t<Rest>>&&>>;
    if (a.isFailure()) return M<U>(a.sharedFailure());
    auto b = std::forward<Rest>(rest)();
    if (b.isFailure()) return M<U>(b.sharedFailure());
    return M<U>::pure(std::forward<F>(f)(std::move(a).value(), std::move(b).value()));
  }
  template <class A, class K>
  static auto bind(M<A> m, K&& k) -> std::decay_t<std::invoke_result_t<K, A&&>> {
    using Out = std::decay_t<std::invoke_result_t<K, A&&>>;
    if (m.isFailure()) return Out(m.sharedFailure());
    return std::forward<K>(k)(std::move(m).value());
  }
};
}  // namespace internal

}  // namespace orvane

template <>
struct platform::Effect<orvane::IResultEffect> : orvane::internal::ResultEffectImpl<orvane::IResult> {};
template <>
struct platform::Effect<orvane::ResultEffect> : orvane::internal::ResultEffectImpl<orvane::Result> {};
template <class X>
struct platform::EffectTagOf<orvane::IResult<X>> {
  using type = orvane::IResultEffect;
  using value = X;
};
template <class X>
struct platform::EffectTagOf<orvane::Result<X>> {
  using type = orvane::ResultEffect;
  using value = X;
};

// IError [Key "a"] "x", ISuccess 1, Error "x", Success (-1); parenthesised at
// precedence 11 and above.
template <class T>
struct platform::Show<orvane::IResult<T>> {
  static void showsPrec(int prec, const orvane::IResult<T>& r, std::string& out) {
    if (const orvane::IError* e = r.failure()) {
      platform::ShowCon("IError", prec, out)
          .argWith([&](std::string& o) { platform::showsPrec(0, e->path, o); })
          .argWith([&](std::string& o) { orvane::showQuoted(e->message, o); })
          .done();
    } else {
      platform::ShowCon("ISuccess", prec, out).arg(*r.success()).done();
    }
  }
};
template <class T>
struct platform::Show<orvane::Result<T>> {
  static void showsPrec(int prec, const orvane::Result<T>& r, std::string& out) {
    if (const orvane::Error* e = r.failure()) {
      platform::ShowCon("Error", prec, out).argWith([&](std::string& o) { orvane::showQuoted(e->message, o); }).done();
    } else {
      platform::ShowCon("Success", prec, out).arg(*r.success()).done();
    }
  }
};
