// The key orders of a tape's objects whose keys do not ascend (see
// KeyOrder.hpp's contract).

#include <Data/Orvane/Internal/Tape/KeyOrder.hpp>
#include <platform/core/inline.hpp>

#include <platform/detail/bytecompare.hpp>
#include <platform/detail/once.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace orvane::internal {

namespace {

using platform::detail::Order;
using OrderCell = platform::detail::Atomic<std::uint64_t>;

// The most positions a cell holds in its word: 4 bits each above bit 0.
constexpr std::uint32_t packedMost = 15;
constexpr std::uint64_t packedBit = 1;
// (An address of the C allocator's has bit 0 clear.)
static_assert(alignof(std::max_align_t) >= 2);

// Room for n things: on the stack up to keysAtHand, else on the heap.
template <class T>
class Room {
 public:
  explicit Room(std::size_t n) : at_(local_) {
    if (n > keysAtHand) {
      heap_.reset(new T[n]);
      at_ = heap_.get();
    }
  }
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;
  T* get() noexcept { return at_; }

 private:
  T local_[keysAtHand];
  std::unique_ptr<T[]> heap_;
  T* at_;
};

// The key slots of object s in text order into keys (room for its count).
void keysOf(const Slot* s, const Slot** keys) noexcept {
  const Slot* k = s + 1;
  for (std::uint32_t i = 0, n = s->count(); i < n; ++i, k = k->nextMember()) keys[i] = k;
}

// A key slot with its first eight bytes, as keys are sorted: by those, then
// the rest.
struct Sorted {
  std::uint64_t prefix;  // the first eight bytes, as textPrefix orders them
  const Slot* key;
  std::uint32_t at;  // its text position
};

// The text positions of the count keys (text order) in key order. (The
// comparison in a lambda, so that the sort has it in line: through a
// function pointer each comparison is a call.)
void sortPositions(const Slot* const* keys, std::uint32_t count, std::uint32_t* order) {
  Room<Sorted> room(count);
  Sorted* const s = room.get();
  for (std::uint32_t i = 0; i < count; ++i) s[i] = {textPrefix(keys[i]->data(), keys[i]->length()), keys[i], i};
  std::sort(s, s + count, [](const Sorted& x, const Sorted& y) noexcept {
    return platform::detail::bytecmp::compareWithHeads({x.key->data(), x.key->length()}, x.prefix,
                                                       {y.key->data(), y.key->length()}, y.prefix) < 0;
  });
  for (std::uint32_t i = 0; i < count; ++i) order[i] = s[i].at;
}

// The count keys (text order) sorted into out.
void sortInto(const Slot* const* keys, std::uint32_t count, const Slot** out) {
  Room<std::uint32_t> order(count);
  sortPositions(keys, count, order.get());
  for (std::uint32_t i = 0; i < count; ++i) out[i] = keys[order.get()[i]];
}

// The cell of the count keys (text order) of a shape: their positions in
// key order, packed or in an array; 0 when the array cannot be had.
std::uint64_t cellOf(const Slot* const* keys, std::uint32_t count) {
  Room<std::uint32_t> room(count);
  std::uint32_t* const order = room.get();
  sortPositions(keys, count, order);
  if (count <= packedMost) {
    std::uint64_t w = packedBit;
    for (std::uint32_t i = 0; i < count; ++i) w |= std::uint64_t{order[i]} << (4 + 4 * i);
    return w;
  }
  void* const a = std::malloc(std::size_t{count} * sizeof(std::uint32_t));
  if (!a) return 0;
  std::memcpy(a, order, std::size_t{count} * sizeof(std::uint32_t));
  return reinterpret_cast<std::uintptr_t>(a);
}

void dropCell(std::uint64_t w) noexcept {
  if (w != 0 && (w & packedBit) == 0) std::free(reinterpret_cast<void*>(static_cast<std::uintptr_t>(w)));
}

// Calls f with each of a cell's count positions, in key order.
template <class F>
SUITE_INLINE inline void eachPosition(std::uint64_t cell, std::uint32_t count, F&& f) {
  if (cell & packedBit) {
    std::uint64_t w = cell >> 4;
    for (std::uint32_t i = 0; i < count; ++i, w >>= 4) f(static_cast<std::uint32_t>(w & 0xF));
    return;
  }
  const auto* const order = reinterpret_cast<const std::uint32_t*>(static_cast<std::uintptr_t>(cell));
  for (std::uint32_t i = 0; i < count; ++i) f(order[i]);
}

// The cells of doc's shapes, made with the first asked for; nullptr when
// they cannot be had.
OrderCell* cellsOf(TapeDocument* doc) noexcept {
  return platform::detail::publishOnceWord(
      doc->orders, static_cast<OrderCell*>(nullptr),
      [doc] { return static_cast<OrderCell*>(std::calloc(doc->shapes, sizeof(OrderCell))); },
      [](OrderCell* lost) { std::free(lost); });
}

// The cell of shape n, whose object `first` has the key slots keys (text
// order): made from them if it is not; 0 when it cannot be had.
std::uint64_t shapeCell(const Slot* first, std::uint32_t n, const Slot* const* keys) {
  TapeDocument* const doc = TapeDocument::of(first);
  if (n >= doc->shapes) return 0;
  OrderCell* const cells = cellsOf(doc);
  if (!cells) return 0;
  return platform::detail::publishOnceWord(
      cells[n], std::uint64_t{0}, [first, keys] { return cellOf(keys, first->count()); }, dropCell);
}

// Whether two key slots are one key of a shape (a follower's keys share
// the bytes of the numbered object's).
bool sameKey(const Slot* x, const Slot* y) noexcept { return x->data() == y->data() && x->length() == y->length(); }

// The keys (text order) of a follower, count of them, in key order into
// out, from the cell of the numbered object whose keys (text order) are
// all, `shape` of them, its keys some of those in the same order: false if
// they are not.
bool followerInto(std::uint64_t cell, const Slot* const* all, std::uint32_t shape, const Slot* const* keys,
                  std::uint32_t count, const Slot** out) {
  // Each of all's keys: its position among keys, or `none`.
  constexpr std::uint32_t none = ~std::uint32_t{0};
  Room<std::uint32_t> room(shape);
  std::uint32_t* const at = room.get();
  std::uint32_t j = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    while (j < shape && !sameKey(all[j], keys[i])) at[j++] = none;
    if (j == shape) return false;
    at[j++] = i;
  }
  while (j < shape) at[j++] = none;
  const Slot** o = out;
  eachPosition(cell, shape, [&](std::uint32_t p) {
    if (at[p] != none) *o++ = keys[at[p]];
  });
  return true;
}

}  // namespace

