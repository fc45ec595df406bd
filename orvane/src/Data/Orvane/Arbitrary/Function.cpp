// The function table of Value, through its representation ValueTableRep.
// The tables of its two containers' parts (the list of values, the list of
// members) are each built in a unit of their own, FunctionArrays.cpp and
// FunctionObjects.cpp: each holds a large share of the table templates.
#include <Data/Orvane/Arbitrary.hpp>

namespace orvane {

using assayon::AnyResult;
using assayon::FunTable;
using Member = std::pair<Key, Value>;

namespace internal {
// Function<std::vector<Value>> and Function<std::vector<Member>> at AnyResult.
FunTable<std::vector<Value>, AnyResult> functionValueList(std::function<AnyResult(const std::vector<Value>&)> f);
FunTable<std::vector<Member>, AnyResult> functionMemberList(std::function<AnyResult(const std::vector<Member>&)> f);
}  // namespace internal

namespace {

std::u32string chars(const std::vector<char32_t>& cs) { return std::u32string(cs.begin(), cs.end()); }
std::vector<char32_t> charList(const std::u32string& s) { return std::vector<char32_t>(s.begin(), s.end()); }

}  // namespace

ValueTableRep toValueTableRep(const Value& v) {
  using Scalars = platform::Either<std::vector<char32_t>, std::pair<platform::Integer, std::int64_t>>;
  using Containers = platform::Either<std::vector<Value>, std::vector<Member>>;
  using Right = platform::Either<Scalars, Containers>;
  switch (v.tag()) {
    case Tag::Null:
      return ValueTableRep::makeLeft(std::nullopt);
    case Tag::Bool:
      return ValueTableRep::makeLeft(*v.asBool());
    case Tag::String:
      return ValueTableRep::makeRight(Right::makeLeft(Scalars::makeLeft(charList(v.asString()->unpack()))));
    case Tag::Number: {
      const NumberRef number = v.asNumber();
      const platform::Decimal& d = *number;
      return ValueTableRep::makeRight(Right::makeLeft(Scalars::makeRight({d.coefficient(), d.base10Exponent()})));
    }
    case Tag::Array:
      return ValueTableRep::makeRight(Right::makeRight(Containers::makeLeft(v.asArray()->toList())));
    case Tag::Object:
      return ValueTableRep::makeRight(Right::makeRight(Containers::makeRight(keymap::toAscList(*v.asObject()))));
  }
  return ValueTableRep::makeLeft(std::nullopt);
}

Value fromValueTableRep(const ValueTableRep& r) {
  if (r.isLeft()) return r.left() ? Bool(*r.left()) : Null();
  const auto& rest = r.right();
  if (rest.isLeft()) {
    const auto& scalar = rest.left();
    if (scalar.isLeft()) return String(packText(chars(scalar.left())));
    return Number(platform::Decimal(scalar.right().first, scalar.right().second));
  }
  const auto& container = rest.right();
  if (container.isLeft()) return Array(ValueVector(container.left()));
  return Object(keymap::fromList(container.right()));
}

// Map toValueTableRep fromValueTableRep over the representation's table:
// its Either, optional, list and pair tables, whose elements of type Value
// come back here through Function<Value>, at AnyResult again. The table is
// Function<ValueTableRep>'s, its containers' side from the other units.
FunTable<Value, AnyResult> functionValue(std::function<AnyResult(const Value&)> f) {
  using Scalars = platform::Either<std::vector<char32_t>, std::pair<platform::Integer, std::int64_t>>;
  using Containers = platform::Either<std::vector<Value>, std::vector<Member>>;
  using Right = platform::Either<Scalars, Containers>;
  auto containers = [](std::function<AnyResult(const Containers&)> k) {
    return assayon::functionEitherWith<std::vector<Value>, std::vector<Member>, AnyResult>(
        internal::functionValueList, internal::functionMemberList, std::move(k));
  };
  auto right = [containers](std::function<AnyResult(const Right&)> k) {
    return assayon::functionEitherWith<Scalars, Containers, AnyResult>(assayon::FunctionBuilder<Scalars>{}, containers,
                                                                       std::move(k));
  };
  auto rep = [right](std::function<AnyResult(const ValueTableRep&)> k) {
    return assayon::functionEitherWith<std::optional<bool>, Right, AnyResult>(assayon::FunctionBuilder<std::optional<bool>>{},
                                                                              right, std::move(k));
  };
  return assayon::functionMapWith<Value, ValueTableRep, AnyResult>(rep, toValueTableRep, fromValueTableRep, std::move(f));
}

}  // namespace orvane
