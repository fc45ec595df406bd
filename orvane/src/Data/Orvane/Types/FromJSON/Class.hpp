#pragma once
// The decoding interfaces and the helpers every decoder is made of.
//
// A type gets its decoder from one specialisation of FromJSON<T>, giving
// either operation (the other defaults from it):
//   static IResult<T> decode(const Value&, const ParseContext&);  // direct: runs in place
//   static Parser<T>  parseJSON(const Value&);                    // as a computation
// and optionally the list operations decodeList / parseJSONList (default: an
// Array, element i decoded with Index i on the path). A described type
// (PLATFORM_RECORD and friends) needs no specialisation: it decodes through
// the generic decoder under defaultOptions.
//
//   struct P { long long x; std::string name; };  PLATFORM_RECORD(P, "Geometry", x, name)
//   orvane::fromJSON<P>(v);                       // Result<P>: Error "key \"x\" not found" ...
//   orvane::ifromJSON<std::vector<long long>>(v); // IResult: the path from the root
//   template <> struct orvane::FromJSON<Celsius> {
//     static IResult<Celsius> decode(const Value& v, const ParseContext& c) {
//       return withScientific("Celsius", v, c, [](const platform::Decimal& d, const ParseContext&) {
//         return IResult<Celsius>::pure(Celsius{d.toDouble()}); });
//     }
//   };
//
// Direct decoders use the context they are given as the current path; to
// run a sub-decoder under a path element use `entering` (the depth limit of
// the decoding computation applies: maxDecodingDepth nested elements).
// Failure messages and paths are built only when a decoder fails.

#include <Data/Orvane/Internal/Dependent.hpp>
#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/KeyMap.hpp>
#include <Data/Orvane/Types/Internal.hpp>
#include <Data/Orvane/Types/Internal/Chrono.hpp>

#include <platform/numeric/decimal.hpp>
#include <platform/forms/describe.hpp>
#include <platform/values/either.hpp>
#include <platform/core/export.hpp>
#include <platform/core/tags.hpp>
#include <platform/text/text.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvane {

// ---- the interfaces ----------------------------------------------------------------

// Specialise with decode and/or parseJSON (and optionally decodeList /
// parseJSONList). The primary template has no operations: a described type
// decodes generically, any other type fails to compile when decoded.
template <class T>
struct FromJSON {};

// Map keys. Specialise with fromJSONKey() and/or fromJSONKeyList(), each
// returning a FromJSONKeyFunction; an empty specialisation takes both
// defaults (keys read from JSON values through FromJSON). The primary
// template marks a type without key decoding.
template <class T>
struct FromJSONKey {
  static constexpr bool unimplemented = true;
};

// One- and two-parameter type constructors, keyed by a tag of
// <platform/core/tags.hpp> (`F::template apply<A>`, `F::template apply2<A, B>`;
// platform::StdVectorTag, platform::StdPairTag::With<A>, ...). FromJSON1 gives
// liftParseJSON<A>(p, pl, v) and optionally liftParseJSONList; FromJSON2
// gives liftParseJSON2<A, B>(p1, pl1, p2, pl2, v) and optionally
// liftParseJSONList2.
template <class F>
struct FromJSON1 {
  static constexpr bool unimplemented = true;
};
template <class F>
struct FromJSON2 {
  static constexpr bool unimplemented = true;
};

// Element decoders handed to the lifted interfaces.
template <class A>
using Decoder = std::function<Parser<A>(const Value&)>;
template <class A>
using ListDecoder = std::function<Parser<std::vector<A>>(const Value&)>;

// The context name of list decoders.
inline constexpr std::string_view listTypeName = "[]";
// The context name of the machine integer's decoder.
inline constexpr std::string_view intTypeName = "Int";

// ---- messages --------------------------------------------------------------------------

// "Object", "Array", "String", "Number", "Boolean", "Null".
ORVANE_API std::string_view valueKindName(const Value& v);
// "expected " + expected + ", but encountered " + kind.
ORVANE_API std::string typeMismatchMessage(std::string_view expected, const Value& v);
// "parsing " + name + " failed, " + message.
ORVANE_API std::string contextMessage(std::string_view name, std::string_view message);
// "unexpected " + kind.
ORVANE_API std::string unexpectedMessage(const Value& v);
// "key " + printed key + " not found".
ORVANE_API std::string keyNotFoundMessage(const Key& k);
// The printed form of a text in messages: "a\"b".
ORVANE_API std::string printedText(std::string_view utf8);

namespace internal {
ORVANE_API IError prefixed(IError e, std::string_view name);
}  // namespace internal

