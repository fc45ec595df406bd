// Descriptions that the check of the listed fields must accept: it counts an
// aggregate's fields by initialising it from placeholders, and each type
// here is one that a careless count would get wrong. (The descriptions it
// refuses are in compile_fail/.)
#include <platform/forms/describe.hpp>

#include <gtest/gtest.h>

#include <any>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>
#include <variant>

namespace fields {

// Fields whose types take almost anything through constructor templates.
struct Greedy {
  std::optional<std::string> note;
  std::variant<int, std::string> either;
  std::any anything;
  std::function<int(int)> step;
};
PLATFORM_RECORD(Greedy, "Fields", note, either, anything, step)

// A field that can be neither copied nor moved into place from an lvalue.
struct Owning {
  std::unique_ptr<int> p;
  int n;
};
PLATFORM_POSITIONAL(Owning, "Fields", p, n)

// A built-in array takes one initialiser per element: three for xs.
struct Arrays {
  int xs[3];
  std::array<int, 2> ys;
  int n;
};
PLATFORM_RECORD(Arrays, "Fields", xs, ys, n)

// A field of a type that converts from anything at all, which no placeholder
// initialises unambiguously: the count stops short of the struct's fields,
// and a description that lists them all still stands.
struct Anything {
  template <class X>
  Anything(X&&) {}
};
struct Unbounded {
  int a;
  Anything b;
};
PLATFORM_RECORD(Unbounded, "Fields", a, b)

// An empty base takes a placeholder of the kind that converts to any type,
// so a count with those alone would see two fields here.
struct Tag {};
struct Tagged : Tag {
  int value;
};
PLATFORM_RECORD(Tagged, "Fields", value)

// Not an aggregate (a constructor), so its fields are not counted: the
// description may leave `cache` out.
struct Built {
  explicit Built(int v) : value(v), cache(0) {}
  int value;
  int cache;
};
PLATFORM_RECORD(Built, "Fields", value)

// A class template, checked per instantiation (here also with the marker of
// its parameter).
template <class A>
struct Box {
  A x;
  std::optional<A> y;
  PLATFORM_RECORD_IN(Box, "Fields", x, y)
};

}  // namespace fields

TEST(DescribeFields, CompleteDescriptionsAreAccepted) {
  using Names = std::vector<std::string_view>;
  auto names = [](auto array) { return Names(array.begin(), array.end()); };
  EXPECT_EQ(names(platform::fieldNames<fields::Greedy>()), (Names{"note", "either", "anything", "step"}));
  EXPECT_EQ(platform::fieldCount<fields::Owning>, 2u);
  EXPECT_EQ(names(platform::fieldNames<fields::Arrays>()), (Names{"xs", "ys", "n"}));
  EXPECT_EQ(names(platform::fieldNames<fields::Unbounded>()), (Names{"a", "b"}));
  EXPECT_EQ(names(platform::fieldNames<fields::Tagged>()), (Names{"value"}));
  EXPECT_EQ(names(platform::fieldNames<fields::Built>()), (Names{"value"}));
  EXPECT_EQ(platform::typeKind<fields::Box<int>>, platform::TypeKind::Record);
  EXPECT_EQ((std::is_same_v<platform::ParamUsesOf<fields::Box, 0>,
                            platform::ParamUses<platform::IsParam, platform::Applied<platform::StdOptionalTag, platform::IsParam>>>),
            true);
}
