// The out-of-line parts of the naturals (platform/numeric/natural.hpp).
// Every library carries this code and exports it.

#include <platform/numeric/natural.hpp>

#include <optional>
#include <string_view>
#include <utility>

namespace platform {

// Keeps an Integer non-negative by testing its sign or comparing the operands before the Trusted
// tag wraps it, and returns nullopt where the result would be negative.
std::optional<Natural> Natural::fromInteger(Integer v) {
  if (v.isNegative()) return std::nullopt;
  return Natural(std::move(v), Trusted{});
}

std::optional<Natural> Natural::fromString(std::string_view s) {
  // Refused before parsing, so "-0" gives nullopt although its value is zero.
  if (!s.empty() && s[0] == '-') return std::nullopt;
  auto v = Integer::fromString(s);
  if (!v) return std::nullopt;
  return Natural(std::move(*v), Trusted{});
}

std::optional<Natural> checkedSub(const Natural& a, const Natural& b) {
  if (compare(a.value_, b.value_) < 0) return std::nullopt;
  return Natural(a.value_ - b.value_, Natural::Trusted{});
}

std::pair<Natural, Natural> quotRem(const Natural& a, const Natural& b) {
  auto [q, r] = quotRem(a.value_, b.value_);
  return {Natural(std::move(q), Natural::Trusted{}), Natural(std::move(r), Natural::Trusted{})};
}

// Rounding down and rounding toward zero agree when neither operand is negative: 7 by 2 gives 3
// and 1 either way.
std::pair<Natural, Natural> divMod(const Natural& a, const Natural& b) { return quotRem(a, b); }

}  // namespace platform
