#include <platform/text/sink.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using platform::Bytes;
using platform::LazyBytes;
using platform::Sink;

namespace {

std::vector<std::uint8_t> joined(const std::vector<Bytes>& cs) { return Bytes::concat(cs).toVector(); }

template <class F>
std::vector<std::uint8_t> written(F&& f) {
  Sink s;
  f(s);
  return s.finishStrict().toVector();
}

using V = std::vector<std::uint8_t>;

}  // namespace

TEST(SinkTest, FixedWidthLayouts) {
  EXPECT_EQ(written([](Sink& s) { s.writeBe<std::uint16_t>(0x0102); }), (V{0x01, 0x02}));
  EXPECT_EQ(written([](Sink& s) { s.writeLe<std::uint16_t>(0x0102); }), (V{0x02, 0x01}));
  EXPECT_EQ(written([](Sink& s) { s.writeBe<std::uint32_t>(0x01020304); }), (V{1, 2, 3, 4}));
  EXPECT_EQ(written([](Sink& s) { s.writeLe<std::uint32_t>(0x01020304); }), (V{4, 3, 2, 1}));
  EXPECT_EQ(written([](Sink& s) { s.writeBe<std::uint64_t>(1); }), (V{0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(written([](Sink& s) { s.writeBe<std::int8_t>(-1); }), (V{0xFF}));
  EXPECT_EQ(written([](Sink& s) { s.writeBe<std::int16_t>(-2); }), (V{0xFF, 0xFE}));
  EXPECT_EQ(written([](Sink& s) { s.writeLe<std::int32_t>(-2); }), (V{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(written([](Sink& s) { s.writeBe(std::numeric_limits<std::int64_t>::min()); }),
            (V{0x80, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(written([](Sink& s) { s.writeLe<std::int64_t>(-2); }),
            (V{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(written([](Sink& s) { s.writeBe(1.0); }), (V{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(written([](Sink& s) { s.writeLe(-2.0f); }), (V{0, 0, 0, 0xC0}));
  EXPECT_EQ(written([](Sink& s) { s.writeBe(-0.0); }), (V{0x80, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(written([](Sink& s) { s.writeBe(std::numeric_limits<double>::infinity()); }),
            (V{0x7F, 0xF0, 0, 0, 0, 0, 0, 0}));
  // Host order is the machine's own.
  const std::uint32_t probe = 0x01020304;
  V native(4);
  std::memcpy(native.data(), &probe, 4);
  EXPECT_EQ(written([&](Sink& s) { s.writeHost(probe); }), native);
  EXPECT_EQ(written([](Sink& s) { s.writeHost<unsigned long long>(5); }).size(), 8u);
}

// Whatever the chunk size, the output bytes are the same, chunks are never
// empty and no fixed-width value straddles a chunk boundary.
TEST(SinkTest, FixedWidthValuesNeverSplit) {
  struct Item {
    int width;  // 1, 2, 4, 8; 0 = a run of bytes that may be split
    std::uint64_t value;
  };
  std::vector<Item> items;
  for (int i = 0; i < 60; ++i) {
    const int widths[] = {1, 2, 4, 8, 0, 8, 2, 4};
    items.push_back({widths[i % 8], 0x0102030405060708ULL * static_cast<std::uint64_t>(i + 1)});
  }
  const Bytes run = Bytes::copy("0123456789");
  auto writeAll = [&](Sink& s, std::vector<std::pair<std::uint64_t, int>>* spans) {
    for (const Item& it : items) {
      if (spans && it.width) spans->push_back({s.size(), it.width});
      switch (it.width) {
        case 1: s.writeBe(static_cast<std::uint8_t>(it.value)); break;
        case 2: s.writeLe(static_cast<std::uint16_t>(it.value)); break;
        case 4: s.writeBe(static_cast<std::uint32_t>(it.value)); break;
        case 8: s.writeLe(it.value); break;
        default: s.append(run); break;
      }
    }
  };
  Sink ref(1 << 20);
  writeAll(ref, nullptr);
  const V expected = ref.finishStrict().toVector();
  for (std::size_t chunk = 1; chunk <= 24; ++chunk) {
    Sink s(chunk);
    std::vector<std::pair<std::uint64_t, int>> spans;
    writeAll(s, &spans);
    const auto cs = s.finishChunks();
    ASSERT_EQ(joined(cs), expected) << chunk;
    std::vector<std::uint64_t> boundaries;
    std::uint64_t off = 0;
    for (const Bytes& c : cs) {
      ASSERT_FALSE(c.empty());
      EXPECT_LE(c.size(), std::max<std::size_t>(chunk, 8));
      off += c.size();
      boundaries.push_back(off);
    }
    for (auto [start, w] : spans)
      for (std::uint64_t b : boundaries)
        EXPECT_FALSE(b > start && b < start + static_cast<std::uint64_t>(w))
            << "chunk size " << chunk << ": value at " << start << " split at " << b;
  }
}

TEST(SinkTest, ValueThatDoesNotFitStartsTheNextChunk) {
  Sink s(5);
  s.put(0xAA);
  s.put(0xBB);
  EXPECT_EQ(s.available(), 3u);
  s.writeBe<std::uint32_t>(0x01020304);
  const auto cs = s.finishChunks();
  ASSERT_EQ(cs.size(), 2u);
  EXPECT_EQ(cs[0].toVector(), (V{0xAA, 0xBB}));
  EXPECT_EQ(cs[1].toVector(), (V{1, 2, 3, 4}));
  // A value wider than the chunk size gets a buffer of its own size.
  Sink one(1);
  one.writeBe<std::uint64_t>(0x1122334455667788ULL);
  const auto c1 = one.finishChunks();
  ASSERT_EQ(c1.size(), 1u);
  EXPECT_EQ(c1[0].size(), 8u);
}

TEST(SinkTest, EnsureAndAdvance) {
  Sink s(8);
  std::uint8_t* p = s.ensure(6);
  std::memcpy(p, "abcdef", 6);
  s.advance(6);
  p = s.ensure(6);  // 2 free: a new chunk
  std::memcpy(p, "ghijkl", 6);
  s.advance(4);  // fewer bytes than ensured may be committed
  EXPECT_EQ(s.size(), 10u);
  const auto cs = s.finishChunks();
  ASSERT_EQ(cs.size(), 2u);
  EXPECT_EQ(cs[0].charView(), "abcdef");
  EXPECT_EQ(cs[1].charView(), "ghij");
}

TEST(SinkTest, RunsAreCopiedAcrossChunks) {
  Sink s(3);
  s.append(std::string_view("abcdefghij"));
  const auto cs = s.finishChunks();
  ASSERT_EQ(cs.size(), 4u);
  EXPECT_EQ(cs[0].charView(), "abc");
  EXPECT_EQ(cs[3].charView(), "j");
  // An empty run writes nothing and asks for no buffer.
  Sink e;
  e.append(Bytes());
  e.append(LazyBytes());
  e.append(std::string_view());
  e.flush();
  EXPECT_TRUE(e.finishChunks().empty());
  EXPECT_TRUE(e.finish().empty());
}

TEST(SinkTest, CopyOrSpliceAtTheLimit) {
  auto filled = [](std::size_t n) {
    return Bytes::generate(n, [n](std::uint8_t* p) {
      for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(i * 7);
    });
  };
  for (std::size_t n : {std::size_t{8160}, std::size_t{8161}}) {
    const Bytes b = filled(n);
    Sink s;
    s.put(1);
    s.append(b);
    s.put(2);
    const auto cs = s.finishChunks();
    bool spliced = false;
    for (const Bytes& c : cs) spliced |= c.sameStorage(b);
    EXPECT_EQ(spliced, n > 8160) << n;
    EXPECT_EQ(joined(cs), Bytes::concat({Bytes{1}, b, Bytes{2}}).toVector());
  }
  // Lazy input: each chunk by the same rule.
  const Bytes a = filled(10), big = filled(9000), c = filled(3);
  Sink s;
  s.append(LazyBytes::fromChunks({a, big, c}));
  const auto cs = s.finishChunks();
  std::size_t splicedCount = 0;
  for (const Bytes& x : cs) {
    splicedCount += x.sameStorage(big);
    EXPECT_FALSE(x.sameStorage(a) || x.sameStorage(c));
  }
  EXPECT_EQ(splicedCount, 1u);
  EXPECT_EQ(joined(cs), Bytes::concat({a, big, c}).toVector());
  EXPECT_EQ(joined(cs).size(), 9013u);
}

TEST(SinkTest, FlushAndSpliceEndTheChunk) {
  Sink s(100);
  s.append(std::string_view("ab"));
  s.flush();
  s.flush();  // nothing new: no empty chunk
  s.append(std::string_view("cd"));
  s.splice(Bytes::copy("XY"));
  s.append(std::string_view("ef"));
  const auto cs = s.finishChunks();
  ASSERT_EQ(cs.size(), 4u);
  EXPECT_EQ(cs[0].charView(), "ab");
  EXPECT_EQ(cs[1].charView(), "cd");
  EXPECT_EQ(cs[2].charView(), "XY");
  EXPECT_EQ(cs[3].charView(), "ef");
  // The bytes after a flush go on in the same buffer's free space.
  EXPECT_EQ(cs[1].data(), cs[0].data() + 2);
}

TEST(SinkTest, ConsumerAndTakeReadyStreamTheOutput) {
  std::vector<Bytes> got;
  Sink s(Sink::Options{4, 4, 8160}, [&](const Bytes& b) { got.push_back(b); });
  s.append(std::string_view("abcdefghij"));
  EXPECT_EQ(got.size(), 2u);  // full chunks leave at once
  EXPECT_TRUE(s.takeReady().empty());
  EXPECT_TRUE(s.finishChunks().empty());
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].charView(), "ij");

  Sink t(4);
  t.append(std::string_view("abcdefghij"));
  auto ready = t.takeReady();
  ASSERT_EQ(ready.size(), 2u);
  EXPECT_EQ(ready[1].charView(), "efgh");
  EXPECT_EQ(t.size(), 10u);
  EXPECT_EQ(t.finish().toStrict().charView(), "ij");
}

// A large output is made of chunks of the configured size; none is one
// large buffer.
TEST(SinkTest, LargeOutputStaysChunked) {
  Sink s(Sink::Options{4080, 32752, 8160});
  const Bytes piece = Bytes::copy(std::string(1000, 'x'));
  for (int i = 0; i < 3000; ++i) {
    s.append(piece);
    s.writeBe<std::uint32_t>(static_cast<std::uint32_t>(i));
  }
  EXPECT_EQ(s.size(), 3000u * 1004u);
  const LazyBytes out = s.finish();
  std::size_t maxChunk = 0, total = 0;
  out.forEachChunk([&](const Bytes& c) {
    maxChunk = std::max(maxChunk, c.size());
    total += c.size();
  });
  EXPECT_EQ(total, 3000u * 1004u);
  EXPECT_LE(maxChunk, 32752u);
  EXPECT_EQ(out.chunks().front().size() <= 4080, true);
}

// A contiguous sink: the bytes stay in one buffer as it grows (what a write
// ensured survives the growth), the strict output is that buffer, the lazy
// one its pieces of the cut size, and a splice or flush ends the buffer.
TEST(SinkTest, ContiguousSinkGrowsOneBuffer) {
  Sink::Options o{16, 16, 8160, true, 100};
  Sink s(o);
  std::string expect;
  for (int i = 0; i < 300; ++i) {
    const std::string piece = std::to_string(i) + ",";
    s.append(std::string_view(piece));
    s.writeBe<std::uint16_t>(0x4142);
    expect += piece + "AB";
  }
  EXPECT_EQ(s.size(), expect.size());
  EXPECT_TRUE(s.takeReady().empty());  // nothing cut while writing
  const Bytes whole = s.finishStrict();
  EXPECT_EQ(whole.charView(), expect);

  Sink t(o);
  t.append(std::string_view(expect));
  const auto cs = t.finishChunks();
  ASSERT_EQ(cs.size(), (expect.size() + 99) / 100);
  for (std::size_t i = 0; i + 1 < cs.size(); ++i) {
    EXPECT_EQ(cs[i].size(), 100u);
    EXPECT_EQ(cs[i + 1].data(), cs[i].data() + 100);  // cut from one buffer
  }
  EXPECT_EQ(joined(cs), V(expect.begin(), expect.end()));

  Sink u(o);
  u.append(std::string_view("ab"));
  u.append(Bytes::copy(std::string(9000, 'y')));  // into the open buffer
  u.splice(Bytes::copy(std::string(9000, 'x')));
  u.append(std::string_view("cd"));
  const auto us = u.finishChunks();
  ASSERT_EQ(us.size(), (9002u + 99) / 100 + 2);
  EXPECT_EQ(us[0].size(), 100u);
  EXPECT_EQ(us[us.size() - 2].size(), 9000u);
  EXPECT_EQ(us.back().charView(), "cd");
  EXPECT_EQ(Bytes::concat(us).size(), 18004u);

  // Moved with its buffer; the sink moved from starts over empty.
  Sink v = Sink::growing();
  v.append(std::string_view("abc"));
  Sink w = std::move(v);
  w.put('d');
  v.put('z');
  EXPECT_EQ(w.finishStrict().charView(), "abcd");
  EXPECT_EQ(v.finishStrict().charView(), "z");
}

// A contiguous sink over the caller's room: an output that ends there is
// copied out once (never left pointing into the room), a flush copies the
// chunk out and writing starts in the room again, an output that outgrows
// the room moves to one heap buffer of at least the size expected, and a
// sink moved from forgets the room.
TEST(SinkTest, ContiguousSinkStartsInTheCallersRoom) {
  std::uint8_t room[64];
  const auto outside = [&](const Bytes& b) { return b.data() + b.size() <= room || b.data() >= room + sizeof room; };
  Sink::Options o{16, 16, 8160, true, 100};
  o.scratch = room;
  o.scratchSize = sizeof room;

  Sink a(o);
  a.append(std::string_view("hello"));
  const Bytes strict = a.finishStrict();
  EXPECT_EQ(strict.charView(), "hello");
  EXPECT_TRUE(outside(strict));
  a.append(std::string_view("again"));  // the room once more
  Bytes chunk;
  {
    const LazyBytes lazy = a.finish();
    ASSERT_EQ(lazy.chunks().size(), 1u);
    chunk = lazy.chunks().front();
  }
  EXPECT_EQ(chunk.charView(), "again");  // outlives its lazy bytes
  EXPECT_TRUE(outside(chunk));
  EXPECT_TRUE(a.finish().empty());
  EXPECT_TRUE(a.finishStrict().empty());

  Sink b(o);
  b.append(std::string_view("ab"));
  b.flush();
  b.append(std::string_view("cd"));
  const auto bs = b.finishChunks();
  ASSERT_EQ(bs.size(), 2u);
  EXPECT_EQ(bs[0].charView(), "ab");
  EXPECT_EQ(bs[1].charView(), "cd");
  EXPECT_TRUE(outside(bs[0]) && outside(bs[1]));

  // Out of the room, into a buffer of the size expected: no growth after.
  o.expect = 1000;
  Sink c(o);
  std::string expect;
  for (int i = 0; i < 10; ++i) {
    c.append(std::string_view("0123456789"));
    c.writeBe<std::uint16_t>(0x4142);
    expect += "0123456789AB";
  }
  ASSERT_GT(expect.size(), sizeof room);
  EXPECT_GE(c.available(), 1000 - expect.size());
  const std::uint8_t* at = c.ensure(1);
  while (expect.size() < 999) {
    c.put('x');
    expect += 'x';
  }
  EXPECT_EQ(c.ensure(1), at + (999 - 120));
  const Bytes grown = c.finishStrict();
  EXPECT_EQ(grown.charView(), expect);
  EXPECT_TRUE(outside(grown));

  // A long strict string is copied in, the output stays one piece.
  Sink d(o);
  d.append(std::string_view("ab"));
  d.append(Bytes::copy(std::string(9000, 'y')));
  const auto ds = d.finishChunks();
  ASSERT_EQ(ds.size(), (9002u + 99) / 100);
  EXPECT_EQ(Bytes::concat(ds).charView(), "ab" + std::string(9000, 'y'));

  Sink e(o);
  e.append(std::string_view("abc"));
  Sink f = std::move(e);
  e.append(std::string_view("zz"));
  f.put('d');
  EXPECT_EQ(f.finishStrict().charView(), "abcd");
  EXPECT_EQ(e.finishStrict().charView(), "zz");
}

// With a consumer, a contiguous sink hands over its chunks as they fill.
TEST(SinkTest, ContiguousSinkWithConsumerStreams) {
  std::vector<Bytes> got;
  Sink s(Sink::Options{64, 64, 8160, true, 65536}, [&](const Bytes& b) { got.push_back(b); });
  for (int i = 0; i < 100; ++i) s.append(std::string_view("0123456789"));
  EXPECT_GE(got.size(), 10u);
  s.finishChunks();
  std::size_t total = 0;
  for (const Bytes& b : got) total += b.size();
  EXPECT_EQ(total, 1000u);
}
