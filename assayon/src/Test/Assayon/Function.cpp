#include "Function.hpp"

namespace assayon {

std::vector<std::uint8_t> gNatural(const platform::Integer& n) {
  std::vector<std::uint8_t> out;
  platform::Integer m = n;
  const platform::Integer b(256);
  while (!m.isZero()) {
    out.push_back(static_cast<std::uint8_t>(*mod(m, b).to<unsigned>()));
    m = div(m, b);
  }
  return out;
}

platform::Integer hNatural(const std::vector<std::uint8_t>& ws) {
  platform::Integer acc(0);
  for (std::size_t i = ws.size(); i > 0; --i) acc = acc * platform::Integer(256) + platform::Integer(ws[i - 1]);
  return acc;
}

FunTable<platform::Integer, AnyResult> functionInteger(std::function<AnyResult(const platform::Integer&)> f) {
  using platform::Integer;
  using W = std::vector<std::uint8_t>;
  using E = platform::Either<W, W>;
  return functionMap<E, Integer, AnyResult>(
      [](const Integer& n) { return n.isNegative() ? E::makeLeft(gNatural(-n - Integer(1))) : E::makeRight(gNatural(n)); },
      [](const E& e) { return e.isLeft() ? -(hNatural(e.left()) + Integer(1)) : hNatural(e.right()); }, std::move(f));
}

#define ASSAYON_COMPILED_TABLE_(T)                                                                  \
  FunTable<T, AnyResult> internal::CompiledTable<T>::build(std::function<AnyResult(const T&)> f) { \
    return Function<T>::function<AnyResult>(std::move(f));                                          \
  }
ASSAYON_COMPILED_TABLES_(ASSAYON_COMPILED_TABLE_)
#undef ASSAYON_COMPILED_TABLE_

}  // namespace assayon
