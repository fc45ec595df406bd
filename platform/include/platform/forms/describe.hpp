#pragma once
// The generic description of a user type's structure, read by every
// derivation of the suite (printing, JSON, test data, binary forms).
//
// One macro line, placed in the type's own namespace after the type,
// describes it together with its name and module:
//
//   struct Point { int x; int y; };
//   PLATFORM_RECORD(Point, "Geometry", x, y)        // Point {x = 1, y = 2}
//   struct Pair { int a; bool b; };
//   PLATFORM_POSITIONAL(Pair, "Geometry", a, b)     // Pair 1 True
//   enum class Colour { Red, Green };
//   PLATFORM_ENUM(Colour, "Geometry", Red, Green)   // nullary constructors
//   using Shape = std::variant<Circle, Square, Dot>; // each alternative
//   PLATFORM_SUM(Shape, "Geometry")                  //   described itself
//
// Every field of a record or positional struct is listed, in declaration
// order (values are built by aggregate initialisation in that order); a
// field listed twice, or an aggregate with fields left out, fails to compile
// (<platform/forms/describefields.hpp> says what is checked). The
// type name is the macro's first argument as written (give it unqualified).
// A sum is a std::variant, or a class derived from one; its constructors are
// the alternatives in order, each a described record or positional struct
// whose type name is the constructor name.
//
// Compile-time accessors (T a described type, C a constructor type, that is
// a record or positional struct or the marker of an enumerator):
//   typeKind<T>, typeName<T>(), moduleName<T>(), qualifiedName<T>()
//   constructorCount<T>, ConstructorType<T, I>, constructorName<T, I>()
//   constructorNames<T>(), allNullary<T>
//   fieldCount<C>, FieldType<C, J>, fieldName<C, J>() ("" when positional),
//   fieldNames<C>(), isRecord<C> (named fields, at least one), isOptional<F>
//   getField<J>(c), forEachField(c, f) with f(index, name, value)
//   constructorIndex(x), visitConstructor(x, f) with f(index, constructor)
//   makeConstructor<T, I>(fields...), fromFields<T, I>(tuple)
// and the generic printed and read forms: showsPrecDescribed(prec, x, out)
// and readsPrecDescribed<T>(prec, text). A described type prints by its
// description with nothing more (platform::Show has an instance for every
// described type whose fields print; one the type has of its own wins);
// reading is adopted with
//   template <> struct platform::Read<T> : platform::ReadDescribed<T> {};
// (reading takes <platform/forms/read.hpp>, where the readers are defined).
// A std::variant that is not a described sum prints as its alternative.

#include <platform/forms/describefields.hpp>
#include <platform/forms/readfwd.hpp>
#include <platform/forms/show.hpp>
#include <platform/core/tags.hpp>

#include <boost/describe.hpp>
#include <boost/mp11/algorithm.hpp>
#include <boost/mp11/list.hpp>

#include <array>
#include <optional>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

enum class TypeKind { Record, Positional, Enum, Sum };

struct TypeInfo {
  TypeKind kind;
  std::string_view name;
  std::string_view module;
};

}  // namespace platform

