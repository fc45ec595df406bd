// Completers of option values: from a fixed or computed list, and through
// bash's compgen.
#include "Completer.hpp"

#include <platform/system/process.hpp>

namespace flagwise {

namespace {
bool startsWith(const std::string& s, const std::string& w) { return s.compare(0, w.size(), w) == 0 && s.size() >= w.size(); }
}  // namespace

// The action runs anew at each completion, not when the completer is built; matches keep its order
// and any duplicates, and an empty word matches everything.
Completer listIOCompleter(std::function<std::vector<std::string>()> action) {
  return {[action](const std::string& w) {
    std::vector<std::string> out;
    for (auto& s : action())
      if (startsWith(s, w)) out.push_back(s);
    return out;
  }};
}

Completer listCompleter(std::vector<std::string> xs) {
  return listIOCompleter([xs] { return xs; });
}

// Works in two passes: the typed quoting is stripped into `u`, then `u` is wrapped in single
// quotes. An opening quote may lack its partner, as in a half-typed word: `"a\$b` becomes `'a$b'`.
std::string quoteCompgenWord(const std::string& w) {
  std::string u;
  std::size_t i = 0, n = w.size();
  if (n > 0 && w[0] == '\'') {
    bool inside = true;
    for (i = 1; i < n; ++i) {
      char c = w[i];
      if (inside) {
        if (c == '\'') inside = false;
        else u.push_back(c);
      } else if (c == '\\' && i + 1 < n && w[i + 1] == '\'') {
        // In `'it'\''s` the second quote closes, `\'` adds a literal quote and the next one
        // reopens, giving `it's`.
        u.push_back('\'');
        ++i;
      } else if (c == '\'') {
        inside = true;
      } else {
        u.push_back(c);
      }
    }
  } else if (n > 0 && w[0] == '"') {
    static const std::string special = "$`\"\\\n";
    for (i = 1; i < n; ++i) {
      char c = w[i];
      if (c == '"') {
        u.append(w, i + 1, std::string::npos);
        break;
      }
      if (c == '\\' && i + 1 < n) {
        if (special.find(w[i + 1]) != std::string::npos) {
          u.push_back(w[i + 1]);
        } else {
          // Inside double quotes a backslash before an ordinary character is literal, so both are
          // kept.
          u.push_back('\\');
          u.push_back(w[i + 1]);
        }
        ++i;
      } else {
        u.push_back(c);
      }
    }
  } else {
    for (i = 0; i < n; ++i) {
      if (w[i] == '\\' && i + 1 < n) {
        u.push_back(w[++i]);
      } else {
        u.push_back(w[i]);
      }
    }
  }
  std::string out = "'";
  for (char c : u) {
    // Nothing can be escaped within single quotes, so each quote closes the string, adds `\'` and
    // reopens it.
    if (c == '\'') out += "'\\''";
    else out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

Completer bashCompleter(std::string action) {
  return {[action](const std::string& w) {
    std::vector<std::string> lines;
    // bash parses this string as a script, hence the quoting; `--` keeps a word such as `-x` from
    // being read as an option.
    auto out = platform::process::runCapture("bash", {"-c", "compgen -A " + action + " -- " + quoteCompgenWord(w)});
    if (!out) return lines;
    std::size_t start = 0;
    while (start < out->size()) {
      auto nl = out->find('\n', start);
      // Keeps a last line that has no newline, while a trailing newline adds no empty entry.
      if (nl == std::string::npos) nl = out->size();
      lines.push_back(out->substr(start, nl - start));
      start = nl + 1;
    }
    return lines;
  }};
}

}  // namespace flagwise
