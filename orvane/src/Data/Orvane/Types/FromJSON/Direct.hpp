#pragma once
// Typed decoding straight from the bytes: the entry points read a document
// with a Reader into T without building a Value, and only when that road
// refuses the text decode it again through the value road, which gives the
// outcome and its failure text. So the road needs to be right only where it
// succeeds: whatever it accepts, the value road accepts with an equal value.
//
// A type gives this road an operation of its own with
//   static std::optional<T> readJSON(orvane::Reader& r);
// in its FromJSON specialisation (nothing: the text is refused here). A
// type without it is read as a Value for its own sub-document and decoded
// by its FromJSON as before, so every existing decoder keeps working.
// Scalars, texts, system clock times, optionals, variants, std::vector,
// pairs, tuples, maps keyed by std::string and described types under the
// default options (untagged sums still through a Value) read directly.

#include <Data/Orvane/Parser/Reader.hpp>
#include <Data/Orvane/Types/FromJSON.hpp>
#include <Data/Orvane/Types/Internal/Engine.hpp>
#include <Data/Orvane/Types/Internal/GenericInfo.hpp>

#include <platform/time/chronofwd.hpp>
#include <platform/forms/describe.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace orvane {

template <class T>
concept HasReadJSON = requires(Reader& r) {
  { FromJSON<T>::readJSON(r) } -> std::same_as<std::optional<T>>;
};

// The direct readers of the library's types; the primary has none.
template <class T>
struct DirectRead {};

// A decoder of the user's that reads T straight into an existing T:
// readInPlace(r, out) assigns each field of the T at `out` (false: this
// road refuses the text), as decodeInPlace does on the value road.
template <class T>
concept ReadsInPlace = requires(Reader& r, void* out) {
  { FromJSON<T>::readInPlace(r, out) } -> std::same_as<bool>;
};

template <class T>
concept ReadsDirectly = HasReadJSON<T> || ReadsInPlace<T> || requires(Reader& r, std::optional<T>& out) {
  { DirectRead<T>::read(r, out) } -> std::same_as<bool>;
};

namespace internal {

template <class T>
MaybeError<T> decodeDocumentInto(const Value& v, const ParseContext& c, void* out) {
  if constexpr (hasInPlaceDecoder<T>) {
    // Straight into the destination.
    return decodeIntoDestination(inPlaceDecoder<T>(), DestinationEntryOf<T>::value, v, c, out);
  } else if constexpr (engineEnumeration<T>) {
    return decodeEnumerationInto<T>(v, c, out);
  } else {
    IResult<T> r = decodeAt<T>(v, c);
    if (const IError* e = r.failure()) return *e;
    static_cast<std::optional<T>*>(out)->emplace(std::move(r).value());
    return std::nullopt;
  }
}

// `decode` over the Value of the next sub-document, at the reader's depth
// (its failure is dropped: the value road will give it).
ORVANE_API bool readViaValueWith(Reader& r, DocumentDecoder decode, void* out);
template <class T>
bool readViaValue(Reader& r, std::optional<T>& out) {
  return readViaValueWith(r, &decodeDocumentInto<T>, &out);
}

}  // namespace internal

namespace internal {
// T's entry straight into an existing T on the direct road, or nullptr
// (below), and whether it has one (as hasInPlaceDecoder).
template <class T>
constexpr auto inPlaceReader();
template <class T>
constexpr bool hasInPlaceReader() {
  return !std::is_null_pointer_v<decltype(inPlaceReader<T>())>;
}
}  // namespace internal

// Reads the next value as T into out; false when this road refuses it.
template <class T>
bool readAt(Reader& r, std::optional<T>& out) {
  if constexpr (internal::hasInPlaceReader<T>()) {
    return internal::readIntoDestination(internal::inPlaceReader<T>(), internal::DestinationEntryOf<T>::value, r, &out);
  } else if constexpr (HasReadJSON<T>) {
    out = FromJSON<T>::readJSON(r);
    return out.has_value();
  } else if constexpr (ReadsDirectly<T>) {
    return DirectRead<T>::read(r, out);
  } else {
    return internal::readViaValue<T>(r, out);
  }
}

