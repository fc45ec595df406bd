#pragma once
// The generator's vocabulary: the arity of a derivation, its side, the six
// interfaces it can target, the operation families, and the names those
// stand for. Also the exact texts of the generator's refusals, as constexpr
// functions (the compile errors carry them as closely as the compiler lets
// a text through; tests read them here).
//
//   orvane::mintcast::toEnumArity(3);   // CallError "toEnum{Arity}: tag (3) is outside ..."
//   orvane::mintcast::interfaceNameOf(orvane::mintcast::fromJSON1Class);   // "FromJSON1"
//   orvane::mintcast::misplacedTypeVariableError(Arity::Arity1, "Wrap");  // "Constructor ‘Wrap‘ must ..."

#include <Data/Orvane/Types/Internal/CallError.hpp>

#include <platform/core/export.hpp>
#include <platform/values/fixedstring.hpp>

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::mintcast {

enum class Arity : unsigned char { Arity0 = 0, Arity1 = 1, Arity2 = 2 };

// The enumeration; errors raise CallError with the fixed texts.
ORVANE_API Arity toEnumArity(long long position);
constexpr int fromEnum(Arity a) noexcept { return static_cast<int>(a); }
ORVANE_API Arity succ(Arity a);
ORVANE_API Arity pred(Arity a);
ORVANE_API std::vector<Arity> enumFrom(Arity a);
ORVANE_API std::vector<Arity> enumFromThen(Arity a, Arity next);
ORVANE_API std::vector<Arity> enumFromTo(Arity a, Arity last);
ORVANE_API std::vector<Arity> enumFromThenTo(Arity a, Arity next, Arity last);

enum class Direction : unsigned char { To, From };

struct JSONClass {
  Direction direction;
  Arity arity;
  friend constexpr bool operator==(const JSONClass&, const JSONClass&) = default;
};
inline constexpr JSONClass toJSONClass{Direction::To, Arity::Arity0};
inline constexpr JSONClass toJSON1Class{Direction::To, Arity::Arity1};
inline constexpr JSONClass toJSON2Class{Direction::To, Arity::Arity2};
inline constexpr JSONClass fromJSONClass{Direction::From, Arity::Arity0};
inline constexpr JSONClass fromJSON1Class{Direction::From, Arity::Arity1};
inline constexpr JSONClass fromJSON2Class{Direction::From, Arity::Arity2};

enum class JSONFun : unsigned char { ToJSON, ToEncoding, ParseJSON };
enum class ToJSONFun : unsigned char { Value, Encoding };

// What is known of a parameter's kind (in C++ every type parameter has the
// plain kind; the vocabulary is kept for the diagnostics' sake).
struct StarKindStatus {
  enum class Kind : unsigned char { NotKindStar, KindStar, IsKindVar } kind;
  std::string var;  // IsKindVar only
  friend bool operator==(const StarKindStatus&, const StarKindStatus&) = default;
};
ORVANE_API std::optional<std::string> kindVariableOf(const StarKindStatus& s);

// A name the generated code refers to: its module and base name.
struct GlobalName {
  std::string_view module;
  std::string_view base;
  friend constexpr bool operator==(const GlobalName&, const GlobalName&) = default;
};

inline constexpr std::string_view toJSONModule = "Data.Orvane.Types.ToJSON";
inline constexpr std::string_view fromJSONModule = "Data.Orvane.Types.FromJSON";

constexpr std::string_view interfaceBase(JSONClass c) {
  constexpr std::string_view to[] = {"ToJSON", "ToJSON1", "ToJSON2"};
  constexpr std::string_view from[] = {"FromJSON", "FromJSON1", "FromJSON2"};
  return c.direction == Direction::To ? to[fromEnum(c.arity)] : from[fromEnum(c.arity)];
}
constexpr GlobalName interfaceNameOf(JSONClass c) {
  return {c.direction == Direction::To ? toJSONModule : fromJSONModule, interfaceBase(c)};
}
constexpr GlobalName operationNameOf(JSONFun f, Arity a) {
  constexpr std::string_view names[3][3] = {{"toJSON", "liftToJSON", "liftToJSON2"},
                                            {"toEncoding", "liftToEncoding", "liftToEncoding2"},
                                            {"parseJSON", "liftParseJSON", "liftParseJSON2"}};
  const auto i = static_cast<std::size_t>(f);
  return {f == JSONFun::ParseJSON ? fromJSONModule : toJSONModule, names[i][fromEnum(a)]};
}
constexpr GlobalName listOperationNameOf(JSONFun f, Arity a) {
  constexpr std::string_view names[3][3] = {{"toJSONList", "liftToJSONList", "liftToJSONList2"},
                                            {"toEncodingList", "liftToEncodingList", "liftToEncodingList2"},
                                            {"parseJSONList", "liftParseJSONList", "liftParseJSONList2"}};
  const auto i = static_cast<std::size_t>(f);
  return {f == JSONFun::ParseJSON ? fromJSONModule : toJSONModule, names[i][fromEnum(a)]};
}

// ---- the texts of the refusals ------------------------------------------------------------

// "‘" is U+2018 on both sides of a name.
inline constexpr std::string_view quoteMark = "\xE2\x80\x98";

namespace detail {
constexpr void appendDecimal(auto& out, long long n) {
  char digits[24] = {};
  int len = 0;
  const bool neg = n < 0;
  unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  do {
    digits[len++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (neg) out.push_back('-');
  while (len > 0) out.push_back(digits[--len]);
}
constexpr std::string_view kindText(Arity a) {
  constexpr std::string_view k[] = {"*", "* -> *", "* -> * -> *"};
  return k[fromEnum(a)];
}
}  // namespace detail

// "Constructor ‘Wrap‘ must only use its last 1 type variable(s) within the
// last 1 argument(s) of a data type"
template <class Out>
constexpr void misplacedTypeVariableText(Out& out, Arity a, std::string_view constructor) {
  for (std::string_view s : {std::string_view("Constructor "), quoteMark, constructor, quoteMark,
                             std::string_view(" must only use its last ")})
    for (char c : s) out.push_back(c);
  detail::appendDecimal(out, fromEnum(a));
  for (char c : std::string_view(" type variable(s) within the last ")) out.push_back(c);
  detail::appendDecimal(out, fromEnum(a));
  for (char c : std::string_view(" argument(s) of a data type")) out.push_back(c);
}

// "Cannot derive well-kinded instance of form ‘ToJSON1 (Unit ...)‘\n\tClass
// ToJSON1 expects an argument of kind * -> *"
template <class Out>
constexpr void kindDiagnosticText(Out& out, JSONClass c, std::string_view type) {
  for (std::string_view s : {std::string_view("Cannot derive well-kinded instance of form "), quoteMark,
                             interfaceBase(c), std::string_view(" ("), type, std::string_view(" ...)"), quoteMark,
                             std::string_view("\n\tClass "), interfaceBase(c),
                             std::string_view(" expects an argument of kind "), detail::kindText(c.arity)})
    for (char ch : s) out.push_back(ch);
}

// The refusals of this implementation's own (keys that would be written
// twice in one object).
template <class Out>
constexpr void tagFieldCollisionText(Out& out, std::string_view constructor, std::string_view key) {
  for (std::string_view s : {std::string_view("Constructor "), quoteMark, constructor, quoteMark,
                             std::string_view(" has a field or contents key equal to the tag field "), key})
    for (char ch : s) out.push_back(ch);
}
template <class Out>
constexpr void duplicateKeyText(Out& out, std::string_view constructor, std::string_view key) {
  for (std::string_view s : {std::string_view("Constructor "), quoteMark, constructor, quoteMark,
                             std::string_view(" has two fields with the key "), key})
    for (char ch : s) out.push_back(ch);
}

// The texts as std::string, for tests and messages.
ORVANE_API std::string misplacedTypeVariableError(Arity a, std::string_view constructor);
ORVANE_API std::string kindDiagnostic(JSONClass c, std::string_view type);

}  // namespace orvane::mintcast
