// Lists on the general decoder's road: records read in place by the
// library's loop, the elements of a suspended list gathered from its
// snapshots, and the fields of the general road's records given copies of
// the values read.
#include <Data/Serialize.hpp>

#include <gtest/gtest.h>

#include <platform/forms/fieldtable.hpp>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "brickle_test_util.hpp"

using namespace brickle;
using platform::Bytes;

namespace resumed {
struct Point {
  std::string name;
  std::int32_t x = 0;
  bool on = false;
  friend bool operator==(const Point&, const Point&) = default;
};
PLATFORM_RECORD(Point, "Resumed", name, x, on)
struct Sheet {
  std::vector<Point> points;
  std::vector<bool> flags;
  std::vector<std::string> words;
  std::optional<Point> last;
  std::map<std::string, std::vector<Point>> groups;
  friend bool operator==(const Sheet&, const Sheet&) = default;
};
PLATFORM_RECORD(Sheet, "Resumed", points, flags, words, last, groups)

// A copy that throws when its source says so.
struct Fragile {
  int v = 0;
  Fragile() noexcept = default;
  explicit Fragile(int x) : v(x) {}
  Fragile(const Fragile& o) : v(o.v) {
    if (o.v < 0) throw std::runtime_error("copy");
  }
  Fragile& operator=(const Fragile&) = default;
};
}  // namespace resumed

namespace resumed {
const Sheet kSheet{{{"a", 1, true}, {"", -7, false}, {"long name", 1 << 20, true}},
                   {true, false, true, true, false},
                   {"x", "", "yz"},
                   Point{"z", 3, true},
                   {{"g", {{"b", 2, false}}}, {"h", {}}}};

Result<Sheet> fedInPieces(const Bytes& b, std::size_t step) {
  Result<Sheet> r = runGetPartial(Serialize<Sheet>::get(), b.take(std::min(step, b.size())));
  for (std::size_t i = step; i < b.size() && r.isPartial(); i += step) r = r.feed(b.slice(i, std::min(step, b.size() - i)));
  return r.isPartial() ? r.feed(Bytes()) : r;
}
}  // namespace resumed

// Fed in pieces of every width up to a record's, each suspension freezes
// the lists read so far; the value gathered is the one written, as it is
// when each cut is resumed twice from the same snapshot.
TEST(ListsResumed, PiecesGiveTheWholeValue) {
  const Bytes b = encode(resumed::kSheet);
  ASSERT_EQ(decode<resumed::Sheet>(b).right(), resumed::kSheet);
  ASSERT_EQ(runGet(Serialize<resumed::Sheet>::get(), b).right(), resumed::kSheet);
  for (std::size_t step = 1; step <= 17; ++step) {
    const Result<resumed::Sheet> r = resumed::fedInPieces(b, step);
    ASSERT_TRUE(r.isDone()) << "pieces of " << step;
    EXPECT_EQ(r.value(), resumed::kSheet) << "pieces of " << step;
  }
  for (std::size_t cut = 0; cut <= b.size(); ++cut) {
    const Result<resumed::Sheet> r = runGetPartial(Serialize<resumed::Sheet>::get(), b.take(cut));
    if (!r.isPartial()) continue;
    for (int twice = 0; twice < 2; ++twice) {
      Result<resumed::Sheet> o = r.feed(b.drop(cut));
      if (o.isPartial()) o = o.feed(Bytes());
      ASSERT_TRUE(o.isDone()) << "cut at " << cut;
      EXPECT_EQ(o.value(), resumed::kSheet) << "cut at " << cut;
    }
  }
}

// A list of records cut inside an element, or holding an element that
// cannot be read, leaves no partly read record behind: the direct and the
// general readers agree, in value or in failure text.
TEST(ListsResumed, BrokenElementsAgreeOnBothRoads) {
  const Bytes b = encode(resumed::kSheet);
  const auto text = [](const platform::Either<std::string, resumed::Sheet>& e) {
    return e.isRight() ? std::string("ok") : e.left();
  };
  for (std::size_t i = 0; i < b.size(); ++i) {
    EXPECT_EQ(text(decode<resumed::Sheet>(b.take(i))), text(runGet(Serialize<resumed::Sheet>::get(), b.take(i)))) << "cut at " << i;
    std::vector<std::uint8_t> changed(b.data(), b.data() + b.size());
    changed[i] = static_cast<std::uint8_t>(changed[i] ^ 0xF2);
    const platform::Either<std::string, resumed::Sheet> direct = decode<resumed::Sheet>(Bytes(changed));
    const platform::Either<std::string, resumed::Sheet> general = runGet(Serialize<resumed::Sheet>::get(), Bytes(changed));
    ASSERT_EQ(direct.isRight(), general.isRight()) << "byte " << i;
    if (direct.isRight())
      EXPECT_EQ(direct.right(), general.right()) << "byte " << i;
    else
      EXPECT_EQ(direct.left(), general.left()) << "byte " << i;
  }
}

// The field-table form's assignment: the field holds a copy and the source
// is unchanged; a copy that throws leaves the field default-made.
TEST(ListsResumed, FieldGivenACopy) {
  resumed::Point p{"old", 1, false};
  const resumed::Point q{"new", 2, true};
  platform::assignFieldFrom<resumed::Point>(&p, &q);
  EXPECT_EQ(p, q);
  EXPECT_EQ(q.name, "new");
  platform::assignFieldFrom<resumed::Point>(&p, &p);
  EXPECT_EQ(p, q);
  std::vector<std::string> words{"a", "b"};
  const std::vector<std::string> more{"c"};
  platform::assignFieldFrom<std::vector<std::string>>(&words, &more);
  EXPECT_EQ(words, more);
  resumed::Fragile f(5);
  const resumed::Fragile bad(-1);
  EXPECT_THROW(platform::assignFieldFrom<resumed::Fragile>(&f, &bad), std::runtime_error);
  EXPECT_EQ(f.v, 0);
}