// A failure at the current path.
template <class T>
IResult<T> failAt(const ParseContext& c, std::string message) {
  return IResult<T>(internal::HeldFailure<IError>{internal::holdFailureAt(c, std::move(message))});
}
// A failed result passed on as another type (the failure shared).
template <class T, class U>
IResult<T> passFailure(const IResult<U>& r) {
  return IResult<T>(r.sharedFailure());
}
// `failureContext` on a direct result: a failure's message gets the prefix.
template <class T>
IResult<T> withContext(std::string_view name, IResult<T> r) {
  if (r.isFailure()) return IResult<T>(internal::prefixed(*r.failure(), name));
  return r;
}
template <class T>
IResult<T> typeMismatchAt(std::string_view expected, const Value& v, const ParseContext& c) {
  return failAt<T>(c, typeMismatchMessage(expected, v));
}

namespace internal {
// A failure at the current path as the outcome R: an IResult adopts it held
// (built in the library), another outcome is built from the failure.
template <class R>
R failureAs(const ParseContext& c, std::string message) {
  if constexpr (std::is_constructible_v<R, HeldFailure<IError>>)
    return R(HeldFailure<IError>{holdFailureAt(c, std::move(message))});
  else
    return R(static_cast<const DependentOn<R, ParseContext>&>(c).failure(std::move(message)));
}
}  // namespace internal

// Runs f(context) with the element e in front of the path; past
// maxDecodingDepth elements (or near the end of the native stack) it fails
// at the current path instead.
template <class F>
auto entering(const ParseContext& c, const JSONPathElement& e, F&& f) -> decltype(f(c)) {
  using R = decltype(f(c));
  if (c.depth() >= maxDecodingDepth) return internal::failureAs<R>(c, decodingDepthMessage);
  if (internal::stackNearlyExhausted()) return internal::failureAs<R>(c, internal::nestingTooDeepMessage);
  const PathFrame frame{c.top(), &e};
  return f(c.entered(frame));
}

// Runs f(context) one nesting level deeper on the unchanged path (a
// container whose members are decoded at its own path); past
// maxDecodingDepth levels it fails as `entering` does.
template <class F>
auto descending(const ParseContext& c, F&& f) -> decltype(f(c)) {
  using R = decltype(f(c));
  if (c.depth() >= maxDecodingDepth) return internal::failureAs<R>(c, decodingDepthMessage);
  if (internal::stackNearlyExhausted()) return internal::failureAs<R>(c, internal::nestingTooDeepMessage);
  return f(c.nested());
}

// ---- operation detection and the free entry points -----------------------------------------

template <class T>
concept HasDecode = requires(const Value& v, const ParseContext& c) {
  { FromJSON<T>::decode(v, c) } -> std::same_as<IResult<T>>;
};
template <class T>
concept HasParseJSON = requires(const Value& v) {
  { FromJSON<T>::parseJSON(v) } -> std::same_as<Parser<T>>;
};
template <class T>
concept HasDecodeList = requires(const Value& v, const ParseContext& c) {
  { FromJSON<T>::decodeList(v, c) } -> std::same_as<IResult<std::vector<T>>>;
};
template <class T>
concept HasParseJSONList = requires(const Value& v) {
  { FromJSON<T>::parseJSONList(v) } -> std::same_as<Parser<std::vector<T>>>;
};
// Whether T can be decoded: an operation of its own, or a description.
template <class T>
concept Decodable = HasDecode<T> || HasParseJSON<T> || platform::Described<T>;

template <class T>
inline constexpr bool dependentFalse = false;

namespace internal {
template <class T>
IResult<T> genericDecodeDefault(const Value& v, const ParseContext& c);
}  // namespace internal

// The value operation, direct: T's decoder on v at the context's path.
template <class T>
IResult<T> decodeAt(const Value& v, const ParseContext& c) {
  if constexpr (HasDecode<T>)
    return FromJSON<T>::decode(v, c);
  else if constexpr (HasParseJSON<T>)
    return FromJSON<T>::parseJSON(v).run(c);
  else if constexpr (platform::Described<T>)
    return internal::genericDecodeDefault<T>(v, c);
  else if constexpr (internal::chronoWithoutCodec<T>)
    internal::refuseChrono<T>();
  else
    static_assert(dependentFalse<T>,
                  "orvane::FromJSON<T>: specialise it with decode(const Value&, const ParseContext&) or "
                  "parseJSON(const Value&), or describe T (PLATFORM_RECORD, PLATFORM_SUM, ...)"
                  " (std::list, std::deque, the sets and the platform's lists, sequences, trees and sets:"
                  " include <Data/Orvane/Collections.hpp>; Compose, the functor Sum, Product and These1, Fix, Mu"
                  " and Nu: include <Data/Orvane/Functors.hpp>; a date or time type: include its own header"
                  " or <Data/Orvane/Time.hpp>; of <chrono>, only std::chrono::sys_time of an integral count,"
                  " sys_days among them, has a codec: not a duration, a calendar type such as year_month_day"
                  " or a time point of another clock such as utc_seconds)");
}

