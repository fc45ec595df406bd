// The eager parsers' documents held as tapes, against the parse machine:
// over a table of documents (the corpus, the conformance suite, the fuzz
// seeds and cases of their own) each parser's outcome by the tape road and
// by the machine alone is the same, and the two values agree in every
// operation (==, compare, hashes, show, lift, the encoders, every
// accessor). Sub-values kept after the document is dropped stay whole, and
// the writer fails on documents past the field limits handed to it.

#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Encoding/Builder.hpp>
#include <Data/Orvane/Parser.hpp>
#include <Data/Orvane/Parser/Tape.hpp>

#include <platform/forms/lift.hpp>

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <initializer_list>
#include <vector>

namespace {

using namespace orvane;
using suite_test::readFile;

std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// (A slot, or the pending view of a container inside the document.)
bool onTape(const Value& v) { return v.rawNode() && internal::isTapeHandle(v.rawNode()); }

std::string encoded(const Value& v) {
  platform::Sink s(64);
  builder::encodeToBuilder(s, v);
  return s.finish().toStrict().toString();
}
std::string encodedLazily(const Value& v) { return encoding::value(v).toBytes().toString(); }

// Every accessor of a and b gives the same answer, all the way down (an
// explicit stack: the documents nest deeply).
void sameAnswers(const Value& a, const Value& b, const std::string& name) {
  std::vector<std::pair<const Value*, const Value*>> todo{{&a, &b}};
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    ASSERT_EQ(x->tag(), y->tag()) << name;
    ASSERT_EQ(x->isNull(), y->isNull()) << name;
    ASSERT_EQ(x->asBool() != nullptr, y->asBool() != nullptr) << name;
    if (x->asBool()) {
      ASSERT_EQ(*x->asBool(), *y->asBool()) << name;
    }
    ASSERT_EQ(x->asNumber() != nullptr, y->asNumber() != nullptr) << name;
    if (x->asNumber()) {
      ASSERT_EQ(x->asNumber()->coefficient(), y->asNumber()->coefficient()) << name;
      ASSERT_EQ(x->asNumber()->base10Exponent(), y->asNumber()->base10Exponent()) << name;
    }
    ASSERT_EQ(x->asString() != nullptr, y->asString() != nullptr) << name;
    if (x->asString()) {
      ASSERT_EQ(x->asString()->view(), y->asString()->view()) << name;
    }
    ASSERT_EQ(x->asArray() != nullptr, y->asArray() != nullptr) << name;
    if (const ValueVector* xa = x->asArray()) {
      const ValueVector& ya = *y->asArray();
      ASSERT_EQ(xa->size(), ya.size()) << name;
      for (std::size_t i = 0; i < static_cast<std::size_t>(xa->size()); ++i) todo.emplace_back(&(*xa)[i], &ya[i]);
    }
    ASSERT_EQ(x->asObject() != nullptr, y->asObject() != nullptr) << name;
    if (const ValueMap* xm = x->asObject()) {
      const ValueMap& ym = *y->asObject();
      ASSERT_EQ(keymap::size(*xm), keymap::size(ym)) << name;
      auto yi = ym.begin();
      for (const auto& [k, v] : *xm) {
        ASSERT_EQ(k, yi->first) << name;
        const Value* found = xm->find(k);
        ASSERT_EQ(found, &v) << name;
        todo.emplace_back(found, ym.find(k));
        ++yi;
      }
    }
  }
}

// p over text by both roads: the same outcome, and values that agree in
// every operation.
void bothRoads(const ValueParser& p, const std::string& text, const std::string& name) {
  const ParseResult tape = p.runStrict(text);
  const ParseResult machine = internal::runMachine(p, bytesOf(text));
  ASSERT_EQ(tape.ok, machine.ok) << name;
  ASSERT_EQ(tape.position, machine.position) << name;
  ASSERT_EQ(tape.message, machine.message) << name;
  ASSERT_EQ(tape.contexts, machine.contexts) << name;
  if (!tape.ok) return;
  ASSERT_FALSE(onTape(machine.value)) << name;
  EXPECT_TRUE(tape.value == machine.value) << name;
  EXPECT_TRUE(machine.value == tape.value) << name;
  EXPECT_EQ(compare(tape.value, machine.value), 0) << name;
  EXPECT_EQ(platform::hash(tape.value), platform::hash(machine.value)) << name;
  EXPECT_EQ(hashValue(7, tape.value), hashValue(7, machine.value)) << name;
  EXPECT_EQ(encoded(tape.value), encoded(machine.value)) << name;
  EXPECT_EQ(encodedLazily(tape.value), encodedLazily(machine.value)) << name;
  if (text.size() < 100000) {
    EXPECT_EQ(platform::show(tape.value), platform::show(machine.value)) << name;
    std::string lt, lm;
    liftValue(tape.value, lt);
    liftValue(machine.value, lm);
    EXPECT_EQ(lt, lm) << name;
  }
  const Value copy = internal::detach(tape.value);
  EXPECT_FALSE(onTape(copy)) << name;
  EXPECT_TRUE(copy == machine.value) << name;
  sameAnswers(tape.value, machine.value, name);
}

// The last `last` prefixes of text, each in a block of its exact size (ASan
// sees a read past the end, which a string's spare room hides), parsed by
// both roads: the same outcome, and equal values where both accept.
void bothRoadsCut(const std::string& text, std::size_t last, const std::string& name) {
  for (std::size_t cut = text.size() > last ? text.size() - last : 0; cut <= text.size(); ++cut) {
    const std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[cut ? cut : 1]);
    std::memcpy(block.get(), text.data(), cut);
    const std::span<const std::uint8_t> in(block.get(), cut);
    const ParseResult tape = jsonEOF_().runStrict(in);
    const ParseResult machine = internal::runMachine(jsonEOF_(), in);
    ASSERT_EQ(tape.ok, machine.ok) << name << " cut at " << cut;
    ASSERT_EQ(tape.position, machine.position) << name << " cut at " << cut;
    ASSERT_EQ(tape.message, machine.message) << name << " cut at " << cut;
    if (tape.ok) {
      EXPECT_TRUE(tape.value == machine.value) << name << " cut at " << cut;
    }
  }
}

