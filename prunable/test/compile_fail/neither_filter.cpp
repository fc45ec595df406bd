// expect: gives neither mapMaybe nor catMaybes
// A Filterable specialisation that gives neither of the two operations the
// defaults are built from does not compile.
#include <Prunable.hpp>

#include <vector>

template <class A>
struct Bag {
  std::vector<A> items;
};
struct BagTag {
  template <class A>
  using apply = Bag<A>;
};
template <class A>
struct platform::TagOf<Bag<A>> {
  using type = BagTag;
  using arg = A;
};
template <>
struct prunable::Filterable<BagTag> {};

int main() {
  Bag<int> b{{1, 2}};
  (void)prunable::filter([](int x) { return x > 1; }, b);
}
