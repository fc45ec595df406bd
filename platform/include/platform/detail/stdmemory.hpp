#pragma once
// std::shared_ptr, std::unique_ptr and their make functions for a header
// that holds or hands out owning pointers. libstdc++ keeps them in
// <bits/shared_ptr.h>, so the rest of <memory> (the std::ranges
// uninitialized algorithms, atomic shared pointers, std::align, the
// parallel overloads' declarations) is not parsed; with another library
// this is all of <memory>. A unit that calls more of <memory> includes it.

#include <cstddef>

#if defined(__GLIBCXX__) && __has_include(<bits/shared_ptr.h>)
#include <bits/shared_ptr.h>
#else
#include <memory>
#endif
