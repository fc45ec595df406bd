// The shrinker of characters, the overflow refusal, and the generators and
// shrinkers of the common types compiled once here instead of in every test unit.
#include "Arbitrary.hpp"

#include <tuple>

namespace assayon {

void raiseArithmeticOverflow() { throw ErrorCall("arithmetic overflow"); }

namespace {
// (not lower, not upper, not digit, not the space, not blank, code point):
// smaller stamps are simpler characters.
auto stamp(char32_t c) {
  using namespace platform::unicode;
  return std::make_tuple(!isLower(c), !isUpper(c), !isDigit(c), c != U' ', !isSpace(c), c);
}
}  // namespace

Shrinks<char32_t> shrinkChar(char32_t c) {
  std::vector<char32_t> cands{U'a', U'b', U'c'};
  if (platform::unicode::isUpper(c)) cands.push_back(platform::unicode::toLower(c));
  for (char32_t d : {U'A', U'B', U'C', U'1', U'2', U'3', U' ', U'\n'}) cands.push_back(d);
  std::vector<char32_t> out;
  const auto mine = stamp(c);
  for (std::size_t i = 0; i < cands.size(); ++i) {
    const char32_t d = cands[i];
    if (std::find(cands.begin(), cands.begin() + static_cast<std::ptrdiff_t>(i), d) != cands.begin() + static_cast<std::ptrdiff_t>(i))
      continue;
    if (stamp(d) < mine) out.push_back(d);
  }
  return platform::lazylist::fromVector(out);
}

#define ASSAYON_COMPILED_ARBITRARY_(T)                                                   \
  Gen<T> internal::CompiledArbitrary<T>::arbitrary() { return Arbitrary<T>::arbitrary(); } \
  Shrinks<T> internal::CompiledArbitrary<T>::shrink(const T& x) { return shrinkOf(x); }
ASSAYON_COMPILED_ARBITRARIES_(ASSAYON_COMPILED_ARBITRARY_)
#undef ASSAYON_COMPILED_ARBITRARY_

}  // namespace assayon
