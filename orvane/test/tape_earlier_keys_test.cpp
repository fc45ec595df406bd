// The tape writer's keys of earlier objects (Parser/EarlierKeys.hpp) over
// tapes made by hand: the table of objects by first key, an object that
// follows an earlier one finding its keys among the next three not passed,
// its odd keys counted, and the check of an odd key against the others.

#include <Data/Orvane/Parser/EarlierKeys.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace orvane;
using internal::EarlierObjects;
using internal::Following;
using internal::Slot;

// One object of number members with these keys, as the writer lays it out:
// the object's slot, then each key's slot and its value's. Each key's bytes
// have 16 bytes of room after them, as the byte store gives.
struct HandTape {
  explicit HandTape(const std::vector<std::string>& keys) : bytes(keys.size() * 64, '\0'), slots(1 + 2 * keys.size()) {
    for (Slot& s : slots) {
      s.mark = 0;
      s.isDeferred = true;
      s.kind = Tag::Number;
      s.units = internal::slotUnits;
      s.clearWords();
    }
    slots[0].kind = Tag::Object;
    slots[0].setCount(keys.size());
    slots[0].setSpan(slots.size(), false);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      auto* at = reinterpret_cast<std::uint8_t*>(bytes.data() + 64 * i);
      std::memcpy(at, keys[i].data(), keys[i].size());
      Slot& k = slots[1 + 2 * i];
      k.kind = Tag::String;
      k.setText(static_cast<std::uint32_t>(keys[i].size()), at);
    }
  }
  // The slot of the i-th key.
  static std::size_t key(std::size_t i) { return 1 + 2 * i; }
  std::size_t end() const { return slots.size(); }
  const Slot* tape() const { return slots.data(); }
  std::string bytes;
  std::vector<Slot> slots;
};

// What `follow` compares: the key slot's bytes against a key's.
auto sameAs(std::string_view key) {
  return [key](const Slot& s) { return std::string_view(reinterpret_cast<const char*>(s.data()), s.length()) == key; };
}

TEST(EarlierKeys, TableKeepsAnObjectByItsFirstKey) {
  EarlierObjects earlier;
  const std::size_t set = EarlierObjects::setOf(0x6100000000000000ULL, 1);
  EXPECT_LT(set, EarlierObjects::sets);
  EXPECT_EQ(earlier.firstKey(set), 0u);
  earlier.keep(set, 10);
  EXPECT_EQ(earlier.firstKey(set), 11u);  // (the object's first key's slot)
}

TEST(EarlierKeys, FollowsTheNextThreeKeysNotPassed) {
  const HandTape t({"a", "bb", "c", "d", "e"});
  Following f;
  f.reset();
  EXPECT_FALSE(f.follows());
  EXPECT_FALSE(f.expects());
  f.start(t.tape(), HandTape::key(0));
  EXPECT_TRUE(f.follows());
  EXPECT_TRUE(f.expects());
  EXPECT_EQ(f.end, t.end());
  EXPECT_EQ(f.next, HandTape::key(1));
  // The next key found in place; one past the next three not at all (and
  // nothing passed); a later one within three, the keys before it passed.
  EXPECT_EQ(f.follow(t.tape(), 2, sameAs("bb")), HandTape::key(1));
  EXPECT_EQ(f.next, HandTape::key(2));
  EXPECT_EQ(f.follow(t.tape(), 1, sameAs("zz")), 0u);
  EXPECT_EQ(f.follow(t.tape(), 2, sameAs("c")), 0u);  // (a length the key does not have)
  EXPECT_EQ(f.next, HandTape::key(2));
  EXPECT_EQ(f.follow(t.tape(), 1, sameAs("e")), HandTape::key(4));
  EXPECT_EQ(f.next, t.end());
  EXPECT_FALSE(f.expects());
  EXPECT_EQ(f.follow(t.tape(), 1, sameAs("d")), 0u);

  const HandTape u({"a", "b", "c", "d", "e"});
  f.start(u.tape(), HandTape::key(0));
  EXPECT_EQ(f.follow(u.tape(), 1, sameAs("e")), 0u);  // (b, c and d first)
  EXPECT_EQ(f.follow(u.tape(), 1, sameAs("d")), HandTape::key(3));
}

TEST(EarlierKeys, OddKeysCountedUpToThreeTheFirstTwoPlaced) {
  const HandTape t({"a", "b"});
  Following f;
  f.reset();
  EXPECT_FALSE(f.settled());  // (following none: the full check)
  EXPECT_FALSE(f.fewOdd());
  f.start(t.tape(), HandTape::key(0));
  EXPECT_TRUE(f.settled());
  EXPECT_TRUE(f.fewOdd());
  const std::size_t offsets[] = {3, 5, 7, 9};
  const std::uint8_t counted[] = {1, 2, 3, 3};
  for (std::size_t i = 0; i < 4; ++i) {
    f.oddKey(offsets[i]);
    EXPECT_EQ(f.odd, counted[i]);
    EXPECT_FALSE(f.settled());
    EXPECT_EQ(f.fewOdd(), counted[i] <= 2);
  }
  EXPECT_EQ(f.oddAt[0], 3u);
  EXPECT_EQ(f.oddAt[1], 5u);
}

TEST(EarlierKeys, AnOddKeyAgainstTheOthers) {
  const HandTape t({"x", "yy", "x", "xx", "y"});
  struct Case {
    std::size_t key;
    bool unlike;
  };
  const Case cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, true}};
  for (const Case& c : cases)
    EXPECT_EQ(internal::unlike(t.tape(), 0, t.end(), HandTape::key(c.key)), c.unlike) << "key " << c.key;
  // Only the slots before `end` count: a repeat past them is not seen.
  EXPECT_TRUE(internal::unlike(t.tape(), 0, HandTape::key(2), HandTape::key(0)));
}

}  // namespace