// The value operation as a computation.
template <class T>
Parser<T> parseJSON(const Value& v) {
  if constexpr (HasParseJSON<T>)
    return FromJSON<T>::parseJSON(v);
  else
    return Parser<T>::make([v](const ParseContext& c) { return decodeAt<T>(v, c); });
}

// Decodes the elements of an array with d(element, context), element i with
// Index start + i pushed (`parseIndexedElements`; the start index serves
// decoders that enter an array's elements themselves); stops at the first
// failure.
template <class T, class D>
IResult<std::vector<T>> decodeIndexedElements(const ValueVector& a, const ParseContext& c, D&& d,
                                              std::int64_t start = 0) {
  std::vector<T> out;
  out.reserve(static_cast<std::size_t>(a.size()));
  const std::size_t n = static_cast<std::size_t>(a.size());
  for (std::size_t i = 0; i < n; ++i) {
    const JSONPathElement e = JSONPathElement::Index(start + static_cast<std::int64_t>(i));
    IResult<T> r = entering(c, e, [&](const ParseContext& ci) { return d(a[i], ci); });
    if (r.isFailure()) return passFailure<std::vector<T>>(std::move(r));
    out.push_back(std::move(r).value());
  }
  return IResult<std::vector<T>>::pure(std::move(out));
}
// The same on the unchanged path (`listParser`'s walk).
template <class T, class D>
IResult<std::vector<T>> decodeElements(const ValueVector& a, const ParseContext& c, D&& d) {
  std::vector<T> out;
  out.reserve(static_cast<std::size_t>(a.size()));
  for (const Value& x : a) {
    IResult<T> r = d(x, c);
    if (r.isFailure()) return passFailure<std::vector<T>>(std::move(r));
    out.push_back(std::move(r).value());
  }
  return IResult<std::vector<T>>::pure(std::move(out));
}

// The indexed array decoder (the default list operation): "parsing [] failed, ..."
// on a non-array.
template <class T, class D>
IResult<std::vector<T>> decodeIndexedList(const Value& v, const ParseContext& c, D&& d) {
  const ValueVector* a = v.asArray();
  if (!a) return failAt<std::vector<T>>(c, contextMessage(listTypeName, typeMismatchMessage("Array", v)));
  return decodeIndexedElements<T>(*a, c, d);
}

namespace internal {
// Element types whose lists the engine's one loop decodes (any it can make
// default and assign, bool aside, whose vector packs its bits): each costs
// its codec entries, not a loop of its own.
template <class T>
inline constexpr bool listedByEngine =
    !std::is_same_v<T, bool> && std::is_default_constructible_v<T> && std::is_move_assignable_v<T>;
// Defined beside the engine's entries (FromJSON/Generic.hpp).
template <class T>
IResult<std::vector<T>> engineDecodeList(const Value& v, const ParseContext& c);
}  // namespace internal

// The list operation, direct.
template <class T>
IResult<std::vector<T>> decodeListAt(const Value& v, const ParseContext& c) {
  if constexpr (HasDecodeList<T>)
    return FromJSON<T>::decodeList(v, c);
  else if constexpr (HasParseJSONList<T>)
    return FromJSON<T>::parseJSONList(v).run(c);
  else if constexpr (internal::listedByEngine<T>)
    return internal::engineDecodeList<T>(v, c);
  else
    return decodeIndexedList<T>(v, c, [](const Value& x, const ParseContext& ci) { return decodeAt<T>(x, ci); });
}

// The list operation as a computation.
template <class T>
Parser<std::vector<T>> parseJSONList(const Value& v) {
  if constexpr (HasParseJSONList<T>)
    return FromJSON<T>::parseJSONList(v);
  else
    return Parser<std::vector<T>>::make([v](const ParseContext& c) { return decodeListAt<T>(v, c); });
}

// The decoders of T as function values.
template <class T>
Decoder<T> decoder() {
  return [](const Value& v) { return parseJSON<T>(v); };
}
template <class T>
ListDecoder<T> listDecoder() {
  return [](const Value& v) { return parseJSONList<T>(v); };
}

// Runs T's decoder from the empty path: Error holds the message alone.
template <class T>
Result<T> fromJSON(const Value& v) {
  const ParseContext top(nullptr, false);
  IResult<T> r = decodeAt<T>(v, top);
  if (const IError* e = r.failure()) return Result<T>(Error{e->message});
  return Result<T>::pure(std::move(r).value());
}
// The same keeping the path, outermost first.
template <class T>
IResult<T> ifromJSON(const Value& v) {
  return decodeAt<T>(v, ParseContext());
}

