#pragma once
// The generic walk: a run-time description of a value's constructor and a
// fold over its immediate fields, from which the standard one-level maps and
// queries follow.
//
// A type takes part by specialising platform::Data<T>:
//   static const DataType& dataTypeOf();   // the type's record
//   static Constr toConstr(const T& x);     // x's constructor record
//   static TypeRep typeRep();               // the type's representation
//   template <class K, class Z>
//   static auto gfoldl(K&& k, Z&& z, const T& x);
//       // k(...k(k(z(con), field1), field2)..., fieldN): con is the
//       // constructor as a curried function (the value itself when it has
//       // no fields); k and z are generic, and k is called with each field
//       // as a const reference to a type that has its own Data.
//   template <class G>
//   static T gunfold(G&& gen, const Constr& c);
//       // the value of constructor c with each field D from
//       // gen(std::type_identity<D>{}); throws DataError for a constructor
//       // of another type.
//   using TypeCon1 = Tag; / using TypeCon2 = Tag;   // optional: the type
//       // constructor (a tag type) of which T is an application to its
//       // last one or two parameters; dataCast1/dataCast2 look for them.
//
// The free functions below (gmapT, gmapQ, gmapQl, gmapQr, gmapQi, gmapM,
// gmapMp, gmapMo) are defined once through gfoldl. Queries whose results
// cannot be deduced from a type without fields take the result type as a
// template argument: gmapQ<R>(q, x), gmapQr<R>(o, r, q, x),
// gmapQi<R>(i, q, x).
//
// A constructor with a variable number of fields (the elements of a
// std::vector) passes a collector as con: calling it with a field gives the
// collector again, and finishConstructor(c) turns it into the value. gmapT
// and gmapM do that themselves; direct users of gfoldl call it on what the
// fold gives.
//
// The platform's containers are only declared here: a unit that walks an
// OrdMap or a Vector includes its header. The records and the bodies that
// need no template argument are compiled once, in
// platform/exported/datawalk.cpp.

#include <platform/numeric/decimal.hpp>
#include <platform/detail/integral.hpp>
#include <platform/functional/effect.hpp>
#include <platform/core/error.hpp>
#include <platform/core/export.hpp>
#include <platform/numeric/floatfmt.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/containers/fwd.hpp>
#include <platform/forms/readfwd.hpp>
#include <platform/forms/show.hpp>
#include <platform/core/tags.hpp>
#include <platform/text/text.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// The kind of a data type: algebraic (constructors with fields) or one of
// the primitive kinds, whose constructor records name single values.
enum class DataRep { Algebraic, Int, Float, Char, String };
enum class Fixity { Prefix, Infix };

struct Constr {
  std::string name;                 // "Key"; for a primitive value its printed form
  int index = 1;                    // from 1, in the data type's order
  std::vector<std::string> fields;  // labels; empty for positional fields
  Fixity fixity = Fixity::Prefix;
  std::string dataType;             // the name of the type it belongs to
  DataRep rep = DataRep::Algebraic;
};
// Equal when of the same kind, type, index and name.
SUITE_VISIBLE bool operator==(const Constr& a, const Constr& b);

struct ConstrDecl {
  std::string name;
  std::vector<std::string> fields;
  Fixity fixity = Fixity::Prefix;
};

struct DataType {
  std::string name;
  DataRep rep = DataRep::Algebraic;
  std::vector<Constr> constrs;  // algebraic types only, in order

  bool isAlgebraic() const noexcept { return rep == DataRep::Algebraic; }
  // Constructor i (from 1); throws DataError when there is none.
  SUITE_VISIBLE const Constr& indexConstr(int i) const;
  // The constructor of that name, if any.
  SUITE_VISIBLE std::optional<Constr> readConstr(std::string_view n) const;
};
SUITE_VISIBLE bool operator==(const DataType& a, const DataType& b);

