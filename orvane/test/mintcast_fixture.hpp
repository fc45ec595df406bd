#pragma once
// The described types of the generated-codec tests: records, positional
// and nullary constructors, a sum of them, an enumeration, a single
// constructor, untagged choices, and templates of one and two parameters.

#include <platform/forms/describe.hpp>

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Example {
struct Person {
  std::string name;
  long long age;
};
PLATFORM_RECORD(Person, "Example", name, age)

struct AB {
  long long a;
  std::string b;
};
PLATFORM_RECORD(AB, "Example", a, b)

struct P {
  long long x;
  long long y;
  friend bool operator==(const P&, const P&) = default;
};
PLATFORM_POSITIONAL(P, "Example", x, y)

// The fixture of the agreement table.
struct Circle {
  double radius;
  friend bool operator==(const Circle&, const Circle&) = default;
};
PLATFORM_RECORD(Circle, "Example", radius)
struct Rect {
  long long w;
  std::optional<long long> h;
  std::string label;
  friend bool operator==(const Rect&, const Rect&) = default;
};
PLATFORM_RECORD(Rect, "Example", w, h, label)
struct Dot {
  friend bool operator==(const Dot&, const Dot&) = default;
};
PLATFORM_POSITIONAL(Dot, "Example")
struct Pair {
  long long first;
  bool second;
  friend bool operator==(const Pair&, const Pair&) = default;
};
PLATFORM_POSITIONAL(Pair, "Example", first, second)
struct Wrapped {
  std::string text;
  friend bool operator==(const Wrapped&, const Wrapped&) = default;
};
PLATFORM_POSITIONAL(Wrapped, "Example", text)
struct Shape : std::variant<Circle, Rect, Dot, Pair, Wrapped> {
  using variant::variant;
};
PLATFORM_SUM(Shape, "Example")

// Sums of one alternative: a record, a positional and a nullary one, and an
// enumeration of one enumerator.
struct OneCircle : std::variant<Circle> {
  using variant::variant;
};
PLATFORM_SUM(OneCircle, "Example")
struct OnePair : std::variant<Pair> {
  using variant::variant;
};
PLATFORM_SUM(OnePair, "Example")
struct OneDot : std::variant<Dot> {
  using variant::variant;
};
PLATFORM_SUM(OneDot, "Example")
enum class Solo { Alone };
PLATFORM_ENUM(Solo, "Example", Alone)

enum class Colour { Red, Green, Blue };
PLATFORM_ENUM(Colour, "Example", Red, Green, Blue)

struct Only {
  long long n;
  friend bool operator==(const Only&, const Only&) = default;
};
PLATFORM_RECORD(Only, "Example", n)

// Untagged choices: the failure of the last constructor is reported.
struct Num {
  long long n;
  friend bool operator==(const Num&, const Num&) = default;
};
PLATFORM_POSITIONAL(Num, "Example", n)
struct None {
  friend bool operator==(const None&, const None&) = default;
};
PLATFORM_POSITIONAL(None, "Example")
struct NumFirst : std::variant<Num, None> {
  using variant::variant;
};
PLATFORM_SUM(NumFirst, "Example")
struct NoneFirst : std::variant<None, Num> {
  using variant::variant;
};
PLATFORM_SUM(NoneFirst, "Example")

template <class A>
struct Box {
  A x;
  std::vector<A> xs;
  std::optional<long long> maybe;
  long long n;
  friend bool operator==(const Box&, const Box&) = default;
  PLATFORM_RECORD_IN(Box, "Example", x, xs, maybe, n)
};

template <class A, class B>
struct Two {
  A a;
  std::vector<B> bs;
  std::pair<long long, B> p;
  friend bool operator==(const Two&, const Two&) = default;
  PLATFORM_RECORD_IN(Two, "Example", a, bs, p)
};
}  // namespace Example
