/*
 * Checks the IDX encoder, decoder and row views against byte images written out by hand, round
 * trips and real files. Most tests build an IDXData from one of two alternatives, IDXInts or
 * IDXDoubles, each holding a type tag, the dimensions and a flat vector of values, then encode it
 * or compare it with what the reader returns. The small helpers below turn vectors into the
 * library's containers, and cut an image into chunks so that the reader has to cross chunk
 * borders. Reading tests share one BeReader between successive calls where the position after a
 * read matters. Only the last part of the row and file tests depends on state outside the process,
 * a temporary directory that the test creates and removes.
 */
#include <Data/IDX.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

using namespace plexfile;
using platform::Bytes;
using platform::LazyBytes;
using T = IDXContentType;

namespace {

// Taking a std::vector makes a braced list mean the elements: ints({5}) holds the single value 5,
// not five zeros.
IntVector ints(std::vector<std::int64_t> v) { return IntVector(std::move(v)); }
DoubleVector doubles(std::vector<double> v) { return DoubleVector(std::move(v)); }

// Forces the whole lazy sequence into one block, so an error raised while the bytes are being
// produced comes out of this call.
std::vector<std::uint8_t> bytesOf(const LazyBytes& b) { return b.toStrict().toVector(); }
LazyBytes lazy(std::vector<std::uint8_t> v) { return Bytes::adopt(std::move(v)); }

// The same bytes cut into chunks of `size` bytes (the last one shorter).
LazyBytes inChunks(const std::vector<std::uint8_t>& v, std::size_t size) {
  // With 5 bytes and a size of 2 the chunks hold 2, 2 and 1 bytes; an empty input gives no chunk
  // at all. The size must not be 0, or the loop would not advance.
  std::vector<Bytes> chunks;
  for (std::size_t i = 0; i < v.size(); i += size)
    chunks.push_back(Bytes(std::span<const std::uint8_t>(v.data() + i, std::min(size, v.size() - i))));
  return LazyBytes::fromChunks(chunks);
}

// Reads an image that has to be refused and returns the message the reader recorded, or an empty
// string if it recorded none. The reader works on a view of v, which is a parameter held by value
// and so outlives it.
std::string failureOf(std::vector<std::uint8_t> v) {
  platform::BeReader r(std::span<const std::uint8_t>(v.data(), v.size()));
  EXPECT_FALSE(readIDXData(r).has_value());
  return r.failure() ? r.failure()->message : "";
}

// Copies into a std::vector so that a whole expected list can be compared in one EXPECT_EQ.
std::vector<std::int64_t> toStd(const IntVector& v) { return {v.begin(), v.end()}; }

}  // namespace

TEST(IDXModel, Accessors) {
  // The tag says IDXDouble while the values are integers: the predicates follow the alternative
  // that is held, and idxType returns the tag unchanged.
  const IDXData d = IDXInts{T::IDXDouble, ints({1}), ints({1, -3})};
  EXPECT_TRUE(isIDXIntegral(d));
  EXPECT_FALSE(isIDXReal(d));
  EXPECT_EQ(idxType(d), T::IDXDouble);
  const auto dv = idxDoubleContent(d);
  EXPECT_EQ(std::vector<double>(dv.begin(), dv.end()), (std::vector<double>{1.0, -3.0}));
  const IDXData r = IDXDoubles{T::IDXDouble, ints({5}), doubles({2.5, 3.5, -0.5, -1.5, std::nan("")})};
  // Conversion to integers rounds to nearest with ties going to the even neighbour: 2.5 gives 2,
  // 3.5 gives 4, -0.5 gives 0 and -1.5 gives -2. NaN becomes 0.
  EXPECT_EQ(toStd(idxIntContent(r)), (std::vector<std::int64_t>{2, 4, 0, -2, 0}));
  const IDXData big = IDXDoubles{T::IDXDouble, ints({3}), doubles({1e300, -1e300, -INFINITY})};
  const auto lim = std::numeric_limits<std::int64_t>::max();
  // Values beyond 64 bits saturate instead of wrapping; -lim - 1 is the smallest std::int64_t,
  // written so that no step overflows.
  EXPECT_EQ(toStd(idxIntContent(big)), (std::vector<std::int64_t>{lim, -lim - 1, -lim - 1}));
}

