#pragma once
// The classic algorithms of <algorithm> (std::sort, std::find_if,
// std::lower_bound, std::min of a list, ...) without its std::ranges forms
// and the declarations of its parallel overloads, which cost a header that
// calls only the classic ones a good share of its parse. libstdc++ keeps
// them in <bits/stl_algo.h> (its <functional> includes that too); with
// another library, or libstdc++'s parallel mode, this is all of
// <algorithm>. A unit that calls a std::ranges algorithm includes
// <algorithm>.

#include <cstddef>

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_PARALLEL) && __has_include(<bits/stl_algo.h>)
#include <bits/stl_algobase.h>
#include <bits/stl_algo.h>
#else
#include <algorithm>
#endif
