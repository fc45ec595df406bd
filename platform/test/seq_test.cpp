#include <platform/containers/seq.hpp>

#include <gtest/gtest.h>

#include <deque>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::Seq;

struct Word {
  std::string s;
};

}  // namespace

template <>
struct platform::Show<Word> {
  static void showsPrec(int prec, const Word& w, std::string& out) {
    showParen(prec > appPrec, out, [&] { out += "W " + w.s; });
  }
};

namespace {

std::vector<int> toVec(const std::deque<int>& d) { return {d.begin(), d.end()}; }

TEST(Seq, RandomisedAgainstStdDequeWithPersistentVersions) {
  std::mt19937_64 rng(2024);
  Seq<int> s;
  std::deque<int> ref;
  std::vector<std::pair<Seq<int>, std::deque<int>>> versions;
  for (int step = 0; step < 6000; ++step) {
    int v = static_cast<int>(rng() % 100000);
    std::size_t n = ref.size();
    std::size_t i = n == 0 ? 0 : rng() % (n + 1);
    switch (rng() % 10) {
      case 0:
      case 1:
        s = s.pushBack(v);
        ref.push_back(v);
        break;
      case 2:
      case 3:
        s = s.pushFront(v);
        ref.push_front(v);
        break;
      case 4:
        s = s.popFront();
        if (!ref.empty()) ref.pop_front();
        break;
      case 5:
        s = s.popBack();
        if (!ref.empty()) ref.pop_back();
        break;
      case 6:
        // Consuming on odd steps: in place only where no kept version shares.
        s = step % 2 == 0 ? s.update(i, v) : std::move(s).update(i, v);
        if (i < n) ref[i] = v;
        break;
      case 7:
        s = s.insertAt(i, v);
        ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(i), v);
        break;
      case 8:
        s = s.deleteAt(i);
        if (i < n) ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      default: {
        // Split and re-join, possibly with a copy of a piece in between.
        auto [a, b] = s.splitAt(i);
        ASSERT_EQ(a.size(), i);
        ASSERT_TRUE(a.valid() && b.valid());
        s = a.append(b);
        break;
      }
    }
    ASSERT_EQ(s.size(), ref.size());
    if (!ref.empty()) {
      std::size_t j = rng() % ref.size();
      ASSERT_EQ(s.index(j), ref[j]);
      ASSERT_EQ(s.front(), ref.front());
      ASSERT_EQ(s.back(), ref.back());
    }
    if (step % 500 == 0) {
      ASSERT_TRUE(s.valid());
      ASSERT_EQ(s.toList(), toVec(ref));
      versions.emplace_back(s, ref);
    }
  }
  EXPECT_TRUE(s.valid());
  EXPECT_EQ(s.toList(), toVec(ref));
  for (const auto& [old, oldRef] : versions) {
    // The walks over runs, the iterator and the indexed fold agree.
    std::vector<int> walked, iterated(old.begin(), old.end()), backwards;
    old.forEach([&](int x) { walked.push_back(x); });
    old.forEachReverse([&](int x) { backwards.insert(backwards.begin(), x); });
    EXPECT_EQ(walked, toVec(oldRef));
    EXPECT_EQ(iterated, walked);
    EXPECT_EQ(backwards, walked);
    // An iterator copied midway walks on by itself, as does the original.
    auto it = old.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(walked.size() / 2));
    auto copy = it;
    std::vector<int> rest(walked.begin() + static_cast<std::ptrdiff_t>(walked.size() / 2), walked.end());
    EXPECT_EQ(std::vector<int>(copy, old.end()), rest);
    EXPECT_EQ(std::vector<int>(it, old.end()), rest);
    EXPECT_EQ(old.foldlWithIndex([&](bool ok, long long i, int x) { return ok && walked[static_cast<std::size_t>(i)] == x; }, true),
              true);
  }
}

