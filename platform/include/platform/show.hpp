#pragma once
// Printed forms: a precedence-aware printing trait that every library prints
// through.
//
// A type becomes printable by specialising `platform::Show<T>` with
//   static void showsPrec(int prec, const T& x, std::string& out);
// which appends the printed form of `x` to `out`, wrapped in parentheses
// when `prec` is above the form's own precedence (application binds at 10,
// so arguments are printed at precedence 11). Callers use
// `platform::showsPrec(prec, x, out)` and `platform::show(x)`.

#include <string>

namespace platform {

template <class T, class = void>
struct Show;  // specialise per type

inline constexpr int appPrec = 10;      // precedence of constructor application
inline constexpr int appPrec1 = 11;     // precedence of an argument

template <class T>
void showsPrec(int prec, const T& x, std::string& out) {
  Show<T>::showsPrec(prec, x, out);
}

template <class T>
std::string show(const T& x) {
  std::string out;
  showsPrec(0, x, out);
  return out;
}

// Runs `body` inside parentheses when `paren` holds.
template <class F>
void showParen(bool paren, std::string& out, F&& body) {
  if (paren) out.push_back('(');
  body();
  if (paren) out.push_back(')');
}

}  // namespace platform
