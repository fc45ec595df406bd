#pragma once
// The settings and the generator shared by the tests that run properties
// through the runner and read its reports.

#include <Test/Assayon/Test.hpp>

namespace runner_args {

// The standard settings, silent, running maxSuccess tests.
inline assayon::Args quiet(long long maxSuccess = 100) {
  assayon::Args a = assayon::stdArgs();
  a.chatty = false;
  a.maxSuccess = maxSuccess;
  return a;
}
// The test's size: 0, 1, ..., 99 under the standard settings.
inline assayon::Gen<long long> sizeGen() {
  return assayon::Gen<long long>([](const assayon::AssayonGen&, long long n) { return n; });
}

}  // namespace runner_args