TEST(Seq, ConcatenationAndSplitOfUnevenSizesStayBalanced) {
  std::mt19937_64 rng(5);
  for (int round = 0; round < 200; ++round) {
    std::size_t na = rng() % (round < 100 ? 8 : 3000);
    std::size_t nb = rng() % 3000;
    std::vector<int> xa(na), xb(nb);
    for (std::size_t i = 0; i < na; ++i) xa[i] = static_cast<int>(i);
    for (std::size_t i = 0; i < nb; ++i) xb[i] = static_cast<int>(100000 + i);
    Seq<int> a = Seq<int>::fromList(xa), b = Seq<int>::fromList(xb);
    Seq<int> ab = round % 2 ? a.append(b) : b.append(a);
    ASSERT_TRUE(ab.valid());
    std::vector<int> expect = round % 2 ? xa : xb;
    const std::vector<int>& tail = round % 2 ? xb : xa;
    expect.insert(expect.end(), tail.begin(), tail.end());
    ASSERT_EQ(ab.toList(), expect);
    std::size_t cut = expect.empty() ? 0 : rng() % (expect.size() + 2);
    auto [l, r] = ab.splitAt(cut);
    ASSERT_TRUE(l.valid() && r.valid());
    std::size_t c = std::min(cut, expect.size());
    ASSERT_EQ(l.toList(), std::vector<int>(expect.begin(), expect.begin() + static_cast<std::ptrdiff_t>(c)));
    ASSERT_EQ(r.toList(), std::vector<int>(expect.begin() + static_cast<std::ptrdiff_t>(c), expect.end()));
  }
  // Appending many times builds a balanced sequence too.
  Seq<int> acc;
  for (int i = 0; i < 2000; ++i) acc = acc.append(Seq<int>{i, i});
  EXPECT_TRUE(acc.valid());
  EXPECT_EQ(acc.size(), 4000);
  EXPECT_EQ(acc.index(3999), 1999);
}