// The walk's failures: an index naming no field, a constructor of another
// type.
class SUITE_VISIBLE DataError : public Error {
 public:
  using Error::Error;
};

// An algebraic type; its constructors get indices 1, 2, ... in order.
SUITE_VISIBLE DataType algebraicType(std::string name, std::vector<ConstrDecl> decls);
SUITE_VISIBLE DataType primitiveType(std::string name, DataRep rep);

// The constructor record of one primitive value, named by its printed form.
SUITE_VISIBLE Constr primitiveConstr(const DataType& t, std::string printed);

// A type's representation: its constructor's name applied to the
// representations of its parameters; printed as C++ writes the type.
struct TypeRep {
  std::string name;
  std::vector<TypeRep> args;

  SUITE_VISIBLE std::string show() const;
};
SUITE_VISIBLE bool operator==(const TypeRep& a, const TypeRep& b);

template <class T, class = void>
struct Data;  // specialise per type, as above

template <class T>
concept HasData = requires(const T& x) {
  { Data<T>::dataTypeOf() } -> std::convertible_to<const DataType&>;
  { Data<T>::toConstr(x) } -> std::convertible_to<Constr>;
};

template <class T>
const DataType& dataTypeOf() {
  return Data<T>::dataTypeOf();
}
template <class T>
const DataType& dataTypeOf(const T&) {
  return Data<T>::dataTypeOf();
}
template <class T>
Constr toConstr(const T& x) {
  return Data<T>::toConstr(x);
}
template <class T>
TypeRep typeRep() {
  return Data<T>::typeRep();
}
template <class T>
TypeRep typeRep(const T&) {
  return Data<T>::typeRep();
}

template <class T, class K, class Z>
auto gfoldl(K&& k, Z&& z, const T& x) {
  return Data<T>::gfoldl(std::forward<K>(k), std::forward<Z>(z), x);
}
// The value of constructor c, each field from gen(std::type_identity<D>{}).
template <class T, class G>
T gunfold(G&& gen, const Constr& c) {
  return Data<T>::gunfold(std::forward<G>(gen), c);
}
template <class T, class G>
T fromConstrB(G&& gen, const Constr& c) {
  return Data<T>::gunfold(std::forward<G>(gen), c);
}

// The value a collector stands for; anything else is itself.
template <class C>
auto finishConstructor(C&& c) {
  if constexpr (requires { std::forward<C>(c).finish(); })
    return std::forward<C>(c).finish();
  else
    return std::decay_t<C>(std::forward<C>(c));
}

namespace detail {
template <class C>
struct Box {
  C c;
};
template <class C>
Box<std::decay_t<C>> box(C&& c) {
  return {std::forward<C>(c)};
}
}  // namespace detail

// The one-level transformation: each immediate field d replaced by f(d)
// (f gives the field's own type), the constructor kept.
template <class T, class F>
T gmapT(F&& f, const T& x) {
  auto r = gfoldl(
      [&f](auto b, const auto& d) { return detail::box(std::move(b.c)(f(d))); },
      [](auto con) { return detail::box(std::move(con)); }, x);
  return finishConstructor(std::move(r.c));
}

// q(d) for each immediate field, in order.
template <class R, class T, class Q>
std::vector<R> gmapQ(Q&& q, const T& x) {
  return gfoldl(
      [&q](std::vector<R> acc, const auto& d) {
        acc.push_back(q(d));
        return acc;
      },
      [](auto&&) { return std::vector<R>(); }, x);
}

// o(...o(o(r, q(d1)), q(d2))..., q(dn)).
template <class T, class O, class R, class Q>
R gmapQl(O&& o, R r, Q&& q, const T& x) {
  return gfoldl([&o, &q](R acc, const auto& d) { return R(o(std::move(acc), q(d))); },
                [&r](auto&&) { return std::move(r); }, x);
}

