// Function tables of characters and texts (a part of
// <Test/Assayon/Function.hpp>, which includes it):
//   char32_t         its code point as a long long (read back only in range)
//   std::u32string   the std::vector of its characters
//   std::string      the characters it decodes to (leniently), encoded back

// A part of <Test/Assayon/Function.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Test/Assayon/Function.hpp>
#ifndef TEST_ASSAYON_FUNCTION_TEXTS_HPP
#define TEST_ASSAYON_FUNCTION_TEXTS_HPP

#include <platform/text/utf8.hpp>

#include <string>
#include <vector>

namespace assayon {

// Characters through their code point as a machine integer.
template <>
struct Function<char32_t> {
  template <class C>
  static FunTable<char32_t, C> function(std::function<C(const char32_t&)> f) {
    return functionMap<long long, char32_t, C>(
        [](const char32_t& c) { return static_cast<long long>(c); },
        [](const long long& i) {
          if (i < 0 || i > 0x10FFFF) throw ErrorCall("Prelude.chr: bad argument: " + std::to_string(i));
          return static_cast<char32_t>(i);
        },
        std::move(f));
  }
};
template <>
struct Function<std::u32string> {
  template <class C>
  static FunTable<std::u32string, C> function(std::function<C(const std::u32string&)> f) {
    using V = std::vector<char32_t>;
    return functionMap<V, std::u32string, C>([](const std::u32string& s) { return V(s.begin(), s.end()); },
                                            [](const V& v) { return std::u32string(v.begin(), v.end()); }, std::move(f));
  }
};
template <>
struct Function<std::string> {
  template <class C>
  static FunTable<std::string, C> function(std::function<C(const std::string&)> f) {
    return functionMap<std::u32string, std::string, C>([](const std::string& s) { return platform::utf8::decodeLenient(s); },
                                                      [](const std::u32string& s) { return platform::utf8::encode(s); },
                                                      std::move(f));
  }
};

}  // namespace assayon

#endif  // TEST_ASSAYON_FUNCTION_TEXTS_HPP
