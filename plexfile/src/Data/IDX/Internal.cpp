// The IDX format itself: its content types, the shape of rows, and the
// big-endian writer and reader of headers and contents.
#include "Internal.hpp"

#include <platform/numeric/floatfmt.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace plexfile {
namespace {

struct TypeInfo {
  std::uint8_t code;
  const char* name;
};

constexpr TypeInfo typeInfo[] = {
    {0x08, "IDXUnsignedByte"}, {0x09, "IDXSignedByte"}, {0x0B, "IDXShort"},
    {0x0C, "IDXInt"},          {0x0D, "IDXFloat"},      {0x0E, "IDXDouble"},
};

const TypeInfo& info(IDXContentType t) { return typeInfo[static_cast<std::size_t>(t)]; }

// Vector lengths as std::size_t, for loops and comparisons.
template <class V>
std::size_t len(const V& v) {
  return static_cast<std::size_t>(v.size());
}

template <class T>
platform::UVector<T> pack(std::vector<T>&& v) {
  return platform::UVector<T>(std::move(v));
}

// Rounds to the nearest integer, ties to even, saturating at the 64-bit
// bounds; NaN gives 0.
std::int64_t roundToInt(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::nearbyint(x);  // the default rounding mode: ties to even
  if (r >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (r < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

template <class A, class B>
bool sameElements(const A& a, const B& b) {
  if (len(a) != len(b)) return false;
  for (std::size_t i = 0; i < len(a); ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

template <class V>
void showVector(const V& v, std::string& out) {
  out.push_back('[');
  for (std::size_t i = 0; i < len(v); ++i) {
    if (i != 0) out.push_back(',');
    platform::showsPrec(0, v[i], out);
  }
  out.push_back(']');
}

template <class U>
U loadBe(const std::uint8_t* p) {
  U v = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>((v << 8) | p[i]);
  return v;
}

// Element decoders: big-endian fields widened to the stored element type.
std::int64_t asUnsignedByte(const std::uint8_t* p) { return p[0]; }
std::int64_t asSignedByte(const std::uint8_t* p) { return static_cast<std::int8_t>(p[0]); }
std::int64_t asShort(const std::uint8_t* p) { return static_cast<std::int16_t>(loadBe<std::uint16_t>(p)); }
std::int64_t asInt(const std::uint8_t* p) { return static_cast<std::int32_t>(loadBe<std::uint32_t>(p)); }
double asFloat(const std::uint8_t* p) { return std::bit_cast<float>(loadBe<std::uint32_t>(p)); }
double asDouble(const std::uint8_t* p) { return std::bit_cast<double>(loadBe<std::uint64_t>(p)); }

// Reads n elements of W bytes each, decoded by decode(p) from the W bytes
// at p. The reader first gathers the bytes themselves, drawing input chunk
// by chunk, so that a short input that claims many elements fails with the
// shortage before anything is sized from the claim. The elements are then
// decoded straight from the chunks into the result's one block, in one
// pass: no byte is copied but those of an element split between two
// chunks.
template <class T, std::size_t W, T (*decode)(const std::uint8_t*)>
std::optional<platform::UVector<T>> readContent(platform::BeReader& r, std::int64_t n) {
  if (n <= 0) return platform::UVector<T>();
  std::uint64_t total = 0;
  if (__builtin_mul_overflow(static_cast<std::uint64_t>(n), W, &total)) {
    r.fail(platform::BeReader::shortageMessage);  // no input can hold that many bytes
    return std::nullopt;
  }
  if (!r.gather(total)) return std::nullopt;
  return platform::UVector<T>::filled(n, [&](T* out) {
    T* const stop = out + n;
    std::uint8_t split[W];  // the bytes of an element split between chunks
    std::size_t held = 0;
    for (std::uint64_t left = total; left > 0;) {
      const platform::BeReader::Chunk piece = r.peek(left);
      if (piece.empty()) {  // not met (the bytes were gathered), but never leave an element unwritten
        std::fill(out, stop, T());
        return;
      }
      const std::uint8_t* p = piece.data();
      std::size_t k = piece.size();
      if (held != 0) {
        const std::size_t t = std::min(W - held, k);
        std::memcpy(split + held, p, t);
        held += t;
        p += t;
        k -= t;
        if (held == W) {
          *out++ = decode(split);
          held = 0;
        }
      }
      for (const std::uint8_t* end = p + k / W * W; p != end; p += W) *out++ = decode(p);
      if (const std::size_t rest = k % W) {  // held is 0 here
        std::memcpy(split, p, rest);
        held = rest;
      }
      r.skip(piece.size());
      left -= piece.size();
    }
  });
}

}  // namespace

std::uint8_t contentTypeCode(IDXContentType t) noexcept { return info(t).code; }

std::optional<IDXContentType> contentTypeFromCode(std::uint8_t code) noexcept {
  for (std::size_t i = 0; i < std::size(typeInfo); ++i)
    if (typeInfo[i].code == code) return static_cast<IDXContentType>(i);
  return std::nullopt;
}

const char* contentTypeName(IDXContentType t) noexcept { return info(t).name; }

bool operator==(const IDXInts& a, const IDXInts& b) noexcept {
  return a.type == b.type && sameElements(a.dimensions, b.dimensions) && sameElements(a.values, b.values);
}

bool operator==(const IDXDoubles& a, const IDXDoubles& b) noexcept {
  return a.type == b.type && sameElements(a.dimensions, b.dimensions) && sameElements(a.values, b.values);
}

IDXContentType idxType(const IDXData& d) noexcept {
  return std::visit([](const auto& x) { return x.type; }, d);
}

IntVector idxDimensions(const IDXData& d) {
  return std::visit([](const auto& x) { return x.dimensions; }, d);
}

bool isIDXIntegral(const IDXData& d) noexcept { return std::holds_alternative<IDXInts>(d); }
bool isIDXReal(const IDXData& d) noexcept { return std::holds_alternative<IDXDoubles>(d); }

IntVector idxIntContent(const IDXData& d) {
  if (const auto* ints = std::get_if<IDXInts>(&d)) return ints->values;
  const DoubleVector& xs = std::get<IDXDoubles>(d).values;
  std::vector<std::int64_t> out(len(xs));
  for (std::size_t i = 0; i < len(xs); ++i) out[i] = roundToInt(xs[i]);
  return pack(std::move(out));
}

DoubleVector idxDoubleContent(const IDXData& d) {
  if (const auto* dbl = std::get_if<IDXDoubles>(&d)) return dbl->values;
  const IntVector& xs = std::get<IDXInts>(d).values;
  std::vector<double> out(len(xs));
  for (std::size_t i = 0; i < len(xs); ++i) out[i] = static_cast<double>(xs[i]);
  return pack(std::move(out));
}

// ---- writer -------------------------------------------------------------------

void writeIDXContentType(platform::BeWriter& w, IDXContentType t) { w.u8(contentTypeCode(t)); }

void putIntegral(platform::BeWriter& w, IDXContentType t, std::int64_t x) {
  const auto u = static_cast<std::uint64_t>(x);  // low bits, by design
  switch (t) {
    case IDXContentType::IDXUnsignedByte:
    case IDXContentType::IDXSignedByte:
      w.u8(static_cast<std::uint8_t>(u));
      return;
    case IDXContentType::IDXShort:
      w.u16(static_cast<std::uint16_t>(u));
      return;
    case IDXContentType::IDXInt:
      w.u32(static_cast<std::uint32_t>(u));
      return;
    case IDXContentType::IDXFloat:
    case IDXContentType::IDXDouble:
      break;
  }
  throw IDXError(std::string("IDX.putIntegral ") + contentTypeName(t));
}

void putReal(platform::BeWriter& w, IDXContentType t, double x) {
  if (t == IDXContentType::IDXFloat) {
    w.f32(static_cast<float>(x));  // round to nearest, ties to even; overflow gives infinity
    return;
  }
  if (t == IDXContentType::IDXDouble) {
    w.f64(x);
    return;
  }
  throw IDXError("Data/IDX/Internal:(242,1)-(243,71)|function putReal");
}

void writeIDXHeader(platform::BeWriter& w, const IDXData& d) {
  const IntVector dims = idxDimensions(d);
  if (len(dims) > 255)
    throw IDXError("IDX: cannot write an array of " + std::to_string(len(dims)) +
                   " dimensions (at most 255)");
  for (std::size_t i = 0; i < len(dims); ++i) {
    if (dims[i] > std::numeric_limits<std::int32_t>::max() || dims[i] < std::numeric_limits<std::int32_t>::min())
      throw IDXError("IDX: dimension size " + std::to_string(dims[i]) + " does not fit in 32 bits");
  }
  w.u8(0);
  w.u8(0);
  writeIDXContentType(w, idxType(d));
  w.u8(static_cast<std::uint8_t>(len(dims)));
  for (std::size_t i = 0; i < len(dims); ++i) w.i32(static_cast<std::int32_t>(dims[i]));
}

std::size_t valueCount(const IDXData& d) noexcept {
  return std::visit([](const auto& x) { return len(x.values); }, d);
}

void writeIDXValues(platform::BeWriter& w, const IDXData& d, std::size_t from, std::size_t to) {
  const IDXContentType t = idxType(d);
  if (const auto* ints = std::get_if<IDXInts>(&d)) {
    for (std::size_t i = from; i < to; ++i) putIntegral(w, t, ints->values[i]);
  } else {
    const auto& dbl = std::get<IDXDoubles>(d);
    for (std::size_t i = from; i < to; ++i) putReal(w, t, dbl.values[i]);
  }
}

void writeIDXData(platform::BeWriter& w, const IDXData& d) {
  writeIDXHeader(w, d);
  writeIDXValues(w, d, 0, valueCount(d));
}

void writeIDXLabelsHeader(platform::BeWriter& w, const IDXLabels& l) {
  if (len(l.labels) > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw IDXError("IDX: cannot write " + std::to_string(len(l.labels)) + " labels (at most 2147483647)");
  w.u32(0);
  w.i32(static_cast<std::int32_t>(len(l.labels)));
}

void writeIDXLabelValues(platform::BeWriter& w, const IDXLabels& l, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) w.u8(static_cast<std::uint8_t>(static_cast<std::uint64_t>(l.labels[i])));
}

void writeIDXLabels(platform::BeWriter& w, const IDXLabels& l) {
  writeIDXLabelsHeader(w, l);
  writeIDXLabelValues(w, l, 0, len(l.labels));
}

// ---- reader -------------------------------------------------------------------

std::optional<IDXContentType> readIDXContentType(platform::BeReader& r) {
  const auto code = r.u8();
  if (!code) return std::nullopt;
  if (auto t = contentTypeFromCode(*code)) return t;
  r.fail("Unrecognized IDX content type: " + std::to_string(*code));
  return std::nullopt;
}

std::optional<IDXData> readIDXData(platform::BeReader& r) {
  if (!r.skip(2)) return std::nullopt;
  const auto type = readIDXContentType(r);
  if (!type) return std::nullopt;
  const auto count = r.u8();
  if (!count) return std::nullopt;
  // The element count is the product of the sizes: 0 when any size is 0,
  // wherever it stands, and otherwise refused once it leaves 64 bits, so
  // the order of the dimensions never decides the outcome.
  std::vector<std::int64_t> dims;
  dims.reserve(*count);
  std::int64_t n = 1;
  bool empty = false, overflow = false;
  for (unsigned i = 0; i < *count; ++i) {
    const auto di = r.i32();
    if (!di) return std::nullopt;
    dims.push_back(*di);
    empty = empty || *di == 0;
    overflow = overflow || __builtin_mul_overflow(n, static_cast<std::int64_t>(*di), &n);
  }
  if (empty) {
    n = 0;
  } else if (overflow) {
    r.fail("IDX element count overflows");
    return std::nullopt;
  }
  IntVector dimensions = pack(std::move(dims));
  using T = IDXContentType;
  switch (*type) {
    case T::IDXUnsignedByte:
    case T::IDXSignedByte:
    case T::IDXShort:
    case T::IDXInt: {
      std::optional<IntVector> values;
      if (*type == T::IDXUnsignedByte) values = readContent<std::int64_t, 1, asUnsignedByte>(r, n);
      else if (*type == T::IDXSignedByte) values = readContent<std::int64_t, 1, asSignedByte>(r, n);
      else if (*type == T::IDXShort) values = readContent<std::int64_t, 2, asShort>(r, n);
      else values = readContent<std::int64_t, 4, asInt>(r, n);
      if (!values) return std::nullopt;
      return IDXData(IDXInts{*type, std::move(dimensions), std::move(*values)});
    }
    case T::IDXFloat:
    case T::IDXDouble: {
      auto values = *type == T::IDXFloat ? readContent<double, 4, asFloat>(r, n) : readContent<double, 8, asDouble>(r, n);
      if (!values) return std::nullopt;
      return IDXData(IDXDoubles{*type, std::move(dimensions), std::move(*values)});
    }
  }
  return std::nullopt;
}

std::optional<IDXLabels> readIDXLabels(platform::BeReader& r) {
  if (!r.skip(4)) return std::nullopt;
  const auto count = r.i32();
  if (!count) return std::nullopt;
  auto labels = readContent<std::int64_t, 1, asUnsignedByte>(r, *count);
  if (!labels) return std::nullopt;
  return IDXLabels{std::move(*labels)};
}

RowShape rowShape(const IDXData& d) {
  const IntVector dims = idxDimensions(d);
  if (dims.empty()) throw IDXError("index out of bounds: the array has no dimensions to cut into rows");
  const std::int64_t count = dims[0];
  if (count <= 0) return {0, 0};
  // The product of all dimensions over the first, rounded down; a product
  // beyond 64 bits can describe no real array, so the rows are then empty.
  std::int64_t product = 1;
  for (std::size_t i = 0; i < len(dims); ++i) {
    if (__builtin_mul_overflow(product, dims[i], &product)) return {count, 0};
  }
  std::int64_t length = product / count;
  if (product % count != 0 && product < 0) --length;
  return {count, length};
}

}  // namespace plexfile

void platform::Show<plexfile::IDXData>::showsPrec(int prec, const plexfile::IDXData& d, std::string& out) {
  platform::showParen(prec >= 11, out, [&] {
    std::visit(
        [&](const auto& x) {
          out += std::is_same_v<std::decay_t<decltype(x)>, plexfile::IDXInts> ? "IDXInts " : "IDXDoubles ";
          out += plexfile::contentTypeName(x.type);
          out.push_back(' ');
          plexfile::showVector(x.dimensions, out);
          out.push_back(' ');
          plexfile::showVector(x.values, out);
        },
        d);
  });
}
