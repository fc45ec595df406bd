// DotNetTime's read form and its parts for time formatting.
#include "DotNetTime.hpp"

#include <platform/time/formattime.hpp>
#include <platform/forms/read.hpp>

platform::Readings<orvane::DotNetTime> platform::Read<orvane::DotNetTime>::readsPrec(int prec, std::string_view in) {
  return readParens(prec, in, [](int d, std::string_view s) {
    Readings<orvane::DotNetTime> out;
    // At precedence 11 the bare record still passes (11 > 11 is false), though showsPrec already
    // parenthesises there; from 12 up this yields no reading.
    if (d > appPrec1) return out;
    auto r = lex::ident(s, "DotNetTime");
    if (r) r = lex::punct(*r, '{');
    if (r) r = lex::ident(*r, "fromDotNetTime");
    if (r) r = lex::symbol(*r, "=");
    if (!r) return out;
    auto t = readUTCTime(*r);
    if (!t) return out;
    // t->second is the offset in *r just past the time, so the brace is sought from there.
    if (auto e = lex::punct(r->substr(t->second), '}')) out.emplace_back(orvane::DotNetTime{std::move(t->first)}, *e);
    return out;
  });
}

// Defined here because the header leaves TimeParts incomplete.
platform::TimeParts platform::FormatTime<orvane::DotNetTime>::timeParts(const orvane::DotNetTime& t) {
  return FormatTime<UTCTime>::timeParts(t.fromDotNetTime);
}