std::vector<std::pair<std::string, std::string>> documents() {
  std::vector<std::pair<std::string, std::string>> docs;
  for (const char* f : {"canada.json", "citm_catalog.json", "twitter.json"})
    docs.emplace_back(f, readFile(std::string(SUITE_DATA_DIR) + "/json-corpus/" + f));
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(std::string(SUITE_DATA_DIR) + "/json-test-suite/test_parsing/"))
    files.push_back(e.path());
  for (const auto& e : std::filesystem::directory_iterator(std::string(SUITE_DATA_DIR) + "/../fuzz/orvane/json_parser/"))
    files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::string text = readFile(path);
    // A fuzz seed's first byte chooses its cuts; the document follows.
    if (path.parent_path().filename() == "json_parser" && !text.empty()) text.erase(0, 1);
    docs.emplace_back(path.filename().string(), std::move(text));
  }
  const std::vector<std::string> own = {
      "{\"b\":1,\"a\":2,\"b\":3}",  // a repeated key: first, last and reject differ
      "{\"a\":1,\"a\":2}",
      "{\"z\":{\"y\":[1,{\"x\":1,\"x\":2}]},\"a\":0}",
      "{\"b\":1,\"a\":2,\"c\":3}",  // keys that do not ascend, none repeated
      "{\"\":1,\"a\":{},\"\\u0000\":[],\"\\u00e9\":\"\\ud83d\\ude00\"}",
      " [ 1 , -0 , 0.5e-3 , 1E+400 , -12345678901234567890123 , 123456789012345678 , 1.0, 10e-1 ] ",
      "\"caf\xc3\xa9\\n\\t\\\"\"",
      "  true  ",
      "null",
      "[true,false,null,[],{},[[]],[{}]]",
      "{\"k\":\"" + std::string(70000, 'x') + "\",\"" + std::string(5000, 'y') + "\":1}",
      "[1,2",
      "{\"a\" 1}",
      "[\"\x01\"]",
      "[\"\xff\"]",
      "{\"a\":1} x",
      "{\"a\":1}   ",
      "[1e99999999999999999999]",
      "01",
      "[1.]",
      "\"abc",
      "\"ab\\u00e9",
      "",
      "   ",
      // Whitespace after a member's colon: one SPACE, more, other kinds, none
      // before the end.
      "{\"a\": 1, \"b\": [2], \"c\": \"x\"}",
      "{\"a\":  1}",
      "{\"a\": \n1}",
      "{\"a\":\t 1}",
      "{\"a\": }",
      "{\"a\": ",
      "{\"a\": 1",
      // An earlier object's key expected next that is not plain, or longer
      // than the in-line window: its bytes unescaped are not the key's.
      // (Room after them, as the in-line steps need.)
      "[{\"k\":1,\"a\\\"b\":2},{\"k\":1,\"a\"b\":2}]" + std::string(80, ' '),
      "[{\"k\":1,\"a\\u0022b\":2},{\"k\":1,\"a\"b\":2}]" + std::string(80, ' '),
      "[{\"k\":1,\"a\\\"b\":2},{\"k\":1,\"a\\\"b\":3}]" + std::string(80, ' '),
      "[{\"k\":1,\"" + std::string(60, 'x') + "\":2},{\"k\":1,\"" + std::string(60, 'x') + "\":3,\"" +
          std::string(60, 'x') + "\":4}]" + std::string(80, ' '),
  };
  for (std::size_t i = 0; i < own.size(); ++i) docs.emplace_back("own case " + std::to_string(i), own[i]);
  // Objects whose keys do not ascend, past the views' sort buffer of a few
  // dozen keys, with keys alike in their first eight bytes (and a proper
  // prefix of another); arrays of arrays of scalars (made with their
  // parent) beside nested ones; an array whose block is larger than a
  // region's node.
  std::string many = "{", alike = "{", nested = "[", large = "[";
  const auto add = [](std::string& to, int i, std::initializer_list<std::string_view> parts) {
    if (i) to += ',';
    for (const std::string_view p : parts) to.append(p);
  };
  for (int i = 0; i < 90; ++i) {
    const std::string n = std::to_string((i * 37) % 90);
    if (i % 3)
      add(many, i, {"\"k", n, "\":[", n, ",\"", n, "\"]"});
    else
      add(many, i, {"\"k", n, "\":", n});
    add(alike, i, {"\"profile_background_", std::string(static_cast<std::size_t>(i % 7), 'x'), n, "\":\"", n, "\""});
    switch (i % 4) {
      case 0: add(nested, i, {"[", n, ",\"s", n, "\",true,null]"}); break;
      case 1: add(nested, i, {"[[", n, "],[]]"}); break;
      case 2: add(nested, i, {"[]"}); break;
      default: add(nested, i, {"[{\"a\":[1]}]"}); break;
    }
  }
  for (int i = 0; i < 700; ++i) {
    const std::string n = std::to_string(i);
    if (i % 5 == 0)
      add(large, i, {"\"e", n, "\""});
    else if (i % 5 == 1)
      add(large, i, {"[", n, "]"});
    else
      add(large, i, {n});
  }
  many += '}';
  alike += ",\"abcdefgh\":1,\"abcdefg\":2,\"abcdefghi\":3,\"abcdefgh\\u0000\":4}";
  nested += ']';
  large += ']';
  docs.emplace_back("many keys not ascending", many);
  docs.emplace_back("keys alike in their first bytes", alike);
  docs.emplace_back("arrays of arrays", nested);
  docs.emplace_back("a large array", large);
  return docs;
}

TEST(Tape, BothRoadsAgreeOverTheTableOfDocuments) {
  const std::vector<std::pair<std::string, std::string>> docs = documents();
  ASSERT_GT(docs.size(), 800u);
  std::size_t onTapeSeen = 0;
  for (const auto& [name, text] : docs) {
    for (const ValueParser* p : {&json_(), &jsonEOF_(), &jsonLast_(), &jsonNoDup_()}) {
      bothRoads(*p, text, name);
      if (HasFatalFailure()) return;
    }
    if (onTape(jsonEOF_().runStrict(text).value)) ++onTapeSeen;
  }
  // Most accepted documents are held as tapes (a repeated key or a number
  // past 64 bits takes the machine).
  EXPECT_GT(onTapeSeen, 150u);
}

// What asNumber gives, for a number of a tape and for a number node: a
// handle that shows the decimal, copied and assigned with it, empty for
// another kind, and whole after the document is dropped (ASan checks the
// reads).
TEST(Tape, NumberRefHoldsOrShowsTheDecimal) {
  const Value node = Number(platform::Decimal(platform::Integer(-125), 2));
  NumberRef fromTape, fromNode = node.asNumber(), empty;
  {
    const ParseResult r = jsonEOF_().runStrict(std::string("[-12500,\"x\",7e-3]"));
    ASSERT_TRUE(r.ok && onTape(r.value));
    const ValueVector& a = *r.value.asArray();
    fromTape = a[0].asNumber();
    EXPECT_TRUE(a[1].asNumber() == nullptr);
    EXPECT_FALSE(a[1].asNumber());
    const NumberRef small = a[2].asNumber();
    ASSERT_TRUE(small);
    EXPECT_EQ(*small, platform::Decimal(platform::Integer(7), -3));
    EXPECT_EQ(small->base10Exponent(), -3);
    // A copy holds a copy of a held decimal; an assignment over a held one
    // too.
    NumberRef copy = small;
    EXPECT_NE(copy.get(), small.get());
    EXPECT_EQ(*copy, *small);
    copy = fromTape;
    EXPECT_EQ(*copy, platform::Decimal(-12500));
    const NumberRef& same = copy;
    copy = same;
    EXPECT_EQ(*copy, platform::Decimal(-12500));
    empty = a[1].asNumber();
  }
  ASSERT_TRUE(fromTape);
  EXPECT_EQ(*fromTape, platform::Decimal(-12500));
  EXPECT_EQ(fromTape->coefficient(), platform::Integer(-12500));
  EXPECT_EQ(fromTape->base10Exponent(), 0);
  // A node's decimal is shown in place, and a copy shows the same one.
  ASSERT_TRUE(fromNode);
  EXPECT_EQ(fromNode.get(), &node.rawNode()->get<3>());
  const NumberRef again = fromNode;
  EXPECT_EQ(again.get(), fromNode.get());
  EXPECT_TRUE(empty == nullptr);
  EXPECT_EQ(empty.get(), nullptr);
  EXPECT_FALSE(Null().asNumber());
  EXPECT_FALSE(String(platform::Text("1")).asNumber());
}

// The first-wins and last-wins forms of one object with repeated keys, and
// the refusal under reject: the machine's, exactly.
TEST(Tape, RepeatedKeysAreTheMachines) {
  const std::string text = "{\"b\":1,\"a\":2,\"b\":3}";
  EXPECT_EQ(encoded(json_().runStrict(text).value), "{\"a\":2,\"b\":1}");
  EXPECT_EQ(encoded(jsonLast_().runStrict(text).value), "{\"a\":2,\"b\":3}");
  const ParseResult r = jsonNoDup_().runStrict(text);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Failed reading: found duplicate key: \"b\"");
  // Keys that ascend, and keys that do not, without a repeat: on the tape.
  EXPECT_TRUE(onTape(jsonNoDup_().runStrict(std::string("{\"a\":1,\"b\":2}")).value));
  EXPECT_TRUE(onTape(jsonNoDup_().runStrict(std::string("{\"b\":1,\"a\":2}")).value));
  EXPECT_EQ(encoded(jsonNoDup_().runStrict(std::string("{\"b\":1,\"a\":{\"d\":[],\"c\":null}}")).value),
            "{\"a\":{\"c\":null,\"d\":[]},\"b\":1}");
}