TEST(IDXModel, Equality) {
  const IDXData a = IDXInts{T::IDXInt, ints({2}), ints({1, 2})};
  EXPECT_EQ(a, a);
  // Tag, dimensions and numeric values all agree here, so only the alternative, integers against
  // doubles, makes the two unequal. The next two lines vary the dimensions and then one value.
  EXPECT_NE(a, (IDXData(IDXDoubles{T::IDXInt, ints({2}), doubles({1, 2})})));
  EXPECT_NE(a, (IDXData(IDXInts{T::IDXInt, ints({2, 1}), ints({1, 2})})));
  EXPECT_NE(a, (IDXData(IDXInts{T::IDXInt, ints({2}), ints({1, 3})})));
  const IDXData nan = IDXDoubles{T::IDXDouble, ints({1}), doubles({std::nan("")})};
  // Doubles compare by floating-point rules, not by their bits: a NaN makes an object unequal even
  // to itself, and 0.0 equals -0.0 although their sign bits differ.
  EXPECT_NE(nan, nan);
  EXPECT_EQ((IDXData(IDXDoubles{T::IDXDouble, ints({1}), doubles({0.0})})),
            (IDXData(IDXDoubles{T::IDXDouble, ints({1}), doubles({-0.0})})));
}

TEST(IDXModel, PrintedForms) {
  const IDXData a = IDXInts{T::IDXUnsignedByte, ints({2, 2}), ints({0, 255, 7, 1})};
  EXPECT_EQ(platform::show(a), "IDXInts IDXUnsignedByte [2,2] [0,255,7,1]");
  const IDXData b = IDXDoubles{T::IDXDouble, ints({2}), doubles({0.5, -1.0})};
  EXPECT_EQ(platform::show(b), "IDXDoubles IDXDouble [2] [0.5,-1.0]");
  std::string out;
  // Precedence 11 is that of a function argument, which is why the form gains parentheses here; as
  // list elements below, the same values print without them.
  platform::showsPrec(11, b, out);
  EXPECT_EQ(out, "(IDXDoubles IDXDouble [2] [0.5,-1.0])");
  EXPECT_EQ(platform::show(std::vector<IDXData>{a, b}),
            "[IDXInts IDXUnsignedByte [2,2] [0,255,7,1],IDXDoubles IDXDouble [2] [0.5,-1.0]]");
  EXPECT_EQ(platform::show(std::vector<T>{T::IDXShort, T::IDXFloat}), "[IDXShort,IDXFloat]");
}

