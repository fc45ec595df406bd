#pragma once
// Wall-clock and monotonic clock readings behind one small interface.
//
// Code that reads the time takes a `platform::Clock&` (or keeps a pointer to
// one), so tests hand in a `ManualClock` instead of the system's clock.
// A library that wants a process-wide replaceable clock keeps that pointer
// behind its own exported function: a header-level global would exist once
// per shared library.
//
//   platform::ManualClock c(platform::SystemTime{100, 0});
//   c.advance(std::chrono::milliseconds(1500));
//   platform::getCurrentTime(c)   // 1970-01-01 00:01:41.5 UTC

#include <platform/core/export.hpp>
#include <platform/time/utctime.hpp>

#include <chrono>
#include <cstdint>
#include <mutex>

namespace platform {

// A monotonic reading in nanoseconds from an arbitrary origin.
struct MonotonicTime {
  std::int64_t nanoseconds = 0;
  friend auto operator<=>(const MonotonicTime&, const MonotonicTime&) = default;
};

class SUITE_VISIBLE Clock {
 public:
  virtual ~Clock() = default;
  virtual SystemTime wallClock() = 0;
  virtual MonotonicTime monotonic() = 0;
};

class SystemClock final : public Clock {
 public:
  SystemTime wallClock() override {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::int64_t s = ns / 1000000000, r = ns % 1000000000;
    if (r < 0) {
      r += 1000000000;
      --s;
    }
    return SystemTime{s, static_cast<std::uint32_t>(r)};
  }
  MonotonicTime monotonic() override {
    return MonotonicTime{static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count())};
  }
};

// The system's clock (one stateless instance).
inline Clock& systemClock() {
  static SystemClock c;
  return c;
}

// A clock that moves only when told to; safe to share between threads.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(SystemTime start = {}, MonotonicTime mono = {}) : wall_(start), mono_(mono) {}
  SystemTime wallClock() override {
    std::lock_guard<std::mutex> g(m_);
    return wall_;
  }
  MonotonicTime monotonic() override {
    std::lock_guard<std::mutex> g(m_);
    return mono_;
  }
  void set(SystemTime t) {
    std::lock_guard<std::mutex> g(m_);
    wall_ = t;
  }
  // Moves both readings forward (or back, for a negative step).
  void advance(std::chrono::nanoseconds d) {
    std::lock_guard<std::mutex> g(m_);
    const std::int64_t total = static_cast<std::int64_t>(wall_.systemNanoseconds) + d.count() % 1000000000;
    std::int64_t s = d.count() / 1000000000 + total / 1000000000, n = total % 1000000000;
    if (n < 0) {
      n += 1000000000;
      --s;
    }
    wall_.systemSeconds += s;
    wall_.systemNanoseconds = static_cast<std::uint32_t>(n);
    mono_.nanoseconds += d.count();
  }

 private:
  std::mutex m_;
  SystemTime wall_;
  MonotonicTime mono_;
};

inline UTCTime getCurrentTime(Clock& c) { return systemToUTCTime(c.wallClock()); }
inline UTCTime getCurrentTime() { return getCurrentTime(systemClock()); }

}  // namespace platform
