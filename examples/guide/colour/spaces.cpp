// Other colour spaces: HSL, HSV, CIE L*a*b*, luminance.
#include <Data/Colour.hpp>
#include <Data/Colour/CIE.hpp>             // cieLABView, cieLAB, luminance
#include <Data/Colour/CIE/Illuminant.hpp>  // illuminant::d65
#include <Data/Colour/RGBSpace/HSL.hpp>    // hsl, hslView
#include <Data/Colour/RGBSpace/HSV.hpp>    // hsv, hsvView
#include <Data/Colour/SRGB.hpp>

#include <cstdio>
#include <tuple>

int main() {
  using namespace colour;
  // hsl and hsv work on encoded RGB triples: hue in degrees, the rest 0 to 1.
  RGB<double> sky = hsl(210.0, 0.5, 0.6);
  Colour<double> c = sRGB(sky.channelRed, sky.channelGreen, sky.channelBlue);
  std::printf("%s\n", sRGB24show(c).c_str());

  auto [h, s, l] = hslView(toSRGB(c));
  auto [h2, s2, v] = hsvView(toSRGB(c));
  std::printf("hsl %.1f %.3f %.3f, hsv %.1f %.3f %.3f\n", h, s, l, h2, s2, v);

  // CIE L*a*b* relative to a white point, and relative luminance (0 to 1).
  auto [L, a, b] = cieLABView(illuminant::d65<double>(), c);
  std::printf("L*a*b* %.2f %.2f %.2f, luminance %.4f\n", L, a, b, luminance(c));
  std::printf("%s\n", sRGB24show(cieLAB(illuminant::d65<double>(), 50.0, 0.0, 0.0)).c_str());
}
