#pragma once
// The encoding interfaces: ToJSON, ToJSON1, ToJSON2 and ToJSONKey with their
// defaults, the list writers, the key writers and the object member
// builders.
//
// A type says how it becomes JSON by specialising ToJSON<T> with any of
//   static Value toJSON(const T&);                       value road
//   static void toEncoding(platform::Sink&, const T&);   byte road, direct
//   static Encoding toEncoding(const T&);                byte road, as a builder
//   template <class R> static Value toJSONList(const R&);
//   template <class R> static void toEncodingList(platform::Sink&, const R&);
// and callers use the free functions orvane::toJSON, orvane::toEncoding,
// orvane::toJSONList and orvane::toEncodingList, which supply the defaults:
// the two byte operations default from each other, a missing byte
// operation writes the value of toJSON, a missing toJSON reads back the
// bytes, and a list is an array of the elements' forms. A described type
// (PLATFORM_RECORD, ...) without a specialisation is encoded by the
// generic encoder under defaultOptions on both roads (record members in
// declaration order on the byte road).

#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Internal/Dependent.hpp>
#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/KeyMap.hpp>
#include <Data/Orvane/Types/Internal.hpp>
#include <Data/Orvane/Types/Internal/Chrono.hpp>

#include <platform/text/bytes.hpp>
#include <platform/forms/describe.hpp>
#include <platform/core/export.hpp>
#include <platform/text/sink.hpp>
#include <platform/core/tags.hpp>
#include <platform/text/text.hpp>

#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane {

// ---- the interfaces -------------------------------------------------------------

// Specialised per type; the primary template gives no operation.
template <class T, class Enable = void>
struct ToJSON {
  using Unspecialised = void;
};

// Specialised per type; the primary template takes the defaults (a key
// written as the type's JSON value, a map keyed by it an array of pairs).
template <class T, class Enable = void>
struct ToJSONKey {
  using Unspecialised = void;
};

// Lifted interfaces, keyed by a tag that names a type constructor
// (`template <class A> using apply = ...`): ToJSON1<F> gives
//   liftToJSON(f, fl, x), liftToEncoding(sink, f, fl, x)
// and optionally liftToJSONList(f, fl, xs), liftToEncodingList(sink, f, fl, xs);
// ToJSON2<F> (`template <class A, class B> using apply = ...`) the same with
// four functions (first element, first list, second element, second list).
// Value-road element functions are `Value(const A&)`, byte-road ones
// `void(platform::Sink&, const A&)`; list functions take a range.
// A tag of a described template (TemplateTag<X>) without a specialisation
// takes the generic lifted encoder under defaultOptions.
template <class F, class Enable = void>
struct ToJSON1 {
  using Unspecialised = void;
};
template <class F>
struct ToJSON2;

namespace internal {

template <class T>
concept Unspecialised = requires { typename ToJSON<T>::Unspecialised; };
template <class T>
concept HasValueOperation = requires(const T& x) {
  { ToJSON<T>::toJSON(x) } -> std::convertible_to<Value>;
};
template <class T>
concept HasSinkOperation = requires(platform::Sink& s, const T& x) { ToJSON<T>::toEncoding(s, x); };
template <class T>
concept HasEncodingOperation = requires(const T& x) {
  { ToJSON<T>::toEncoding(x) } -> std::convertible_to<Encoding>;
};
template <class T>
concept Generic = Unspecialised<T> && platform::Described<T>;

template <class T>
inline constexpr bool alwaysFalse = false;

}  // namespace internal

// Whether T can be encoded.
template <class T>
concept HasToJSON = internal::HasValueOperation<T> || internal::HasSinkOperation<T> ||
                    internal::HasEncodingOperation<T> || internal::Generic<T>;

// The generic encoder (ToJSON/Generic.hpp) under defaultOptions.
template <class T>
Value genericToJSONDefault(const T& x);
template <class T>
void genericToEncodingDefault(platform::Sink& s, const T& x);
template <class F, class E, class EL, class X>
Value genericLiftToJSONDefault(const E& f, const EL& fl, const X& x);
template <class F, class E, class EL, class X>
void genericLiftToEncodingDefault(platform::Sink& s, const E& f, const EL& fl, const X& x);

