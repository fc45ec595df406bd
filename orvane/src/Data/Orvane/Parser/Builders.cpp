// The builders' entry points outside the grammar: maps of member lists
// under a policy (see Builders.hpp).
#include <Data/Orvane/Parser/Builders.hpp>

namespace orvane::internal {

using namespace parsing;

namespace {

// The map of a member list (last member first) under the policy.
MapOr listMap(Dup dup, const std::vector<Member>& members) {
  std::vector<Member> textOrder(members.rbegin(), members.rend());
  return PolicyBuilder::buildMap(dup, textOrder, 0);
}

}  // namespace

ValueMap fromListAccum(const std::vector<Member>& members) { return listMap(Dup::accumulate, members).right(); }
MapOr parseListNoDup(const std::vector<Member>& members) { return listMap(Dup::reject, members); }

ValueMap membersMap(std::vector<Member>& ms, std::size_t base, bool keepFirst, Region* region) {
  return PolicyBuilder::buildMap(keepFirst ? Dup::first : Dup::last, ms, base, region).right();
}

}  // namespace orvane::internal
