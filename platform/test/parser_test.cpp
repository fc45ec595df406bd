/*
 * Checks the parser combinators by comparing complete results, failures included, with expected
 * ones. The table tests turn a parser's value into a string, reduce its result to a plain
 * comparable record, and run the same input whole, byte by byte and split in two, so a parser that
 * decides too early at a piece boundary shows up as a difference. Feeding an empty piece is how
 * these runs announce the end of input. The remaining tests cover what the table cannot express:
 * waiting for more input, how many pieces a source is asked for, long repetitions, and the
 * conversions of a finished result.
 */
#include <platform/text/parser.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace P = platform::parser;
using P::Parser;
using P::Result;
using P::State;

namespace {

// Everything observable about a result.
struct Outcome {
  Result<std::string>::Kind kind;
  std::string value;
  // Counted in bytes, also for the text parsers: a two-byte character moves it by 2.
  std::size_t position;
  std::string rest;
  // Labels around the failure, outermost first.
  std::vector<std::string> contexts;
  std::string message;
  bool operator==(const Outcome&) const = default;
};

// Reduces a result to comparable data. A partial result keeps only its kind and leaves the other
// fields empty, so comparing one with a done or failed outcome fails on the kind alone.
Outcome outcome(const Result<std::string>& r) {
  Outcome o{r.kind(), "", 0, "", {}, ""};
  if (r.isDone()) o.value = r.value();
  if (!r.isPartial()) {
    o.position = r.position();
    o.rest = std::string(r.restText());
    o.contexts = r.contexts();
    o.message = r.message();
  }
  return o;
}

// Lets a failed EXPECT_EQ print both outcomes in readable form. The kind appears as its
// enumerator's number.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  os << "{kind " << static_cast<int>(o.kind) << ", value '" << o.value << "', pos " << o.position
     << ", rest '" << o.rest << "', contexts [";
  for (const auto& c : o.contexts) os << c << ";";
  return os << "], message '" << o.message << "'}";
}

// Ends the input by feeding an empty piece. The callers may pass a result that is already decided,
// or one whose input has already ended, and expect it back unchanged.
Result<std::string> finish(Result<std::string> r) {
  return std::move(r).feed(std::string_view());
}

// Runs p over `input` whole, one byte at a time and split once at every
// point, and checks that all runs agree. Returns the outcome.
Outcome splitInvariant(const Parser<std::string>& p, std::string_view input) {
  // The run in one piece is the reference. The others are compared with it here, and the caller
  // compares it with the expected outcome.
  const Outcome whole = outcome(P::parseOnly(p, input));
  {
    // Starting on an empty view must not count as the end of input, or the bytes fed afterwards
    // would come too late.
    Result<std::string> r = P::parse(p, std::string_view());
    // Bytes go on being fed after the parser has decided. They have to join the rest, for done and
    // failed results alike: "x5" against a digit fails at 'x', yet the expected rest is "x5".
    for (char c : input) r = std::move(r).feed(std::string_view(&c, 1));
    EXPECT_EQ(outcome(finish(std::move(r))), whole) << "byte at a time: " << input;
  }
  // Both extremes are included. At k = 0 the parser starts with nothing and gets the whole input
  // in one feed; at k = size the second piece is empty and itself ends the input, so finish then
  // feeds a second end.
  for (std::size_t k = 0; k <= input.size(); ++k) {
    Result<std::string> r = P::parse(p, input.substr(0, k)).feed(input.substr(k));
    EXPECT_EQ(outcome(finish(std::move(r))), whole) << "split at " << k << ": " << input;
  }
  return whole;
}