namespace internal {
// The value that the bytes of a whole JSON value read back to (the default
// value road of a type that gives only a byte road).
ORVANE_API Value valueOfBytes(const platform::Bytes& b);

// One level deeper in a value being encoded, counted per thread by every
// encoder that can recur: the fixed points and Recursive (each layer) and
// the generic and generated encoders of described types (each value), on
// both roads. The outermost value is level 0, as for the decoders, so that
// whatever decodes encodes again. Past encodingDepthLimit levels below it
// it raises OrvaneException
// "nesting deeper than 1000 levels while encoding", and where the thread's
// native stack is near its end (as the decoders look at it: a small
// thread's stack may end before that limit) OrvaneException
// encodingStackMessage, so a deep or endless value fails instead of
// exhausting the stack.
inline constexpr int encodingDepthLimit = 1000;
inline constexpr const char* encodingStackMessage = "nesting too deep for the native stack while encoding";
ORVANE_API void enterEncodingLevel();
ORVANE_API void leaveEncodingLevel() noexcept;
struct EncodingLevel {
  EncodingLevel() { enterEncodingLevel(); }
  ~EncodingLevel() { leaveEncodingLevel(); }
  EncodingLevel(const EncodingLevel&) = delete;
  EncodingLevel& operator=(const EncodingLevel&) = delete;
};
}  // namespace internal

// ---- the four operations with their defaults ---------------------------------

template <class T>
void toEncoding(platform::Sink& s, const T& x);

template <class T>
Value toJSON(const T& x) {
  if constexpr (internal::HasValueOperation<T>) {
    return ToJSON<T>::toJSON(x);
  } else if constexpr (internal::Generic<T>) {
    return genericToJSONDefault(x);
  } else if constexpr (internal::HasSinkOperation<T> || internal::HasEncodingOperation<T>) {
    platform::Sink s;
    toEncoding(s, x);
    return internal::valueOfBytes(s.finishStrict());
  } else if constexpr (internal::chronoWithoutCodec<T>) {
    internal::refuseChrono<T>();
    return Value();
  } else {
    static_assert(internal::alwaysFalse<T>,
                  "orvane::ToJSON<T> gives none of toJSON and toEncoding, and T is not described: "
                  "specialise orvane::ToJSON<T> or describe T with PLATFORM_RECORD/PLATFORM_SUM"
                  " (std::list, std::deque, the sets and the platform's lists, sequences, trees and sets:"
                  " include <Data/Orvane/Collections.hpp>; Compose, the functor Sum, Product and These1, Fix, Mu"
                  " and Nu: include <Data/Orvane/Functors.hpp>; a date or time type: include its own header"
                  " or <Data/Orvane/Time.hpp>; of <chrono>, only std::chrono::sys_time of an integral count,"
                  " sys_days among them, has a codec: not a duration, a calendar type such as year_month_day"
                  " or a time point of another clock such as utc_seconds)");
    return Value();
  }
}

template <class T>
void toEncoding(platform::Sink& s, const T& x) {
  if constexpr (internal::HasSinkOperation<T>) {
    ToJSON<T>::toEncoding(s, x);
  } else if constexpr (internal::HasEncodingOperation<T>) {
    Encoding(ToJSON<T>::toEncoding(x)).run(s);
  } else if constexpr (internal::Generic<T>) {
    genericToEncodingDefault(s, x);
  } else if constexpr (internal::HasValueOperation<T>) {
    builder::encodeToBuilder(s, ToJSON<T>::toJSON(x));
  } else if constexpr (internal::chronoWithoutCodec<T>) {
    internal::refuseChrono<T>();
  } else {
    static_assert(internal::alwaysFalse<T>,
                  "orvane::ToJSON<T> gives none of toJSON and toEncoding, and T is not described: "
                  "specialise orvane::ToJSON<T> or describe T with PLATFORM_RECORD/PLATFORM_SUM"
                  " (std::list, std::deque, the sets and the platform's lists, sequences, trees and sets:"
                  " include <Data/Orvane/Collections.hpp>; Compose, the functor Sum, Product and These1, Fix, Mu"
                  " and Nu: include <Data/Orvane/Functors.hpp>; a date or time type: include its own header"
                  " or <Data/Orvane/Time.hpp>; of <chrono>, only std::chrono::sys_time of an integral count,"
                  " sys_days among them, has a codec: not a duration, a calendar type such as year_month_day"
                  " or a time point of another clock such as utc_seconds)");
  }
}

