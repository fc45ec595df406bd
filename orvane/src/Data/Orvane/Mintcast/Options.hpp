#pragma once
// The options of the generated codecs as a type, so that labels, tags and
// keys are worked out by the compiler. A policy carries the fields of
// `Options`; its modifiers are types with a constexpr `apply` that runs at
// compile time on a platform::FixedBuffer and at run time on a std::string:
//
//   using O = orvane::mintcast::DefaultOptions
//       ::withConstructorTagModifier<orvane::mintcast::mod::Lower>
//       ::withSumEncoding<orvane::mintcast::TaggedObject<"kind", "value">>
//       ::withTagSingleConstructors<true>;
//   orvane::Options o = O::toOptions();   // the same settings for the generic codecs
//
// A modifier of one's own:
//   struct Shout {
//     template <class Out> static constexpr void apply(std::string_view in, Out& out) {
//       for (char c : in) out.push_back(c >= 'a' && c <= 'z' ? char(c - 32) : c);
//     }
//   };
// The supplied modifiers change ASCII letters only; other bytes are copied.

#include <Data/Orvane/Types/Internal/Options.hpp>

#include <platform/values/fixedstring.hpp>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace orvane::mintcast {

// Names worked out at compile time hold at most this many bytes.
inline constexpr std::size_t nameCapacity = 256;
using NameBuffer = platform::FixedBuffer<nameCapacity>;

