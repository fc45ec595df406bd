// The shrinker of characters, the overflow refusal, and the generators and
// shrinkers of the common types compiled once here instead of in every test unit.
#include "Arbitrary.hpp"

#include <platform/containers/intmap.hpp>
#include <platform/containers/intset.hpp>
#include <platform/system/exitcode.hpp>
#include <platform/values/version.hpp>

#include <cstddef>
#include <memory>
#include <new>
#include <tuple>
#include <vector>

namespace assayon {

void raiseArithmeticOverflow() { throw ErrorCall("arithmetic overflow"); }

namespace {
// (not lower, not upper, not digit, not the space, not blank, code point):
// smaller stamps are simpler characters.
auto stamp(char32_t c) {
  using namespace platform::unicode;
  // Each test is negated because false sorts before true. U'a' gives (false, true, true, true,
  // true, U'a') and U'A' gives (true, false, ...), so lower case comes before upper case; the code
  // point only breaks ties.
  return std::make_tuple(!isLower(c), !isUpper(c), !isDigit(c), c != U' ', !isSpace(c), c);
}
}  // namespace

// Offers a fixed set of simple characters plus the lower case of c, keeping those whose stamp is
// strictly smaller than c's. That strictness makes repeated shrinking end. For U'B' the result is
// a, b, c, A: the second b from toLower is dropped, and B, C, the digits and the blanks don't sort
// below it.
Shrinks<char32_t> shrinkChar(char32_t c) {
  std::vector<char32_t> cands{U'a', U'b', U'c'};
  if (platform::unicode::isUpper(c)) cands.push_back(platform::unicode::toLower(c));
  for (char32_t d : {U'A', U'B', U'C', U'1', U'2', U'3', U' ', U'\n'}) cands.push_back(d);
  std::vector<char32_t> out;
  const auto mine = stamp(c);
  for (std::size_t i = 0; i < cands.size(); ++i) {
    const char32_t d = cands[i];
    // Searches only the candidates before i, so the first of two equal ones keeps its place in the
    // order.
    if (std::find(cands.begin(), cands.begin() + static_cast<std::ptrdiff_t>(i), d) != cands.begin() + static_cast<std::ptrdiff_t>(i))
      continue;
    if (stamp(d) < mine) out.push_back(d);
  }
  return platform::lazylist::fromVector(out);
}

// ---- the box holder ------------------------------------------------------------------------

namespace internal {
namespace {
// The holder of one box: the value's place and type, and whether the value
// has been made (a constructor that throws leaves nothing to destroy).
struct BoxHeld {
  void* at = nullptr;
  const BoxType* type = nullptr;
  bool made = false;
  BoxHeld() = default;
  BoxHeld(const BoxHeld&) = delete;
  BoxHeld& operator=(const BoxHeld&) = delete;
  ~BoxHeld() {
    // The value lies outside this object, in the same block, so it has to be destroyed by hand
    // through its type table.
    if (made) type->destroy(at);
  }
};

// The allocator of a box's one block: the count and holder's room, rounded
// to the value's alignment, then the value's room; `at` learns the value's
// place.
template <class T>
struct BoxAlloc {
  using value_type = T;
  // Both pointers must survive rebinding: allocate_shared converts this allocator to one for its
  // own control block type, and the converting constructor carries them over. The type table is
  // read again at deallocation, so it must outlive the box.
  const BoxType* type;
  void** at;
  BoxAlloc(const BoxType* t, void** a) noexcept : type(t), at(a) {}
  template <class U>
  BoxAlloc(const BoxAlloc<U>& o) noexcept : type(o.type), at(o.at) {}
  std::size_t align() const noexcept {
    return type->align > alignof(T) ? type->align : alignof(T);
  }
  // The offset of the value: n objects of T rounded up to a multiple of the value's alignment.
  // With 40 bytes of T and an alignment of 16 it is (40 + 15) / 16 * 16 = 48.
  std::size_t head(std::size_t n) const noexcept {
    const std::size_t a = type->align;
    return (n * sizeof(T) + a - 1) / a * a;
  }
  bool overAligned() const noexcept { return align() > __STDCPP_DEFAULT_NEW_ALIGNMENT__; }
  T* allocate(std::size_t n) {
    const std::size_t h = head(n);
    // Tests by subtraction, since h + type->size could wrap round and ask for too small a block.
    if (type->size > static_cast<std::size_t>(-1) - h) throw std::bad_alloc();
    void* p = overAligned() ? ::operator new(h + type->size, std::align_val_t(align())) : ::operator new(h + type->size);
    *at = static_cast<char*>(p) + h;
    return static_cast<T*>(p);
  }
  // Must choose the same form of operator delete as allocate chose of operator new; both decide by
  // overAligned(), which depends only on T and the type table.
  void deallocate(T* p, std::size_t) noexcept {
    if (overAligned())
      ::operator delete(p, std::align_val_t(align()));
    else
      ::operator delete(p);
  }
  friend bool operator==(const BoxAlloc&, const BoxAlloc&) noexcept { return true; }
};
}  // namespace

std::shared_ptr<void> makeBox(const BoxType& t, void (*make)(void* out, void* from), void* from) {
  void* at = nullptr;
  // One allocation holds the count, the holder and room for the value; allocate writes the address
  // of that room into the local at, which is why it can be read on the next line.
  std::shared_ptr<BoxHeld> h = std::allocate_shared<BoxHeld>(BoxAlloc<BoxHeld>(&t, &at));
  h->at = at;
  h->type = &t;
  make(at, from);
  // Set only after make returns. If make throws, h is released with made still false, so the block
  // is freed without destroying a value that was never built.
  h->made = true;
  // The aliasing constructor: the result points at the value but shares ownership with the holder,
  // so the last owner to go runs ~BoxHeld and then frees the block.
  return std::shared_ptr<void>(std::move(h), at);
}
}  // namespace internal

// ---- the walk over a described constructor's fields ------------------------------------

namespace internal {
namespace {
// The field addresses of an object, on the stack for the usual field counts.
class FieldAddresses {
 public:
  // Up to 16 addresses go in the inline array, more in the vector; at_ points at whichever is
  // used.
  FieldAddresses(void* c, std::size_t count, void (*addresses)(void*, void**)) {
    if (count > kInline) heap_.resize(count);
    at_ = count > kInline ? heap_.data() : inline_;
    addresses(c, at_);
  }
  // A copy's at_ would still point into the source object's inline array, so copying is ruled out.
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
  // The lambda holds c by value, which keeps the original alive as long as the candidates need it,
  // but t only by pointer, so the table must outlive the list.
  return mapL(
      [c, t, j](const Boxed& e) -> Boxed {
        // Each candidate starts from a fresh copy, so c and the other candidates stay unchanged
        // when the field is assigned.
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
    // One step right for each field, so a field's seed depends only on its position: adding a
    // field at the end leaves the earlier fields' values as they were.
    s = right(s);
  }
}

BoxedShrinks shrinkFields(Boxed c, const FieldsShrinkTable& t) {
  // The closure outlives this call, so it takes the table's address; callers must pass a table
  // that lives as long as the list.
  const FieldsShrinkTable* tp = &t;
  return concatIndices<Boxed>([c = std::move(c), tp](std::size_t j) { return shrinkField(c, tp, j); }, 0, t.count);
}

bool optionalPresent(const AssayonGen& r) {
  // frequency over the weights {1, 3}: absent when the draw is the first.
  static const long long total = frequencyTotal({1, 3});
  // The total is 1 + 3 = 4, so a draw of 1 means absent and 2, 3 or 4 present. Only left(r) is
  // used up here, which leaves right(r) for other draws.
  return drawInt64(1, total, left(r)) > 1;
}

BoxedShrinks shrinkBoxedOptional(Boxed none, Boxed x, BoxedShrinks (*inner)(const void*), Boxed (*wrap)(const void*)) {
  // inner runs only when the list is read past the empty candidate, so a shrink that succeeds with
  // none never computes the value's own candidates.
  return appendLazy(single(std::move(none)), [x = std::move(x), inner, wrap]() {
    return mapL([wrap](const Boxed& c) { return wrap(c.get()); }, inner(x.get()));
  });
}

void generateListInto(void* out, const ListGenOps& ops, const AssayonGen& r, long long n) {
  const long long k = drawInt64(0, n, left(r));
  // Emptying first drops whatever out held, so the later resizes make value-initialised elements,
  // and a length of zero leaves an empty list.
  ops.resize(out, 0);
  if (k <= 0) return;
  // Grown as the elements are made, from at most 2^20 at first, so that a
  // length drawn at a huge size fails the way pushing each element would.
  const std::size_t count = static_cast<std::size_t>(k);
  std::size_t room = std::min<std::size_t>(count, std::size_t{1} << 20);
  ops.resize(out, room);
  AssayonGen s = right(r);
  for (std::size_t i = 0; i < count; ++i) {
    if (i == room) {
      // Doubles the room without passing count, comparing by subtraction so that nothing
      // overflows. For count 3000000 the room goes from 1048576 to 2097152 and then to 3000000, so
      // the vector ends with exactly count elements.
      room = count - room < room ? count : 2 * room;
      ops.resize(out, room);
    }
    // The address is asked for anew each time, because a resize may have moved the elements.
    ops.generate(ops.element(out, i), left(s), n);
    s = left(right(s));
  }
}

// Candidates come in two stages: first copies with a run of elements removed, longest runs first,
// then copies with a single element replaced by one of its own candidates. Large cuts are thus
// tried before fine ones. An empty list has no candidates.
BoxedShrinks shrinkBoxedList(Boxed v, const BoxedListOps& ops) {
  const BoxedListOps* op = &ops;
  const std::size_t n = op->size(v.get());
  if (n == 0) return BoxedShrinks();
  struct St {
    std::size_t k, i;
  };
  // Produces one removal from each state: k is the run length and i the index of the run. For n =
  // 5 it removes all 5, then 2 from positions 0 and 2, then 1 from each of positions 0 to 4.
  auto removal = [v, op, n](const St& st) -> std::optional<std::pair<Boxed, St>> {
    std::size_t k = st.k, i = st.i;
    // When no whole run of length k is left, the length halves and the index starts again. Halving
    // 1 gives 0, which ends both this loop and the list.
    while (k >= 1 && (i + 1) * k > n) {
      k /= 2;
      i = 0;
    }
    if (k == 0) return std::nullopt;
    return std::make_pair(op->without(v.get(), i * k, k), St{k, i + 1});
  };
  BoxedShrinks removals = unfold<Boxed>(St{n, 0}, removal);
  // The closure keeps v alive through its shared pointer, but holds ops only by address, so ops
  // must outlive the list.
  return appendLazy(removals, [v, op, n]() {
    return concatIndices<Boxed>(
        [v, op](std::size_t i) {
          return mapL([v, op, i](const Boxed& e) { return op->replaced(v.get(), i, e.get()); },
                      op->elementShrinks(op->element(v.get(), i)));
        },
        0, n);
  });
}
}  // namespace internal

// ---- the instances of the types without parameters ----------------------------------------

Gen<platform::Integer> Arbitrary<platform::Integer>::arbitrary() { return arbitrarySizedIntegral<platform::Integer>(); }
Shrinks<platform::Integer> Arbitrary<platform::Integer>::shrink(const platform::Integer& x) { return shrinkIntegral(x); }

Gen<bool> Arbitrary<bool>::arbitrary() { return chooseEnum<bool>({false, true}); }
// Only true has a candidate, so shrinking can't go round in a circle.
Shrinks<bool> Arbitrary<bool>::shrink(bool b) { return b ? internal::single(false) : Shrinks<bool>(); }

Gen<std::strong_ordering> Arbitrary<std::strong_ordering>::arbitrary() {
  return elements(std::vector<std::strong_ordering>{std::strong_ordering::less, std::strong_ordering::equal,
                                                    std::strong_ordering::greater});
}
// equal counts as simplest, then less, then greater. Each value offers only simpler ones, so
// repeated shrinking ends at equal.
Shrinks<std::strong_ordering> Arbitrary<std::strong_ordering>::shrink(std::strong_ordering o) {
  using L = Shrinks<std::strong_ordering>;
  if (o == std::strong_ordering::less) return internal::single(std::strong_ordering::equal);
  if (o == std::strong_ordering::greater)
    return L::cons(std::strong_ordering::equal, internal::single(std::strong_ordering::less));
  return L();
}

Gen<std::monostate> Arbitrary<std::monostate>::arbitrary() { return pure(std::monostate{}); }
Gen<std::tuple<>> Arbitrary<std::tuple<>>::arbitrary() { return pure(std::tuple<>{}); }
Gen<std::nullptr_t> Arbitrary<std::nullptr_t>::arbitrary() { return pure(std::nullptr_t{}); }

Gen<AssayonGen> Arbitrary<AssayonGen>::arbitrary() {
  // Hands back the seed it was given, unsplit, and ignores the size.
  return Gen<AssayonGen>([](const AssayonGen& r, long long) { return r; });
}

Gen<platform::Rational> Arbitrary<platform::Rational>::arbitrary() { return arbitrarySizedFractional<platform::Rational>(); }
Shrinks<platform::Rational> Arbitrary<platform::Rational>::shrink(const platform::Rational& x) { return shrinkRealFrac(x); }

AssayonGen CoArbitrary<platform::Rational>::perturb(const platform::Rational& x, const AssayonGen& r, long long) {
  return perturbReal(x, r);
}

Gen<char32_t> arbitraryASCIIChar() { return chooseEnum<char32_t>({0, 127}); }
// Surrogates are code points but not characters, and unassigned points have no meaning yet; both
// fall inside the range arbitraryUnicodeChar draws from, so it filters with this.
bool isAssignedScalar(char32_t c) {
  const auto g = platform::unicode::generalCategory(c);
  return g != platform::unicode::GeneralCategory::Surrogate && g != platform::unicode::GeneralCategory::NotAssigned;
}
Gen<char32_t> arbitraryUnicodeChar() { return suchThat(chooseEnum<char32_t>({0, 0x10FFFF}), isAssignedScalar); }
Gen<char32_t> Arbitrary<char32_t>::arbitrary() {
  // Three draws in four come from ASCII; the fourth ranges over all of Unicode and may still land
  // on an ASCII character.
  return frequency<char32_t>({{3, arbitraryASCIIChar()}, {1, arbitraryUnicodeChar()}});
}
Gen<char32_t> arbitraryPrintableChar() {
  return suchThat(Arbitrary<char32_t>::arbitrary(), [](char32_t c) { return platform::unicode::isPrint(c); });
}

AssayonGen CoArbitrary<std::u32string>::perturb(const std::u32string& xs, const AssayonGen& r, long long n) {
  return perturbElements(xs, r, n);
}
AssayonGen CoArbitrary<std::string>::perturb(const std::string& s, const AssayonGen& r, long long n) {
  // The text is perturbed by its decoded code points rather than its bytes, as the std::u32string
  // version does.
  return perturbElements(platform::utf8::decodeLenient(s), r, n);
}

Gen<platform::Version> arbitraryVersion() {
  return Gen<platform::Version>([](const AssayonGen& r, long long n) {
    // The length bound grows with the logarithm of the size, so versions stay short. The k + 1
    // below guarantees at least one component, and the tags stay empty.
    const long long k = chooseInt({0, ilog2Size(n)}).unGen(left(r), n);
    platform::Version v;
    v.branch = vectorOf(k + 1, arbitrarySizedNatural<long long>()).unGen(left(right(r)), n);
    return v;
  });
}
AssayonGen CoArbitrary<platform::Version>::perturb(const platform::Version& v, const AssayonGen& r, long long n) {
  // The tags continue from the seed the branch reached, so both parts of the version affect the
  // result.
  AssayonGen s = perturbElements(v.branch, r, n);
  return perturbList(v.tags, s, n, [](const std::string& t, const AssayonGen& q, long long m) {
    return perturbElements(platform::utf8::decodeLenient(t), q, m);
  });
}
// Shrinks the branch alone; each candidate is a new version without tags.
Shrinks<platform::Version> Arbitrary<platform::Version>::shrink(const platform::Version& v) {
  auto ok = internal::filterL(
      [](const std::vector<long long>& b) {
        // The list shrinker knows nothing of versions: for {3} it also offers the empty list,
        // which is dropped here, as is a branch with a negative component.
        return !b.empty() && std::all_of(b.begin(), b.end(), [](long long x) { return x >= 0; });
      },
      shrinkList([](long long x) { return shrinkIntegral(x); }, v.branch));
  return internal::mapL(
      [](const std::vector<long long>& b) {
        platform::Version w;
        w.branch = b;
        return w;
      },
      ok);
}

Gen<platform::ExitCode> Arbitrary<platform::ExitCode>::arbitrary() {
  using E = platform::ExitCode;
  // Success has weight 1 against 3 for a failure, so about one code in four is ExitSuccess.
  return frequency<E>({{1, pure(E::ExitSuccess())},
                       {3, Gen<E>([g = arbitrarySizedIntegral<long long>()](const AssayonGen& r, long long n) {
                          return E::ExitFailure(g.unGen(left(r), n));
                        })}});
}
Shrinks<platform::ExitCode> Arbitrary<platform::ExitCode>::shrink(const platform::ExitCode& e) {
  using E = platform::ExitCode;
  if (e.isSuccess()) return Shrinks<E>();
  // Success comes first as the simplest outcome. Reading the failure code is valid because the
  // success case has already returned.
  return Shrinks<E>::cons(E::ExitSuccess(), internal::mapL([](long long c) { return E::ExitFailure(c); },
                                                           shrinkIntegral(*e.failureCode())));
}

Shrinks<std::int64_t> internal::IntKeyShrinker::operator()(std::int64_t k) const { return shrinkIntegral(k); }
Gen<std::int64_t> internal::intKeyGen() {
  // std::int64_t may be long rather than long long, and Gen of one is not Gen of the other, hence
  // the conversion.
  return fmap([](long long x) { return static_cast<std::int64_t>(x); }, arbitrarySizedIntegral<long long>());
}
Gen<platform::IntSet> Arbitrary<platform::IntSet>::arbitrary() { return L::gen(internal::intKeyGen()); }
Shrinks<platform::IntSet> Arbitrary<platform::IntSet>::shrink(const platform::IntSet& s) {
  return L::shrink(internal::IntKeyShrinker{}, s);
}
AssayonGen CoArbitrary<platform::IntSet>::perturb(const platform::IntSet& s, const AssayonGen& r, long long n) {
  return perturbElements(s.toList(), r, n);
}
// Splits m at random into positive parts that add up to m. With m = 5 and a first draw of 2, the
// recursion splits the remaining 3; a draw of 5 leaves 0, which adds nothing. Each part is at
// least 1, so the remainder shrinks and the recursion ends.
std::vector<long long> internal::treePartition(long long m, const AssayonGen& t) {
  if (m < 1) return {};
  if (m == 1) return {1};
  const long long q = drawInt64(1, m, left(t));
  std::vector<long long> parts{q};
  const std::vector<long long> rest = treePartition(m - q, left(right(t)));
  parts.insert(parts.end(), rest.begin(), rest.end());
  // The first part is drawn from the whole of m and so tends to be largest; shuffling stops it
  // from always standing in front. The shuffle has a seed of its own, apart from those of the draw
  // and the recursion.
  return shuffle(std::move(parts)).unGen(right(right(t)), 0);
}

// Calls Arbitrary<T> and shrinkOf directly: the free arbitrary<T>() and shrink(x) forward compiled
// types to CompiledArbitrary, so using them here would recurse without end.
#define ASSAYON_COMPILED_ARBITRARY_(T)                                                                        \
  Gen<T> internal::CompiledArbitrary<T>::arbitrary() { return Arbitrary<T>::arbitrary(); }                    \
  Shrinks<T> internal::CompiledArbitrary<T>::shrink(const T& x) { return shrinkOf(x); }                       \
  internal::BoxedShrinks internal::CompiledArbitrary<T>::boxedShrinks(const void* x) {                        \
    return mapL(BoxCandidate<T>{}, shrinkOf(*static_cast<const T*>(x)));                                      \
  }                                                                                                           \
  void internal::CompiledArbitrary<T>::generateInto(void* out, const AssayonGen& r, long long n) {            \
    *static_cast<T*>(out) = Arbitrary<T>::arbitrary().unGen(r, n);                                            \
  }
// Expands once for each type in the header's list, the same list that declares the
// specialisations, so a type added there is both declared and defined.
ASSAYON_COMPILED_ARBITRARIES_(ASSAYON_COMPILED_ARBITRARY_)
#undef ASSAYON_COMPILED_ARBITRARY_

}  // namespace assayon
