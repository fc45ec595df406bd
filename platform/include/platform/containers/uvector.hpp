#pragma once
// Unboxed and storable vectors: immutable, contiguous vectors of fixed-width
// (trivially copyable) elements, the shared vector of <platform/containers/vector.hpp>
// under their own kind tags; PrimArray<T>, an array of primitive machine
// values over the unboxed vector's storage.

#include <platform/containers/array.hpp>
#include <platform/containers/vector.hpp>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace detail {
struct UnboxedKind {
  static constexpr const char* name = "UVector";
};
struct StorableKind {
  static constexpr const char* name = "SVector";
};
}  // namespace detail

// An array of primitive machine values (trivially copyable elements) held
// in one unboxed backing; printed "fromListN 2 [5,6]".
template <class T>
class PrimArray {
 public:
  using value_type = T;
  using const_iterator = const T*;
  using iterator = const T*;

  PrimArray() = default;
  explicit PrimArray(UVector<T> xs) noexcept : v_(std::move(xs)) {}
  explicit PrimArray(std::vector<T> xs) : v_(std::move(xs)) {}
  template <class Range>
  static PrimArray fromList(const Range& xs) {
    return PrimArray(UVector<T>::fromList(xs));
  }
  // The whole elements held in n bytes: a trailing part of an element is
  // left out.
  static PrimArray fromBytes(const void* bytes, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    return PrimArray(UVector<T>::generate(static_cast<long long>(n / sizeof(T)), [p](long long i) {
      std::array<unsigned char, sizeof(T)> raw;
      std::memcpy(raw.data(), p + static_cast<std::size_t>(i) * sizeof(T), sizeof(T));
      return std::bit_cast<T>(raw);
    }));
  }

  long long size() const noexcept { return v_.size(); }
  std::size_t sizeInBytes() const noexcept { return static_cast<std::size_t>(v_.size()) * sizeof(T); }
  bool null() const noexcept { return v_.null(); }
  bool empty() const noexcept { return v_.null(); }
  // Out of range raises platform::Error.
  const T& at(long long i) const { return v_.at(i); }
  const T& operator[](long long i) const { return v_.at(i); }
  const T* data() const noexcept { return v_.data(); }
  const T* begin() const noexcept { return v_.begin(); }
  const T* end() const noexcept { return v_.end(); }
  std::vector<T> toList() const { return v_.toList(); }
  // The unboxed vector it stands on (shared, not copied).
  const UVector<T>& vector() const noexcept { return v_; }

  friend bool operator==(const PrimArray& a, const PrimArray& b) { return a.v_ == b.v_; }
  friend bool operator<(const PrimArray& a, const PrimArray& b) { return a.v_ < b.v_; }

 private:
  UVector<T> v_;
};

template <class T>
struct Show<PrimArray<T>> {
  static void showsPrec(int prec, const PrimArray<T>& a, std::string& out) {
    showFromListN(prec, a.size(), a.toList(), out);
  }
};
template <class T>
struct Hash<PrimArray<T>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const PrimArray<T>& a) {
    return platform::hashWithSalt(salt, a.vector());
  }
};

}  // namespace platform