// Objects whose keys are an earlier object's, in its order (the writer
// takes that one's key bytes and its repeat check), and objects that
// differ from it at one place: a key changed, added, left out, repeated,
// escaped or past the plain run, at every length around the word and block
// sizes the short texts are read by, close to the end of the input or not.
TEST(Tape, ObjectsRepeatingAnEarlierObjectsKeys) {
  std::vector<std::string> keys;
  for (std::size_t n : {0, 1, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 40, 46, 47, 48, 49, 64, 100}) {
    std::string k;
    for (std::size_t i = 0; i < n; ++i) k += static_cast<char>('a' + (i * 7 + n) % 26);
    keys.push_back(k);
  }
  const auto object = [](const std::vector<std::string>& ks, int value) {
    std::string o = "{";
    for (std::size_t i = 0; i < ks.size(); ++i) o += (i ? ",\"" : "\"") + ks[i] + "\":" + std::to_string(value + static_cast<int>(i));
    return o + "}";
  };
  std::vector<std::pair<std::string, std::string>> cases;
  const std::vector<std::string> descending = {"zeta", "beta", "alpha", "gamma"};
  for (const std::vector<std::string>& ks : {keys, descending}) {
    std::vector<std::vector<std::string>> variants = {ks};
    for (std::size_t at = 0; at < ks.size(); ++at) {
      std::vector<std::string> changed = ks, longer = ks, fewer = ks, repeated = ks, escaped = ks;
      // One byte changed at the key's end (or a key made where there was none).
      changed[at] = ks[at].empty() ? std::string("q") : ks[at].substr(0, ks[at].size() - 1) + "#";
      longer[at] += "x";
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(at));
      repeated.push_back(ks[at]);
      // The same key with its first byte escaped, or with a byte past ASCII.
      escaped[at] = ks[at].empty() ? std::string("\xc3\xa9") : "\\u00" + std::string(ks[at][0] == 'a' ? "61" : "7a") + ks[at].substr(1);
      for (auto* v : {&changed, &longer, &fewer, &repeated, &escaped}) variants.push_back(*v);
    }
    for (std::size_t i = 0; i < variants.size(); ++i) {
      // The earlier object, then the variant beside it, inside it and at the
      // very end of the input (its keys there short of the reading window).
      const std::string first = object(ks, 1), second = object(variants[i], 100);
      cases.emplace_back("beside " + std::to_string(i), "[" + first + "," + second + "," + second + "]");
      cases.emplace_back("inside " + std::to_string(i), "{\"x\":" + first + ",\"y\":[" + second + "],\"z\":" + first + "}");
      cases.emplace_back("at the end " + std::to_string(i), "[" + first + "," + second);
      cases.emplace_back("closed at the end " + std::to_string(i), "[" + first + "," + second + "]");
    }
  }
  // Strings of every length around the sizes read in line, plain or not,
  // as values and as keys, ended near the end of the input or not.
  for (std::size_t n = 0; n < 70; ++n) {
    const std::string plain(n, 'v');
    std::string other = plain;
    if (n) other[n - 1] = '\n';
    for (const std::string& body : {plain, other, plain + "\\\"", plain + "\xc3\xa9"}) {
      cases.emplace_back("string " + std::to_string(n), "[\"" + body + "\"]");
      cases.emplace_back("string at the end " + std::to_string(n), "\"" + body + "\"");
      cases.emplace_back("key " + std::to_string(n), "{\"" + body + "\":1,\"" + body + "\":2}");
      cases.emplace_back("key in text " + std::to_string(n), "[{\"" + body + "\":[\"" + body + "\"]}," + std::string(80, ' ') + "0]");
    }
  }
  for (const auto& [name, text] : cases) {
    for (const ValueParser* p : {&json_(), &jsonEOF_(), &jsonLast_(), &jsonNoDup_()}) {
      bothRoads(*p, text, name + ": " + text);
      if (HasFatalFailure()) return;
    }
  }
  // The same texts in blocks of their exact size, cut after each of their
  // last 70 bytes (ASan sees a read past the end, which a string's spare
  // room hides).
  for (const auto& [name, text] : cases) {
    bothRoadsCut(text, 70, name);
    if (HasFatalFailure()) return;
  }
}

// Objects of the same keys read one after another in different text
// orders (an object's key order taken from an earlier one must be its
// own): each key list's rotations and its reversal, with the same first key
// and the rest moved, one key more or fewer, in a row and nested, for
// lists of a few keys, of 64 and of more.
TEST(Tape, ObjectsOfTheSameKeysInOtherOrders) {
  const auto object = [](const std::vector<std::string>& ks, int value) {
    std::string o = "{";
    for (std::size_t i = 0; i < ks.size(); ++i) o += (i ? ",\"" : "\"") + ks[i] + "\":" + std::to_string(value + static_cast<int>(i));
    return o + "}";
  };
  std::vector<std::vector<std::string>> lists = {{"zeta", "beta", "alpha", "gamma"}, {"b", "a"}};
  for (std::size_t n : {63, 64, 65, 70}) {
    std::vector<std::string> ks;
    for (std::size_t i = 0; i < n; ++i) {
      std::string k = "k";
      k.append(std::to_string((i * 37) % n)).append(i % 20, 'x');
      ks.push_back(k);
    }
    lists.push_back(ks);
  }
  for (const std::vector<std::string>& ks : lists) {
    std::vector<std::vector<std::string>> orders = {ks};
    for (std::size_t r = 1; r < ks.size() && r < 6; ++r) {
      std::vector<std::string> o = ks;
      std::rotate(o.begin(), o.begin() + static_cast<std::ptrdiff_t>(r), o.end());
      orders.push_back(o);
    }
    orders.emplace_back(ks.rbegin(), ks.rend());
    std::vector<std::string> restMoved = ks;
    std::reverse(restMoved.begin() + 1, restMoved.end());
    orders.push_back(restMoved);
    std::vector<std::string> more = ks, fewer = ks;
    more.push_back("extra");
    fewer.pop_back();
    orders.push_back(more);
    orders.push_back(fewer);
    std::string row = "[", nested = "{\"x\":[";
    for (std::size_t i = 0; i < orders.size(); ++i) {
      const std::string o = object(orders[i], static_cast<int>(i) * 100);
      if (i) {
        row += ',';
        nested += ',';
      }
      row.append(o).append(1, ',').append(o);
      nested.append(o).append("],\"y").append(std::to_string(i)).append("\":[").append(o);
    }
    row += "]";
    nested += "]}";
    for (const std::string& text : {row, nested}) {
      bothRoads(json_(), text, std::to_string(ks.size()) + " keys: " + text.substr(0, 200));
      if (HasFatalFailure()) return;
    }
  }
}

// Key lists that share their first key and differ further on, each
// coming back several times among the others (more lists than the kept
// orders have ways, so that they put each other out): keys equal in their
// first 8 and 16 bytes and a proper prefix of another, escaped keys, lists
// of a member more or fewer, nested in each other and in a row.
TEST(Tape, KeyOrdersTakenFromEarlierObjects) {
  const std::string p16 = "abcdefghijklmnop";
  const std::vector<std::string> base = {"zz", p16 + "b", p16, p16 + "a", "abcdefgh", "abcdefgh\\\\", "b\\u0061", "bb", "a"};
  std::vector<std::vector<std::string>> lists;
  for (std::size_t n = 2; n <= base.size(); ++n) {
    std::vector<std::string> ks(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(n));
    lists.push_back(ks);
    std::reverse(ks.begin() + 1, ks.end());
    lists.push_back(ks);
    ks.back() += "q";
    lists.push_back(ks);
  }
  const auto object = [](const std::vector<std::string>& ks, const std::string& inner) {
    std::string o = "{";
    for (std::size_t i = 0; i < ks.size(); ++i) o += (i ? ",\"" : "\"") + ks[i] + "\":" + (i == 1 ? inner : std::to_string(i));
    return o + "}";
  };
  std::string row = "[";
  for (std::size_t round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < lists.size(); ++i) {
      const std::size_t j = (i * 7 + round) % lists.size();
      if (row.size() > 1) row += ',';
      row += object(lists[i], object(lists[j], "null"));
    }
  }
  row += "]";
  ASSERT_TRUE(jsonNoDup_().runStrict(row).ok) << row.substr(0, 200);
  bothRoads(json_(), row, "key lists: " + row.substr(0, 200));
}

