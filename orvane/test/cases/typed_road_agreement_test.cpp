// The typed roads agree with the value road on every file of the JSON test
// suite and around the decoding limit of nesting.

#include "../typed_road_agreement.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace orvane;
using namespace agreement;

TEST(TypedRoadAgreement, EveryFileOfTheTestSuite) {
  std::vector<std::filesystem::path> files;
  for (const char* dir : {"json-test-suite/test_parsing", "json-test-suite/test_transform"})
    for (const auto& e : std::filesystem::directory_iterator(suite_test::dataPath(dir))) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 300u);
  std::vector<std::string> docs;
  for (const auto& f : files) docs.push_back(suite_test::readFile(f));
  agreeOnAll(Types<Value, std::vector<Value>, std::map<std::string, Value>, std::vector<double>,
                   std::vector<std::optional<long long>>, std::string, std::optional<bool>, Tree, Nest, Order,
                   GenOrder, Shape>{},
             docs);
}

TEST(TypedRoadAgreement, NestingAroundTheDecodingLimit) {
  std::vector<std::string> trees, nests;
  for (std::size_t depth : {1u, 499u, 500u, 501u, 999u, 1000u, 1001u, 3000u}) {
    trees.push_back(repeated(R"({"v":1,"kids":[)", depth) + R"({"v":0,"kids":[]})" + repeated("]}", depth));
    nests.push_back(repeated("[", depth) + repeated("]", depth));
  }
  // Unclosed past the limit: the syntax failure is what is reported.
  nests.push_back(repeated("[", 5000));
  agreeOnAll(Types<Tree>{}, trees);
  agreeOnAll(Types<Nest, Value, std::vector<Value>>{}, nests);
}

}  // namespace
