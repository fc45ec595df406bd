/*
 * Pins the byte forms of lists, maps, trees, arrays, strings, variants, tuples and clock times,
 * and checks that the different ways to write and read them agree. The general combinators
 * (putListOf, getListOf and their kin) are set against the Serialize forms reached through encode
 * and decode, and both against lazy and chunked runs. Expected bytes are hexadecimal text passed
 * through hex, and failures are compared by their full text, so a change of wording breaks a test.
 * Suspended decodes are driven with feed, where an empty chunk means the end of the input.
 */
#include <Data/Serialize.hpp>

#include <gtest/gtest.h>

#include "brickle_test_util.hpp"

#include <array>
#include <chrono>
#include <complex>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

using namespace brickle;
using platform::Bytes;

namespace {

using brickle_test::hex;
using brickle_test::kTooFew;
// Wraps a decoder's own message the way the runners report it. kTooFew already is a complete text
// and must not go through here.
std::string failed(const std::string& m) { return "Failed reading: " + m + "\nEmpty call stack\n"; }

// The element writer handed to the general put functions below, which take a callable from element
// to Put.
auto w8 = [](std::uint8_t x) { return putWord8(x); };

// Feeds b to g cut at position i (i = size: whole, as one incomplete chunk).
template <class T>
Result<T> fedInTwo(const Get<T>& g, const Bytes& b, std::size_t i) {
  // At i = 0 the first chunk is empty and the decoder simply waits for the second. At i = size the
  // second chunk is empty and already ends the input; the last feed is for decoders that still
  // want more after an earlier cut.
  Result<T> r = runGetPartial(g, b.take(i));
  if (r.isPartial()) r = r.feed(b.drop(i));
  if (r.isPartial()) r = r.feed(Bytes());
  return r;
}
// Starts with no input and feeds one byte at a time, so a decoder of fixed-width values is
// suspended inside each value wider than a byte. The loop stops as soon as the result is done or
// failed, which leaves later bytes unfed.
template <class T>
Result<T> byteByByte(const Get<T>& g, const Bytes& b) {
  Result<T> r = runGetPartial(g, Bytes());
  for (std::size_t i = 0; i < b.size() && r.isPartial(); ++i) r = r.feed(b.slice(i, 1));
  // Ends the input, so that a truncated value fails with kTooFew instead of staying partial.
  if (r.isPartial()) r = r.feed(Bytes());
  return r;
}

}  // namespace

