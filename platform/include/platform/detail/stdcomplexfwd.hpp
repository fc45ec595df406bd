#pragma once
// std::complex declared for headers whose templates only name it (a
// partial specialisation on std::complex<T>, whose members are
// instantiated by the unit that uses them): with libstdc++ the class
// template is declared as the library declares it, so <complex> (and the
// stream headers it brings) is not parsed; otherwise its header is
// included. A unit that makes or reads a complex number includes <complex>.

#include <cstddef>

#if defined(__GLIBCXX__)
namespace std _GLIBCXX_VISIBILITY(default) {
_GLIBCXX_BEGIN_NAMESPACE_VERSION
template <typename _Tp>
class complex;
_GLIBCXX_END_NAMESPACE_VERSION
}  // namespace std
#else
#include <complex>
#endif