#define PLATFORM_DESCRIBE_INFO_(T, KIND, MOD)                              \
  [[maybe_unused]] constexpr ::platform::TypeInfo platform_describe_info(T*) { \
    return {::platform::TypeKind::KIND, #T, MOD};                          \
  }

// A record's or positional struct's info also checks, where it can, that the
// description lists every field of the struct once (see checkListedFields).
#define PLATFORM_DESCRIBE_FIELDS_INFO_(T, KIND, MOD)                             \
  [[maybe_unused]] constexpr ::platform::TypeInfo platform_describe_info(T*) { \
    static_assert(::platform::detail::checkListedFields<T>());                 \
    return {::platform::TypeKind::KIND, #T, MOD};                              \
  }

#define PLATFORM_RECORD(T, MOD, ...)             \
  BOOST_DESCRIBE_STRUCT(T, (), (__VA_ARGS__))    \
  PLATFORM_DESCRIBE_FIELDS_INFO_(T, Record, MOD)

#define PLATFORM_POSITIONAL(T, MOD, ...)         \
  BOOST_DESCRIBE_STRUCT(T, (), (__VA_ARGS__))    \
  PLATFORM_DESCRIBE_FIELDS_INFO_(T, Positional, MOD)

#define PLATFORM_ENUM(T, MOD, ...)               \
  BOOST_DESCRIBE_ENUM(T, __VA_ARGS__)            \
  PLATFORM_DESCRIBE_INFO_(T, Enum, MOD)

#define PLATFORM_SUM(T, MOD) PLATFORM_DESCRIBE_INFO_(T, Sum, MOD)

namespace platform {

template <class T>
concept Described = requires { platform_describe_info(static_cast<T*>(nullptr)); };

template <Described T>
inline constexpr TypeInfo typeInfo = platform_describe_info(static_cast<T*>(nullptr));

template <Described T>
inline constexpr TypeKind typeKind = typeInfo<T>.kind;

template <Described T>
constexpr std::string_view typeName() {
  return typeInfo<T>.name;
}
template <Described T>
constexpr std::string_view moduleName() {
  return typeInfo<T>.module;
}
// "Module.Name" (the name alone when the module is empty).
template <Described T>
std::string qualifiedName() {
  std::string out(moduleName<T>());
  if (!out.empty()) out.push_back('.');
  out.append(typeName<T>());
  return out;
}

// The marker standing for enumerator I of E as a constructor without fields.
template <class E, std::size_t I>
struct EnumConstructor {};

namespace detail {

template <class... Ts>
std::variant<Ts...>& asVariant(std::variant<Ts...>& v) {
  return v;
}
template <class... Ts>
const std::variant<Ts...>& asVariant(const std::variant<Ts...>& v) {
  return v;
}

template <class T>
using VariantOf = std::remove_cvref_t<decltype(asVariant(std::declval<T&>()))>;

template <class T>
using Enumerators = boost::describe::describe_enumerators<T>;

template <class C>
struct Members {
  using type = boost::describe::describe_members<C, boost::describe::mod_public>;
};
template <class E, std::size_t I>
struct Members<EnumConstructor<E, I>> {
  using type = boost::mp11::mp_list<>;
};

template <class T, std::size_t I, TypeKind K = typeKind<T>>
struct Cons {
  using type = T;
};
template <class T, std::size_t I>
struct Cons<T, I, TypeKind::Sum> {
  using type = std::variant_alternative_t<I, VariantOf<T>>;
};
template <class T, std::size_t I>
struct Cons<T, I, TypeKind::Enum> {
  using type = EnumConstructor<T, I>;
};

template <class T>
constexpr std::size_t consCount() {
  if constexpr (typeKind<T> == TypeKind::Sum)
    return std::variant_size_v<VariantOf<T>>;
  else if constexpr (typeKind<T> == TypeKind::Enum)
    return boost::mp11::mp_size<Enumerators<T>>::value;
  else
    return 1;
}

template <class P>
struct MemberType;
template <class C, class M>
struct MemberType<M C::*> {
  using type = M;
};

}  // namespace detail

template <Described T>
inline constexpr std::size_t constructorCount = detail::consCount<T>();

template <Described T, std::size_t I>
using ConstructorType = typename detail::Cons<T, I>::type;

template <Described T, std::size_t I>
constexpr std::string_view constructorName() {
  static_assert(I < constructorCount<T>, "constructor index out of range");
  if constexpr (typeKind<T> == TypeKind::Enum)
    return boost::mp11::mp_at_c<detail::Enumerators<T>, I>::name;
  else if constexpr (typeKind<T> == TypeKind::Sum)
    return typeName<ConstructorType<T, I>>();
  else
    return typeName<T>();
}

template <Described T>
constexpr std::array<std::string_view, constructorCount<T>> constructorNames() {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<std::string_view, constructorCount<T>>{constructorName<T, I>()...};
  }(std::make_index_sequence<constructorCount<T>>{});
}

// Whether a field's type is std::optional (the optional-field rules of the
// record derivations).
template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

// ---- fields of one constructor ----------------------------------------------

template <class C>
inline constexpr std::size_t fieldCount =
    boost::mp11::mp_size<typename detail::Members<C>::type>::value;

template <class C, std::size_t J>
using FieldType = typename detail::MemberType<
    std::remove_cv_t<decltype(boost::mp11::mp_at_c<typename detail::Members<C>::type, J>::pointer)>>::type;

template <class C>
constexpr bool constructorHasNames() {
  if constexpr (Described<C>)
    return typeKind<C> == TypeKind::Record;
  else
    return false;
}

// A constructor is a record when its fields have names; one without fields
// is not.
template <class C>
inline constexpr bool isRecord = constructorHasNames<C>() && fieldCount<C> > 0;

// The C++ member name, whatever the kind.
template <class C, std::size_t J>
constexpr std::string_view memberName() {
  return boost::mp11::mp_at_c<typename detail::Members<C>::type, J>::name;
}

// The field's name: empty for a positional constructor.
template <class C, std::size_t J>
constexpr std::string_view fieldName() {
  if constexpr (constructorHasNames<C>())
    return memberName<C, J>();
  else
    return std::string_view();
}

template <class C>
constexpr std::array<std::string_view, fieldCount<C>> fieldNames() {
  return [&]<std::size_t... J>(std::index_sequence<J...>) {
    return std::array<std::string_view, fieldCount<C>>{fieldName<C, J>()...};
  }(std::make_index_sequence<fieldCount<C>>{});
}

template <Described T>
inline constexpr bool allNullary = []<std::size_t... I>(std::index_sequence<I...>) {
  return ((fieldCount<ConstructorType<T, I>> == 0) && ...);
}(std::make_index_sequence<constructorCount<T>>{});

template <std::size_t J, class C>
decltype(auto) getField(C& c) {
  using B = std::remove_const_t<C>;
  return (c.*boost::mp11::mp_at_c<typename detail::Members<B>::type, J>::pointer);
}

// f(std::integral_constant<std::size_t, J>, std::string_view name, value&)
// for each field in order.
template <class C, class F>
void forEachField(C& c, F&& f) {
  using B = std::remove_const_t<C>;
  [&]<std::size_t... J>(std::index_sequence<J...>) {
    (f(std::integral_constant<std::size_t, J>{}, fieldName<B, J>(), getField<J>(c)), ...);
  }(std::make_index_sequence<fieldCount<B>>{});
}

namespace detail {
template <class C, class Seq>
struct FieldTupleOf;
template <class C, std::size_t... J>
struct FieldTupleOf<C, std::index_sequence<J...>> {
  using type = std::tuple<FieldType<C, J>...>;
};
}  // namespace detail

// The fields' types as a tuple, for building a constructor from decoded parts.
template <class C>
using FieldTuple = typename detail::FieldTupleOf<C, std::make_index_sequence<fieldCount<C>>>::type;

// ---- constructors of a value ---------------------------------------------------------

// The index of x's constructor; constructorCount<T> for an enumeration value
// that names no enumerator or a variant without a value.
template <Described T>
std::size_t constructorIndex(const T& x) {
  if constexpr (typeKind<T> == TypeKind::Sum) {
    const auto& v = detail::asVariant(x);
    return v.valueless_by_exception() ? constructorCount<T> : v.index();
  } else if constexpr (typeKind<T> == TypeKind::Enum) {
    std::size_t found = constructorCount<T>;
    std::size_t i = 0;
    boost::mp11::mp_for_each<detail::Enumerators<T>>([&](auto d) {
      if (found == constructorCount<T> && d.value == x) found = i;
      ++i;
    });
    return found;
  } else {
    (void)x;
    return 0;
  }
}

// Calls f(std::integral_constant<std::size_t, I>, const ConstructorType<T,I>&)
// for x's constructor; false (and no call) when x has none (see above).
template <Described T, class F>
bool visitConstructor(const T& x, F&& f) {
  const std::size_t index = constructorIndex(x);
  if (index >= constructorCount<T>) return false;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((index == I ? ([&] {
       constexpr std::integral_constant<std::size_t, I> tag{};
       if constexpr (typeKind<T> == TypeKind::Sum)
         f(tag, *std::get_if<I>(&detail::asVariant(x)));
       else if constexpr (typeKind<T> == TypeKind::Enum)
         f(tag, EnumConstructor<T, I>{});
       else
         f(tag, x);
     }(), 0) : 0), ...);
  }(std::make_index_sequence<constructorCount<T>>{});
  return true;
}

// Builds constructor I of T from its fields, in order.
template <Described T, std::size_t I, class... Fs>
T makeConstructor(Fs&&... fs) {
  static_assert(I < constructorCount<T>, "constructor index out of range");
  using C = ConstructorType<T, I>;
  static_assert(sizeof...(Fs) == fieldCount<C>, "wrong number of fields");
  if constexpr (typeKind<T> == TypeKind::Sum) {
    return T(std::in_place_index<I>, C{std::forward<Fs>(fs)...});
  } else if constexpr (typeKind<T> == TypeKind::Enum) {
    return boost::mp11::mp_at_c<detail::Enumerators<T>, I>::value;
  } else {
    return T{std::forward<Fs>(fs)...};
  }
}

template <Described T, std::size_t I, class Tuple>
T fromFields(Tuple&& t) {
  return std::apply([](auto&&... fs) { return makeConstructor<T, I>(std::forward<decltype(fs)>(fs)...); },
                    std::forward<Tuple>(t));
}

// ---- the generic printed form ------------------------------------------------------------

// One constructor: a record as Name {f = v}, a positional one as Name a b.
template <class T, std::size_t I, class C>
void showsPrecConstructor(int prec, const C& c, std::string& out) {
  const std::string_view name = constructorName<T, I>();
  if constexpr (isRecord<C>) {
    ShowRecord rec(name, prec, out);
    forEachField(c, [&](auto, std::string_view label, const auto& v) { rec.field(label, v); });
    rec.done();
  } else {
    ShowCon con(name, prec, out);
    forEachField(c, [&](auto, std::string_view, const auto& v) { con.arg(v); });
    con.done();
  }
}

template <Described T>
void showsPrecDescribed(int prec, const T& x, std::string& out) {
  const bool shown = visitConstructor(x, [&](auto index, const auto& c) {
    showsPrecConstructor<T, decltype(index)::value>(prec, c, out);
  });
  if (!shown) {
    // An enumeration value outside its enumerators: its number.
    if constexpr (typeKind<T> == TypeKind::Enum) {
      ShowCon con(typeName<T>(), prec, out);
      con.arg(static_cast<long long>(static_cast<std::underlying_type_t<T>>(x))).done();
    }
  }
}

template <Described T>
struct ShowDescribed {
  static void showsPrec(int prec, const T& x, std::string& out) { showsPrecDescribed(prec, x, out); }
};

namespace detail {
// Whether every field of every constructor of T has a printed form, so that
// a described type is Showable exactly when its generic form compiles.
template <class C>
constexpr bool fieldsShowable() {
  return []<std::size_t... J>(std::index_sequence<J...>) {
    return (Showable<FieldType<C, J>> && ...);
  }(std::make_index_sequence<fieldCount<C>>{});
}
template <class T>
constexpr bool describedShowable() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return (fieldsShowable<ConstructorType<T, I>>() && ...);
  }(std::make_index_sequence<constructorCount<T>>{});
}

