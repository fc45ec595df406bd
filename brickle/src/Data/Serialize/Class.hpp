#pragma once
// Binary serialisation: the Serialize interface and the entry points.
//
// An implementation for a type T is a specialisation of
// `brickle::Serialize<T>` with, in this order, `static Put put(const T&)`
// and `static Get<T> get()`:
//
//   template <> struct brickle::Serialize<Point> {
//     static Put put(const Point& p) { return putInt32be(p.x).then(putInt32be(p.y)); }
//     static Get<Point> get() { ... }
//   };
//   platform::Bytes b = brickle::encode(Point{1, 2});
//   auto back = brickle::decode<Point>(b);   // Either<std::string, Point>
//
// A type described with the platform's PLATFORM_RECORD / PLATFORM_POSITIONAL
// / PLATFORM_ENUM / PLATFORM_SUM gets its implementation from its generic
// structure (GenericSerialize<T>).
//
// An implementation may also give two direct forms, used on the fast paths
// of encode, decode and the container codecs:
//   static void write(platform::Sink&, const T&);     // exactly put's bytes
//   static std::optional<T> read(internal::Cursor&);  // get on held input
// `read` yields nothing whenever get might do anything but succeed on the
// held bytes (too little input, a failure): the general decoder then runs
// from the same place, so both paths give the same outcome.

#include <Data/Serialize/Get.hpp>
#include <Data/Serialize/Put.hpp>

#include <platform/forms/describe.hpp>
#include <platform/values/either.hpp>
#include <platform/core/export.hpp>
#include <platform/text/sink.hpp>
#include <platform/detail/atomic.hpp>

#include <boost/mp11/algorithm.hpp>
#include <boost/mp11/bind.hpp>
#include <boost/mp11/set.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace brickle {

namespace internal {
template <class T>
inline constexpr bool noCodec = false;
}  // namespace internal

// The codec of T: specialise it per type. Brickle gives it to the numbers,
// bool, the character types, std::string and the byte strings, the clock
// times, std::vector, std::array, std::optional, std::pair, std::tuple,
// std::variant, the standard sequences, sets and maps, the platform's
// containers, Either and wrappers, and every type described with
// PLATFORM_RECORD / PLATFORM_POSITIONAL / PLATFORM_ENUM / PLATFORM_SUM;
// brickle-text (<Data/Serialize/Text.hpp>) to platform::Text and LazyText.
template <class T, class = void>
struct Serialize {
  static_assert(internal::noCodec<T>,
                "brickle has no codec for this type (brickle::Serialize<T> is not specialised for it): describe T "
                "with PLATFORM_RECORD, PLATFORM_POSITIONAL, PLATFORM_ENUM or PLATFORM_SUM from "
                "<platform/forms/describe.hpp>, or specialise brickle::Serialize<T> with static Put put(const T&) "
                "and static Get<T> get(); for platform::Text and LazyText include <Data/Serialize/Text.hpp> "
                "(brickle-text); a field of a described type needs a codec of its own too");
};

// Values of a described type that holds itself (a record with a vector of
// itself, a sum with a constructor that holds the sum) nest as deep as the
// input or the value does. Decoding one deeper than this many levels of
// such types fails ("Failed reading: nested deeper than 1000 levels"), and
// so does decoding on a thread whose native stack is too short for the
// value; encoding one raises platform::Error instead.
inline constexpr int nestingLimit = 1000;

template <class T>
concept DirectWrite = requires(platform::Sink& s, const T& x) { Serialize<T>::write(s, x); };
template <class T>
concept DirectRead = requires(internal::Cursor& c) {
  { Serialize<T>::read(c) } -> std::same_as<std::optional<T>>;
};