// The shapes the writer numbers for objects whose keys do not ascend (one
// key order a shape, Internal/Tape/KeyOrder.hpp): an object that follows an
// earlier one with all its keys and no other shares its number, one with
// some of them and no other is that one's follower, any other object (a key
// more, one changed, another first key, an object inside it that has taken
// the earlier one's entry meanwhile) is a shape of its own; objects whose
// keys ascend are none.
TEST(Tape, ObjectsOfOneShapeShareANumber) {
  const struct {
    const char* text;
    std::uint32_t shapes;
  } cases[] = {
      {"[{\"b\":1,\"a\":2},{\"b\":1,\"a\":2},{\"b\":3,\"a\":4}]", 1},
      {"[{\"c\":1,\"b\":2,\"a\":3},{\"c\":1,\"a\":3},{\"c\":1,\"b\":3}]", 1},
      {"[{\"c\":1,\"b\":2,\"a\":3},{\"c\":1,\"b\":2,\"a\":3,\"d\":4},{\"c\":1,\"b\":2,\"a\":3}]", 2},
      {"[{\"c\":1,\"b\":2,\"a\":3},{\"c\":1,\"b\":2,\"x\":3}]", 2},
      {"[{\"b\":1,\"a\":2},{\"a\":1,\"b\":2},{\"a\":1},{}]", 1},
      {"[{\"b0\":1,\"a\":1},{\"b1\":1,\"a\":1}]", 2},
      // The outer object follows the first with all its keys, but the one
      // inside it (a key changed) has taken the first one's entry.
      {"[{\"c\":1,\"b\":2,\"a\":3},{\"c\":1,\"b\":{\"c\":1,\"b\":2,\"x\":3},\"a\":3}]", 3},
      {"{\"b\":1,\"a\":2}", 1},
      {"[1,{\"a\":1,\"b\":2}]", 0},
  };
  for (const auto& c : cases) {
    const ParseResult r = jsonEOF_().runStrict(std::string(c.text));
    ASSERT_TRUE(r.ok && onTape(r.value)) << c.text;
    EXPECT_EQ(internal::TapeDocument::of(internal::asSlot(r.value.rawNode()))->shapes, c.shapes) << c.text;
    bothRoads(json_(), c.text, c.text);
  }
}

// Objects of shapes of 2 to 100 keys (their key orders kept in a cell's
// word up to 15 keys, else in an array) and their followers (a key skipped
// at each place, two in a row, two apart, all but the first), with a key
// more and the list again after it, nested in each other (an object inside
// one of the same first key taking its entry), in a row: read in key order
// by both roads, the views first or the walks first (whichever reads a
// shape first makes its order).
TEST(Tape, ObjectsOfOneShapeReadInKeyOrder) {
  const auto object = [](const std::vector<std::string>& ks, const std::string& inner) {
    std::string o = "{";
    for (std::size_t i = 0; i < ks.size(); ++i) o += (i ? ",\"" : "\"") + ks[i] + "\":" + (i == 1 ? inner : std::to_string(i));
    return o + "}";
  };
  for (std::size_t n : {2, 3, 15, 16, 40, 64, 65, 100}) {
    std::vector<std::string> ks;
    for (std::size_t i = 0; i < n; ++i) ks.push_back("k" + std::to_string((i * 37 + 11) % n) + std::string(i % 11, 'x'));
    std::vector<std::vector<std::string>> forms = {ks, ks};
    for (std::size_t skip = 1; skip < n; ++skip) {
      std::vector<std::string> f = ks;
      f.erase(f.begin() + static_cast<std::ptrdiff_t>(skip));
      forms.push_back(f);
      if (skip + 1 < n) {
        std::vector<std::string> two = f;
        two.erase(two.begin() + static_cast<std::ptrdiff_t>(skip));
        forms.push_back(two);
      }
      if (skip + 2 < n) {
        std::vector<std::string> apart = f;
        apart.erase(apart.begin() + static_cast<std::ptrdiff_t>(skip + 1));
        forms.push_back(apart);
      }
    }
    forms.push_back({ks[0], ks[n - 1]});
    std::vector<std::string> more = ks, changed = ks;
    more.insert(more.begin() + static_cast<std::ptrdiff_t>(n / 2), "extra");
    changed.back() = "changed";
    forms.push_back(more);
    forms.push_back(ks);
    forms.push_back(changed);
    forms.push_back(ks);
    std::string row = "[";
    for (std::size_t i = 0; i < forms.size(); ++i) {
      if (i) row += ',';
      row += object(forms[i], i % 3 == 0 ? object(forms[(i * 5) % forms.size()], "null") : "0");
    }
    row += "]";
    const std::string name = std::to_string(n) + " keys";
    bothRoads(json_(), row, name);
    if (HasFatalFailure()) return;
    const Value machine = internal::runMachine(json_(), bytesOf(row)).value;
    const Value viewsFirst = json_().runStrict(row).value;
    sameAnswers(viewsFirst, machine, name);
    EXPECT_TRUE(viewsFirst == machine) << name;
    EXPECT_EQ(hashValue(5, viewsFirst), hashValue(5, machine)) << name;
    EXPECT_EQ(encoded(viewsFirst), encoded(machine)) << name;
  }
}

// Scalars the writer reads in line, against the machine: the literals
// (whole, misspelled at each byte, cut short), integers around the 16 to 18
// digits read eight a step (signed, with a fraction, an exponent, a leading
// zero or another byte after them), and plain strings past 47 bytes whose
// first stop (the closing mark, a backslash, a byte past ASCII, a control
// byte) comes at each place of their blocks. Each alone, in an array and
// as a member, followed by the end or by more text, then in blocks of
// their exact size cut after each of their last bytes (ASan sees a read
// past the end).
TEST(Tape, ScalarsReadInLineAreTheMachines) {
  std::vector<std::string> scalars;
  for (const std::string lit : {"true", "false", "null"}) {
    scalars.push_back(lit);
    for (std::size_t at = 0; at < lit.size(); ++at) {
      std::string wrong = lit;
      wrong[at] = wrong[at] == 'x' ? 'y' : 'x';
      scalars.push_back(wrong);
      scalars.push_back(lit.substr(0, at));
    }
    scalars.push_back(lit + "x");
  }
  for (std::size_t digits = 14; digits <= 20; ++digits) {
    std::string n;
    for (std::size_t i = 0; i < digits; ++i) n += static_cast<char>('1' + (i * 3) % 9);
    for (const std::string& form : {n, "-" + n, n + ".5", n + "e3", n + "E-2", n + "0", "0" + n, "-0" + n, n + "x",
                                    n.substr(0, digits - 1) + "a", std::string(digits, '9'), "-" + std::string(digits, '9')})
      scalars.push_back(form);
  }
  for (std::size_t n : {47, 48, 49, 63, 64, 65, 79, 80, 81, 100, 150}) {
    const std::string plain(n, 'p');
    scalars.push_back("\"" + plain + "\"");
    for (std::size_t stop : {48, 50, 63, 64, 70, 95, 96, 140}) {
      if (stop >= n) continue;
      for (const std::string& odd : {std::string("\\n"), std::string("\xc3\xa9"), std::string("\x01"), std::string("\xff")}) {
        std::string body = plain;
        body.replace(stop, odd.size() < n - stop ? odd.size() : n - stop, odd);
        scalars.push_back("\"" + body + "\"");
      }
    }
    scalars.push_back("\"" + plain);  // (never closed)
  }
  std::vector<std::pair<std::string, std::string>> cases;
  for (const std::string& x : scalars) {
    for (std::size_t pad : {0, 3, 7, 8, 20, 30, 70}) {
      const std::string more(pad, ' ');
      cases.emplace_back("alone", x + more);
      cases.emplace_back("in an array", "[" + x + more + "]");
      cases.emplace_back("in an array, cut", "[" + x + more);
      cases.emplace_back("as a member", "{\"k\":" + x + more + ",\"l\":[" + x + "]}");
    }
  }
  for (const auto& [name, text] : cases) {
    for (const ValueParser* p : {&json_(), &jsonEOF_()}) {
      bothRoads(*p, text, name + ": " + text);
      if (HasFatalFailure()) return;
    }
    bothRoadsCut(text, 30, name + ": " + text);
    if (HasFatalFailure()) return;
  }
}