namespace mod {

struct Identity {
  template <class Out>
  static constexpr void apply(std::string_view in, Out& out) {
    for (char c : in) out.push_back(c);
  }
};

constexpr bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr char asciiLower(char c) { return isAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// Every letter in lower case.
struct Lower {
  template <class Out>
  static constexpr void apply(std::string_view in, Out& out) {
    for (char c : in) out.push_back(asciiLower(c));
  }
};

// The first letter in lower case.
struct LowerFirst {
  template <class Out>
  static constexpr void apply(std::string_view in, Out& out) {
    for (std::size_t i = 0; i < in.size(); ++i) out.push_back(i == 0 ? asciiLower(in[i]) : in[i]);
  }
};

// The first N bytes dropped (a field prefix such as "_person").
template <std::size_t N>
struct DropPrefix {
  template <class Out>
  static constexpr void apply(std::string_view in, Out& out) {
    for (std::size_t i = N; i < in.size(); ++i) out.push_back(in[i]);
  }
};

// camelTo2 over ASCII: a separator before an upper-case letter that follows
// a lower-case one or starts a word of a run of capitals, then lower case
// ("HTTPServerName" -> "http_server_name").
template <char Sep>
struct CamelTo2 {
  template <class Out>
  static constexpr void apply(std::string_view in, Out& out) {
    // The first pass: x u l -> x Sep u l; the second: l u -> l Sep u.
    Out first{};
    for (std::size_t i = 0; i < in.size(); ++i) {
      first.push_back(in[i]);
      if (i + 2 < in.size() && isAsciiUpper(in[i + 1]) && isAsciiLower(in[i + 2])) {
        first.push_back(Sep);
        first.push_back(in[i + 1]);
        ++i;
      }
    }
    const std::string_view f(first.data(), first.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
      out.push_back(asciiLower(f[i]));
      if (i + 1 < f.size() && isAsciiLower(f[i]) && isAsciiUpper(f[i + 1])) out.push_back(Sep);
    }
  }
};

// The modifiers one after the other, left first.
template <class... Ms>
struct Chain;
template <>
struct Chain<> : Identity {};
template <class M, class... Ms>
struct Chain<M, Ms...> {
  template <class Out>
  static constexpr void apply(std::string_view in, Out& out) {
    if constexpr (sizeof...(Ms) == 0) {
      M::apply(in, out);
    } else {
      Out mid{};
      M::apply(in, mid);
      Chain<Ms...>::apply(std::string_view(mid.data(), mid.size()), out);
    }
  }
};

}  // namespace mod

// The sum encodings.
template <platform::FixedString Tag = "tag", platform::FixedString Contents = "contents">
struct TaggedObject {
  static constexpr SumEncoding::Kind kind = SumEncoding::Kind::TaggedObject;
  static constexpr std::string_view tagFieldName = Tag.view();
  static constexpr std::string_view contentsFieldName = Contents.view();
  static SumEncoding value() { return SumEncoding::TaggedObject(std::string(Tag.view()), std::string(Contents.view())); }
};
struct UntaggedValue {
  static constexpr SumEncoding::Kind kind = SumEncoding::Kind::UntaggedValue;
  static SumEncoding value() { return SumEncoding::UntaggedValue(); }
};
struct ObjectWithSingleField {
  static constexpr SumEncoding::Kind kind = SumEncoding::Kind::ObjectWithSingleField;
  static SumEncoding value() { return SumEncoding::ObjectWithSingleField(); }
};
struct TwoElemArray {
  static constexpr SumEncoding::Kind kind = SumEncoding::Kind::TwoElemArray;
  static SumEncoding value() { return SumEncoding::TwoElemArray(); }
};

template <class M>
NameModifier runtimeModifier() {
  if constexpr (std::is_same_v<M, mod::Identity>)
    return [](const std::string& s) { return s; };
  else
    return [](const std::string& s) {
      std::string out;
      M::apply(s, out);
      return out;
    };
}

namespace detail {

// The settings of a policy in the order of its parameters. A policy's
// With<S, V> is the policy with setting S replaced by V (a flag as
// std::bool_constant): each parameter is V at S and the old one elsewhere.
enum class Setting {
  fieldLabelModifier,
  constructorTagModifier,
  allNullaryToStringTag,
  omitNothingFields,
  sumEncoding,
  unwrapUnaryRecords,
  tagSingleConstructors,
  rejectUnknownFields
};
template <Setting S, class V, Setting Here, class Old>
using PickType = std::conditional_t<S == Here, V, Old>;
template <Setting S, class V, Setting Here, bool Old>
inline constexpr bool pickFlag = PickType<S, V, Here, std::bool_constant<Old>>::value;

}  // namespace detail

template <class FieldMod = mod::Identity, class TagMod = mod::Identity, bool AllNullary = true, bool OmitNothing = false,
          class Sum = TaggedObject<>, bool Unwrap = false, bool TagSingle = false, bool Reject = false>
struct OptionsPolicy {
 private:
  template <detail::Setting S, class V>
  using With = OptionsPolicy<detail::PickType<S, V, detail::Setting::fieldLabelModifier, FieldMod>,
                             detail::PickType<S, V, detail::Setting::constructorTagModifier, TagMod>,
                             detail::pickFlag<S, V, detail::Setting::allNullaryToStringTag, AllNullary>,
                             detail::pickFlag<S, V, detail::Setting::omitNothingFields, OmitNothing>,
                             detail::PickType<S, V, detail::Setting::sumEncoding, Sum>,
                             detail::pickFlag<S, V, detail::Setting::unwrapUnaryRecords, Unwrap>,
                             detail::pickFlag<S, V, detail::Setting::tagSingleConstructors, TagSingle>,
                             detail::pickFlag<S, V, detail::Setting::rejectUnknownFields, Reject>>;

 public:
  using fieldLabelModifier = FieldMod;
  using constructorTagModifier = TagMod;
  using sumEncoding = Sum;
  static constexpr bool allNullaryToStringTag = AllNullary;
  static constexpr bool omitNothingFields = OmitNothing;
  static constexpr bool unwrapUnaryRecords = Unwrap;
  static constexpr bool tagSingleConstructors = TagSingle;
  static constexpr bool rejectUnknownFields = Reject;

  template <class M>
  using withFieldLabelModifier = With<detail::Setting::fieldLabelModifier, M>;
  template <class M>
  using withConstructorTagModifier = With<detail::Setting::constructorTagModifier, M>;
  template <bool B>
  using withAllNullaryToStringTag = With<detail::Setting::allNullaryToStringTag, std::bool_constant<B>>;
  template <bool B>
  using withOmitNothingFields = With<detail::Setting::omitNothingFields, std::bool_constant<B>>;
  template <class S>
  using withSumEncoding = With<detail::Setting::sumEncoding, S>;
  template <bool B>
  using withUnwrapUnaryRecords = With<detail::Setting::unwrapUnaryRecords, std::bool_constant<B>>;
  template <bool B>
  using withTagSingleConstructors = With<detail::Setting::tagSingleConstructors, std::bool_constant<B>>;
  template <bool B>
  using withRejectUnknownFields = With<detail::Setting::rejectUnknownFields, std::bool_constant<B>>;

