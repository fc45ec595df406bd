/*
 * Checks Key, a piece of text ordered by its UTF-8 bytes, and the persistent map keyed by it, from
 * construction and lookup to folds, traversals, printing, reading and conversion. Many tests build
 * a small map from an unsorted list, run one operation and compare the result as a list, which
 * comes out in key order. The larger lookup tests put the same probes to a map built by fromList
 * and to an object made by the parser. Where the order or number of calls matters, the function
 * passed in records what it was given.
 */
#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/KeyMap.hpp>
#include <Data/Orvane/Parser.hpp>

#include <platform/forms/datawalk.hpp>
#include <platform/containers/hashmap.hpp>
#include <platform/core/error.hpp>
#include <platform/forms/lift.hpp>
#include <platform/forms/read.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>

#include <string>
#include <vector>

using orvane::Key;
namespace km = orvane::keymap;

namespace {

// Copies the key's bytes into a string of its own, so that the tests compare the stored UTF-8 and
// not the decoded characters.
std::string bytesOf(const Key& k) { return std::string(k.view()); }

// The cases stand on the edges of the surrogate range: U+D800 and U+DFFF become U+FFFD, while
// their neighbours U+D7FF and U+E000 keep their own encoding.
TEST(Key, PackTextReplacesSurrogatesOnly) {
  struct Case {
    char32_t in;
    std::string bytes;
  } cases[] = {
      {0xD800, "\xEF\xBF\xBD"}, {0xDFFF, "\xEF\xBF\xBD"}, {0xD7FF, "\xED\x9F\xBF"},
      {0xE000, "\xEE\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"}, {U'a', "a"},
  };
  for (const auto& c : cases) {
    std::u32string s(1, c.in);
    EXPECT_EQ(bytesOf(Key::fromString(s)), c.bytes) << std::hex << static_cast<unsigned>(c.in);
  }
  EXPECT_EQ(Key::fromString(U"x\xD800y").toString(), U"x\xFFFDy");
  EXPECT_EQ(Key::fromString(U""), orvane::mempty());
  EXPECT_EQ(orvane::mempty().size(), 0u);
}

// The last two keys tell byte order from UTF-16 order. U+FFFF starts with the byte EF and U+10000
// with F0, so U+FFFF comes first; by UTF-16 units U+10000 would start with D800 and come before
// it.
TEST(Key, OrderIsByUtf8Bytes) {
  // Each key sorts strictly before the next.
  const std::vector<Key> ascending = {
      Key(""), Key("Z"), Key("a"), Key("ab"), Key("b"), Key("z"), Key("\xC3\xA9"),
      Key::fromString(U"\xFFFF"), Key::fromString(U"\U00010000"),
  };
  // Comparing neighbours is enough, since a strict order carries over from one pair to the next.
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_LT(ascending[i], ascending[i + 1]) << i;
    EXPECT_GT(ascending[i + 1], ascending[i]) << i;
    EXPECT_NE(ascending[i], ascending[i + 1]);
  }
}

