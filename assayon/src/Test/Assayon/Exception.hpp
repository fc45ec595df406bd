#pragma once
// Errors raised by the library, the discard signal, and evaluation that
// catches failures.
//
// `ErrorCall` is the error-call kind: a message and a location text. Every
// misuse message of the library ("Test.Assayon.resize: negative size", ...)
// is an ErrorCall. `AsyncException` marks exceptions delivered from outside
// a computation (a user interrupt, a kill, a time-out): the catching helpers
// never swallow those. C++ evaluates eagerly, so the value handed to
// `tryEvaluate` is a thunk; "evaluation to the outermost form" is calling it.

#include <platform/values/either.hpp>
#include <platform/core/error.hpp>
#include <platform/core/export.hpp>

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace assayon {

class ASSAYON_API ErrorCall : public platform::Error {
 public:
  explicit ErrorCall(const std::string& message, std::string location = {})
      : platform::Error(message), location_(std::move(location)) {}
  const std::string& location() const noexcept { return location_; }

 private:
  std::string location_;
};

class ASSAYON_API AsyncException : public std::exception {
 public:
  const char* what() const noexcept override { return "asynchronous exception"; }
};
class ASSAYON_API UserInterrupt : public AsyncException {
 public:
  const char* what() const noexcept override { return "user interrupt"; }
};
class ASSAYON_API ThreadKilled : public AsyncException {
 public:
  const char* what() const noexcept override { return "thread killed"; }
};
class ASSAYON_API Timeout : public AsyncException {
 public:
  const char* what() const noexcept override { return "<<timeout>>"; }
};

inline constexpr std::string_view discardMessage =
    "DISCARD. You should not see this exception, it is internal to Assayon.";

// Raises the discard error. Usable in any expression position:
// `return discard<int>();`.
[[noreturn]] ASSAYON_API void raiseDiscard();
template <class T = void>
[[noreturn]] T discard() {
  raiseDiscard();
}

// An error-call exception whose message is exactly the discard message.
ASSAYON_API bool isDiscard(const std::exception_ptr& e) noexcept;
// An asynchronous exception of the user-interrupt kind.
ASSAYON_API bool isInterrupt(const std::exception_ptr& e) noexcept;

// The failure alternative holds the caught exception.
template <class T>
using Evaluated = platform::Either<std::exception_ptr, T>;

// Runs the action `m` and returns its value, or the exception it raised;
// asynchronous exceptions are raised again unchanged.
template <class F>
auto tryEvaluateIO(F&& m) -> Evaluated<std::decay_t<std::invoke_result_t<F>>> {
  using T = std::decay_t<std::invoke_result_t<F>>;
  try {
    return Evaluated<T>::makeRight(std::forward<F>(m)());
  } catch (const AsyncException&) {
    throw;
  } catch (...) {
    return Evaluated<T>::makeLeft(std::current_exception());
  }
}
// The same for a value given as a thunk.
template <class F>
auto tryEvaluate(F&& thunk) {
  return tryEvaluateIO(std::forward<F>(thunk));
}

// Evaluates the thunk; exceptions propagate.
template <class F>
decltype(auto) evaluate(F&& thunk) {
  return std::forward<F>(thunk)();
}

// Runs a, then b also when a raises; a's exception is raised again after b.
template <class A, class B>
decltype(auto) finally(A&& a, B&& b) {
  using R = std::invoke_result_t<A>;
  if constexpr (std::is_void_v<R>) {
    try {
      std::forward<A>(a)();
    } catch (...) {
      b();
      throw;
    }
    b();
  } else {
    auto run = [&]() -> R {
      try {
        return std::forward<A>(a)();
      } catch (...) {
        b();
        throw;
      }
    };
    R r = run();
    b();
    return r;
  }
}
// The earlier name of `finally`.
template <class A, class B>
decltype(auto) finally_(A&& a, B&& b) {
  return assayon::finally(std::forward<A>(a), std::forward<B>(b));
}

}  // namespace assayon
