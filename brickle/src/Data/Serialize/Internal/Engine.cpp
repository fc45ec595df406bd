// The walk over a described constructor's fields, compiled once for every
// described type (Engine.hpp).
#include "Engine.hpp"

#include <Data/Serialize/Scalars.hpp>
#include <Data/Serialize/Sums.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace brickle::internal {

namespace {

// The field may be a float or a signed integer of the same width as U, so the bits are copied with
// memcpy instead of being written through a U pointer, which would break the aliasing rules.
template <class U>
void storeBits(void* out, U u) {
  std::memcpy(out, &u, sizeof(U));
}
template <class U>
bool readBits(Cursor& c, void* out) {
  std::optional<U> u = readBe<U>(c);
  if (!u) return false;
  storeBits(out, *u);
  return true;
}

}  // namespace

Builder putRecordFields(std::uint64_t n, std::uint64_t code, std::span<const void* const> at,
                        const PutField* entries) {
  Builder b;
  // A type with a single constructor writes no tag, so its output is just its fields.
  if (n >= 2) b = putSumTag(n, code).unPut.builder;
  for (std::size_t j = 0; j < at.size(); ++j) b = b + entries[j](at[j]).unPut.builder;
  return b;
}

// On failure the fields before j are already overwritten and the cursor may have moved;
// readRecordsInPlace undoes both by dropping the record and restoring its saved cursor.
bool readRecordFields(Cursor& c, std::span<void* const> at, const ReadEntry* entries) {
  for (std::size_t j = 0; j < at.size(); ++j) {
    void* out = at[j];
    switch (entries[j].kind) {
      case FieldKind::Be1:
        if (!readBits<std::uint8_t>(c, out)) return false;
        break;
      case FieldKind::Be2:
        if (!readBits<std::uint16_t>(c, out)) return false;
        break;
      case FieldKind::Be4:
        if (!readBits<std::uint32_t>(c, out)) return false;
        break;
      case FieldKind::Be8:
        if (!readBits<std::uint64_t>(c, out)) return false;
        break;
      case FieldKind::Bool: {
        std::optional<bool> v = Serialize<bool>::read(c);
        if (!v) return false;
        *static_cast<bool*>(out) = *v;
        break;
      }
      case FieldKind::String: {
        std::optional<std::span<const std::uint8_t>> b = readLengthFrame(c);
        if (!b) return false;
        // assign copies the bytes, so the string does not depend on the input staying alive.
        static_cast<std::string*>(out)->assign(reinterpret_cast<const char*>(b->data()), b->size());
        break;
      }
      case FieldKind::Other:
        if (!entries[j].read(c, out)) return false;
        break;
    }
  }
  return true;
}

namespace {
// Room for the addresses of a record's fields: on the stack up to 64.
class AddressRoom {
 public:
  explicit AddressRoom(std::size_t count) {
    if (count > kHeld) many_.resize(count);
  }
  // An empty many_ means the count fitted: 64 fields use held_, 65 use the vector. The slots of
  // held_ start uninitialised and must be filled before they are read.
  void** at() noexcept { return many_.empty() ? held_ : many_.data(); }

 private:
  static constexpr std::size_t kHeld = 64;
  void* held_[kHeld];
  std::vector<void*> many_;
};
}  // namespace

std::uint64_t readRecordsInPlace(const InPlaceRead& r, void* xs, Cursor& c, std::uint64_t remaining) {
  AddressRoom room(r.count);
  void** at = room.at();
  std::uint64_t n = 0;
  while (n != remaining) {
    const Cursor start = c;
    // Growing the vector can move its elements, so the addresses are taken afresh for each record.
    r.addresses(r.grow(xs), at);
    // The counter rises only when a record was read but took no input. Restoring start also takes
    // back that increment.
    if (!readRecordFields(c, std::span<void* const>(at, r.count), r.entries) ||
        (c.p == start.p && ++c.zeros > kZeroWidthLimit)) {
      r.drop(xs);
      c = start;
      break;
    }
    ++n;
  }
  return n;
}

bool readRecordListInPlace(const ListOps& ops, void* xs, Cursor& c) {
  if (c.left() < 8) return false;
  std::uint64_t n = 0;
  // The count is big-endian: final bytes 01 02 after six zeros give 1 * 256 + 2 = 258.
  for (int i = 0; i < 8; ++i) n = (n << 8) | c.p[i];
  c.p += 8;
  ops.reserve(xs, reserveFor(n, c.left(), ops.size));
  // When this is false, the records already read stay in xs and the cursor stays past them.
  return readRecordsInPlace(*ops.inPlace, xs, c, n) == n;
}

void assignFields(std::any* const* values, std::span<void* const> at, const AssignField* entries) {
  for (std::size_t j = 0; j < at.size(); ++j) entries[j](at[j], *values[j]);
}

std::any buildRecord(const RecordBuild& b, std::size_t count, std::any* const* values) {
  std::any out;
  // The record lives inside out, so out must not be moved or reassigned until the fields are
  // assigned.
  void* record = b.make(out);
  AddressRoom room(count);
  void** at = room.at();
  b.addresses(record, at);
  assignFields(values, std::span<void* const>(at, count), b.entries);
  return out;
}

NodeP sumGetNode(std::uint64_t n, std::vector<NodeP> constructors) {
  // Copies of the lambda share this one constant table.
  auto table = std::make_shared<const std::vector<NodeP>>(std::move(constructors));
  // The tag indexes the table unchecked, so constructors needs an entry for every tag getSumTag(n)
  // can yield.
  return bindNode(getSumTag(n).node(),
                  [table](const std::any& t) { return (*table)[static_cast<std::size_t>(std::any_cast<std::uint64_t>(t))]; });
}

}  // namespace brickle::internal