// o(q(d1), o(q(d2), ... o(q(dn), r))); Rq is q's result type.
template <class Rq, class T, class O, class R, class Q>
R gmapQr(O&& o, R r, Q&& q, const T& x) {
  std::vector<Rq> qs = gmapQ<Rq>(q, x);
  for (std::size_t i = qs.size(); i-- > 0;) r = R(o(std::move(qs[i]), std::move(r)));
  return r;
}

// q of field i (from 0); throws DataError when there is no such field.
template <class R, class T, class Q>
R gmapQi(long long i, Q&& q, const T& x) {
  struct Acc {
    long long at;
    std::optional<R> found;
  };
  Acc a = gfoldl(
      [&q, i](Acc acc, const auto& d) {
        if (acc.at == i) acc.found.emplace(q(d));
        ++acc.at;
        return acc;
      },
      [](auto&&) { return Acc{0, std::nullopt}; }, x);
  if (!a.found) throw DataError("gmapQi: index out of range");
  return std::move(*a.found);
}

// f(d) for each field in order in the effect E (f gives a computation of the
// field's type), the constructor applied to the results.
template <class E, class T, class F>
auto gmapM(F&& f, const T& x) {
  using Eff = Effect<E>;
  // A type with as many fields as it holds elements walks them in the
  // effect's own loop, so a deferred computation does not nest one step
  // per element (which would recurse that deep when it runs).
  if constexpr (requires { Data<T>::template gmapMFields<E>(f, x); }) {
    return Data<T>::template gmapMFields<E>(f, x);
  } else {
    auto r = gfoldl(
        [&f](auto mc, const auto& d) {
          return Eff::liftA2([](auto&& c, auto&& v) { return std::move(c)(std::move(v)); }, std::move(mc),
                             [&] { return f(d); });
        },
        [](auto con) { return Eff::pure(std::move(con)); }, x);
    return Eff::map([](auto&& c) -> T { return finishConstructor(std::move(c)); }, std::move(r));
  }
}

// f(d) -> std::optional of d's type. gmapMp tries every field, keeps a field
// whose f fails, and succeeds when f succeeded on at least one; gmapMo
// transforms the first field on which f succeeds (later ones are not tried)
// and fails when there is none.
template <class T, class F>
std::optional<T> gmapMp(F&& f, const T& x) {
  auto r = gfoldl(
      [&f](auto b, const auto& d) {
        auto nd = f(d);
        const bool hit = nd.has_value();
        auto next = std::move(b.c.first)(hit ? std::move(*nd) : d);
        return detail::box(std::pair<decltype(next), bool>(std::move(next), b.c.second || hit));
      },
      [](auto con) { return detail::box(std::pair<decltype(con), bool>(std::move(con), false)); }, x);
  if (!r.c.second) return std::nullopt;
  return T(finishConstructor(std::move(r.c.first)));
}
template <class T, class F>
std::optional<T> gmapMo(F&& f, const T& x) {
  auto r = gfoldl(
      [&f](auto b, const auto& d) {
        bool hit = b.c.second;
        if (!hit) {
          auto nd = f(d);
          if (nd) {
            auto next = std::move(b.c.first)(std::move(*nd));
            return detail::box(std::pair<decltype(next), bool>(std::move(next), true));
          }
        }
        auto next = std::move(b.c.first)(d);
        return detail::box(std::pair<decltype(next), bool>(std::move(next), hit));
      },
      [](auto con) { return detail::box(std::pair<decltype(con), bool>(std::move(con), false)); }, x);
  if (!r.c.second) return std::nullopt;
  return T(finishConstructor(std::move(r.c.first)));
}

// f(x) when T is an application of the type constructor Tag to its last
// parameter (dataCast1) or last two parameters (dataCast2); nothing
// otherwise.
template <class Tag, class T, class F>
auto dataCast1(const T& x, F&& f) -> std::optional<std::decay_t<std::invoke_result_t<F&, const T&>>> {
  if constexpr (requires { typename Data<T>::TypeCon1; }) {
    if constexpr (std::is_same_v<typename Data<T>::TypeCon1, Tag>) return f(x);
  }
  return std::nullopt;
}
template <class Tag, class T, class F>
auto dataCast2(const T& x, F&& f) -> std::optional<std::decay_t<std::invoke_result_t<F&, const T&>>> {
  if constexpr (requires { typename Data<T>::TypeCon2; }) {
    if constexpr (std::is_same_v<typename Data<T>::TypeCon2, Tag>) return f(x);
  }
  return std::nullopt;
}

