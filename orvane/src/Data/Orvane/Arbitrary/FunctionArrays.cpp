// The function table of a list of values, a part of Value's table
// (Function.cpp).
#include <Data/Orvane/Arbitrary.hpp>

namespace orvane::internal {

assayon::FunTable<std::vector<Value>, assayon::AnyResult> functionValueList(
    std::function<assayon::AnyResult(const std::vector<Value>&)> f) {
  return assayon::Function<std::vector<Value>>::function<assayon::AnyResult>(std::move(f));
}

}  // namespace orvane::internal