// Keys after a line break and an indentation, as indented text has them:
// runs of 0 to 40 SPACEs, alike key after key and object after object at
// one depth or differing at one key, with a TAB, CR, LF or another break
// after the SPACEs, a key that is not a string there, and the end of the
// input close after the run: the machine's outcome, and every accepted
// text held by the tape.
TEST(Tape, IndentedKeysAndElementsAreTheMachines) {
  std::vector<std::pair<std::string, std::string>> cases;
  const std::vector<std::string> after = {"", "\t", "\r", "\n", "\n  ", " \t "};
  // (Texts joined by appends: GCC 12 warns wrongly of a concatenation
  // chain that starts with a literal.)
  const auto join = [](std::initializer_list<std::string_view> parts) {
    std::string t;
    for (const std::string_view part : parts) t.append(part);
    return t;
  };
  for (std::size_t indent = 0; indent <= 40; ++indent) {
    for (std::size_t other : {indent, std::size_t{0}, indent + 1, indent ? indent - 1 : 2, std::size_t{17}}) {
      for (const std::string& tail : after) {
        std::string run = "\n", odd = "\n";
        run.append(indent, ' ');
        odd.append(other, ' ');
        odd += tail;
        const std::string object = join({"{", run, "\"a\": 1,", run, "\"bb\": [2, 3],", odd, "\"ccc\": {", run, "  \"d\": 4", run,
                                         "},", run, "\"e\": \"x\"", run, "}"});
        const std::string n = std::to_string(indent);
        cases.emplace_back("indent " + n, join({"[", object, ", ", object, ",", run, object, "]"}));
        cases.emplace_back("indent at the end " + n, join({"{", run, "\"a\": 1,", odd, "\"b\": 2"}));
        cases.emplace_back("no key after the run " + n, join({"{", run, "\"a\": 1,", odd, "2}"}));
        cases.emplace_back("closed after the run " + n, join({"{", run, "\"a\": 1,", odd, "}"}));
        cases.emplace_back("indented elements " + n,
                           join({"[", run, "1,", run, "[2,", run, "  3],", odd, "\"x\",", run, "{}", odd, "]"}));
        cases.emplace_back("element at the end " + n, join({"[", run, "1,", odd}));
        cases.emplace_back("array closed after the run " + n, join({"[", run, "1,", odd, "]"}));
      }
    }
  }
  for (const auto& [name, text] : cases) {
    for (const ValueParser* p : {&json_(), &jsonEOF_()}) {
      bothRoads(*p, text, name + ": " + text);
      if (HasFatalFailure()) return;
    }
    // (Taken by the writer, not left to the machine: every accepted text
    // here is one the tape holds.)
    if (const ParseResult r = jsonEOF_().runStrict(text); r.ok) {
      EXPECT_TRUE(onTape(r.value)) << name << ": " << text;
    }
    bothRoadsCut(text, 40, name + ": " + text);
    if (HasFatalFailure()) return;
  }
}

// The colon after a key and the whitespace around it (the short key's
// step compares a colon and a SPACE as one pair): every value kind after
// each, for a short key and a long one, in the middle of the input and at
// its end.
TEST(Tape, ColonsAndTheirSpacesAreTheMachines) {
  const std::vector<std::string> colons = {":", ": ", ":  ", ": \t", ":\t", ":\n", " : ", " :", ": \n  ", "; ", " ", ""};
  const std::vector<std::string> values = {"1", "-2.5", "\"s\"", "[3]", "{\"k\": 4}", "true", "null", "", "}"};
  std::vector<std::string> texts;
  for (const std::string& key : {std::string("a"), std::string(60, 'b')}) {
    for (const std::string& colon : colons) {
      for (const std::string& value : values) {
        const std::string member = "\"" + key + "\"" + colon + value;
        texts.push_back("{" + member + ", \"z\": 0, \"filler\": \"" + std::string(40, 'f') + "\"}");
        texts.push_back("[{" + member + "}, {" + member + "}]");
        texts.push_back("{" + member + "}");
      }
    }
  }
  for (const std::string& text : texts) {
    bothRoads(jsonEOF_(), text, text);
    if (HasFatalFailure()) return;
    // (Taken by the writer: every accepted text here is one the tape holds.)
    if (const ParseResult r = jsonEOF_().runStrict(text); r.ok) {
      EXPECT_TRUE(onTape(r.value)) << text;
    }
    bothRoadsCut(text, 12, text);
    if (HasFatalFailure()) return;
  }
}

// Texts past ASCII (checked and copied in one pass where the byte store's
// free room takes them, by the general steps otherwise), as values and as
// keys, an earlier object's and escaped ones among them: each the
// machine's, and a fault (a bad or cut sequence, a bad escape, a control
// byte, a fault just past the text) the machine's outcome.
TEST(Tape, TextsPastAsciiAreTheMachines) {
  const std::string e = "\xc3\xa9", kana = "\xe3\x81\x82", smile = "\xf0\x9f\x98\x8a";
  const std::vector<std::string> bodies = {
      e, "a" + e + "b", kana + kana + smile, std::string(40, 'x') + e + std::string(40, 'y'),
      e + "\\n", e + "\\u00e9\\\"x", "x" + e + "\\ud83d\\ude00" + kana, e + "\\", e + "\\q", e + "\\u12",
      e + "\x01", e + "\x7f", e + "\xff", "\xc3", "a\xc3", e + "\xe3\x81", "\xed\xa0\x80", "\xc0\xaf",
      smile + std::string(30, 'z') + "\xf4\x90\x80\x80",
  };
  const auto join = [](std::initializer_list<std::string_view> parts) {
    std::string t;
    for (const std::string_view part : parts) t.append(part);
    return t;
  };
  std::vector<std::pair<std::string, std::string>> cases;
  for (const std::string& b : bodies) {
    cases.emplace_back("string", join({"[\"", b, "\", 1]"}));
    cases.emplace_back("key", join({"{\"", b, "\": 1, \"z\": 2}"}));
    cases.emplace_back("keys of an earlier object",
                       join({"[{\"a\": 1, \"", b, "\": 2}, {\"a\": 3, \"", b, "\": 4}, {\"a\": 5, \"", b, "x\": 6}]"}));
    cases.emplace_back("first key of an earlier object", join({"[{\"", b, "\": 1}, {\"", b, "\": 2}]"}));
    cases.emplace_back("repeated key", join({"{\"", b, "\": 1, \"", b, "\": 2}"}));
    cases.emplace_back("a fault just past it", join({"[\"", b, "\"\xff]"}));
    cases.emplace_back("at the end", join({"\"", b, "\""}));
  }
  // Texts that fill the store's blocks, so that some do not fit the room
  // left in one; one longer than a block.
  std::string many = "[";
  for (int i = 0; i < 60; ++i) many += join({i ? "," : "", "\"", std::string(static_cast<std::size_t>(i * 97 % 2900), 'k'), kana, "\\n", e, "\""});
  many += join({",\"", std::string(40000, 'w'), e, "\"]"});
  cases.emplace_back("texts past the store's room", many);
  for (const auto& [name, text] : cases) {
    for (const ValueParser* p : {&json_(), &jsonEOF_(), &jsonNoDup_()}) {
      bothRoads(*p, text, name + ": " + text.substr(0, 80));
      if (HasFatalFailure()) return;
    }
    if (text.size() < 1000) {
      bothRoadsCut(text, 30, name + ": " + text);
      if (HasFatalFailure()) return;
    }
  }
  // (Taken by the writer: the first document of each body that is valid.)
  EXPECT_TRUE(onTape(jsonEOF_().runStrict(cases.front().second).value));
  EXPECT_TRUE(onTape(jsonEOF_().runStrict(many).value));
}