// ---- scalars ----------------------------------------------------------------------------

template <internal::BoundedIntegral T>
struct DirectRead<T> {
  static bool read(Reader& r, std::optional<T>& out) {
    // Anything but a number is refused by readNumber itself.
    Reader::NumberText n;
    if (!r.readNumber(n)) return false;
    if (!n.plain || !n.small) {
      r.rewind(n);
      return internal::readViaValue<T>(r, out);
    }
    // At most 18 digits: the magnitude fits in 63 bits.
    using L = std::numeric_limits<T>;
    if constexpr (std::is_signed_v<T>) {
      const std::int64_t x = n.negative ? -static_cast<std::int64_t>(n.digits) : static_cast<std::int64_t>(n.digits);
      if (x < static_cast<std::int64_t>(L::min()) || x > static_cast<std::int64_t>(L::max())) return false;
      out.emplace(static_cast<T>(x));
    } else {
      if (n.negative && n.digits != 0) return false;
      if (n.digits > static_cast<std::uint64_t>(L::max())) return false;
      out.emplace(static_cast<T>(n.digits));
    }
    return true;
  }
};

template <class F>
  requires std::is_same_v<F, double> || std::is_same_v<F, float>
struct DirectRead<F> {
  static bool read(Reader& r, std::optional<F>& out) {
    switch (r.peek()) {
      case Reader::Kind::Number: {
        // The value road's conversion (Decimal::toDouble, toFloat), by the
        // value road itself for the numbers outside the reader's one step.
        F x;
        switch (r.readFloating(x)) {
          case Reader::FloatingRead::read:
            out.emplace(x);
            return true;
          case Reader::FloatingRead::refused:
            return false;
          case Reader::FloatingRead::other:
            break;
        }
        return internal::readViaValue<F>(r, out);
      }
      case Reader::Kind::Null:
        if (!r.readNull()) return false;
        out.emplace(std::numeric_limits<F>::quiet_NaN());
        return true;
      case Reader::Kind::String:
        return internal::readViaValue<F>(r, out);
      default:
        return false;
    }
  }
};

namespace internal {
template <class T>
concept DirectLeaf = std::is_same_v<T, bool> || std::is_same_v<T, std::string> ||
                     std::is_same_v<T, platform::Text> || std::is_same_v<T, Value>;
}  // namespace internal

// Booleans, texts and values, one partial specialisation: their optionals
// are built only by a unit that reads one.
template <internal::DirectLeaf T>
struct DirectRead<T> {
  static bool read(Reader& r, std::optional<T>& out) {
    if constexpr (std::is_same_v<T, bool>) {
      bool b = false;
      if (!r.readBool(b)) return false;
      out.emplace(b);
      return true;
    } else if constexpr (std::is_same_v<T, Value>) {
      out.emplace();
      return r.readValue(*out);
    } else {
      if (r.peek() != Reader::Kind::String) return false;
      out.emplace();
      if constexpr (std::is_same_v<T, std::string>)
        return r.readString(*out);
      else
        return r.readText(*out);
    }
  }
};

// System clock times: UTCTime's text read as a string.
template <internal::ClockCount Rep, class Period>
struct DirectRead<std::chrono::sys_time<std::chrono::duration<Rep, Period>>> {
  using T = std::chrono::sys_time<std::chrono::duration<Rep, Period>>;
  static bool read(Reader& r, std::optional<T>& out) {
    if (r.peek() != Reader::Kind::String) return false;
    std::string t;
    if (!r.readString(t)) return false;
    platform::Either<std::string, T> x = internal::sysTimeFromText<Rep, Period>(t);
    if (x.isLeft()) return false;
    out.emplace(std::move(x).right());
    return true;
  }
};

// ---- optionals, variants and lists -----------------------------------------------------------

