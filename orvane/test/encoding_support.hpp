#pragma once
// What the byte-encoding tests share: concatenation, the chunk sizes of the
// sinks they write to, and a writer's bytes checked alike at each of them.

#include <platform/text/sink.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace encoding_support {

// Concatenation by appending (GCC 12 warns falsely on some `const char* + string` forms).
inline std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

inline constexpr std::size_t kChunkSizes[] = {1, 2, 3, 7, 64, 4096};

// The bytes a writer produces, checked to be the same for every chunk size.
inline std::string render(const std::function<void(platform::Sink&)>& w) {
  std::string first;
  bool have = false;
  for (std::size_t n : kChunkSizes) {
    platform::Sink s(n);
    w(s);
    std::string out = s.finishStrict().toString();
    if (!have) {
      first = out;
      have = true;
    } else {
      EXPECT_EQ(out, first) << "chunk size " << n;
    }
  }
  return first;
}

}  // namespace encoding_support
