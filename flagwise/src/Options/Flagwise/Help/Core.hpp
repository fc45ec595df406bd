/*
 * Turns a parser's options into the chunks that make up its help. optDesc renders one option in a
 * given style and is the base of both views: the usage line folds the option tree through foldTree
 * and wrapBeyond, while the tables list options row by row. parserHelp and parserGlobals add
 * titles and put the results into a ParserHelp. Content that is empty stays an empty chunk
 * throughout, so its title and separators vanish with it.
 */
#pragma once
// Help content: option descriptions, usage summaries, option and command
// tables, and the single-section help documents.

#include "../Types.hpp"
#include "Chunk.hpp"
#include "Types.hpp"

#include <platform/core/export.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace flagwise {

// How much a description needs parentheses when placed inside a larger one. The order matters:
// wrapBeyond compares values with >, and the Show instance below uses them as indexes.
enum class Parenthetic { NeverRequired, MaybeRequired, AlwaysRequired };

struct OptDescStyle {
  Doc descSep;
  bool descHidden = false;
  bool descGlobal = false;
};

using Described = std::pair<DocChunk, Parenthetic>;

// The second half of the result is set even when the option is not shown and the chunk is empty.
FLAGWISE_API Described optDesc(const ParserPrefs& p, const OptDescStyle& s, ArgumentReachability r, const Option& o);
FLAGWISE_API DocChunk wrapBeyond(AltNodeType k, Parenthetic threshold, const Described& d);
FLAGWISE_API Described foldTree(const ParserPrefs& p, const OptTree<Described>& t);
// With showOptional false the tree passes through filterOptional first, which is the form
// missingDesc uses.
FLAGWISE_API DocChunk briefDesc_(bool showOptional, const ParserPrefs& p, const NodeP& parser);
FLAGWISE_API DocChunk briefDesc(const ParserPrefs& p, const NodeP& parser);
FLAGWISE_API DocChunk missingDesc(const ParserPrefs& p, const NodeP& parser);
FLAGWISE_API Doc parserUsage(const ParserPrefs& p, const NodeP& parser, const std::string& progName);

FLAGWISE_API DocChunk optionsDesc(bool global, const ParserPrefs& p, const NodeP& parser);
FLAGWISE_API DocChunk fullDesc(const ParserPrefs& p, const NodeP& parser);
FLAGWISE_API DocChunk globalDesc(const ParserPrefs& p, const NodeP& parser);
FLAGWISE_API std::vector<std::pair<std::optional<std::string>, DocChunk>> cmdDesc(const ParserPrefs& p,
                                                                                   const NodeP& parser);
FLAGWISE_API ParserHelp parserHelp(const ParserPrefs& p, const NodeP& parser);
FLAGWISE_API ParserHelp parserGlobals(const ParserPrefs& p, const NodeP& parser);

// Each of these builders fills a single section; the others stay empty and leave no gap when
// helpText joins them.
inline ParserHelp errorHelp(DocChunk c) { ParserHelp h; h.helpError = std::move(c); return h; }
inline ParserHelp suggestionsHelp(DocChunk c) { ParserHelp h; h.helpSuggestions = std::move(c); return h; }
inline ParserHelp headerHelp(DocChunk c) { ParserHelp h; h.helpHeader = std::move(c); return h; }
inline ParserHelp usageHelp(DocChunk c) { ParserHelp h; h.helpUsage = std::move(c); return h; }
inline ParserHelp descriptionHelp(DocChunk c) { ParserHelp h; h.helpDescription = std::move(c); return h; }
inline ParserHelp bodyHelp(DocChunk c) { ParserHelp h; h.helpBody = std::move(c); return h; }
inline ParserHelp globalsHelp(DocChunk c) { ParserHelp h; h.helpGlobals = std::move(c); return h; }
inline ParserHelp footerHelp(DocChunk c) { ParserHelp h; h.helpFooter = std::move(c); return h; }

}  // namespace flagwise

template <>
struct platform::Show<flagwise::Parenthetic> {
  static void showsPrec(int, flagwise::Parenthetic p, std::string& out) {
    // Must keep the order of the enumerators, since the value is the index.
    static const char* names[] = {"NeverRequired", "MaybeRequired", "AlwaysRequired"};
    out += names[static_cast<int>(p)];
  }
};
