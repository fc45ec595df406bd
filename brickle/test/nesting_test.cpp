// Described types that hold themselves (a record with a vector of itself,
// one whose first field holds it, a sum with a constructor that holds the
// sum): they encode and decode on both roads (the whole input, and pieces
// fed to a suspended decode), up to nestingLimit levels; deeper values and
// inputs that claim deeper ones are refused with the library's failure,
// on small thread stacks too, never by running off the stack.

#include <Data/Serialize.hpp>

#include <platform/forms/describe.hpp>
#include <platform/text/bytes.hpp>

#include <gtest/gtest.h>
#include <on_stack.hpp>


#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace nesting {

struct Tree {
  std::string name;
  std::vector<Tree> kids;
  friend bool operator==(const Tree&, const Tree&) = default;
};
PLATFORM_RECORD(Tree, "Nesting", name, kids)

// The field that holds the type comes first.
struct Kin {
  std::vector<Kin> kids;
  long long n = 0;
  friend bool operator==(const Kin&, const Kin&) = default;
};
PLATFORM_RECORD(Kin, "Nesting", kids, n)

struct Lit {
  long long v = 0;
  friend bool operator==(const Lit&, const Lit&) = default;
};
PLATFORM_RECORD(Lit, "Nesting", v)
struct Add;
using Expr = std::variant<Lit, Add>;
struct Add {
  std::vector<Expr> args;
  friend bool operator==(const Add&, const Add&) = default;
};
PLATFORM_RECORD(Add, "Nesting", args)
PLATFORM_SUM(Expr, "Nesting")

// A record that holds a tree without holding itself.
struct Forest {
  std::vector<Tree> trees;
  std::uint32_t count = 0;
  friend bool operator==(const Forest&, const Forest&) = default;
};
PLATFORM_RECORD(Forest, "Nesting", trees, count)

// Two records that hold each other (a cycle of two steps), and a record
// that reaches the cycle without being on it.
struct Pong;
struct Ping {
  std::vector<Pong> pongs;
};
struct Pong {
  std::vector<Ping> pings;
};
PLATFORM_RECORD(Ping, "Nesting", pongs)
PLATFORM_RECORD(Pong, "Nesting", pings)
struct Far {
  std::vector<Ping> pings;
  std::optional<Forest> forest;
};
PLATFORM_RECORD(Far, "Nesting", pings, forest)

}  // namespace nesting

