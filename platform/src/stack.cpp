// The native stack's extent, learnt once per thread (stack.hpp).
#include <platform/system/stack.hpp>

#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform::stack {

namespace {
// The lowest frame address this thread's walks may reach: the stack's low
// end plus the margin. Zero until looked up; one when the stack's extent is
// unknown (no guard).
constexpr std::size_t kMargin = std::size_t{1} << 20;
thread_local std::uintptr_t floorAddress = 0;

std::uintptr_t lookUpFloor() noexcept {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 1;
  void* low = nullptr;
  std::size_t size = 0;
  const int rc = pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_destroy(&attr);
  if (rc != 0 || size == 0) return 1;
  return reinterpret_cast<std::uintptr_t>(low) + std::min(kMargin, size / 4);
}
}  // namespace

bool nearlyExhausted() noexcept {
  if (floorAddress == 0) floorAddress = lookUpFloor();
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < floorAddress;
}

}  // namespace platform::stack