// Runs a decoder with Index i pushed.
template <class T>
Parser<T> parseIndexedJSON(const Decoder<T>& p, std::int64_t i, const Value& v) {
  return label(p(v), JSONPathElement::Index(i));
}

// listParser: "expected Array, but encountered ..." with no prefix; elements
// on the unchanged path.
template <class T>
Parser<std::vector<T>> listParser(const Decoder<T>& p, const Value& v) {
  return Parser<std::vector<T>>::make([p, v](const ParseContext& c) -> IResult<std::vector<T>> {
    const ValueVector* a = v.asArray();
    if (!a) return typeMismatchAt<std::vector<T>>("Array", v, c);
    return decodeElements<T>(*a, c, [&](const Value& x, const ParseContext& ci) { return p(x).run(ci); });
  });
}

// ---- lifted interfaces ---------------------------------------------------------------------

template <class F, class A>
using Apply = typename F::template apply<A>;
template <class F, class A, class B>
using Apply2 = typename F::template apply2<A, B>;

template <class F, class A>
Parser<Apply<F, A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>& pl, const Value& v) {
  return FromJSON1<F>::template liftParseJSON<A>(p, pl, v);
}
template <class F, class A>
Parser<std::vector<Apply<F, A>>> liftParseJSONList(const Decoder<A>& p, const ListDecoder<A>& pl, const Value& v) {
  if constexpr (requires { FromJSON1<F>::template liftParseJSONList<A>(p, pl, v); })
    return FromJSON1<F>::template liftParseJSONList<A>(p, pl, v);
  else
    return listParser<Apply<F, A>>([p, pl](const Value& x) { return liftParseJSON<F, A>(p, pl, x); }, v);
}
template <class F, class A>
Parser<Apply<F, A>> parseJSON1(const Value& v) {
  return liftParseJSON<F, A>(decoder<A>(), listDecoder<A>(), v);
}

template <class F, class A, class B>
Parser<Apply2<F, A, B>> liftParseJSON2(const Decoder<A>& p1, const ListDecoder<A>& pl1, const Decoder<B>& p2,
                                       const ListDecoder<B>& pl2, const Value& v) {
  return FromJSON2<F>::template liftParseJSON2<A, B>(p1, pl1, p2, pl2, v);
}
// Default: "parsing [] failed, ..." on a non-array, elements on the
// unchanged path.
template <class F, class A, class B>
Parser<std::vector<Apply2<F, A, B>>> liftParseJSONList2(const Decoder<A>& p1, const ListDecoder<A>& pl1,
                                                        const Decoder<B>& p2, const ListDecoder<B>& pl2,
                                                        const Value& v) {
  using R = Apply2<F, A, B>;
  if constexpr (requires { FromJSON2<F>::template liftParseJSONList2<A, B>(p1, pl1, p2, pl2, v); }) {
    return FromJSON2<F>::template liftParseJSONList2<A, B>(p1, pl1, p2, pl2, v);
  } else {
    return Parser<std::vector<R>>::make([=](const ParseContext& c) -> IResult<std::vector<R>> {
      const ValueVector* a = v.asArray();
      if (!a) return failAt<std::vector<R>>(c, contextMessage(listTypeName, typeMismatchMessage("Array", v)));
      return decodeElements<R>(*a, c, [&](const Value& x, const ParseContext& ci) {
        return liftParseJSON2<F, A, B>(p1, pl1, p2, pl2, x).run(ci);
      });
    });
  }
}
template <class F, class A, class B>
Parser<Apply2<F, A, B>> parseJSON2(const Value& v) {
  return liftParseJSON2<F, A, B>(decoder<A>(), listDecoder<A>(), decoder<B>(), listDecoder<B>(), v);
}

// ---- map keys ------------------------------------------------------------------------------

// How a map key of type K is read.
template <class K>
class FromJSONKeyFunction {
 public:
  // The key text is the key (K is made from the text unchanged).
  struct Coerce {};
  // A total function of the key text.
  struct Text {
    std::function<K(const platform::Text&)> f;
  };
  // A decoder of the key text.
  struct TextParser {
    std::function<Parser<K>(const platform::Text&)> f;
  };
  // Keys are JSON values: a map is an Array of [key, value] arrays.
  struct ValueParser {
    std::function<Parser<K>(const Value&)> f;
  };
  using Variant = std::variant<Coerce, Text, TextParser, ValueParser>;