// The alternative v holds, printed at prec by its own form (nothing when v
// holds none).
template <class... Ts>
void showAlternative(int prec, const std::variant<Ts...>& v, std::string& out) {
  const std::size_t index = v.index();
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((index == I ? (platform::showsPrec(prec, *std::get_if<I>(&v), out), 0) : 0), ...);
  }(std::index_sequence_for<Ts...>{});
}
}  // namespace detail

// A described record, positional struct, enumeration or sum prints by its
// description, with no instance of its own to write. An instance the type
// has of its own (an explicit specialisation, or a partial one for a
// described template) is more specialised and wins.
template <Described T>
  requires(detail::describedShowable<T>())
struct Show<T> : ShowDescribed<T> {};

// A std::variant prints as the alternative it holds, in that value's own
// form at the same precedence (std::variant<long long, std::string> holding
// -3 prints -3, and (-3) as an argument), or, when it is a described sum, by
// its description. A variant without a value (left so by a throwing
// assignment) prints nothing, as a described sum without one does.
template <class... Ts>
struct Show<std::variant<Ts...>> {
  static void showsPrec(int prec, const std::variant<Ts...>& v, std::string& out) {
    if constexpr (Described<std::variant<Ts...>>)
      showsPrecDescribed(prec, v, out);
    else
      detail::showAlternative(prec, v, out);
  }
};

