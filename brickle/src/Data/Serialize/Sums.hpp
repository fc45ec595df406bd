#pragma once
// The tag of a constructor among n, and std::variant as a sum of its
// alternatives.

#include <Data/Serialize/Class.hpp>
#include <Data/Serialize/Internal/Engine.hpp>

#include <platform/forms/describe.hpp>
#include <platform/core/error.hpp>
#include <platform/core/export.hpp>
#include <platform/text/sink.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace brickle {

// ---- sums: the tag of a constructor among n -----------------------------------
//
// A type of n >= 2 constructors writes the position of the constructor as
// an unsigned big-endian tag of 1, 2, 4 or 8 bytes: the least width whose
// values reach n - 1.

// The tag width in bytes for n constructors.
BRICKLE_API int sumTagWidth(std::uint64_t n);
// The tag of constructor `code` among n.
BRICKLE_API Put putSumTag(std::uint64_t n, std::uint64_t code);
BRICKLE_API void writeSumTag(platform::Sink& s, std::uint64_t n, std::uint64_t code);
// Reads a tag among n; a tag not below n fails with
// "Failed reading: Unknown encoding for constructor" after it.
BRICKLE_API Get<std::uint64_t> getSumTag(std::uint64_t n);
// The tag from held input; nothing when short or not below n.
BRICKLE_API std::optional<std::uint64_t> readSumTag(internal::Cursor& c, std::uint64_t n);

// std::variant as a sum of its alternatives: the tag (none for a single
// alternative; for two, the alternative form's 00 or 01), then the value.
template <class... Ts>
  requires(!platform::Described<std::variant<Ts...>>)
struct Serialize<std::variant<Ts...>> {
  using V = std::variant<Ts...>;
  static constexpr std::uint64_t n = sizeof...(Ts);
  static Put put(const V& x) {
    if (x.valueless_by_exception()) throw platform::Error("brickle: a variant without a value has no form");
    return std::visit(
        [&](const auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (n == 1)
            return Serialize<E>::put(e);
          else
            return putSumTag(n, x.index()).then(Serialize<E>::put(e));
        },
        x);
  }
  // The tag, then the alternative it names (the engine's sum node).
  static Get<V> get() {
    static constinit internal::NodeCell cell;
    return internal::getOnce<V>(cell, [] {
      if constexpr (n == 1)
        return alternativeNode<0>();
      else
        return []<std::size_t... I>(std::index_sequence<I...>) {
          return internal::sumGetNode(n, {alternativeNode<I>()...});
        }(std::index_sequence_for<Ts...>{});
    });
  }
  // The same bytes as put, written in place: a record holding a variant
  // then writes and reads directly too, and its encoder needs no output
  // computation of its own.
  static void write(platform::Sink& s, const V& x)
    requires(DirectWrite<Ts> && ...)
  {
    if (x.valueless_by_exception()) throw platform::Error("brickle: a variant without a value has no form");
    if constexpr (n >= 2) writeSumTag(s, n, x.index());
    std::visit([&s](const auto& e) { Serialize<std::decay_t<decltype(e)>>::write(s, e); }, x);
  }
  static std::optional<V> read(internal::Cursor& c)
    requires(DirectRead<Ts> && ...)
  {
    static constexpr auto alts = []<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<internal::FastRead<V>, n>{&readAlternative<I>...};
    }(std::index_sequence_for<Ts...>{});
    std::uint64_t t = 0;
    if constexpr (n >= 2) {
      const std::optional<std::uint64_t> tag = readSumTag(c, n);
      if (!tag) return std::nullopt;
      t = *tag;
    }
    return alts[t](c);
  }

 private:
  template <std::size_t I>
  static internal::NodeP alternativeNode() {
    using E = std::variant_alternative_t<I, V>;
    return internal::mapStateless(Serialize<E>::get(), [](const E& e) { return V(std::in_place_index<I>, e); })
        .takeNode();
  }
  template <std::size_t I>
  static std::optional<V> readAlternative(internal::Cursor& c) {
    std::optional<std::variant_alternative_t<I, V>> e = Serialize<std::variant_alternative_t<I, V>>::read(c);
    if (!e) return std::nullopt;
    return std::optional<V>(std::in_place, std::in_place_index<I>, std::move(*e));
  }
};

}  // namespace brickle
