#include <platform/text/bytes.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace bytes_test {

using platform::Bytes;
using platform::LazyBytes;

TEST(BytesTest, ConstructionAndAccess) {
  const Bytes e;
  EXPECT_TRUE(e.empty());
  EXPECT_EQ(e.data(), nullptr);
  EXPECT_EQ(Bytes::copy(""), e);
  const Bytes b{1, 2, 0xFF};
  EXPECT_EQ(b.size(), 3u);
  EXPECT_EQ(b[2], 0xFF);
  EXPECT_EQ(b.toVector(), (std::vector<std::uint8_t>{1, 2, 0xFF}));
  EXPECT_EQ(Bytes::copy("\xC3\xA9").toVector(), (std::vector<std::uint8_t>{0xC3, 0xA9}));
  EXPECT_EQ(Bytes::copy("abc").charView(), "abc");
  std::vector<std::uint8_t> v(50, 7);
  const std::uint8_t* p = v.data();
  const Bytes a = Bytes::adopt(std::move(v));
  EXPECT_EQ(a.data(), p);
  const Bytes g = Bytes::generate(4, [](std::uint8_t* out) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(i);
  });
  EXPECT_EQ(g, (Bytes{0, 1, 2, 3}));
}

TEST(BytesTest, SlicesShareStorageAndClamp) {
  const Bytes b = Bytes::copy("hello world");
  const Bytes w = b.slice(6, 5);
  EXPECT_EQ(w.charView(), "world");
  EXPECT_EQ(w.data(), b.data() + 6);
  EXPECT_EQ(b.slice(6, 100).charView(), "world");
  EXPECT_TRUE(b.slice(11).empty());
  EXPECT_TRUE(b.slice(1000, 5).empty());
  EXPECT_EQ(b.take(5).charView(), "hello");
  EXPECT_EQ(b.drop(5).charView(), " world");
  auto [l, r] = b.splitAt(20);
  EXPECT_EQ(l, b);
  EXPECT_TRUE(r.empty());
  // A slice outlives the original handle.
  Bytes s;
  {
    Bytes tmp = Bytes::copy("temporary");
    s = tmp.drop(4);
  }
  EXPECT_EQ(s.charView(), "orary");
}

TEST(BytesTest, OrderIsUnsignedLexicographic) {
  const std::vector<Bytes> ascending = {Bytes{}, Bytes{0x00}, Bytes{0x00, 0x00}, Bytes{0x01},
                                        Bytes{0x7F}, Bytes{0x80}, Bytes{0x80, 0x00}, Bytes{0xFF}};
  for (std::size_t i = 0; i < ascending.size(); ++i)
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " " << j;
      EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " " << j;
    }
}

