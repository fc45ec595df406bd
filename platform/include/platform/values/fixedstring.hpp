#pragma once
// A string fixed at compile time, usable as a template argument:
//
//   template <platform::FixedString Name> struct Field {
//     static constexpr std::string_view name = Name.view();
//   };
//   Field<"radius">
//
// N counts the terminating zero of the literal it is made from.

#include <platform/detail/stdalgo.hpp>
#include <cstddef>
#include <string_view>

namespace platform {

template <std::size_t N>
struct FixedString {
  static_assert(N >= 1, "made from a string literal");
  char chars[N] = {};

  constexpr FixedString() = default;
  constexpr FixedString(const char (&s)[N]) { std::copy_n(s, N, chars); }  // NOLINT: implicit by design

  static constexpr std::size_t size() noexcept { return N - 1; }
  static constexpr bool empty() noexcept { return N == 1; }
  constexpr const char* data() const noexcept { return chars; }
  constexpr std::string_view view() const noexcept { return std::string_view(chars, N - 1); }
  constexpr operator std::string_view() const noexcept { return view(); }  // NOLINT: implicit by design

  template <std::size_t M>
  constexpr bool operator==(const FixedString<M>& o) const noexcept {
    return view() == o.view();
  }
};

template <std::size_t N>
FixedString(const char (&)[N]) -> FixedString<N>;

// The two strings joined.
template <std::size_t N, std::size_t M>
constexpr FixedString<N + M - 1> operator+(const FixedString<N>& a, const FixedString<M>& b) {
  FixedString<N + M - 1> out;
  std::copy_n(a.chars, N - 1, out.chars);
  std::copy_n(b.chars, M, out.chars + N - 1);
  return out;
}

// A string of at most Cap bytes built at compile time (a name worked out by
// a constexpr function, whose length is not known in advance); asking for
// more than Cap bytes stops constant evaluation. `fixed<buf.size() + 1>()`
// gives the FixedString of exactly its bytes:
//   constexpr auto b = [] { platform::FixedBuffer<64> b; b.append("ab"); return b; }();
//   constexpr platform::FixedString<b.size() + 1> s = b.fixed<b.size() + 1>();
template <std::size_t Cap>
struct FixedBuffer {
  char chars[Cap] = {};
  std::size_t length = 0;

  constexpr void push_back(char c) {
    if (length == Cap) throw "platform::FixedBuffer: capacity exceeded";
    chars[length++] = c;
  }
  constexpr void append(std::string_view s) {
    for (char c : s) push_back(c);
  }
  constexpr std::size_t size() const noexcept { return length; }
  constexpr const char* data() const noexcept { return chars; }
  constexpr std::string_view view() const noexcept { return std::string_view(chars, length); }
  template <std::size_t N>
  constexpr FixedString<N> fixed() const {
    FixedString<N> out;
    std::copy_n(chars, N - 1, out.chars);
    return out;
  }
};

}  // namespace platform
