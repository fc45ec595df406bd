#pragma once
// What the typed-encoding tests share: the bytes of either road.

#include <Data/Orvane/Types/ToJSON.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

namespace tojson_support {

// The checks, compiled once in the orvane test-support library
// (support/typed_support.cpp): the bytes at chunk size n are the first
// ones; the value road's bytes are the byte road's (which it returns).
void sameAtChunkSize(const std::string& out, const std::string& first, std::size_t n);
std::string bothRoads(const std::string& value, std::string bytes);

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
      sameAtChunkSize(out, first, n);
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
  return bothRoads(valueBytes(x), std::move(b));
}

// An element or list encoder that must never be called: either road.
struct Unused {
  template <class... Xs>
  orvane::Value operator()(const Xs&...) const {
    ADD_FAILURE() << "encoder called";
    return orvane::Value();
  }
  template <class... Xs>
  void operator()(platform::Sink&, const Xs&...) const {
    ADD_FAILURE() << "encoder called";
  }
};

}  // namespace tojson_support