// Escaped texts are unescaped, checked and ended in one pass: each escape
// at every place of the blocks the pass reads (before, at and after 16-
// and 32-byte edges), beside text past ASCII, as keys and as strings, in
// the middle of the input and at its end; faulty escapes and surrogates
// and faults just past the closing mark are the machine's.
TEST(Tape, EscapedTextsAreTheMachines) {
  const std::string e = "\xc3\xa9", kana = "\xe3\x81\x82", smile = "\xf0\x9f\x98\x8a";
  const std::vector<std::string> escapes = {"\\n", "\\\"", "\\\\", "\\/", "\\u00e9", "\\u3042", "\\ud83d\\ude00", "\\u0000"};
  const std::vector<std::string> faulty = {"\\x", "\\u12g4", "\\ud83d", "\\ud83dx", "\\ud83d\\u0041", "\\ude00",
                                           "\\ud83d\\n", "\x01", "\xff", "\xed\xa0\x80", "\\"};
  std::vector<std::string> bodies;
  for (const std::string& x : escapes) {
    for (std::size_t at = 0; at <= 70; ++at) {
      bodies.push_back(std::string(at, 'a') + x + std::string(70 - at, 'b'));
      bodies.push_back(kana + std::string(at, 'c') + x + e + std::string(at % 7, 'd'));
    }
    bodies.push_back(x);
    bodies.push_back(x + x + x);
    bodies.push_back(smile + x + smile + x + kana);
    bodies.push_back(std::string(2000, 'q') + x + kana);
  }
  for (const std::string& x : faulty) {
    for (const std::size_t at : {0, 1, 15, 16, 31, 32, 33, 50}) {
      bodies.push_back(std::string(at, 'a') + "\\n" + x + "z");
      bodies.push_back(kana + std::string(at, 'a') + x);
    }
  }
  std::vector<std::pair<std::string, std::string>> cases;
  for (const std::string& b : bodies) {
    cases.emplace_back("string", "[\"" + b + "\", 1]");
    cases.emplace_back("key", "{\"a\": 0, \"" + b + "\": 1}");
    cases.emplace_back("at the end", "\"" + b + "\"");
    cases.emplace_back("a fault just past it", "[\"" + b + "\"\xff]");
  }
  for (const auto& [name, text] : cases) {
    bothRoads(jsonEOF_(), text, name + ": " + text.substr(0, 90));
    if (HasFatalFailure()) return;
    if (text.size() < 100) {
      bothRoadsCut(text, 20, name + ": " + text);
      if (HasFatalFailure()) return;
    }
  }
  // (Taken by the writer: the valid texts.)
  EXPECT_TRUE(onTape(jsonEOF_().runStrict("[\"" + kana + "\\n" + e + "\"]").value));
  EXPECT_TRUE(onTape(jsonEOF_().runStrict("{\"a\\\"b\": \"\\ud83d\\ude00\"}").value));
}

// Past any slot field's limit handed to it, the writer fails (its caller
// then runs the machine, whose value the writer's agrees with within the
// limits); one field short of the limit is taken.
TEST(Tape, PastTheFieldLimitsTheWriterFails) {
  struct Case {
    internal::TapeLimits limits;
    std::string text;
  };
  const internal::TapeLimits wide;
  const std::vector<Case> cases = {
      {{3, wide.span, wide.length}, "[1,2,3,4]"},
      {{3, wide.span, wide.length}, "{\"a\":1,\"b\":2,\"c\":3,\"d\":4}"},
      {{wide.count, 4, wide.length}, "[[1,2],[3]]"},
      {{wide.count, wide.span, 3}, "[\"abcd\"]"},
      {{wide.count, wide.span, 3}, "{\"abcd\":1}"},
      {{wide.count, wide.span, 3}, "{\"ab\\u0063d\":1}"},
  };
  const std::string within = "[1,\"abc\"]";
  for (const Case& c : cases) {
    const internal::TapeOutcome wideOut = internal::writeTape(bytesOf(c.text), true);
    ASSERT_TRUE(wideOut.ok) << c.text;
    const ParseResult machine = internal::runMachine(jsonEOF_(), bytesOf(c.text));
    ASSERT_TRUE(machine.ok) << c.text;
    EXPECT_TRUE(wideOut.value == machine.value) << c.text;
    EXPECT_FALSE(internal::writeTape(bytesOf(c.text), true, c.limits).ok) << c.text;
    EXPECT_TRUE(internal::writeTape(bytesOf(within), true, c.limits).ok) << c.text;
  }
}

// The texts the writer finds plain (ASCII with no quotation mark, backslash
// or byte below 0x20) are marked so, as keys and as strings, by the short
// steps (the input padded) and the general one (at its end); escaped and
// non-ASCII texts are not.
TEST(Tape, PlainTextsAreMarked) {
  struct Case {
    std::string text;
    bool plain;
  };
  const std::vector<Case> cases = {
      {"a", true},         {"", true},          {std::string(100, 'x'), true}, {"tab\\tstop", false},
      {"caf\xc3\xa9", false}, {"q\\\"q", false}, {std::string(60, 'y') + "\\n", false},
  };
  for (const Case& c : cases) {
    for (const bool asKey : {false, true}) {
      for (const std::size_t pad : {std::size_t{0}, std::size_t{80}}) {
        const std::string doc = asKey ? "{\"" + c.text + "\":1" + std::string(pad, ' ') + "}"
                                      : "[\"" + c.text + "\"" + std::string(pad, ' ') + "]";
        const internal::TapeOutcome t = internal::writeTape(bytesOf(doc), true);
        ASSERT_TRUE(t.ok) << doc;
        const internal::Slot* text = internal::asSlot(t.value.rawNode()) + 1;
        ASSERT_EQ(text->kind, Tag::String) << doc;
        EXPECT_EQ(text->plain(), c.plain) << doc;
      }
    }
  }
}

// Sub-values kept after the rest of their document is dropped: whole (ASan
// checks the reads), a string and a number as nodes of their own, a
// container holding its document; a text taken from a string keeps its
// bytes.
TEST(Tape, KeptSubValuesOutliveTheDocument) {
  Value str, num, arr, obj, boolean;
  platform::Text text;
  platform::Decimal numberSeen;
  {
    const ParseResult r = jsonEOF_().runStrict(
        std::string("{\"s\":\"kept \\u00e9 string\",\"n\":-12.5e3,\"a\":[1,\"two\",{\"x\":null}],"
                    "\"o\":{\"k\":[true]},\"b\":false}"));
    ASSERT_TRUE(r.ok && onTape(r.value));
    const ValueMap& top = *r.value.asObject();
    str = *top.find(Key("s"));
    num = *top.find(Key("n"));
    arr = *top.find(Key("a"));
    obj = *top.find(Key("o"));
    boolean = *top.find(Key("b"));
    text = *top.find(Key("s"))->asString();
    ASSERT_TRUE(top.find(Key("n"))->asNumber());
    numberSeen = *top.find(Key("n"))->asNumber();
    EXPECT_FALSE(onTape(str));
    EXPECT_FALSE(onTape(num));
    EXPECT_TRUE(onTape(arr));
  }
  EXPECT_EQ(str.asString()->view(), "kept \xc3\xa9 string");
  EXPECT_EQ(text.view(), "kept \xc3\xa9 string");
  EXPECT_EQ(*num.asNumber(), platform::Decimal(-125, 2));
  EXPECT_EQ(numberSeen, platform::Decimal(-125, 2));
  EXPECT_EQ(encoded(arr), "[1,\"two\",{\"x\":null}]");
  EXPECT_EQ(platform::show(obj), "Object (fromList [(\"k\",Array [Bool True])])");
  EXPECT_EQ(boolean, Bool(false));
  // A parsed value kept for the life of the process is pinned as a copy of
  // its own (the tape is never written).
  static const Value& forever = internal::immortal(jsonEOF_().runStrict(std::string("[1,\"a\",{\"k\":[]}]")).value);
  EXPECT_FALSE(onTape(forever));
  EXPECT_EQ(forever.asArray()->size(), 3);
  EXPECT_EQ(encoded(Value(forever)), "[1,\"a\",{\"k\":[]}]");
  // (So is a container inside a parsed document, whose view is its
  // document's.)
  static const Value& foreverInner = internal::immortal((*jsonEOF_().runStrict(std::string("[1,{\"k\":[{}]}]")).value.asArray())[1]);
  EXPECT_FALSE(onTape(foreverInner));
  EXPECT_EQ(encoded(Value(foreverInner)), "{\"k\":[{}]}");
  const Value inner = (*arr.asArray())[2];
  arr = Value();
  EXPECT_EQ(encoded(inner), "{\"x\":null}");
  EXPECT_EQ((*inner.asObject()->find(Key("x"))), Null());
}