// The byte road as an Encoding (the value is copied into the builder).
template <class T>
Encoding toEncoding(const T& x) {
  if constexpr (internal::HasEncodingOperation<T>) {
    return ToJSON<T>::toEncoding(x);
  } else {
    return Encoding(builder::Builder::writer([x](platform::Sink& s) { orvane::toEncoding(s, x); }));
  }
}

// An Array of f of each element, in order; the range is walked once.
template <class F, class Range>
Value listValue(F&& f, const Range& xs) {
  internal::DependentOn<F, std::vector<Value>> out;
  if constexpr (requires { std::ranges::size(xs); })
    out.reserve(std::ranges::size(xs));
  else if constexpr (requires { xs.size(); })
    out.reserve(static_cast<std::size_t>(xs.size()));
  for (const auto& x : xs) out.push_back(f(x));
  return Array(ValueVector(std::move(out)));
}

// "[]" for no elements, else "[", f(s, x1), ",", f(s, x2), ..., "]".
// Any range with begin and end serves (the platform containers' walks too).
template <class F, class Range>
void listEncoding(platform::Sink& s, F&& f, const Range& xs) {
  bool first = true;
  for (const auto& x : xs) {
    s.put(first ? '[' : ',');
    first = false;
    f(s, x);
  }
  if (first)
    builder::emptyArray_(s);
  else
    s.put(']');
}

namespace internal {
// Element types whose contiguous lists the engine's one loop writes
// (described types): each costs its codec entries, not a loop of its own.
template <class T, class Range>
concept EncodedByEngine = platform::Described<T> && requires(const Range& xs) {
  { xs.data() } -> std::same_as<const T*>;
  { xs.size() } -> std::convertible_to<std::size_t>;
};
// Defined beside the engine's entries (ToJSON/Generic.hpp).
template <class T>
Value engineListValue(const T* data, std::size_t n);
template <class T>
void engineEncodeList(platform::Sink& s, const T* data, std::size_t n);
}  // namespace internal

template <class T, class Range>
Value toJSONList(const Range& xs) {
  if constexpr (requires { ToJSON<T>::toJSONList(xs); }) {
    return ToJSON<T>::toJSONList(xs);
  } else if constexpr (internal::EncodedByEngine<T, Range>) {
    return internal::engineListValue<T>(xs.data(), xs.size());
  } else {
    return listValue([](const T& x) { return orvane::toJSON(x); }, xs);
  }
}
template <class T, class Range>
void toEncodingList(platform::Sink& s, const Range& xs) {
  if constexpr (requires { ToJSON<T>::toEncodingList(s, xs); }) {
    ToJSON<T>::toEncodingList(s, xs);
  } else if constexpr (internal::EncodedByEngine<T, Range>) {
    internal::engineEncodeList<T>(s, xs.data(), xs.size());
  } else {
    listEncoding(s, [](platform::Sink& o, const T& x) { orvane::toEncoding(o, x); }, xs);
  }
}
template <class T, class Range>
Encoding toEncodingList(const Range& xs) {
  std::vector<T> copy(std::ranges::begin(xs), std::ranges::end(xs));
  return Encoding(
      builder::Builder::writer([copy = std::move(copy)](platform::Sink& s) { toEncodingList<T>(s, copy); }));
}

