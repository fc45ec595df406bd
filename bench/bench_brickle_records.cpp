// brickle beside msgpack-cxx and Boost.Serialization's binary archive:
// writing and reading back a vector of 10^6 records (integers, doubles, a
// short text, a list of integers), the same data for each.
#include <Data/Serialize.hpp>
#include <Data/Serialize/Text.hpp>

#include <platform/forms/describe.hpp>
#include <platform/text/text.hpp>

#include <benchmark/benchmark.h>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <msgpack.hpp>

#include <cstdint>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// The suite's text for the peers, as their users would adapt it: written as
// a string, read back with the UTF-8 check that brickle makes too.
namespace msgpack {
// Writes and reads the same million records through three serializers and reports the encoded size
// and the records per second. makePlain generates the records from a fixed seed, recs converts
// them to the suite's text type, and both lists are built once and then shared by the rows. The
// reading rows encode before their timed loop and pass each result to check, which throws on a
// mismatch. The adaptors ahead of the records let the two peers handle platform::Text.
MSGPACK_API_VERSION_NAMESPACE(MSGPACK_DEFAULT_API_NS) {
  namespace adaptor {
  template <>
  struct pack<platform::Text> {
    template <class S>
    msgpack::packer<S>& operator()(msgpack::packer<S>& o, const platform::Text& t) const {
      // The header carries the length in bytes, not characters, and has to come before the body.
      o.pack_str(static_cast<std::uint32_t>(t.size()));
      o.pack_str_body(t.data(), static_cast<std::uint32_t>(t.size()));
      return o;
    }
  };
  template <>
  struct convert<platform::Text> {
    const msgpack::object& operator()(const msgpack::object& o, platform::Text& t) const {
      // The type is tested first because via is a union: reading via.str of an object that is not
      // a string would give a meaningless pointer and length.
      if (o.type != msgpack::type::STR) throw msgpack::type_error();
      std::optional<platform::Text> v = platform::Text::fromUtf8(std::string_view(o.via.str.ptr, o.via.str.size));
      if (!v) throw msgpack::type_error();
      t = std::move(*v);
      return o;
    }
  };
  }  // namespace adaptor
}
}  // namespace msgpack

namespace boost::serialization {
template <class A>
void save(A& a, const platform::Text& t, unsigned) {
  // The text goes through std::string, for which Boost ships a serializer; load reads the same
  // form back, so the two must change together.
  const std::string s(t.view());
  a << s;
}
template <class A>
void load(A& a, platform::Text& t, unsigned) {
  std::string s;
  a >> s;
  t = platform::Text::decodeUtf8(platform::Bytes::copy(s));
}
template <class A>
void serialize(A& a, platform::Text& t, unsigned v) {
  // split_free calls save for an output archive and load for an input archive, so one serialize
  // entry point serves both directions.
  split_free(a, t, v);
}
}  // namespace boost::serialization

