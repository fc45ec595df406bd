// The counted nodes that hold a decoding outcome's failure: made, shared and
// freed here, so an outcome type instantiates only its value's copy.
#include "Result.hpp"

#include <atomic>
#include <new>

namespace orvane::internal {

namespace {

// A failure and the count of the outcomes holding it.
template <class F>
struct Held : F {
  explicit Held(F&& f) : F(std::move(f)) {}
  explicit Held(const F& f) : F(f) {}
  mutable std::atomic<long> holders{1};
};

template <class F>
const F* hold(F&& f) {
  return new Held<F>(std::move(f));
}
template <class F>
const F* hold(const F& f) {
  return new Held<F>(f);
}
template <class F>
const F* share(const F* f) noexcept {
  static_cast<const Held<F>*>(f)->holders.fetch_add(1, std::memory_order_relaxed);
  return f;
}
template <class F>
void drop(const F* f) noexcept {
  const auto* h = static_cast<const Held<F>*>(f);
  if (h->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete h;
}
// Never freed: it holds itself once.
template <class F>
const F* vacant() noexcept {
  static Held<F> v{F{}};
  return share<F>(&v);
}

}  // namespace

const IError* holdFailure(IError&& e) { return hold(std::move(e)); }
const IError* holdFailure(const IError& e) { return hold(e); }
const Error* holdFailure(Error&& e) { return hold(std::move(e)); }
const Error* holdFailure(const Error& e) { return hold(e); }
const IError* holdIFailure(std::string message) { return hold(IError{{}, std::move(message)}); }
const IError* shareFailure(const IError* e) noexcept { return share(e); }
const Error* shareFailure(const Error* e) noexcept { return share(e); }
void dropFailure(const IError* e) noexcept { drop(e); }
void dropFailure(const Error* e) noexcept { drop(e); }
const IError* vacantFailure(const IError*) noexcept { return vacant<IError>(); }
const Error* vacantFailure(const Error*) noexcept { return vacant<Error>(); }
bool sameFailure(const IError& a, const IError& b) noexcept { return a.path == b.path && a.message == b.message; }
bool sameFailure(const Error& a, const Error& b) noexcept { return a.message == b.message; }
void throwNotSuccess() { throw CallError("result: not a success"); }
void throwNotFailure() { throw CallError("result: not a failure"); }

}  // namespace orvane::internal