// The operations as function objects, for lifted encoders.
template <class T>
struct ToJSONFn {
  Value operator()(const T& x) const { return toJSON(x); }
};
template <class T>
struct ToEncodingFn {
  void operator()(platform::Sink& s, const T& x) const { toEncoding(s, x); }
};
template <class T>
struct ToJSONListFn {
  template <class Range>
  Value operator()(const Range& xs) const {
    return toJSONList<T>(xs);
  }
};
template <class T>
struct ToEncodingListFn {
  template <class Range>
  void operator()(platform::Sink& s, const Range& xs) const {
    toEncodingList<T>(s, xs);
  }
};

// ---- lifted operations with their defaults -------------------------------------

template <class F, class E, class EL, class X>
Value liftToJSON(const E& f, const EL& fl, const X& x) {
  if constexpr (requires { typename ToJSON1<F>::Unspecialised; }) {
    static_assert(platform::Described<typename F::template apply<platform::Param>>,
                  "orvane::ToJSON1<F> is not specialised and F is not the tag of a described template");
    return genericLiftToJSONDefault<F>(f, fl, x);
  } else {
    return ToJSON1<F>::liftToJSON(f, fl, x);
  }
}
template <class F, class E, class EL, class X>
void liftToEncoding(platform::Sink& s, const E& f, const EL& fl, const X& x) {
  if constexpr (requires { typename ToJSON1<F>::Unspecialised; }) {
    static_assert(platform::Described<typename F::template apply<platform::Param>>,
                  "orvane::ToJSON1<F> is not specialised and F is not the tag of a described template");
    genericLiftToEncodingDefault<F>(s, f, fl, x);
  } else {
    ToJSON1<F>::liftToEncoding(s, f, fl, x);
  }
}
template <class F, class E, class EL, class Range>
Value liftToJSONList(const E& f, const EL& fl, const Range& xs) {
  if constexpr (requires { ToJSON1<F>::liftToJSONList(f, fl, xs); }) {
    return ToJSON1<F>::liftToJSONList(f, fl, xs);
  } else {
    return listValue([&](const auto& x) { return liftToJSON<F>(f, fl, x); }, xs);
  }
}
template <class F, class E, class EL, class Range>
void liftToEncodingList(platform::Sink& s, const E& f, const EL& fl, const Range& xs) {
  if constexpr (requires { ToJSON1<F>::liftToEncodingList(s, f, fl, xs); }) {
    ToJSON1<F>::liftToEncodingList(s, f, fl, xs);
  } else {
    listEncoding(s, [&](platform::Sink& o, const auto& x) { liftToEncoding<F>(o, f, fl, x); }, xs);
  }
}
template <class F, class E1, class L1, class E2, class L2, class X>
Value liftToJSON2(const E1& f, const L1& fl, const E2& g, const L2& gl, const X& x) {
  return ToJSON2<F>::liftToJSON2(f, fl, g, gl, x);
}
template <class F, class E1, class L1, class E2, class L2, class X>
void liftToEncoding2(platform::Sink& s, const E1& f, const L1& fl, const E2& g, const L2& gl, const X& x) {
  ToJSON2<F>::liftToEncoding2(s, f, fl, g, gl, x);
}
template <class F, class E1, class L1, class E2, class L2, class Range>
Value liftToJSONList2(const E1& f, const L1& fl, const E2& g, const L2& gl, const Range& xs) {
  return listValue([&](const auto& x) { return ToJSON2<F>::liftToJSON2(f, fl, g, gl, x); }, xs);
}
template <class F, class E1, class L1, class E2, class L2, class Range>
void liftToEncodingList2(platform::Sink& s, const E1& f, const L1& fl, const E2& g, const L2& gl, const Range& xs) {
  listEncoding(
      s, [&](platform::Sink& o, const auto& x) { ToJSON2<F>::liftToEncoding2(o, f, fl, g, gl, x); }, xs);
}

