/*
 * Pins down the encoding options through their observable results: default values, printed text,
 * equality of sum encodings, and the two camel-case converters. Each test builds its own values
 * and compares them with literals, so the tests share no mutable state and can run in any order.
 * The printing test also runs one converter through an options value, because a modifier appears
 * in the output only by its effect on a sample name. A change to the printed layout or to word
 * splitting therefore shows up here as a text mismatch.
 */
#include <Data/Orvane/Types/Internal.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvane;

namespace {

TEST(Options, Defaults) {
  // Bound by reference, not copied: the address comparison at the end would fail on a copy.
  const Options& d = defaultOptions();
  EXPECT_EQ(d.fieldLabelModifier("someField"), "someField");
  EXPECT_EQ(d.constructorTagModifier("Con"), "Con");
  EXPECT_TRUE(d.allNullaryToStringTag);
  EXPECT_FALSE(d.omitNothingFields);
  EXPECT_EQ(d.sumEncoding, SumEncoding::TaggedObject("tag", "contents"));
  EXPECT_FALSE(d.unwrapUnaryRecords);
  EXPECT_FALSE(d.tagSingleConstructors);
  EXPECT_FALSE(d.rejectUnknownFields);
  EXPECT_EQ(defaultJSONKeyOptions().keyModifier("K"), "K");
  EXPECT_EQ(&defaultOptions(), &d);  // one shared constant
}

TEST(Options, PrintedForms) {
  EXPECT_EQ(platform::show(defaultOptions()),
            "Options {fieldLabelModifier =~ \"exampleField\", constructorTagModifier =~ \"ExampleConstructor\", "
            "allNullaryToStringTag = True, omitNothingFields = False, sumEncoding = TaggedObject {tagFieldName = "
            "\"tag\", contentsFieldName = \"contents\"}, unwrapUnaryRecords = False, tagSingleConstructors = False, "
            "rejectUnknownFields = False}");
  Options o = defaultOptions();
  // The printer applies each modifier to a fixed sample name, so this one turns exampleField into
  // example_field. The constructor sample starts with a capital, which shows that no separator is
  // put before the first letter.
  o.fieldLabelModifier = [](const std::string& s) { return camelTo2(U'_', s); };
  o.constructorTagModifier = o.fieldLabelModifier;
  o.sumEncoding = SumEncoding::TwoElemArray();
  o.rejectUnknownFields = true;
  std::string at11;
  platform::showsPrec(11, o, at11);  // never parenthesised
  EXPECT_EQ(at11,
            "Options {fieldLabelModifier =~ \"example_field\", constructorTagModifier =~ \"example_constructor\", "
            "allNullaryToStringTag = True, omitNothingFields = False, sumEncoding = TwoElemArray, "
            "unwrapUnaryRecords = False, tagSingleConstructors = False, rejectUnknownFields = True}");

  // Precedence 11 puts parentheses around the one form that carries fields; the bare names stay as
  // they are. The second row covers escaping: a quote gains a backslash, and the two UTF-8 bytes
  // C3 A9 are one character, U+00E9, printed as decimal 233.
  struct Case {
    SumEncoding s;
    std::string at0, at11;
  } cases[] = {
      {defaultTaggedObject(), "TaggedObject {tagFieldName = \"tag\", contentsFieldName = \"contents\"}",
       "(TaggedObject {tagFieldName = \"tag\", contentsFieldName = \"contents\"})"},
      {SumEncoding::TaggedObject("t\"", "\xC3\xA9"), "TaggedObject {tagFieldName = \"t\\\"\", contentsFieldName = \"\\233\"}",
       "(TaggedObject {tagFieldName = \"t\\\"\", contentsFieldName = \"\\233\"})"},
      {SumEncoding::UntaggedValue(), "UntaggedValue", "UntaggedValue"},
      {SumEncoding::ObjectWithSingleField(), "ObjectWithSingleField", "ObjectWithSingleField"},
      {SumEncoding::TwoElemArray(), "TwoElemArray", "TwoElemArray"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::show(c.s), c.at0);
    std::string out;
    platform::showsPrec(11, c.s, out);
    EXPECT_EQ(out, c.at11);
  }
  EXPECT_EQ(platform::show(std::vector<SumEncoding>{SumEncoding::UntaggedValue(), SumEncoding::TwoElemArray()}),
            "[UntaggedValue,TwoElemArray]");
}

TEST(Options, SumEncodingEqualityAndFields) {
  // Each of these two pairs differs in a single field, so equality that ignored either field would
  // fail here.
  EXPECT_NE(SumEncoding::TaggedObject("t", "a"), SumEncoding::TaggedObject("t", "b"));
  EXPECT_NE(SumEncoding::TaggedObject("a", "c"), SumEncoding::TaggedObject("b", "c"));
  EXPECT_EQ(SumEncoding::UntaggedValue(), SumEncoding::UntaggedValue());
  EXPECT_NE(SumEncoding::UntaggedValue(), SumEncoding::TwoElemArray());
  EXPECT_EQ(defaultTaggedObject().tagFieldName(), "tag");
  EXPECT_EQ(defaultTaggedObject().contentsFieldName(), "contents");
  // Reading a field from an encoding without one must throw, and the message must name the
  // accessor called. Only that name is checked, so the rest of the wording may change.
  try {
    (void)SumEncoding::UntaggedValue().tagFieldName();
    ADD_FAILURE();
  } catch (const CallError& e) {
    EXPECT_NE(std::string(e.what()).find("tagFieldName"), std::string::npos);
  }
  EXPECT_THROW((void)SumEncoding::TwoElemArray().contentsFieldName(), CallError);
}

// The rows where the columns differ show the two splitting rules. In APIKey, camelTo leaves the K
// joined because a capital precedes it, while camelTo2 splits there because a lowercase letter
// follows. In abc1D, camelTo splits after the digit, but camelTo2 does not, as D has neither a
// lowercase letter before it nor one after.
TEST(Options, CamelCaseHelpers) {
  struct Case {
    const char* name;
    const char* camelTo;
    const char* camelTo2;
  } cases[] = {
      {"CamelCase", "camel_case", "camel_case"},
      {"CamelCaseAPI", "camel_case_api", "camel_case_api"},
      {"APIKey", "apikey", "api_key"},
      {"Hello2World", "hello2_world", "hello2_world"},
      {"aB", "a_b", "a_b"},
      {"abc1D", "abc1_d", "abc1d"},
      {"lower", "lower", "lower"},
      {"", "", ""},
      {"X", "x", "x"},
      {"a-B", "a-_b", "a-b"},
      {"\xC3\x89t\xC3\xA9\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9_\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9_\xC3\xA9t\xC3\xA9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(camelTo(U'_', c.name), c.camelTo) << c.name;
    EXPECT_EQ(camelTo2(U'_', c.name), c.camelTo2) << c.name;
  }
  // The separator may be outside ASCII and comes out as UTF-8. The literal is in two pieces
  // because b would otherwise be read as another hex digit of the escape.
  EXPECT_EQ(camelTo(U'\xE9', "aB"), "a\xC3\xA9" "b");
}

}  // namespace
