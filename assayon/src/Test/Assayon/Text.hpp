#pragma once
// The output sink of a run and the text layout of its reports.
//
// A `Terminal` keeps permanent output (written and logged, the run's output
// text) apart from temporary text (the progress line, overwritten in place
// with spaces and backspaces and never logged). It is a shared handle: the
// copies held by successive runner states write to the same sink. Lengths
// and widths are counted in code points.

#include <platform/core/export.hpp>
#include <platform/forms/show.hpp>

#include <cstdio>
#include <functional>
#include <platform/detail/stdmemory.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace assayon {

class ASSAYON_API Terminal {
 public:
  using Action = std::function<void(const std::string&)>;

  // newTerminal: an empty log, temporary length 0 and the two actions.
  Terminal(Action output, Action temp);

  void putPart(const std::string& s) const;
  void putLine(const std::string& s) const;
  void putTemp(const std::string& s) const;
  // Everything passed to putPart and putLine, in call order.
  std::string terminalOutput() const;
  long long tempLength() const;
  // Whether temporary text is shown anywhere (a terminal made with an empty
  // temporary-text action drops it).
  bool showsTemp() const noexcept { return static_cast<bool>(impl_->tempAction); }

 private:
  struct Impl {
    std::string outputLog;
    long long tempLength = 0;
    Action outputAction;
    Action tempAction;
  };
  std::shared_ptr<Impl> impl_;
};

inline Terminal newTerminal(Terminal::Action output, Terminal::Action temp) {
  return Terminal(std::move(output), std::move(temp));
}

// Writes the text to the stream and flushes it.
ASSAYON_API void handle(std::FILE* h, const std::string& s);

// Output to `out`, temporary text to `temp` when given.
template <class F>
decltype(auto) withHandleTerminal(std::FILE* out, std::FILE* temp, F&& f) {
  Terminal t([out](const std::string& s) { handle(out, s); },
             temp == nullptr ? Terminal::Action() : Terminal::Action([temp](const std::string& s) { handle(temp, s); }));
  return std::forward<F>(f)(t);
}

// Standard output for permanent text; temporary text to standard error only
// when it is a terminal device. Every part is written and flushed at once,
// so the buffering mode of standard error is left as it is (C streams give
// no way to read it back for the restore).
ASSAYON_API Terminal stdioTerminal();

template <class F>
decltype(auto) withStdioTerminal(F&& f) {
  Terminal t = stdioTerminal();
  return std::forward<F>(f)(t);
}

ASSAYON_API Terminal nullTerminal();
template <class F>
decltype(auto) withNullTerminal(F&& f) {
  Terminal t = nullTerminal();
  return std::forward<F>(f)(t);
}

// ---- text helpers ------------------------------------------------------------

ASSAYON_API std::size_t textLength(std::string_view s);
ASSAYON_API std::string ljust(long long n, const std::string& s);
ASSAYON_API std::string rjust(long long n, const std::string& s);
ASSAYON_API std::string centre(long long n, const std::string& s);
ASSAYON_API std::string number(long long n, const std::string& w);
ASSAYON_API std::string short_(long long n, const std::string& s);
ASSAYON_API std::string oneLine(const std::string& s);
ASSAYON_API bool isOneLine(std::string_view s);
inline std::string bold(std::string s) { return s; }
template <class T>
std::string showErr(const T& x) {
  return oneLine(platform::show(x));
}

ASSAYON_API std::string lpercentage(double p, long long t);
ASSAYON_API std::string rpercentage(double p, long long t);
inline std::string lpercent(long long n, long long t) {
  return lpercentage(static_cast<double>(n) / static_cast<double>(t), t);
}
inline std::string rpercent(long long n, long long t) {
  return rpercentage(static_cast<double>(n) / static_cast<double>(t), t);
}

using Lines = std::vector<std::string>;
ASSAYON_API Lines paragraphs(const std::vector<Lines>& ps);

// A text printed as itself, without quotes.
struct Str {
  std::string text;
  friend bool operator==(const Str&, const Str&) = default;
};

// "m -- m+k-1" for the bucket of width k that holds n; k = 0 raises.
ASSAYON_API Str ranges(long long k, long long n);

struct Cell {
  enum Kind { LJust, RJust, Centred } kind;
  std::string text;
  friend bool operator==(const Cell&, const Cell&) = default;
};
ASSAYON_API Lines drawTable(const Lines& headers, const std::vector<std::vector<Cell>>& rows);

}  // namespace assayon

template <>
struct platform::Show<assayon::Str> {
  static void showsPrec(int, const assayon::Str& s, std::string& out) { out += s.text; }
};
template <>
struct platform::Show<assayon::Cell> {
  static void showsPrec(int prec, const assayon::Cell& c, std::string& out) {
    static constexpr const char* names[] = {"LJust", "RJust", "Centred"};
    platform::ShowCon(names[c.kind], prec, out).arg(c.text).done();
  }
};