// Maps a parser of any type used in the table to a parser of strings, so that one table can hold
// them all. The branch is picked at compile time from T, and only that branch has to compile for
// it. Byte vectors must be caught before the last branch, which would print them as a list of
// numbers.
template <class T>
Parser<std::string> shown(Parser<T> p) {
  return P::map(std::move(p), [](const T& x) {
    if constexpr (std::is_same_v<T, std::string>) {
      return x;
    } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
      return std::string(x.begin(), x.end());
    } else if constexpr (std::is_same_v<T, P::Unit>) {
      return std::string("()");
    } else if constexpr (std::is_same_v<T, bool>) {
      return std::string(x ? "True" : "False");
    } else if constexpr (std::is_same_v<T, std::optional<std::uint8_t>>) {
      // A present byte is shown as itself and an absent one as "Nothing"; the text variant below
      // shows the code point in decimal instead.
      return x ? std::string(1, static_cast<char>(*x)) : std::string("Nothing");
    } else if constexpr (std::is_same_v<T, std::optional<char32_t>>) {
      return x ? std::to_string(static_cast<std::uint32_t>(*x)) : std::string("Nothing");
    } else if constexpr (std::is_same_v<T, char32_t>) {
      return std::to_string(static_cast<std::uint32_t>(x));
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
      return std::string(1, static_cast<char>(x));
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
      std::string out;
      for (const auto& e : x) out += e;
      return out;
    } else {
      std::string out;
      // An empty out marks the first element, which works because std::to_string never returns an
      // empty string. The values 1 and 22 give "[1,22]", and no values give "[]".
      for (const auto& e : x) {
        if (!out.empty()) out += ",";
        out += std::to_string(e);
      }
      return "[" + out + "]";
    }
  });
}

// Shows a single number. It is separate from shown, whose last branch iterates over the value and
// whose uint8_t branch prints a character. An int8_t is promoted to int here, so -128 prints as
// "-128".
template <class T>
Parser<std::string> shownNum(Parser<T> p) {
  return P::map(std::move(p), [](T x) { return std::to_string(x); });
}

constexpr auto done = Result<std::string>::Kind::done;
constexpr auto fail = Result<std::string>::Kind::fail;

struct Case {
  const char* name;
  Parser<std::string> parser;
  std::string input;
  Outcome expected;
};

// The expected outcomes take their texts as literals, so a case's line
// builds no strings of its own.
Outcome ok(const char* value, std::size_t pos, const char* rest) { return {done, value, pos, rest, {}, ""}; }
// A failure has no value. Contexts are listed outermost first, and rest is the input from pos
// onwards.
Outcome bad(std::size_t pos, const char* rest, std::initializer_list<const char*> contexts, const char* message) {
  return {fail, "", pos, rest, std::vector<std::string>(contexts.begin(), contexts.end()), message};
}

const char* const satisfyMsg = "Failed reading: satisfy";
const char* const notEnough = "not enough input";

