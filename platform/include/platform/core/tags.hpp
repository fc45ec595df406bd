#pragma once
// Tags that stand for type constructors, so that interfaces over containers
// (Functor<Tag>, ToJSON1<Tag>, Arbitrary1<Tag>, ...) can be keyed by them:
// C++ cannot name a partially applied template, a tag can.
//
// Every tag gives `template <class A> using apply` (the container of A's).
// A constructor of two parameters (pairs, maps, Either, Const, Tagged) has a
// tag with `template <class A, class B> using apply2` and a nested
// `With<A>`, the tag of the constructor with its first parameter fixed:
//   StdMapTag::With<std::string>::apply<int> is std::map<std::string, int>.
//
// `TagOf<T>` maps a container type back to its tag: `TagOf<T>::type` is the
// tag and `TagOf<T>::arg` the element type; `Tag<T>`, `TagArg<T>` name them.
// Any other template X<Ts..., A> whose parameters are all types maps to
// TemplateTag<X, Ts...> (A the last parameter); a type that is not an
// application has no TagOf. The interfaces of HashMap, HashSet and Seq are
// in <platform/functional/hashmap_interfaces.hpp> and <platform/functional/seq_interfaces.hpp>.
// The platform's containers, std::deque and std::list are only declared here
// (<platform/containers/fwd.hpp>, <platform/detail/stdseqfwd.hpp>): a unit
// that makes one includes its header. The printed forms of the standard
// containers come with the tags (<platform/forms/showstd.hpp>).

#include <platform/containers/fwd.hpp>
#include <platform/detail/stdseqfwd.hpp>
#include <platform/forms/showstd.hpp>
#include <platform/values/either.hpp>
#include <platform/values/tagged.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

// The tag of any class template whose last parameter is the element.
template <template <class...> class X, class... Front>
struct TemplateTag {
  template <class A>
  using apply = X<Front..., A>;
};

struct StdVectorTag {
  template <class A>
  using apply = std::vector<A>;
};
struct StdDequeTag {
  template <class A>
  using apply = std::deque<A, std::allocator<A>>;
};
struct StdListTag {
  template <class A>
  using apply = std::list<A, std::allocator<A>>;
};
struct StdOptionalTag {
  template <class A>
  using apply = std::optional<A>;
};
struct VectorTag {
  template <class A>
  using apply = Vector<A>;
};
struct NonEmptyTag {
  template <class A>
  using apply = NonEmpty<A>;
};
struct IdentityTag {
  template <class A>
  using apply = Identity<A>;
};
struct SoloTag {
  template <class A>
  using apply = Solo<A>;
};
struct ProxyTag {
  template <class A>
  using apply = Proxy<A>;
};
struct UVectorTag {
  template <class A>
  using apply = UVector<A>;
};
struct SVectorTag {
  template <class A>
  using apply = SVector<A>;
};
struct SeqTag {
  template <class A>
  using apply = Seq<A>;
};
struct HashSetTag {
  template <class A>
  using apply = HashSet<A>;
};
struct OrdSetTag {
  template <class A>
  using apply = OrdSet<A>;
};
struct IntMapTag {
  template <class A>
  using apply = IntMap<A>;
};
struct TreeTag {
  template <class A>
  using apply = Tree<A>;
};
struct LazyListTag {
  template <class A>
  using apply = LazyList<A>;
};

// A fixed-length list: its length is part of the tag.
template <std::size_t N>
struct StdArrayTag {
  template <class A>
  using apply = std::array<A, N>;
};

// Two-parameter constructors: apply2, and With<First> over the second.
#define PLATFORM_TAG2_(NAME, ...)                  \
  struct NAME {                                   \
    template <class A, class B>                   \
    using apply2 = __VA_ARGS__;                   \
    template <class A>                            \
    struct With {                                 \
      template <class B>                          \
      using apply = apply2<A, B>;                 \
    };                                            \
  };
PLATFORM_TAG2_(StdPairTag, std::pair<A, B>)
PLATFORM_TAG2_(StdMapTag, std::map<A, B>)
PLATFORM_TAG2_(StdUnorderedMapTag, std::unordered_map<A, B>)
PLATFORM_TAG2_(OrdMapTag, OrdMap<A, B>)
PLATFORM_TAG2_(HashMapTag, HashMap<A, B>)
PLATFORM_TAG2_(EitherTag, Either<A, B>)
PLATFORM_TAG2_(ConstTag, Const<A, B>)
PLATFORM_TAG2_(TaggedTag, Tagged<A, B>)
// Functions from A to B: With<A> is the constructor over the result type.
PLATFORM_TAG2_(StdFunctionTag, std::function<B(A)>)
#undef PLATFORM_TAG2_