namespace internal {
// False where T's value road refuses every value of kind k, so that a
// variant may pass over T without reading it; true where it may accept one
// (the default).
template <class T>
constexpr bool mayDecodeKind(Reader::Kind k) noexcept {
  using K = Reader::Kind;
  if constexpr (std::is_same_v<T, std::monostate>)  // as a variant's alternative
    return k == K::Null;
  else if constexpr (HasReadJSON<T>)
    return true;
  else if constexpr (std::is_same_v<T, bool>)
    return k == K::True || k == K::False;
  else if constexpr (BoundedIntegral<T>)
    return k == K::Number;
  else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, platform::Text>)
    return k == K::String;
  else
    return true;
}
}  // namespace internal

// The alternatives in order, passing over those that refuse the value's
// kind; the first one left is read here. When it refuses the text, its
// value road may still accept it (or a later alternative), so the value of
// the sub-document decides, as the value road does.
template <class... Ts>
  requires(!platform::Described<std::variant<Ts...>>) && (sizeof...(Ts) > 0)
struct DirectRead<std::variant<Ts...>> {
  using V = std::variant<Ts...>;
  static bool read(Reader& r, std::optional<V>& out) {
    const Reader::Kind k = r.peek();
    const Reader::Mark at(r);
    bool tried = false, ok = false;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((tried = tryAlternative<I>(r, k, out, ok)) || ...);
    }(std::index_sequence_for<Ts...>{});
    if (ok || !tried) return ok;
    r.rewind(at);
    return internal::readViaValue<V>(r, out);
  }
  // Whether alternative I was read (ok: with success); false when it
  // refuses the kind.
  template <std::size_t I>
  static bool tryAlternative(Reader& r, Reader::Kind k, std::optional<V>& out, bool& ok) {
    using A = std::variant_alternative_t<I, V>;
    if (!internal::mayDecodeKind<A>(k)) return false;
    if constexpr (std::is_same_v<A, std::monostate>) {
      ok = r.readNull();
      if (ok) out.emplace(std::in_place_index<I>);
    } else {
      std::optional<A> x;
      ok = readAt<A>(r, x);
      if (ok) out.emplace(std::in_place_index<I>, std::move(*x));
    }
    return true;
  }
};

template <class A>
struct DirectRead<std::optional<A>> {
  static bool read(Reader& r, std::optional<std::optional<A>>& out) {
    if (r.peek() == Reader::Kind::Null) {
      if (!r.readNull()) return false;
      out.emplace(std::nullopt);
      return true;
    }
    std::optional<A> x;
    if (!readAt<A>(r, x)) return false;
    out.emplace(std::move(x));
    return true;
  }
};

namespace internal {
// The direct road's entry of a field type F (below).
template <class F>
struct FieldReaderOf;

// Whether A's list operation is the default one (an Array, each element by A's
// own decoder); std::vector's own list operation is of that form too.
template <class A>
struct ListOfElements : std::bool_constant<!HasDecodeList<A> && !HasParseJSONList<A>> {};
template <class A>
struct ListOfElements<std::vector<A>> : ListOfElements<A> {};

// The elements of an array, each read by one() one level deeper (the
// engine's list loop shares it).
template <class One>
bool readArray(Reader& r, const One& one) {
  if (!r.beginArray()) return false;
  bool more = false;
  if (!r.firstElement(more)) return false;
  if (!more) return true;
  if (!r.enter()) return false;
  bool ok = true;
  while (more) {
    if (!one() || !r.nextElement(more)) {
      ok = false;
      break;
    }
  }
  r.leave();
  return ok;
}
// Whether the direct road reads a list of A by the engine's loop: the
// numbers keep a loop of their own, whose read of each element is inlined
// (the engine's call through the entry would be most of an element's cost).
template <class A>
inline constexpr bool readListedByEngine = listedByEngine<A> && !std::is_arithmetic_v<A>;
// ... and so of a field of type F.
template <class F>
inline constexpr bool engineVectorRead = false;
template <class A>
inline constexpr bool engineVectorRead<std::vector<A>> = engineVector<std::vector<A>> && readListedByEngine<A>;
// The elements of an array, each at one level deeper, pushed into xs.
template <class A, class Push>
bool readElements(Reader& r, Push&& push) {
  return readArray(r, [&] {
    std::optional<A> x;
    if (!readAt<A>(r, x)) return false;
    push(std::move(*x));
    return true;
  });
}
}  // namespace internal