  FromJSONKeyFunction(Variant v) : v_(std::move(v)) {}     // NOLINT: implicit, from any variant
  FromJSONKeyFunction(Coerce x) : v_(x) {}                 // NOLINT
  FromJSONKeyFunction(Text x) : v_(std::move(x)) {}        // NOLINT
  FromJSONKeyFunction(TextParser x) : v_(std::move(x)) {}  // NOLINT
  FromJSONKeyFunction(ValueParser x) : v_(std::move(x)) {}  // NOLINT
  const Variant& variant() const noexcept { return v_; }
  bool isCoerce() const noexcept { return v_.index() == 0; }
  bool isText() const noexcept { return v_.index() == 1; }
  bool isTextParser() const noexcept { return v_.index() == 2; }
  bool isValue() const noexcept { return v_.index() == 3; }

 private:
  Variant v_;
};

// How a key taken from its text unchanged is made: K(text) for a type
// represented as text (platform::Text, Key, std::string); specialised for
// wrappers of such a type, which keep their key text as it is.
template <class K>
struct KeyFromText {
  static K make(const platform::Text& t)
    requires std::is_constructible_v<K, const platform::Text&>
  {
    return K(t);
  }
};
// K is represented exactly as text.
template <class K>
concept TextCoercible = requires(const platform::Text& t) {
  { KeyFromText<K>::make(t) } -> std::same_as<K>;
};

template <TextCoercible K>
FromJSONKeyFunction<K> fromJSONKeyCoerce() {
  return typename FromJSONKeyFunction<K>::Coerce{};
}
template <class K, class F>
FromJSONKeyFunction<K> fromJSONKeyText(F f) {
  return typename FromJSONKeyFunction<K>::Text{std::move(f)};
}
template <class K, class F>
FromJSONKeyFunction<K> fromJSONKeyTextParser(F f) {
  return typename FromJSONKeyFunction<K>::TextParser{std::move(f)};
}
template <class K, class F>
FromJSONKeyFunction<K> fromJSONKeyValue(F f) {
  return typename FromJSONKeyFunction<K>::ValueParser{std::move(f)};
}

// g over the keys; a Coerce becomes a Text of (text as K, then g). g runs
// only for keys that are decoded.
template <class G, class K, class K2 = std::decay_t<std::invoke_result_t<const G&, K>>>
FromJSONKeyFunction<K2> mapFromJSONKeyFunction(G g, const FromJSONKeyFunction<K>& f) {
  using R = FromJSONKeyFunction<K2>;
  return std::visit(
      [&](const auto& x) -> R {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, typename FromJSONKeyFunction<K>::Coerce>) {
          // Only a type represented as text has the Coerce form.
          if constexpr (TextCoercible<K>)
            return typename R::Text{[g](const platform::Text& t) { return g(KeyFromText<K>::make(t)); }};
          else
            throw CallError("mapFromJSONKeyFunction: a Coerce key function of a type not represented as text");
        } else if constexpr (std::is_same_v<X, typename FromJSONKeyFunction<K>::Text>) {
          return typename R::Text{[g, h = x.f](const platform::Text& t) { return g(h(t)); }};
        } else if constexpr (std::is_same_v<X, typename FromJSONKeyFunction<K>::TextParser>) {
          return typename R::TextParser{[g, p = x.f](const platform::Text& t) { return fmap(g, p(t)); }};
        } else {
          return typename R::ValueParser{[g, p = x.f](const Value& v) { return fmap(g, p(v)); }};
        }
      },
      f.variant());
}

// The same variant taken at K2, for a K2 represented as K (converted by
// construction).
template <class K2, class K>
  requires std::is_constructible_v<K2, K>
FromJSONKeyFunction<K2> coerceFromJSONKeyFunction(const FromJSONKeyFunction<K>& f) {
  if (f.isCoerce()) {
    if constexpr (TextCoercible<K2>) return fromJSONKeyCoerce<K2>();
  }
  return mapFromJSONKeyFunction([](K k) { return K2(std::move(k)); }, f);
}

template <class T>
concept HasFromJSONKey = !requires { FromJSONKey<T>::unimplemented; };

// T's key function (built once).
template <class T>
  requires HasFromJSONKey<T>
const FromJSONKeyFunction<T>& fromJSONKey() {
  static const FromJSONKeyFunction<T> f = [] {
    if constexpr (requires { FromJSONKey<T>::fromJSONKey(); })
      return FromJSONKeyFunction<T>(FromJSONKey<T>::fromJSONKey());
    else
      return fromJSONKeyValue<T>(decoder<T>());
  }();
  return f;
}
// The key function of lists of T (built once).
template <class T>
  requires HasFromJSONKey<T>