// Each image is two zero bytes, the type code, the number of dimensions, one 32-bit big-endian
// size per dimension, and then the elements. Integers keep only their low bytes: 300 is 0x12C and
// is written as 2C, 70000 is 0x11170 and is written as 11 70. With no dimensions the elements
// follow the fourth byte directly, and 1e300 becomes the float infinity 7F 80 00 00.
TEST(IDXWriter, ByteImages) {
  const struct {
    IDXData d;
    std::vector<std::uint8_t> image;
  } cases[] = {
      {IDXInts{T::IDXUnsignedByte, ints({3}), ints({300, -1, 7})},
       {0, 0, 0x08, 1, 0, 0, 0, 3, 0x2C, 0xFF, 0x07}},
      {IDXInts{T::IDXShort, ints({1}), ints({70000})}, {0, 0, 0x0B, 1, 0, 0, 0, 1, 0x11, 0x70}},
      {IDXInts{T::IDXInt, IntVector(), ints({-2})}, {0, 0, 0x0C, 0, 0xFF, 0xFF, 0xFF, 0xFE}},
      {IDXDoubles{T::IDXFloat, ints({1}), doubles({1.0})}, {0, 0, 0x0D, 1, 0, 0, 0, 1, 0x3F, 0x80, 0, 0}},
      {IDXDoubles{T::IDXFloat, ints({1}), doubles({1e300})}, {0, 0, 0x0D, 1, 0, 0, 0, 1, 0x7F, 0x80, 0, 0}},
      {IDXDoubles{T::IDXDouble, ints({1}), doubles({-2.0})},
       {0, 0, 0x0E, 1, 0, 0, 0, 1, 0xC0, 0, 0, 0, 0, 0, 0, 0}},
      // More values than the dimensions announce: all are written.
      {IDXInts{T::IDXSignedByte, ints({1}), ints({1, 2})}, {0, 0, 0x09, 1, 0, 0, 0, 1, 1, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(bytesOf(encodeIDX(c.d)), c.image) << platform::show(c.d);
  // A label file has four zero bytes, a 32-bit count and one byte per label, so 256 is written as
  // 0 and -1 as FF.
  EXPECT_EQ(bytesOf(encodeIDXLabels(IDXLabels{ints({7, 256, -1})})),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 3, 7, 0, 0xFF}));
}

TEST(IDXWriter, Refusals) {
  // One dimension more than the single count byte of the header can express.
  const IntVector dims256(std::vector<std::int64_t>(256, 1));
  const struct {
    IDXData d;
    std::string error;  // empty: writes without an error
  } cases[] = {
      {IDXInts{T::IDXFloat, ints({1}), ints({1})}, "IDX.putIntegral IDXFloat"},
      {IDXInts{T::IDXDouble, ints({1}), ints({1})}, "IDX.putIntegral IDXDouble"},
      {IDXDoubles{T::IDXInt, ints({1}), doubles({1})}, "Data/IDX/Internal:(242,1)-(243,71)|function putReal"},
      // Without values there is nothing to mis-encode.
      {IDXInts{T::IDXFloat, ints({0}), IntVector()}, ""},
      // Sizes that the format cannot hold are refused rather than cut to their low bits.
      {IDXInts{T::IDXInt, dims256, ints({1})},
       "IDX: cannot write an array of 256 dimensions (at most 255)"},
      {IDXInts{T::IDXInt, ints({std::int64_t{1} << 31}), IntVector()},
       "IDX: dimension size 2147483648 does not fit in 32 bits"},
  };
  for (const auto& c : cases) {
    // Stays empty when nothing is thrown, which is the expected outcome of the case without
    // values. Encoding and forcing the bytes both happen inside the try, so it makes no difference
    // which of them throws.
    std::string error;
    try {
      (void)bytesOf(encodeIDX(c.d));
    } catch (const IDXError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << platform::show(c.d);
  }
}

TEST(IDXReader, ReadsWhatTheWriterWrites) {
  std::vector<std::int64_t> many(1000);
  // The values run from -100 to 150, so they include negative numbers and fit the 16-bit and
  // 32-bit samples without loss.
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::int64_t>(i % 251) - 100;
  // Each sample has as many values as its dimensions announce and only values its type represents
  // exactly, as the multiples of 0.75 do in a float; otherwise the decoded data could not equal
  // the original. The divisor i - 150.5 is never zero.
  const IDXData samples[] = {
      IDXInts{T::IDXSignedByte, ints({2, 3}), ints({-128, 127, 0, 1, -1, 5})},
      IDXInts{T::IDXShort, ints({500}), IntVector(std::vector<std::int64_t>(many.begin(), many.begin() + 500))},
      IDXInts{T::IDXInt, ints({501}), IntVector(std::vector<std::int64_t>(many.begin(), many.begin() + 501))},
      IDXInts{T::IDXInt, ints({10, 100}), IntVector(many)},
      IDXDoubles{T::IDXDouble, ints({2}), doubles({0.5, -1e-300})},
      IDXDoubles{T::IDXDouble, ints({300}), DoubleVector::generate(300, [](long long i) { return 1.0 / (i - 150.5); })},
      IDXDoubles{T::IDXFloat, ints({2}), doubles({0.5, -2.0})},
      IDXDoubles{T::IDXFloat, ints({301}), DoubleVector::generate(301, [](long long i) { return i * -0.75; })},
      IDXInts{T::IDXUnsignedByte, IntVector(), ints({200})},
      IDXInts{T::IDXUnsignedByte, ints({400}), IntVector::generate(400, [](long long i) { return i % 256; })},
  };
  for (const auto& d : samples) {
    const auto image = bytesOf(encodeIDX(d));
    EXPECT_EQ(decodeIDX(lazy(image)), d) << platform::show(d);
    // Chunks that split the elements at every offset, some elements over
    // three chunks or more.
    for (std::size_t size : {1, 2, 3, 5, 7, 13, 64})
      EXPECT_EQ(decodeIDX(inChunks(image, size)), d) << size << " " << platform::show(d);
    // A surplus byte after the last element is ignored by decodeIDX, while a single missing byte
    // makes the whole result empty instead of giving a shortened array.
    auto extra = image;
    extra.push_back(0x42);
    EXPECT_EQ(decodeIDX(lazy(extra)), d);
    auto shorter = image;
    shorter.pop_back();
    EXPECT_FALSE(decodeIDX(lazy(shorter)).has_value());
  }
}

TEST(IDXReader, ImagesOneAfterAnother) {
  // Each read ends exactly after its own elements, wherever the chunks are
  // cut: the next image, label file or byte is read from there.
  const IDXData a = IDXInts{T::IDXShort, ints({3}), ints({-1, 2, 300})};
  const IDXData b = IDXDoubles{T::IDXDouble, ints({2}), doubles({0.25, -8.0})};
  const IDXLabels l{ints({1, 2, 3})};
  std::vector<std::uint8_t> all = bytesOf(encodeIDX(a));
  for (const auto& more : {bytesOf(encodeIDX(b)), bytesOf(encodeIDXLabels(l)), std::vector<std::uint8_t>{0x5A}})
    all.insert(all.end(), more.begin(), more.end());
  for (std::size_t size : {1, 3, 5, 9, 100}) {
    // One reader serves all the reads below, so a read that took a byte too many or too few would
    // upset the ones after it. The closing 0x5A and atEnd check the final position.
    platform::BeReader r(inChunks(all, size));
    EXPECT_EQ(readIDXData(r), a) << size;
    EXPECT_EQ(readIDXData(r), b) << size;
    const auto back = readIDXLabels(r);
    ASSERT_TRUE(back.has_value()) << size;
    EXPECT_EQ(toStd(back->labels), toStd(l.labels));
    EXPECT_EQ(r.u8(), 0x5A) << size;
    EXPECT_TRUE(r.atEnd());
  }
}

TEST(IDXReader, HeaderRules) {
  // Leading bytes are skipped unread; FF FF FF FF is the dimension -1.
  const auto d = decodeIDX(lazy({0xFF, 0xFF, 0x08, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 9}));
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(toStd(idxDimensions(*d)), (std::vector<std::int64_t>{-1, -1}));
  EXPECT_EQ(toStd(idxIntContent(*d)), (std::vector<std::int64_t>{9}));
  // A single size of -1 gives a negative element count, which reads as no elements and not as a
  // failure.
  const auto none = decodeIDX(lazy({0, 0, 0x08, 1, 0xFF, 0xFF, 0xFF, 0xFF}));
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(idxIntContent(*none).size(), 0u);
  // Four big-endian 32-bit elements whose sign carries over into 64 bits: 80 00 00 00 is
  // -2147483648 and FF FF FF FE is -2.
  const auto elems = decodeIDX(lazy({0, 0, 0x0C, 1, 0, 0, 0, 4, 0x80, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 1, 0x7F, 0xFF, 0xFF, 0xFF}));
  ASSERT_TRUE(elems.has_value());
  EXPECT_EQ(toStd(idxIntContent(*elems)), (std::vector<std::int64_t>{-2147483648LL, -2, 1, 2147483647}));
  // The bit patterns of the float infinity and of a quiet NaN must survive the widening to double.
  const auto fl = decodeIDX(lazy({0, 0, 0x0D, 1, 0, 0, 0, 2, 0x7F, 0x80, 0, 0, 0x7F, 0xC0, 0, 0}));
  ASSERT_TRUE(fl.has_value());
  const auto fv = idxDoubleContent(*fl);
  EXPECT_TRUE(std::isinf(fv[0]) && fv[0] > 0);
  EXPECT_TRUE(std::isnan(fv[1]));
  // The largest dimension count the header byte can hold. All 255 sizes are 1, so their product is
  // 1 and one data byte completes the image.
  std::vector<std::uint8_t> dims255 = {0, 0, 0x08, 255};
  for (int i = 0; i < 255; ++i) dims255.insert(dims255.end(), {0, 0, 0, 1});
  dims255.push_back(3);
  ASSERT_TRUE(decodeIDX(lazy(dims255)).has_value());
  EXPECT_EQ(idxDimensions(*decodeIDX(lazy(dims255))).size(), 255u);
}

TEST(IDXReader, Failures) {
  // The accepted codes are 8, 9 and 11 to 14, so these lie below, in the gap between and above
  // them.
  for (int code : {0, 7, 10, 15, 255})
    EXPECT_EQ(failureOf({0, 0, static_cast<std::uint8_t>(code), 0}),
              "Unrecognized IDX content type: " + std::to_string(code));
  EXPECT_EQ(failureOf({}), "not enough bytes");
  EXPECT_EQ(failureOf({0}), "not enough bytes");
  // The sizes are 1000 and 1000 (0x3E8), which ask for a million bytes where three are present.
  EXPECT_EQ(failureOf({0, 0, 0x08, 2, 0, 0, 3, 0xE8, 0, 0, 3, 0xE8, 1, 2, 3}), "not enough bytes");
  // An element count beyond 64 bits is a failure, not a wrapped count.
  std::vector<std::uint8_t> huge = {0, 0, 0x08, 3};
  for (int i = 0; i < 3; ++i) huge.insert(huge.end(), {0x7F, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(failureOf(huge), "IDX element count overflows");
  // 20 bytes claiming 2^31 - 1 elements fail without a large allocation.
  EXPECT_EQ(failureOf({0, 0, 0x0E, 1, 0x7F, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
            "not enough bytes");
}

TEST(IDXReader, Labels) {
  // The first four bytes are skipped whatever they hold, labels are read as unsigned bytes (C8 is
  // 200), and the two bytes after the announced three are left alone.
  const auto l = decodeIDXLabels(lazy({1, 2, 3, 4, 0, 0, 0, 3, 0xC8, 1, 2, 3, 4}));
  ASSERT_TRUE(l.has_value());
  EXPECT_EQ(toStd(l->labels), (std::vector<std::int64_t>{200, 1, 2}));
  // The count 80 00 00 00 is negative as a signed number and yields an empty label list; a
  // positive count with too few bytes, as in the last check, fails.
  const auto neg = decodeIDXLabels(lazy({0, 0, 0, 0, 0x80, 0, 0, 0}));
  ASSERT_TRUE(neg.has_value());
  EXPECT_EQ(neg->labels.size(), 0u);
  EXPECT_FALSE(decodeIDXLabels(lazy({0, 0, 0, 0, 0, 0, 0, 2, 1})).has_value());
}

// A size of 0 makes the element count 0 even where the other sizes alone would overflow, and its
// position must not matter: three sizes of 2^31 - 1 fail by themselves but succeed with a 0 beside
// them.
TEST(IDXReader, ZeroSizeWhereverItStands) {
  // A header, then 32-bit big-endian sizes, then the bytes after them.
  const auto image = [](std::vector<std::uint8_t> head, std::vector<std::uint32_t> sizes,
                        std::vector<std::uint8_t> rest) {
    // Appends each size from its highest byte to its lowest, with shifts of 24, 16, 8 and 0. The
    // head is the lambda's own copy, so data4 can be reused between cases.
    for (std::uint32_t n : sizes)
      for (int i = 3; i >= 0; --i) head.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
  };
  const std::uint32_t big = 0x7FFFFFFF;
  const std::vector<std::uint8_t> data2 = {0, 0, 0x08, 2}, data3 = {0, 0, 0x08, 3}, data4 = {0, 0, 0x08, 4};
  const struct {
    std::vector<std::uint8_t> image;
    std::string outcome;  // the value as printed, or the failure
  } cases[] = {
      {image(data4, {big, big, big, 0}, {}), "IDXInts IDXUnsignedByte [2147483647,2147483647,2147483647,0] []"},
      {image(data4, {0, big, big, big}, {}), "IDXInts IDXUnsignedByte [0,2147483647,2147483647,2147483647] []"},
      {image(data4, {big, 0, big, big}, {}), "IDXInts IDXUnsignedByte [2147483647,0,2147483647,2147483647] []"},
      {image(data3, {big, big, big}, {}), "IDX element count overflows"},
      {image(data2, {2, 1}, {7, 9, 5}), "IDXInts IDXUnsignedByte [2,1] [7,9]"},
  };
  for (const auto& c : cases) {
    platform::BeReader r(std::span<const std::uint8_t>(c.image.data(), c.image.size()));
    std::string outcome;
    if (const auto d = readIDXData(r)) outcome = platform::show(*d);
    // A recorded failure replaces the printed value, so a read that both returned data and failed
    // would not pass as a success.
    if (r.failure()) outcome = r.failure()->message;
    EXPECT_EQ(outcome, c.outcome) << platform::show(std::vector<int>(c.image.begin(), c.image.end()));
  }
}

TEST(IDXRows, Partitioning) {
  // Copies each row out of the partition while d is still alive.
  const auto rowsOf = [](std::vector<std::int64_t> dims, std::vector<std::int64_t> values) {
    std::vector<std::vector<std::int64_t>> out;
    const IDXData d = IDXInts{T::IDXInt, ints(std::move(dims)), ints(std::move(values))};
    for (const auto& row : partitionedIntData(d)) out.push_back(toStd(row));
    return out;
  };
  using R = std::vector<std::vector<std::int64_t>>;
  // The first dimension is the number of rows and the product of the others is the row width. With
  // one dimension that product is empty, so the width is 1; {2, 0} gives two empty rows, {0, 5}
  // gives none, and values beyond the announced rows are dropped.
  EXPECT_EQ(rowsOf({3, 2}, {1, 2, 3, 4, 5, 6}), (R{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(rowsOf({4}, {1, 2, 3, 4}), (R{{1}, {2}, {3}, {4}}));
  EXPECT_EQ(rowsOf({2, 0}, {}), (R{{}, {}}));
  EXPECT_EQ(rowsOf({0, 5}, {}), R{});
  EXPECT_EQ(rowsOf({2, 2}, {1, 2, 3, 4, 5}), (R{{1, 2}, {3, 4}}));

  // Five values for three rows of two: the partition still reports three rows, and the error comes
  // only when the incomplete third row is accessed.
  const IDXData short3 = IDXInts{T::IDXInt, ints({3, 2}), ints({1, 2, 3, 4, 5})};
  const auto rows = partitionedIntData(short3);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(toStd(rows[1]), (std::vector<std::int64_t>{3, 4}));
  EXPECT_THROW((void)rows[2], IDXError);

  // Without a dimension there is no row count to partition by, so each of these calls throws, even
  // with an empty label list.
  const IDXData scalar = IDXInts{T::IDXInt, IntVector(), ints({1})};
  EXPECT_THROW((void)partitionedIntData(scalar), IDXError);
  EXPECT_THROW((void)partitionedDoubleData(scalar), IDXError);
  EXPECT_THROW((void)labeledIntData(IDXLabels{IntVector()}, scalar), IDXError);
}

TEST(IDXRows, Labelled) {
  const IDXData d = IDXDoubles{T::IDXDouble, ints({3, 1}), doubles({0.5, 1.5, 2.5})};
  const auto pairs = labeledIntData(IDXLabels{ints({7, 1, 4})}, d);
  ASSERT_TRUE(pairs.has_value());
  ASSERT_EQ(pairs->size(), 3u);
  EXPECT_EQ((*pairs)[0].first, 7);
  // The integer view of a real row rounds ties to even, so 1.5 and 2.5 both become 2.
  EXPECT_EQ(toStd((*pairs)[1].second), (std::vector<std::int64_t>{2}));
  EXPECT_EQ(toStd((*pairs)[2].second), (std::vector<std::int64_t>{2}));
  // Two labels for three rows give an empty optional. Zero labels for zero rows do match, and give
  // a present but empty list.
  EXPECT_FALSE(labeledDoubleData(IDXLabels{ints({7, 1})}, d).has_value());
  const IDXData empty = IDXInts{T::IDXInt, ints({0}), IntVector()};
  const auto none = labeledIntData(IDXLabels{IntVector()}, empty);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
}

TEST(IDXFiles, WriteReplacesOnlyWhenComplete) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // directory.
  const auto dir = std::filesystem::temp_directory_path() / ("idx_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "a.idx").string();
  EXPECT_THROW((void)decodeIDXFile(path), platform::IOError);

  { std::ofstream(path) << std::string(100, 'x'); }
  const IDXData d = IDXInts{T::IDXShort, ints({2}), ints({1, -1})};
  encodeIDXFile(d, path);
  // Four header bytes, one 4-byte size and two 2-byte elements make 12 bytes; the 100 bytes that
  // stood there before would show if they were not replaced.
  EXPECT_EQ(std::filesystem::file_size(path), 4u + 4u + 4u);
  EXPECT_EQ(decodeIDXFile(path), d);

  // A writer error leaves the old file as it was and no temporary behind.
  EXPECT_THROW(encodeIDXFile(IDXInts{T::IDXFloat, ints({1}), ints({1})}, path), IDXError);
  EXPECT_EQ(decodeIDXFile(path), d);
  // Exactly one entry, a.idx, may be in the directory. This has to be counted before the label
  // file is written beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

  const IDXLabels l{ints({3, 4})};
  encodeIDXLabelsFile(l, (dir / "l.idx").string());
  const auto back = decodeIDXLabelsFile((dir / "l.idx").string());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(toStd(back->labels), (std::vector<std::int64_t>{3, 4}));
  std::filesystem::remove_all(dir);
}

TEST(IDXReader, ElementReaders) {
  // Laid out to be read in sequence: FF, FF FE, 80 00 00 01, 3F C0 00 00, then the eight bytes
  // from C0 04, and 7F. The 20 bytes are then used up, so the next getInt16 fails and records the
  // message.
  const std::vector<std::uint8_t> v = {0xFF, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x01, 0x3F, 0xC0, 0x00, 0x00,
                                       0xC0, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7F};
  platform::BeReader r(std::span<const std::uint8_t>(v.data(), v.size()));
  EXPECT_EQ(getInt8(r), std::int8_t{-1});
  EXPECT_EQ(getInt16(r), std::int16_t{-2});
  EXPECT_EQ(getInt32(r), std::int32_t{-2147483647});
  EXPECT_EQ(getFloat(r), 1.5f);
  EXPECT_EQ(getDouble(r), -2.5);
  EXPECT_EQ(getInt8(r), std::int8_t{127});
  EXPECT_FALSE(getInt16(r).has_value());
  ASSERT_TRUE(r.failure().has_value());
  EXPECT_EQ(r.failure()->message, "not enough bytes");
}