// Characters outside ASCII print as decimal escapes, so U+00E9 is \233. The empty escape \& keeps
// what follows apart: without it \233 and 1 would read as \2331, and \SO before H would read as
// the one escape \SOH.
TEST(Key, PrintedForm) {
  struct Case {
    std::u32string key;
    std::string shown;
  } cases[] = {
      {U"a\"b", "\"a\\\"b\""},     {U"\u00E9", "\"\\233\""},  {U"\u00E91", "\"\\233\\&1\""},
      {U"\x0EH", "\"\\SO\\&H\""},   {U"\x7F", "\"\\DEL\""},    {U"a\\b", "\"a\\\\b\""},
      {U"\n\t\x01", "\"\\n\\t\\SOH\""}, {U"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::show(Key::fromString(c.key)), c.shown);
  EXPECT_EQ(platform::show(std::vector<Key>{"a", "b"}), "[\"a\",\"b\"]");
  EXPECT_EQ(platform::show(std::vector<Key>{}), "[]");
}

TEST(Key, Hash) {
  const std::uint64_t P = platform::fnvPrime;
  // Salted: FNV over the bytes from the seed (s * P) ^ length.
  const std::uint64_t s = 12345;
  // The length, 2 for "ab", goes into the seed before any byte is mixed in; each byte is then a
  // multiplication followed by an exclusive or, in that order.
  std::uint64_t h = (s * P) ^ 2u;
  h = (h * P) ^ 'a';
  h = (h * P) ^ 'b';
  EXPECT_EQ(platform::hashWithSalt(s, Key("ab")), h);
  // Unsalted: the seed is length ^ (basis * P).
  EXPECT_EQ(platform::hash(Key("")), 0xaf63bd4c8601b7dfULL);
}

// A repeat count must be at least 1. Zero throws even for the empty key, whose repetition would be
// empty anyway, so the check on the count has to come before any shortcut for empty text. The
// largest count on the empty key would never finish if the work grew with the count.
TEST(Key, Semigroup) {
  EXPECT_EQ(Key("ab") + Key("cd"), Key("abcd"));
  EXPECT_EQ(orvane::mconcat({"x", "y", "z"}), Key("xyz"));
  EXPECT_EQ(orvane::mconcat({}), orvane::mempty());
  EXPECT_EQ(orvane::stimes(1, Key("ab")), Key("ab"));
  EXPECT_EQ(orvane::stimes(3, Key("ab")), Key("ababab"));
  EXPECT_THROW(orvane::stimes(0, Key("ab")), platform::Error);
  EXPECT_THROW(orvane::stimes(-5, Key("ab")), platform::Error);
  // The empty key repeated any number of times is empty, and at once.
  EXPECT_EQ(orvane::stimes(std::numeric_limits<long long>::max(), orvane::mempty()), orvane::mempty());
  EXPECT_THROW(orvane::stimes(0, orvane::mempty()), platform::Error);
}

TEST(KeyMap, ListsInKeyOrder) {
  auto m = km::fromList<int>({{"b", 1}, {"a", 2}, {"aa", 3}, {"Z", 4}, {"", 5}, {"\xC3\xA9", 6}});
  std::vector<Key> want = {"", "Z", "a", "aa", "b", "\xC3\xA9"};
  EXPECT_EQ(km::keys(m), want);
  // Values are listed by their keys and not by their own order: "" has 5, "Z" has 4, "a" has 2,
  // "aa" has 3, "b" has 1 and the two-byte key has 6.
  EXPECT_EQ(km::elems(m), (std::vector<int>{5, 4, 2, 3, 1, 6}));
  EXPECT_EQ(km::size(m), 6);
}

TEST(KeyMap, EmptyMap) {
  auto m = km::empty<int>();
  EXPECT_TRUE(km::null(m));
  EXPECT_EQ(km::size(m), 0);
  EXPECT_TRUE(km::keys(m).empty());
  EXPECT_TRUE(km::toList(m).empty());
  EXPECT_FALSE(km::lookup("", m));
  // With no entries the function is not applied and the starting value 7 comes back unchanged.
  EXPECT_EQ(km::foldr([](int x, int acc) { return x + acc; }, 7, m), 7);
  EXPECT_EQ(platform::show(m), "fromList []");
  // An empty map hashes to the same number as the empty key in the Hash test above.
  EXPECT_EQ(platform::hash(m), 0xAF63BD4C8601B7DFULL);
}

TEST(KeyMap, LookupPrefixes) {
  // A key matches on its whole length: neither a prefix of a stored key nor a longer key that
  // starts with it may be found.
  EXPECT_FALSE(km::lookup("a", km::singleton<int>("ab", 1)));
  EXPECT_FALSE(km::lookup("ab", km::singleton<int>("a", 1)));
  EXPECT_EQ(km::lookup("a", km::singleton<int>("a", 1)), 1);
  EXPECT_TRUE(km::member("a", km::singleton<int>("a", 1)));
  EXPECT_EQ(km::lookupFlipped(km::singleton<int>("a", 1), "a"), 1);
}

// Lookups in parsed objects (each one flat leaf of keys) and in maps built
// by insertion agree with an ordered map of the same strings: objects of
// sizes on both sides of those scanned by size, keys of every length up to
// past the in-place comparison's, many of one size or one long prefix,
// probed by keys of their own storage, by the objects' own keys, and by
// keys the objects lack (prefixes, extensions, one byte changed).
TEST(KeyMap, LookupsInParsedAndBuiltObjectsAgreeWithAnOrderedMap) {
  // The pool mixes runs of one letter from 0 to 45 bytes, names with a long common prefix,
  // multi-byte names and short numbered ones. None of them holds a quote, a backslash or a control
  // character, so they can be written into the JSON text below without escaping.
  std::vector<std::string> pool;
  for (std::size_t n = 0; n <= 45; ++n) pool.push_back(std::string(n, 'k'));
  for (const char* p : {"profile_", "profile_background_image_url", "id_"})
    for (const char* q : {"", "a", "b", "_https", "color", "tile", "str"}) pool.push_back(std::string(p) + q);
  for (const char* u : {"\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "z\xC3\xA9"})
    pool.push_back(u);
  for (int i = 0; i < 30; ++i) {
    std::string m = "m";
    // 37 and 100 have no common factor, so the 30 numbers differ; they start 0, 37, 74, 11 and so
    // do not arrive in order.
    m += std::to_string(i * 37 % 100);
    pool.push_back(m);
  }
  std::sort(pool.begin(), pool.end());
  // std::unique drops only neighbouring repeats, which is why the sort comes first. Repeated names
  // would make the list of members longer than the reference map.
  pool.erase(std::unique(pool.begin(), pool.end()), pool.end());
  std::vector<std::string> probes = pool;
  for (const std::string& s : pool) {
    probes.push_back(s + "x");
    // The last byte is cut or changed only when it is ASCII. Cutting inside a multi-byte character
    // would leave ill-formed UTF-8, which a Key does not keep as it is. Names of one byte are left
    // out too, as cutting them would give the empty name that the pool already has.
    if (s.size() > 1 && static_cast<unsigned char>(s.back()) < 0x80) {
      probes.push_back(s.substr(0, s.size() - 1));
      probes.push_back(s.substr(0, s.size() - 1) + "~");
    }
  }
  for (std::size_t n : {1, 2, 3, 4, 5, 16, 40, 47, 48, 49, 60, 100}) {
    std::map<std::string, int> want;
    std::string text = "{";
    std::vector<std::pair<Key, int>> members;
    // n is an upper limit. The step skips one name in three, so that absent probes lie between the
    // stored names, and the start alternates with n being even or odd. For n = 100 the 102 names
    // run out after 68 entries, so the sizes below are compared with want and not with n.
    for (std::size_t i = n % 2; i < pool.size() && want.size() < n; i += 1 + (i % 3 == 0)) {
      // The number of entries so far serves as the value of the new entry and also tells whether a
      // comma is needed: only the first entry has 0.
      const int v = static_cast<int>(want.size());
      want[pool[i]] = v;
      if (v) text += ',';
      text += '"';
      text += pool[i];
      text += "\":";
      text += std::to_string(v);
      members.emplace_back(Key(pool[i]), v);
    }
    text += "}";
    const orvane::ParseResult r = orvane::jsonEOF_().runStrict(text);
    ASSERT_TRUE(r.ok) << text;
    const orvane::ValueMap& parsed = *r.value.asObject();
    const orvane::KeyMap<int> built = km::fromList(members);
    ASSERT_EQ(parsed.size(), static_cast<long long>(want.size()));
    for (const std::string& p : probes) {
      const Key k(p);
      const auto it = want.find(p);
      const orvane::Value* got = parsed.find(k);
      ASSERT_EQ(got != nullptr, it != want.end()) << "n=" << n << " probe " << p;
      if (got) {
        // The expected value is made by parsing the number's own text, so the comparison is
        // between two parsed values.
        EXPECT_EQ(*got, orvane::jsonEOF_().runStrict(std::to_string(it->second)).value) << p;
      }
      const int* b = built.find(k);
      // The values start at 0, so -1 can stand for an absent key without being mistaken for an
      // entry.
      ASSERT_EQ(b ? *b : -1, it == want.end() ? -1 : it->second) << "n=" << n << " probe " << p;
      // The probe's bytes copied into a buffer of the test's own, looked up
      // as text: the same entries.
      const std::vector<char> copy(p.begin(), p.end());
      // The buffer has no terminating NUL, so a lookup must go by the length of the view. For the
      // empty probe the vector's data pointer may even be null; a view of length 0 still has to
      // find the empty key.
      const std::string_view text(copy.data(), copy.size());
      ASSERT_EQ(parsed.find(text), got) << "n=" << n << " probe " << p;
      ASSERT_EQ(built.find(text), b) << "n=" << n << " probe " << p;
    }
    // The entries are bound by reference, so &v is the address of the stored value, and looking up
    // an entry's own key must lead back to that same place and not merely to an equal value.
    for (const auto& [k, v] : parsed) {
      const orvane::Value* got = parsed.find(k);
      ASSERT_EQ(got, &v) << bytesOf(k);
      ASSERT_EQ(parsed.find(k.view()), &v) << bytesOf(k);
    }
  }
}

// Each spelling of a key's text finds the entry that the Key of that text
// finds, in a built map and in a parsed object (one flat leaf), through
// find, lookup, lookupFlipped and member: a Key, a std::string (held and
// temporary), a std::string_view into a buffer of the test's own, a C
// string (const and not), a character array, a string literal. The keys
// are of sizes on both sides of a word, several of one size and of one
// first eight bytes; the probes are the keys and keys the maps lack.
TEST(KeyMap, EverySpellingOfAKeysTextFindsWhatItsKeyFinds) {
  // A name's position in this list becomes its value in both maps. The checks at the end of the
  // test rely on that: "" is 0, "url" is 3 and "id_str" is 6, so inserting a name before them
  // changes the expected numbers.
  const std::vector<std::string> keys = {"",          "a",         "id",          "url",
                                         "lang",      "sizes",     "id_str",      "indices",
                                         "verified",  "profile_",  "profile_a",   "profile_b",
                                         "profile_url", "profile_image_url", "profile_image_uri",
                                         "\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC"};
  std::vector<std::string> probes = keys;
  for (const std::string& k : keys) {
    probes.push_back(k + "x");
    // Dropping the first byte of a multi-byte name leaves ill-formed text. The Key made from it
    // contains U+FFFD, which no stored name has, so the Key and the raw text both find nothing and
    // still agree.
    if (!k.empty()) probes.push_back(k.substr(1));
  }
  std::string text = "{";
  std::vector<std::pair<Key, int>> members;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    text += (i ? ",\"" : "\"") + keys[i] + "\":" + std::to_string(i);
    members.emplace_back(Key(keys[i]), static_cast<int>(i));
  }
  text += "}";
  const orvane::ParseResult r = orvane::jsonEOF_().runStrict(text);
  ASSERT_TRUE(r.ok);
  const orvane::ValueMap& parsed = *r.value.asObject();
  const orvane::KeyMap<int> built = km::fromList(members);

  // Taking the map as a template parameter lets one body serve both value types. The lookup by Key
  // sets the expected answer, and find is compared by pointer, so each spelling must reach the
  // very same entry. A failed ASSERT returns from this lambda only, and the loop goes on with the
  // next probe.
  auto every = [](const auto& m, const std::string& p) {
    const auto* want = m.find(Key(p));
    const std::string held = p;
    std::vector<char> buf(p.begin(), p.end());
    // The NUL is for the C string spellings; the view below takes its length from p and so leaves
    // it out.
    buf.push_back('\0');
    std::string mutableCopy = p;
    char* mutableText = mutableCopy.data();
    char array[40] = {};
    // The length must be strictly below the array's 40, so that at least one of the zeros it was
    // filled with is left to end the text.
    ASSERT_LT(p.size(), sizeof array);
    std::copy(p.begin(), p.end(), array);
    const std::string_view view(buf.data(), p.size());
    const char* cText = buf.data();
    EXPECT_EQ(m.find(held), want) << p;
    EXPECT_EQ(m.find(std::string(p)), want) << p;
    EXPECT_EQ(m.find(view), want) << p;
    EXPECT_EQ(m.find(cText), want) << p;
    EXPECT_EQ(m.find(mutableText), want) << p;
    EXPECT_EQ(m.find(array), want) << p;
    const bool found = want != nullptr;
    EXPECT_EQ(km::member(Key(p), m), found) << p;
    for (bool b : {km::member(held, m), km::member(view, m), km::member(cText, m), km::member(array, m)}) {
      EXPECT_EQ(b, found) << p;
    }
    // lookup and lookupFlipped return an optional, so here presence is checked first and then the
    // value, in place of the pointer comparison used for find.
    for (const auto& got : {km::lookup(Key(p), m), km::lookup(held, m), km::lookup(view, m), km::lookup(cText, m),
                            km::lookup(array, m), km::lookupFlipped(m, Key(p)), km::lookupFlipped(m, held),
                            km::lookupFlipped(m, view), km::lookupFlipped(m, cText)}) {
      ASSERT_EQ(got.has_value(), found) << p;
      if (found) {
        EXPECT_EQ(*got, *want) << p;
      }
    }
  };
  for (const std::string& p : probes) {
    every(built, p);
    every(parsed, p);
  }
  // String literals, as a program writes its member names.
  EXPECT_EQ(built.find("profile_image_url"), built.find(Key("profile_image_url")));
  EXPECT_EQ(*parsed.find("profile_image_url"), *parsed.find(Key("profile_image_url")));
  EXPECT_EQ(km::lookup("id_str", built), 6);
  EXPECT_EQ(km::lookupFlipped(built, "id_str"), 6);
  EXPECT_TRUE(km::member("", parsed));
  EXPECT_FALSE(km::member("profile_image_urx", parsed));
  EXPECT_EQ(km::lookup<int>("url", built), 3);  // the template argument given: the Key form
  // An empty brace list is the empty Key, as before.
  EXPECT_EQ(built.find({}), built.find(Key()));
  EXPECT_EQ(km::lookup({}, built), 0);
}

// A key's text is looked up by its bytes as they are: text that is not
// UTF-8 is no key's bytes and finds nothing, in either kind of map, where
// the Key made from it (ill-formed bytes replaced by U+FFFD) finds the
// replacement character's key. A character array ends at its first NUL or
// at its end; a null C string finds nothing, not the empty key.
TEST(KeyMap, TextLookupsTakeTheBytesAsTheyAre) {
  const std::string fffd = "\xEF\xBF\xBD";
  const orvane::KeyMap<int> built = km::fromList<int>({{"", 0}, {Key(fffd), 1}, {Key("a" + fffd), 2}, {"abc", 3}, {"ab", 4}});
  const orvane::ParseResult r = orvane::jsonEOF_().runStrict("{\"\":0,\"" + fffd + "\":1,\"a" + fffd + "\":2,\"abc\":3,\"ab\":4}");
  ASSERT_TRUE(r.ok);
  const orvane::ValueMap& parsed = *r.value.asObject();
  // Tries one piece of text as a view, a string and a C string. The C string covers the same bytes
  // because none of the samples contains a NUL.
  auto none = [](const auto& m, std::string_view bad) {
    const std::string s(bad);
    EXPECT_EQ(m.find(bad), nullptr);
    EXPECT_EQ(m.find(s), nullptr);
    EXPECT_EQ(m.find(s.c_str()), nullptr);
    EXPECT_FALSE(km::lookup(bad, m));
    EXPECT_FALSE(km::member(s, m));
  };
  // The samples are ill-formed in different ways: a byte that UTF-8 never uses, alone and after a
  // letter; a lead byte without its continuation; an encoded surrogate; an overlong form of NUL; a
  // code point above U+10FFFF; and a three-byte character cut short.
  for (std::string_view bad : {std::string_view("\xFF"), std::string_view("a\xFF"), std::string_view("\xC3"),
                               std::string_view("\xED\xA0\x80"), std::string_view("\xC0\x80"),
                               std::string_view("\xF4\x90\x80\x80"), std::string_view("\xEF\xBF")}) {
    none(built, bad);
    none(parsed, bad);
  }
  // Making a Key turns the byte FF into U+FFFD, so these lookups reach the entries 1 and 2 that
  // the same bytes given as plain text do not find.
  EXPECT_EQ(built.find(Key("\xFF")), built.find(fffd));
  EXPECT_EQ(built.find(Key("a\xFF")), built.find("a" + fffd));
  EXPECT_NE(parsed.find(Key("\xFF")), nullptr);

  // Exactly three characters with no NUL after them: the lookup must stop at the array's bound,
  // find "abc" and read no further.
  const char unterminated[3] = {'a', 'b', 'c'};
  // The array holds a, b, NUL, c and the closing NUL. The text ends at the first NUL, so it finds
  // "ab" and its value 4.
  const char stopped[5] = "ab\0c";
  EXPECT_EQ(built.find(unterminated), built.find("abc"));
  EXPECT_EQ(built.find(stopped), built.find("ab"));
  EXPECT_EQ(built.find(stopped), built.find(Key(stopped)));
  EXPECT_EQ(parsed.find(unterminated), parsed.find("abc"));
  // Null pointers are held in variables of both pointer types, so that the const and the non-const
  // C string forms are each tried.
  const char* nothing = nullptr;
  char* nothingMutable = nullptr;
  EXPECT_EQ(built.find(nothing), nullptr);
  EXPECT_EQ(built.find(nothingMutable), nullptr);
  EXPECT_EQ(parsed.find(nothing), nullptr);
  EXPECT_FALSE(km::lookup(nothing, built));
  EXPECT_FALSE(km::member(nothing, parsed));
  EXPECT_NE(built.find(""), nullptr);
}

TEST(KeyMap, BuildingAndCombining) {
  auto m = km::fromList<int>({{"a", 1}, {"b", 2}, {"a", 3}});
  EXPECT_EQ(km::toList(m), (std::vector<std::pair<Key, int>>{{"a", 3}, {"b", 2}}));
  // The combining function gets the new value first and the earlier one second: 3 arrives after
  // 10, so the result is 3 - 10 = -7. With the arguments swapped it would be 7.
  auto w = km::fromListWith([](int nv, int old) { return nv - old; }, std::vector<std::pair<Key, int>>{{"k", 10}, {"k", 3}});
  EXPECT_EQ(km::lookup("k", w), -7);
  auto l = km::fromList<int>({{"a", 1}, {"b", 2}});
  auto r = km::fromList<int>({{"b", 20}, {"c", 30}});
  // Both maps have "b", and union_ keeps the value 2 from its left argument.
  EXPECT_EQ(km::toList(km::union_(l, r)), (std::vector<std::pair<Key, int>>{{"a", 1}, {"b", 2}, {"c", 30}}));
  EXPECT_TRUE(km::union_(l, km::empty<int>()).sameAs(l));
  // The left map's value is the first argument, which the uneven formula makes visible: 2 * 100 +
  // 20 = 220, where the other order would give 2002.
  auto s = km::unionWith([](int a, int b) { return a * 100 + b; }, l, r);
  EXPECT_EQ(km::lookup("b", s), 220);
  EXPECT_EQ(km::size(km::delete_("a", l)), 1);
  EXPECT_TRUE(km::delete_("zz", l).sameAs(l));
  EXPECT_EQ(km::lookup("z", km::insert("z", 9, l)), 9);
  EXPECT_EQ(km::size(l), 2);  // unchanged
}

TEST(KeyMap, MapFilterFold) {
  auto m = km::fromList<int>({{"a", 1}, {"b", 2}, {"c", 3}});
  auto sq = km::map([](int x) { return x * x; }, m);
  EXPECT_EQ(km::elems(sq), (std::vector<int>{1, 4, 9}));
  auto tagged = km::mapWithKey([](const Key& k, int x) { return std::string(k.view()) + std::to_string(x); }, m);
  EXPECT_EQ(km::elems(tagged), (std::vector<std::string>{"a1", "b2", "c3"}));
  EXPECT_TRUE(km::null(km::filter([](int) { return false; }, m)));
  EXPECT_EQ(km::keys(km::filterWithKey([](const Key& k, int x) { return k != Key("b") && x > 0; }, m)),
            (std::vector<Key>{"a", "c"}));
  auto all = km::mapMaybe([](int x) { return std::optional<int>(x); }, m);
  EXPECT_EQ(all, m);
  // A right fold reaches the greatest key first. Each step puts its key before what has been
  // gathered, giving "c", "bc" and then "abc".
  std::string order = km::foldrWithKey(
      [](const Key& k, int, std::string acc) { return std::string(k.view()) + acc; }, std::string(), m);
  EXPECT_EQ(order, "abc");
  // The left fold goes up through the keys: 0 becomes 1, then 12, then 123.
  EXPECT_EQ(km::foldl([](int acc, int x) { return acc * 10 + x; }, 0, m), 123);
}

TEST(KeyMap, PrintedFormAndOrder) {
  auto m = km::fromList<int>({{"b", 2}, {"a", 1}});
  EXPECT_EQ(platform::show(m), "fromList [(\"a\",1),(\"b\",2)]");
  std::string at11;
  // Precedence 11 is that of a function's argument, where the printed form needs parentheses; at
  // 10 it stands without them.
  platform::showsPrec(11, m, at11);
  EXPECT_EQ(at11, "(fromList [(\"a\",1),(\"b\",2)])");
  std::string at10;
  platform::showsPrec(10, m, at10);
  EXPECT_EQ(at10, "fromList [(\"a\",1),(\"b\",2)]");
  // The literal is split because a hexadecimal escape takes in all the hexadecimal digits after
  // it, so a 1 written directly behind A9 would become part of the escape.
  EXPECT_EQ(platform::show(km::singleton<int>("\xC3\xA9" "1", 0)), "fromList [(\"\\233\\&1\",0)]");
  auto a1 = km::fromList<int>({{"a", 1}});
  auto a1b0 = km::fromList<int>({{"a", 1}, {"b", 0}});
  auto b0 = km::fromList<int>({{"b", 0}});
  // Maps compare like their lists of entries. A list that is the start of another comes first, and
  // after that the first differing entry decides: "a" is below "b", whatever the values and the
  // sizes are.
  EXPECT_LT(a1, a1b0);
  EXPECT_LT(a1b0, b0);
  EXPECT_NE(km::fromList<int>({{"a", 1}, {"b", 1}}), a1b0);
}

}  // namespace

namespace {

using platform::Either;
using E = Either<std::string, int>;

// The list gives "b" first, but the walk starts at "a" and stops at the first Left, so just one
// call is recorded and its message is the one returned.
TEST(KeyMap, TraverseWithKeyRunsInKeyOrder) {
  auto m = km::fromList<int>({{"b", 2}, {"a", 1}});
  std::string calls;
  auto fails = km::traverseWithKey(
      [&](const Key& k, int) {
        calls += std::string(k.view());
        return E::makeLeft("bad " + std::string(k.view()));
      },
      m);
  ASSERT_TRUE(fails.isLeft());
  EXPECT_EQ(fails.left(), "bad a");
  EXPECT_EQ(calls, "a");
  auto ok = km::traverse([](int x) { return E::makeRight(x * 10); }, m);
  ASSERT_TRUE(ok.isRight());
  EXPECT_EQ(km::elems(ok.right()), (std::vector<int>{10, 20}));
  int called = 0;
  // With no entries the function is not called, yet the result is still a filled optional holding
  // an empty map; the optional is known from the function's return type alone.
  auto none = km::traverse(
      [&](int x) {
        ++called;
        return std::optional<int>(x);
      },
      km::empty<int>());
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(km::null(*none));
  EXPECT_EQ(called, 0);
}

TEST(KeyMap, AlterF) {
  auto m = km::fromList<int>({{"a", 1}, {"b", 2}});
  // Two optionals are nested here. The outer one is the effect and says whether the operation
  // succeeds; the inner one is the new entry, and an empty inner one means that the key is to be
  // absent.
  auto drop = [](std::optional<int>) { return std::optional<std::optional<int>>(std::optional<int>()); };
  auto same = km::alterF(drop, "zz", m);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(*same, m);
  auto removed = km::alterF(drop, "a", m);
  ASSERT_TRUE(removed.has_value());
  EXPECT_EQ(km::size(*removed), 1);
  std::optional<int> seen;
  // The function is given the present value 2 and returns 2 + 5 = 7. For an absent key it would
  // start from 0.
  auto bumped = km::alterF(
      [&](std::optional<int> old) {
        seen = old;
        return std::optional<std::optional<int>>(std::optional<int>(old.value_or(0) + 5));
      },
      "b", m);
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(km::lookup("b", *bumped), 7);
  // An empty outer optional refuses the change as a whole, so there is no map in the result, not
  // even the unchanged one.
  auto refused = km::alterF([](std::optional<int>) { return std::optional<std::optional<int>>(); }, "a", m);
  EXPECT_FALSE(refused.has_value());
}

TEST(KeyMap, AlignWith) {
  using T = platform::These<int, int>;
  // Marks where an entry came from: l for the left map only, r for the right map only, b for both.
  auto tagOf = [](const T& t) { return t.isThis() ? 'l' : t.isThat() ? 'r' : 'b'; };
  auto tags = [&](const auto& m) {
    std::string s;
    for (char c : km::elems(m)) s.push_back(c);
    return s;
  };
  auto a = km::fromList<int>({{"a", 1}, {"c", 3}});
  auto b = km::fromList<int>({{"b", 2}, {"d", 4}});
  EXPECT_TRUE(km::null(km::alignWith(tagOf, km::empty<int>(), km::empty<int>())));
  // The keys alternate between the maps, so in key order a, b, c, d the marks are l, r, l, r.
  EXPECT_EQ(tags(km::alignWith(tagOf, a, b)), "lrlr");
  EXPECT_EQ(tags(km::alignWith(tagOf, a, a)), "bb");
  // "a" is in both maps and gives 1 + 10 = 11; "c" is in the left one only and keeps its 3.
  auto sums = km::alignWithKey(
      [](const Key& k, const T& t) {
        return std::string(k.view()) + std::to_string((t.hasThis() ? t.thisValue() : 0) + (t.hasThat() ? t.thatValue() : 0));
      },
      a, km::fromList<int>({{"a", 10}}));
  EXPECT_EQ(km::elems(sums), (std::vector<std::string>{"a11", "c3"}));
}

TEST(KeyMap, FoldMapWithKey) {
  auto m = km::fromList<int>({{"c", 3}, {"a", 1}, {"b", 2}, {"d", 4}});
  auto s = km::foldMapWithKey([](const Key& k, int x) { return std::string(k.view()) + std::to_string(x); }, m);
  EXPECT_EQ(s, "a1b2c3d4");
  // The function runs once per entry, in key order, whatever the tree shape.
  std::vector<Key> ks;
  // The fifty keys are the single characters from 'A' to 'r', already in ascending byte order, so
  // the recorded calls can be compared with this list directly.
  for (int i = 0; i < 50; ++i) ks.push_back(Key(std::string(1, static_cast<char>('A' + i))));
  std::vector<std::pair<Key, int>> pairs;
  for (const Key& k : ks) pairs.emplace_back(k, 0);
  std::vector<Key> calls;
  auto all = km::foldMapWithKey(
      [&calls](const Key& k, int) {
        calls.push_back(k);
        return std::string(k.view());
      },
      km::fromList(pairs));
  EXPECT_EQ(calls, ks);
  EXPECT_EQ(all.size(), 50u);
  EXPECT_EQ(km::foldMapWithKey([](const Key&, int) { return std::string("x"); }, km::empty<int>()), "");
}

}  // namespace

namespace {

TEST(Key, ReadsPrintedForm) {
  // The keys need the awkward parts of the printed form: quotes, backslashes, the empty escape
  // before a digit and before H, and the largest code point.
  const std::vector<std::u32string> keys = {U"", U"a\"b", U"\u00E91", U"\x0EH", U"\x7F\\", U"\U0010FFFF z"};
  for (const auto& k : keys) {
    const Key key = Key::fromString(k);
    const std::string shown = platform::show(key);
    // Spaces and any number of enclosing parentheses around the printed form must be read as the
    // same key.
    for (const std::string& text : {shown, " ( (" + shown + ") ) ", "(" + shown + ")"}) {
      auto r = platform::read<Key>(text);
      ASSERT_TRUE(r.has_value()) << text;
      EXPECT_EQ(*r, key) << text;
    }
  }
  EXPECT_FALSE(platform::read<Key>("abc").has_value());
  // 55296 is 0xD800, a surrogate. It may be written as an escape, but the key that is read holds
  // U+FFFD, as with fromString.
  EXPECT_EQ(platform::read<Key>("\"\\55296\""), Key::fromString(U"\xFFFD"));
}

// Reading takes entries in any order, with extra spaces and parentheses, and lets the last of two
// equal keys win. A longer word in place of fromList or a key without quotes gives no result.
TEST(KeyMap, ReadsPrintedForm) {
  using M = orvane::KeyMap<int>;
  const M ab = km::fromList<int>({{"a", 1}, {"b", 2}});
  struct Case {
    std::string text;
    std::optional<M> want;
  } cases[] = {
      {"fromList []", km::empty<int>()},
      {"fromList [(\"b\",2),(\"a\",1)]", ab},
      {" ( fromList ( [ ( (\"b\" , 2) ) , (\"a\",1) ] ) ) ", ab},
      {"fromList [(\"a\",1),(\"a\",2)]", km::singleton<int>("a", 2)},
      {"fromListX []", std::nullopt},
      {"fromList [(a,1)]", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::read<M>(c.text), c.want) << c.text;
  // As with printing, the bare form does not stand as an argument, so at precedence 11 there is no
  // reading of it.
  EXPECT_TRUE(platform::readsPrec<M>(11, "fromList []").empty());
  EXPECT_EQ(platform::read<M>(platform::show(ab)), ab);
}

}  // namespace

namespace {

TEST(KeyMap, ContainerFolds) {
  auto m = km::fromList<int>({{"b", 2}, {"a", 1}, {"c", 3}});
  // The two folds group differently, and subtraction shows it: from the right 1 - (2 - 3) is 2,
  // from the left (1 - 2) - 3 is -4.
  EXPECT_EQ(km::foldr1([](int x, int acc) { return x - acc; }, m), 1 - (2 - 3));
  EXPECT_EQ(km::foldl1([](int acc, int x) { return acc - x; }, m), (1 - 2) - 3);
  EXPECT_EQ(km::maximum(m), 3);
  EXPECT_EQ(km::minimum(m), 1);
  EXPECT_TRUE(km::elem(2, m));
  EXPECT_FALSE(km::elem(5, km::empty<int>()));
  struct Case {
    std::function<void()> run;
    std::string message;
  } empties[] = {
      {[] { km::foldr1([](int a, int) { return a; }, km::empty<int>()); }, "foldr1: empty structure"},
      {[] { km::foldl1([](int a, int) { return a; }, km::empty<int>()); }, "foldl1: empty structure"},
      {[] { km::maximum(km::empty<int>()); }, "maximum: empty structure"},
      {[] { km::minimum(km::empty<int>()); }, "minimum: empty structure"},
  };
  for (const auto& c : empties) {
    try {
      c.run();
      // Reached only if the call returned without throwing; otherwise the handler compares the
      // message.
      ADD_FAILURE() << c.message;
    } catch (const platform::Error& e) {
      EXPECT_STREQ(e.what(), c.message.c_str());
    }
  }
  // Of equal values the first in key order stays: told apart by the key.
  using P = std::pair<int, std::string>;
  // Compares by the number alone, so both entries below are equal while the string still tells
  // them apart. It has just these two operators, so maximum and minimum would no longer compile
  // here if they came to need another one.
  struct ByFirst {
    P p;
    bool operator>=(const ByFirst& o) const { return p.first >= o.p.first; }
    bool operator<=(const ByFirst& o) const { return p.first <= o.p.first; }
  };
  auto ties = km::fromList<ByFirst>({{"y", {{1, "y"}}}, {"x", {{1, "x"}}}});
  EXPECT_EQ(km::maximum(ties).p.second, "x");
  EXPECT_EQ(km::minimum(ties).p.second, "x");
  auto opts = km::fromList<std::optional<int>>({{"a", std::nullopt}, {"b", 2}});
  EXPECT_EQ(km::toList(km::catMaybes(opts)), (std::vector<std::pair<Key, int>>{{"b", 2}}));
  EXPECT_TRUE(km::null(km::catMaybes(km::singleton<std::optional<int>>("a", std::nullopt))));
}

TEST(KeyMap, FromListInEveryOrder) {
  using Pairs = std::vector<std::pair<Key, int>>;
  const Pairs cases[] = {
      {{"c", 1}, {"b", 2}, {"a", 3}},            // strictly descending
      {{"c", 1}, {"b", 2}, {"b", 3}, {"a", 4}},  // descending with a repeat: the last wins
      {{"a", 1}, {"c", 2}, {"b", 3}, {"a", 4}},  // ascending, then not
      {{"b", 1}, {"a", 2}, {"c", 3}},
      {{"a", 1}},
      {},
  };
  for (const Pairs& xs : cases) {
    // Inserting the pairs one by one, where a later value replaces an earlier one, defines what
    // fromList must give whatever order the list is in.
    auto expected = km::empty<int>();
    for (const auto& kv : xs) expected = km::insert(kv.first, kv.second, expected);
    const auto m = km::fromList(xs);
    EXPECT_EQ(km::toList(m), km::toList(expected));
    EXPECT_EQ(m.size(), expected.size());
  }
  // The list conversion with a count ignores the count.
  EXPECT_EQ(km::fromListN(5, Pairs{{"b", 2}, {"a", 1}, {"c", 3}}), km::fromList(Pairs{{"a", 1}, {"b", 2}, {"c", 3}}));
}

TEST(Key, SconcatAndShortText) {
  EXPECT_EQ(orvane::sconcat(Key("ab"), {Key(""), Key("c"), Key("d")}), Key("abcd"));
  EXPECT_EQ(orvane::sconcat(Key("x"), {}), Key("x"));
  const Key k = orvane::fromShortText(platform::Text("s\xC3\xA9"));
  // Equal text would not be enough here: the conversion has to pass on the key's own storage.
  EXPECT_TRUE(orvane::toShortText(k).sameStorage(k.toText()));
  EXPECT_EQ(k, Key("s\xC3\xA9"));
}

TEST(KeyMap, IntersectionWithAndMapKeyVal) {
  const auto a = km::fromList<int>({{"a", 1}, {"b", 2}, {"c", 3}});
  const auto b = km::fromList<std::string>({{"b", "x"}, {"c", "yy"}, {"d", "z"}});
  auto f = [](int x, const std::string& y) { return x * 10 + static_cast<int>(y.size()); };
  // "a" and "d" are each in one map only and drop out. For "b" the result is 2 * 10 + 1 = 21, and
  // for "c" it is 3 * 10 + 2 = 32.
  EXPECT_EQ(km::toList(km::intersectionWith(f, a, b)), (std::vector<std::pair<Key, int>>{{"b", 21}, {"c", 32}}));
  auto g = [](const Key& k, int x, const std::string& y) { return std::string(k.view()) + std::to_string(x) + y; };
  EXPECT_EQ(km::toList(km::intersectionWithKey(g, a, b)),
            (std::vector<std::pair<Key, std::string>>{{"b", "b2x"}, {"c", "c3yy"}}));

  // Every key to one: the smallest source key wins; both functions run on
  // every entry, from the greatest key down.
  std::vector<std::string> keysSeen;
  std::vector<int> valuesSeen;
  auto toOne = [&keysSeen](const Key& k) {
    keysSeen.emplace_back(k.view());
    return Key("k");
  };
  auto twice = [&valuesSeen](int x) {
    valuesSeen.push_back(x);
    return 2 * x;
  };
  // The entry that stays is the one from "a", with 2 * 1 = 2, although the functions also ran for
  // "c" and "b", whose values would be 6 and 4.
  EXPECT_EQ(km::toList(km::mapKeyVal(toOne, twice, a)), (std::vector<std::pair<Key, int>>{{"k", 2}}));
  EXPECT_EQ(keysSeen, (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(valuesSeen, (std::vector<int>{3, 2, 1}));
  auto prefix = [](const Key& k) { return Key("p") + k; };
  EXPECT_EQ(km::keys(km::mapKeyVal(prefix, [](int x) { return x; }, a)), (std::vector<Key>{"pa", "pb", "pc"}));
}

TEST(KeyMap, SemigroupMonoid) {
  const auto m1 = km::fromList<int>({{"a", 1}, {"b", 1}});
  const auto m2 = km::fromList<int>({{"b", 2}, {"c", 2}});
  const auto m3 = km::fromList<int>({{"c", 3}, {"d", 3}});
  // For a key in several maps the earliest map decides: "b" is 1 from m1 although m2 has 2, and
  // "c" is 2 from m2 although m3 has 3.
  const std::vector<std::pair<Key, int>> earliest{{"a", 1}, {"b", 1}, {"c", 2}, {"d", 3}};
  EXPECT_EQ(km::toList(km::sconcat(m1, {m2, m3})), earliest);
  EXPECT_EQ(km::toList(km::mconcat<int>({m1, m2, m3})), earliest);
  EXPECT_TRUE(km::mconcat<int>({}).null());
  EXPECT_TRUE(km::sconcat(m1, {}).sameAs(m1));
  EXPECT_EQ(km::mappend(m2, m1), km::fromList<int>({{"a", 1}, {"b", 2}, {"c", 2}}));
  EXPECT_TRUE(km::mempty<int>().null());
  // Joining a map with itself changes nothing, so three times m1 is m1 again. The count must still
  // be positive, as for keys.
  EXPECT_TRUE(km::stimes(3, m1).sameAs(m1));
  EXPECT_THROW(km::stimes(0, m1), platform::Error);
  // Maps of maps fold through their monoid.
  const auto nested = km::fromList<orvane::KeyMap<int>>({{"x", m2}, {"y", m1}});
  // The inner maps are joined in the order of the outer keys, "x" before "y". So m2 is on the left
  // and its value 2 for "b" wins.
  EXPECT_EQ(km::fold(nested), km::union_(m2, m1));
}

TEST(KeyMap, Conversions) {
  const auto m = km::fromList<int>({{"b", 2}, {"a", 1}, {"\xC3\xA9", 3}});
  const auto h = km::toHashMap(m);
  EXPECT_EQ(h.size(), 3);
  EXPECT_EQ(*h.find(Key("b")), 2);
  // A hash map lists its entries in an order of its own, but fromHashMap builds an ordered map
  // again, so the round trip gives an equal map.
  EXPECT_EQ(km::fromHashMap(h), m);
  const auto ht = km::toHashMapText(m);
  EXPECT_EQ(*ht.find(platform::Text("\xC3\xA9")), 3);
  EXPECT_EQ(km::fromHashMapText(ht), m);
  const auto t = km::toMapText(m);
  EXPECT_EQ(t.keys(), (std::vector<platform::Text>{"a", "b", "\xC3\xA9"}));
  EXPECT_EQ(km::fromMapText(t), m);
  EXPECT_TRUE(km::fromHashMap(platform::HashMap<Key, int>()).null());
}

TEST(Key, GenericWalk) {
  const auto& t = platform::dataTypeOf<Key>();
  EXPECT_EQ(t.name, "Data.Orvane.Key.Key");
  EXPECT_TRUE(t.isAlgebraic());
  ASSERT_EQ(t.constrs.size(), 1u);
  const platform::Constr& c = platform::toConstr(Key("x"));
  EXPECT_EQ(c.name, "Key");
  // Constructor numbers start at 1, while the constrs list and the field positions below start at
  // 0.
  EXPECT_EQ(c.index, 1);
  EXPECT_EQ(c.fixity, platform::Fixity::Prefix);
  EXPECT_EQ(c.fields, std::vector<std::string>{"unKey"});
  EXPECT_EQ(c, t.constrs[0]);

  // The one field is the text, walked as text.
  auto name = [](const auto& d) { return platform::toConstr(d).name; };
  // The constructor of a text is named by its printed form, so the quote inside the key appears
  // escaped and between quotes.
  EXPECT_EQ(platform::gmapQ<std::string>(name, Key("a\"")), std::vector<std::string>{"\"a\\\"\""});
  EXPECT_EQ(platform::gmapQi<std::string>(0, name, Key("b")), "\"b\"");
  // A key has one field, at position 0, so asking for position 1 throws.
  EXPECT_THROW((void)platform::gmapQi<std::string>(1, name, Key("b")), platform::DataError);
  auto upper = [](const platform::Text& x) { return x + platform::Text("!"); };
  EXPECT_EQ(platform::gmapT(upper, Key("a")), Key("a!"));
  auto gen = [](std::type_identity<platform::Text>) { return platform::Text("made"); };
  EXPECT_EQ(platform::gunfold<Key>(gen, c), Key("made"));
  // The constructor given here belongs to bool, and building a Key from another type's constructor
  // must throw.
  EXPECT_THROW((void)platform::gunfold<Key>(gen, platform::toConstr(true)), platform::DataError);
  auto id = [](const Key& k) { return k; };
  // Key takes no type arguments, so the casts meant for containers of one and of two arguments
  // both answer with nothing.
  EXPECT_EQ(platform::dataCast1<orvane::KeyMapTag>(Key("a"), id), std::nullopt);
  EXPECT_EQ(platform::dataCast2<platform::OrdMapTag>(Key("a"), id), std::nullopt);
}

#define STR_(...) #__VA_ARGS__
// The second macro is needed because an argument of # is not expanded: STR_(KEY_EXPR) would give
// the text KEY_EXPR, while STR expands the argument first and then turns the result into text.
#define STR(...) STR_(__VA_ARGS__)

TEST(Key, LiftRebuildsTheKey) {
  // Code points, not bytes: U+00E9 followed by a digit, and U+1F600.
  const Key k = Key::fromString(U"\u00e91\U0001F600\"");
#define KEY_EXPR ::orvane::Key(::platform::Text::pack(U"\u00E91\U0001F600\""))
  EXPECT_EQ(platform::lift(k), STR(KEY_EXPR));
  EXPECT_EQ(platform::liftTyped(k), STR(KEY_EXPR));
  EXPECT_EQ(KEY_EXPR, k);
#undef KEY_EXPR
  EXPECT_EQ(platform::liftTypeName<Key>(), "::orvane::Key");
}

}  // namespace

#include <Data/Orvane/Types/Internal.hpp>

namespace {

// In the decoding computation the traversals only build a computation; it
// runs after the operation has returned (here after the map is gone), and
// may run many times.
TEST(KeyMap, TraversalsInTheDecodingComputation) {
  using orvane::Parser;
  // Returns the four computations after the map m has gone out of scope, so they must hold what
  // they need themselves and not refer to m.
  const auto build = [] {
    const auto m = km::fromList<int>({{"b", 2}, {"a", 1}, {"c", 3}});
    auto failing = km::traverseWithKey(
        [](const Key& k, int v) {
          // Only the value 3, under "c", succeeds. Both "a" and "b" would fail, and the first in
          // key order gives the message "bad a".
          return v == 3 ? Parser<int>::pure(v) : orvane::parseFail<int>("bad " + std::string(k.view()));
        },
        m);
    auto tenfold = km::traverse([](int v) { return Parser<int>::pure(v * 10); }, m);
    // The key "a" holds 1, so the computation yields 1 + 5 = 6 there and leaves the other entries
    // as they were.
    auto bumped = km::alterF(
        [](std::optional<int> old) { return Parser<std::optional<int>>::pure(old.value_or(0) + 5); }, Key("a"), m);
    // Keeps the entries whose computed answer is true: 1 under "a" and 3 under "c".
    auto odd = km::filterA([](int v) { return Parser<bool>::pure(v % 2 == 1); }, m);
    return std::make_tuple(failing, tenfold, bumped, odd);
  };
  const auto [failing, tenfold, bumped, odd] = build();
  // The second round runs the same four computations again and expects the same results, so a run
  // must not use up or change what the computation holds.
  for (int round = 0; round < 2; ++round) {
    auto f = failing.run(orvane::ParseContext());
    ASSERT_TRUE(f.isFailure());
    EXPECT_EQ(f.failure()->message, "bad a");
    EXPECT_EQ(tenfold.run(orvane::ParseContext()).value(), (km::fromList<int>({{"a", 10}, {"b", 20}, {"c", 30}})));
    EXPECT_EQ(bumped.run(orvane::ParseContext()).value(), (km::fromList<int>({{"a", 6}, {"b", 2}, {"c", 3}})));
    EXPECT_EQ(odd.run(orvane::ParseContext()).value(), (km::fromList<int>({{"a", 1}, {"c", 3}})));
  }
}

}  // namespace
