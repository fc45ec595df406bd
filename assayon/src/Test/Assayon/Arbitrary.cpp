// The shrinker of characters, the overflow refusal, and the generators and
// shrinkers of the common types compiled once here instead of in every test unit.
#include "Arbitrary.hpp"

#include <cstddef>
#include <memory>
#include <tuple>
#include <vector>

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

// ---- the walk over a described constructor's fields ------------------------------------

namespace internal {
namespace {
// The field addresses of an object, on the stack for the usual field counts.
class FieldAddresses {
 public:
  FieldAddresses(void* c, std::size_t count, void (*addresses)(void*, void**)) {
    if (count > kInline) heap_.resize(count);
    at_ = count > kInline ? heap_.data() : inline_;
    addresses(c, at_);
  }
  FieldAddresses(const FieldAddresses&) = delete;
  FieldAddresses& operator=(const FieldAddresses&) = delete;
  void* operator[](std::size_t j) const { return at_[j]; }

 private:
  static constexpr std::size_t kInline = 16;
  void* inline_[kInline];
  std::vector<void*> heap_;
  void** at_;
};

// The candidates of field j of the boxed object c, each a boxed copy of c
// with that field replaced.
BoxedShrinks shrinkField(const Boxed& c, const FieldsShrinkTable* t, std::size_t j) {
  // The object is only read here; the addresses are taken through the one
  // (non-const) address step that the copies use too.
  const FieldAddresses at(const_cast<void*>(c.get()), t->count, t->addresses);
  return mapL(
      [c, t, j](const Boxed& e) -> Boxed {
        std::shared_ptr<void> y = t->copy(c.get());
        const FieldAddresses yat(y.get(), t->count, t->addresses);
        t->steps[j].assign(yat[j], e.get());
        return y;
      },
      t->steps[j].shrink(at[j]));
}
}  // namespace

void generateFields(void* c, const FieldsGenTable& t, const AssayonGen& r, long long n) {
  const FieldAddresses at(c, t.count, t.addresses);
  AssayonGen s = r;
  for (std::size_t k = 0; k < t.count; ++k) {
    t.steps[k].gen(at[k], left(s), n);
    s = right(s);
  }
}

BoxedShrinks shrinkFields(Boxed c, const FieldsShrinkTable& t) {
  const FieldsShrinkTable* tp = &t;
  return concatIndices<Boxed>([c = std::move(c), tp](std::size_t j) { return shrinkField(c, tp, j); }, 0, t.count);
}
}  // namespace internal

#define ASSAYON_COMPILED_ARBITRARY_(T)                                                   \
  Gen<T> internal::CompiledArbitrary<T>::arbitrary() { return Arbitrary<T>::arbitrary(); } \
  Shrinks<T> internal::CompiledArbitrary<T>::shrink(const T& x) { return shrinkOf(x); }
ASSAYON_COMPILED_ARBITRARIES_(ASSAYON_COMPILED_ARBITRARY_)
#undef ASSAYON_COMPILED_ARBITRARY_

}  // namespace assayon
