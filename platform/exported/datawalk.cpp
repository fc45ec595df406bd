// The records of the generic walk (platform/forms/datawalk.hpp): building,
// comparing and printing them, and the records of the primitive types. Every
// library carries this code and exports it.

#include <platform/forms/datawalk.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Builds the records that describe types and their constructors, and supplies those of the
// primitive and container types. Algebraic types carry a numbered list of constructors, while
// primitive ones have an empty list and get a constructor made from the printed value. Each
// dataTypeOf and each container function keeps its record in a function-local static, built on the
// first call and then shared by reference, and toConstr hands out constructors by value. Equality
// of constructors leaves out fields and fixity, and equality of data types inherits that through
// their constructor lists.
bool operator==(const Constr& a, const Constr& b) {
  return a.rep == b.rep && a.index == b.index && a.name == b.name && a.dataType == b.dataType;
}

bool operator==(const DataType& a, const DataType& b) {
  return a.name == b.name && a.rep == b.rep && a.constrs == b.constrs;
}

bool operator==(const TypeRep& a, const TypeRep& b) { return a.name == b.name && a.args == b.args; }

// Constructors count from 1, so index 1 reads constrs[0]. A type that is not algebraic is refused
// whatever the index.
const Constr& DataType::indexConstr(int i) const {
  if (!isAlgebraic() || i < 1 || static_cast<std::size_t>(i) > constrs.size())
    throw DataError("indexConstr: no constructor " + std::to_string(i) + " in " + name);
  return constrs[static_cast<std::size_t>(i) - 1];
}

// Returns a copy of the first constructor with exactly this name. A type made by primitiveType
// lists none, so it gives nullopt.
std::optional<Constr> DataType::readConstr(std::string_view n) const {
  for (const Constr& c : constrs)
    if (c.name == n) return c;
  return std::nullopt;
}

DataType algebraicType(std::string name, std::vector<ConstrDecl> decls) {
  // The parameter name is moved from here, so the loop must copy t.name into the constructors.
  DataType t{std::move(name), DataRep::Algebraic, {}};
  int i = 0;
  for (ConstrDecl& s : decls)
    t.constrs.push_back(Constr{std::move(s.name), ++i, std::move(s.fields), s.fixity, t.name, DataRep::Algebraic});
  return t;
}

DataType primitiveType(std::string name, DataRep rep) { return DataType{std::move(name), rep, {}}; }

// The printed value becomes the constructor's name and the index is always 1, so two values of one
// primitive type have equal constructors exactly when their printed forms match.
Constr primitiveConstr(const DataType& t, std::string printed) {
  return Constr{std::move(printed), 1, {}, Fixity::Prefix, t.name, t.rep};
}

// Writes a name, then its arguments in angle brackets. For a pair of int and double the root frame
// writes "std::pair<", each child adds its name and a frame that pops at once, and the root closes
// with ">".
std::string TypeRep::show() const {
  std::string out;
  // Explicit stack: nesting is bounded by the type, but stays flat anyway.
  struct Frame {
    const TypeRep* t;
    std::size_t next;
  };
  std::vector<Frame> stack{{this, 0}};
  out += name;
  if (!args.empty()) out += '<';
  while (!stack.empty()) {
    Frame& it = stack.back();
    if (it.next == it.t->args.size()) {
      if (!it.t->args.empty()) out += '>';
      stack.pop_back();
      continue;
    }
    if (it.next > 0) out += ", ";
    // next is advanced before the push below, which may reallocate the stack and leave the
    // reference dangling.
    const TypeRep* child = &it.t->args[it.next++];
    out += child->name;
    if (!child->args.empty()) out += '<';
    stack.push_back({child, 0});
  }
  return out;
}

// ---- the primitive types' records ---------------------------------------------------

const DataType& Data<Integer>::dataTypeOf() {
  static const DataType t = primitiveType("platform::Integer", DataRep::Int);
  return t;
}

const DataType& Data<char32_t>::dataTypeOf() {
  static const DataType t = primitiveType("char32_t", DataRep::Char);
  return t;
}

const DataType& Data<double>::dataTypeOf() {
  static const DataType t = primitiveType("double", DataRep::Float);
  return t;
}

const DataType& Data<Text>::dataTypeOf() {
  static const DataType t = primitiveType("platform::Text", DataRep::String);
  return t;
}
TypeRep Data<Text>::typeRep() { return TypeRep{"platform::Text", {}}; }
Constr Data<Text>::toConstr(const Text& x) {
  std::string q;
  showLitUtf8(x.view(), q);
  return primitiveConstr(dataTypeOf(), std::move(q));
}

const DataType& Data<bool>::dataTypeOf() {
  static const DataType t = algebraicType("bool", {{"false", {}}, {"true", {}}});
  return t;
}
TypeRep Data<bool>::typeRep() { return TypeRep{"bool", {}}; }
// Relies on the declaration order above: false is constrs[0] with index 1, true is constrs[1] with
// index 2.
Constr Data<bool>::toConstr(bool b) { return dataTypeOf().constrs[b ? 1 : 0]; }

const DataType& Data<Decimal>::dataTypeOf() {
  static const DataType t = algebraicType("platform::Decimal", {{"Decimal", {"coefficient", "base10Exponent"}}});
  return t;
}
TypeRep Data<Decimal>::typeRep() { return TypeRep{"platform::Decimal", {}}; }
Constr Data<Decimal>::toConstr(const Decimal&) { return dataTypeOf().constrs[0]; }

// ---- the containers' records ------------------------------------------------------

namespace detail {

const DataType& stdVectorType() {
  static const DataType t = algebraicType("std::vector", {{"vector", {}}});
  return t;
}

const DataType& stdPairType() {
  static const DataType t = algebraicType("std::pair", {{"pair", {"first", "second"}}});
  return t;
}

const DataType& stdOptionalType() {
  static const DataType t = algebraicType("std::optional", {{"nullopt", {}}, {"optional", {}}});
  return t;
}

const DataType& vectorType() {
  static const DataType t = algebraicType("platform::Vector", {{"fromList", {}}});
  return t;
}

const DataType& ordMapType() {
  static const DataType t = algebraicType("platform::OrdMap", {{"fromList", {}}});
  return t;
}

}  // namespace detail

}  // namespace platform