// ---- primitive types -------------------------------------------------------------

namespace detail {

// A primitive value back from its constructor's name (its printed form).
// The readers are those of <platform/forms/read.hpp> (and <platform/forms/readnumber.hpp>
// for Integer and double), which a unit that builds primitives back includes.
template <class T>
T readPrimitive(const DataType& t, const Constr& c) {
  static_assert(sizeof(Read<T>) > 0, "building a primitive back takes its reader's header");
  if (c.rep == t.rep && c.dataType == t.name) {
    if (auto v = read<T>(c.name)) return std::move(*v);
  }
  throw DataError("gunfold: " + c.name + " is no constructor of " + t.name);
}

template <class T>
[[noreturn]] void wrongConstr(const Constr& c) {
  throw DataError("gunfold: " + c.name + " is no constructor of " + Data<T>::dataTypeOf().name);
}

template <class T>
void checkConstr(const Constr& c) {
  const DataType& t = Data<T>::dataTypeOf();
  if (c.rep != DataRep::Algebraic || c.dataType != t.name || c.index < 1 ||
      static_cast<std::size_t>(c.index) > t.constrs.size())
    wrongConstr<T>(c);
}

// Primitive values: no fields; z applied to the value itself.
template <class T>
struct PrimitiveData {
  static TypeRep typeRep() { return TypeRep{Data<T>::dataTypeOf().name, {}}; }
  static Constr toConstr(const T& x) { return primitiveConstr(Data<T>::dataTypeOf(), platform::show(x)); }
  template <class K, class Z>
  static auto gfoldl(K&&, Z&& z, const T& x) {
    return z(x);
  }
  template <class G>
  static T gunfold(G&&, const Constr& c) {
    return readPrimitive<T>(Data<T>::dataTypeOf(), c);
  }
};

}  // namespace detail

template <class T>
struct Data<T, std::enable_if_t<detail::isPlainInteger<T>>> : detail::PrimitiveData<T> {
  static const DataType& dataTypeOf() {
    static const DataType t = primitiveType(std::string(detail::integralName<T>()), DataRep::Int);
    return t;
  }
};

// The records of the types below are built once, in
// platform/exported/datawalk.cpp.
template <>
struct Data<Integer> : detail::PrimitiveData<Integer> {
  SUITE_VISIBLE static const DataType& dataTypeOf();
};

template <>
struct Data<char32_t> : detail::PrimitiveData<char32_t> {
  SUITE_VISIBLE static const DataType& dataTypeOf();
};

template <>
struct Data<double> : detail::PrimitiveData<double> {
  SUITE_VISIBLE static const DataType& dataTypeOf();
};

// Text: a primitive whose constructor is named by the quoted form.
template <>
struct Data<Text> {
  SUITE_VISIBLE static const DataType& dataTypeOf();
  SUITE_VISIBLE static TypeRep typeRep();
  SUITE_VISIBLE static Constr toConstr(const Text& x);
  template <class K, class Z>
  static auto gfoldl(K&&, Z&& z, const Text& x) {
    return z(x);
  }
  template <class G>
  static Text gunfold(G&&, const Constr& c) {
    // Spelt through G so that the reader is looked for when this is used.
    using Codes = std::conditional_t<true, std::u32string, G>;
    static_assert(sizeof(Read<Codes>) > 0, "building a Text back takes <platform/forms/read.hpp>");
    if (c.rep == DataRep::String && c.dataType == dataTypeOf().name) {
      if (auto s = read<Codes>(c.name)) return Text::pack(*s);
    }
    detail::wrongConstr<Text>(c);
  }
};