template <class A>
  requires internal::ListOfElements<A>::value
struct DirectRead<std::vector<A>> {
  static bool read(Reader& r, std::optional<std::vector<A>>& out) {
    if constexpr (internal::readListedByEngine<A>) {
      // The engine's loop, straight into the destination.
      if (internal::readElementsInto(r, internal::FieldReaderOf<A>::value, internal::VectorEntryOf<A>::value,
                                     &out.emplace()))
        return true;
      out.reset();
      return false;
    } else {
      std::vector<A> xs;
      if (!internal::readElements<A>(r, [&](A&& x) { xs.push_back(std::move(x)); })) return false;
      out.emplace(std::move(xs));
      return true;
    }
  }
};

// ---- pairs and tuples: arrays of exactly their length ------------------------------------------

namespace internal {
// The elements of an array of exactly sizeof...(Ts) elements, element J as
// Ts_J one level deeper, then made into R.
template <class R, class... Ts>
bool readFixed(Reader& r, std::optional<R>& out) {
  if (!r.beginArray()) return false;
  bool more = false;
  if (!r.firstElement(more) || !more || !r.enter()) return false;
  std::tuple<std::optional<Ts>...> destinations;
  const bool ok = [&]<std::size_t... J>(std::index_sequence<J...>) {
    // Each element, then a ',' before the next one and the ']' after the last.
    return ((readAt<Ts>(r, std::get<J>(destinations)) && r.nextElement(more) && more == (J + 1 < sizeof...(Ts))) &&
            ...);
  }(std::index_sequence_for<Ts...>{});
  r.leave();
  if (!ok) return false;
  out.emplace(std::apply([](auto&... x) { return R(std::move(*x)...); }, destinations));
  return true;
}
}  // namespace internal

template <class A, class B>
struct DirectRead<std::pair<A, B>> {
  static bool read(Reader& r, std::optional<std::pair<A, B>>& out) { return internal::readFixed<std::pair<A, B>, A, B>(r, out); }
};
template <class... Ts>
  requires(sizeof...(Ts) >= 2)
struct DirectRead<std::tuple<Ts...>> {
  static bool read(Reader& r, std::optional<std::tuple<Ts...>>& out) {
    return internal::readFixed<std::tuple<Ts...>, Ts...>(r, out);
  }
};

// ---- maps keyed by their member names --------------------------------------------------------

// The engine's member loop, straight into the destination: a repeated name's
// value is passed over, not decoded.
template <class M>
  requires internal::engineMap<M>
struct DirectRead<M> {
  static bool read(Reader& r, std::optional<M>& out) {
    if (internal::readMembersInto(r, internal::FieldReaderOf<typename M::mapped_type>::value,
                                  internal::MapEntryOf<M>::value, &out.emplace()))
      return true;
    out.reset();
    return false;
  }
};

// ---- described records ------------------------------------------------------------------------