// Strings of every length up to past the inline limit, each held in a heap
// block of exactly its size (a read past either end is a sanitizer fault),
// against each other: equal, differing at each position in either
// direction (a byte below 0x80 against one above, zero against non-zero),
// and as proper prefixes. The order must be memcmp's then the length's.
TEST(BytesTest, OrderAndEqualityOfEveryLengthAgreeWithMemcmp) {
  struct Held {
    std::unique_ptr<std::uint8_t[]> p;
    std::size_t n;
    Bytes b;
  };
  auto hold = [](const std::vector<std::uint8_t>& v) {
    Held h{std::unique_ptr<std::uint8_t[]>(new std::uint8_t[v.size() ? v.size() : 1]), v.size(), Bytes()};
    std::copy(v.begin(), v.end(), h.p.get());
    h.b = Bytes(std::shared_ptr<const void>(), h.p.get(), h.n);
    return h;
  };
  auto want = [](const Held& a, const Held& b) {
    const std::size_t m = std::min(a.n, b.n);
    const int c = m ? std::memcmp(a.p.get(), b.p.get(), m) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    return a.n < b.n ? -1 : (a.n > b.n ? 1 : 0);
  };
  auto sign = [](std::strong_ordering o) { return o < 0 ? -1 : (o > 0 ? 1 : 0); };
  for (std::size_t n = 0; n <= 50; ++n) {
    std::vector<std::uint8_t> base(n);
    for (std::size_t i = 0; i < n; ++i) base[i] = static_cast<std::uint8_t>('a' + i % 26);
    std::vector<Held> xs;
    xs.push_back(hold(base));
    xs.push_back(hold(base));  // equal bytes, other storage
    for (std::size_t i = 0; i < n; ++i) {
      for (std::uint8_t d : {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
        std::vector<std::uint8_t> v = base;
        v[i] = d;
        xs.push_back(hold(v));
      }
    }
    for (std::size_t m : {std::size_t{0}, n / 2, n ? n - 1 : 0})
      xs.push_back(hold(std::vector<std::uint8_t>(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(m))));
    for (std::uint8_t d : {std::uint8_t{0x00}, std::uint8_t{0x61}, std::uint8_t{0xFF}}) {
      std::vector<std::uint8_t> v = base;
      v.push_back(d);
      xs.push_back(hold(v));
    }
    for (const Held& a : xs) {
      for (const Held& b : xs) {
        const int w = want(a, b);
        ASSERT_EQ(sign(a.b <=> b.b), w) << "n=" << n << " sizes " << a.n << " " << b.n;
        ASSERT_EQ(a.b == b.b, w == 0) << "n=" << n << " sizes " << a.n << " " << b.n;
        ASSERT_EQ(platform::detail::bytecmp::compare({a.p.get(), a.n}, {b.p.get(), b.n}) < 0, w < 0);
        if (a.n == b.n) {
          ASSERT_EQ(platform::detail::bytecmp::equal(a.p.get(), b.p.get(), a.n), w == 0);
        }
      }
    }
  }
  // A view and a longer view from the same start.
  const Bytes whole = Bytes::copy("abcdefghijklmnopqrstuvwxyz");
  EXPECT_LT(whole.take(9), whole);
  EXPECT_GT(whole, whole.take(25));
  EXPECT_EQ(whole.take(9) <=> whole.take(9), std::strong_ordering::equal);
  EXPECT_LT(Bytes(), whole);
}

// A byte string's owner is counted once whatever the copies: a user's
// shared owner is kept by one node of the byte string's own (its count rises
// by one, not once a copy), and goes with the last copy or slice.
TEST(BytesTest, ASharedOwnerIsKeptOnceAndGoesWithTheLastCopy) {
  auto buf = std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3, 4});
  std::weak_ptr<std::vector<std::uint8_t>> seen = buf;
  {
    const Bytes b(std::shared_ptr<const void>(buf), buf->data(), buf->size());
    EXPECT_EQ(buf.use_count(), 2);
    std::vector<Bytes> copies(5, b);
    const Bytes tail = copies[2].drop(1);
    EXPECT_EQ(buf.use_count(), 2);
    buf.reset();
    copies.clear();
    EXPECT_FALSE(seen.expired());
    EXPECT_EQ(tail, (Bytes{2, 3, 4}));
    EXPECT_EQ(b.take(2), (Bytes{1, 2}));
  }
  EXPECT_TRUE(seen.expired());
  // No bytes, or no owner (the caller keeps the memory): nothing is kept.
  const std::uint8_t fixed[2] = {7, 8};
  auto other = std::make_shared<int>(1);
  EXPECT_TRUE(Bytes(std::shared_ptr<const void>(other), fixed, 0).empty());
  EXPECT_EQ(other.use_count(), 1);
  EXPECT_EQ(Bytes(std::shared_ptr<const void>(), fixed, 2), (Bytes{7, 8}));
}

// The owners' contract (detail::BytesOwner): a counted owner is freed with
// its last reference; a pinned one never; a borrower's references count
// nothing, and a copy of one counts the lender and outlives the borrower.
TEST(BytesTest, OwnersCountPinAndLend) {
  using platform::detail::BytesOwner;
  using platform::detail::OwnerRef;
  struct Counted : BytesOwner {
    int* freed;
    explicit Counted(int* f) : freed(f) { free = &release; }
    static void release(BytesOwner* o) noexcept {
      auto* c = static_cast<Counted*>(o);
      ++*c->freed;
      delete c;
    }
  };
  const std::uint8_t text[3] = {'a', 'b', 'c'};
  int freed = 0;
  auto* lender = new Counted(&freed);
  OwnerRef held = OwnerRef::adopt(lender);  // the borrower's maker's count
  Bytes copy;
  {
    auto borrower = std::make_unique<BytesOwner>();
    borrower->rc.store(BytesOwner::borrowing(lender));
    std::vector<Bytes> lent;
    for (int i = 0; i < 4; ++i) lent.emplace_back(OwnerRef::adopt(borrower.get()), text, 3);
    EXPECT_EQ(lender->rc.load(), 1u);  // the views count nothing
    copy = lent[1];                   // counts the lender
    EXPECT_EQ(lender->rc.load(), 2u);
    Bytes copyOfCopy = copy.slice(1);
    EXPECT_EQ(lender->rc.load(), 3u);
    lent.clear();  // drops that give nothing back
    EXPECT_EQ(lender->rc.load(), 3u);
  }  // the borrower is gone: its copies refer to the lender
  EXPECT_EQ(lender->rc.load(), 2u);
  EXPECT_EQ(copy, (Bytes{'a', 'b', 'c'}));
  Bytes last = copy;
  copy = Bytes();
  EXPECT_EQ(freed, 0);
  held = OwnerRef();  // the maker's count goes first
  EXPECT_EQ(freed, 0);
  last = Bytes();
  EXPECT_EQ(freed, 1);

  BytesOwner pinned;
  pinned.rc.store(platform::detail::pinnedCount);
  {
    const Bytes p(OwnerRef::adopt(&pinned), text, 3);
    const Bytes q = p;
    EXPECT_EQ(q.size(), 3u);
  }
  EXPECT_EQ(pinned.rc.load(), platform::detail::pinnedCount);
}

