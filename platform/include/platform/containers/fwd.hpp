#pragma once
// Declarations of the platform's containers, for headers that only name
// them (tags, instance declarations). The default template arguments live
// here; each container's header includes this one and defines the class.

#include <functional>

namespace platform {

namespace detail {
struct BoxedKind;
struct UnboxedKind;
struct StorableKind;
}  // namespace detail

template <class T, class Kind = detail::BoxedKind>
class Vector;
template <class T>
using UVector = Vector<T, detail::UnboxedKind>;
template <class T>
using SVector = Vector<T, detail::StorableKind>;

template <class T>
struct NonEmpty;
template <class T>
class Seq;
template <class T>
class Tree;
template <class T>
class LazyList;
template <class V>
class IntMap;
template <class K, class V, class Compare = std::less<K>>
class OrdMap;
template <class K, class Compare = std::less<K>>
class OrdSet;
template <class K, class V>
class HashMap;
template <class K>
class HashSet;
template <class I, class T, class Kind>
class BasicArray;
template <class T>
class SmallArray;
template <class T>
class PrimArray;

}  // namespace platform