namespace internal {

// The member names of a record read directly, in field order, and whether
// the type's options let it be read so (one record constructor, neither
// tagged nor unwrapped, distinct labels, at most 64 fields).
struct ORVANE_API RecordLabels {
  // The generic decoder's labels under its options.
  explicit RecordLabels(const GenericInfo& info);
  // Labels worked out already (a record constructor read untagged).
  RecordLabels(std::vector<std::string_view> fieldLabels, bool rejectUnknownFields);
  bool direct = false;
  bool rejectUnknown = false;
  std::vector<std::string_view> labels;
  // Whether every label may be matched against the bytes as they are
  // (Reader::plainName).
  bool plain = false;
  // The lengths of the labels, bit min(length, 63) each: a name of no
  // label's length (most members a record does not describe) is looked up
  // no further.
  std::uint64_t lengths = 0;
  // The labels' indices by that bit, in field order: those of bit b are
  // byLength[lengthStart[b], lengthStart[b + 1]) (none when the labels are
  // too many for the index).
  std::vector<std::uint16_t> byLength;
  std::array<std::uint16_t, 65> lengthStart{};
  // The labels laid out to be matched against the bytes (none unless plain).
  std::vector<Reader::Label> matched;
  // The labels to try first against the bytes (null when they cannot be).
  const Reader::Label* expected() const noexcept { return plain ? matched.data() : nullptr; }
  // The field of a member name (labels.size() when none); `guess` is tried
  // first (members usually come in field order).
  std::size_t find(std::string_view k, std::size_t guess) const noexcept {
    const std::size_t n = labels.size();
    if (guess < n && labels[guess] == k) return guess;
    const unsigned b = lengthBit(k.size());
    if (!(lengths >> b & 1)) return n;
    if (!byLength.empty()) {
      for (std::size_t i = lengthStart[b]; i < lengthStart[b + 1]; ++i)
        if (labels[byLength[i]] == k) return byLength[i];
      return n;
    }
    for (std::size_t j = 0; j < n; ++j)
      if (labels[j] == k) return j;
    return n;
  }
  static constexpr unsigned lengthBit(std::size_t size) noexcept {
    return size < 63 ? static_cast<unsigned>(size) : 63u;
  }
};

// The members of an object, each named field read once: find(name, guess)
// gives a member's field (n when none), field(j) reads field j's value
// (entering a nesting level itself); a repeated member is passed over, an
// unknown one passed over or, under rejectUnknown, refused. `seen` holds
// the fields read. Members usually come in field order, so the field after
// the last one read is guessed first: given the labels in `expected`
// (plain ones, distinct), its label is matched against the bytes before
// any name is scanned. Shared by the record engine and the per-type readers.
template <class Find, class Field>
bool readMembers(Reader& r, std::size_t n, bool rejectUnknown, const Reader::Label* expected, const Find& find,
                 const Field& field, std::uint64_t& seen) {
  if (!r.beginObject()) return false;
  bool more = false;
  if (!r.firstMember(more)) return false;
  std::size_t guess = 0;
  Reader::KeyText k;
  while (more) {
    std::size_t j = guess;
    if (!(expected && guess < n && r.matchLabel(expected[guess]))) {
      if (!r.readKey(k)) return false;
      j = find(k.view(), guess);
    }
    if (j == n && rejectUnknown) return false;
    if (j < n && !(seen >> j & 1)) {
      seen |= std::uint64_t(1) << j;
      if (!field(j)) return false;
      guess = j + 1;
    } else if (!r.skip()) {
      return false;
    }
    if (!r.nextMember(more)) return false;
  }
  return true;
}

// A record's fields read from an object by the member names in `labels`
// (first wins: a repeated member is passed over; an unknown one is passed
// over, or refused under rejectUnknown), then built as constructor I of T.
// Optional fields: absent or null is nothing.
template <class T, std::size_t I = 0>
struct RecordReader {
  using K = platform::ConstructorType<T, I>;
  static constexpr std::size_t n = platform::fieldCount<K>;
  using Destinations = typename DestinationsOf<K, std::make_index_sequence<n>>::type;

