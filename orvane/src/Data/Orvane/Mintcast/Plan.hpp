#pragma once
// What the generated codecs of a described type know before they run,
// worked out by the compiler from the options policy: the type text, each
// constructor's tag (plain, quoted, and as a member key), each field's
// label and member bytes, and how each field of a one- or two-parameter
// template uses the parameters. Also the refusals (compile errors whose
// template argument carries the exact text).

#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/Mintcast/Engine.hpp>
#include <Data/Orvane/Mintcast/Options.hpp>
#include <Data/Orvane/Mintcast/Vocabulary.hpp>
#include <Data/Orvane/Types/Internal/Path.hpp>
#include <Data/Orvane/Types/ToJSON/Class.hpp>

#include <platform/forms/describe.hpp>
#include <platform/values/fixedstring.hpp>
#include <platform/core/tags.hpp>

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

namespace orvane::mintcast {

// The exact-size FixedString of a compile-time buffer.
#define ORVANE_MINTCAST_FIXED_(BUF) (BUF).template fixed<(BUF).size() + 1>()

template <class T>
struct TypeText {
  static constexpr NameBuffer buf = [] {
    NameBuffer b;
    b.append(platform::moduleName<T>());
    if (!platform::moduleName<T>().empty()) b.push_back('.');
    b.append(platform::typeName<T>());
    return b;
  }();
  static constexpr auto text = ORVANE_MINTCAST_FIXED_(buf);
  static constexpr std::string_view view() { return text.view(); }
};

template <class O, class T, std::size_t CI>
struct ConsPlan {
  using C = platform::ConstructorType<T, CI>;
  static constexpr std::string_view name = platform::constructorName<T, CI>();
  static constexpr NameBuffer tagBuf = modified<typename O::constructorTagModifier>(name);
  static constexpr auto tag = ORVANE_MINTCAST_FIXED_(tagBuf);
  static constexpr std::string_view tagView() { return tag.view(); }
  using QuotedTag = QuotedBytes<tag>;
  using TagKey = KeyBytes<tag>;
  static constexpr std::size_t fields = platform::fieldCount<C>;
  static constexpr bool record = platform::isRecord<C>;
};

template <class O, class C, std::size_t J>
struct FieldPlan {
  static constexpr NameBuffer buf = modified<typename O::fieldLabelModifier>(platform::memberName<C, J>());
  static constexpr auto label = ORVANE_MINTCAST_FIXED_(buf);
  using Member = KeyBytes<label>;
  // The key and path element, made once.
  static const Key& key() {
    static const Key k(label.view());
    return k;
  }
  static const JSONPathElement& element() {
    static const JSONPathElement e = JSONPathElement::Key(key());
    return e;
  }
};

// The tag and contents members of a TaggedObject encoding.
template <class S>
struct TagFields {
  static constexpr auto tagName = ORVANE_MINTCAST_FIXED_([] {
    NameBuffer b;
    b.append(S::tagFieldName);
    return b;
  }());
  static constexpr auto contentsName = ORVANE_MINTCAST_FIXED_([] {
    NameBuffer b;
    b.append(S::contentsFieldName);
    return b;
  }());
  using TagMember = KeyBytes<tagName>;
  using ContentsMember = KeyBytes<contentsName>;
  static const Key& tagKey() {
    static const Key k(tagName.view());
    return k;
  }
  static const Key& contentsKey() {
    static const Key k(contentsName.view());
    return k;
  }
  static const JSONPathElement& tagElement() {
    static const JSONPathElement e = JSONPathElement::Key(tagKey());
    return e;
  }
};

// ---- the shape of a type under the options ------------------------------------------------

template <class O, class T>
struct Shape;

// A record constructor as the engine reads it (Mintcast/Engine.hpp): the
// constant text, and its run-time names made once, on first use.
template <class O, class T, std::size_t CI>
struct RecordPlan {
  using P = ConsPlan<O, T, CI>;
  using C = typename P::C;
  static constexpr std::size_t n = P::fields;
  static constexpr std::array<std::string_view, n> labels = []<std::size_t... J>(std::index_sequence<J...>) {
    return std::array<std::string_view, n>{FieldPlan<O, C, J>::label.view()...};
  }(std::make_index_sequence<n>{});
  static constexpr std::array<std::string_view, n> members = []<std::size_t... J>(std::index_sequence<J...>) {
    return std::array<std::string_view, n>{FieldPlan<O, C, J>::Member::view()...};
  }(std::make_index_sequence<n>{});
  static constexpr std::string_view tagField() {
    if constexpr (Shape<O, T>::taggedObject)
      return O::sumEncoding::tagFieldName;
    else
      return {};
  }
  static constexpr RecordText text{TypeText<T>::view(),
                                   P::name,
                                   P::tagView(),
                                   labels,
                                   members,
                                   tagField(),
                                   O::rejectUnknownFields,
                                   O::omitNothingFields,
                                   O::unwrapUnaryRecords && n == 1};
  static inline constinit RecordNamesCell cell{};
  static const RecordNames& names() { return recordNames(text, cell); }
};

template <class O, class T>
struct Shape {
  static constexpr std::size_t count = platform::constructorCount<T>;
  // Written without a tag: the sole constructor, unless tagged.
  static constexpr bool single = count == 1 && !O::tagSingleConstructors;
  // Every constructor a tag string.
  static constexpr bool stringTags = !single && count > 0 && platform::allNullary<T> && O::allNullaryToStringTag &&
                                     O::sumEncoding::kind != SumEncoding::Kind::UntaggedValue;
  static constexpr SumEncoding::Kind kind = O::sumEncoding::kind;
  static constexpr bool taggedObject = !single && !stringTags && kind == SumEncoding::Kind::TaggedObject;
  // The tags in declaration order, for messages.
  static constexpr std::array<std::string_view, count> tags = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<std::string_view, count>{ConsPlan<O, T, I>::tagView()...};
  }(std::make_index_sequence<count>{});
};