// bool: constructors false (1) and true (2), no fields.
template <>
struct Data<bool> {
  SUITE_VISIBLE static const DataType& dataTypeOf();
  SUITE_VISIBLE static TypeRep typeRep();
  SUITE_VISIBLE static Constr toConstr(bool b);
  template <class K, class Z>
  static auto gfoldl(K&&, Z&& z, bool b) {
    return z(b);
  }
  template <class G>
  static bool gunfold(G&&, const Constr& c) {
    detail::checkConstr<bool>(c);
    return c.index == 2;
  }
};

// Decimal: one constructor with its coefficient and base-10 exponent.
template <>
struct Data<Decimal> {
  SUITE_VISIBLE static const DataType& dataTypeOf();
  SUITE_VISIBLE static TypeRep typeRep();
  SUITE_VISIBLE static Constr toConstr(const Decimal&);
  static auto con() {
    return [](Integer c) { return [c = std::move(c)](std::int64_t e) mutable { return Decimal(std::move(c), e); }; };
  }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const Decimal& x) {
    const std::int64_t e = x.base10Exponent();
    return k(k(z(con()), x.coefficient()), e);
  }
  template <class G>
  static Decimal gunfold(G&& gen, const Constr& c) {
    detail::checkConstr<Decimal>(c);
    Integer coeff = gen(std::type_identity<Integer>{});
    return Decimal(std::move(coeff), gen(std::type_identity<std::int64_t>{}));
  }
};

// ---- containers ---------------------------------------------------------------------

namespace detail {
// The containers' records, one for every element type (built once, in
// platform/exported/datawalk.cpp).
SUITE_VISIBLE const DataType& stdVectorType();
SUITE_VISIBLE const DataType& stdPairType();
SUITE_VISIBLE const DataType& stdOptionalType();
SUITE_VISIBLE const DataType& vectorType();
SUITE_VISIBLE const DataType& ordMapType();
}  // namespace detail

// Collects the elements of a std::vector as the fields of its constructor.
template <class T>
struct VectorCollector {
  std::vector<T> items;
  VectorCollector operator()(T x) && {
    items.push_back(std::move(x));
    return std::move(*this);
  }
  std::vector<T> finish() && { return std::move(items); }
};


// std::vector: one constructor, "vector", whose fields are the elements in
// order (as many as the vector holds).
template <class T, class A>
struct Data<std::vector<T, A>> {
  using TypeCon1 = StdVectorTag;
  static const DataType& dataTypeOf() { return detail::stdVectorType(); }
  static TypeRep typeRep() { return TypeRep{"std::vector", {Data<T>::typeRep()}}; }
  static Constr toConstr(const std::vector<T, A>&) { return dataTypeOf().constrs[0]; }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const std::vector<T, A>& xs) {
    auto acc = z(VectorCollector<T>{});
    for (const T& x : xs) acc = k(std::move(acc), x);
    return acc;
  }
  // gmapM: the elements through traverseVectorIn (the effect's sequenceN
  // when it has one).
  template <class E, class F>
    requires std::is_same_v<A, std::allocator<T>>
  static auto gmapMFields(F& f, const std::vector<T, A>& xs) {
    return traverseVectorIn<E>(xs, [&f](const T& x) { return f(x); });
  }
  // The empty vector: a constructor record does not tell the arity.
  template <class G>
  static std::vector<T, A> gunfold(G&&, const Constr& c) {
    detail::checkConstr<std::vector<T, A>>(c);
    return {};
  }
};