void inKeyOrder(const Slot* s, const Slot** out) {
  const std::uint32_t count = s->count();
  Room<const Slot*> room(count);
  const Slot** const keys = room.get();
  keysOf(s, keys);
  const std::uint32_t w = s->shape();
  if (isShapeWord(w)) {
    if (const std::uint64_t cell = shapeCell(s, shapeWordValue(w), keys)) {
      const Slot** o = out;
      eachPosition(cell, count, [&](std::uint32_t p) { *o++ = keys[p]; });
      return;
    }
  } else if (isFollowerWord(w)) {
    // (The numbered object lies before it on the tape.)
    const Slot* const first = s - shapeWordValue(w);
    const std::uint32_t fw = first->shape(), shape = first->count();
    if (first->kind == Tag::Object && isShapeWord(fw)) {
      if (shape == count) {
        // All its keys: its key order. (Made from these keys if it is not:
        // they are that one's.)
        if (const std::uint64_t cell = shapeCell(first, shapeWordValue(fw), keys)) {
          const Slot** o = out;
          eachPosition(cell, count, [&](std::uint32_t p) { *o++ = keys[p]; });
          return;
        }
      } else if (shape > count) {
        Room<const Slot*> allRoom(shape);
        const Slot** const all = allRoom.get();
        keysOf(first, all);
        if (const std::uint64_t cell = shapeCell(first, shapeWordValue(fw), all))
          if (followerInto(cell, all, shape, keys, count, out)) return;
      }
    }
  }
  sortInto(keys, count, out);
}

void freeKeyOrders(TapeDocument* doc) noexcept {
  OrderCell* const cells = doc->orders.load(Order::acquire);
  if (!cells) return;
  for (std::uint32_t n = 0; n < doc->shapes; ++n) dropCell(cells[n].load(Order::relaxed));
  std::free(cells);
}

}  // namespace orvane::internal
