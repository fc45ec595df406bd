#pragma once
// std::deque and std::list declared for headers that only name them (the
// tags): with libstdc++ (outside its debug mode, where the containers are
// wrappers of another name) the class templates are declared in the
// namespaces the library defines them in, so <deque> and <list> are not
// parsed; otherwise their headers are included. The default allocator
// argument comes with the definitions, so a name written here spells it.

#include <cstddef>

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_DEBUG)
namespace std _GLIBCXX_VISIBILITY(default) {
_GLIBCXX_BEGIN_NAMESPACE_VERSION
_GLIBCXX_BEGIN_NAMESPACE_CONTAINER
template <typename _Tp, typename _Alloc>
class deque;
#if _GLIBCXX_USE_CXX11_ABI
inline namespace __cxx11 {
#endif
template <typename _Tp, typename _Alloc>
class list;
#if _GLIBCXX_USE_CXX11_ABI
}  // namespace __cxx11
#endif
_GLIBCXX_END_NAMESPACE_CONTAINER
_GLIBCXX_END_NAMESPACE_VERSION
}  // namespace std
#else
#include <deque>
#include <list>
#endif
