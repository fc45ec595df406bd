// A host program linking all thirteen libraries from dist/. It calls into
// each library that has code and exits non-zero if an answer is wrong.
#include <Data/BraidMap/Seq.hpp>
#include <Data/Char/Raiselower.hpp>
#include <Data/Colour/CIE.hpp>
#include <Data/Colour/Names.hpp>
#include <Data/Colour/SRGB.hpp>
#include <System/Tallyline.hpp>
#include <Data/IDX.hpp>
#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Parser.hpp>
#include <Data/Orvane/Types/Internal.hpp>
#include <Data/Serialize.hpp>
#include <Data/Serialize/Text.hpp>
#include <Galleyset.hpp>
#include <Galleyset/Render/String.hpp>

#include <cstdio>
#include <string>

namespace {
// Counts the checks that came out wrong. A failure stops nothing: the later libraries are still
// exercised, and main turns the count into the exit status at the end.
int failures = 0;

void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}
}  // namespace

int main() {
  // The expected bytes are the UTF-8 forms of subscript two (E2 82 82) and superscript two (C2
  // B2).
  check(raiselower::formatRaiselower(std::string_view("H_2O x^2")) == "H\xE2\x82\x82O x\xC2\xB2",
        "raiselower: formatRaiselower");
  // One dimension of size 2 goes with two values; the -1 shows that a negative number survives the
  // trip.
  const plexfile::IDXData idx = plexfile::IDXInts{plexfile::IDXContentType::IDXShort,
                                                 plexfile::IntVector({2}), plexfile::IntVector({7, -1})};
  check(plexfile::decodeIDX(plexfile::encodeIDX(idx)) == idx, "plexfile: encodeIDX/decodeIDX round trip");
  check(colour::sRGB24show(colour::readColourName<colour::Colour<double>>("cornflowerblue")) == "#6495ed",
        "colour: readColourName and sRGB24show");
  // "b" is inserted twice. The second insert replaces 1 by 3 but leaves the key in its first
  // place, so "b" still prints before "a".
  const auto order = braidmap::seq::BraidMap<std::string, long long>::fromList({{"b", 1}, {"a", 2}}).insert("b", 3);
  check(platform::show(order) == "fromList [(\"b\",3),(\"a\",2)]", "braidmap: insertion order and printed form");
  // 3661 = 1 * 3600 + 1 * 60 + 1, so each of the three fields must read 01.
  check(tallyline::renderDuration(platform::NominalDiffTime::fromSeconds(3661)).str() == "01:01:01",
        "tallyline: renderDuration");
  const orvane::Value v = orvane::object({{"a", orvane::Bool(true)}, {"b", orvane::Null()}});
  check(platform::show(v) == "Object (fromList [(\"a\",Bool True),(\"b\",Null)])", "orvane: object and its printed form");
  // isRight() is tested before right() is read, so a failed decode counts as a failure here.
  const auto back = brickle::decode<std::uint32_t>(brickle::encode(std::uint32_t{0xCAFE}));
  check(back.isRight() && back.right() == 0xCAFE && brickle::encode(std::uint16_t{1}).size() == 2,
        "brickle: encode and decode");
  const auto parsed = orvane::internal::jsonEOF_().runStrict(std::string_view(R"( {"b":[1,2.5e3],"a":"\u00e9"} )"));
  check(parsed.ok && orvane::encoding::value(parsed.value).toBytes() == platform::Bytes::copy("{\"a\":\"\xC3\xA9\",\"b\":[1,2500]}"),
        "orvane: parse and write a document");
  // A key has to start with a double quote, whose character code is the 34 in the message; this
  // input has a 1 there.
  const auto bad = orvane::internal::jsonEOF_().runStrict(std::string_view("{1:2}"));
  check(!bad.ok && bad.failureText() == "object key > 34: Failed reading: satisfy", "orvane: syntax failure text");
  const auto text = brickle::decode<platform::Text>(brickle::encode(platform::Text("h\xC3\xA9")));
  check(text.isRight() && text.right() == platform::Text("h\xC3\xA9"), "brickle-text: text round trip");
  // On one line this would be "x = [1, 2, 3, 4]", 16 columns against a limit of 12, so the list
  // breaks. align sets the later lines at column 4, below the bracket.
  const galleyset::Doc<> doc = galleyset::Doc<>("x = ") + galleyset::align(galleyset::list(std::vector<galleyset::Doc<>>{"1", "2", "3", "4"}));
  check(galleyset::renderString(galleyset::layoutPretty(galleyset::LayoutOptions{galleyset::AvailablePerLine{12, 1.0}}, doc)) ==
            "x = [ 1\n    , 2\n    , 3\n    , 4 ]",
        "galleyset: a list laid out at width 12");
  return failures == 0 ? 0 : 1;
}
