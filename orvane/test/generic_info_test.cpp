/*
 * Checks the description that genericInfo derives from a type's registered constructors and an
 * Options value: contexts, tags, field labels, known keys and the printed tag list. The types in
 * ginfo are its inputs: a record, a positional type and a fieldless one, joined in the sum Shape,
 * and two enumerations, one of them without values. The last test leaves the descriptions aside
 * and checks how unknown keys are picked out of a key map.
 */
#include <Data/Orvane/Types/Internal.hpp>
#include <Data/Orvane/Types/Internal/GenericInfo.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

namespace ginfo {

struct R {
  int a;
  std::optional<int> m;
};
PLATFORM_RECORD(R, "Geometry", a, m)
struct P {
  int x;
  int y;
};
PLATFORM_POSITIONAL(P, "Geometry", x, y)
struct D {};
PLATFORM_POSITIONAL(D, "Geometry")
using Shape = std::variant<R, P, D>;
PLATFORM_SUM(Shape, "Geometry")
enum class Colour { Red, Green };
PLATFORM_ENUM(Colour, "Geometry", Red, Green)
enum class Never {};
PLATFORM_ENUM(Never, "Geometry")

}  // namespace ginfo

namespace {

using orvane::Key;
using orvane::internal::GenericInfo;
using orvane::internal::genericInfo;

std::string upper(const std::string& s) {
  std::string o = s;
  for (char& c : o)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return o;
}

TEST(GenericInfo, NamesTagsAndLabelsUnderDefaultOptions) {
  const GenericInfo& d = orvane::internal::defaultGenericInfo<ginfo::Shape>();
  EXPECT_EQ(d.context, "Geometry.Shape");
  ASSERT_EQ(d.constructors.size(), 3u);
  EXPECT_FALSE(d.allNullary);
  EXPECT_EQ(d.constructors[0].context, "Geometry.Shape(R)");
  EXPECT_EQ(d.constructors[0].tag, Key("R"));
  EXPECT_TRUE(d.constructors[0].isRecord);
  EXPECT_EQ(d.constructors[0].labels, (std::vector<Key>{"a", "m"}));
  EXPECT_FALSE(d.constructors[1].isRecord);
  EXPECT_EQ(d.constructors[1].fieldCount, 2u);
  EXPECT_TRUE(d.constructors[1].labels.empty());
  EXPECT_EQ(d.constructors[2].fieldCount, 0u);
  EXPECT_EQ(d.tagField, Key("tag"));
  EXPECT_EQ(d.contentsField, Key("contents"));
  EXPECT_EQ(d.tagList(), "[\"R\",\"P\",\"D\"]");
  // Made once.
  EXPECT_EQ(&d, &orvane::internal::defaultGenericInfo<ginfo::Shape>());
  // Known keys only under rejectUnknownFields.
  EXPECT_TRUE(d.constructors[0].knownKeys.empty());
}

TEST(GenericInfo, ModifiersApplyToLabelsAndTagsButNotContexts) {
  orvane::Options o = orvane::defaultOptions();
  // The label "m" becomes "z" while "a" becomes "A", so that in knownKeysTagged the tag field
  // "tag" has to land between the two labels and cannot simply be put at either end.
  o.fieldLabelModifier = [](const std::string& s) { return s == "m" ? std::string("z") : upper(s); };
  o.constructorTagModifier = upper;
  o.rejectUnknownFields = true;
  GenericInfo d = genericInfo<ginfo::Shape>(o);
  EXPECT_EQ(d.constructors[0].context, "Geometry.Shape(R)");
  EXPECT_EQ(d.constructors[0].labels, (std::vector<Key>{"A", "z"}));
  EXPECT_EQ(d.constructors[0].knownKeys, (std::vector<Key>{"A", "z"}));
  EXPECT_EQ(d.constructors[0].knownKeysTagged, (std::vector<Key>{"A", "tag", "z"}));
  EXPECT_EQ(d.findTag("P"), 1u);
  // A tag that matches no constructor gives the number of constructors, here 3, so a result must
  // be compared with that count before it is used as an index.
  EXPECT_EQ(d.findTag("p"), 3u);
}

TEST(GenericInfo, FirstOfCoincidingTagsAndEnumerations) {
  orvane::Options o = orvane::defaultOptions();
  // Both constructors get the tag "same", and findTag must then answer 0, the first of them.
  o.constructorTagModifier = [](const std::string&) { return std::string("same"); };
  o.sumEncoding = orvane::SumEncoding::TwoElemArray();
  GenericInfo d = genericInfo<ginfo::Colour>(o);
  EXPECT_TRUE(d.allNullary);
  EXPECT_EQ(d.findTag("same"), 0u);
  EXPECT_TRUE(d.tagField.empty());
  orvane::JSONKeyOptions k{[](const std::string& s) { return s + "!"; }};
  // The names come from the key options alone: the tag modifier in o, which turns each name into
  // "same", has no effect here.
  EXPECT_EQ(orvane::internal::constructorKeys(orvane::internal::typeDescription<ginfo::Colour>(), k),
            (std::vector<Key>{"Red!", "Green!"}));
  GenericInfo n = genericInfo<ginfo::Never>(o);
  EXPECT_TRUE(n.constructors.empty());
  EXPECT_EQ(n.tagList(), "[]");
}

TEST(GenericInfo, UnknownKeysByOneMerge) {
  auto m = orvane::keymap::fromList<int>({{"a", 1}, {"zz", 2}, {"b", 3}, {"\xc3\xa9", 4}});
  // "a" is known and drops out, while "c" is known but not in the map and is not reported. What
  // remains keeps the map's order, with the two-byte key last.
  std::vector<Key> known{"a", "c"};
  auto u = orvane::internal::unknownKeys(m, known);
  EXPECT_EQ(orvane::internal::showKeyList(u), "[\"b\",\"zz\",\"\\233\"]");
}

}  // namespace
