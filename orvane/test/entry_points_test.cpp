/*
 * Exercises the top-level calls that encode to bytes or files, decode from text, chunks or files,
 * and print the library's exception. One record type travels in both directions, and a second type
 * has an encoder that throws midway. The file tests write with encodeFile, read the result back
 * and then remove it, each under its own file name.
 */
#include <Data/Orvane.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace orvane;

namespace entry {
struct Item {
  std::string name;
  std::vector<long long> a;
};
// The listed order of the fields is the order in which they are written, as the expected texts
// below show; decoding accepts the keys in another order.
PLATFORM_RECORD(Item, "Entry", name, a)

// An encoder that fails once it has written part of its output.
struct Failing {};
}  // namespace entry

// Stands at global scope because a specialization cannot be declared inside the unrelated
// namespace entry, and ahead of the tests because it must be seen before its first use.
template <>
struct orvane::ToJSON<entry::Failing> {
  static void toEncoding(platform::Sink& s, const entry::Failing&) {
    s.append(std::string_view("[1,"));
    throw CallError("encoder failed midway");
  }
};

namespace {

// The process id keeps test runs going on at the same time from sharing a file. A name may contain
// slashes, and the folders it then implies are not created.
std::string tempPath(const char* name) {
  return ::testing::TempDir() + "orvane_" + std::to_string(::getpid()) + "_" + name;
}
// Binary mode keeps the bytes untranslated. The open is not checked, so a file that cannot be
// opened reads as an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(EntryPoints, EncodeWritesTheByteRoad) {
  EXPECT_EQ(encode(entry::Item{"x", {1, 2}}).toStrict().toString(), R"({"name":"x","a":[1,2]})");
  EXPECT_EQ(encodeStrict(std::vector<int>{}).toString(), "[]");
  EXPECT_EQ(encode(Value()).toStrict().toString(), "null");
}

TEST(EntryPoints, EncodeFileReplacesTheFileOnlyWhenComplete) {
  const std::string path = tempPath("encode.json");
  encodeFile(path, entry::Item{"a\"b", {}});
  EXPECT_EQ(slurp(path), R"({"name":"a\"b","a":[]})");
  // A large value streams through many chunks.
  std::vector<long long> big(200000, 7);
  // The text is 400001 bytes: 200000 digits, 199999 commas and two brackets.
  encodeFile(path, big);
  EXPECT_EQ(slurp(path), encode(big).toStrict().toString());
  // A failing encoder leaves the old contents whole.
  EXPECT_THROW(encodeFile(path, entry::Failing{}), CallError);
  // The encoder had already written "[1," when it threw. Had that gone straight into the target,
  // the earlier contents would be lost.
  EXPECT_EQ(slurp(path), encode(big).toStrict().toString());
  std::remove(path.c_str());
  // The folders in this path do not exist, so the failure comes from the file system and not from
  // the value.
  EXPECT_THROW(encodeFile(tempPath("no/such/folder/x.json"), 1), platform::IOError);
}

TEST(EntryPoints, FilesThatCannotBeReadThrowIOErrorNamingThePath) {
  const std::string missing = tempPath("missing.json");
  try {
    internal::readFileStrict(missing);
    // FAIL records the failure and returns from the test without throwing, so the handler below
    // cannot swallow it.
    FAIL() << "no exception";
  } catch (const platform::IOError& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
  const std::string path = tempPath("read.json");
  encodeFile(path, std::vector<int>{1, 2});
  EXPECT_EQ(internal::readFileStrict(path).toString(), "[1,2]");
  std::remove(path.c_str());
}

TEST(EntryPoints, ExceptionPrintedForms) {
  const OrvaneException e("Error in $: a \"b\"\n");
  EXPECT_EQ(platform::show(e), R"(OrvaneException "Error in $: a \"b\"\n")");
  std::string paren;
  // Precedence 11 adds parentheses and 10 does not, the usual rule for a constructor applied to an
  // argument. The text is appended to the string passed in.
  platform::showsPrec(11, e, paren);
  paren += "!";
  EXPECT_EQ(paren, R"((OrvaneException "Error in $: a \"b\"\n")!)");
  std::string ten;
  platform::showsPrec(10, e, ten);
  EXPECT_EQ(ten.front(), 'O');
  EXPECT_EQ(platform::show(std::vector<OrvaneException>{OrvaneException("a"), OrvaneException("b")}),
            R"([OrvaneException "a",OrvaneException "b"])");
  EXPECT_EQ(platform::show(std::vector<OrvaneException>{}), "[]");
  // Unlike show, this gives the message itself, with its quotes and newline unescaped, after a
  // prefix.
  EXPECT_EQ(displayException(e), "orvane: Error in $: a \"b\"\n");
  EXPECT_EQ(std::string(e.what()), e.message());
  // It is a platform::Error, caught by its type and not by another one.
  try {
    // Handlers are tried in order and the first that matches wins, so the CallError one would run
    // if the exception were of that type.
    throw OrvaneException("m");
  } catch (const CallError&) {
    FAIL() << "caught as CallError";
  } catch (const platform::Error& x) {
    EXPECT_EQ(std::string(x.what()), "m");
  }
}