  template <std::size_t J>
  static bool field(Reader& r, Destinations& s) {
    using F = platform::FieldType<K, J>;
    auto& destination = std::get<J>(s);
    if constexpr (platform::isOptional<F>) {
      if (r.peek() == Reader::Kind::Null) {
        if (!r.readNull()) return false;
        destination.emplace(std::nullopt);
        return true;
      }
      if (!r.enter()) return false;
      std::optional<typename F::value_type> x;
      const bool ok = readAt<typename F::value_type>(r, x);
      r.leave();
      if (ok) destination.emplace(F(std::move(*x)));
      return ok;
    } else {
      if (!r.enter()) return false;
      const bool ok = readAt<F>(r, destination);
      r.leave();
      return ok;
    }
  }
  template <std::size_t J>
  static bool absent(std::uint64_t seen, Destinations& s) {
    if (seen >> J & 1) return true;
    using F = platform::FieldType<K, J>;
    if constexpr (platform::isOptional<F>) {
      std::get<J>(s).emplace(std::nullopt);
      return true;
    } else {
      return false;
    }
  }

  static bool read(Reader& r, const RecordLabels& labels, std::optional<T>& out) {
    return read(r, labels.rejectUnknown, labels.expected(),
                [&](std::string_view k, std::size_t guess) { return labels.find(k, guess); }, out);
  }
  // The same with find(name, guess) giving the field of a member name (n
  // when none), `expected` as readMembers takes it.
  template <class Find>
  static bool read(Reader& r, bool rejectUnknown, const Reader::Label* expected, const Find& find,
                   std::optional<T>& out) {
    Destinations destinations;
    std::uint64_t seen = 0;
    const auto one = [&](std::size_t j) {
      bool ok = false;
      [&]<std::size_t... J>(std::index_sequence<J...>) {
        (void)((j == J ? (ok = field<J>(r, destinations), true) : false) || ...);
      }(std::make_index_sequence<n>{});
      return ok;
    };
    if (!readMembers(r, n, rejectUnknown, expected, find, one, seen)) return false;
    return [&]<std::size_t... J>(std::index_sequence<J...>) {
      if (!(absent<J>(seen, destinations) && ...)) return false;
      out.emplace(platform::makeConstructor<T, I>(std::move(*std::get<J>(destinations))...));
      return true;
    }(std::make_index_sequence<n>{});
  }
};

// The direct road's entry of a field type F (Engine.hpp): a record
// field's rule, under which a std::optional is nothing for null.
template <class F>
bool readInto(Reader& r, void* out) {
  if constexpr (platform::isOptional<F>) {
    if (r.peek() == Reader::Kind::Null) {
      if (!r.readNull()) return false;
      *static_cast<F*>(out) = std::nullopt;
      return true;
    }
    if constexpr (std::is_same_v<typename F::value_type, std::string>) {
      // Into the field's own string (its storage kept where it has one).
      auto& o = *static_cast<F*>(out);
      return r.peek() == Reader::Kind::String && r.readString(o ? *o : o.emplace());
    } else {
      std::optional<typename F::value_type> x;
      if (!readAt<typename F::value_type>(r, x)) return false;
      static_cast<F*>(out)->emplace(std::move(*x));
      return true;
    }
  } else if constexpr (std::is_same_v<F, std::string>) {
    return r.peek() == Reader::Kind::String && r.readString(*static_cast<std::string*>(out));
  } else {
    std::optional<F> x;
    if (!readAt<F>(r, x)) return false;
    *static_cast<F*>(out) = std::move(*x);
    return true;
  }
}

// The labels of a record read directly under defaultOptions, worked out
// once per type, in the library, and kept with the type's tables.
ORVANE_API const RecordLabels& makeDefaultLabels(TypeTables& t);
template <class T>
const RecordLabels& defaultRecordLabels() {
  TypeTables& t = typeTables<T>;
  if (const RecordLabels* p = t.labels.load(platform::detail::Order::acquire)) return *p;
  return makeDefaultLabels(t);
}
// Whether the direct road reads F by the engine straight into a field: a
// record decoded whole by the engine (no readJSON of the user's) ...
template <class F>
inline constexpr bool readByEngine = [] {
  if constexpr (decodedByEngine<F> && !HasReadJSON<F>)
    return platform::fieldCount<F> <= 64;
  else
    return false;
}();
// ... and the entries that do it: the record's members into its fields, a
// vector's elements by the engine's list loop. A record whose labels the
// road cannot match (two fields of one name) is refused: the value road
// then decodes the whole document.
template <class F>
bool readRecordInto(Reader& r, void* out) {
  const RecordLabels& labels = defaultRecordLabels<F>();
  return labels.direct &&
         readRecord(r, labels, {fieldAddresses(*static_cast<F*>(out)), EntriesOf<F, FieldReader, FieldReaderOf>::value});
}
// A described enumeration's tag read by the engine into the value (by the
// value road's entry where the options read it through a Value).
template <class F>
bool readEnumInto(Reader& r, void* out) {
  return readEnumeration(r, defaultGenericInfo<F>(), EnumValuesOf<F>::value, &decodeInto<F>, out);
}
// T's entry straight into an existing T on the direct road, for its
// fields, elements and documents alike: the readInPlace of T's own
// decoder, the engine's own for a record it reads whole or an
// enumeration, or nullptr.
template <class T>
constexpr auto inPlaceReader() {
  if constexpr (ReadsInPlace<T>)
    return InPlaceRead(&FromJSON<T>::readInPlace);
  else if constexpr (readByEngine<T>)
    return InPlaceRead(&readRecordInto<T>);
  else if constexpr (engineEnum<T> && !HasReadJSON<T>)
    return InPlaceRead(&readEnumInto<T>);
  else
    return nullptr;
}
template <class A>
bool readVectorInto(Reader& r, void* out) {
  return readElementsInto(r, FieldReaderOf<A>::value, VectorEntryOf<A>::value, out);
}
template <class F>
bool readMapInto(Reader& r, void* out) {
  return readMembersInto(r, FieldReaderOf<typename F::mapped_type>::value, MapEntryOf<F>::value, out);
}
template <class F>
struct FieldReaderOf {
  static constexpr FieldReader value = [] {
    if constexpr (platform::isOptional<F>)
      return FieldReader{&readInto<F>, &setNothing<F>, inlineField<F>()};
    else if constexpr (engineVectorRead<F>)
      return FieldReader{&readVectorInto<typename F::value_type>, nullptr, InlineField::None};
    else if constexpr (engineMap<F>)
      return FieldReader{&readMapInto<F>, nullptr, InlineField::None};
    else if constexpr (hasInPlaceReader<F>())
      return FieldReader{inPlaceReader<F>(), nullptr, InlineField::None};
    else
      return FieldReader{&readInto<F>, nullptr, inlineField<F>()};
  }();
};

}  // namespace internal

