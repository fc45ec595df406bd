// The enumeration operations of Arity (succession, ranges, refusals out of
// range) and the diagnostics of misplaced type variables.
#include <Data/Orvane/Mintcast/Vocabulary.hpp>

namespace orvane::mintcast {

// The range check works on the full long long before the cast, since Arity is stored in an
// unsigned char: 256 would otherwise narrow to 0 and come back as Arity0.
Arity toEnumArity(long long position) {
  if (position < 0 || position > 2)
    throw CallError("toEnum{Arity}: tag (" + std::to_string(position) + ") is outside of enumeration's range (0,2)");
  return static_cast<Arity>(position);
}
Arity succ(Arity a) {
  // Without this refusal the cast would give 3, which names no enumerator and indexes past the
  // three-entry name tables.
  if (a == Arity::Arity2) throw CallError("succ{Arity}: tried to take `succ' of last tag in enumeration");
  return static_cast<Arity>(fromEnum(a) + 1);
}
Arity pred(Arity a) {
  if (a == Arity::Arity0) throw CallError("pred{Arity}: tried to take `pred' of first tag in enumeration");
  return static_cast<Arity>(fromEnum(a) - 1);
}

namespace {
// Both bounds are inclusive, and each position given lies between them, so the casts hold as long
// as callers pass bounds within 0 to 2.
std::vector<Arity> progression(int from, int step, int to) {
  std::vector<Arity> out;
  if (step == 0) {
    // A range that does not move would repeat its start for ever; it is
    // given once.
    if (to >= from) out.push_back(static_cast<Arity>(from));
    return out;
  }
  // The sign of step picks the test: 2, -1, 0 gives 2, 1, 0, while a bound on the wrong side of
  // the start gives an empty list.
  for (int i = from; step > 0 ? i <= to : i >= to; i += step) out.push_back(static_cast<Arity>(i));
  return out;
}
}  // namespace

std::vector<Arity> enumFrom(Arity a) { return progression(fromEnum(a), 1, 2); }
std::vector<Arity> enumFromThen(Arity a, Arity next) {
  const int step = fromEnum(next) - fromEnum(a);
  // The open end is the last enumerator in the direction of the step: Arity2 then Arity0 has step
  // -2 and stops at 0, giving both. Equal arguments take bound 2, so the start is given once.
  return progression(fromEnum(a), step, step >= 0 ? 2 : 0);
}
std::vector<Arity> enumFromTo(Arity a, Arity last) { return progression(fromEnum(a), 1, fromEnum(last)); }
std::vector<Arity> enumFromThenTo(Arity a, Arity next, Arity last) {
  return progression(fromEnum(a), fromEnum(next) - fromEnum(a), fromEnum(last));
}

std::optional<std::string> kindVariableOf(const StarKindStatus& s) {
  // Any text left in var under another kind is ignored.
  if (s.kind == StarKindStatus::Kind::IsKindVar) return s.var;
  return std::nullopt;
}

std::string misplacedTypeVariableError(Arity a, std::string_view constructor) {
  std::string out;
  // The text function appends, so out must start empty.
  misplacedTypeVariableText(out, a, constructor);
  return out;
}
std::string kindDiagnostic(JSONClass c, std::string_view type) {
  std::string out;
  kindDiagnosticText(out, c, type);
  return out;
}

}  // namespace orvane::mintcast
