// The typed roads agree with the value road on containers and tuples.

#include "../typed_road_agreement.hpp"

#include <string>
#include <vector>

namespace {

using namespace orvane;
using namespace agreement;

// Hands agreeOnAll one list of JSON texts shared by all the target types, so a text that fits one
// type is the wrong shape for another.
TEST(TypedRoadAgreement, ContainersAndTuples) {
  // "[1,2,3]" has just the length of the three-element array and "[1,2,3,4]" one too many; the
  // last three texts are malformed.
  const std::vector<std::string> docs = {
      "[]", "[1,2,3]", "[1,2,3,4]", "[1,\"2\",3]", "[[1],[2,3],[]]", "[null,1]", "[true,false]", "{}", "1",
      "[\"a\",\"b\",\"a\"]", "[1.5,-0,1e2]", "[1,[2,[3]]]", "[\"x\",[1,2]]", "[1,\"s\",true]", "[[1,2],[3,4]]",
      "[1,2,3", "[1,,2]", "[1 2]",
  };
  agreeOnAll(Types<std::vector<long long>, std::array<long long, 3>, std::set<std::string>, std::list<double>,
                   std::deque<bool>, std::vector<std::vector<long long>>, std::optional<std::vector<long long>>,
                   platform::NonEmpty<long long>, std::tuple<long long, std::string, bool>,
                   std::pair<double, std::vector<long long>>, std::tuple<>, std::pair<std::string, long long>>{},
             docs);
}

}  // namespace