namespace internal {

// Whether the engine builds every constructor of T that has fields.
template <class T>
inline constexpr bool engineBuildsAll = []<std::size_t... I>(std::index_sequence<I...>) {
  return ((platform::fieldCount<platform::ConstructorType<T, I>> == 0 ||
           engineBuilds<platform::ConstructorType<T, I>>) &&
          ...);
}(std::make_index_sequence<platform::constructorCount<T>>{});

// Constructor I of T read by the engine's fill into the std::optional<T>
// at `out` (ConstructorReaders::construct): a constructor that is T itself
// straight into the destination, another one into an object of its own, then
// moved into T.
template <class T, std::size_t I>
bool constructOne(FillFields fill, const void* ctx, std::optional<T>& out) {
  using K = platform::ConstructorType<T, I>;
  if constexpr (platform::fieldCount<K> == 0) {
    return false;  // built by the engine through `nullary`
  } else if constexpr (std::is_same_v<K, T>) {
    const auto at = fieldAddresses(out.emplace());
    if (fill(ctx, {at, EntriesOf<K, FieldReader, FieldReaderOf>::value})) return true;
    out.reset();
    return false;
  } else {
    K k{};
    const auto at = fieldAddresses(k);
    if (!fill(ctx, {at, EntriesOf<K, FieldReader, FieldReaderOf>::value})) return false;
    [&]<std::size_t... J>(std::index_sequence<J...>) {
      out.emplace(platform::makeConstructor<T, I>(std::move(platform::getField<J>(k))...));
    }(std::make_index_sequence<platform::fieldCount<K>>{});
    return true;
  }
}
template <class T>
bool constructRead(std::size_t i, FillFields fill, const void* ctx, void* out) {
  auto& destination = *static_cast<std::optional<T>*>(out);
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    bool ok = false;
    (void)((i == I ? (ok = constructOne<T, I>(fill, ctx, destination), true) : false) || ...);
    return ok;
  }(std::make_index_sequence<platform::constructorCount<T>>{});
}