TEST(Seq, EdgesOfIndexing) {
  Seq<int> s{10, 20, 30};
  EXPECT_EQ(s.lookup(3), std::nullopt);
  EXPECT_TRUE(s.update(3, 0).sameAs(s));
  EXPECT_TRUE(s.deleteAt(7).sameAs(s));
  EXPECT_EQ(s.insertAt(99, 40).toList(), (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(s.take(0).size(), 0);
  EXPECT_EQ(s.drop(5).size(), 0);
  EXPECT_EQ(s.take(9), s);
  EXPECT_TRUE(Seq<int>().popFront().null());
  EXPECT_EQ(Seq<int>().front(), std::nullopt);
  EXPECT_EQ(s.adjust([](int x) { return x + 1; }, 1).toList(), (std::vector<int>{10, 21, 30}));
  EXPECT_EQ(s.modify([](int& x) { x += 2; }, 2).toList(), (std::vector<int>{10, 20, 32}));
  EXPECT_EQ(s.modify([](int& x) { x += 2; }, 3), s);
  EXPECT_EQ(s.toList(), (std::vector<int>{10, 20, 30}));
  try {
    (void)s.index(3);
    FAIL();
  } catch (const platform::Error& e) {
    EXPECT_STREQ(e.what(), "Seq.index: index 3 out of bounds for length 3");
  }
  EXPECT_THROW((void)Seq<int>()[0], platform::Error);
}

TEST(Seq, FoldsMapsAndForms) {
  Seq<int> s = Seq<int>::fromList(std::vector<int>{1, 2, 3, 4});
  EXPECT_EQ(s.foldl([](std::string a, int x) { return a + std::to_string(x); }, std::string()), "1234");
  EXPECT_EQ(s.foldr([](int x, std::string a) { return a + std::to_string(x); }, std::string()), "4321");
  EXPECT_EQ(s.reverse().toList(), (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(s.filter([](int x) { return x % 2 == 0; }).toList(), (std::vector<int>{2, 4}));
  EXPECT_TRUE(s.filter([](int) { return true; }).sameAs(s));
  EXPECT_EQ(s.mapWithIndex([](std::size_t i, int x) { return static_cast<long>(i) * 10 + x; }).toList(),
            (std::vector<long>{1, 12, 23, 34}));
  Seq<Word> w = s.map([](int x) { return Word{std::to_string(x)}; });
  EXPECT_EQ(platform::show(w), "fromList [W 1,W 2,W 3,W 4]");
  std::string out;
  platform::showsPrec(11, Seq<Word>(), out);
  EXPECT_EQ(out, "(fromList [])");

  Seq<int> same = Seq<int>{3, 4}.pushFront(2).pushFront(1);
  EXPECT_EQ(s, same);
  EXPECT_EQ(platform::hash(s), platform::hash(same));
  EXPECT_EQ(platform::hash(s), platform::hash(s.toList()));
  EXPECT_LT(s, s.pushBack(0));
  EXPECT_LT(s, s.update(3, 5));
  EXPECT_GT(s, s.update(0, 0));
  EXPECT_EQ(Seq<int>::replicate(3, 7).toList(), (std::vector<int>{7, 7, 7}));
  EXPECT_EQ(Seq<int>::fromList({1, 2, 3}).toList(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(Seq<int>::fromList({}).null());
  EXPECT_EQ(Seq<std::string>::fromList({"a", "b"}).toList(), (std::vector<std::string>{"a", "b"}));
}

TEST(Seq, MillionElementsDropWithoutStackGrowth) {
  std::vector<int> xs(1000000);
  for (int i = 0; i < 1000000; ++i) xs[static_cast<std::size_t>(i)] = i;
  {
    Seq<int> big = Seq<int>::fromList(xs);
    Seq<int> grown = big;
    for (int i = 0; i < 1000; ++i) grown = grown.pushBack(i).pushFront(-i);
    EXPECT_EQ(grown.size(), 1002000);
    EXPECT_EQ(grown.index(500000), 499000);
    long sum = 0;
    for (int x : big) sum += x;
    EXPECT_EQ(sum, 499999500000L);
  }
  // Nested sequences drop through the same loop element by element.
  Seq<Seq<int>> nested;
  for (int i = 0; i < 1000; ++i) nested = nested.pushBack(Seq<int>{i});
  EXPECT_EQ(nested.index(999).index(0), 999);
}

}  // namespace

namespace {

TEST(Seq, TraversalFrontToBack) {
  Seq<int> s{1, 2, 3};
  std::vector<int> seen;
  auto r = s.traverse([&](int x) -> std::optional<long> {
    seen.push_back(x);
    return x * 10L;
  });
  ASSERT_TRUE(r);
  EXPECT_EQ(r->toList(), (std::vector<long>{10, 20, 30}));
  seen.clear();
  auto stop = s.traverse([&](int x) -> std::optional<int> {
    seen.push_back(x);
    return x == 2 ? std::nullopt : std::optional<int>(x);
  });
  EXPECT_FALSE(stop);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

// A recursive value type nesting sequences 10^5 deep drops without recursion.
struct Box {
  Seq<Box> inner;
};

TEST(Seq, DeeplyNestedSequencesDrop) {
  Box b;
  for (int i = 0; i < 100000; ++i) b = Box{Seq<Box>::singleton(b)};
  EXPECT_EQ(b.inner.size(), 1);
}

}  // namespace

// Consuming pushes and updates agree with the persistent forms and leave
// every version held elsewhere as it was; walks in both directions agree.
TEST(Seq, ConsumingFormsKeepOtherVersions) {
  using S = platform::Seq<std::string>;
  S s;
  std::deque<std::string> ref;
  std::vector<std::pair<S, std::deque<std::string>>> kept;
  for (int i = 0; i < 3000; ++i) {
    std::string x = std::to_string(i);
    if (i % 3 == 0) {
      s = std::move(s).pushFront(x);
      ref.push_front(x);
    } else {
      s = std::move(s).pushBack(x);
      ref.push_back(x);
    }
    if (i % 7 == 0) {
      long long at = (i * 13) % static_cast<long long>(ref.size());
      s = std::move(s).update(at, "u" + x);
      ref[static_cast<std::size_t>(at)] = "u" + x;
    }
    if (i % 11 == 0) {
      long long at = (i * 5) % static_cast<long long>(ref.size());
      s = std::move(s).adjust([](const std::string& v) { return v + "!"; }, at);
      ref[static_cast<std::size_t>(at)] += "!";
    }
    if (i % 5 == 0) {
      long long at = (i * 17) % static_cast<long long>(ref.size());
      s = std::move(s).modify([](std::string& v) { v += "?"; }, at);
      ref[static_cast<std::size_t>(at)] += "?";
      s = std::move(s).modify([](std::string&) {}, static_cast<long long>(ref.size()));  // out of range
    }
    if (i % 250 == 0) kept.push_back({s, ref});
    if (i % 600 == 0) {
      auto [a, b] = s.splitAt(static_cast<long long>(ref.size() / 3));
      s = a.append(b);  // the tree now holds former buffers, shared by `kept`
    }
  }
  ASSERT_TRUE(s.valid());
  EXPECT_EQ(s.toList(), std::vector<std::string>(ref.begin(), ref.end()));
  std::vector<std::string> back;
  s.forEachReverse([&](const std::string& x) { back.push_back(x); });
  EXPECT_EQ(back, std::vector<std::string>(ref.rbegin(), ref.rend()));
  for (const auto& [v, r] : kept) {
    ASSERT_TRUE(v.valid());
    ASSERT_EQ(v.toList(), std::vector<std::string>(r.begin(), r.end()));
    for (std::size_t i = 0; i < r.size(); i += 97) ASSERT_EQ(v.index(static_cast<long long>(i)), r[i]);
  }
}

namespace {

// Copies throw while `armed` is set.
struct Fragile {
  static inline bool armed = false;
  std::string s;
  explicit Fragile(std::string v) : s(std::move(v)) {}
  Fragile(const Fragile& o) : s(o.s) {
    if (armed) throw std::runtime_error("copy");
  }
  Fragile& operator=(const Fragile&) = default;
  bool operator==(const Fragile& o) const { return s == o.s; }
};

}  // namespace

// Versions pushed from one base share its buffers' chunks: each branch sees
// its own element, a dropped branch's place is reused by the next push, and
// a push whose element copy throws leaves the chunk claimable again.
TEST(Seq, BranchesPushedFromOneVersion) {
  using S = Seq<std::string>;
  S base;
  for (int i = 0; i < 10; ++i) base = std::move(base).pushBack("b" + std::to_string(i)).pushFront("f" + std::to_string(i));
  S a = base.pushBack("a").pushFront("A");
  S b = base.pushBack("b").pushFront("B");  // the places beside base's views are a's
  { S dropped = b.pushBack("gone").pushFront("gone"); }
  b = std::move(b).pushBack("b2").pushFront("B2");  // over the dropped branch's places
  for (const S* s : {&a, &b, &base}) ASSERT_TRUE(s->valid());
  EXPECT_EQ(base.size(), 20);
  EXPECT_EQ(*base.back(), "b9");
  EXPECT_EQ(*base.front(), "f9");
  EXPECT_EQ(*a.back(), "a");
  EXPECT_EQ(*a.front(), "A");
  EXPECT_EQ(b.index(b.size() - 2), "b");
  EXPECT_EQ(*b.back(), "b2");
  EXPECT_EQ(*b.front(), "B2");
  EXPECT_EQ(b.index(1), "B");
  EXPECT_EQ(b.index(2), "f9");

  using F = Seq<Fragile>;
  F fs = F().pushBack(Fragile("x")).pushFront(Fragile("w"));
  Fragile y("y");
  Fragile::armed = true;
  EXPECT_THROW((void)fs.pushBack(y), std::runtime_error);
  EXPECT_THROW((void)fs.pushFront(y), std::runtime_error);
  Fragile::armed = false;
  F g = fs.pushBack(y).pushFront(y);
  EXPECT_EQ(g.toList(), (std::vector<Fragile>{Fragile("y"), Fragile("w"), Fragile("x"), Fragile("y")}));
  EXPECT_EQ(fs.size(), 2);
}

// Many versions grown from each other by persistent and consuming pushes
// across chunk boundaries, updates and front pushes: each keeps its elements
// whichever of them dies first.
TEST(Seq, VersionsGrownAcrossChunksKeepTheirElements) {
  std::mt19937_64 rng(77);
  std::vector<std::pair<Seq<int>, std::deque<int>>> vs(1);
  for (int step = 0; step < 20000; ++step) {
    auto& [s, ref] = vs[rng() % vs.size()];
    int v = step;
    switch (rng() % 16) {
      case 0:
        vs.emplace_back(s, ref);  // a branch
        break;
      case 1:
        if (vs.size() > 1) {
          std::swap(vs[rng() % vs.size()], vs.back());
          vs.pop_back();
        }
        break;
      case 2:
        s = std::move(s).pushFront(v);
        ref.push_front(v);
        break;
      case 3:
        if (!ref.empty()) {
          std::size_t i = rng() % ref.size();
          s = rng() % 2 ? s.update(static_cast<long long>(i), v) : std::move(s).update(static_cast<long long>(i), v);
          ref[i] = v;
        }
        break;
      case 4:
      case 5:
        s = std::move(s).pushBack(v);
        ref.push_back(v);
        break;
      default:
        s = s.pushBack(v);
        ref.push_back(v);
        break;
    }
  }
  for (const auto& [s, ref] : vs) {
    ASSERT_TRUE(s.valid());
    ASSERT_EQ(s.toList(), toVec(ref));
  }
  // Whole-sequence copies made while versions die in any order.
  Seq<int> a;
  for (int i = 0; i < 2000; ++i) a = a.pushBack(i);
  Seq<int> b = a;
  a = Seq<int>();
  Seq<int> c = b.pushBack(-1);
  b = std::move(b).pushFront(-2);
  EXPECT_EQ(c.size(), 2001);
  EXPECT_EQ(*c.back(), -1);
  EXPECT_EQ(b.index(2000), 1999);
  EXPECT_TRUE(b.valid() && c.valid());
}

// Long consuming builds join thousands of chunks to the tree in place (with
// rotations on both spines); the tree stays balanced and in order.
TEST(Seq, LongConsumingBuildsStayBalanced) {
  Seq<int> s;
  std::deque<int> ref;
  for (int i = 0; i < 300000; ++i) {
    if (i % 3 == 0) {
      s = std::move(s).pushFront(i);
      ref.push_front(i);
    } else {
      s = std::move(s).pushBack(i);
      ref.push_back(i);
    }
  }
  ASSERT_TRUE(s.valid());
  EXPECT_EQ(s.toList(), toVec(ref));
  for (std::size_t i = 0; i < ref.size(); i += 4999) ASSERT_EQ(s.index(static_cast<long long>(i)), ref[i]);
}

namespace {
struct Tracked {
  static inline int live = 0;
  int v;
  explicit Tracked(int x) : v(x) { ++live; }
  Tracked(const Tracked& o) : v(o.v) { ++live; }
  Tracked& operator=(const Tracked&) = default;
  ~Tracked() { --live; }
};
std::vector<int> values(const Seq<Tracked>& s) {
  std::vector<int> out;
  for (const Tracked& t : s) out.push_back(t.v);
  return out;
}
std::vector<int> upTo(int n, std::vector<int> tail = {}) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(i);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}
}  // namespace

// A push appends in place only right after the newest version's view; a
// push onto an older version (persistent or consuming) copies its buffer,
// and handing a version over to a handle that shares its chunks keeps every
// count: each version keeps its elements and all are freed once.
TEST(Seq, PushesOntoOlderVersionsCopyTheirBuffers) {
  {
    using S = Seq<Tracked>;
    S s0;
    for (int i = 0; i < 5; ++i) s0 = s0.pushBack(Tracked(i));
    S s1 = s0.pushBack(Tracked(5));          // in place, past s0's view
    S s2 = s0.pushBack(Tracked(50));         // that place is s1's: a copy
    S s3 = S(s0).pushBack(Tracked(500));     // consuming, onto a shared chunk: a copy
    S s4 = s1;
    s1 = s1.pushBack(Tracked(6));            // s4 still views s1's elements
    S s5 = s4;
    s4 = std::move(s5);                      // the same chunks handed over
    s5 = S(s1);
    s1 = std::move(s5).pushBack(Tracked(7));  // consuming, on the newest view
    EXPECT_EQ(values(s0), upTo(5));
    EXPECT_EQ(values(s1), upTo(8));
    EXPECT_EQ(values(s2), upTo(5, {50}));
    EXPECT_EQ(values(s3), upTo(5, {500}));
    EXPECT_EQ(values(s4), upTo(6));
    for (const S* s : {&s0, &s1, &s2, &s3, &s4}) EXPECT_TRUE(s->valid());
    // Front pushes behave alike.
    S f0 = S().pushFront(Tracked(1));
    S f1 = f0.pushFront(Tracked(2));
    S f2 = f0.pushFront(Tracked(3));
    f0 = f0.pushFront(Tracked(4));
    EXPECT_EQ(values(f1), (std::vector<int>{2, 1}));
    EXPECT_EQ(values(f2), (std::vector<int>{3, 1}));
    EXPECT_EQ(values(f0), (std::vector<int>{4, 1}));
    // Persistent pushes across many chunks, an old version kept every so often.
    S g;
    std::vector<std::pair<S, int>> kept;
    for (int i = 0; i < 3000; ++i) {
      g = g.pushBack(Tracked(i));
      if (i % 401 == 0) kept.push_back({g, i + 1});
    }
    for (auto& [k, n] : kept) {
      S more = k.pushBack(Tracked(-1));
      EXPECT_EQ(values(more), upTo(n, {-1}));
      EXPECT_EQ(values(k), upTo(n));
    }
    EXPECT_EQ(values(g), upTo(3000));
  }
  EXPECT_EQ(Tracked::live, 0);
}

namespace {

// Counts its copies; moves are free.
struct Counted {
  static inline int copies = 0;
  std::string s;
  explicit Counted(std::string v) : s(std::move(v)) {}
  Counted(const Counted& o) : s(o.s) { ++copies; }
  Counted(Counted&&) noexcept = default;
  Counted& operator=(const Counted& o) {
    s = o.s;
    ++copies;
    return *this;
  }
  Counted& operator=(Counted&&) noexcept = default;
  bool operator==(const Counted& o) const { return s == o.s; }
};

std::vector<std::string> strings(const Seq<Counted>& s) {
  std::vector<std::string> out;
  for (const Counted& c : s) out.push_back(c.s);
  return out;
}

}  // namespace

// A moved element is moved into its place, never copied, by the consuming and
// the persistent pushes at both ends; the version pushed onto keeps its
// elements, and the moved-from value is left usable.
TEST(Seq, MovedPushesCopyNothingAndKeepTheOldVersion) {
  auto word = [](int i) { return std::string(40, static_cast<char>('a' + i % 26)) + std::to_string(i); };
  Counted::copies = 0;
  Seq<Counted> s;
  std::deque<std::string> ref;
  for (int i = 0; i < 1000; ++i) {  // several chunks at each end
    if (i % 3 == 0) {
      s = std::move(s).pushFront(Counted(word(i)));
      ref.push_front(word(i));
    } else {
      s = std::move(s).pushBack(Counted(word(i)));
      ref.push_back(word(i));
    }
  }
  EXPECT_EQ(Counted::copies, 0);
  const std::vector<std::string> before(ref.begin(), ref.end());

  Counted x(word(2000)), y(word(2001));
  Counted::copies = 0;
  Seq<Counted> back = s.pushBack(std::move(x));
  Seq<Counted> front = s.pushFront(std::move(y));
  EXPECT_EQ(Counted::copies, 0);  // both grow into free places of the shared chunks
  x = Counted("reused");          // moved-from values can be assigned and dropped
  EXPECT_EQ(x.s, "reused");

  // A second push onto the same version finds its place taken and copies the
  // buffer, but still moves the new element.
  Counted z(word(2002));
  Seq<Counted> other = s.pushBack(std::move(z));
  ASSERT_TRUE(s.valid() && back.valid() && front.valid() && other.valid());
  EXPECT_EQ(strings(s), before);
  std::vector<std::string> b = before, f = before, o = before;
  b.push_back(word(2000));
  f.insert(f.begin(), word(2001));
  o.push_back(word(2002));
  EXPECT_EQ(strings(back), b);
  EXPECT_EQ(strings(front), f);
  EXPECT_EQ(strings(other), o);
}