// One statement per case: a single braced list of them all keeps every
// temporary of every case alive to its end, one very large function.
std::vector<Case> cases() {
  std::vector<Case> all;
  // Takes parser and outcome by value and moves them into the vector, so each call's temporaries
  // end with its statement.
  const auto add = [&all](const char* name, Parser<std::string> parser, const char* input, Outcome expected) {
    all.push_back(Case{name, std::move(parser), input, std::move(expected)});
  };
  auto digit = P::satisfy(P::isDigit);
  auto comma = P::word8(',');
  add("satisfy", shown(digit), "5x", ok("5", 1, "x"));
  add("satisfy refused", shown(digit), "x5", bad(0, "x5", {}, satisfyMsg));
  add("satisfy at end", shown(digit), "", bad(0, "", {}, notEnough));
  // The first function converts the byte and the second tests the converted value: '7' becomes 7
  // and passes, while '8' in the next case becomes 8 and is refused.
  add("satisfyWith", shownNum(P::satisfyWith([](std::uint8_t b) { return b - '0'; }, [](int v) { return v == 7; })),
      "7", ok("7", 1, ""));
  add("satisfyWith refused",
      shownNum(P::satisfyWith([](std::uint8_t b) { return b - '0'; }, [](int v) { return v == 7; })), "8",
      bad(0, "8", {}, "Failed reading: satisfyWith"));
  // word8 labels itself with the byte's decimal value: '"' is 34, and the comma further down is
  // 44.
  add("word8 label", shown(P::word8('"')), "'a", bad(0, "'a", {"34"}, satisfyMsg));
  add("word8 at end", shown(P::word8('"')), "", bad(0, "", {"34"}, notEnough));
  add("anyWord8", shown(P::anyWord8()), "\xff", ok("\xff", 1, ""));
  add("string", shown(P::string("true")), "truex", ok("true", 4, "x"));
  // A mismatch consumes nothing, although "tru" matched: the position is 0. When the input ends
  // inside a possible match, as in the next case, the failure lies at the end of the input
  // instead, at position 3.
  add("string mismatch", shown(P::string("true")), "trux", bad(0, "trux", {}, "string"));
  add("string cut short", shown(P::string("true")), "tru", bad(3, "", {}, notEnough));
  add("take", shown(P::take(3)), "abcd", ok("abc", 3, "d"));
  add("take short", shown(P::take(3)), "ab", bad(2, "", {}, notEnough));
  add("takeWhile", shown(P::takeWhile(P::isDigit)), "123a", ok("123", 3, "a"));
  // Here the run reaches the end of the piece, so only the end of input can settle that no further
  // digit follows.
  add("takeWhile to end", shown(P::takeWhile(P::isDigit)), "123", ok("123", 3, ""));
  add("takeWhile empty", shown(P::takeWhile(P::isDigit)), "", ok("", 0, ""));
  add("takeWhile1", shown(P::takeWhile1(P::isDigit)), "12", ok("12", 2, ""));
  // A wrong first byte and a missing one are different failures; compare the message with the one
  // in the next case.
  add("takeWhile1 none", shown(P::takeWhile1(P::isDigit)), "a1", bad(0, "a1", {}, "Failed reading: takeWhile1"));
  add("takeWhile1 at end", shown(P::takeWhile1(P::isDigit)), "", bad(0, "", {}, notEnough));
  add("skipWhile", shown(P::seqRight(P::skipWhile([](std::uint8_t b) { return b == ' '; }), P::anyWord8())), "   x",
      ok("x", 4, ""));
  // Peeking leaves the position at 0 and the byte in the rest.
  add("peekWord8", shown(P::peekWord8()), "ab", ok("a", 0, "ab"));
  add("peekWord8 at end", shown(P::peekWord8()), "", ok("Nothing", 0, ""));
  add("peekWord8_ at end", shown(P::peekWord8_()), "", bad(0, "", {}, notEnough));
  add("endOfInput", shown(P::endOfInput()), "", ok("()", 0, ""));
  add("endOfInput left", shown(P::seqRight(digit, P::endOfInput())), "1 ", bad(1, " ", {}, "endOfInput"));
  add("atEnd", shown(P::atEnd()), "", ok("True", 0, ""));
  add("atEnd not", shown(P::atEnd()), "a", ok("False", 0, "a"));
  // Leading zeros are consumed but do not count towards the value: four bytes are read for 123.
  add("decimal", shownNum(P::decimal<int>()), "0123x", ok("123", 4, "x"));
  add("decimal none", shownNum(P::decimal<int>()), "-1", bad(0, "-1", {}, "Failed reading: takeWhile1"));
  // The largest 64-bit unsigned value must pass, and the next case, larger by one, must fail. An
  // overflow is reported at the start of the number with all digits still in the rest.
  add("decimal max", shownNum(P::decimal<std::uint64_t>()), "18446744073709551615", ok("18446744073709551615", 20, ""));
  add("decimal overflow", shownNum(P::decimal<std::uint64_t>()), "18446744073709551616",
      bad(0, "18446744073709551616", {}, "Failed reading: decimal overflow"));
  add("decimal int8 overflow", shownNum(P::decimal<std::int8_t>()), "128",
      bad(0, "128", {}, "Failed reading: decimal overflow"));
  // The smallest value has a magnitude one above the largest positive long long, so a reader that
  // built the positive number in the same type and then negated it would not get here.
  add("signed minus", shownNum(P::signedDecimal<long long>()), "-9223372036854775808",
      ok("-9223372036854775808", 20, ""));
  // Overflow after a minus sign is expected to look like a sign without digits: position 0 and the
  // takeWhile1 message, not the overflow message of the unsigned parser.
  add("signed minus overflow", shownNum(P::signedDecimal<long long>()), "-9223372036854775809",
      bad(0, "-9223372036854775809", {}, "Failed reading: takeWhile1"));
  add("signed plus", shownNum(P::signedDecimal<int>()), "+7e", ok("7", 2, "e"));
  add("signed int8", shownNum(P::signedDecimal<std::int8_t>()), "-128", ok("-128", 4, ""));
  add("signed bare", shownNum(P::signedDecimal<int>()), "42", ok("42", 2, ""));
  add("signed no digit", shownNum(P::signedDecimal<int>()), "-x", bad(0, "-x", {}, "Failed reading: takeWhile1"));
  add("signed lone sign", shownNum(P::signedDecimal<int>()), "+", bad(0, "+", {}, "Failed reading: takeWhile1"));
  add("signed empty", shownNum(P::signedDecimal<int>()), "", bad(0, "", {}, notEnough));
  add("fail", shown(P::fail<std::string>("invalid time")), "x", bad(0, "x", {}, "Failed reading: invalid time"));
  add("pure", shown(P::pure(std::string("v"))), "x", ok("v", 0, "x"));
  // Two explicit labels wrap the one word8 adds itself, so "44" comes last as the innermost.
  add("labels outermost first", shown(P::label(P::label(comma, "inner"), "outer")), "x",
      bad(0, "x", {"outer", "inner", "44"}, satisfyMsg));
  add("label on missing input", shown(P::label(digit, "digit")), "", bad(0, "", {"digit"}, notEnough));
  add("label passes success", shown(P::label(digit, "digit")), "1", ok("1", 1, ""));
  add("choice first", shown(P::string("ab") | P::string("ac")), "abx", ok("ab", 2, "x"));
  add("choice backtracks", shown(P::string("ab") | P::string("ac")), "acx", ok("ac", 2, "x"));
  add("choice both fail: the second's failure", shown(P::text::character('q') | P::text::character('Q')), "x",
      bad(0, "x", {"'Q'"}, satisfyMsg));
  // The first alternative consumes '1' before failing on 'a'. The second must start again from
  // position 0, or it could not match "1a".
  add("choice after consuming", shown(P::seqRight(digit, digit)) | shown(P::string("1a")), "1a", ok("1a", 2, ""));
  add("many", shown(P::many(digit)), "12a", ok("12", 2, "a"));
  add("many none", shown(P::many(digit)), "a", ok("", 0, "a"));
  add("many to end", shown(P::many(digit)), "12", ok("12", 2, ""));
  // The third attempt reads 'a' and runs out of input. many gives that byte back and succeeds with
  // the two complete matches, at position 4.
  add("many undoes a failed attempt", shown(P::many(P::string("ab"))), "ababa", ok("abab", 4, "a"));
  add("many1", shown(P::many1(digit)), "1", ok("1", 1, ""));
  add("many1 none", shown(P::many1(digit)), "a", bad(0, "a", {}, satisfyMsg));
  // skipWhile succeeds without consuming anything at 'x', so repeating it for as long as it
  // succeeds would never stop. many must notice the lack of progress, and the empty success is not
  // counted: the size is 0.
  add("many of nothing ends",
      shownNum(P::map(P::many(P::skipWhile(P::isDigit)), [](const auto& v) { return v.size(); })), "x",
      ok("0", 0, "x"));
  add("skipMany", shown(P::seqRight(P::skipMany(comma), digit)), ",,,5", ok("5", 4, ""));
  // A separator without an item after it is given back: the position is 4, after "1,22", and the
  // second comma stays in the rest.
  add("sepBy", shown(P::sepBy(P::decimal<int>(), comma)), "1,22,x", ok("[1,22]", 4, ",x"));
  add("sepBy none", shown(P::sepBy(P::decimal<int>(), comma)), "x", ok("[]", 0, "x"));
  add("sepBy1 none", shown(P::sepBy1(P::decimal<int>(), comma)), "x", bad(0, "x", {}, "Failed reading: takeWhile1"));
  // The second item finds no input, so decimal fails and pure supplies the 0.
  add("count", shown(P::count(2, P::decimal<int>() | P::pure(0))), "7", ok("[7,0]", 1, ""));
  add("option", shown(P::option(std::string("none"), P::string("x"))), "y", ok("none", 0, "y"));
  add("seqLeft", shown(P::seqLeft(P::string("a"), P::string("b"))), "abc", ok("a", 2, "c"));
  // Sequencing does not undo what the first parser consumed: the failure is at position 1.
  // Backtracking comes from the choice and repetition combinators.
  add("seqLeft fails", shown(P::seqLeft(P::string("a"), P::string("b"))), "ac", bad(1, "c", {}, "string"));
  // The number read decides how much follows: 3 makes take read "abc", and the position becomes 1
  // + 3 = 4.
  add("bind", shown(P::bind(P::decimal<int>(), [](int n) { return P::take(static_cast<std::size_t>(n)); })), "3abcd",
      ok("abc", 4, "d"));
  // A hand-written parser may return nullopt without recording a failure through State; the
  // message then defaults to "empty".
  add("lambda without reason", Parser<std::string>([](State&) -> std::optional<std::string> { return std::nullopt; }),
      "x", bad(0, "x", {}, "Failed reading: empty"));
  // Text.
  add("text satisfy", shown(P::text::satisfy([](char32_t c) { return c == U'\u00e9'; })), "\xc3\xa9x",
      ok("233", 2, "x"));
  // The two bytes encode U+0663, a decimal digit in Unicode but not in ASCII. text::isDigit must
  // refuse it, which twoDigits below relies on.
  add("text satisfy refused", shown(P::text::satisfy(P::text::isDigit)), "\xd9\xa3",
      bad(0, "\xd9\xa3", {}, satisfyMsg));
  add("text four-byte char", shown(P::text::anyChar()), "\xf0\x9f\x98\x80", ok("128512", 4, ""));
  // A sequence cut off by the end of input decodes to U+FFFD, 65533, and consumes its one byte. In
  // the middle of the input the same byte has to wait for the next piece, or the split runs of the
  // two-byte cases would differ.
  add("text cut sequence", shown(P::text::anyChar()), "\xc3", ok("65533", 1, ""));
  add("text ill-formed byte", shown(P::text::anyChar()), "\x80z", ok("65533", 1, "z"));
  add("text character", shown(P::text::character(U':')), "x", bad(0, "x", {"':'"}, satisfyMsg));
  add("text character at end", shown(P::text::character(U'4')), "", bad(0, "", {"'4'"}, notEnough));
  add("text takeWhile", shown(P::text::takeWhile([](char32_t c) { return c != U'x'; })), "\xc3\xa9\xc3\xa9x",
      ok("\xc3\xa9\xc3\xa9", 4, "x"));
  add("text takeWhile1", shown(P::text::takeWhile1(P::text::isDigit)), "x",
      bad(0, "x", {}, "Failed reading: takeWhile1"));
  add("text takeWhile1 at end", shown(P::text::takeWhile1(P::text::isDigit)), "", bad(0, "", {}, notEnough));
  // Skips a two-byte and a three-byte character, then reads '!', code 33, which ends at byte 6.
  add("text skipWhile", shown(P::seqRight(P::text::skipWhile([](char32_t c) { return c > 0x7F; }), P::text::anyChar())),
      "\xc3\xa9\xe2\x82\xac!", ok("33", 6, ""));
  add("text peekChar", shown(P::text::peekChar()), "\xe2\x82\xac", ok("8364", 0, "\xe2\x82\xac"));
  add("text peekChar at end", shown(P::text::peekChar()), "", ok("Nothing", 0, ""));
  add("text peekChar_ at end", shown(P::text::peekChar_()), "", bad(0, "", {}, notEnough));
  add("text string", shown(P::text::string("\xc3\xa9t\xc3\xa9")), "\xc3\xa9t\xc3\xa9!",
      ok("\xc3\xa9t\xc3\xa9", 5, "!"));
  return all;
}

}  // namespace