const FromJSONKeyFunction<std::vector<T>>& fromJSONKeyList() {
  static const FromJSONKeyFunction<std::vector<T>> f = [] {
    if constexpr (requires { FromJSONKey<T>::fromJSONKeyList(); })
      return FromJSONKeyFunction<std::vector<T>>(FromJSONKey<T>::fromJSONKeyList());
    else
      return fromJSONKeyValue<std::vector<T>>(listDecoder<T>());
  }();
  return f;
}

// Decodes one key text with a text-form key function (not ValueParser).
template <class K>
IResult<K> decodeKeyText(const FromJSONKeyFunction<K>& f, const platform::Text& t, const ParseContext& c) {
  return std::visit(
      [&](const auto& x) -> IResult<K> {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, typename FromJSONKeyFunction<K>::Coerce>) {
          if constexpr (TextCoercible<K>) return IResult<K>::pure(KeyFromText<K>::make(t));
          else return failAt<K>(c, "key text cannot be taken as the key type");
        } else if constexpr (std::is_same_v<X, typename FromJSONKeyFunction<K>::Text>) {
          return IResult<K>::pure(x.f(t));
        } else if constexpr (std::is_same_v<X, typename FromJSONKeyFunction<K>::TextParser>) {
          return x.f(t).run(c);
        } else {
          throw CallError("decodeKeyText: the key function reads JSON values");
        }
      },
      f.variant());
}

// ---- field accessors ----------------------------------------------------------------------

// Direct forms; each pushes Key k exactly when the member's decoder runs.

// `.:`: "key \"k\" not found" at the object's path when absent.
template <class T>
IResult<T> fieldAt(const ValueMap& o, const Key& k, const ParseContext& c) {
  const Value* x = o.find(k);
  if (!x) return failAt<T>(c, keyNotFoundMessage(k));
  const JSONPathElement e = JSONPathElement::Key(k);
  return entering(c, e, [&](const ParseContext& ci) { return decodeAt<T>(*x, ci); });
}
// `.:?`: absent or null is nothing, the decoder not run.
template <class T>
IResult<std::optional<T>> fieldMaybeAt(const ValueMap& o, const Key& k, const ParseContext& c) {
  const Value* x = o.find(k);
  if (!x || x->isNull()) return IResult<std::optional<T>>::pure(std::nullopt);
  const JSONPathElement e = JSONPathElement::Key(k);
  IResult<T> r = entering(c, e, [&](const ParseContext& ci) { return decodeAt<T>(*x, ci); });
  if (r.isFailure()) return passFailure<std::optional<T>>(std::move(r));
  return IResult<std::optional<T>>::pure(std::optional<T>(std::move(r).value()));
}

// The computation forms.
template <class T>
Parser<T> explicitParseField(Decoder<T> p, const ValueMap& o, const Key& k) {
  return Parser<T>::make([p = std::move(p), o, k](const ParseContext& c) -> IResult<T> {
    const Value* x = o.find(k);
    if (!x) return failAt<T>(c, keyNotFoundMessage(k));
    const JSONPathElement e = JSONPathElement::Key(k);
    return entering(c, e, [&](const ParseContext& ci) { return p(*x).run(ci); });
  });
}
template <class T>
Parser<T> parseField(const ValueMap& o, const Key& k) {
  return Parser<T>::make([o, k](const ParseContext& c) { return fieldAt<T>(o, k, c); });
}
// `.:`
template <class T>
Parser<T> field(const ValueMap& o, const Key& k) {
  return parseField<T>(o, k);
}

// The optional value's computation that succeeds with nothing.
template <class T>
Parser<std::optional<T>> succeedNothing() {
  return Parser<std::optional<T>>::pure(std::nullopt);
}

template <class T>
Parser<std::optional<T>> explicitParseFieldMaybe(Decoder<T> p, const ValueMap& o, const Key& k) {
  return Parser<std::optional<T>>::make([p = std::move(p), o, k](const ParseContext& c) -> IResult<std::optional<T>> {
    const Value* x = o.find(k);
    if (!x || x->isNull()) return IResult<std::optional<T>>::pure(std::nullopt);
    const JSONPathElement e = JSONPathElement::Key(k);
    IResult<T> r = entering(c, e, [&](const ParseContext& ci) { return p(*x).run(ci); });
    if (r.isFailure()) return passFailure<std::optional<T>>(std::move(r));
    return IResult<std::optional<T>>::pure(std::optional<T>(std::move(r).value()));
  });
}
template <class T>
Parser<std::optional<T>> parseFieldMaybe(const ValueMap& o, const Key& k) {
  return Parser<std::optional<T>>::make([o, k](const ParseContext& c) { return fieldMaybeAt<T>(o, k, c); });
}
// `.:?`
template <class T>
Parser<std::optional<T>> fieldMaybe(const ValueMap& o, const Key& k) {
  return parseFieldMaybe<T>(o, k);
}