// The tag of a one-parameter container is platform::TagOf<X>; a type of
// two parameters names its ToJSON2 tag here (specialised beside each one).
template <class T>
struct Lifted2;  // using F = tag; using A = first; using B = second;

// The element types' own operations handed to the lifted ones.
template <class X>
Value toJSON1(const X& x) {
  using A = platform::TagArg<X>;
  return liftToJSON<platform::Tag<X>>(ToJSONFn<A>{}, ToJSONListFn<A>{}, x);
}
template <class X>
void toEncoding1(platform::Sink& s, const X& x) {
  using A = platform::TagArg<X>;
  liftToEncoding<platform::Tag<X>>(s, ToEncodingFn<A>{}, ToEncodingListFn<A>{}, x);
}
template <class X>
Value toJSON2(const X& x) {
  using L = Lifted2<X>;
  return liftToJSON2<typename L::F>(ToJSONFn<typename L::A>{}, ToJSONListFn<typename L::A>{},
                                    ToJSONFn<typename L::B>{}, ToJSONListFn<typename L::B>{}, x);
}
template <class X>
void toEncoding2(platform::Sink& s, const X& x) {
  using L = Lifted2<X>;
  liftToEncoding2<typename L::F>(s, ToEncodingFn<typename L::A>{}, ToEncodingListFn<typename L::A>{},
                                 ToEncodingFn<typename L::B>{}, ToEncodingListFn<typename L::B>{}, x);
}

// ---- FromString -------------------------------------------------------------------

// A character string as a String value (surrogates become U+FFFD) or as a
// JSON string Encoding (the character-list writer).
template <class R>
R fromString(std::u32string_view chars);
template <>
inline Value fromString<Value>(std::u32string_view chars) {
  return orvane::fromString(chars);
}
template <>
ORVANE_API Encoding fromString<Encoding>(std::u32string_view chars);

// ---- argument bundles of the generic encoder -----------------------------------------

// NoToArgs for a type without parameter; To1Args holds the element encoder
// and the element-list encoder of the parameter, as given.
struct NoToArgs {};
template <class E, class EL>
struct To1Args {
  E element;
  EL elementList;
};

// ---- text read back from bytes ------------------------------------------------------------

namespace internal {
// The bytes read as Latin-1 (one character per byte), with every leading
// and trailing double quote removed.
ORVANE_API platform::Text latin1Unquoted(const platform::Bytes& b);
}  // namespace internal

// The String value of a quoted writer's output, its quotes removed.
ORVANE_API Value encodingToStringValue(const Encoding& e);
template <class W, class X>
Value writerToStringValue(const W& w, const X& x) {
  platform::Sink s;
  w(s, x);
  return String(internal::latin1Unquoted(s.finishStrict()));
}

// ---- key writers ----------------------------------------------------------------------------

// How values of A serve as map keys: as object member names (Text: a Key
// and the quoted member name), or as JSON values (Value: a map keyed by A
// is an array of [key, value] pairs).
template <class A>
class ToJSONKeyFunction {
 public:
  using KeyFn = std::function<Key(const A&)>;
  using ValueFn = std::function<Value(const A&)>;
  using WriteFn = std::function<void(platform::Sink&, const A&)>;

  static ToJSONKeyFunction ToJSONKeyText(KeyFn key, WriteFn keyEncoding) {
    return ToJSONKeyFunction(true, std::move(key), {}, std::move(keyEncoding));
  }
  static ToJSONKeyFunction ToJSONKeyValue(ValueFn value, WriteFn encoding) {
    return ToJSONKeyFunction(false, {}, std::move(value), std::move(encoding));
  }

  bool isText() const noexcept { return text_; }
  bool isValue() const noexcept { return !text_; }

  // Text case: the key and the member name (a JSON string).
  Key toKey(const A& x) const { return key_(x); }
  // Value case: the key as a value.
  Value toValue(const A& x) const { return value_(x); }
  // Either case: the member name (Text) or the key's JSON value (Value).
  void write(platform::Sink& s, const A& x) const { write_(s, x); }
  Encoding_<Key> keyEncoding(const A& x) const {
    WriteFn w = write_;
    return Encoding_<Key>(builder::Builder::writer([w, x](platform::Sink& s) { w(s, x); }));
  }