TEST(Parser, EveryCombinatorWholeAndInEveryPieceSplit) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // The inner check compares the piecewise runs with the whole one, and this check compares the
    // whole one with the table.
    EXPECT_EQ(splitInvariant(c.parser, c.input), c.expected);
  }
}

// A time of day in the style of the date parsers: HH:MM[:SS], the seconds
// group abandoned (nothing consumed) when it cannot be read.
namespace {
// Must be defined before timeOfDay, whose initializer copies it; within one source file such
// objects are initialized in order of definition.
const Parser<int> twoDigits = [] {
  auto digit = P::label(P::text::satisfy(P::text::isDigit), "digit");
  // The inner parser has already recorded its failure in s, so returning nullopt passes it on with
  // its "digit" label.
  return Parser<int>([digit](State& s) -> std::optional<int> {
    auto a = digit(s);
    if (!a) return std::nullopt;
    auto b = digit(s);
    if (!b) return std::nullopt;
    // The low four bits of '0' to '9' are the digit's value. This holds only because digit admits
    // ASCII alone: U+0663 would also yield 3.
    return static_cast<int>((*a & 15) * 10 + (*b & 15));
  });
}();

const Parser<std::string> timeOfDay = [] {
  auto colon = P::label(P::text::satisfy([](char32_t c) { return c == U':'; }), "':'");
  // If the group fails at any point, option returns 0 and restores the position to before its
  // colon, so "12:34:5" leaves ":5" in the rest.
  auto seconds = P::option(0, P::seqRight(P::text::character(U':'), twoDigits));
  // Captures by value, because colon and seconds are locals of the initializing lambda and are
  // gone once the parser is used.
  return Parser<std::string>([=](State& s) -> std::optional<std::string> {
    auto h = twoDigits(s);
    if (!h || !colon(s)) return std::nullopt;
    auto m = twoDigits(s);
    if (!m) return std::nullopt;
    auto sec = seconds(s);
    if (!sec) return std::nullopt;
    // The ranges are checked after everything has been read, so the failure sits behind the time:
    // "24:00" fails at position 5, not at the hour. A seconds value of 60 is accepted.
    if (*h > 23 || *m > 59 || *sec > 60) return s.fail("invalid time");
    return std::to_string(*h) + "h" + std::to_string(*m) + "m" + std::to_string(*sec) + "s";
  });
}();
}  // namespace

