#pragma once
// std::set and std::unordered_set declared for headers that only name them
// (the printed forms of <platform/forms/showstd.hpp>), as
// <platform/detail/stdseqfwd.hpp> declares std::deque and std::list: with
// libstdc++ outside its debug mode the class templates are declared in the
// namespaces the library defines them in, so <set> and <unordered_set> are
// not parsed; otherwise their headers are included. The default arguments
// come with the definitions, so a name written here spells them all.

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_DEBUG)
namespace std _GLIBCXX_VISIBILITY(default) {
_GLIBCXX_BEGIN_NAMESPACE_VERSION
_GLIBCXX_BEGIN_NAMESPACE_CONTAINER
template <typename _Key, typename _Compare, typename _Alloc>
class set;
template <typename _Value, typename _Hash, typename _Pred, typename _Alloc>
class unordered_set;
_GLIBCXX_END_NAMESPACE_CONTAINER
_GLIBCXX_END_NAMESPACE_VERSION
}  // namespace std
#else
#include <set>
#include <unordered_set>
#endif