// T read by the engine under info's options (readDescribed); `viaValue`
// decodes T under the same options from a Value.
template <class T>
bool readGeneric(Reader& r, const GenericInfo& info, DocumentDecoder viaValue, std::optional<T>& out) {
  static constexpr ConstructorReaders readers = [] {
    if constexpr (platform::allNullary<T>)
      return ConstructorReaders{nullptr, &buildNullary<T>};
    else
      return ConstructorReaders{&constructRead<T>, &buildNullary<T>};
  }();
  return readDescribed(r, info, readers, viaValue, &out);
}

}  // namespace internal

template <platform::Described T>
  requires(!HasDecode<T> && !HasParseJSON<T> && !HasReadJSON<T>)
struct DirectRead<T> {
  static bool read(Reader& r, std::optional<T>& out) {
    if constexpr (internal::readByEngine<T>) {
      // Straight into the destination (made only for a record whose labels the
      // road can match).
      if (!internal::defaultRecordLabels<T>().direct) return false;
      return internal::readIntoDestination(&internal::readRecordInto<T>, internal::DestinationEntryOf<T>::value, r,
                                           &out);
    } else {
      if constexpr (platform::constructorCount<T> == 1 && platform::isRecord<platform::ConstructorType<T, 0>>) {
        if constexpr (platform::fieldCount<platform::ConstructorType<T, 0>> <= 64) {
          const internal::RecordLabels& labels = internal::defaultRecordLabels<T>();
          if (labels.direct) return internal::RecordReader<T>::read(r, labels, out);
        }
      }
      // Sums, enumerations, positional types: the engine (a record read
      // otherwise, tagged or unwrapped, through a Value).
      if constexpr (internal::engineBuildsAll<T> &&
                    !(platform::constructorCount<T> == 1 && platform::isRecord<platform::ConstructorType<T, 0>>))
        return internal::readGeneric<T>(r, internal::defaultGenericInfo<T>(), &internal::decodeDocumentInto<T>, out);
      else
        return internal::readViaValue<T>(r, out);
    }
  }
};

// ---- documents ----------------------------------------------------------------------------------

namespace internal {
// The whole input as one T (only whitespace after it), or nothing when
// this road refuses the text. A decoder that throws here is run again by
// the value road, which may stop at a syntax failure before reaching it.
template <class T>
std::optional<T> readDocument(Reader& r) {
  try {
    std::optional<T> out;
    if (!readAt<T>(r, out) || !r.atEnd()) return std::nullopt;
    return out;
  } catch (...) {
    return std::nullopt;
  }
}
template <class T>
std::optional<T> readDocument(std::span<const std::uint8_t> in) {
  Reader r(in);
  return readDocument<T>(r);
}
// The direct road of the entry points: nothing when it refuses the text
// (or T has no direct reading at all). Lazy input is read piece by piece;
// what its pieces throw reaches the caller.
template <class T>
std::optional<T> readLazy(const platform::LazyBytes& in) {
  if constexpr (ReadsDirectly<T>) {
    Reader r(in);
    std::optional<T> x = readDocument<T>(r);
    r.rethrowInputFailure();
    return x;
  } else {
    return std::nullopt;
  }
}
template <class T>
std::optional<T> readStrict(std::span<const std::uint8_t> in) {
  if constexpr (ReadsDirectly<T>)
    return readDocument<T>(in);
  else
    return std::nullopt;
}
}  // namespace internal

}  // namespace orvane