// ---- the generic read form ----------------------------------------------------------------

namespace detail {
template <class T, std::size_t I, class Tuple>
struct ReadCons;
template <class T, std::size_t I, class... Fs>
struct ReadCons<T, I, std::tuple<Fs...>> {
  static Readings<T> read(int prec, std::string_view in) {
    using C = ConstructorType<T, I>;
    constexpr std::string_view name = constructorName<T, I>();
    auto make = [](std::tuple<Fs...>&& t) { return fromFields<T, I>(std::move(t)); };
    if constexpr (isRecord<C>)
      return readRecord<T, Fs...>(prec, in, name, fieldNames<C>(), make);
    else
      return readConstructor<T, Fs...>(prec, in, name, make);
  }
};
}  // namespace detail

// Every reading of any constructor of T, in the printed form above.
template <Described T>
Readings<T> readsPrecDescribed(int prec, std::string_view in) {
  Readings<T> out;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    auto one = [&](auto index) {
      constexpr std::size_t K = decltype(index)::value;
      using C = ConstructorType<T, K>;
      for (auto& r : detail::ReadCons<T, K, FieldTuple<C>>::read(prec, in)) out.push_back(std::move(r));
    };
    (one(std::integral_constant<std::size_t, I>{}), ...);
  }(std::make_index_sequence<constructorCount<T>>{});
  return out;
}

