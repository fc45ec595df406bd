// Generators of one's own: values built from smaller generators.
#include <Test/Assayon.hpp>
#include <platform/describe.hpp>  // PLATFORM_RECORD
#include <platform/show.hpp>

#include <iostream>
#include <string>
#include <vector>

struct Point {
  long long x;
  long long y;
};
PLATFORM_RECORD(Point, "Geo", x, y)  // a described type has a generator, a shrinker and a printed form already

int main() {
  using namespace assayon;
  Gen<long long> digit = choose<long long>({0, 9});
  Gen<std::string> colour = elements<std::string>({"red", "green", "blue"});
  Gen<std::vector<long long>> threeDigits = vectorOf(3, digit);
  Gen<Point> nearOrigin = liftA2([](long long x, long long y) { return Point{x, y}; }, digit, digit);
  Gen<long long> mostlySmall = frequency<long long>({{9, choose<long long>({0, 9})}, {1, choose<long long>({100, 999})}});
  Gen<long long> even = fmap([](long long n) { return 2 * n; }, digit);

  // A generator runs on a seed and a size; a fixed seed gives fixed values.
  const AssayonGen seed = mkAssayonGen(7);
  std::cout << platform::show(threeDigits.unGen(seed, 10)) << " " << colour.unGen(seed, 10) << " "
            << platform::show(nearOrigin.unGen(seed, 10)) << " " << mostlySmall.unGen(seed, 10) << " "
            << even.unGen(seed, 10) << "\n";
  std::cout << platform::show(arbitrary<Point>().unGen(seed, 30)) << "\n";

  // forAll: a property over a generator of one's own (no shrinking);
  // forAllShrink adds a shrinker, such as shrinkIntegral<long long>.
  assayon::assayon(forAll(even, [](long long n) { return n % 2 == 0; }));
}