TEST(Parser, ComposedParserIsSplitInvariant) {
  struct Row {
    std::string input;
    Outcome expected;
  };
  const std::vector<Row> rows = {
      {"12:34:56Z", ok("12h34m56s", 8, "Z")},
      {"12:34", ok("12h34m0s", 5, "")},
      {"12:34:5", ok("12h34m0s", 5, ":5")},
      {"12:34:", ok("12h34m0s", 5, ":")},
      {"24:00", bad(5, "", {}, "Failed reading: invalid time")},
      {"1:23", bad(1, ":23", {"digit"}, satisfyMsg)},
      {"12-34", bad(2, "-34", {"':'"}, satisfyMsg)},
      {"12", bad(2, "", {"':'"}, notEnough)},
      {"12:3", bad(4, "", {"digit"}, notEnough)},
      {"\xd9\xa1\xd9\xa2:00", bad(0, "\xd9\xa1\xd9\xa2:00", {"digit"}, satisfyMsg)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.input);
    EXPECT_EQ(splitInvariant(timeOfDay, r.input), r.expected);
  }
}

TEST(Parser, PartialWaitsAndEmptyPieceEndsInput) {
  // Two digits are needed after the colon, so a single '3' leaves the result open instead of
  // failing.
  Result<std::string> r = P::parse(timeOfDay, "12:3");
  EXPECT_TRUE(r.isPartial());
  r = r.feed("4:5");
  EXPECT_TRUE(r.isPartial());  // the seconds group may still complete
  r = r.feed("6 and more");
  ASSERT_TRUE(r.isDone());
  EXPECT_EQ(r.value(), "12h34m56s");
  EXPECT_EQ(r.restText(), " and more");
  r = r.feed(" later");  // after Done, pieces join the rest
  EXPECT_EQ(r.restText(), " and more later");

  // A complete time still waits, because a colon with seconds might follow. Only the end of input
  // settles it.
  Result<std::string> q = P::parse(timeOfDay, "12:34");
  EXPECT_TRUE(q.isPartial());
  q = q.feed(std::string_view());
  ASSERT_TRUE(q.isDone());
  EXPECT_EQ(q.value(), "12h34m0s");
}