namespace {

using brickle::decode;
using brickle::encode;
using brickle::nestingLimit;
using brickle::Serialize;
using nesting::Add;
using nesting::Expr;
using nesting::Forest;
using nesting::Kin;
using nesting::Lit;
using nesting::Tree;
using platform::Bytes;

static_assert(brickle::internal::holdsItself<Kin>);
static_assert(brickle::internal::holdsItself<Tree> && brickle::internal::holdsItself<Expr>);
// An Add holds Exprs, whose levels count; it names no Add itself.
static_assert(!brickle::internal::holdsItself<Add>);
static_assert(!brickle::internal::holdsItself<Forest> && !brickle::internal::holdsItself<Lit>);
static_assert(brickle::internal::holdsItself<nesting::Ping> && brickle::internal::holdsItself<nesting::Pong>);
static_assert(!brickle::internal::holdsItself<nesting::Far>);

const std::string kTooDeep = "Failed reading: nested deeper than 1000 levels\nEmpty call stack\n";

// A chain of `depth` levels (a lone leaf is one level), each level's node
// with a leaf beside the next level.
Tree treeOf(int depth) {
  Tree t{"leaf", {}};
  for (int i = 1; i < depth; ++i) {
    Tree up{"n" + std::to_string(i), {}};
    up.kids.push_back(Tree{"side", {}});
    up.kids.push_back(std::move(t));
    t = std::move(up);
  }
  return t;
}
Kin kinOf(int depth) {
  Kin k{{}, 0};
  for (int i = 1; i < depth; ++i) {
    Kin up{{}, i};
    up.kids.push_back(std::move(k));
    k = std::move(up);
  }
  return k;
}
// `depth` levels of Expr (Add inside Add ..., a literal last).
Expr exprOf(int depth) {
  Expr e = Lit{7};
  for (int i = 1; i < depth; ++i) e = Add{{Lit{i}, std::move(e)}};
  return e;
}

// The input of a chain of `levels` Tree levels, one kid each, made by hand:
// the count of each level's kids claims a next level, to any depth.
Bytes claimedChain(int levels) {
  std::vector<std::uint8_t> out;
  const auto be64 = [&out](std::uint64_t n) {
    for (int i = 7; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  };
  for (int i = 0; i < levels; ++i) {
    be64(1);
    out.push_back('x');
    be64(i + 1 < levels ? 1 : 0);
  }
  return Bytes(out);
}

// The decode of b by the suspended decoder fed pieces of `step` bytes.
template <class T>
brickle::Result<T> feedInPieces(const Bytes& b, std::size_t step) {
  brickle::Result<T> r = brickle::runGetPartial(Serialize<T>::get(), b.take(std::min(step, b.size())));
  for (std::size_t i = step; i < b.size() && r.isPartial(); i += step) r = r.feed(b.slice(i, std::min(step, b.size() - i)));
  if (r.isPartial()) r = r.feed(Bytes());
  return r;
}
// Its value, or its failure's text.
template <class T>
platform::Either<std::string, T> decodeInPieces(const Bytes& b, std::size_t step) {
  const brickle::Result<T> r = feedInPieces<T>(b, step);
  if (r.isDone()) return platform::Either<std::string, T>::makeRight(r.value());
  return platform::Either<std::string, T>::makeLeft(r.message());
}
// The text of a result (its value's or its failure's).
template <class T>
platform::Either<std::string, T> outcomeOf(const std::optional<brickle::Result<T>>& r) {
  if (r->isDone()) return platform::Either<std::string, T>::makeRight(r->value());
  return platform::Either<std::string, T>::makeLeft(r->message());
}

using suite_test::onStack;

// What a thread made of one value: the encoding (or the encoder's
// refusal), the decodes on both roads. Kept for the calling thread, which
// compares and frees the values (a deep value's own copy and destruction
// recurse on the stack of whoever does them).
template <class T>
struct Outcome {
  std::optional<Bytes> bytes;
  std::string refusal;
  std::optional<platform::Either<std::string, T>> whole;
  std::optional<brickle::Result<T>> pieces;
};
template <class T>
Outcome<T> runAll(const T& x, std::size_t step) {
  Outcome<T> o;
  try {
    o.bytes = encode(x);
  } catch (const platform::Error& e) {
    o.refusal = e.what();
    return o;
  }
  o.whole.emplace(decode<T>(*o.bytes));
  o.pieces.emplace(feedInPieces<T>(*o.bytes, step));
  return o;
}

TEST(Nesting, ValuesThatHoldThemselvesRoundTrip) {
  const Tree t{"root", {Tree{"a", {}}, Tree{"b", {Tree{"c", {}}}}}};
  const Bytes b = encode(t);
  EXPECT_EQ(decode<Tree>(b).right(), t);
  EXPECT_EQ(decodeInPieces<Tree>(b, 3).right(), t);
  EXPECT_EQ(brickle::runGet(Serialize<Tree>::get(), b).right(), t);
  EXPECT_EQ(brickle::runPut(Serialize<Tree>::put(t)), b);
  EXPECT_EQ(brickle::encodeLazy(t).toStrict(), b);
  // The fields in order, names never: "root", 2 kids, "a", 0 kids, ...
  EXPECT_EQ(b.take(8 + 4 + 8), Bytes::concat({Bytes(std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 4}),
                                              Bytes(std::vector<std::uint8_t>{'r', 'o', 'o', 't'}),
                                              Bytes(std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 2})}));

  const Kin k{{Kin{{}, 1}, Kin{{Kin{{}, 3}}, 2}}, 0};
  EXPECT_EQ(decode<Kin>(encode(k)).right(), k);
  EXPECT_EQ(decodeInPieces<Kin>(encode(k), 1).right(), k);
  const Expr e = Add{{Lit{1}, Add{{Lit{2}, Lit{3}}}}};
  EXPECT_EQ(decode<Expr>(encode(e)).right(), e);
  EXPECT_EQ(decodeInPieces<Expr>(encode(e), 2).right(), e);
  const Forest f{{t, Tree{"z", {}}}, 2};
  EXPECT_EQ(decode<Forest>(encode(f)).right(), f);
  EXPECT_EQ(decodeInPieces<Forest>(encode(f), 5).right(), f);
  EXPECT_EQ(decode<std::vector<Tree>>(encode(f.trees)).right(), f.trees);
}