// Keys and strings copied out of the views of a document (a key from a
// map's entries, a whole map, a text) stay whole after the document is
// dropped, whichever of them was read first; a copy dropped before the
// document leaves the others whole (ASan checks the reads and the counts'
// balance).
TEST(Tape, KeysCopiedOutOfViewsOutliveTheDocument) {
  std::vector<Key> keys;
  ValueMap inner;
  platform::Text first;
  {
    const ParseResult r = jsonEOF_().runStrict(
        std::string("{\"zeta\":\"last key\",\"alpha\":{\"beta-long-key-past-sixteen\":1,\"b\":\"x\"},\"mid\":[\"t\"]}"));
    ASSERT_TRUE(r.ok && onTape(r.value));
    const ValueMap& top = *r.value.asObject();
    for (const auto& [k, v] : top) {
      (void)v;
      keys.push_back(k);
    }
    {
      const Key dropped = keys.front();  // a copy dropped while the document lives
      EXPECT_EQ(dropped.view(), "alpha");
    }
    inner = *top.find(Key("alpha"))->asObject();
    first = *top.find(Key("zeta"))->asString();
  }
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].view(), "alpha");
  EXPECT_EQ(keys[1].view(), "mid");
  EXPECT_EQ(keys[2].view(), "zeta");
  EXPECT_EQ(first.view(), "last key");
  std::vector<std::string> innerKeys;
  for (const auto& [k, v] : inner) innerKeys.emplace_back(k.view());
  EXPECT_EQ(innerKeys, (std::vector<std::string>{"b", "beta-long-key-past-sixteen"}));
  ASSERT_NE(inner.find(Key("b")), nullptr);
  EXPECT_EQ(inner.find(Key("b"))->asString()->view(), "x");
}

// The texts of a document's views borrow its byte store: making them
// counts nothing (the document holds the store once), a copy taken out of
// a view counts the store itself, and the document's drop gives back its
// own count alone.
TEST(Tape, ViewsTextsBorrowTheStoreAndTheirCopiesCountIt) {
  ParseResult r = jsonEOF_().runStrict(std::string("{\"key\":\"v\",\"list\":[\"a\",\"b\"]}"));
  ASSERT_TRUE(r.ok && onTape(r.value));
  const internal::TapeDocument* doc = internal::TapeDocument::of(internal::asSlot(r.value.rawNode()));
  const ValueMap& top = *r.value.asObject();
  const ValueVector& list = *top.find(Key("list"))->asArray();
  EXPECT_EQ(list[0].asString()->view(), "a");
  ASSERT_TRUE(doc->shared);
  const platform::detail::BytesOwner* store = doc->shared.get();
  EXPECT_EQ(doc->lent.rc.load(), platform::detail::BytesOwner::borrowing(store));
  EXPECT_EQ(store->rc.load(), 1u);  // the document's count alone
  platform::Text kept = *list[1].asString();
  std::vector<Key> keys;
  for (const auto& [k, v] : top) {
    (void)v;
    keys.push_back(k);
  }
  EXPECT_EQ(store->rc.load(), 4u);
  r = ParseResult();
  EXPECT_EQ(store->rc.load(), 3u);
  EXPECT_EQ(kept.view(), "b");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].view(), "key");
  EXPECT_EQ(keys[1].view(), "list");
}

// Whether the document of tape value v has made no view yet (its table is
// made on the first).
bool noViewMade(const Value& v) {
  return internal::TapeDocument::of(internal::asSlot(v.rawNode()))->views.load() == nullptr;
}

// A document nesting arrays and objects (keys out of order) depth deep.
std::string deepMixed(int depth) {
  std::string t;
  for (int i = 0; i < depth; ++i) t += i % 2 ? "{\"z\":1,\"k\":" : "[2,";
  t += "\"leaf\"";
  for (int i = depth; i-- > 0;) t += i % 2 ? ",\"a\":0}" : ",3]";
  return t;
}

// The walks over whole values (==, compare, hashes, show, lift, detach,
// rnf, the encoders) read a tape value where it lies: they agree with the
// machine's value and with a second parse, and make no view.
TEST(Tape, WalksReadTheTapeAndMakeNoView) {
  const std::vector<std::string> docs = {
      "{\"b\":1,\"a\":2,\"c\":3}",
      "{\"z\":{\"y\":1,\"x\":[{\"q\":1,\"p\":2}]},\"a\":0}",
      // Keys alike in their first eight bytes, and keys of one another's
      // prefix.
      "{\"abcdefghij2\":1,\"abcdefghij1\":2,\"abcdefgh\":3,\"abcdefghi\":4,\"abc\":5,\"ab\\u0000\":6}",
      "{\"\\u00e9\":1,\"z\":2,\"\":3,\"\\u007f\":4}",
      "[1,1.0,10e-1,100e-2,-0,0,0.0,1e2,100,-5e-1,12345678901234567,1.5e300,\"x\",true,false,null]",
      "{\"n\":[0.1,1e-1,10e-2],\"m\":{\"k\":2,\"j\":2.0}}",
      // Empty containers among scalars, and alone.
      "[[],{},\"s\",[[]],[{}],{\"e\":[],\"d\":{}},[[],[1]]]",
      deepMixed(5000),
  };
  for (const std::string& text : docs) {
    const Value a = jsonEOF_().runStrict(text).value;
    const Value b = jsonEOF_().runStrict(text).value;
    const ParseResult machine = internal::runMachine(jsonEOF_(), bytesOf(text));
    ASSERT_TRUE(machine.ok && onTape(a) && onTape(b)) << text;
    const Value& m = machine.value;
    EXPECT_TRUE(a == b) << text;
    EXPECT_TRUE(a == m && m == a) << text;
    EXPECT_EQ(compare(a, b), 0) << text;
    EXPECT_EQ(compare(a, m), 0) << text;
    EXPECT_EQ(compare(m, a), 0) << text;
    EXPECT_EQ(hashValue(3, a), hashValue(3, m)) << text;
    EXPECT_EQ(platform::show(a), platform::show(m)) << text;
    std::string la, lm;
    liftValue(a, la);
    liftValue(m, lm);
    EXPECT_EQ(la, lm) << text;
    EXPECT_EQ(encoded(a), encoded(m)) << text;
    const Value copy = internal::detach(a);
    EXPECT_FALSE(onTape(copy)) << text;
    EXPECT_TRUE(copy == m) << text;
    EXPECT_EQ(platform::show(copy), platform::show(m)) << text;
    rnf(a);
    EXPECT_TRUE(noViewMade(a)) << text;
    EXPECT_TRUE(noViewMade(b)) << text;
  }
}

