#pragma once
// Wrappers of functions, containers and arrows (record forms as printed):
//
//   Endo<A>                 a function from A to A (field appEndo); the
//                           monoid of composition, mappend(f, g) running g
//                           first, the identity its empty value; no printed form
//   Alt<F, A>               an F of A (getAlt), F a tag of <platform/core/tags.hpp>,
//                           to be combined by F's choice; "Alt {getAlt = ..}"
//   WrappedMonad<M, A>      an M of A (unwrapMonad); "WrapMonad {unwrapMonad = ..}"
//   WrappedArrow<Ar, B, C>  Ar's arrow from B to C, Ar::apply2<B, C>
//                           (unwrapArrow); "WrapArrow {unwrapArrow = ..}"

#include <platform/functional/monoid.hpp>
#include <platform/forms/show.hpp>

#include <functional>
#include <string>
#include <utility>

namespace platform {

template <class A>
struct Endo {
  std::function<A(A)> appEndo;
};
template <class F, class A>
struct Alt {
  typename F::template apply<A> getAlt;
  friend bool operator==(const Alt&, const Alt&) = default;
};
template <class M, class A>
struct WrappedMonad {
  typename M::template apply<A> unwrapMonad;
  friend bool operator==(const WrappedMonad&, const WrappedMonad&) = default;
};
template <class Ar, class B, class C>
struct WrappedArrow {
  typename Ar::template apply2<B, C> unwrapArrow;
};

template <class A>
struct Monoid<Endo<A>> {
  static Endo<A> empty() {
    return {[](A x) { return x; }};
  }
  static Endo<A> combine(Endo<A> f, const Endo<A>& g) {
    return {[f = std::move(f.appEndo), g = g.appEndo](A x) { return f(g(std::move(x))); }};
  }
};

template <class F, class A>
struct Show<Alt<F, A>> {
  static void showsPrec(int prec, const Alt<F, A>& w, std::string& out) {
    ShowRecord("Alt", prec, out).field("getAlt", w.getAlt).done();
  }
};
template <class M, class A>
struct Show<WrappedMonad<M, A>> {
  static void showsPrec(int prec, const WrappedMonad<M, A>& w, std::string& out) {
    ShowRecord("WrapMonad", prec, out).field("unwrapMonad", w.unwrapMonad).done();
  }
};
template <class Ar, class B, class C>
struct Show<WrappedArrow<Ar, B, C>> {
  static void showsPrec(int prec, const WrappedArrow<Ar, B, C>& w, std::string& out) {
    ShowRecord("WrapArrow", prec, out).field("unwrapArrow", w.unwrapArrow).done();
  }
};

}  // namespace platform