TEST(BytesTest, Concatenation) {
  const Bytes a{1, 2}, b{3};
  EXPECT_EQ(a + b, (Bytes{1, 2, 3}));
  EXPECT_TRUE((a + Bytes()).sameStorage(a));
  EXPECT_EQ(Bytes::concat({a, Bytes(), b, a}), (Bytes{1, 2, 3, 1, 2}));
  EXPECT_TRUE(Bytes::concat({Bytes(), b}).sameStorage(b));  // one piece: no copy
  EXPECT_TRUE(Bytes::concat(std::vector<Bytes>{}).empty());
}

TEST(LazyBytesTest, ChunksDropEmptyPieces) {
  const LazyBytes l = LazyBytes::fromChunks({Bytes{1}, Bytes(), Bytes{2, 3}, Bytes()});
  const auto cs = l.chunks();
  ASSERT_EQ(cs.size(), 2u);
  EXPECT_EQ(cs[1], (Bytes{2, 3}));
  EXPECT_EQ(l.size(), 3u);
  EXPECT_EQ(l.toStrict(), (Bytes{1, 2, 3}));
  EXPECT_TRUE(LazyBytes(Bytes()).empty());
  EXPECT_TRUE(LazyBytes::cons(Bytes(), LazyBytes()).empty());
  EXPECT_EQ(LazyBytes::cons(Bytes{9}, l).toStrict(), (Bytes{9, 1, 2, 3}));
  std::size_t n = 0;
  for (const Bytes& c : l) n += c.size();
  EXPECT_EQ(n, 3u);
  const Bytes one{4, 5};
  EXPECT_TRUE(LazyBytes(one).toStrict().sameStorage(one));  // one chunk: no copy
}

// One chunk copied with its node in one block: its copies and the chunk
// taken out keep the bytes, whichever goes last.
TEST(LazyBytesTest, CopyOfIsOneChunkThatOutlivesItsNode) {
  EXPECT_TRUE(LazyBytes::copyOf({}).empty());
  std::string text(300, 'q');
  text[7] = 'z';
  Bytes chunk;
  {
    const LazyBytes a = LazyBytes::copyOf(Bytes::copy(text).span());
    const LazyBytes b = a;
    EXPECT_EQ(a.size(), text.size());
    ASSERT_EQ(b.chunks().size(), 1u);
    EXPECT_EQ(b.toStrict().charView(), text);
    EXPECT_EQ(a, LazyBytes(Bytes::copy(text)));
    chunk = a.uncons()->first;
  }
  EXPECT_EQ(chunk.charView(), text);
  const LazyBytes c = LazyBytes::copyOf(chunk.span());
  chunk = Bytes();
  EXPECT_EQ(c.toStrict().charView(), text);
}

TEST(LazyBytesTest, GeneratorRunsOnDemandOncePerChunk) {
  int calls = 0;
  const LazyBytes l = LazyBytes::generate([&]() -> std::optional<Bytes> {
    ++calls;
    if (calls == 2) return Bytes();  // dropped
    if (calls > 4) return std::nullopt;
    return Bytes{static_cast<std::uint8_t>(calls)};
  });
  EXPECT_EQ(calls, 0);
  auto u = l.uncons();
  ASSERT_TRUE(u.has_value());
  EXPECT_EQ(u->first, (Bytes{1}));
  EXPECT_EQ(calls, 1);
  const LazyBytes copy = l;
  EXPECT_EQ(copy.toStrict(), (Bytes{1, 3, 4}));
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(l.toStrict(), (Bytes{1, 3, 4}));  // memoised: shared by every copy
  EXPECT_EQ(u->second.toStrict(), (Bytes{3, 4}));
  EXPECT_EQ(calls, 5);
  // Early stop forces no further chunk.
  int calls2 = 0;
  const LazyBytes inf = LazyBytes::generate([&]() -> std::optional<Bytes> {
    ++calls2;
    return Bytes{0};
  });
  int seen = 0;
  inf.forEachChunk([&](const Bytes&) { return ++seen < 3; });
  EXPECT_EQ(calls2, 3);
  EXPECT_LT(LazyBytes(Bytes{0, 0}), inf);  // comparison stops at the first difference
}

