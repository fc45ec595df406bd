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

// "Module.Type" (the name alone when the module is empty), exact size.
template <class T>
struct TypeText {
  static constexpr std::string_view module = platform::moduleName<T>();
  static constexpr std::string_view name = platform::typeName<T>();
  static constexpr std::size_t size = module.size() + (module.empty() ? 0 : 1) + name.size();
  struct Chars {
    char c[size + 1] = {};
  };
  static constexpr Chars chars = [] {
    Chars a;
    std::size_t i = 0;
    for (char c : module) a.c[i++] = c;
    if (!module.empty()) a.c[i++] = '.';
    for (char c : name) a.c[i++] = c;
    return a;
  }();
  static constexpr std::string_view view() { return std::string_view(chars.c, size); }
};

// A constructor's tag under the tag modifier, as a template argument (for
// the escaped constants of sums).
template <class O, class T, std::size_t CI>
struct TagText {
  static constexpr NameBuffer buf = modified<typename O::constructorTagModifier>(platform::constructorName<T, CI>());
  static constexpr auto tag = ORVANE_MINTCAST_FIXED_(buf);
};

template <class O, class T, std::size_t CI>
struct ConsPlan {
  using C = platform::ConstructorType<T, CI>;
  static constexpr std::string_view name = platform::constructorName<T, CI>();
  static constexpr bool renamed = !std::is_same_v<typename O::constructorTagModifier, mod::Identity>;
  static constexpr std::string_view tagView() {
    if constexpr (renamed)
      return TagText<O, T, CI>::tag.view();
    else
      return name;
  }
  // The tag as a JSON string, and as a member key `"tag":`.
  static constexpr std::string_view quotedTag() { return QuotedBytes<TagText<O, T, CI>::tag>::view(); }
  static constexpr std::string_view tagMember() { return KeyBytes<TagText<O, T, CI>::tag>::view(); }
  static constexpr std::size_t fields = platform::fieldCount<C>;
  static constexpr bool record = platform::isRecord<C>;
};

// The labels of the fields of constructor C under O and their member
// prefixes `"key":` (escaped), worked out in one evaluation per
// constructor: the labels are the C++ names themselves under the identity
// modifier, else laid end to end in `pool` with the members after them.
template <class O, class C>
struct FieldTexts {
  using M = typename O::fieldLabelModifier;
  static constexpr bool renamed = !std::is_same_v<M, mod::Identity>;
  static constexpr std::size_t n = platform::fieldCount<C>;
  static constexpr std::array<std::string_view, n> names = []<std::size_t... J>(std::index_sequence<J...>) {
    return std::array<std::string_view, n>{platform::memberName<C, J>()...};
  }(std::make_index_sequence<n>{});

  // The bytes of the labels (renamed only) and of the members.
  static constexpr std::array<std::size_t, 2> sizes = [] {
    std::array<std::size_t, 2> s{};
    detail::CharCounter counted;
    for (std::string_view name : names) {
      counted.push_back('"');
      if constexpr (renamed) {
        NameBuffer b;
        M::apply(name, b);
        s[0] += b.size();
        escapeKeyChars(b.view(), counted);
      } else {
        escapeKeyChars(name, counted);
      }
    }
    s[1] = counted.n;
    return s;
  }();
  struct Pool {
    char bytes[sizes[0] + sizes[1] + 1] = {};
    std::size_t label[n + 1] = {};
    std::size_t member[n + 1] = {};
  };
  static constexpr Pool pool = [] {
    Pool p;
    std::size_t at = 0;
    for (std::size_t j = 0; j < n; ++j) {
      p.label[j] = at;
      if constexpr (renamed) {
        NameBuffer b;
        M::apply(names[j], b);
        for (char c : b.view()) p.bytes[at++] = c;
      }
    }
    p.label[n] = at;
    detail::CharWriter w{p.bytes + at};
    for (std::size_t j = 0; j < n; ++j) {
      p.member[j] = static_cast<std::size_t>(w.at - p.bytes);
      const std::string_view label =
          renamed ? std::string_view(p.bytes + p.label[j], p.label[j + 1] - p.label[j]) : names[j];
      w.push_back('"');
      escapeKeyChars(label, w);
    }
    at = static_cast<std::size_t>(w.at - p.bytes);
    p.member[n] = at;
    return p;
  }();
  // Under the identity modifier the labels are the names themselves, with
  // no walk of the pool.
  static constexpr std::array<std::string_view, n> labels = [] {
    if constexpr (renamed) {
      std::array<std::string_view, n> out{};
      for (std::size_t j = 0; j < n; ++j)
        out[j] = std::string_view(pool.bytes + pool.label[j], pool.label[j + 1] - pool.label[j]);
      return out;
    } else {
      return names;
    }
  }();
  static constexpr std::array<std::string_view, n> members = [] {
    std::array<std::string_view, n> out{};
    for (std::size_t j = 0; j < n; ++j)
      out[j] = std::string_view(pool.bytes + pool.member[j], pool.member[j + 1] - pool.member[j]);
    return out;
  }();
};