TEST(ContainerWriters, ByteTables) {
  using V = std::vector<std::uint8_t>;
  // Element writers that are themselves built from a general writer, for the nested cases: a list
  // of lists and an optional of an optional.
  const auto listW8 = [](const V& xs) { return putListOf(w8, xs); };
  const auto maybeW8 = [](const std::optional<std::uint8_t>& m) { return putMaybeOf(w8, m); };
  using E = platform::Either<std::uint8_t, std::uint8_t>;
  const auto i64 = [](std::int64_t k) { return putInt64be(k); };
  struct Case {
    Put put;
    const char* bytes;
  };
  // Counts are 8 bytes, big-endian. Sets and maps come out in key order whatever the order of
  // insertion, and the signed key -1 precedes 5. A tree node is its value, the count of its
  // children, then each child in full. An array is its lower bound, upper bound, element count and
  // elements, so the bounds {1, 0} describe an empty array with the count 0.
  const std::vector<Case> cases = {
      {putListOf(w8, V{}), "00 00 00 00 00 00 00 00"},
      {putListOf(w8, V{1, 2, 3}), "00 00 00 00 00 00 00 03 01 02 03"},
      {putListOf(listW8, std::vector<V>{{}, {5}}),
       "00 00 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 05"},
      {putMaybeOf(w8, std::optional<std::uint8_t>()), "00"},
      {putMaybeOf(w8, std::optional<std::uint8_t>(7)), "01 07"},
      {putMaybeOf(maybeW8, std::optional<std::optional<std::uint8_t>>(std::optional<std::uint8_t>())), "01 00"},
      {putMaybeOf(maybeW8, std::optional<std::optional<std::uint8_t>>(std::uint8_t{7})), "01 01 07"},
      {putEitherOf(w8, w8, E::makeLeft(9)), "00 09"},
      {putEitherOf(w8, w8, E::makeRight(9)), "01 09"},
      {putTwoOf(w8, w8, std::pair<std::uint8_t, std::uint8_t>(1, 2)), "01 02"},
      {putSetOf(w8, platform::OrdSet<std::uint8_t>{3, 1, 2}), "00 00 00 00 00 00 00 03 01 02 03"},
      {putMapOf(w8, w8, platform::OrdMap<std::uint8_t, std::uint8_t>{{2, 20}, {1, 10}}),
       "00 00 00 00 00 00 00 02 01 0A 02 14"},
      {putIntMapOf(i64, w8, platform::IntMap<std::uint8_t>{{5, 1}, {-1, 2}}),
       "00 00 00 00 00 00 00 02 FF FF FF FF FF FF FF FF 02 00 00 00 00 00 00 00 05 01"},
      {putSeqOf(w8, platform::Seq<std::uint8_t>()), "00 00 00 00 00 00 00 00"},
      {putSeqOf(w8, platform::Seq<std::uint8_t>().pushBack(2).pushBack(3).pushFront(1)),
       "00 00 00 00 00 00 00 03 01 02 03"},
      {putTreeOf(w8, platform::Tree<std::uint8_t>(1)), "01 00 00 00 00 00 00 00 00"},
      {putTreeOf(w8, platform::Tree<std::uint8_t>(1, {platform::Tree<std::uint8_t>(2), platform::Tree<std::uint8_t>(3)})),
       "01 00 00 00 00 00 00 00 02 02 00 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00 00"},
      {putIArrayOf(w8, w8, platform::Array<std::uint8_t, std::uint8_t>::listArray({1, 3}, V{7, 8, 9})),
       "01 03 00 00 00 00 00 00 00 03 07 08 09"},
      {putIArrayOf(w8, w8, platform::Array<std::uint8_t, std::uint8_t>::listArray({1, 0}, V{})),
       "01 00 00 00 00 00 00 00 00 00"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The strict and the lazy runner must give the same bytes; the case number in the message
    // finds the table row.
    EXPECT_EQ(runPut(cases[i].put), hex(cases[i].bytes)) << "case " << i;
    EXPECT_EQ(runPutLazy(cases[i].put).toStrict(), hex(cases[i].bytes)) << "case " << i;
  }
}

TEST(ContainerReaders, Forms) {
  const Get<std::uint8_t> g8 = getWord8();
  EXPECT_EQ(runGet(getListOf(g8), hex("00 00 00 00 00 00 00 00")).right(), std::vector<std::uint8_t>{});
  EXPECT_EQ(runGet(getListOf(g8), hex("00 00 00 00 00 00 00 03 01 02 03")).right(),
            (std::vector<std::uint8_t>{1, 2, 3}));
  // A non-zero tag means present: 02 and FF read like 01, although the writer produces only 01.
  for (const char* tagged : {"01 07", "02 07", "FF 07"}) EXPECT_EQ(runGet(getMaybeOf(g8), hex(tagged)).right(), 7);
  // runGetState also returns the unread input. The tag 00 is the whole form of an absent value, so
  // 05 is left.
  auto absent = runGetState(getMaybeOf(g8), hex("00 05"), 0).right();
  EXPECT_FALSE(absent.first.has_value());
  EXPECT_EQ(absent.second, hex("05"));
  EXPECT_TRUE(runGet(getEitherOf(g8, g8), hex("00 09")).right().isLeft());
  // As with optionals, a tag other than 00 selects the second case, here Right.
  for (const char* right : {"01 09", "7F 09"}) EXPECT_EQ(runGet(getEitherOf(g8, g8), hex(right)).right().right(), 9);
  EXPECT_EQ(runGet(getTwoOf(g8, g8), hex("01 02")).right(), (std::pair<std::uint8_t, std::uint8_t>(1, 2)));
  EXPECT_EQ(runGet(getTwoOf(g8, g8), hex("01")).left(), kTooFew);
  // The count is of elements in the input, not in the result: four elements with 3 given twice
  // make a set of three. They need not arrive sorted.
  EXPECT_EQ(runGet(getSetOf(g8), hex("00 00 00 00 00 00 00 04 03 01 03 02")).right(),
            (platform::OrdSet<std::uint8_t>{1, 2, 3}));
  // Key 2 comes twice, first with 20 (hex 14) and then with 30 (hex 1E), and the later value wins.
  EXPECT_EQ(runGet(getMapOf(g8, g8), hex("00 00 00 00 00 00 00 03 02 14 01 0A 02 1E")).right(),
            (platform::OrdMap<std::uint8_t, std::uint8_t>{{1, 10}, {2, 30}}));
  EXPECT_EQ(runGet(getSeqOf(g8), hex("00 00 00 00 00 00 00 03 01 02 03")).right(), (platform::Seq<std::uint8_t>{1, 2, 3}));
  using Tr = platform::Tree<std::uint8_t>;
  EXPECT_EQ(runGet(getTreeOf(g8), hex("01 00 00 00 00 00 00 00 02 02 00 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00 00"))
                .right(),
            Tr(1, {Tr(2), Tr(3)}));
  using A = platform::Array<std::uint8_t, std::uint8_t>;
  const A a = A::listArray({1, 3}, std::vector<std::uint8_t>{7, 8, 9});
  EXPECT_EQ(runGet(getIArrayOf<A>(g8, g8), hex("01 03 00 00 00 00 00 00 00 03 07 08 09")).right(), a);
  // The count says 4 but the bounds {1, 3} have three positions. The surplus element does not
  // disturb the array.
  EXPECT_EQ(runGet(getIArrayOf<A>(g8, g8), hex("01 03 00 00 00 00 00 00 00 04 07 08 09 0A")).right(), a);
  EXPECT_TRUE(runGet(getIArrayOf<A>(g8, g8), hex("01 00 00 00 00 00 00 00 00 00")).right().null());
  // A failing element fails the list with its own message.
  EXPECT_EQ(runGet(getListOf(Serialize<bool>::get()), hex("00 00 00 00 00 00 00 03 01 05 00")).left(),
            failed("Invalid Bool encoding 5"));
}

TEST(ContainerReaders, HugeCountsFailCheaply) {
  // Counts are counted down as elements arrive: nothing is reserved.
  const Bytes huge = hex("FF FF FF FF FF FF FF FF 01 02");
  EXPECT_EQ(runGet(getListOf(getWord8()), huge).left(), kTooFew);
  EXPECT_EQ(decode<std::vector<std::uint8_t>>(huge).left(), kTooFew);
  EXPECT_EQ(decode<std::vector<std::string>>(huge).left(), kTooFew);
  // Bounds claiming 2^40 positions with no elements allocate nothing; the
  // array cannot be built from what was read.
  using A = platform::Array<std::int64_t, std::uint8_t>;
  // The bounds are 0 and 2^40 (01 followed by five zero bytes) and the count is 0. The double
  // spaces only set the three numbers apart, as hex splits on any white space.
  const Bytes bounds = hex("00 00 00 00 00 00 00 00  00 00 01 00 00 00 00 00  00 00 00 00 00 00 00 00");
  // This error leaves decode as an exception and is not returned as a Left.
  EXPECT_THROW(decode<A>(bounds), platform::Error);
  // Elements that take no input are bounded by a limit, not by the count.
  EXPECT_EQ(decode<std::vector<Unit>>(hex("FF FF FF FF FF FF FF FF")).left(),
            "Failed reading: too many elements that take no input\nEmpty call stack\n");
  EXPECT_EQ(decode<std::vector<Unit>>(hex("00 00 00 00 00 00 00 03")).right().size(), 3u);
}

namespace {
// Units in a value of nested lists.
std::uint64_t units(const Unit&) { return 1; }
// Adds up one level and lets overloading choose the next step: an inner vector comes back here, a
// Unit counts as 1.
template <class T>
std::uint64_t units(const std::vector<T>& xs) {
  std::uint64_t n = 0;
  for (const T& x : xs) n += units(x);
  return n;
}
// The reader of nested lists built from the general list reader alone.
template <class T>
struct PlainGet {
  // The end of the recursion: once the vectors are peeled off, T is Unit and this is its reader.
  static Get<T> get() { return Serialize<Unit>::get(); }
};
// Peels one vector and wraps the inner reader in getListOf. Serialize of a vector is never asked,
// so a reader specialised for vectors cannot hide a difference.
template <class T>
struct PlainGet<std::vector<T>> {
  static Get<std::vector<T>> get() { return getListOf(PlainGet<T>::get()); }
};
// The outcome of each way to decode the bytes as T: the failure text, or
// the number of units decoded.
template <class T>
std::vector<std::string> everyRunner(const Bytes& b) {
  // Reduces a result to text, so that successes and failures of the four runs can be compared as
  // plain strings.
  const auto text = [](const platform::Either<std::string, T>& e) {
    return e.isRight() ? "units " + std::to_string(units(e.right())) : e.left();
  };
  const Result<T> fed = byteByByte(Serialize<T>::get(), b);
  const std::size_t half = b.size() / 2;
  // In order: decode, the general list reader, a lazy decode of two chunks, and the byte-by-byte
  // run made above. The test expects exactly four equal texts, so a further runner here means
  // changing the number there too.
  return {text(decode<T>(b)), text(runGet(PlainGet<T>::get(), b)),
          text(decodeLazy<T>(platform::LazyBytes::fromChunks({b.take(half), b.drop(half)}))),
          fed.isDone() ? "units " + std::to_string(units(fed.value())) : fed.message()};
}
// 8-byte big-endian counts.
Bytes counts(const std::vector<std::uint64_t>& ns) {
  // The most significant byte goes first: 1000 is 3E8 in hexadecimal and becomes six zero bytes,
  // then 03 and E8.
  std::vector<std::uint8_t> out;
  for (std::uint64_t n : ns)
    for (int i = 7; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  return Bytes(out);
}
}  // namespace

TEST(ContainerReaders, ZeroWidthElementsShareOneBudgetPerDecode) {
  // 2^20 elements that take no input may be read in one decode, all lists
  // together, whichever runner reads them.
  using L2 = std::vector<std::vector<Unit>>;
  using L3 = std::vector<L2>;
  constexpr std::uint64_t k = std::uint64_t{1} << 20;
  // An outer count of 1000 and then 1000 inner counts of 2^20 make 1001 numbers of 8 bytes, which
  // is 8,008 bytes. No element bytes follow, because a Unit writes nothing.
  std::vector<std::uint64_t> issue{1000};
  issue.insert(issue.end(), 1000, k);
  // One more count in front turns the same input into a single list of those lists.
  std::vector<std::uint64_t> deeper{1};
  deeper.insert(deeper.end(), issue.begin(), issue.end());
  const std::string refused = failed("too many elements that take no input");
  // The runner is a plain function pointer, so that one table can hold cases for both L2 and L3.
  const struct {
    const char* what;
    std::vector<std::string> (*run)(const Bytes&);
    Bytes input;
    std::string want;
  } cases[] = {
      {"1000 lists of 2^20 in 8,008 bytes", &everyRunner<L2>, counts(issue), refused},
      {"the same one level deeper", &everyRunner<L3>, counts(deeper), refused},
      {"2^20 and one more, in lists side by side", &everyRunner<L3>, counts({2, 1, k, 1, 1}), refused},
      {"2^20 in two lists", &everyRunner<L2>, counts({2, k / 2, k / 2}), "units 1048576"},
      {"a few in each list", &everyRunner<L3>, counts({2, 2, 3, 0, 1, 4}), "units 7"},
  };
  // The limit is on the sum over a whole decode. {2, 1, k, 1, 1} is two lists holding k and 1
  // units, one over the limit and refused. {2, k/2, k/2} reaches k exactly and passes. {2, 2, 3,
  // 0, 1, 4} holds 3 + 0 + 4 = 7 units.
  for (const auto& c : cases) EXPECT_EQ(c.run(c.input), std::vector<std::string>(4, c.want)) << c.what;
}

TEST(SerializeContainers, WireForms) {
  using W = std::uint8_t;
  EXPECT_EQ(encode(std::vector<W>{1, 2, 3}), hex("00 00 00 00 00 00 00 03 01 02 03"));
  EXPECT_EQ(encode(std::vector<std::vector<W>>{{}, {5}}),
            hex("00 00 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 05"));
  // The count is of characters, not of bytes: two characters, of which the first takes two bytes
  // in UTF-8 (C3 A9).
  EXPECT_EQ(encode(std::vector<char32_t>{U'\u00e9', U'a'}), hex("00 00 00 00 00 00 00 02 C3 A9 61"));
  EXPECT_EQ(encode(std::u32string(U"\u00e9a")), hex("00 00 00 00 00 00 00 02 C3 A9 61"));
  EXPECT_EQ(decode<std::u32string>(hex("00 00 00 00 00 00 00 02 C3 A9 61")).right(), U"\u00e9a");
  EXPECT_EQ(decode<std::vector<bool>>(encode(std::vector<bool>{true, false})).right(), (std::vector<bool>{true, false}));
  EXPECT_EQ(encode(std::optional<W>()), hex("00"));
  // An inner empty optional inside a present outer one is 01 00, which keeps it distinct from an
  // absent outer one, 00.
  EXPECT_EQ(encode(std::optional<std::optional<W>>(std::optional<W>())), hex("01 00"));
  EXPECT_EQ(encode(std::optional<std::optional<W>>(W{7})), hex("01 01 07"));
  EXPECT_EQ(decode<std::optional<W>>(hex("02 07")).right(), 7);
  using EB = platform::Either<W, bool>;
  EXPECT_EQ(encode(EB::makeLeft(9)), hex("00 09"));
  EXPECT_EQ(encode(EB::makeRight(true)), hex("01 01"));
  // The tag 05 reads as Right, and the 01 after it is the bool.
  EXPECT_EQ(decode<EB>(hex("05 01")).right().right(), true);
  EXPECT_EQ(encode(std::pair<W, W>{1, 2}), hex("01 02"));
  // Tuples carry no count or tag; their elements simply follow one another.
  EXPECT_EQ(encode(std::tuple<bool, W, bool>(true, 3, false)), hex("01 03 00"));
  using Ten = std::tuple<W, W, W, W, W, W, W, W, W, W>;
  const Ten ten(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
  EXPECT_EQ(encode(ten), hex("01 02 03 04 05 06 07 08 09 0A"));
  EXPECT_EQ(decode<Ten>(encode(ten)).right(), ten);
  using PW = std::pair<W, W>;
  EXPECT_EQ(decode<PW>(hex("01")).left(), kTooFew);
  using VB = std::variant<W, bool>;
  // The tag is the position of the alternative, so bool, the second, gets 01. With two
  // alternatives the form is that of Either.
  EXPECT_EQ(encode(VB(true)), hex("01 01"));
  EXPECT_EQ(decode<VB>(hex("00 09")).right(), VB(W{9}));
  // A single alternative leaves nothing to choose, so no tag is written.
  EXPECT_EQ(encode(std::variant<W>(W{9})), hex("09"));

  EXPECT_EQ(encode(Bytes()), hex("00 00 00 00 00 00 00 00"));
  EXPECT_EQ(encode(platform::LazyBytes()), hex("00 00 00 00 00 00 00 00"));
  const Bytes abc = hex("00 00 00 00 00 00 00 03 61 62 63");
  EXPECT_EQ(encode(Bytes::copy("abc")), abc);
  EXPECT_EQ(encode(std::string("abc")), abc);
  // Chunk boundaries of a lazy byte string are not written, only the total length and the bytes.
  EXPECT_EQ(encode(platform::LazyBytes::fromChunks({Bytes::copy("ab"), Bytes::copy("c")})), abc);
  EXPECT_EQ(decode<Bytes>(abc).right(), Bytes::copy("abc"));
  EXPECT_EQ(decode<std::string>(abc).right(), "abc");
  // It therefore reads back as one chunk, however it was divided when written.
  EXPECT_EQ(decode<platform::LazyBytes>(abc).right().chunks().size(), 1u);
  const Bytes negative = hex("FF FF FF FF FF FF FF FF");
  // The three byte-string types share one length frame, so a length of -1 fails with the same text
  // for each.
  const std::string negMsg = failed("getBytes: negative length requested");
  EXPECT_EQ(decode<Bytes>(negative).left(), negMsg);
  EXPECT_EQ(decode<platform::LazyBytes>(negative).left(), negMsg);
  EXPECT_EQ(decode<std::string>(negative).left(), negMsg);
  EXPECT_EQ(decode<Bytes>(hex("00 00 00 00 00 00 00 05 61 62")).left(), kTooFew);

  const Bytes zero = hex("00 00 00 00 00 00 00 00");
  EXPECT_EQ(encode(platform::OrdSet<W>()), zero);
  EXPECT_EQ(encode(platform::IntMap<W>()), zero);
  EXPECT_EQ(encode(platform::IntSet()), zero);
  EXPECT_EQ(encode(platform::Seq<W>()), zero);
  // Members of an IntSet are written as 8-byte signed numbers in ascending order, so -1 comes
  // before 2.
  EXPECT_EQ(encode(platform::IntSet{2, -1}),
            hex("00 00 00 00 00 00 00 02 FF FF FF FF FF FF FF FF 00 00 00 00 00 00 00 02"));
  EXPECT_EQ(encode(std::set<W>{3, 1, 2}), hex("00 00 00 00 00 00 00 03 01 02 03"));
  EXPECT_EQ(encode(std::map<W, W>{{2, 20}, {1, 10}}), hex("00 00 00 00 00 00 00 02 01 0A 02 14"));
  using MW = std::map<W, W>;
  EXPECT_EQ(decode<MW>(hex("00 00 00 00 00 00 00 03 02 14 01 0A 02 1E")).right(), (MW{{1, 10}, {2, 30}}));
  using Tr = platform::Tree<W>;
  EXPECT_EQ(encode(Tr(7, {Tr(8)})), hex("07 00 00 00 00 00 00 00 01 08 00 00 00 00 00 00 00 00"));
  using A = platform::Array<long long, W>;
  // The bounds 0 and 2 in 8 bytes each, the count 3, then one byte per element.
  const Bytes arr = hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00 03 05 06 07");
  EXPECT_EQ(encode(A::listArray({0, 2}, std::vector<W>{5, 6, 7})), arr);
  EXPECT_EQ(decode<A>(arr).right(), (A::listArray({0, 2}, std::vector<W>{5, 6, 7})));
  using PA = platform::Array<std::pair<W, W>, W>;
  // With pairs as indices the range from (0, 0) to (1, 1) has 2 x 2 = 4 positions. The bounds are
  // written as two pairs, hence the four leading bytes.
  const PA pa = PA::listArray({{0, 0}, {1, 1}}, std::vector<W>{1, 2, 3, 4});
  EXPECT_EQ(encode(pa), hex("00 00 01 01 00 00 00 00 00 00 00 04 01 02 03 04"));
  EXPECT_EQ(decode<PA>(encode(pa)).right(), pa);
  using UA = platform::UArray<long long, W>;
  // An empty array keeps the bounds it was given, here 0 and -1, with the count 0.
  EXPECT_EQ(encode(UA::listArray({0, -1}, std::vector<W>{})),
            hex("00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF 00 00 00 00 00 00 00 00"));
}

// A value of nested containers decodes the same however its input is cut,
// and a suspended decode can be resumed more than once.
TEST(SerializeContainers, VariantDirectFormsAgreeWithGeneral) {
  // A variant of direct types writes and reads in place: the bytes of put,
  // and on every input the outcome of the general decoder (the direct read
  // gives way to it on a short input or a tag out of range).
  using W = std::uint8_t;
  using V3 = std::variant<W, std::string, std::vector<W>>;
  // Without the direct forms the comparisons below would only set the general path against itself.
  static_assert(DirectWrite<V3> && DirectRead<V3>);
  for (const V3& v : {V3(W{7}), V3(std::string("ab")), V3(std::vector<W>{1, 2}), V3(std::in_place_index<2>)})
    EXPECT_EQ(encode(v), runPut(Serialize<V3>::put(v)));
  // Only the index or the failure text is compared here; the decoded value itself is checked at
  // the end of the test.
  const auto outcome = [](const platform::Either<std::string, V3>& e) {
    return e.isRight() ? "index " + std::to_string(e.right().index()) : e.left();
  };
  // Three alternatives have the tags 00 to 02 in one byte, so 03 and FF are out of range. The
  // other failing inputs stop before the tag, right after it, or inside a string that claims 5
  // bytes and has one.
  for (const char* b : {"00 07", "01 00 00 00 00 00 00 00 01 61", "02 00 00 00 00 00 00 00 00", "03 07", "FF", "00",
                        "01 00 00 00 00 00 00 00 05 61", ""})
    EXPECT_EQ(outcome(decode<V3>(hex(b))), outcome(runGet(Serialize<V3>::get(), hex(b)))) << b;
  EXPECT_EQ(decode<V3>(hex("02 00 00 00 00 00 00 00 01 05")).right(), V3(std::vector<W>{5}));
}

TEST(SerializeContainers, IncrementalInput) {
  using Value = std::vector<std::pair<std::string, std::vector<std::optional<std::int32_t>>>>;
  // Mixes variable and fixed widths: strings, an empty inner list, an absent optional and a
  // negative number. The encoding is 79 bytes long.
  const Value v = {{"alpha", {1, std::nullopt, -3}}, {"", {}}, {"be", {std::int32_t{1} << 30}}};
  const Bytes b = encode(v);
  const Get<Value> g = Serialize<Value>::get();
  // The upper bound is included, so the last round hands over the whole input as the first chunk.
  for (std::size_t i = 0; i <= b.size(); ++i) {
    Result<Value> r = fedInTwo(g, b, i);
    ASSERT_TRUE(r.isDone()) << "cut at " << i;
    EXPECT_EQ(r.value(), v);
  }
  Result<Value> r = byteByByte(g, b);
  ASSERT_TRUE(r.isDone());
  EXPECT_EQ(r.value(), v);
  // The first cut, after 5 bytes, falls inside the outer count; the second, after 12, inside the
  // length of "alpha".
  EXPECT_EQ(decodeLazy<Value>(platform::LazyBytes::fromChunks({b.take(5), b.slice(5, 7), b.drop(12)})).right(), v);

  // Resumed twice from one suspension, with different continuations.
  const Result<Value> half = runGetPartial(g, b.take(b.size() / 2));
  ASSERT_TRUE(half.isPartial());
  // One suspended result is fed three times. The failing feed stands between the two good ones, to
  // show that ending one continuation does not disturb another.
  const Result<Value> done = half.feed(b.drop(b.size() / 2));
  const Result<Value> cut = half.feed(Bytes());
  const Result<Value> again = half.feed(b.drop(b.size() / 2));
  ASSERT_TRUE(done.isDone());
  EXPECT_EQ(done.value(), v);
  EXPECT_TRUE(cut.isFail());
  EXPECT_EQ(cut.message(), kTooFew);
  ASSERT_TRUE(again.isDone());
  EXPECT_EQ(again.value(), v);
  // A truncated list suspends until the last byte, then fails on end of input.
  Result<Value> shortInput = runGetPartial(g, b.take(b.size() - 1));
  // One byte is missing, so the decoder must wait and not fail early. Only the empty feed turns
  // that into an error.
  EXPECT_TRUE(shortInput.isPartial());
  EXPECT_EQ(shortInput.feed(Bytes()).message(), kTooFew);
}

TEST(SerializeContainers, DeepTreesAndLongLists) {
  // 50000 levels: read, written and freed without native recursion.
  using Tr = platform::Tree<std::uint8_t>;
  const int depth = 50000;
  Tr t(0);
  // Builds from the leaf outwards: each step makes the tree so far the only child of a new root.
  // The values wrap at 256, which does not matter for the comparison.
  for (int i = 1; i < depth; ++i) t = Tr(static_cast<std::uint8_t>(i), {t});
  const Bytes b = encode(t);
  // Each node is one value byte and an 8-byte child count, 9 bytes in total.
  EXPECT_EQ(b.size(), static_cast<std::size_t>(depth) * 9);
  auto back = decode<Tr>(b);
  ASSERT_TRUE(back.isRight());
  EXPECT_EQ(back.right(), t);
  EXPECT_EQ(runPutLazy(Serialize<Tr>::put(t)).size(), b.size());

  std::vector<std::int64_t> xs(100000);
  for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = static_cast<std::int64_t>(i * 7);
  const Bytes lb = encode(xs);
  // The general list writer and reader must match the Serialize forms on a long list as well.
  EXPECT_EQ(runPut(putListOf(&Serialize<std::int64_t>::put, xs)), lb);
  EXPECT_EQ(runGet(getListOf(getInt64be()), lb).right(), xs);
  EXPECT_EQ(decodeLazy<std::vector<std::int64_t>>(runPutLazy(Serialize<std::vector<std::int64_t>>::put(xs))).right(), xs);
}

// The direct writers chunk their output as the general writers do: long
// byte strings spliced as chunks of their own, fixed-width values whole.
TEST(SerializeContainers, DirectPutChunksAsGeneral) {
  std::vector<Bytes> xs;
  // Lengths from 1 to 20000 bytes mix strings that lie well below, close to and far above the
  // 4080-byte first chunk seen at the end of this test.
  for (std::size_t n : {3u, 9000u, 4070u, 20000u, 1u}) xs.push_back(Bytes::generate(n, [n](std::uint8_t* p) {
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(i);
  }));
  auto sizes = [](const platform::LazyBytes& b) {
    std::vector<std::size_t> out;
    for (const Bytes& c : b.chunks()) out.push_back(c.size());
    return out;
  };
  const platform::LazyBytes direct = runPutLazy(Serialize<std::vector<Bytes>>::put(xs));
  const platform::LazyBytes general = runPutLazy(putListOf(&Serialize<Bytes>::put, xs));
  EXPECT_EQ(direct.toStrict(), general.toStrict());
  // Equal bytes are not enough: the chunk boundaries must fall in the same places too.
  EXPECT_EQ(sizes(direct), sizes(general));
  EXPECT_EQ(encode(xs), general.toStrict());
  EXPECT_EQ(decode<std::vector<Bytes>>(encode(xs)).right(), xs);
  // Lazy output of a long list is made as it is consumed: the first chunk
  // comes before the rest is written.
  std::vector<std::uint64_t> many(100000, 7);
  const platform::LazyBytes lazy = encodeLazy(many);
  auto first = lazy.uncons();
  ASSERT_TRUE(first.has_value());
  // 4080 is the 8-byte count and 509 whole values of 8 bytes, so no value is split between chunks.
  EXPECT_EQ(first->first.size(), 4080u);
  EXPECT_EQ(lazy.toStrict(), encode(many));
}

namespace {
// A type with no default value, for arrays that cannot be filled in place.
struct Tagged8 {
  // Declaring this constructor removes the default one, so an array of Tagged8 cannot be made
  // first and filled afterwards.
  explicit Tagged8(std::uint8_t v) : value(v) {}
  std::uint8_t value;
  friend bool operator==(const Tagged8&, const Tagged8&) = default;
};
}  // namespace

// Written through the general writer and reader only (no direct forms).
template <>
struct brickle::Serialize<Tagged8> {
  static Put put(const Tagged8& x) { return putWord8(x.value); }
  static Get<Tagged8> get() {
    return getWord8().map([](std::uint8_t v) { return Tagged8(v); });
  }
};

TEST(SerializeContainers, FixedSizeArrays) {
  using W = std::uint8_t;
  // N elements, no count: an array is written as a tuple of its elements.
  EXPECT_EQ(encode(std::array<W, 3>{1, 2, 3}), hex("01 02 03"));
  EXPECT_EQ(encode(std::array<W, 3>{1, 2, 3}), encode(std::tuple<W, W, W>(1, 2, 3)));
  EXPECT_EQ(encode(std::array<W, 0>{}), Bytes());
  // Doubles are written as their IEEE bit patterns: 1.0 starts with 3F F0, and -2.0 with C0 00
  // because its sign bit is set.
  EXPECT_EQ(encode(std::array<double, 2>{1.0, -2.0}), hex("3F F0 00 00 00 00 00 00 C0 00 00 00 00 00 00 00"));
  EXPECT_EQ(encode(std::array<std::string, 2>{"a", ""}),
            hex("00 00 00 00 00 00 00 01 61 00 00 00 00 00 00 00 00"));
  EXPECT_EQ(encode(std::vector<std::array<W, 2>>{{1, 2}, {3, 4}}), hex("00 00 00 00 00 00 00 02 01 02 03 04"));
  // The fourth byte is left unread: decode succeeds once the value is complete and does not
  // require the input to be used up.
  EXPECT_EQ((decode<std::array<W, 3>>(hex("01 02 03 04")).right()), (std::array<W, 3>{1, 2, 3}));
  EXPECT_EQ((decode<std::array<W, 0>>(Bytes()).right()), (std::array<W, 0>{}));
  EXPECT_EQ((decode<std::array<W, 3>>(hex("01 02")).left()), kTooFew);
  // The first bool is valid and the second is not; the message names the offending byte.
  EXPECT_EQ((decode<std::array<bool, 2>>(hex("01 07")).left()), failed("Invalid Bool encoding 7"));
  // The general reader and writer alone (elements with no direct forms),
  // and elements that have no default value.
  using T8 = std::array<Tagged8, 3>;
  const T8 t8{Tagged8(7), Tagged8(8), Tagged8(9)};
  EXPECT_EQ(encode(t8), hex("07 08 09"));
  EXPECT_EQ(runPutLazy(Serialize<T8>::put(t8)).toStrict(), hex("07 08 09"));
  EXPECT_EQ(decode<T8>(hex("07 08 09")).right(), t8);
  EXPECT_EQ(decode<T8>(hex("07 08")).left(), kTooFew);

  // Cut anywhere, a long array suspends and resumes; both paths agree.
  std::array<std::int32_t, 1000> big{};
  // The largest product, 999 x 1000003 = 999002997, fits in 32 bits, so the cast loses nothing.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::int32_t>(i * 1000003) - 7;
  const Bytes b = encode(big);
  ASSERT_EQ(b.size(), 4000u);
  EXPECT_EQ(runPut(Serialize<decltype(big)>::put(big)), b);
  EXPECT_EQ(runPutLazy(Serialize<decltype(big)>::put(big)).toStrict(), b);
  const Get<decltype(big)> g = Serialize<decltype(big)>::get();
  // Cuts 1 and 3 fall inside the first 4-byte element, 2001 inside the element at index 500, and
  // 3999 just before the last byte. 0 and 4000 put the whole input on one side.
  for (std::size_t i : {0u, 1u, 3u, 2001u, 3999u, 4000u}) {
    Result<decltype(big)> r = fedInTwo(g, b, i);
    ASSERT_TRUE(r.isDone()) << "cut at " << i;
    EXPECT_EQ(r.value(), big);
  }
  EXPECT_EQ(byteByByte(g, b).value(), big);
  EXPECT_EQ(decodeLazy<decltype(big)>(platform::LazyBytes::fromChunks({b.take(10), b.drop(10)})).right(), big);

  // Arrays of elements that take no input share the decode's limit: a list
  // of 2^11 arrays of 2^10 units is 2^21 elements from 8 bytes.
  using Units = std::array<Unit, 1024>;
  const std::string refused = failed("too many elements that take no input");
  // 2048 arrays of 1024 units are 2^21 elements, twice the limit of 2^20. Three arrays are 3072
  // and pass.
  EXPECT_EQ(decode<std::vector<Units>>(counts({2048})).left(), refused);
  EXPECT_EQ(runGet(Serialize<std::vector<Units>>::get(), counts({2048})).left(), refused);
  EXPECT_EQ(decode<std::vector<Units>>(counts({3})).right().size(), 3u);
}

TEST(SerializeContainers, OtherStandardTypes) {
  using W = std::uint8_t;
  const Bytes three = hex("00 00 00 00 00 00 00 03 01 02 03");
  // Deques and lists are lists: the same bytes as a vector.
  EXPECT_EQ(encode(std::deque<W>{1, 2, 3}), three);
  EXPECT_EQ(encode(std::list<W>{1, 2, 3}), three);
  EXPECT_EQ(runPutLazy(Serialize<std::list<W>>::put(std::list<W>{1, 2, 3})).toStrict(), three);
  EXPECT_EQ(decode<std::deque<W>>(three).right(), (std::deque<W>{1, 2, 3}));
  EXPECT_EQ(decode<std::list<W>>(three).right(), (std::list<W>{1, 2, 3}));
  EXPECT_EQ(runGet(Serialize<std::list<W>>::get(), three).right(), (std::list<W>{1, 2, 3}));
  // The ordering greater is the byte 02. Its Serialize has no direct write or read, so this list
  // goes through the general writer.
  EXPECT_EQ(encode(std::list<std::strong_ordering>{std::strong_ordering::greater}), hex("00 00 00 00 00 00 00 01 02"));
  EXPECT_EQ(decode<std::deque<bool>>(hex("00 00 00 00 00 00 00 02 01 00")).right(), (std::deque<bool>{true, false}));
  EXPECT_EQ(decode<std::list<W>>(hex("00 00 00 00 00 00 00 03 01 02")).left(), kTooFew);

  // Unordered sets and maps: the count, then the elements; a later equal
  // element replaces an earlier one.
  EXPECT_EQ(encode(std::unordered_set<W>{5}), hex("00 00 00 00 00 00 00 01 05"));
  EXPECT_EQ(encode(std::unordered_map<W, W>{{1, 10}}), hex("00 00 00 00 00 00 00 01 01 0A"));
  EXPECT_EQ(runPut(Serialize<std::unordered_map<W, W>>::put({{1, 10}})), hex("00 00 00 00 00 00 00 01 01 0A"));
  using US = std::unordered_set<W>;
  using UM = std::unordered_map<W, W>;
  EXPECT_EQ(decode<US>(hex("00 00 00 00 00 00 00 04 03 01 03 02")).right(), (US{1, 2, 3}));
  EXPECT_EQ(decode<UM>(hex("00 00 00 00 00 00 00 03 02 14 01 0A 02 1E")).right(), (UM{{1, 10}, {2, 30}}));
  const UM many = [] {
    UM m;
    // The keys 0 to 199 are distinct, so the map has 200 entries. The values wrap at 256, for
    // example 199 x 3 = 597 becomes 85.
    for (int i = 0; i < 200; ++i) m.emplace(static_cast<W>(i), static_cast<W>(i * 3));
    return m;
  }();
  EXPECT_EQ(decode<UM>(encode(many)).right(), many);
  // An 8-byte count, then 200 entries of one key byte and one value byte.
  EXPECT_EQ(encode(many).size(), 8u + 400u);

  // Complex numbers: the real part, then the imaginary part.
  EXPECT_EQ(encode(std::complex<double>(1.0, -2.0)), hex("3F F0 00 00 00 00 00 00 C0 00 00 00 00 00 00 00"));
  EXPECT_EQ(encode(std::complex<float>(1.0f, 0.5f)), hex("3F 80 00 00 3F 00 00 00"));
  EXPECT_EQ(runPut(Serialize<std::complex<float>>::put({1.0f, 0.5f})), hex("3F 80 00 00 3F 00 00 00"));
  EXPECT_EQ(decode<std::complex<float>>(hex("3F 80 00 00 3F 00 00 00")).right(), std::complex<float>(1.0f, 0.5f));
  EXPECT_EQ(runGet(Serialize<std::complex<float>>::get(), hex("3F 80 00 00 3F 00 00 00")).right(),
            std::complex<float>(1.0f, 0.5f));
  // Five bytes hold the whole real part but only one byte of the imaginary part.
  EXPECT_EQ(decode<std::complex<float>>(hex("3F 80 00 00 3F")).left(), kTooFew);

  // The units and the short tuples: nothing, and the element alone.
  EXPECT_EQ(encode(nullptr), Bytes());
  EXPECT_EQ(encode(std::tuple<>()), Bytes());
  EXPECT_EQ(encode(std::tuple<W>(7)), hex("07"));
  // Elements that write nothing leave only the count, which is then the sole record of how many
  // there were.
  EXPECT_EQ(encode(std::vector<std::nullptr_t>(2)), hex("00 00 00 00 00 00 00 02"));
  EXPECT_EQ(decode<std::tuple<W>>(hex("07")).right(), std::tuple<W>(7));
  EXPECT_EQ(runGet(Serialize<std::tuple<W>>::get(), hex("07")).right(), std::tuple<W>(7));
  EXPECT_TRUE(decode<std::tuple<>>(Bytes()).isRight());
  EXPECT_TRUE(decode<std::nullptr_t>(Bytes()).isRight());
  EXPECT_EQ(decode<std::vector<std::tuple<>>>(hex("00 00 00 00 00 00 00 02")).right().size(), 2u);

  // System clock times: the tick count in its own type's form.
  using namespace std::chrono;
  const sys_time<nanoseconds> t{nanoseconds(1)};
  EXPECT_EQ(encode(t), hex("00 00 00 00 00 00 00 01"));
  // One day before the epoch is the count -1. The day count takes 8 bytes here.
  EXPECT_EQ(encode(sys_days(days(-1))), hex("FF FF FF FF FF FF FF FF"));
  using Hours32 = sys_time<duration<std::int32_t, std::ratio<3600>>>;
  // The count type sets the width: a 32-bit count takes 4 bytes. The period of 3600 seconds is
  // part of the type and does not appear in the bytes.
  EXPECT_EQ(encode(Hours32(Hours32::duration(-1))), hex("FF FF FF FF"));
  EXPECT_EQ(runPut(Serialize<Hours32>::put(Hours32(Hours32::duration(-1)))), hex("FF FF FF FF"));
  // Hexadecimal 4E20 is 20000, read here as hours and below, from 8 bytes, as days.
  EXPECT_EQ(decode<Hours32>(hex("00 00 4E 20")).right(), Hours32(Hours32::duration(20000)));
  EXPECT_EQ(decode<sys_days>(hex("00 00 00 00 00 00 4E 20")).right(), sys_days(days(20000)));
  EXPECT_EQ(runGet(Serialize<sys_seconds>::get(), hex("FF FF FF FF FF FF FF FE")).right(), sys_seconds(seconds(-2)));
  // Two bytes are too few for the 8-byte count of seconds.
  EXPECT_EQ(decode<sys_seconds>(hex("00 00")).left(), kTooFew);
}
