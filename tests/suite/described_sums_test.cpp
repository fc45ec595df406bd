// The fixture of described_sums.hpp through brickle (both decoding roads:
// the whole input, and pieces fed to a suspended decode, of several sizes),
// brickle-text (the records' text fields), assayon (generated values and
// their shrink candidates, each through the codecs, and their printing) and
// platform::show.

#include "described_sums.hpp"

#include <Data/Serialize.hpp>
#include <Data/Serialize/Text.hpp>
#include <Test/Assayon/Test.hpp>

#include <platform/forms/show.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

SUITE_SUMS_FIXTURE(sums)

namespace {

using platform::Bytes;
using sums::Holder;

// The outcome of decoding b in pieces of `step` bytes, as the whole-input
// decode shows it.
template <class T>
platform::Either<std::string, T> decodeInPieces(const Bytes& b, std::size_t step) {
  brickle::Result<T> r = brickle::runGetPartial(brickle::Serialize<T>::get(), b.take(std::min(step, b.size())));
  for (std::size_t i = step; i < b.size() && r.isPartial(); i += step) r = r.feed(b.slice(i, std::min(step, b.size() - i)));
  if (r.isPartial()) r = r.feed(Bytes());
  if (r.isDone()) return platform::Either<std::string, T>::makeRight(r.value());
  return platform::Either<std::string, T>::makeLeft(r.message());
}

// x through brickle: encoded alike by each encoder, read back whole and in
// pieces; the cut encodings fail alike on both roads.
template <class T>
void throughBrickle(const T& x) {
  const Bytes b = brickle::encode(x);
  EXPECT_EQ(brickle::runPut(brickle::Serialize<T>::put(x)), b);
  EXPECT_EQ(brickle::encodeLazy(x).toStrict(), b);
  const auto whole = brickle::decode<T>(b);
  ASSERT_TRUE(whole.isRight()) << whole.left();
  EXPECT_EQ(whole.right(), x);
  EXPECT_EQ(brickle::runGet(brickle::Serialize<T>::get(), b).right(), x);
  for (const std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{16}}) {
    const auto pieces = decodeInPieces<T>(b, step);
    ASSERT_TRUE(pieces.isRight()) << pieces.left();
    EXPECT_EQ(pieces.right(), x);
  }
  for (const std::size_t cut : {std::size_t{0}, b.size() / 2, b.size() - 1}) {
    const Bytes part = b.take(cut);
    const auto w = brickle::decode<T>(part);
    const auto p = decodeInPieces<T>(part, 5);
    ASSERT_TRUE(w.isLeft());
    ASSERT_TRUE(p.isLeft());
    EXPECT_EQ(w.left(), p.left());
  }
}

TEST(DescribedSums, BrickleReadsEveryPositionOnBothRoads) {
  throughBrickle(sums::fullHolder());
  throughBrickle(sums::emptyHolder());
  // Each position alone, and the sums alone.
  const Holder h = sums::fullHolder();
  throughBrickle(h.events);
  throughBrickle(h.eventQueue);
  throughBrickle(h.maybeEvent);
  throughBrickle(h.eventsByName);
  throughBrickle(h.inner);
  throughBrickle(h.event);
  throughBrickle(std::vector<Holder>{h, sums::emptyHolder(), h});
  // The sum's tag, then the constructor's fields: a Click is tag 0.
  EXPECT_EQ(brickle::encode(sums::Event(sums::Click{"", 1})).take(1), Bytes(std::vector<std::uint8_t>{0}));
}

// Text fields beside the fixture's sums go by brickle-text's frame (the
// count of UTF-8 bytes, then the bytes).
struct Memo {
  platform::Text title;
  sums::Event event;
  std::vector<sums::Event> events;
  std::optional<platform::Text> note;
  friend bool operator==(const Memo&, const Memo&) = default;
};
PLATFORM_RECORD(Memo, "Sums", title, event, events, note)
using Tagged = std::variant<Memo, sums::Holder>;
PLATFORM_SUM(Tagged, "Sums")

TEST(DescribedSums, BrickleTextFieldsBesideTheSums) {
  const Memo m{platform::Text("\u00e9t\u00e9"), sums::Click{"c", 1}, {sums::View{"/v", true}}, platform::Text("n")};
  throughBrickle(m);
  throughBrickle(Tagged(m));
  throughBrickle(std::vector<Tagged>{m, sums::fullHolder()});
  const Bytes b = brickle::encode(m);
  EXPECT_EQ(b.take(13), Bytes::concat({Bytes(std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 5}), m.title.encodeUtf8()}));
  // Bytes that are not UTF-8 in the title: the decode succeeds and the
  // handing over of the value raises.
  std::vector<std::uint8_t> bad(b.begin(), b.end());
  bad[9] = 0xff;
  EXPECT_THROW((void)brickle::decode<Memo>(Bytes(bad)), platform::DecodeException);
  EXPECT_THROW((void)brickle::decode<std::vector<Memo>>(
                   Bytes::concat({Bytes(std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 1}), Bytes(bad)})),
               platform::DecodeException);
}

TEST(DescribedSums, AssayonGeneratesShrinksAndPrintsThem) {
  std::size_t shown = 0;
  for (int seed = 1; seed <= 12; ++seed) {
    for (const long long size : {0LL, 4LL, 20LL}) {
      const Holder x = assayon::arbitrary<Holder>().unGen(assayon::mkAssayonGen(seed), size);
      throughBrickle(x);
      const std::string text = platform::show(x);
      EXPECT_EQ(text.rfind("Holder {event = ", 0), 0u) << text;
      shown += text.size();
      std::size_t i = 0;
      for (const Holder& c : assayon::shrink(x)) {
        if (i++ == 8) break;
        EXPECT_NE(c, x);
        throughBrickle(c);
      }
    }
  }
  EXPECT_GT(shown, 0u);
  // A property over the fixture runs, and its counterexample shrinks.
  assayon::Args a = assayon::stdArgs();
  a.chatty = false;
  a.maxSuccess = 30;
  const assayon::TestResult ok = assayon::assayonWithResult(
      a, [](const Holder& h) { return brickle::decode<Holder>(brickle::encode(h)).right() == h; });
  EXPECT_TRUE(assayon::isSuccess(ok));
  const assayon::TestResult bad =
      assayon::assayonWithResult(a, [](const Holder& h) { return h.events.size() < 2; });
  EXPECT_FALSE(assayon::isSuccess(bad));
}

TEST(DescribedSums, ShowPrintsEveryPosition) {
  EXPECT_EQ(platform::show(sums::Event(sums::Click{"b", 1})), "Click {target = \"b\", at = 1}");
  EXPECT_EQ(platform::show(sums::Inner{sums::View{std::string("/i"), true}, sums::Plain(2LL)}),
            "Inner {event = View {page = \"/i\", fresh = True}, plain = 2}");
  const std::string full = platform::show(sums::fullHolder());
  for (const char* part : {"event = Click {target = \"buy\", at = 7}", "events = [View {page = \"/a\", fresh = True}",
                           "maybeEvent = Just (View {page = \"/m\", fresh = True})", "eventsByName = fromList [(\"k\","})
    EXPECT_NE(full.find(part), std::string::npos) << part << " in " << full;
}

}  // namespace
