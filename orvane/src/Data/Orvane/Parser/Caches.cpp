// The caches of each thread and the key store's blocks (see Caches.hpp).
#include <Data/Orvane/Parser/Caches.hpp>

#include <pthread.h>

#include <cstdlib>

namespace orvane::internal::parsing {

namespace {

// The thread's caches once made (trivial, so its room in TLS is a pointer),
// and whether the thread's first ones have been freed (it is ending).
// Not platform/detail/perthread.hpp's form, which gives no object once the
// thread is ending: a parse must have caches whenever it runs, so caches
// asked for after the reaper are made again and freed with the thread's
// keyed data.
thread_local ThreadCaches* made = nullptr;
thread_local bool gone = false;

// Frees the thread's first caches among the thread's objects that end with
// it.
struct Reaper {
  ~Reaper() {
    delete made;
    made = nullptr;
    gone = true;
  }
};

// Caches made after that (a parse in the destructor of a thread-local object
// that ends after the reaper) are freed with the thread's keyed data, which
// the thread frees after all its thread-local objects.
void freeLate(void* p) {
  delete static_cast<ThreadCaches*>(p);
  made = nullptr;
}

}  // namespace

ThreadCaches& threadCaches() {
  if (made) [[likely]]
    return *made;
  made = new ThreadCaches;
  if (!gone) {
    static thread_local Reaper reaper;
    (void)reaper;
  } else {
    struct Key {
      pthread_key_t key{};
      bool made = false;
    };
    static const Key late = [] {
      Key k;
      k.made = pthread_key_create(&k.key, freeLate) == 0;
      return k;
    }();
    if (late.made) (void)pthread_setspecific(late.key, made);
  }
  return *made;
}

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