template <class A, class B>
struct Data<std::pair<A, B>> {
  using TypeCon2 = StdPairTag;
  static const DataType& dataTypeOf() { return detail::stdPairType(); }
  static TypeRep typeRep() { return TypeRep{"std::pair", {Data<A>::typeRep(), Data<B>::typeRep()}}; }
  static Constr toConstr(const std::pair<A, B>&) { return dataTypeOf().constrs[0]; }
  static auto con() {
    return [](A a) { return [a = std::move(a)](B b) mutable { return std::pair<A, B>(std::move(a), std::move(b)); }; };
  }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const std::pair<A, B>& p) {
    return k(k(z(con()), p.first), p.second);
  }
  template <class G>
  static std::pair<A, B> gunfold(G&& gen, const Constr& c) {
    detail::checkConstr<std::pair<A, B>>(c);
    A a = gen(std::type_identity<A>{});
    return std::pair<A, B>(std::move(a), gen(std::type_identity<B>{}));
  }
};

// std::optional: nullopt (1) or optional (2) with the value.
template <class T>
struct Data<std::optional<T>> {
  using TypeCon1 = StdOptionalTag;
  static const DataType& dataTypeOf() { return detail::stdOptionalType(); }
  static TypeRep typeRep() { return TypeRep{"std::optional", {Data<T>::typeRep()}}; }
  static Constr toConstr(const std::optional<T>& x) { return dataTypeOf().constrs[x ? 1 : 0]; }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const std::optional<T>& x) {
    auto some = [](T v) { return std::optional<T>(std::move(v)); };
    if (x) return k(z(some), *x);
    // The same result type as the other branch: z given the empty value
    // behaves as the constructor applied to nothing.
    using Result = decltype(k(z(some), *x));
    return Result(z(std::optional<T>()));
  }
  template <class G>
  static std::optional<T> gunfold(G&& gen, const Constr& c) {
    detail::checkConstr<std::optional<T>>(c);
    if (c.index == 1) return std::nullopt;
    return std::optional<T>(gen(std::type_identity<T>{}));
  }
};

// platform::Vector: one constructor, "fromList", with the elements as one
// std::vector field.
template <class T, class Kind>
struct Data<Vector<T, Kind>> {
  using TypeCon1 = VectorTag;
  static const DataType& dataTypeOf() { return detail::vectorType(); }
  static TypeRep typeRep() { return TypeRep{"platform::Vector", {Data<T>::typeRep()}}; }
  static Constr toConstr(const Vector<T, Kind>&) { return dataTypeOf().constrs[0]; }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const Vector<T, Kind>& v) {
    const std::vector<T> items(v.begin(), v.end());
    return k(z([](std::vector<T> xs) { return Vector<T, Kind>(std::move(xs)); }), items);
  }
  template <class G>
  static Vector<T, Kind> gunfold(G&& gen, const Constr& c) {
    detail::checkConstr<Vector<T, Kind>>(c);
    return Vector<T, Kind>(gen(std::type_identity<std::vector<T>>{}));
  }
};

// platform::OrdMap: one constructor, "fromList", with the entries in key
// order as one std::vector field (a repeated key keeps its last value).
template <class K, class V, class C>
struct Data<OrdMap<K, V, C>> {
  using TypeCon2 = OrdMapTag;
  using Entries = std::vector<std::pair<K, V>>;
  static const DataType& dataTypeOf() { return detail::ordMapType(); }
  static TypeRep typeRep() { return TypeRep{"platform::OrdMap", {Data<K>::typeRep(), Data<V>::typeRep()}}; }
  static Constr toConstr(const OrdMap<K, V, C>&) { return dataTypeOf().constrs[0]; }
  template <class Kf, class Z>
  static auto gfoldl(Kf&& k, Z&& z, const OrdMap<K, V, C>& m) {
    return k(z([](Entries xs) { return OrdMap<K, V, C>::fromVector(std::move(xs)); }), m.toAscList());
  }
  template <class G>
  static OrdMap<K, V, C> gunfold(G&& gen, const Constr& c) {
    detail::checkConstr<OrdMap<K, V, C>>(c);
    return OrdMap<K, V, C>::fromVector(gen(std::type_identity<Entries>{}));
  }
};

}  // namespace platform