template <Described T>
struct ReadDescribed {
  static Readings<T> readsPrec(int prec, std::string_view in) { return readsPrecDescribed<T>(prec, in); }
};

}  // namespace platform

// ---- class templates and parameter positions --------------------------------------
//
// A class template is described inside its own body, since its description
// is one per instantiation:
//
//   template <class A> struct Box {
//     A x; std::vector<A> ys; int n;
//     PLATFORM_RECORD_IN(Box, "Geometry", x, ys, n)
//   };
//   template <class A> struct Pt { A a; A b; PLATFORM_POSITIONAL_IN(Pt, "G", a, b) };
//   template <class A> struct Maybe : std::variant<None, Just<A>> {
//     using std::variant<None, Just<A>>::variant;
//     PLATFORM_SUM_IN(Maybe, "G")
//   };
//
// Every instantiation is then a described type like any other (typeName is
// the template's name). For the one-parameter forms of the derivations
// (lifted encoders, decoders and generators), the positions at which a
// field uses the last parameter come from the template itself: the
// template is looked at with the marker `Param` in place of the parameter.
//   ParamUse<Box, I, J>  for field J of constructor I:
//     NoParam            the field does not mention the parameter (int n)
//     IsParam            the field is the parameter (A x)
//     Applied<F, U>      the field is F::apply<X> for the tag F = Tag<..>
//                        of its type, where X is used as U says
//                        (std::vector<A> ys: Applied<StdVectorTag, IsParam>;
//                        std::optional<std::vector<A>>: Applied<StdOptionalTag,
//                        Applied<StdVectorTag, IsParam>>)
//     OtherUse           any other mention (a function of A, the parameter
//                        in a first position); derivations reject it
//   ParamUsesOf<Box, I>  the uses of constructor I's fields, as a
//                        ParamUses<U...> list
// `TemplateTag<Box>` (platform/tags.hpp) is the tag of the template itself.