namespace internal {

// ---- described types that hold themselves ----
//
// The described types a field type names, seen through every template
// argument (a std::vector<Tree> names Tree), and their closure: a type
// holds itself when it is among the described types reachable from its
// own fields. Only names are followed, never the codecs, so the test
// stands before any codec of the type is made.
namespace reach {
using boost::mp11::mp_append;
using boost::mp11::mp_list;
using boost::mp11::mp_unique;
template <class F>
struct Named;
template <class F>
struct NamedArgs {
  using type = mp_list<>;
};
template <template <class...> class X, class... Ts>
struct NamedArgs<X<Ts...>> {
  using type = mp_append<mp_list<>, typename Named<std::remove_cv_t<Ts>>::type...>;
};
template <class T, std::size_t N>
struct NamedArgs<std::array<T, N>> {
  using type = typename Named<std::remove_cv_t<T>>::type;
};
template <class F>
struct Named {
  using type = typename std::conditional_t<platform::Described<F>, std::type_identity<mp_list<F>>, NamedArgs<F>>::type;
};
template <class C, class Seq>
struct FieldsNamed;
template <class C, std::size_t... J>
struct FieldsNamed<C, std::index_sequence<J...>> {
  using type = mp_append<mp_list<>, typename Named<std::remove_cv_t<platform::FieldType<C, J>>>::type...>;
};
template <class D, class Seq>
struct ConsNamed;
template <class D, std::size_t... I>
struct ConsNamed<D, std::index_sequence<I...>> {
  template <std::size_t K>
  using C = platform::ConstructorType<D, K>;
  using type = mp_unique<
      mp_append<mp_list<>, typename FieldsNamed<C<I>, std::make_index_sequence<platform::fieldCount<C<I>>>>::type...>>;
};
// The described types that D's fields name directly.
template <class D>
using Children = typename ConsNamed<D, std::make_index_sequence<platform::constructorCount<D>>>::type;
// Whether T is among the types reachable from the frontier, breadth first:
// each step takes the children of the types found last only, keeps those
// not seen before, and stops as soon as T is among them or none is new
// (each type's children are listed once, not once per step).
template <class T, class Seen, class Frontier>
struct Reaches;
template <class T, class Seen, class... Fs>
struct Reaches<T, Seen, mp_list<Fs...>> {
  using next = boost::mp11::mp_remove_if_q<mp_unique<mp_append<mp_list<>, Children<Fs>...>>,
                                           boost::mp11::mp_bind_front<boost::mp11::mp_set_contains, Seen>>;
  static constexpr bool value = [] {
    if constexpr (boost::mp11::mp_contains<next, T>::value)
      return true;
    else if constexpr (boost::mp11::mp_empty<next>::value)
      return false;
    else
      return Reaches<T, mp_append<Seen, next>, next>::value;
  }();
};
template <class T>
constexpr bool holdsItself() {
  if constexpr (platform::Described<T>) {
    using first = Children<T>;
    if constexpr (boost::mp11::mp_contains<first, T>::value)
      return true;
    else
      return Reaches<T, first, first>::value;
  } else {
    return false;
  }
}
}  // namespace reach
// Whether values of T can hold values of T: its codecs count the levels.
template <class T>
inline constexpr bool holdsItself = reach::holdsItself<T>();

// The levels of such values the running thread is in, on the direct roads
// (the decoder's machine keeps its own count and hands it over to the
// direct reads it makes). Entering a level past nestingLimit, or with the
// native stack nearly used up, is refused: the direct reader then yields
// nothing (the decoder's machine decides), the direct writer raises
// platform::Error.
BRICKLE_API bool enterReadLevel() noexcept;
BRICKLE_API void enterWriteLevel();
BRICKLE_API void leaveLevel() noexcept;
class ReadLevel {
 public:
  ReadLevel() noexcept : entered_(enterReadLevel()) {}
  ReadLevel(const ReadLevel&) = delete;
  ReadLevel& operator=(const ReadLevel&) = delete;
  ~ReadLevel() {
    if (entered_) leaveLevel();
  }
  explicit operator bool() const noexcept { return entered_; }