// `.:!`: only an absent key is nothing; a null goes to the decoder.
template <class T>
Parser<std::optional<T>> explicitParseFieldMaybe_(Decoder<T> p, const ValueMap& o, const Key& k) {
  return Parser<std::optional<T>>::make([p = std::move(p), o, k](const ParseContext& c) -> IResult<std::optional<T>> {
    const Value* x = o.find(k);
    if (!x) return IResult<std::optional<T>>::pure(std::nullopt);
    const JSONPathElement e = JSONPathElement::Key(k);
    IResult<T> r = entering(c, e, [&](const ParseContext& ci) { return p(*x).run(ci); });
    if (r.isFailure()) return passFailure<std::optional<T>>(std::move(r));
    return IResult<std::optional<T>>::pure(std::optional<T>(std::move(r).value()));
  });
}
template <class T>
Parser<std::optional<T>> parseFieldMaybe_(const ValueMap& o, const Key& k) {
  return explicitParseFieldMaybe_<T>(decoder<T>(), o, k);
}
template <class T>
Parser<std::optional<T>> fieldMaybeStrict(const ValueMap& o, const Key& k) {
  return parseFieldMaybe_<T>(o, k);
}

// The decoder yields the optional itself; absent is nothing.
template <class T>
Parser<std::optional<T>> parseOptionalFieldWith(std::function<Parser<std::optional<T>>(const Value&)> p,
                                                const ValueMap& o, const Key& k) {
  return Parser<std::optional<T>>::make([p = std::move(p), o, k](const ParseContext& c) -> IResult<std::optional<T>> {
    const Value* x = o.find(k);
    if (!x) return IResult<std::optional<T>>::pure(std::nullopt);
    const JSONPathElement e = JSONPathElement::Key(k);
    return entering(c, e, [&](const ParseContext& ci) { return p(*x).run(ci); });
  });
}

// `.!=`: the default when the computation yields nothing.
template <class T>
Parser<T> withDefault(const Parser<std::optional<T>>& p, T def) {
  return fmap([def = std::move(def)](std::optional<T> x) { return x ? std::move(*x) : def; }, p);
}

// ---- shape checks ---------------------------------------------------------------------------

// Direct forms: f(payload, context) -> IResult<R>. The name applies to the
// kind mismatch only, never to f's failures.
template <class F>
auto withObject(std::string_view name, const Value& v, const ParseContext& c, F&& f)
    -> decltype(f(std::declval<const ValueMap&>(), c)) {
  using R = decltype(f(std::declval<const ValueMap&>(), c));
  if (const ValueMap* o = v.asObject()) return f(*o, c);
  return internal::failureAs<R>(c, contextMessage(name, typeMismatchMessage("Object", v)));
}
template <class F>
auto withArray(std::string_view name, const Value& v, const ParseContext& c, F&& f)
    -> decltype(f(std::declval<const ValueVector&>(), c)) {
  using R = decltype(f(std::declval<const ValueVector&>(), c));
  if (const ValueVector* a = v.asArray()) return f(*a, c);
  return internal::failureAs<R>(c, contextMessage(name, typeMismatchMessage("Array", v)));
}
template <class F>
auto withText(std::string_view name, const Value& v, const ParseContext& c, F&& f)
    -> decltype(f(std::declval<const platform::Text&>(), c)) {
  using R = decltype(f(std::declval<const platform::Text&>(), c));
  if (const platform::Text* t = v.asString()) return f(*t, c);
  return internal::failureAs<R>(c, contextMessage(name, typeMismatchMessage("String", v)));
}
template <class F>
auto withScientific(std::string_view name, const Value& v, const ParseContext& c, F&& f)
    -> decltype(f(std::declval<const platform::Decimal&>(), c)) {
  using R = decltype(f(std::declval<const platform::Decimal&>(), c));
  if (const auto d = v.asNumber()) return f(*d, c);
  return internal::failureAs<R>(c, contextMessage(name, typeMismatchMessage("Number", v)));
}
template <class F>
auto withBool(std::string_view name, const Value& v, const ParseContext& c, F&& f) -> decltype(f(true, c)) {
  using R = decltype(f(true, c));
  if (const bool* b = v.asBool()) return f(*b, c);
  return internal::failureAs<R>(c, contextMessage(name, typeMismatchMessage("Boolean", v)));
}

// The largest exponent that decoders building exact values admit.
inline constexpr std::int64_t maxBoundedExponent = 1024;
// "found a number with exponent " + e + ", but it must not be greater than 1024"
ORVANE_API std::string exponentTooLargeMessage(std::int64_t e);