// Order and equality between two documents, over every pairing of the
// tape's values and the machine's: the machine's pair is the reference,
// and equal values hash alike.
TEST(Tape, WalksOrderAsTheNodesDo) {
  struct Case {
    std::string x, y;
  };
  const std::vector<Case> cases = {
      {"{\"b\":1,\"a\":2}", "{\"a\":2,\"b\":1}"},
      {"{\"b\":1,\"a\":2}", "{\"b\":1,\"a\":3}"},
      // In key order a decides; in text order b would.
      {"{\"b\":2,\"a\":1}", "{\"b\":1,\"a\":2}"},
      {"{\"b\":2,\"a\":1}", "{\"a\":2,\"b\":1}"},
      {"{\"a\":1}", "{\"a\":1,\"b\":0}"},
      {"{\"b\":1}", "{\"a\":1,\"c\":0}"},
      {"{\"abcdefghij2\":1,\"abcdefghij1\":2}", "{\"abcdefghij1\":2,\"abcdefghij2\":1}"},
      {"{\"abcdefghij2\":1,\"abcdefghij1\":2}", "{\"abcdefghij1\":1,\"abcdefghij2\":2}"},
      {"{\"ab\":1,\"a\":2}", "{\"a\":2,\"ab\":1}"},
      {"[1,2]", "[1,2,3]"},
      {"[1.0]", "[1]"},
      {"[10e-1]", "[1.5]"},
      {"[-3]", "[-2e0]"},
      {"[120e-1]", "[12]"},
      {"[1e300]", "[12345678901234567]"},
      {"\"abc\"", "\"abd\""},
      {"\"ab\"", "\"abc\""},
      {"\"\\u00e9\"", "\"z\""},
      {"[true]", "[false]"},
      {"[null]", "[0]"},
      {"[{}]", "[[]]"},
      {"[[],1]", "[[],2]"},
      {"[[],{}]", "[{},[]]"},
      {"[1,[]]", "[1,[2]]"},
      {"{\"k\":[1,{\"b\":1,\"a\":2}]}", "{\"k\":[1,{\"a\":2,\"b\":2}]}"},
      {"{\"k\":[1,{\"b\":1,\"a\":2}]}", "{\"k\":[1,{\"a\":2,\"b\":1}]}"},
  };
  auto sign = [](int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; };
  for (const Case& c : cases) {
    const Value tx = jsonEOF_().runStrict(c.x).value, ty = jsonEOF_().runStrict(c.y).value;
    const Value mx = internal::runMachine(jsonEOF_(), bytesOf(c.x)).value;
    const Value my = internal::runMachine(jsonEOF_(), bytesOf(c.y)).value;
    ASSERT_TRUE(onTape(tx) && onTape(ty) && !onTape(mx) && !onTape(my)) << c.x << " " << c.y;
    const int want = sign(compare(mx, my));
    const bool equal = mx == my;
    EXPECT_EQ(equal, want == 0) << c.x << " " << c.y;
    const std::pair<const Value*, const Value*> pairs[] = {{&tx, &ty}, {&tx, &my}, {&mx, &ty}};
    for (const auto& [x, y] : pairs) {
      EXPECT_EQ(sign(compare(*x, *y)), want) << c.x << " " << c.y;
      EXPECT_EQ(sign(compare(*y, *x)), -want) << c.x << " " << c.y;
      EXPECT_EQ(*x == *y, equal) << c.x << " " << c.y;
      EXPECT_EQ(*y == *x, equal) << c.x << " " << c.y;
      if (equal) {
        EXPECT_EQ(hashValue(5, *x), hashValue(5, *y)) << c.x << " " << c.y;
      }
    }
    EXPECT_TRUE(noViewMade(tx) && noViewMade(ty)) << c.x << " " << c.y;
  }
}

// A tape value inside hand-built values, at several depths, against the
// whole document parsed: the walks cross from nodes to slots on one side
// where the other is all slots (or all nodes).
TEST(Tape, WalksCrossFromNodesToTheTape) {
  const std::string inner = "{\"b\":[1,2.50],\"a\":\"s\",\"c\":{\"y\":null,\"x\":true}}";
  for (int depth = 0; depth < 4; ++depth) {
    // depth levels around the inner document: [{"w":[{"w":...}]}] by hand.
    Value built = jsonEOF_().runStrict(inner).value;
    ASSERT_TRUE(onTape(built));
    std::string text = inner;
    for (int i = 0; i < depth; ++i) {
      if (i % 2 == 0) {
        built = Array(ValueVector{Number(platform::Decimal(7)), built});
        text = "[7," + text + "]";
      } else {
        built = Object(keymap::fromList<Value>({{Key("w"), built}, {Key("v"), String(platform::Text::pack(U"t"))}}));
        text = "{\"w\":" + text + ",\"v\":\"t\"}";
      }
    }
    const Value tape = jsonEOF_().runStrict(text).value;
    const Value machine = internal::runMachine(jsonEOF_(), bytesOf(text)).value;
    for (const Value* other : {&tape, &machine}) {
      EXPECT_TRUE(built == *other) << text;
      EXPECT_TRUE(*other == built) << text;
      EXPECT_EQ(compare(built, *other), 0) << text;
      EXPECT_EQ(hashValue(1, built), hashValue(1, *other)) << text;
      EXPECT_EQ(platform::show(built), platform::show(*other)) << text;
      EXPECT_EQ(encoded(built), encoded(*other)) << text;
    }
    // One difference deep inside the tape part orders as the machine's.
    const std::string changed = text.substr(0, text.find("2.50")) + "2.4" + text.substr(text.find("2.50") + 4);
    const Value less = jsonEOF_().runStrict(changed).value;
    const Value lessMachine = internal::runMachine(jsonEOF_(), bytesOf(changed)).value;
    EXPECT_FALSE(built == less) << changed;
    EXPECT_GT(compare(built, less), 0) << changed;
    EXPECT_LT(compare(lessMachine, built), 0) << changed;
    EXPECT_TRUE(noViewMade(tape) && noViewMade(less)) << text;
  }
}

// A deferred value whose making gives a parsed document (a tape): read
// through its accessors and walked, it is the machine's value.
TEST(Tape, ADeferredValueMadeFromATape) {
  const std::string text = "[1,{\"b\":\"x\",\"a\":[true,null]},2.50]";
  const Value machine = internal::runMachine(jsonEOF_(), bytesOf(text)).value;
  for (int walkFirst = 0; walkFirst < 2; ++walkFirst) {
    const Value d = internal::deferred([&text] { return jsonEOF_().runStrict(text).value; });
    const Value inside = Array(ValueVector{d});
    const Value machineInside = Array(ValueVector{machine});
    if (walkFirst) {
      EXPECT_TRUE(d == machine);
      EXPECT_TRUE(inside == machineInside);
      EXPECT_EQ(compare(machineInside, inside), 0);
      EXPECT_EQ(hashValue(2, d), hashValue(2, machine));
      EXPECT_EQ(hashValue(2, inside), hashValue(2, machineInside));
      EXPECT_EQ(platform::show(inside), platform::show(machineInside));
    }
    rnf(inside);
    sameAnswers(d, machine, text);
    EXPECT_TRUE(d == machine);
    EXPECT_EQ(hashValue(2, d), hashValue(2, machine));
    EXPECT_EQ(encoded(inside), encoded(machineInside));
  }
}

// Hostile documents: deep nesting, many members, huge strings and keys,
// a document cut inside a string; the machine's outcome.
TEST(Tape, HostileDocuments) {
  std::string deep(200000, '[');  // (non-const: one pointer type below)
  deep.append(200000, ']');
  std::string many = "{";
  for (int i = 0; i < 1000000; ++i) many.append(i ? ",\"" : "\"").append(std::to_string(i)).append("\":0");
  many += "}";
  std::string huge = "[\"" + std::string(20'000'000, 'a') + "\"]";
  std::string hugeKey = "{\"" + std::string(3'000'000, 'k') + "\":1}";
  std::string cut = "{\"a\":[\"" + std::string(100000, 'c');
  for (std::string* t : {&deep, &many, &huge, &hugeKey, &cut}) {
    const ParseResult tape = jsonEOF_().runStrict(*t);
    const ParseResult machine = internal::runMachine(jsonEOF_(), bytesOf(*t));
    ASSERT_EQ(tape.ok, machine.ok);
    EXPECT_EQ(tape.position, machine.position);
    EXPECT_EQ(tape.message, machine.message);
    if (tape.ok) {
      EXPECT_TRUE(onTape(tape.value));
      EXPECT_TRUE(tape.value == machine.value);
      EXPECT_EQ(platform::hash(tape.value), platform::hash(machine.value));
    }
  }
  const ParseResult m = jsonEOF_().runStrict(many);
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(keymap::size(*m.value.asObject()), 1000000);
  EXPECT_EQ(*m.value.asObject()->find(Key("999999")), Number(0));
}

}  // namespace