template <class O, class C, std::size_t J>
struct FieldPlan {
  static constexpr std::string_view label = FieldTexts<O, C>::labels[J];
  static constexpr std::string_view member = FieldTexts<O, C>::members[J];
  // The key and path element, made once.
  static const Key& key() {
    static const Key k(label);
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
  static constexpr std::string_view tagField() {
    if constexpr (Shape<O, T>::taggedObject)
      return O::sumEncoding::tagFieldName;
    else
      return {};
  }
  static constexpr RecordText text{TypeText<T>::view(),
                                   P::name,
                                   P::tagView(),
                                   FieldTexts<O, C>::labels,
                                   FieldTexts<O, C>::members,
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
};

// Whether T under O is one record constructor, T itself, written without
// a tag: the engine writes it whole (its fields by their own types'
// encoders), and its keys are its labels alone.
template <class O, class T>
inline constexpr bool encodedWhole = [] {
  if constexpr (Shape<O, T>::single) {
    using P = ConsPlan<O, T, 0>;
    return P::record && std::is_same_v<typename P::C, T>;
  } else {
    return false;
  }
}();

// The tags in declaration order, for messages.
template <class O, class T>
struct TagList {
  static constexpr std::size_t count = platform::constructorCount<T>;
  static constexpr std::array<std::string_view, count> value = []<std::size_t... I>(std::index_sequence<I...>) {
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

// What the key check reads of one constructor: whether it is a record and
// its labels (null for any other constructor), and whether it has fields.
// The check asks `record`, never the address: an address compared with
// null is no constant where the compiler keeps null checks (GCC's
// -fsanitize=null, -fno-delete-null-pointer-checks).
struct ConsKeys {
  std::string_view name;
  bool record;
  const std::string_view* labels;
  std::size_t count;
  bool hasFields;
};

// The first key collision among the constructors, written to out (nothing
// when none): 'D' and the text of two fields of one key, or 'T' and that of
// a key equal to the tag field of a tagged object.
template <class Out>
constexpr void keyCollisionOf(Out& out, const ConsKeys* cons, std::size_t count, bool tagged,
                              std::string_view tagField, std::string_view contentsField) {
  for (std::size_t i = 0; i < count; ++i) {
    const ConsKeys& k = cons[i];
    if (k.record) {
      for (std::size_t a = 0; a < k.count; ++a)
        for (std::size_t b = a + 1; b < k.count; ++b)
          if (k.labels[a] == k.labels[b]) {
            out.push_back('D');
            duplicateKeyText(out, k.name, k.labels[a]);
            return;
          }
    }
    if (tagged) {
      if (k.record) {
        for (std::size_t a = 0; a < k.count; ++a)
          if (k.labels[a] == tagField) {
            out.push_back('T');
            tagFieldCollisionText(out, k.name, k.labels[a]);
            return;
          }
      } else if (k.hasFields && contentsField == tagField) {
        out.push_back('T');
        tagFieldCollisionText(out, k.name, tagField);
        return;
      }
    }
  }
}

template <class O, class C>
constexpr ConsKeys consKeys(std::string_view name) {
  if constexpr (platform::isRecord<C>)
    return {name, true, FieldTexts<O, C>::labels.data(), platform::fieldCount<C>, true};
  else
    return {name, false, nullptr, 0, platform::fieldCount<C> > 0};
}

// The first key collision of T under O, written to an Out.
template <class O, class T, class Out>
constexpr Out keyCollision() {
  using S = Shape<O, T>;
  constexpr std::array<ConsKeys, S::count> cons = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<ConsKeys, S::count>{
        consKeys<O, platform::ConstructorType<T, I>>(platform::constructorName<T, I>())...};
  }(std::make_index_sequence<S::count>{});
  Out out{};
  if constexpr (S::taggedObject)
    keyCollisionOf(out, cons.data(), cons.size(), true, O::sumEncoding::tagFieldName,
                   O::sumEncoding::contentsFieldName);
  else
    keyCollisionOf(out, cons.data(), cons.size(), false, {}, {});
  return out;
}

// The kind of a collision alone ('D', 'T', or 0 when none), without its text.
struct CollisionKind {
  char kind = 0;
  constexpr void push_back(char c) {
    if (kind == 0) kind = c;
  }
};

// The text of a refused collision (its kind dropped).
template <class O, class T>
struct KeyRefusal {
  static constexpr NameBuffer text = [] {
    const NameBuffer found = keyCollision<O, T, NameBuffer>();
    NameBuffer b;
    for (std::size_t i = 1; i < found.size(); ++i) b.push_back(found.chars[i]);
    return b;
  }();
};

// The kind of the first collision among n labels of one record written
// without a tag (two of one key), worked out by the walk that every
// record shares.
constexpr char recordCollision(const std::string_view* labels, std::size_t n) {
  CollisionKind k;
  const ConsKeys record{{}, true, labels, n, true};
  keyCollisionOf(k, &record, 1, false, {}, {});
  return k.kind;
}
// The kind of T's first collision: a record written whole by its labels
// alone, any other type over its constructors.
template <class O, class T, bool = encodedWhole<O, T>>
struct CollisionKindOf {
  static constexpr char value = keyCollision<O, T, CollisionKind>().kind;
};
template <class O, class T>
struct CollisionKindOf<O, T, true> {
  static constexpr char value = recordCollision(FieldTexts<O, T>::labels.data(), FieldTexts<O, T>::n);
};

template <class O, class T>
struct CheckKeys {
  static constexpr char kind = CollisionKindOf<O, T>::value;
  static constexpr bool ok = kind == 0;
  static constexpr bool check() {
    if constexpr (!ok) {
      using K = KeyRefusal<O, T>;
      if constexpr (kind == 'D')
        (void)sizeof(RefuseDuplicateKey<ORVANE_MINTCAST_FIXED_(K::text)>);
      else
        (void)sizeof(RefuseTagCollision<ORVANE_MINTCAST_FIXED_(K::text)>);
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
