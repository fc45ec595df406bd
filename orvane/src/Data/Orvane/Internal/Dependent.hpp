#pragma once
// A type named through a template parameter. In a template, a variable of a
// fixed library type (a std::vector<Value>, an outcome) makes the compiler
// complete that type, and build the members it calls, where the template is
// defined, in every unit that includes it; named as DependentOn<P, T> (P a
// parameter of the template) it is left until the template is used.

namespace orvane::internal {

template <class P, class T>
struct DependentOnType {
  using type = T;
};
template <class P, class T>
using DependentOn = typename DependentOnType<P, T>::type;

}  // namespace orvane::internal
