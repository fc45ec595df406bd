// The typed roads agree with the value road on maps with every key form.

#include "../typed_road_agreement.hpp"

#include <platform/containers/hashmap.hpp>
#include <platform/containers/intmap.hpp>

#include <string>
#include <vector>

namespace {

using namespace orvane;
using namespace agreement;

// Hands agreeOnAll one list of JSON texts shared by maps whose keys range from strings, numbers
// and booleans to an enumeration and pairs, so a text whose keys suit one map may not suit
// another.
TEST(TypedRoadAgreement, MapsWithEveryKeyForm) {
  // Edge cases: "300" exceeds 255, the std::uint8_t maximum; "9223372036854775808" is one past the
  // long long maximum; \xC3\x28 is invalid UTF-8. Some texts repeat a key, such as "b" or [1,2].
  const std::vector<std::string> docs = {
      "{}", R"({"a":1,"b":2})", R"({"b":2,"a":1,"b":3})", R"({"1":1,"-2":2,"10":3})", R"({"1.5":1,"x":2})",
      R"({"true":1,"false":0})", R"({"Red":1,"Green":2})", R"({"Red":1,"Mauve":2})", R"({"a":"x"})",
      R"({"300":1})", "[[1,2],[3,4]]", "[[[1,2],\"a\"],[[3,4],\"b\"],[[1,2],\"c\"]]", "[[1,\"a\"],[1,\"b\"]]",
      "[[1]]", "[1]", "[]", "null", R"({"9223372036854775808":1})", "{\"\xC3\x28\":1}",
  };
  agreeOnAll(Types<std::map<std::string, long long>, std::unordered_map<std::string, double>,
                   std::map<long long, std::string>, std::map<std::uint8_t, long long>, std::map<double, long long>,
                   std::map<bool, long long>, std::map<Colour, long long>, std::map<Key, Value>,
                   std::map<std::pair<long long, long long>, std::string>, platform::IntMap<std::string>,
                   KeyMap<long long>, platform::HashMap<std::string, long long>>{},
             docs);
}

}  // namespace
