// One token stream read by several threads at once: each token is made
// once, whichever thread reaches it first, and every thread sees the same.
#include <Data/Orvane/Decoding.hpp>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(TokenStreamConcurrent, ThreadsShareOneStream) {
  std::string doc = "{\"items\":[";
  for (int i = 0; i < 2000; ++i) {
    // Appends only: GCC 12 misreads literal + string as overlapping copies.
    if (i != 0) doc += ',';
    doc += "{\"n\":";
    doc += std::to_string(i);
    doc += ",\"s\":\"x\\n\"}";
  }
  doc += "]} rest";
  std::vector<platform::Bytes> chunks;
  for (std::size_t i = 0; i < doc.size(); i += 13) chunks.push_back(platform::Bytes::copy(doc.substr(i, 13)));
  int fetched = 0;
  std::size_t next = 0;
  const platform::LazyBytes in = platform::LazyBytes::generate([&]() -> std::optional<platform::Bytes> {
    if (next == chunks.size()) return std::nullopt;
    ++fetched;  // the producer is never run by two threads at once
    return chunks[next++];
  });
  const auto stream = orvane::lbsToTokens(in);
  std::vector<std::string> shown(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < shown.size(); ++t)
    threads.emplace_back([&, t] { shown[t] = platform::show(stream); });
  for (auto& th : threads) th.join();
  for (const std::string& s : shown) EXPECT_EQ(s, shown[0]);
  EXPECT_EQ(fetched, static_cast<int>(chunks.size()));
  const auto v = orvane::decoding::toEitherValue(stream);
  ASSERT_TRUE(v.isRight());
  EXPECT_EQ(v.right().second.toStrict().toString(), " rest");
  EXPECT_EQ(v.right().first, *orvane::decoding::decodeStrict<orvane::Value>(doc.substr(0, doc.size() - 5)));
}

}  // namespace
