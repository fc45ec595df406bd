#pragma once
// The printed form of std::complex: `re :+ im`, the operator of precedence
// 6 with both parts at precedence 7 and the whole in parentheses above 6
// (1.5 :+ (-2.0); Just (1.5 :+ 2.0)). The parts print by their own
// instances (<platform/numeric/floatfmt.hpp> for float and double).
// A header of its own, for the units that already include <complex>.

#include <platform/forms/show.hpp>
#include <platform/detail/stdcomplexfwd.hpp>

#include <string>

namespace platform {

template <class T>
struct Show<std::complex<T>> {
  static void showsPrec(int prec, const std::complex<T>& z, std::string& out) {
    showParen(prec > 6, out, [&] {
      const T re = z.real();
      const T im = z.imag();
      platform::showsPrec(7, re, out);
      out.append(" :+ ");
      platform::showsPrec(7, im, out);
    });
  }
};

}  // namespace platform