#define PLATFORM_DESCRIBE_INFO_IN_(T, KIND, MOD)                                   \
  friend constexpr ::platform::TypeInfo platform_describe_info(T*) {              \
    return {::platform::TypeKind::KIND, #T, MOD};                                 \
  }

// Inside the class the type is complete only in a function body, so the
// check of the listed fields runs there: for a class template, once per
// instantiation, when a derivation first asks for the type's info.
#define PLATFORM_DESCRIBE_FIELDS_INFO_IN_(T, KIND, MOD)                  \
  friend constexpr ::platform::TypeInfo platform_describe_info(T*) {    \
    static_assert(::platform::detail::checkListedFields<T>());          \
    return {::platform::TypeKind::KIND, #T, MOD};                       \
  }

#define PLATFORM_RECORD_IN(T, MOD, ...)              \
  BOOST_DESCRIBE_CLASS(T, (), (__VA_ARGS__), (), ()) \
  PLATFORM_DESCRIBE_FIELDS_INFO_IN_(T, Record, MOD)

#define PLATFORM_POSITIONAL_IN(T, MOD, ...)          \
  BOOST_DESCRIBE_CLASS(T, (), (__VA_ARGS__), (), ()) \
  PLATFORM_DESCRIBE_FIELDS_INFO_IN_(T, Positional, MOD)

#define PLATFORM_SUM_IN(T, MOD) PLATFORM_DESCRIBE_INFO_IN_(T, Sum, MOD)

namespace platform {

// Stands for the last parameter of a described template.
struct Param {
  friend bool operator==(const Param&, const Param&) = default;
};

struct NoParam {};
struct IsParam {};
template <class F, class U>
struct Applied {
  using tag = F;
  using inner = U;
};
struct OtherUse {};

template <class... U>
struct ParamUses {
  static constexpr std::size_t size = sizeof...(U);
};

namespace detail {

template <class T>
struct Mentions : std::false_type {};
template <>
struct Mentions<Param> : std::true_type {};
template <template <class...> class X, class... Ts>
struct Mentions<X<Ts...>> : std::bool_constant<(Mentions<Ts>::value || ...)> {};
template <class R, class... As>
struct Mentions<R(As...)> : std::bool_constant<Mentions<R>::value || (Mentions<As>::value || ...)> {};
template <class T, std::size_t N>
struct Mentions<std::array<T, N>> : Mentions<T> {};
template <class T>
struct Mentions<const T> : Mentions<T> {};
template <class T>
struct Mentions<T*> : Mentions<T> {};

template <class T>
struct UseOf;

template <class T, bool Mentioned = Mentions<T>::value>
struct UseOfApplied {
  using type = NoParam;
};
template <class T>
struct UseOfApplied<T, true> {
  static auto pick() {
    if constexpr (requires { typename TagOf<T>::type; }) {
      using F = typename TagOf<T>::type;
      using X = typename TagOf<T>::arg;
      // The tag must rebuild T from X, and the rest of T must not mention
      // the parameter.
      if constexpr (std::is_same_v<typename F::template apply<X>, T> && !Mentions<F>::value) {
        using U = typename UseOf<X>::type;
        if constexpr (std::is_same_v<U, OtherUse>)
          return std::type_identity<OtherUse>{};
        else
          return std::type_identity<Applied<F, U>>{};
      } else {
        return std::type_identity<OtherUse>{};
      }
    } else {
      return std::type_identity<OtherUse>{};
    }
  }
  using type = typename decltype(pick())::type;
};

template <class T>
struct UseOf {
  using type = typename UseOfApplied<T>::type;
};
template <>
struct UseOf<Param> {
  using type = IsParam;
};

// Whether a tag's own parameters mention the marker (With<Param>::apply).
template <template <class...> class X, class... Ts>
struct Mentions<TemplateTag<X, Ts...>> : std::bool_constant<(Mentions<Ts>::value || ...)> {};

template <class C, class Seq>
struct UsesOf;
template <class C, std::size_t... J>
struct UsesOf<C, std::index_sequence<J...>> {
  using type = ParamUses<typename UseOf<FieldType<C, J>>::type...>;
};

}  // namespace detail

// How a field type uses the parameter, the field type being given with the
// marker in place of the parameter.
template <class FieldWithMarker>
using ParamUseOfType = typename detail::UseOf<FieldWithMarker>::type;

template <template <class> class T, std::size_t I, std::size_t J>
using ParamUse = ParamUseOfType<FieldType<ConstructorType<T<Param>, I>, J>>;

template <template <class> class T, std::size_t I>
using ParamUsesOf = typename detail::UsesOf<ConstructorType<T<Param>, I>,
                                                   std::make_index_sequence<fieldCount<ConstructorType<T<Param>, I>>>>::type;

}  // namespace platform
