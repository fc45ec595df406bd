// Threads of a program that links all thirteen libraries: one with a small
// stack can be made (the libraries' thread-local state takes little of
// it), and threads that parse and end give back what the libraries made
// for them.

#include "suite_libraries.hpp"

#include <Data/Orvane.hpp>

#include <platform/detail/regioncache.hpp>

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SUITE_TEST_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SUITE_TEST_SANITIZER 1
#endif
#endif
#ifdef SUITE_TEST_SANITIZER
// (The sanitizers' allocator count, declared here: GCC ships no header of it.)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

void* markStarted(void* started) {
  *static_cast<bool*>(started) = true;
  return nullptr;
}

// The system's smallest thread stack plus 16 KiB (on x86-64 32 KiB, on
// aarch64 144 KiB): glibc takes the program's static TLS from it, and
// refuses the thread (EINVAL) when that leaves too little.
TEST(SuiteThreads, AThreadWithTheSmallestStackPlus16KiBIsCreated) {
  const long least = sysconf(_SC_THREAD_STACK_MIN);
  ASSERT_GT(least, 0);
  std::size_t stack = static_cast<std::size_t>(least) + 16 * 1024;
#ifdef SUITE_TEST_SANITIZER
  // A sanitizer's runtime keeps its own per-thread state in the program's
  // TLS (ThreadSanitizer's is tens of KiB): that room is added, so that the
  // 16 KiB stay what the libraries' TLS and the thread's start may take.
  stack += suite_test::tlsSizes().others;
#endif
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, stack), 0);
  bool started = false;
  pthread_t thread;
  const int made = pthread_create(&thread, &attr, markStarted, &started);
  pthread_attr_destroy(&attr);
  ASSERT_EQ(made, 0) << "a thread of " << stack << " bytes of stack: " << std::strerror(made);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  EXPECT_TRUE(started);
}

// The heap in use (the sanitizer's count where one has taken the allocator
// over, else the C library's over all its arenas).
long long heapInUse() {
#ifdef SUITE_TEST_SANITIZER
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long long>(m.uordblks + m.hblkhd);
#endif
}

// Threads that parse (which makes each one's key cache, key-order cache
// and region cache, some 70 KiB) and end: afterwards the heap holds no
// thread's caches.
TEST(SuiteThreads, ThreadsThatParseAndEndFreeTheirCaches) {
  std::string doc = "[";
  for (int i = 0; i < 200; ++i) {
    doc += (i ? "," : "");
    doc += "{\"z" + std::to_string(i % 7) + "\":[1,2],\"b\":\"" + std::string(60, 'x') + "\",\"a\":{\"y\":1,\"x\":2}}";
  }
  doc += "]";
  const auto parseOnThreads = [&doc](int threads) {
    std::vector<std::thread> ts;
    for (int t = 0; t < threads; ++t) ts.emplace_back([&doc] {
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(orvane::eitherDecodeStrict<orvane::Value>(doc).isRight());
      });
    for (std::thread& t : ts) t.join();
  };
  parseOnThreads(2);  // the allocator's own first-use state per thread
  const long long before = heapInUse();
  parseOnThreads(16);
  const long long after = heapInUse();
  EXPECT_LT(after - before, 256 * 1024) << "16 threads ended: " << (after - before) << " bytes more in use";
}

}  // namespace
