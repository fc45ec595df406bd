#pragma once
// What the typed-encoding tests share: the bytes of either road.

#include <Data/Orvane/Types/ToJSON.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace tojson_support {

// The bytes of the byte road, the same at every chunk size from 1 to 32.
template <class T>
std::string bytes(const T& x) {
  std::string first;
  for (std::size_t n = 1; n <= 32; ++n) {
    platform::Sink s(n);
    orvane::toEncoding(s, x);
    std::string out = s.finishStrict().toString();
    if (n == 1)
      first = out;
    else
      EXPECT_EQ(out, first) << "chunk size " << n;
  }
  return first;
}

// The value road written out.
template <class T>
std::string valueBytes(const T& x) {
  platform::Sink s;
  orvane::builder::encodeToBuilder(s, orvane::toJSON(x));
  return s.finishStrict().toString();
}

// Both roads, when they agree.
template <class T>
std::string both(const T& x) {
  std::string b = bytes(x);
  EXPECT_EQ(valueBytes(x), b);
  return b;
}

}  // namespace tojson_support
