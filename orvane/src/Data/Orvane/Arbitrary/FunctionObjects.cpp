// The function table of a list of object members, a part of Value's table
// (Function.cpp).
#include <Data/Orvane/Arbitrary.hpp>

namespace orvane::internal {

assayon::FunTable<std::vector<std::pair<Key, Value>>, assayon::AnyResult> functionMemberList(
    std::function<assayon::AnyResult(const std::vector<std::pair<Key, Value>>&)> f) {
  return assayon::Function<std::vector<std::pair<Key, Value>>>::function<assayon::AnyResult>(std::move(f));
}

}  // namespace orvane::internal