TEST(LazyBytesTest, GeneratorExceptionPropagatesAndRetries) {
  int calls = 0;
  const LazyBytes l = LazyBytes::generate([&]() -> std::optional<Bytes> {
    if (++calls == 1) throw std::runtime_error("boom");
    return calls == 2 ? std::optional<Bytes>(Bytes{7}) : std::nullopt;
  });
  EXPECT_THROW((void)l.toStrict(), std::runtime_error);
  EXPECT_EQ(l.toStrict(), (Bytes{7}));
}

TEST(LazyBytesTest, ConcatenationIsLazy) {
  int calls = 0;
  const LazyBytes second = LazyBytes::generate([&]() -> std::optional<Bytes> {
    if (calls++ > 0) return std::nullopt;
    return Bytes{2};
  });
  const LazyBytes both = LazyBytes(Bytes{1}) + second;
  auto u = both.uncons();
  ASSERT_TRUE(u.has_value());
  EXPECT_EQ(u->first, (Bytes{1}));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(both.toStrict(), (Bytes{1, 2}));
  EXPECT_EQ((LazyBytes() + LazyBytes()).size(), 0u);
}

TEST(LazyBytesTest, EqualityAndOrderIgnoreChunking) {
  const LazyBytes a = LazyBytes::fromChunks({Bytes{1, 2}, Bytes{3}});
  const LazyBytes b = LazyBytes::fromChunks({Bytes{1}, Bytes{2, 3}});
  EXPECT_EQ(a, b);
  EXPECT_LT(a, LazyBytes::fromChunks({Bytes{1}, Bytes{2, 4}}));
  EXPECT_LT(LazyBytes::fromChunks({Bytes{1}, Bytes{2}}), a);  // proper prefix first
  EXPECT_GT(LazyBytes(Bytes{0x80}), LazyBytes(Bytes{0x7F, 0xFF}));
  EXPECT_EQ(LazyBytes(), LazyBytes::fromChunks({Bytes()}));
}

// Long chains are destroyed without recursion, whether built at once or
// produced by a generator.
TEST(LazyBytesTest, LongChainsDestroyIteratively) {
  {
    std::vector<Bytes> cs(1'000'000, Bytes{1});
    LazyBytes l = LazyBytes::fromChunks(cs);
    EXPECT_EQ(l.size(), 1'000'000u);
  }
  {
    std::size_t n = 0;
    LazyBytes l = LazyBytes::generate([&]() -> std::optional<Bytes> {
      if (n++ == 1'000'000) return std::nullopt;
      return Bytes{2};
    });
    EXPECT_EQ(l.size(), 1'000'000u);
  }
}

// Concatenations nested to any depth, either way, are walked without
// recursion.
TEST(LazyBytesTest, DeepConcatenationDoesNotRecurse) {
  constexpr int n = 200'000;
  LazyBytes left, right;
  for (int i = 0; i < n; ++i) {
    left = left + LazyBytes(Bytes{1});
    right = LazyBytes(Bytes{2}) + right;
  }
  EXPECT_EQ(left.size(), static_cast<std::uint64_t>(n));
  EXPECT_EQ(right.size(), static_cast<std::uint64_t>(n));
  // A concatenation over a partly forced one.
  LazyBytes half = left;
  auto u = half.uncons();
  ASSERT_TRUE(u.has_value());
  EXPECT_EQ((u->second + LazyBytes(Bytes{3})).size(), static_cast<std::uint64_t>(n));
  // Never forced: destroyed as deep as it was built.
  LazyBytes unforced;
  for (int i = 0; i < n; ++i) unforced = unforced + LazyBytes(Bytes{1});
  LazyBytes other;
  for (int i = 0; i < n; ++i) other = LazyBytes(Bytes{1}) + other;
}

}  // namespace bytes_test