// Depths 1 to the limit encode and decode on both roads; one more is
// refused by the encoder (platform::Error) and, claimed by the input, by
// the decoder on both roads (its failure). The same on a thread of the
// default stack and on small ones, where a value the native stack cannot
// take is read by the decoder's machine and refused by the encoder: never
// a crash.
TEST(Nesting, DepthsUpToTheLimitOnSmallStacksToo) {
  const std::vector<int> depths{1, 2, 3, 17, 100, 400, nestingLimit - 1, nestingLimit};
  for (const std::size_t stack : {std::size_t{0}, std::size_t{64} << 10, std::size_t{128} << 10}) {
    for (const int d : depths) {
      SCOPED_TRACE("stack " + std::to_string(stack) + ", depth " + std::to_string(d));
      const Tree t = treeOf(d);
      std::optional<Outcome<Tree>> o;
      onStack(stack, [&] { o = runAll(t, 257); });
      ASSERT_TRUE(o.has_value());
      if (!o->bytes) {
        // Only a small stack refuses a value within the limit.
        EXPECT_NE(stack, 0u);
        EXPECT_EQ(o->refusal, "brickle: value nested too deeply for the native stack while encoding");
        continue;
      }
      ASSERT_TRUE(o->whole->isRight()) << o->whole->left();
      EXPECT_EQ(o->whole->right(), t);
      const auto pieces = outcomeOf(o->pieces);
      ASSERT_TRUE(pieces.isRight()) << pieces.left();
      EXPECT_EQ(pieces.right(), t);
    }
    // Kin and Expr at the limit, read on both roads. (A suspended decode
    // resumed copies the values it holds, the snapshot keeping its own: a
    // Kin's levels are all held, whole, while its count is read, and a copy
    // of a deep value recurses on the stack of the thread that makes it, so
    // Kin is read in pieces on the default stack only.)
    const Kin k = kinOf(nestingLimit);
    const Bytes kb = encode(k);
    std::optional<platform::Either<std::string, Kin>> kw;
    std::optional<brickle::Result<Kin>> kp;
    onStack(stack, [&] {
      kw.emplace(decode<Kin>(kb));
      if (stack == 0) kp.emplace(feedInPieces<Kin>(kb, 13));
    });
    EXPECT_EQ(kw->right(), k);
    if (stack == 0) {
      EXPECT_EQ(outcomeOf(kp).right(), k);
    }
    // An Expr level is one level of the sum (its constructor Add is read
    // as part of it).
    const Expr e = exprOf(nestingLimit);
    const Bytes eb = encode(e);
    std::optional<platform::Either<std::string, Expr>> ew;
    std::optional<brickle::Result<Expr>> ep;
    onStack(stack, [&] {
      ew.emplace(decode<Expr>(eb));
      ep.emplace(feedInPieces<Expr>(eb, 5));
    });
    EXPECT_EQ(ew->right(), e);
    EXPECT_EQ(outcomeOf(ep).right(), e);
    EXPECT_THROW((void)encode(exprOf(nestingLimit + 1)), platform::Error);
  }
}

TEST(Nesting, DeeperValuesAndClaimsAreRefused) {
  for (const std::size_t stack : {std::size_t{0}, std::size_t{64} << 10, std::size_t{128} << 10}) {
    SCOPED_TRACE("stack " + std::to_string(stack));
    const Tree deep = treeOf(nestingLimit + 1);
    std::string thrown;
    onStack(stack, [&] {
      try {
        (void)encode(deep);
      } catch (const platform::Error& e) {
        thrown = e.what();
      }
    });
    if (stack == 0) {
      EXPECT_EQ(thrown, "brickle: nesting deeper than 1000 levels while encoding");
    } else {
      EXPECT_FALSE(thrown.empty());
    }
    // The output computation writes by the same writer.
    EXPECT_THROW((void)brickle::runPut(Serialize<Tree>::put(deep)), platform::Error);
    EXPECT_THROW((void)encode(kinOf(nestingLimit + 1)), platform::Error);

    // Inputs that claim one level more than the limit, and far more.
    for (const int levels : {nestingLimit + 1, nestingLimit + 2, 50 * nestingLimit}) {
      SCOPED_TRACE("claimed " + std::to_string(levels));
      const Bytes b = claimedChain(levels);
      std::optional<platform::Either<std::string, Tree>> whole, pieces;
      onStack(stack, [&] {
        whole.emplace(decode<Tree>(b));
        pieces.emplace(decodeInPieces<Tree>(b, 97));
      });
      ASSERT_TRUE(whole->isLeft());
      EXPECT_EQ(whole->left(), kTooDeep);
      ASSERT_TRUE(pieces->isLeft());
      EXPECT_EQ(pieces->left(), kTooDeep);
    }
    // At the limit the same hand-made input is read.
    const Bytes atLimit = claimedChain(nestingLimit);
    std::optional<platform::Either<std::string, Tree>> ok;
    onStack(stack, [&] { ok.emplace(decode<Tree>(atLimit)); });
    EXPECT_TRUE(ok->isRight());
    // A forest of such trees counts from the trees.
    const Bytes forest = Bytes::concat({Bytes(std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 1}), claimedChain(nestingLimit + 1),
                                        Bytes(std::vector<std::uint8_t>{0, 0, 0, 2})});
    EXPECT_EQ(decode<Forest>(forest).left(), kTooDeep);
    EXPECT_EQ(decodeInPieces<Forest>(forest, 64).left(), kTooDeep);
  }
}

}  // namespace