TEST(EntryPoints, DecodersAgreeOnEveryRoad) {
  using V = std::vector<long long>;
  const std::string text = " [1, 2,3] ";
  EXPECT_EQ(decode<V>(text), V({1, 2, 3}));
  // The chunk break falls inside the array, just after a comma, and must not change the result.
  EXPECT_EQ(decode_<V>(platform::LazyBytes::fromChunks({platform::Bytes::copy(" [1,"),
                                                        platform::Bytes::copy(" 2,3] ")})),
            V({1, 2, 3}));
  EXPECT_EQ(decodeStrict<V>(text), V({1, 2, 3}));
  EXPECT_EQ(decodeStrict_<V>(text), V({1, 2, 3}));
  EXPECT_EQ(eitherDecodeStrict_<V>(text).right(), V({1, 2, 3}));
  EXPECT_EQ(throwDecode<V>(text), V({1, 2, 3}));
  // A second value after the first is a syntax failure on every decoder.
  EXPECT_FALSE(decode<long long>("1 2"));
  EXPECT_FALSE(decodeStrict_<long long>("1 2"));
  EXPECT_TRUE(eitherDecode<long long>("1 2").isLeft());
  EXPECT_TRUE(eitherDecodeStrict<long long>("1 2").isLeft());
  EXPECT_THROW(throwDecodeStrict<long long>("1 2"), OrvaneException);
  // Empty input: the empty path and the parser's message.
  EXPECT_EQ(eitherDecodeStrict<long long>("").left().rfind("Error in $: ", 0), 0u);
  // Type mismatches fail on the typed road only.
  EXPECT_FALSE(decode<long long>("\"x\""));
}

TEST(EntryPoints, DecodingFailuresCarryTheirPath) {
  // The path names the key and then the index counted from zero, so [1] is the second element,
  // "x". Lazy, strict and throwing decoders must all give this same message.
  const std::string want = "Error in $.a[1]: parsing Int failed, expected Number, but encountered String";
  const auto lazy = eitherDecode<entry::Item>(R"({"name":"n","a":[1,"x"]})");
  ASSERT_TRUE(lazy.isLeft());
  EXPECT_EQ(lazy.left(), want);
  EXPECT_EQ(eitherDecodeStrict<entry::Item>(R"({"name":"n","a":[1,"x"]})").left(), want);
  try {
    throwDecode<entry::Item>(R"({"name":"n","a":[1,"x"]})");
    FAIL() << "no exception";
  } catch (const OrvaneException& e) {
    EXPECT_EQ(e.message(), want);
  }
  const auto item = decodeStrict<entry::Item>(R"({"a":[4],"name":"n"})");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->name, "n");
  EXPECT_EQ(item->a, std::vector<long long>{4});
}

TEST(EntryPoints, FileDecodersReadTheWholeFile) {
  const std::string path = tempPath("decode.json");
  encodeFile(path, entry::Item{"f", {1, 2}});
  const auto item = decodeFileStrict<entry::Item>(path);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->a, (std::vector<long long>{1, 2}));
  EXPECT_EQ(decodeFileStrict_<entry::Item>(path)->name, "f");
  // The file holds an object, so asking for a list is a decoding failure and comes back as a Left,
  // not as an exception.
  EXPECT_TRUE(eitherDecodeFileStrict<std::vector<long long>>(path).isLeft());
  EXPECT_EQ(eitherDecodeFileStrict_<entry::Item>(path).right().name, "f");
  std::remove(path.c_str());
  // With the file gone the call throws, even though this decoder reports its result through a
  // value that can be empty.
  EXPECT_THROW(decodeFileStrict<entry::Item>(path), platform::IOError);
}
