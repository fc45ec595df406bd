// Running a test's work on a thread of a chosen stack size, as a program's
// thread pool or a small-stack C library would run it.
#pragma once

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>

namespace suite_test {

// Runs f on a thread of `stack` bytes of stack (0: the system's default;
// at least the system's least, which is 128 KiB on aarch64), and joins it.
inline void onStack(std::size_t stack, const std::function<void()>& f) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  if (stack != 0) {
    const long least = sysconf(_SC_THREAD_STACK_MIN);
    if (least > 0) stack = std::max(stack, static_cast<std::size_t>(least));
    ASSERT_EQ(pthread_attr_setstacksize(&attr, stack), 0);
  }
  pthread_t thread;
  const int made = pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        (*static_cast<const std::function<void()>*>(p))();
        return nullptr;
      },
      const_cast<std::function<void()>*>(&f));
  pthread_attr_destroy(&attr);
  ASSERT_EQ(made, 0) << "a thread of " << stack << " bytes of stack: " << std::strerror(made);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

}  // namespace suite_test
