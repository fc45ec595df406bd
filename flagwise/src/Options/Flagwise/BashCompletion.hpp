#pragma once
// Shell completion: the hidden completion-request options, the answers to
// completion queries, and the bash, zsh and fish completion scripts.

#include "Types.hpp"

#include <platform/core/export.hpp>
#include <platform/forms/show.hpp>

#include <functional>
#include <string>
#include <vector>

namespace flagwise {

struct Richness {
  bool enriched = false;  // Standard when false
  int optionDescLength = 40;
  int commandDescLength = 40;

  static Richness Standard() { return {}; }
  static Richness Enriched(int o, int c) { return {true, o, c}; }
  friend bool operator==(const Richness&, const Richness&) = default;
  friend auto operator<=>(const Richness&, const Richness&) = default;
};

namespace internal {
// The completion-request parser, built once: its values make the result
// for a program's description and preferences.
using Request = std::function<CompletionResult(const InfoP&, const ParserPrefs&)>;
FLAGWISE_API const Parser<Request>& completionRequests();
}  // namespace internal

FLAGWISE_API Parser<CompletionResult> bashCompletionParser(const InfoP& info, const ParserPrefs& prefs);
FLAGWISE_API std::vector<std::string> completionCandidates(const InfoP& info, const ParserPrefs& prefs,
                                                          const Richness& richness,
                                                          const std::vector<std::string>& words, int index);
// The first line of d laid out at `width`, with "..." when there are more.
FLAGWISE_API std::string descriptionLine(int width, const Doc& d);

FLAGWISE_API std::vector<std::string> bashScriptText(const std::string& path, const std::string& name);
FLAGWISE_API std::vector<std::string> zshScriptText(const std::string& path, const std::string& name);
FLAGWISE_API std::vector<std::string> fishScriptText(const std::string& path, const std::string& name);

}  // namespace flagwise

template <>
struct platform::Show<flagwise::Richness> {
  static void showsPrec(int p, const flagwise::Richness& r, std::string& out) {
    if (!r.enriched) {
      out += "Standard";
      return;
    }
    platform::showParen(p >= 11, out, [&] {
      out += "Enriched ";
      platform::showsPrec(11, r.optionDescLength, out);
      out += " ";
      platform::showsPrec(11, r.commandDescLength, out);
    });
  }
};
