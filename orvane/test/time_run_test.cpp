/*
 * Checks what the time parsers do when tp::run turns a text into an orvane::Parser that is then
 * run under a ParseContext. Two helpers flatten each result into one string, so a table can
 * compare successes and failures alike. The second test nests path frames by hand and checks that
 * a failure reports them.
 */
#include <Data/Orvane/Parser/Time.hpp>
#include <Data/Orvane/Time.hpp>

#include <platform/forms/show.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tp = orvane::timeparser;
using orvane::JSONPath;
using orvane::JSONPathElement;
using orvane::ParseContext;
using orvane::PathFrame;

namespace {

// "= value" or "! message" of a computation run at the top of a document.
template <class T>
std::string outcome(const orvane::Parser<T>& p) {
  orvane::IResult<T> r = p.run(ParseContext());
  if (const orvane::IError* e = r.failure()) {
    EXPECT_TRUE(e->path.empty());
    return "! " + e->message;
  }
  return "= " + platform::show(r.value());
}

// An absent zone prints as UTC and a present one as its offset in minutes, so "+05:30" gives 5 *
// 60 + 30 = 330.
std::string zoneOutcome(const orvane::Parser<std::optional<platform::TimeZone>>& p) {
  orvane::IResult<std::optional<platform::TimeZone>> r = p.run(ParseContext());
  if (const orvane::IError* e = r.failure()) return "! " + e->message;
  const auto& z = r.value();
  return z ? "= " + std::to_string(z->timeZoneMinutes) : std::string("= UTC");
}

// Begins with the helpers' failure mark, so a row adds just the parser's own message.
const std::string prefix = "! could not parse date: ";

TEST(TimeRun, WholeTextOrADecodingFailure) {
  struct Case {
    std::string text, want;
  };
  for (const Case& c : std::vector<Case>{
           {"2020-02-29", "= 2020-02-29"},
           {"2020-02-30", prefix + "Failed reading: invalid date"},
           {"", prefix + "Failed reading: date must be of form [+,-]YYYY-MM-DD"},
           {"2020-01-01 ", prefix + "endOfInput"},
           {"2020-01-01T00:00", prefix + "endOfInput"},
       }) {
    EXPECT_EQ(outcome(tp::run(tp::day(), c.text)), c.want) << c.text;
  }
  // "+5:00" meets a colon where the second hour digit is due, while "+05:" runs out of text, hence
  // the two different digit messages.
  for (const Case& c : std::vector<Case>{
           {"Z", "= UTC"},
           {" Z", "= UTC"},
           {"+05:30", "= 330"},
           {"+05:30x", prefix + "endOfInput"},
           {"+15:00", prefix + "Failed reading: invalid time zone offset"},
           {"+5:00", prefix + "digit: Failed reading: satisfy"},
           {"+05:", prefix + "digit: not enough input"},
           {"", prefix + "not enough input"},
       }) {
    EXPECT_EQ(zoneOutcome(tp::run(tp::timeZone(), c.text)), c.want) << c.text;
  }
  EXPECT_EQ(outcome(tp::run(tp::quarter(), "2020-q5")), prefix + "'4': Failed reading: satisfy");
  EXPECT_EQ(outcome(tp::run(tp::quarter(), "2020-Q2")), "= 2020-q2");
  // "2020-13" has the right form and fails on its range; "2020-1", further down, fails on the
  // form.
  EXPECT_EQ(outcome(tp::run(tp::month(), "2020-13")), prefix + "Failed reading: invalid month");
  EXPECT_EQ(outcome(tp::run(tp::timeOfDay(), "12:34:56.5")), "= 12:34:56.5");
  EXPECT_EQ(outcome(tp::run(tp::timeOfDay(), "12")), prefix + "':': not enough input");
  // A single seconds digit leaves ":5" as unread text after 12:34, so the message is endOfInput
  // and not one about a digit.
  EXPECT_EQ(outcome(tp::run(tp::timeOfDay(), "12:34:5")), prefix + "endOfInput");
  EXPECT_EQ(outcome(tp::run(tp::localTime(), "2020-01-02t03:04")), prefix + "Failed reading: satisfy");
  // Midnight less 5 h 30 min falls on the previous day, here also in the previous year; the half
  // second is kept.
  EXPECT_EQ(outcome(tp::run(tp::utcTime(), "2020-01-01T00:00:00.5+05:30")), "= 2019-12-31 18:30:00.5 UTC");
  EXPECT_EQ(outcome(tp::run(tp::utcTime(), "2020-01-02T03:04:05")), prefix + "not enough input");
  // Missing seconds read as 00, and the offset is accepted without a colon and kept instead of
  // being converted to UTC.
  EXPECT_EQ(outcome(tp::run(tp::zonedTime(), "2020-01-02 03:04 +0100")), "= 2020-01-02 03:04:00 +0100");
}

// The failure carries the path at which the computation runs, outermost
// first; a success leaves the path alone; the same computation gives the
// same outcome at every run and path.
TEST(TimeRun, FailureCarriesThePathWhereItRuns) {
  const JSONPathElement key = JSONPathElement::Key("events");
  const JSONPathElement index = JSONPathElement::Index(3);
  // Frames hold pointers to their parent and their element, so key, index and outer must outlive
  // each run that uses them.
  const PathFrame outer{nullptr, &key};
  const PathFrame inner{&outer, &index};
  const ParseContext at(&inner, true);

  const orvane::Parser<platform::Day> bad = tp::run(tp::day(), "2019-02-29");
  for (int round = 0; round < 2; ++round) {
    orvane::IResult<platform::Day> r = bad.run(at);
    ASSERT_TRUE(r.isFailure());
    EXPECT_EQ(r.failure()->path, (JSONPath{key, index}));
    EXPECT_EQ(r.failure()->message, "could not parse date: Failed reading: invalid date");
  }
  orvane::IResult<platform::Day> top = bad.run(ParseContext());
  ASSERT_TRUE(top.isFailure());
  EXPECT_TRUE(top.failure()->path.empty());

  const orvane::Parser<platform::Day> good = tp::run(tp::day(), "2019-02-28");
  orvane::IResult<platform::Day> ok = good.run(at);
  ASSERT_FALSE(ok.isFailure());
  EXPECT_EQ(platform::show(ok.value()), "2019-02-28");

  // parseEither starts at the document's root, which its message shows as $.
  auto either = orvane::parseEither([](const std::string& t) { return tp::run(tp::month(), t); }, std::string("2020-1"));
  ASSERT_TRUE(either.isLeft());
  EXPECT_EQ(either.left(), "Error in $: could not parse date: Failed reading: month must be of form [+,-]YYYY-MM");
}

}  // namespace