 private:
  bool entered_;
};
class WriteLevel {
 public:
  WriteLevel() { enterWriteLevel(); }
  WriteLevel(const WriteLevel&) = delete;
  WriteLevel& operator=(const WriteLevel&) = delete;
  ~WriteLevel() { leaveLevel(); }
};

// A type's decoder, made on first use and kept for the program's life in
// a cell of the type's own. The cell is constant-initialised, so a type
// pays neither a guard nor an exit-time destructor for it; `make` may run
// more than once when threads ask at the same time (one result is kept,
// see <platform/detail/once.hpp>).
using NodeCell = platform::detail::Atomic<const NodeP*>;
BRICKLE_API const NodeP& nodeOnce(NodeCell& cell, NodeP (*make)());
template <class T>
Get<T> getOnce(NodeCell& cell, NodeP (*make)()) {
  return Get<T>(nodeOnce(cell, make));
}

// The node of a type's decoder as its get() hands it over: moved out of a
// decoder returned by value, copied from one returned by reference.
template <class T>
NodeP nodeOf(Get<T>&& g) noexcept {
  return std::move(g).takeNode();
}
template <class T>
NodeP nodeOf(const Get<T>& g) {
  return g.node();
}

template <class T>
std::optional<T> directRead(Cursor& c) {
  return Serialize<T>::read(c);
}

// Whether every field of constructor C has the direct forms, and whether
// the engine can read C in place.
template <class C, class Seq>
struct FieldsDirect;
template <class C, std::size_t... J>
struct FieldsDirect<C, std::index_sequence<J...>> {
  static constexpr bool write = (DirectWrite<platform::FieldType<C, J>> && ...);
  static constexpr bool read = (DirectRead<platform::FieldType<C, J>> && ...);
  // The engine reads into a default-made constructor, field by field.
  static constexpr bool readInPlace =
      std::is_default_constructible_v<C> && (std::is_move_assignable_v<platform::FieldType<C, J>> && ...);
};
// Whether F is a record of one constructor read in place by the engine.
template <class F>
constexpr bool recordReadsInPlace() {
  // Each test in a condition of its own: a condition's operands are all
  // instantiated, and only a record may be asked for its fields (a sum's
  // description has none to give).
  if constexpr (!platform::Described<F>) {
    return false;
  } else if constexpr (platform::constructorCount<F> != 1 || !std::is_same_v<platform::ConstructorType<F, 0>, F>) {
    return false;
  } else if constexpr (platform::fieldCount<F> == 0 || holdsItself<F>) {
    // (a record that holds itself is read by its own reader, which counts
    // the levels)
    return false;
  } else {
    using D = FieldsDirect<F, std::make_index_sequence<platform::fieldCount<F>>>;
    return D::read && D::readInPlace;
  }
}
template <class T>
struct RecordListOpsOf;
// The list form of T's decoder, with T's direct reader if it has one (a
// record that reads in place: the library's loop over its table).
template <class T>
Get<std::vector<T>> listOfSerialize() {
  if constexpr (recordReadsInPlace<T>())
    return Get<std::vector<T>>(listNode(nodeOf(Serialize<T>::get()), RecordListOpsOf<T>::value));
  else if constexpr (DirectRead<T>)
    return Get<std::vector<T>>(listNode(nodeOf(Serialize<T>::get()), ListOpsOf<T, &directRead<T>>::value));
  else
    return Get<std::vector<T>>(listNode(nodeOf(Serialize<T>::get()), ListOpsOf<T>::value));
}
// Exactly n of T's values with no count ahead of them (a fixed-size array),
// with T's direct reader if it has one.
template <class T>
Get<std::vector<T>> fixedListOfSerialize(std::uint64_t n) {
  if constexpr (DirectRead<T>)
    return Get<std::vector<T>>(fixedListNode(nodeOf(Serialize<T>::get()), ListOpsOf<T, &directRead<T>>::value, n));
  else
    return Get<std::vector<T>>(fixedListNode(nodeOf(Serialize<T>::get()), ListOpsOf<T>::value, n));
}
// Elements [i, n) of a shared list (a std::vector or std::array) by the
// element's direct writer, a batch per step made as the output reaches it
// (so lazy output stays lazy).
template <class V>
Builder directRuns(std::shared_ptr<const V> xs, std::size_t i) {
  using T = typename V::value_type;
  if (i >= xs->size()) return Builder();
  return Builder::defer([xs, i]() {
    const std::size_t e = std::min(xs->size(), i + kPutBatch);
    return Builder::write([xs, i, e](platform::Sink& s) {
             for (std::size_t j = i; j < e; ++j) Serialize<T>::write(s, (*xs)[j]);
           }) +
           directRuns(xs, e);
  });
}

// Big-endian fixed-width values from held input.
template <class T>
std::optional<T> readBe(Cursor& c) {
  constexpr std::size_t n = sizeof(T);
  if (c.left() < n) return std::nullopt;
  using U = std::conditional_t<n == 1, std::uint8_t,
            std::conditional_t<n == 2, std::uint16_t, std::conditional_t<n == 4, std::uint32_t, std::uint64_t>>>;
  U u = 0;
  for (std::size_t i = 0; i < n; ++i) u = static_cast<U>((n == 1 ? 0 : u << 8) | c.p[i]);
  c.p += n;
  if constexpr (std::is_floating_point_v<T>)
    return std::bit_cast<T>(u);
  else
    return static_cast<T>(u);
}

}  // namespace internal

namespace internal {
// Runs a direct writer into one contiguous buffer grown in place.
BRICKLE_API platform::Bytes writeStrict(const std::function<void(platform::Sink&)>& w);
}  // namespace internal

template <class T>
platform::Bytes encode(const T& x) {
  if constexpr (DirectWrite<T>) {
    return internal::writeStrict([&x](platform::Sink& s) { Serialize<T>::write(s, x); });
  } else {
    return runPut(Serialize<T>::put(x));
  }
}
template <class T>
platform::LazyBytes encodeLazy(const T& x) {
  return runPutLazy(Serialize<T>::put(x));
}
// No check that all input was consumed.
template <class T>
platform::Either<std::string, T> decode(const platform::Bytes& b) {
  if constexpr (DirectRead<T>) {
    internal::Cursor c{b.data(), b.data() + b.size(), 0};
    if (std::optional<T> v = Serialize<T>::read(c)) return platform::Either<std::string, T>::makeRight(std::move(*v));
  }
  return runGet(Serialize<T>::get(), b);
}
template <class T>
platform::Either<std::string, T> decodeLazy(const platform::LazyBytes& b) {
  return runGetLazy(Serialize<T>::get(), b);
}
// Reads a T and insists that it equals x (x == y); else fails with
// "Failed reading: mzero" after the bytes read.
template <class T>
Get<T> expect(const T& x) {
  return Serialize<T>::get().bind([x](const T& y) { return x == y ? pureGet(x) : mzeroGet<T>(); });
}

}  // namespace brickle