// ---- refusals ---------------------------------------------------------------------------------

template <auto>
inline constexpr bool refusedWith = false;

// Each refusal names its exact text in its template argument.
template <platform::FixedString Text>
struct RefuseMisplaced1 {
  static_assert(refusedWith<Text>,
                "Constructor \xE2\x80\x98...\xE2\x80\x98 must only use its last 1 type variable(s) within the last 1 "
                "argument(s) of a data type");
};
template <platform::FixedString Text>
struct RefuseMisplaced2 {
  static_assert(refusedWith<Text>,
                "Constructor \xE2\x80\x98...\xE2\x80\x98 must only use its last 2 type variable(s) within the last 2 "
                "argument(s) of a data type");
};
template <platform::FixedString Text>
struct RefuseTagCollision {
  static_assert(refusedWith<Text>, "Constructor has a field or contents key equal to the tag field");
};
template <platform::FixedString Text>
struct RefuseDuplicateKey {
  static_assert(refusedWith<Text>, "Constructor has two fields with the same key");
};

// The first key collision of T under O, as a text ("" when none).
template <class O, class T>
constexpr NameBuffer keyCollision() {
  NameBuffer out;
  using S = Shape<O, T>;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    auto one = [&](auto ci) {
      constexpr std::size_t CI = decltype(ci)::value;
      using P = ConsPlan<O, T, CI>;
      using C = typename P::C;
      if (out.size() > 0) return;
      [&]<std::size_t... J>(std::index_sequence<J...>) {
        constexpr std::array<std::string_view, sizeof...(J)> labels{FieldPlan<O, C, J>::label.view()...};
        if constexpr (P::record) {
          for (std::size_t a = 0; a < labels.size() && out.size() == 0; ++a)
            for (std::size_t b = a + 1; b < labels.size(); ++b)
              if (labels[a] == labels[b]) {
                out.push_back('D');
                duplicateKeyText(out, P::name, labels[a]);
                return;
              }
        }
        if constexpr (S::taggedObject) {
          constexpr std::string_view tagField = O::sumEncoding::tagFieldName;
          if constexpr (P::record) {
            for (std::string_view l : labels)
              if (l == tagField) {
                out.push_back('T');
                tagFieldCollisionText(out, P::name, l);
                return;
              }
          } else if constexpr (P::fields > 0) {
            if (O::sumEncoding::contentsFieldName == tagField) {
              out.push_back('T');
              tagFieldCollisionText(out, P::name, tagField);
            }
          }
        }
      }(std::make_index_sequence<P::fields>{});
    };
    (one(std::integral_constant<std::size_t, I>{}), ...);
  }(std::make_index_sequence<S::count>{});
  return out;
}

template <class O, class T>
struct CheckKeys {
  static constexpr NameBuffer found = keyCollision<O, T>();
  static constexpr auto text = [] {
    NameBuffer b;
    for (std::size_t i = 1; i < found.size(); ++i) b.push_back(found.chars[i]);
    return b;
  }();
  static constexpr bool ok = found.size() == 0;
  static constexpr bool check() {
    if constexpr (!ok) {
      if constexpr (found.chars[0] == 'D')
        (void)sizeof(RefuseDuplicateKey<ORVANE_MINTCAST_FIXED_(text)>);
      else
        (void)sizeof(RefuseTagCollision<ORVANE_MINTCAST_FIXED_(text)>);
    }
    return ok;
  }
};

// ---- how the fields of a template use its parameters -------------------------------------------

// The stand-ins of the last one or two parameters.
template <std::size_t I>
struct Var {
  friend bool operator==(const Var&, const Var&) = default;
};