// std::tuple with its first components fixed: apply appends one component,
// apply2 two (the tag of the lifted interfaces of tuples).
template <class... Front>
struct StdTupleTag {
  template <class A>
  using apply = std::tuple<Front..., A>;
  template <class A, class B>
  using apply2 = std::tuple<Front..., A, B>;
};

// ---- from a type to its tag ----------------------------------------------------------

template <class T>
struct TagOf {};

template <template <class...> class X, class... Ts>
  requires(sizeof...(Ts) >= 1)
struct TagOf<X<Ts...>> {
 private:
  template <class... Front>
  struct Split;
  template <class Last>
  struct Split<Last> {
    template <class... Acc>
    using tag = TemplateTag<X, Acc...>;
    using arg = Last;
  };
  template <class Head, class... Rest>
  struct Split<Head, Rest...> {
    template <class... Acc>
    using tag = typename Split<Rest...>::template tag<Acc..., Head>;
    using arg = typename Split<Rest...>::arg;
  };

 public:
  using type = typename Split<Ts...>::template tag<>;
  using arg = typename Split<Ts...>::arg;
};

#define PLATFORM_TAGOF1_(TAG, ...)     \
  template <class A>                   \
  struct TagOf<__VA_ARGS__> {          \
    using type = TAG;                  \
    using arg = A;                     \
  };
PLATFORM_TAGOF1_(StdVectorTag, std::vector<A>)
PLATFORM_TAGOF1_(StdDequeTag, std::deque<A, std::allocator<A>>)
PLATFORM_TAGOF1_(StdListTag, std::list<A, std::allocator<A>>)
PLATFORM_TAGOF1_(StdOptionalTag, std::optional<A>)
PLATFORM_TAGOF1_(VectorTag, Vector<A>)
PLATFORM_TAGOF1_(NonEmptyTag, NonEmpty<A>)
PLATFORM_TAGOF1_(IdentityTag, Identity<A>)
PLATFORM_TAGOF1_(SoloTag, Solo<A>)
PLATFORM_TAGOF1_(ProxyTag, Proxy<A>)
PLATFORM_TAGOF1_(UVectorTag, UVector<A>)
PLATFORM_TAGOF1_(SVectorTag, SVector<A>)
PLATFORM_TAGOF1_(SeqTag, Seq<A>)
PLATFORM_TAGOF1_(HashSetTag, HashSet<A>)
PLATFORM_TAGOF1_(OrdSetTag, OrdSet<A>)
PLATFORM_TAGOF1_(IntMapTag, IntMap<A>)
PLATFORM_TAGOF1_(TreeTag, Tree<A>)
PLATFORM_TAGOF1_(LazyListTag, LazyList<A>)
#undef PLATFORM_TAGOF1_

template <class A, std::size_t N>
struct TagOf<std::array<A, N>> {
  using type = StdArrayTag<N>;
  using arg = A;
};

#define PLATFORM_TAGOF2_(TAG, ...)             \
  template <class K, class A>                  \
  struct TagOf<__VA_ARGS__> {                  \
    using type = typename TAG::template With<K>; \
    using arg = A;                             \
  };
PLATFORM_TAGOF2_(StdPairTag, std::pair<K, A>)
PLATFORM_TAGOF2_(StdMapTag, std::map<K, A>)
PLATFORM_TAGOF2_(StdUnorderedMapTag, std::unordered_map<K, A>)
PLATFORM_TAGOF2_(OrdMapTag, OrdMap<K, A>)
PLATFORM_TAGOF2_(HashMapTag, HashMap<K, A>)
PLATFORM_TAGOF2_(EitherTag, Either<K, A>)
PLATFORM_TAGOF2_(ConstTag, Const<K, A>)
PLATFORM_TAGOF2_(TaggedTag, Tagged<K, A>)
PLATFORM_TAGOF2_(StdFunctionTag, std::function<A(K)>)
#undef PLATFORM_TAGOF2_

template <class T>
using Tag = typename TagOf<T>::type;
template <class T>
using TagArg = typename TagOf<T>::arg;

template <class T>
concept HasTag = requires { typename TagOf<T>::type; };

// The container of tag F over A.
template <class F, class A>
using Apply = typename F::template apply<A>;

}  // namespace platform