// `withBoundedScientific_` with failureContext `name` as the wrapper (an
// empty name: no wrapper).
template <class F>
auto withBoundedScientific(std::string_view name, const Value& v, const ParseContext& c, F&& f)
    -> decltype(f(std::declval<const platform::Decimal&>(), c)) {
  using R = decltype(f(std::declval<const platform::Decimal&>(), c));
  const auto d = v.asNumber();
  internal::DependentOn<R, std::string> m;
  if (!d)
    m = typeMismatchMessage("Number", v);
  else if (d->base10Exponent() > maxBoundedExponent)
    m = exponentTooLargeMessage(d->base10Exponent());
  else
    return f(*d, c);
  return internal::failureAs<R>(c, name.empty() ? std::move(m) : contextMessage(name, m));
}

// The computation forms of the checks: f(payload) -> Parser<R>.
template <class R>
Parser<R> withObject(std::string_view name, std::function<Parser<R>(const ValueMap&)> f, const Value& v) {
  return Parser<R>::make([n = std::string(name), f = std::move(f), v](const ParseContext& c) {
    return withObject(n, v, c, [&](const ValueMap& o, const ParseContext& ci) { return f(o).run(ci); });
  });
}
template <class R>
Parser<R> withArray(std::string_view name, std::function<Parser<R>(const ValueVector&)> f, const Value& v) {
  return Parser<R>::make([n = std::string(name), f = std::move(f), v](const ParseContext& c) {
    return withArray(n, v, c, [&](const ValueVector& a, const ParseContext& ci) { return f(a).run(ci); });
  });
}
template <class R>
Parser<R> withText(std::string_view name, std::function<Parser<R>(const platform::Text&)> f, const Value& v) {
  return Parser<R>::make([n = std::string(name), f = std::move(f), v](const ParseContext& c) {
    return withText(n, v, c, [&](const platform::Text& t, const ParseContext& ci) { return f(t).run(ci); });
  });
}
template <class R>
Parser<R> withScientific(std::string_view name, std::function<Parser<R>(const platform::Decimal&)> f,
                         const Value& v) {
  return Parser<R>::make([n = std::string(name), f = std::move(f), v](const ParseContext& c) {
    return withScientific(n, v, c, [&](const platform::Decimal& d, const ParseContext& ci) { return f(d).run(ci); });
  });
}
template <class R>
Parser<R> withBool(std::string_view name, std::function<Parser<R>(bool)> f, const Value& v) {
  return Parser<R>::make([n = std::string(name), f = std::move(f), v](const ParseContext& c) {
    return withBool(n, v, c, [&](bool b, const ParseContext& ci) { return f(b).run(ci); });
  });
}
// `withBoundedScientific_`: the wrapper gets the failure computation.
template <class R>
Parser<R> withBoundedScientific_(std::function<Parser<R>(Parser<R>)> wrap,
                                 std::function<Parser<R>(const platform::Decimal&)> f, const Value& v) {
  const auto d = v.asNumber();
  if (!d) return wrap(parseFail<R>(typeMismatchMessage("Number", v)));
  if (d->base10Exponent() > maxBoundedExponent) return wrap(parseFail<R>(exponentTooLargeMessage(d->base10Exponent())));
  return f(*d);
}

// `typeMismatch`, `unexpected`, `failureContext` as computations.
template <class R>
Parser<R> typeMismatch(std::string_view expected, const Value& v) {
  return parseFail<R>(typeMismatchMessage(expected, v));
}
template <class R>
Parser<R> unexpected(const Value& v) {
  return parseFail<R>(unexpectedMessage(v));
}
template <class R>
Parser<R> failureContext(std::string_view name, const Parser<R>& p) {
  return prependFailure(contextMessage(name, ""), p);
}

// `withEmbeddedJSON`: the text of a String parsed as one whole document
// (first-wins keys), then decoded at the current path.
ORVANE_API platform::Either<std::string, Value> parseEmbeddedJSON(const platform::Text& t);
// The same into `out`, or false with the failure text in `failure`.
ORVANE_API bool parseEmbeddedJSON(const platform::Text& t, Value& out, std::string& failure);
template <class R>
Parser<R> withEmbeddedJSON(std::string_view name, std::function<Parser<R>(const Value&)> f, const Value& v) {
  return Parser<R>::make([n = std::string(name), f = std::move(f), v](const ParseContext& c) -> IResult<R> {
    return withText(n, v, c, [&](const platform::Text& t, const ParseContext& ci) -> IResult<R> {
      Value doc;
      std::string failure;
      if (!parseEmbeddedJSON(t, doc, failure)) return failAt<R>(ci, std::move(failure));
      return f(doc).run(ci);
    });
  });
}

}  // namespace orvane