TEST(Parser, ParseWithDrawsPiecesUntilDecided) {
  // Unlike with feed, an empty piece from the source does not end the input: the parse goes on to
  // "2:". The end is the nullopt that next returns.
  std::vector<std::string> pieces = {"1", "", "2:", "30", "Z", "never read"};
  std::size_t drawn = 0;
  auto next = [&]() -> std::optional<std::span<const std::uint8_t>> {
    if (drawn == pieces.size()) return std::nullopt;
    const std::string& p = pieces[drawn++];
    // The span only refers to the string in pieces, which therefore must not change while a parse
    // is still drawing from it.
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(p.data()), p.size());
  };
  Result<std::string> r = P::parseWith(timeOfDay, next);
  ASSERT_TRUE(r.isDone());
  EXPECT_EQ(r.value(), "12h30m0s");
  // The time is complete after "30", but a seconds group could still follow, so "Z" has to be
  // drawn to rule it out. The sixth piece stays untouched.
  EXPECT_EQ(drawn, 5u);
  EXPECT_EQ(r.restText(), "Z");

  // next captures both variables by reference, so resetting them here makes it serve the new
  // pieces.
  drawn = 0;
  pieces = {"1", "2"};
  Result<std::string> f = P::parseWith(timeOfDay, next);
  ASSERT_TRUE(f.isFail());
  EXPECT_EQ(f.failureText(), "':': not enough input");
}

