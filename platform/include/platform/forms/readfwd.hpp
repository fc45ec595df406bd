#pragma once
// The names of the read forms without their machinery: `Readings`, the
// `Read` template to specialise, and the combinators a header's `Read`
// specialization may call from a template body. Their definitions are in
// <platform/forms/read.hpp>, which a caller of platform::read or
// platform::readsPrec includes anyway; a header that only declares or
// specialises Read (a type's public header) includes this one, so that the
// lexer and the readers stay out of every unit that never reads.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

template <class T>
using Readings = std::vector<std::pair<T, std::string_view>>;

template <class T, class = void>
struct Read;  // specialise per type

template <class T>
Readings<T> readsPrec(int prec, std::string_view in);
template <class T>
std::optional<T> read(std::string_view in);

template <class T, class... Ts, class Make>
Readings<T> readConstructor(int prec, std::string_view in, std::string_view name, Make&& make);
template <class T, class... Ts, class Make>
Readings<T> readRecord(int prec, std::string_view in, std::string_view name,
                       const std::array<std::string_view, sizeof...(Ts)>& labels, Make&& make);

}  // namespace platform