template <class T>
struct Mentions : std::false_type {};
template <std::size_t I>
struct Mentions<Var<I>> : std::true_type {};
template <template <class...> class X, class... Ts>
struct Mentions<X<Ts...>> : std::bool_constant<(Mentions<Ts>::value || ...)> {};
template <class R, class... As>
struct Mentions<R(As...)> : std::bool_constant<Mentions<R>::value || (Mentions<As>::value || ...)> {};
template <class T, std::size_t N>
struct Mentions<std::array<T, N>> : Mentions<T> {};
template <class T>
struct Mentions<T*> : Mentions<T> {};
template <class T>
struct Mentions<const T> : Mentions<T> {};
template <template <class...> class X, class... Ts>
struct Mentions<platform::TemplateTag<X, Ts...>> : std::bool_constant<(Mentions<Ts>::value || ...)> {};
template <class A>
struct Mentions<platform::StdPairTag::With<A>> : Mentions<A> {};
template <class A>
struct Mentions<platform::EitherTag::With<A>> : Mentions<A> {};
template <class A>
struct Mentions<platform::StdMapTag::With<A>> : Mentions<A> {};
template <class A>
struct Mentions<platform::OrdMapTag::With<A>> : Mentions<A> {};
template <class A>
struct Mentions<platform::HashMapTag::With<A>> : Mentions<A> {};

// The uses: the field's own coder, parameter I's, a one-parameter
// container's lifted coder over a use, a two-parameter one's over two.
struct UPlain {};
template <std::size_t I>
struct UVar {};
template <class F, class U>
struct ULift1 {};
template <class F, class U1, class U2>
struct ULift2 {};
struct UMisplaced {};

template <class T, std::size_t N>
struct UseOf;

template <class U>
inline constexpr bool misplaced = std::is_same_v<U, UMisplaced>;

template <class T, std::size_t N>
constexpr auto pickUse() {
  if constexpr (!Mentions<T>::value) {
    return std::type_identity<UPlain>{};
  } else if constexpr (N == 2 && requires { typename Lifted2<T>::F; }) {
    using L = Lifted2<T>;
    using U1 = typename UseOf<typename L::A, N>::type;
    using U2 = typename UseOf<typename L::B, N>::type;
    if constexpr (Mentions<typename L::F>::value || misplaced<U1> || misplaced<U2>)
      return std::type_identity<UMisplaced>{};
    else
      return std::type_identity<ULift2<typename L::F, U1, U2>>{};
  } else if constexpr (requires { typename platform::TagOf<T>::type; }) {
    using F = typename platform::TagOf<T>::type;
    using X = typename platform::TagOf<T>::arg;
    using U = typename UseOf<X, N>::type;
    if constexpr (!std::is_same_v<typename F::template apply<X>, T> || Mentions<F>::value || misplaced<U>)
      return std::type_identity<UMisplaced>{};
    else
      return std::type_identity<ULift1<F, U>>{};
  } else {
    return std::type_identity<UMisplaced>{};
  }
}

template <class T, std::size_t N>
struct UseOf {
  using type = typename decltype(pickUse<T, N>())::type;
};
template <std::size_t I, std::size_t N>
struct UseOf<Var<I>, N> {
  using type = UVar<I>;
};

// The template X with the stand-ins in place of its last parameters.
template <template <class...> class X, std::size_t N>
struct Placeholder;
template <template <class...> class X>
struct Placeholder<X, 1> {
  using type = X<Var<0>>;
};
template <template <class...> class X>
struct Placeholder<X, 2> {
  using type = X<Var<0>, Var<1>>;
};

// Field J of constructor CI of the placeholder type TP.
template <class TP, std::size_t N, std::size_t CI, std::size_t J>
using FieldUse = typename UseOf<platform::FieldType<platform::ConstructorType<TP, CI>, J>, N>::type;

// Refuses a field that uses the parameters where no lifted coder reaches.
template <class TP, std::size_t N>
struct CheckUses {
  static constexpr bool check() {
    return []<std::size_t... I>(std::index_sequence<I...>) {
      return (one<I>() && ...);
    }(std::make_index_sequence<platform::constructorCount<TP>>{});
  }
  template <std::size_t CI>
  static constexpr bool one() {
    using C = platform::ConstructorType<TP, CI>;
    constexpr bool bad = []<std::size_t... J>(std::index_sequence<J...>) {
      return (misplaced<FieldUse<TP, N, CI, J>> || ...);
    }(std::make_index_sequence<platform::fieldCount<C>>{});
    if constexpr (bad) {
      constexpr NameBuffer text = [] {
        NameBuffer b;
        misplacedTypeVariableText(b, static_cast<::orvane::mintcast::Arity>(N), platform::constructorName<TP, CI>());
        return b;
      }();
      if constexpr (N == 1)
        (void)sizeof(RefuseMisplaced1<ORVANE_MINTCAST_FIXED_(text)>);
      else
        (void)sizeof(RefuseMisplaced2<ORVANE_MINTCAST_FIXED_(text)>);
    }
    return !bad;
  }
};

}  // namespace orvane::mintcast