TEST(Parser, FailureTextJoinsLabels) {
  auto key = P::label(P::word8('"'), "object key");
  Result<std::uint8_t> r = P::parseOnly(key, "1");
  ASSERT_TRUE(r.isFail());
  // Labels are joined with " > ", then a colon and the message follow. With no labels, as in the
  // next check, the message stands alone.
  EXPECT_EQ(r.failureText(), "object key > 34: Failed reading: satisfy");
  EXPECT_EQ(P::parseOnly(P::fail<int>("invalid date"), "").failureText(), "Failed reading: invalid date");
}

TEST(Parser, ShowCharLabels) {
  EXPECT_EQ(P::showChar(U'Q'), "'Q'");
  EXPECT_EQ(P::showChar(U'\''), "'\\''");
  EXPECT_EQ(P::showChar(U'\\'), "'\\\\'");
  EXPECT_EQ(P::showChar(U'\n'), "'\\n'");
  // Control characters without a short escape appear under their ASCII names, and characters
  // beyond ASCII as a decimal code, as in the last check.
  EXPECT_EQ(P::showChar(U'\0'), "'\\NUL'");
  EXPECT_EQ(P::showChar(0x7F), "'\\DEL'");
  EXPECT_EQ(P::showChar(U'\u00e9'), "'\\233'");
}

