/*
 * Checks the sRGB transfer curve, the rounding to bytes and the hex text in both directions.
 * Linear components are encoded by the curve, limited to the byte range, rounded and printed as
 * hex; reading runs the other way. The curve's expected values are compared exactly, so even a
 * last-bit change in its arithmetic shows up.
 */
#include <Data/Colour/Names.hpp>
#include <Data/Colour/SRGB.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace colour;

TEST(SRGB, CurveValues) {
  // 0.0031308 * 12.92 = 0.040449936, so the breakpoint itself still belongs to the linear piece.
  // The curve does not clamp: -0.1 gives -1.292 and 1.5 gives a value above 1.
  struct Case {
    double in, enc;
  } const enc[] = {{1, 1}, {0, 0}, {0.0031308, 0.040449936}, {0.5, 0.7353569830524495},
                   {-0.1, -1.292}, {1.5, 1.194176534680845}};
  for (const auto& c : enc) EXPECT_EQ(srgb::transferFunction(c.in), c.enc) << c.in;
  struct Dec {
    double in, lin;
  } const dec[] = {{1, 1}, {0, 0}, {0.04045, 0.0031308049535603713}, {0.5, 0.21404114048223255}};
  for (const auto& c : dec) EXPECT_EQ(srgb::invTransferFunction(c.in), c.lin) << c.in;
  EXPECT_EQ(sRGB24<double>(128, 128, 128), rgb(0.21586050011389926, 0.21586050011389926, 0.21586050011389926));
}

TEST(SRGB, HexText) {
  EXPECT_EQ(sRGB24show(black<double>()), "#000000");
  EXPECT_EQ(sRGB24show(rgb(1.0, 1.0, 1.0)), "#ffffff");
  // 0.5 encodes to about 0.73536; times 255 that is 187.516, which rounds to 188, hex bc.
  EXPECT_EQ(sRGB24show(rgb(0.5, 0.5, 0.5)), "#bcbcbc");
  EXPECT_EQ(sRGB24shows(rgb(0.5, 0.5, 0.5), "tail"), "#bcbcbctail");
  EXPECT_EQ(sRGB24show(rgb(2.0, -0.5, 0.0)), "#ff0000");
}

TEST(SRGB, QuantizeTiesToEven) {
  // These inputs encode to 2.5/255 and 0.5/255. Ties go to the even byte, hence 2 and 0, where
  // rounding half up would give 3 and 1.
  EXPECT_EQ(toSRGB24(rgb(0.0007588174588720937, 0.00015176349177441873, 0.0)),
            (RGB<std::uint8_t>{2, 0, 0}));
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    const auto v = static_cast<std::uint8_t>(b);
    EXPECT_EQ(toSRGB24(sRGB24<double>(v, v, v)), (RGB<std::uint8_t>{v, v, v})) << b;
  }
}

TEST(SRGB, Reads) {
  const Colour<double> c = sRGB24<double>(0x00, 0xaa, 0xff);
  for (const char* t : {"#00aaff", "00aaff", "00AAFF"}) {
    auto r = sRGB24reads<double>(t);
    ASSERT_EQ(r.size(), 1u) << t;
    EXPECT_EQ(r[0].first, c);
    EXPECT_EQ(r[0].second, "");
  }
  auto r = sRGB24reads<double>("#00aaffxyz");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].second, "xyz");
  for (const char* t : {"", "#", "#00aaf", "##00aaff", " #00aaff", "#0g0000"}) {
    EXPECT_TRUE(sRGB24reads<double>(t).empty()) << t;
  }
  EXPECT_EQ(sRGB24read<double>("#00aaff"), c);
  // sRGB24reads hands back the text it did not use, but sRGB24read accepts no leftover, so a
  // single trailing space is enough to throw.
  for (const char* t : {"#00aaff ", "#00aaff00", "", "xyz"}) {
    try {
      sRGB24read<double>(t);
      ADD_FAILURE() << t;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Data.Colour.SRGB.sRGB24read: no parse");
    }
  }
}
