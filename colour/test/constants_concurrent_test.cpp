/*
 * Starts eight threads that convert colours and test gamut membership at once, then compares their
 * results on the main thread after joining them.
 */
#include <Data/Colour/CIE.hpp>
#include <Data/Colour/RGBSpace.hpp>
#include <Data/Colour/SRGB.hpp>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace colour;

// First uses of the shared exact matrices and of the gamut cache from many
// threads at once all see the same finished values.
TEST(Constants, ConcurrentFirstUse) {
  const RGBGamut other = mkRGBGamut({mkChromaticity(Rational(Integer(1), Integer(2)), Rational(Integer(1), Integer(4))),
                                     mkChromaticity(Rational(0), Rational(1)), mkChromaticity(Rational(0), Rational(0))},
                                    mkChromaticity(Rational(Integer(1), Integer(3)), Rational(Integer(1), Integer(3))));
  constexpr int n = 8;
  std::vector<double> lum(n), back(n);
  std::vector<Colour<double>> conv(n);
  std::vector<std::thread> ts;
  for (int i = 0; i < n; ++i) {
    // i is captured by value because the loop goes on changing it; each thread writes just its own
    // elements of the presized vectors, so no lock is needed.
    ts.emplace_back([&, i] {
      lum[i] = luminance(rgb(1.0, 0.0, 0.0));
      back[i] = std::get<0>(cieXYZView(cieXYZ(0.25, 0.5, 0.75)));
      conv[i] = rgbUsingSpace(linearRGBSpace<double>(other), 0.5, 0.25, 0.125);
      // Odd threads query other and even ones sRGB, so four threads compete for each gamut.
      for (int k = 0; k < 50; ++k) (void)inGamut(i % 2 ? other : sRGBGamut(), rgb(0.5, 0.5, 0.5));
    });
  }
  for (auto& t : ts) t.join();
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(lum[i], 0.21263682167732384);
    EXPECT_EQ(back[i], back[0]);
    EXPECT_EQ(conv[i], conv[0]);
  }
}
