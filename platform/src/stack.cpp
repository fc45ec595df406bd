// The native stack's extent, learnt once per thread (stack.hpp).
#include <platform/system/stack.hpp>

#include <pthread.h>

#include <algorithm>
#include <cstddef>

namespace platform::stack {

namespace {
// The upper bound of the margin: an 8 MiB stack keeps 1 MiB free, while a 256 KiB stack keeps a
// quarter of itself, 64 KiB.
constexpr std::size_t kMargin = std::size_t{1} << 20;
}  // namespace

constinit thread_local std::uintptr_t floorAddress = 0;

std::uintptr_t lookUpFloor() noexcept {
  // One stays when either query fails: it is nonzero, so floor() does not ask again, and no frame
  // address lies below it.
  std::uintptr_t f = 1;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* low = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &low, &size) == 0 && size != 0)
      f = reinterpret_cast<std::uintptr_t>(low) + std::min(kMargin, size / 4);
    pthread_attr_destroy(&attr);
  }
  floorAddress = f;
  return f;
}

bool nearlyExhausted() noexcept {
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < floor();
}

}  // namespace platform::stack
