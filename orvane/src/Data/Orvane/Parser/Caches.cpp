// The caches of each thread and the key store's blocks (see Caches.hpp).
#include <Data/Orvane/Parser/Caches.hpp>

#include <cstdlib>

namespace orvane::internal::parsing {

thread_local OrderCache orderCache;
thread_local KeyCache keyCache;

bool KeyStore::newBlock() noexcept {
  auto* b = taken.fetch_add(blockSize, std::memory_order_relaxed) + blockSize > bound
                ? nullptr
                : static_cast<std::uint8_t*>(std::malloc(blockSize));
  if (b == nullptr) {
    taken.fetch_sub(blockSize, std::memory_order_relaxed);
    closed_ = true;
    return false;
  }
  void* before = newest.load(std::memory_order_relaxed);
  do std::memcpy(b, &before, sizeof before);
  while (!newest.compare_exchange_weak(before, b, std::memory_order_release, std::memory_order_relaxed));
  at_ = b + sizeof(void*);
  left_ = blockSize - sizeof(void*);
  return true;
}

}  // namespace orvane::internal::parsing