namespace bench {

// The record as a suite user writes it: the suite's text type (its reader
// checks UTF-8) and a described structure.
struct Rec {
  std::int64_t id;
  std::int32_t count;
  double x;
  double y;
  platform::Text name;
  std::vector<std::int32_t> tags;
  // MSGPACK_DEFINE packs the fields as an array, by position and without names, so the order here
  // is part of the encoded form.
  MSGPACK_DEFINE(id, count, x, y, name, tags)
  template <class A>
  void serialize(A& a, unsigned) {
    a & id & count & x & y & name & tags;
  }
};
PLATFORM_RECORD(Rec, "Bench", id, count, x, y, name, tags)

// The same record with std::string, for the peers (and brickle too).
struct Plain {
  std::int64_t id;
  std::int32_t count;
  double x;
  double y;
  std::string name;
  std::vector<std::int32_t> tags;
  MSGPACK_DEFINE(id, count, x, y, name, tags)
  template <class A>
  void serialize(A& a, unsigned) {
    a & id & count & x & y & name & tags;
  }
};
PLATFORM_RECORD(Plain, "Bench", id, count, x, y, name, tags)

constexpr std::size_t kRecords = 1000000;

std::vector<Plain> makePlain() {
  std::vector<Plain> out;
  out.reserve(kRecords);
  std::uint64_t seed = 12345;
  for (std::size_t i = 0; i < kRecords; ++i) {
    // A linear congruential step that wraps modulo 2^64, so each run produces the same records.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    Plain p;
    // Dropping the lowest bit leaves 63 bits, so the id is never negative.
    p.id = static_cast<std::int64_t>(seed >> 1);
    // 24 bits remain, so count lies between 0 and 16777215 and fits the type.
    p.count = static_cast<std::int32_t>(seed >> 40);
    p.x = static_cast<double>(i) * 0.25;
    p.y = -static_cast<double>(seed >> 20) / 7.0;
    p.name = "name-" + std::to_string(i % 9973);
    // Between 0 and 4 tags: record 9 gets 0, 9, 18 and 27, record 10 gets none.
    for (std::size_t k = 0; k < i % 5; ++k) p.tags.push_back(static_cast<std::int32_t>(k * i));
    out.push_back(std::move(p));
  }
  return out;
}
const std::vector<Plain>& plain() {
  // Built on first use. Each row asks for its data before its timed loop, so generation is not
  // timed.
  static const std::vector<Plain> v = makePlain();
  return v;
}
const std::vector<Rec>& recs() {
  static const std::vector<Rec> v = [] {
    std::vector<Rec> out;
    out.reserve(kRecords);
    for (const Plain& p : plain()) out.push_back(Rec{p.id, p.count, p.x, p.y, platform::Text(p.name), p.tags});
    return out;
  }();
  return v;
}

void setCounters(benchmark::State& st, std::size_t bytes) {
  st.counters["bytes"] = static_cast<double>(bytes);
  // An iteration handles kRecords records, so one that takes half a second reports 2000000
  // records/s.
  st.counters["records/s"] = benchmark::Counter(static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
}

template <class R>
const std::vector<R>& data() {
  if constexpr (std::is_same_v<R, Rec>)
    return recs();
  else
    return plain();
}
template <class R>
void check(const std::vector<R>& out) {
  // Sizes are compared first, so back() is not reached on an empty result. This runs inside the
  // timed loops and looks only at the size and the last name.
  if (out.size() != kRecords || out.back().name != data<R>().back().name) throw std::runtime_error("read back wrong");
}

template <class R>
void BM_BrickleWrite(benchmark::State& st) {
  const auto& v = data<R>();
  std::size_t n = 0;
  for (auto _ : st) {
    platform::Bytes b = brickle::encode(v);
    n = b.size();
    benchmark::DoNotOptimize(b);
  }
  setCounters(st, n);
}
template <class R>
void BM_BrickleRead(benchmark::State& st) {
  const platform::Bytes b = brickle::encode(data<R>());
  for (auto _ : st) {
    auto r = brickle::decode<std::vector<R>>(b);
    if (!r.isRight()) throw std::runtime_error("brickle read failed");
    check(r.right());
    benchmark::DoNotOptimize(r);
  }
  setCounters(st, b.size());
}
// The general decoder (the records' direct path unused): what a caller's
// own combinators cost.
void BM_BrickleReadGeneral(benchmark::State& st) {
  const platform::Bytes b = brickle::encode(recs());
  const auto g = brickle::getListOf(brickle::Serialize<Rec>::get());
  for (auto _ : st) {
    auto r = brickle::runGet(g, b);
    if (!r.isRight()) throw std::runtime_error("brickle read failed");
    check(r.right());
    benchmark::DoNotOptimize(r);
  }
  setCounters(st, b.size());
}

template <class R>
void BM_MsgpackWrite(benchmark::State& st) {
  const auto& v = data<R>();
  std::size_t n = 0;
  for (auto _ : st) {
    msgpack::sbuffer buf;
    msgpack::pack(buf, v);
    n = buf.size();
    benchmark::DoNotOptimize(buf.data());
  }
  setCounters(st, n);
}
template <class R>
void BM_MsgpackRead(benchmark::State& st) {
  msgpack::sbuffer buf;
  msgpack::pack(buf, data<R>());
  for (auto _ : st) {
    // Both steps are timed: unpack builds a tree of objects, owned by oh, and convert copies it
    // into records, so oh must live until convert is done.
    msgpack::object_handle oh = msgpack::unpack(buf.data(), buf.size());
    std::vector<R> out;
    oh.get().convert(out);
    check(out);
    benchmark::DoNotOptimize(out);
  }
  setCounters(st, buf.size());
}

template <class R>
void BM_BoostWrite(benchmark::State& st) {
  const auto& v = data<R>();
  std::size_t n = 0;
  for (auto _ : st) {
    std::ostringstream os;
    {
      // The inner scope destroys the archive before the stream's text is taken, so the archive is
      // done writing by then.
      boost::archive::binary_oarchive oa(os, boost::archive::no_header);
      oa << v;
    }
    std::string s = std::move(os).str();
    n = s.size();
    benchmark::DoNotOptimize(s);
  }
  setCounters(st, n);
}
template <class R>
void BM_BoostRead(benchmark::State& st) {
  std::ostringstream os;
  {
    boost::archive::binary_oarchive oa(os, boost::archive::no_header);
    oa << data<R>();
  }
  const std::string s = os.str();
  for (auto _ : st) {
    std::istringstream is(s);
    std::vector<R> out;
    {
      // no_header must match the writing side; without it the reader would look for a header that
      // is not in the bytes.
      boost::archive::binary_iarchive ia(is, boost::archive::no_header);
      ia >> out;
    }
    check(out);
    benchmark::DoNotOptimize(out);
  }
  setCounters(st, s.size());
}

// Records with the suite's text.
BENCHMARK(BM_BrickleWrite<Rec>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MsgpackWrite<Rec>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostWrite<Rec>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrickleRead<Rec>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MsgpackRead<Rec>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostRead<Rec>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrickleReadGeneral)->Unit(benchmark::kMillisecond)->Iterations(2);
// The same records with std::string.
BENCHMARK(BM_BrickleWrite<Plain>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MsgpackWrite<Plain>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostWrite<Plain>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrickleRead<Plain>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MsgpackRead<Plain>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostRead<Plain>)->Unit(benchmark::kMillisecond);

}  // namespace bench

BENCHMARK_MAIN();