TEST(Parser, LongRepetitionRunsInLoops) {
  // Large enough that a repetition using a stack frame for each item could exhaust the stack.
  std::string input(200000, 'a');
  input += "!";
  auto p = P::many(P::satisfy([](std::uint8_t b) { return b == 'a'; }));
  Result<std::vector<std::uint8_t>> r = P::parseOnly(p, input);
  ASSERT_TRUE(r.isDone());
  EXPECT_EQ(r.value().size(), 200000u);
  EXPECT_EQ(r.restText(), "!");

  std::string list = "0";
  for (int i = 0; i < 100000; ++i) list += ",1";
  auto q = P::sepBy(P::decimal<int>(), P::word8(','));
  Result<std::vector<int>> l = P::parseOnly(q, list);
  ASSERT_TRUE(l.isDone());
  // The leading "0" plus 100000 repetitions of ",1".
  EXPECT_EQ(l.value().size(), 100001u);
}

TEST(Parser, LazyInputIsDrawnOnlyAsFarAsNeeded) {
  std::vector<std::string> pieces = {"12", ":", "30Z", "unread"};
  std::size_t drawn = 0;
  // The generator runs when the parser needs more bytes, not up front, so drawn shows how far the
  // parse reached. Its captured variables have to outlive input.
  platform::LazyBytes input = platform::LazyBytes::generate([&]() -> std::optional<platform::Bytes> {
    if (drawn == pieces.size()) return std::nullopt;
    return platform::Bytes::copy(pieces[drawn++]);
  });
  Result<std::string> r = P::parseLazy(timeOfDay, input);
  ASSERT_TRUE(r.isDone());
  EXPECT_EQ(r.value(), "12h30m0s");
  // "30Z" both completes the minutes and rules out a seconds group, so the fourth chunk is never
  // asked for.
  EXPECT_EQ(drawn, 3u);
  EXPECT_EQ(r.restText(), "Z");

  Result<std::string> f = P::parseLazy(timeOfDay, platform::LazyBytes::fromChunks({platform::Bytes::copy("1"), platform::Bytes::copy("2:6")}));
  ASSERT_TRUE(f.isFail());
  EXPECT_EQ(f.failureText(), "digit: not enough input");
  // The position counts across chunks: "1" and "2:6" make four bytes, and the second minute digit
  // is missing after them.
  EXPECT_EQ(f.position(), 4u);
}

TEST(Parser, ValueOfANonDoneResultThrows) {
  Result<int> r = P::parseOnly(P::decimal<int>(), "x");
  ASSERT_TRUE(r.isFail());
  // The cast discards the returned value, as only the exception matters here.
  EXPECT_THROW(static_cast<void>(r.value()), std::bad_optional_access);
}

TEST(Parser, EitherAndMaybeResults) {
  // Requiring the end of input makes trailing characters an error: "42 " fails on the space.
  auto p = P::seqLeft(P::decimal<int>(), P::endOfInput());
  auto ok = P::eitherResult(P::parseOnly(p, "42"));
  ASSERT_TRUE(ok.isRight());
  EXPECT_EQ(ok.right(), 42);
  auto left = P::eitherResult(P::parseOnly(p, "42 "));
  ASSERT_TRUE(left.isLeft());
  EXPECT_EQ(left.left(), "endOfInput");
  // parse, unlike parseOnly, does not end the input, so more digits could follow the 4. An
  // undecided result converts to a Left with a message of its own.
  EXPECT_EQ(P::eitherResult(P::parse(p, "4")).left(), "incomplete input");
  EXPECT_EQ(P::maybeResult(P::parseOnly(p, "7")), 7);
  // maybeResult drops the reason for the failure and keeps only the absence of a value.
  EXPECT_EQ(P::maybeResult(P::parseOnly(p, "x")), std::nullopt);
}
