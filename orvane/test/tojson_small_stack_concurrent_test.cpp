// Typed encoding on threads of small stacks: a value nested up to the
// encoders' depth limit, and past it, is either written whole or refused
// with OrvaneException (the depth limit, or the native stack's end near),
// on every road that recurses one native level per described value or
// layer, and never runs off the stack.
#include <Data/Orvane/Functors.hpp>
#include <Data/Orvane/Types/ToJSON.hpp>

#include <gtest/gtest.h>
#include <on_stack.hpp>


#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#define TOJSON_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TOJSON_TEST_TSAN 1
#endif
#endif

using namespace orvane;

// A described record holding a list of itself (written by the engine's
// member plans on the byte road).
struct StackKids {
  std::vector<StackKids> kids;
};
PLATFORM_RECORD(StackKids, "Test", kids)
// A described record holding itself through Recursive.
struct StackNode {
  std::vector<platform::Recursive<StackNode>> kids;
};
PLATFORM_RECORD(StackNode, "Test", kids)

namespace {

using OptTag = platform::StdOptionalTag;
using FixOpt = platform::Fix<OptTag>;

// Each value below is `levels` described values or layers deep.
StackKids kids(int levels) {
  StackKids k;
  for (int i = 1; i < levels; ++i) {
    StackKids up;
    up.kids.push_back(std::move(k));
    k = std::move(up);
  }
  return k;
}
// (two levels a node, the record and its Recursive: levels, or one more
// when levels is even)
StackNode node(int levels) {
  StackNode n;
  for (int i = 0; i < levels / 2; ++i) n = StackNode{{platform::Recursive<StackNode>(n)}};
  return n;
}
FixOpt chain(int levels) {
  FixOpt x{std::nullopt};
  for (int i = 1; i < levels; ++i) x = FixOpt{std::optional<FixOpt>(x)};
  return x;
}
platform::Nu<OptTag> unfolded(int levels) {
  return platform::Nu<OptTag>::unfold([](int n) { return n == 0 ? std::nullopt : std::optional<int>(n - 1); },
                                      levels - 1);
}

std::string written(const Value& v) {
  platform::Sink s;
  builder::encodeToBuilder(s, v);
  return s.finishStrict().toString();
}

// One road of one value: its bytes, or the message of its refusal.
struct Outcome {
  bool wrote = false;
  std::string text;
  bool other = false;  // an exception other than OrvaneException
};
Outcome attempt(const std::function<std::string()>& road) {
  Outcome o;
  try {
    o.text = road();
    o.wrote = true;
  } catch (const OrvaneException& e) {
    o.text = e.message();
  } catch (const std::exception& e) {
    o.other = true;
    o.text = e.what();
  }
  return o;
}

using suite_test::onStack;

// Whether a shallow value must be written on the small stacks. Not under
// ThreadSanitizer: it makes a small thread's stack its own thread-local
// data (some 770 KiB, kept at the stack's top) and 128 KiB, and the
// stack's extent the library reads counts that data as stack, so there
// every encoding on such a thread may be refused.
#ifdef TOJSON_TEST_TSAN
constexpr bool shallowWritten = false;
#else
constexpr bool shallowWritten = true;
#endif

constexpr const char* depthLimitMessage = "nesting deeper than 1000 levels while encoding";
constexpr const char* stackMessage = internal::encodingStackMessage;

// One road: the value of a given depth, built, and a call that encodes it
// (the value is built and dropped where the call is made, the encoding
// runs where the call is run).
using Encoder = std::function<std::string()>;
struct Road {
  const char* name;
  std::function<Encoder(int levels)> prepare;
};
template <class T, class E>
Encoder holding(T x, E e) {
  return [x = std::move(x), e] { return e(x); };
}
const auto bytesOf = [](const auto& x) { return encode(x).toStrict().toString(); };
const auto valueOf = [](const auto& x) { return written(toJSON(x)); };

}  // namespace

// The encoders' depth limit counts 1001 levels (the outermost and 1000
// below it); each road of each value, 10 to 1002 levels deep, on threads of
// 64, 128 and 256 KiB: written as on the main thread's large stack, or
// refused with OrvaneException, and a shallow value written on every stack
// (but under ThreadSanitizer).
TEST(ToJSONSmallStack, DeepValuesAreWrittenOrRefusedOnSmallStacks) {
  const auto underOptions = [](const StackKids& x) {
    platform::Sink s;
    genericToEncoding(defaultOptions(), s, x);
    return s.finishStrict().toString();
  };
  const auto valueUnderOptions = [](const StackKids& x) { return written(genericToJSON(defaultOptions(), x)); };
  const std::vector<Road> roads = {
      {"record, bytes", [](int n) { return holding(kids(n), bytesOf); }},
      {"record, value", [](int n) { return holding(kids(n), valueOf); }},
      {"record under options, bytes", [&](int n) { return holding(kids(n), underOptions); }},
      {"record under options, value", [&](int n) { return holding(kids(n), valueUnderOptions); }},
      {"Recursive, bytes", [](int n) { return holding(node(n), bytesOf); }},
      {"Recursive, value", [](int n) { return holding(node(n), valueOf); }},
      {"Fix, bytes", [](int n) { return holding(chain(n), bytesOf); }},
      {"Fix, value", [](int n) { return holding(chain(n), valueOf); }},
      {"Nu, bytes", [](int n) { return holding(unfolded(n), bytesOf); }},
      {"Nu, value", [](int n) { return holding(unfolded(n), valueOf); }},
      {"Mu, bytes", [](int n) { return holding(platform::Mu<OptTag>(chain(n)), bytesOf); }},
  };
  const int depths[] = {10, 100, 400, 800, 1000, 1001, 1002};
  const std::size_t stacks[] = {64 * 1024, 128 * 1024, 256 * 1024};
  for (const Road& road : roads) {
    for (const int levels : depths) {
      SCOPED_TRACE(std::string(road.name) + ", " + std::to_string(levels) + " levels");
      const Encoder deep = road.prepare(levels);
      const Encoder shallow = road.prepare(3);
      // The large stack's outcome: written up to the limit, refused past it.
      const Outcome large = attempt(deep);
      ASSERT_FALSE(large.other) << large.text;
      if (levels <= 1001) {
        ASSERT_TRUE(large.wrote) << large.text;
      } else {
        ASSERT_FALSE(large.wrote);
        EXPECT_EQ(large.text, depthLimitMessage);
      }
      for (const std::size_t stack : stacks) {
        SCOPED_TRACE(std::to_string(stack / 1024) + " KiB of stack");
        Outcome small, after;
        // A refusal leaves the thread's count as it was: a shallow value
        // is written after it on the same thread.
        onStack(stack, [&] {
          small = attempt(deep);
          after = attempt(shallow);
        });
        EXPECT_FALSE(small.other) << small.text;
        if (small.wrote) {
          EXPECT_EQ(small.text, large.text);
        } else {
          EXPECT_TRUE(small.text == stackMessage || (levels > 1001 && small.text == depthLimitMessage)) << small.text;
        }
        if (shallowWritten) {
          if (levels == 10) {
            EXPECT_TRUE(small.wrote) << small.text;
          }
          EXPECT_TRUE(after.wrote) << after.text;
        } else {
          EXPECT_TRUE(after.wrote || after.text == stackMessage) << after.text;
        }
      }
    }
  }
}
