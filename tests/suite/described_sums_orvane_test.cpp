// The fixture of described_sums.hpp through orvane: its generic typed
// codecs and, on a copy of the fixture, its generated ones. Each value
// encodes alike on every encoding road (strict, lazy, through the Value)
// and decodes back; every typed decoding road (strict and lazy input,
// whole and in pieces, each entry point) gives what the value road gives,
// on the encodings and on broken documents.

#include "described_sums.hpp"

#include <Data/Orvane.hpp>
#include <Data/Orvane/Collections.hpp>
#include <Data/Orvane/Mintcast.hpp>

#include <gtest/gtest.h>
#include <typed_road.hpp>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

SUITE_SUMS_FIXTURE(sums)
SUITE_SUMS_FIXTURE(gen_sums)

ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions, gen_sums::Click)
ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions, gen_sums::View)
ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions, gen_sums::Event)
ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions, gen_sums::Inner)
ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions, gen_sums::Holder)

namespace {

constexpr std::array<std::size_t, 3> kPieces{1, 7, 64};

// x's encoding on every road, the same text; it decodes back to x, and
// every typed road agrees with the value road on it and on cut and
// altered copies of it.
template <class T>
std::string throughOrvane(const T& x) {
  const std::string text = orvane::encodeStrict(x).toString();
  EXPECT_EQ(orvane::encode(x).toStrict().toString(), text);
  // (a Value's object keeps its members in key order)
  EXPECT_TRUE(orvane::eitherDecodeStrict<orvane::Value>(text).right() == orvane::toJSON(x)) << text;
  const auto back = orvane::eitherDecodeStrict<T>(text);
  EXPECT_TRUE(back.isRight()) << back.left();
  if (back.isRight()) {
    EXPECT_TRUE(back.right() == x) << text;
  }
  std::vector<std::string> docs{text, text.substr(0, text.size() / 2), text + " 1"};
  if (const std::size_t at = text.find("\"Click\""); at != std::string::npos)
    docs.push_back(std::string(text).replace(at, 7, "\"Tap\""));
  if (const std::size_t at = text.find("\"fresh\":true"); at != std::string::npos)
    docs.push_back(std::string(text).replace(at, 12, "\"fresh\":1"));
  for (const std::string& doc : docs) {
    const std::vector<std::string> d = suite_test::typedRoadDisagreements<T>(doc, suite_test::cutsOf(doc, kPieces));
    EXPECT_TRUE(d.empty()) << doc << ": " << d.front();
  }
  return text;
}

TEST(DescribedSumsOrvane, GenericCodecsOnEveryRoad) {
  throughOrvane(sums::fullHolder());
  throughOrvane(sums::emptyHolder());
  const sums::Holder h = sums::fullHolder();
  throughOrvane(h.events);
  throughOrvane(h.eventQueue);
  throughOrvane(h.maybeEvent);
  throughOrvane(h.eventsByName);
  throughOrvane(h.inner);
  EXPECT_EQ(throughOrvane(h.event), "{\"tag\":\"Click\",\"target\":\"buy\",\"at\":7}");
}

// The generated codecs write what the generic ones write, and read it.
TEST(DescribedSumsOrvane, GeneratedCodecsOnEveryRoad) {
  EXPECT_EQ(throughOrvane(gen_sums::fullHolder()), orvane::encodeStrict(sums::fullHolder()).toString());
  EXPECT_EQ(throughOrvane(gen_sums::emptyHolder()), orvane::encodeStrict(sums::emptyHolder()).toString());
  const gen_sums::Holder h = gen_sums::fullHolder();
  throughOrvane(h.events);
  throughOrvane(h.eventQueue);
  throughOrvane(h.maybeEvent);
  throughOrvane(h.eventsByName);
  throughOrvane(h.inner);
}

}  // namespace