  const KeyFn& keyFunction() const noexcept { return key_; }
  const ValueFn& valueFunction() const noexcept { return value_; }
  const WriteFn& writeFunction() const noexcept { return write_; }

 private:
  ToJSONKeyFunction(bool text, KeyFn k, ValueFn v, WriteFn w)
      : text_(text), key_(std::move(k)), value_(std::move(v)), write_(std::move(w)) {}
  bool text_;
  KeyFn key_;
  ValueFn value_;
  WriteFn write_;
};

// Keys from a text: the Key of f(x), written through the text writer.
template <class A, class F>
ToJSONKeyFunction<A> toJSONKeyText(F f) {
  return ToJSONKeyFunction<A>::ToJSONKeyText([f](const A& x) { return Key(platform::Text(f(x))); },
                                             [f](platform::Sink& s, const A& x) { builder::text(s, platform::Text(f(x))); });
}
// Keys from a Key function.
template <class A, class F>
ToJSONKeyFunction<A> toJSONKeyKey(F f) {
  return ToJSONKeyFunction<A>::ToJSONKeyText([f](const A& x) { return Key(f(x)); },
                                             [f](platform::Sink& s, const A& x) { builder::text(s, Key(f(x)).toText()); });
}
// Keys from a writer of a quoted JSON string: the member name is the
// writer's bytes, the Key those bytes read as Latin-1 without the quotes.
template <class A, class W>
ToJSONKeyFunction<A> toJSONKeyTextEnc(W w) {
  return ToJSONKeyFunction<A>::ToJSONKeyText(
      [w](const A& x) {
        platform::Sink s;
        w(s, x);
        return Key(internal::latin1Unquoted(s.finishStrict()));
      },
      [w](platform::Sink& s, const A& x) { w(s, x); });
}
// The same case, each field applied after g.
template <class B, class A, class G>
ToJSONKeyFunction<B> contramapToJSONKeyFunction(G g, const ToJSONKeyFunction<A>& kf) {
  auto w = kf.writeFunction();
  if (kf.isText()) {
    auto k = kf.keyFunction();
    return ToJSONKeyFunction<B>::ToJSONKeyText([g, k](const B& x) { return k(g(x)); },
                                               [g, w](platform::Sink& s, const B& x) { w(s, g(x)); });
  }
  auto v = kf.valueFunction();
  return ToJSONKeyFunction<B>::ToJSONKeyValue([g, v](const B& x) { return v(g(x)); },
                                              [g, w](platform::Sink& s, const B& x) { w(s, g(x)); });
}
// Every key written as c would be.
template <class B, class A>
ToJSONKeyFunction<B> replaceToJSONKeyFunction(A c, const ToJSONKeyFunction<A>& kf) {
  return contramapToJSONKeyFunction<B>([c](const B&) { return c; }, kf);
}

// A type whose ToJSONKey says `using NoKeyForm = void;` has no key writer:
// a map keyed by it, or by lists of it, does not compile.
template <class A>
concept NoKeyForm = requires { typename ToJSONKey<A>::NoKeyForm; };