  // The same settings as a run-time record, for the generic codecs.
  static Options toOptions() {
    return Options{runtimeModifier<FieldMod>(), runtimeModifier<TagMod>(), AllNullary, OmitNothing,
                   Sum::value(),                Unwrap,                    TagSingle,  Reject};
  }
  operator Options() const { return toOptions(); }  // NOLINT: implicit by design
};

using DefaultOptions = OptionsPolicy<>;

// ---- names worked out at compile time ------------------------------------------------------

template <class M>
constexpr NameBuffer modified(std::string_view name) {
  NameBuffer b;
  M::apply(name, b);
  return b;
}

// The JSON string writer's escapes of one byte of UTF-8 text: \\ \" \n \r
// \t, \u00XX (lower-case hex) for the other control characters, every
// other byte unchanged.
template <class Out>
constexpr void escapeInto(std::string_view s, Out& out) {
  constexpr char hex[] = "0123456789abcdef";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\': out.push_back('\\'); out.push_back('\\'); break;
      case '"': out.push_back('\\'); out.push_back('"'); break;
      case '\n': out.push_back('\\'); out.push_back('n'); break;
      case '\r': out.push_back('\\'); out.push_back('r'); break;
      case '\t': out.push_back('\\'); out.push_back('t'); break;
      default:
        if (c < 0x20) {
          out.push_back('\\');
          out.push_back('u');
          out.push_back('0');
          out.push_back('0');
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 15]);
        } else {
          out.push_back(ch);
        }
    }
  }
}

// `escapeKeyChars`: the escaped key followed by `":`.
template <class Out>
constexpr void escapeKeyChars(std::string_view key, Out& out) {
  escapeInto(key, out);
  out.push_back('"');
  out.push_back(':');
}
inline std::string escapeKeyChars(std::string_view key) {
  std::string out;
  escapeKeyChars(key, out);
  return out;
}

namespace detail {
template <class Out>
constexpr void quotedInto(std::string_view s, Out& out) {
  out.push_back('"');
  escapeInto(s, out);
  out.push_back('"');
}
// Outs of the escapes that every record shares: bytes written at a place
// in a compile-time array, and bytes counted.
struct CharWriter {
  char* at;
  constexpr void push_back(char c) { *at++ = c; }
};
struct CharCounter {
  std::size_t n = 0;
  constexpr void push_back(char) { ++n; }
};
constexpr std::size_t measure(auto f) {
  struct Count {
    std::size_t n = 0;
    constexpr void push_back(char) { ++n; }
  } c;
  f(c);
  return c.n;
}
}  // namespace detail

// The member prefix `"key":` of key K, one constant per distinct key.
template <platform::FixedString K>
struct KeyBytes {
  static constexpr std::size_t size = detail::measure([](auto& o) {
    o.push_back('"');
    escapeKeyChars(K.view(), o);
  });
  struct Filled {
    std::array<char, size> a{};
    std::size_t i = 0;
    constexpr void push_back(char c) { a[i++] = c; }
  };
  static constexpr std::array<char, size> bytes = [] {
    Filled f;
    f.push_back('"');
    escapeKeyChars(K.view(), f);
    return f.a;
  }();
  static constexpr std::string_view view() { return std::string_view(bytes.data(), bytes.size()); }
};

// The JSON string of text K ("\"" + escaped + "\"").
template <platform::FixedString K>
struct QuotedBytes {
  static constexpr std::size_t size = detail::measure([](auto& o) { detail::quotedInto(K.view(), o); });
  struct Filled {
    std::array<char, size> a{};
    std::size_t i = 0;
    constexpr void push_back(char c) { a[i++] = c; }
  };
  static constexpr std::array<char, size> bytes = [] {
    Filled f;
    detail::quotedInto(K.view(), f);
    return f.a;
  }();
  static constexpr std::string_view view() { return std::string_view(bytes.data(), bytes.size()); }
};

}  // namespace orvane::mintcast
