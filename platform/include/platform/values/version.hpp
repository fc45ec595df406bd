#pragma once
// Dotted versions: branch numbers and tags.
//
// The text form is the branch numbers in decimal joined by '.', then for
// each tag '-' and the tag: 1.2.3-beta-x; 1.0; the empty version gives "".
// `readVersions` gives every reading of a version at the start of a text,
// each with the count of characters it takes, the longest reading last;
// `parseVersion` takes a text that is one whole version. The grammar is
//   digits ('.' digits)* ('-' tag)*      tag = one or more ASCII letters/digits
// A branch number beyond the range of long long ends the readings before it.
//
// Order: by the branch numbers (lexicographically), then by the tags
// (lexicographically, byte order); equality compares both.
//
//   platform::parseVersion("1.2.3-beta")->branch == std::vector<long long>{1, 2, 3}

#include <platform/core/hash.hpp>
#include <platform/forms/show.hpp>

#include <compare>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct Version {
  std::vector<long long> branch;
  std::vector<std::string> tags;

  std::string toString() const {
    std::string out;
    for (std::size_t i = 0; i < branch.size(); ++i) {
      if (i > 0) out.push_back('.');
      out += std::to_string(branch[i]);
    }
    for (const std::string& t : tags) {
      out.push_back('-');
      out += t;
    }
    return out;
  }

  friend bool operator==(const Version&, const Version&) = default;
  friend std::strong_ordering operator<=>(const Version& a, const Version& b) {
    if (auto c = a.branch <=> b.branch; c != 0) return c;
    return a.tags <=> b.tags;
  }
};

inline std::string showVersion(const Version& v) { return v.toString(); }

inline std::vector<std::pair<Version, std::size_t>> readVersions(std::string_view s) {
  std::vector<std::pair<Version, std::size_t>> out;
  auto isDigit = [&](std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
  auto isAlnum = [&](std::size_t i) {
    if (i >= s.size()) return false;
    const char c = s[i];
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  Version v;
  std::size_t i = 0;
  for (;;) {
    if (!isDigit(i)) break;
    long long n = 0;
    bool overflow = false;
    std::size_t j = i;
    while (isDigit(j)) {
      const int d = s[j] - '0';
      if (n > (std::numeric_limits<long long>::max() - d) / 10) overflow = true;
      if (!overflow) n = n * 10 + d;
      ++j;
    }
    if (overflow) break;
    v.branch.push_back(n);
    i = j;
    out.emplace_back(v, i);
    if (i < s.size() && s[i] == '.' && isDigit(i + 1)) {
      ++i;
      continue;
    }
    // Tags follow only the whole branch.
    while (i < s.size() && s[i] == '-' && isAlnum(i + 1)) {
      std::size_t k = i + 1;
      while (isAlnum(k)) ++k;
      v.tags.emplace_back(s.substr(i + 1, k - i - 1));
      i = k;
      out.emplace_back(v, i);
    }
    break;
  }
  return out;
}

// The version when the whole text is one version.
inline std::optional<Version> parseVersion(std::string_view s) {
  auto r = readVersions(s);
  if (r.empty() || r.back().second != s.size()) return std::nullopt;
  return std::move(r.back().first);
}

template <>
struct Show<Version> {
  // Version {versionBranch = [1,2], versionTags = ["beta"]}
  static void showsPrec(int prec, const Version& v, std::string& out) {
    showParen(prec >= appPrec1, out, [&] {
      out += "Version {versionBranch = [";
      for (std::size_t i = 0; i < v.branch.size(); ++i) {
        if (i > 0) out.push_back(',');
        out += std::to_string(v.branch[i]);
      }
      out += "], versionTags = [";
      for (std::size_t i = 0; i < v.tags.size(); ++i) {
        if (i > 0) out.push_back(',');
        out.push_back('"');
        for (char c : v.tags[i]) {
          if (c == '"' || c == '\\') out.push_back('\\');
          out.push_back(c);
        }
        out.push_back('"');
      }
      out += "]}";
    });
  }
};

template <>
struct Hash<Version> {
  static std::uint64_t hashWithSalt(std::uint64_t s, const Version& v) {
    std::uint64_t h = hashMix(s, v.branch.size());
    for (long long b : v.branch) h = hashMix(h, static_cast<std::uint64_t>(b));
    for (const std::string& t : v.tags) {
      h = hashMix(h, t.size());
      for (char c : t) h = hashMix(h, static_cast<std::uint8_t>(c));
    }
    return h;
  }
};

}  // namespace platform