// The key writer of A and of lists of A: the specialisation's, or by
// default the JSON value of A (of the list).
template <class A>
const ToJSONKeyFunction<A>& toJSONKey() {
  static_assert(!NoKeyForm<A>,
                "orvane::ToJSONKey: this type has no map-key form, so no map can be keyed by it "
                "(tuples of five or more elements have none)");
  if constexpr (requires { ToJSONKey<A>::toJSONKey(); }) {
    static const ToJSONKeyFunction<A> k = ToJSONKey<A>::toJSONKey();
    return k;
  } else {
    static const ToJSONKeyFunction<A> k = ToJSONKeyFunction<A>::ToJSONKeyValue(
        [](const A& x) { return toJSON(x); }, [](platform::Sink& s, const A& x) { toEncoding(s, x); });
    return k;
  }
}
template <class A>
const ToJSONKeyFunction<std::vector<A>>& toJSONKeyList() {
  static_assert(!NoKeyForm<A>,
                "orvane::ToJSONKey: this type has no map-key form, so no map can be keyed by lists of it "
                "(tuples of five or more elements have none)");
  if constexpr (requires { ToJSONKey<A>::toJSONKeyList(); }) {
    static const ToJSONKeyFunction<std::vector<A>> k = ToJSONKey<A>::toJSONKeyList();
    return k;
  } else {
    static const ToJSONKeyFunction<std::vector<A>> k = ToJSONKeyFunction<std::vector<A>>::ToJSONKeyValue(
        [](const std::vector<A>& xs) { return toJSONList<A>(xs); },
        [](platform::Sink& s, const std::vector<A>& xs) { toEncodingList<A>(s, xs); });
    return k;
  }
}

// ---- object members --------------------------------------------------------------------------

// The value road's run of members, in order.
using PairSeq = std::vector<std::pair<Key, Value>>;

// A member from a key and an encoded value (KeyValuePair).
ORVANE_API PairSeq pair(Key k, Value v);
inline Series pair(const Key& k, const Encoding& v) { return encoding::pair(k, v); }
ORVANE_API PairSeq operator+(PairSeq a, const PairSeq& b);

// A run of members closed into an object (FromPairs): an Object of the
// pairs (a repeated key keeps its last value), or "{", the members, "}".
ORVANE_API Value fromPairs(PairSeq ps);
inline Encoding fromPairs(const Series& s) { return encoding::pairs(s); }

// One member from a key and any encodable value (the `.=` operation),
// usable as each of the three member collections: a one-member KeyMap
// (the value computed at once), a (Key, Value) pair for `object`, or a
// one-member Series.
template <class V>
struct KeyValue {
  Key key;
  V value;

  operator std::pair<Key, Value>() const { return {key, toJSON(value)}; }  // NOLINT
  operator ValueMap() const { return keymap::singleton(key, toJSON(value)); }  // NOLINT
  operator Series() const {                                                // NOLINT
    Key k = key;
    V v = value;
    return Series::Value(Encoding_<Series>(builder::Builder::writer([k, v](platform::Sink& s) {
      builder::text(s, k.toText());
      s.put(':');
      toEncoding(s, v);
    })));
  }
  // Written straight into a sink, without a comma.
  void write(platform::Sink& s) const {
    builder::text(s, key.toText());
    s.put(':');
    toEncoding(s, value);
  }
};

template <class V>
KeyValue<std::decay_t<V>> kv(Key k, V&& v) {
  static_assert(HasToJSON<std::decay_t<V>>, "orvane::kv: the value's type has no ToJSON");
  return {std::move(k), std::forward<V>(v)};
}
// A C string is kept as text.
inline KeyValue<platform::Text> kv(Key k, const char* v) { return {std::move(k), platform::Text(v)}; }

// The series named through A, so that the sum's operator+ is looked up
// where one is made (a fixed Series + Series would weigh every operator+ in
// scope, PairSeq's too, where this is parsed).
template <class A, class B>
Series operator+(const KeyValue<A>& a, const KeyValue<B>& b) {
  return internal::DependentOn<A, Series>(a) + Series(b);
}
template <class A>
Series operator+(const Series& a, const KeyValue<A>& b) {
  return a + internal::DependentOn<A, Series>(b);
}
template <class A>
Series operator+(const KeyValue<A>& a, const Series& b) {
  return internal::DependentOn<A, Series>(a) + b;
}

// ---- containers walked in order --------------------------------------------------------------

// The elements in walking order, written by the element type's list form
// (so characters become one JSON string).
template <class Container>
Encoding foldable(const Container& c) {
  using A = std::decay_t<decltype(*std::ranges::begin(c))>;
  return toEncodingList<A>(c);
}

}  // namespace orvane
