// The help text of a parser: brief and full descriptions of its options, the
// usage line, and the missing-option text of a failure.
#include "Core.hpp"

#include "../Common.hpp"
#include "Pretty.hpp"

#include <algorithm>

namespace flagwise {

namespace td = platform::termdoc;

namespace {
// Goes through map, so an empty chunk stays empty and a description that has vanished leaves no
// bare "[]" or "()" in the usage line.
DocChunk enclose(const DocChunk& c, char open, char close) {
  return c.map([&](const Doc& d) { return td::character(open) + d + td::character(close); });
}
// Usage-line style: names are joined as -a|--all, and options of Hidden visibility are left out.
OptDescStyle briefStyle() { return {td::text("|"), false, false}; }
// Table style: names are joined as -a,--all, and Hidden options are listed too. With global set,
// only options that carry propShowGlobal remain.
OptDescStyle fullStyle(bool global) { return {td::text(","), true, global}; }
}  // namespace

Described optDesc(const ParserPrefs& p, const OptDescStyle& s, ArgumentReachability, const Option& o) {
  auto names = optionNames(o.optMain);
  std::sort(names.begin(), names.end());
  DocChunk meta = stringChunk(o.optMetaVar());
  std::vector<Doc> parts;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) parts.push_back(s.descSep);
    parts.push_back(td::text(showOption(names[i])));
  }
  DocChunk nameChunk = listToChunk(parts);
  DocChunk desc;
  // The metavariable is printed right behind the last name, so that name alone decides on the
  // equals sign, as in -o|--output=FILE. Without a metavariable or any name the spaced form is
  // used, which adds no space beside an empty chunk.
  if (p.prefHelpLongEquals && !meta.isEmpty() && !names.empty() && isLongName(names.back()))
    desc = nameChunk + stringChunk("=") + meta;
  else
    desc = spacedChunk(nameChunk, meta);
  bool shown;
  // The global test comes first and overrules visibility. After it, Hidden follows the style,
  // Visible is shown, and any other visibility is left out of both styles.
  if (s.descGlobal && !o.optProps.propShowGlobal) shown = false;
  else if (o.optVisibility() == OptVisibility::Hidden) shown = s.descHidden;
  else shown = o.optVisibility() == OptVisibility::Visible;
  DocChunk c = shown ? desc : DocChunk();
  // The modifier runs through map, so it can restyle a shown description but cannot bring back one
  // emptied above.
  if (o.optDescMod()) c = c.map(o.optDescMod());
  // Several names joined by a bar would blend with a surrounding alternative, so they need
  // parentheses most; a bare metavariable never does.
  Parenthetic r = names.empty()       ? Parenthetic::NeverRequired
                  : names.size() == 1 ? Parenthetic::MaybeRequired
                                      : Parenthetic::AlwaysRequired;
  return {c, r};
}

// A default wins over the threshold: brackets already enclose the text, so -a|--all becomes
// [-a|--all] and not [(-a|--all)]. Otherwise parentheses appear only when the need is strictly
// above the threshold.
DocChunk wrapBeyond(AltNodeType k, Parenthetic threshold, const Described& d) {
  if (k == AltNodeType::MarkDefault) return enclose(d.first, '[', ']');
  if (d.second > threshold) return enclose(d.first, '(', ')');
  return d.first;
}

// Works bottom up: each node joins its children's chunks and reports how much the result still
// needs parentheses, which the parent weighs with wrapBeyond. Empty children drop out of every
// join.
Described foldTree(const ParserPrefs& p, const OptTree<Described>& t) {
  using Tree = OptTree<Described>;
  switch (t.kind) {
    case Tree::Leaf: return *t.leaf;
    case Tree::MultNode: {
      DocChunk out;
      for (auto it = t.children.rbegin(); it != t.children.rend(); ++it)
        out = softChunk(wrapBeyond(AltNodeType::NoDefault, Parenthetic::MaybeRequired, foldTree(p, *it)), out);
      return {out, t.children.size() == 1 ? Parenthetic::NeverRequired : Parenthetic::MaybeRequired};
    }
    // Example: leaves -a and -b give (-a | -b), or [-a | -b] under MarkDefault.
    case Tree::AltNode: {
      std::vector<Described> parts;
      for (auto& c : t.children) {
        auto d = foldTree(p, c);
        // Children with nothing to show are dropped before counting, so an alternative with one
        // visible branch is treated as that branch alone and gets no bar.
        if (!d.first.isEmpty()) parts.push_back(std::move(d));
      }
      Described joined;
      if (parts.size() == 1) {
        joined = parts[0];
      } else {
        DocChunk out;
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
          out = chunked([](const Doc& x, const Doc& y) { return altSep(x, y); },
                        wrapBeyond(AltNodeType::NoDefault, Parenthetic::MaybeRequired, *it), out);
        joined = {out, Parenthetic::AlwaysRequired};
      }
      DocChunk c = wrapBeyond(t.altType, Parenthetic::MaybeRequired, joined).map(groupOrNestLine);
      // Any enclosing needed was done just above, so parents must not add a second pair.
      return {c, Parenthetic::NeverRequired};
    }
    case Tree::BindNode: {
      // The lowest threshold is used because the suffix has to cover the whole item: with a suffix
      // of "..." a single-name option becomes (-x ARG)... while a bare FILE stays FILE...
      DocChunk c = wrapBeyond(AltNodeType::NoDefault, Parenthetic::NeverRequired, foldTree(p, t.children[0]));
      if (!c.isEmpty()) c = c + stringChunk(p.prefMultiSuffix);
      return {c, Parenthetic::NeverRequired};
    }
  }
  return {};
}

DocChunk briefDesc_(bool showOptional, const ParserPrefs& p, const NodeP& parser) {
  auto style = briefStyle();
  // Leaves are described first and the tree filtered afterwards, so optional parts are removed by
  // structure before foldTree adds brackets or bars.
  auto tree = treeMapParser([&](ArgumentReachability r, const Option& o) { return optDesc(p, style, r, o); }, parser);
  if (!showOptional) tree = filterOptional(tree);
  return wrapBeyond(AltNodeType::NoDefault, Parenthetic::MaybeRequired, foldTree(p, tree));
}
DocChunk briefDesc(const ParserPrefs& p, const NodeP& parser) { return briefDesc_(true, p, parser); }
DocChunk missingDesc(const ParserPrefs& p, const NodeP& parser) { return briefDesc_(false, p, parser); }

Doc parserUsage(const ParserPrefs& p, const NodeP& parser, const std::string& progName) {
  // The description hangs at the column where it starts if that is at most 35, and otherwise moves
  // to a new line indented by 9. A 10-character program name puts it at column 18; a 30-character
  // one reaches 38 and causes the break.
  return td::group(td::hsep({td::text("Usage:"), td::text(progName),
                             hangAtIfOver(9, 35, extractChunk(briefDesc(p, parser)))}));
}

DocChunk optionsDesc(bool global, const ParserPrefs& p, const NodeP& parser) {
  auto style = fullStyle(global);
  // mapParser yields one result per option, so options without a row return nullopt and are
  // filtered out below. An option needs both a visible name and help text to be listed.
  auto rows = mapParser([&](ArgumentReachability r, const Option& o) -> std::optional<std::pair<Doc, Doc>> {
    DocChunk names = optDesc(p, style, r, o).first;
    if (names.isEmpty() || o.optHelp().isEmpty()) return std::nullopt;
    DocChunk note;
    if (o.optShowDefault())
      note = DocChunk(td::character('(') + td::spaced(td::text("default:"), td::text(*o.optShowDefault())) +
                      td::character(')'));
    return std::pair<Doc, Doc>(*names.unChunk, td::align(extractChunk(softChunk(o.optHelp(), note))));
  }, parser);
  std::vector<std::pair<Doc, Doc>> table;
  for (auto& r : rows)
    if (r) table.push_back(*r);
  return tabulate(p.prefTabulateFill, table);
}
DocChunk fullDesc(const ParserPrefs& p, const NodeP& parser) { return optionsDesc(false, p, parser); }
DocChunk globalDesc(const ParserPrefs& p, const NodeP& parser) { return optionsDesc(true, p, parser); }

// Returns one entry per option, not per command: an option that is no command reader yields an
// empty table with no group, which parserHelp lets vanish.
std::vector<std::pair<std::optional<std::string>, DocChunk>> cmdDesc(const ParserPrefs& p, const NodeP& parser) {
  return mapParser([&](ArgumentReachability, const Option& o) -> std::pair<std::optional<std::string>, DocChunk> {
    const OptReader& r = o.optMain;
    if (r.kind != OptReader::CmdReader) return {std::nullopt, DocChunk()};
    std::vector<std::pair<Doc, Doc>> rows;
    // Rows run from the back of the stored list, so the name stored last is listed first.
    for (auto it = r.commands.rbegin(); it != r.commands.rend(); ++it) {
      InfoP i = r.lookup ? r.lookup(*it) : nullptr;
      // A name whose lookup is unset or finds nothing gets no row.
      if (i) rows.emplace_back(td::text(*it), td::align(extractChunk(i->infoProgDesc)));
    }
    return {r.group, tabulate(p.prefTabulateFill, rows)};
  }, parser);
}

ParserHelp parserHelp(const ParserPrefs& p, const NodeP& parser) {
  std::vector<DocChunk> sections;
  DocChunk opts = fullDesc(p, parser);
  // The title is added inside map, so it disappears together with an empty table; the command and
  // global sections rely on the same.
  sections.push_back(opts.map([](const Doc& d) { return td::above(td::text("Available options:"), d); }));
  auto entries = cmdDesc(p, parser);
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t j = i;
    std::vector<DocChunk> tables;
    while (j < entries.size() && entries[j].first == entries[i].first) tables.push_back(entries[j++].second);
    std::string title = entries[i].first ? *entries[i].first : "Available commands:";
    sections.push_back(vcatChunks(tables).map([&](const Doc& d) { return td::above(td::text(title), d); }));
    i = j;
  }
  return bodyHelp(vsepChunks(sections));
}

ParserHelp parserGlobals(const ParserPrefs& p, const NodeP& parser) {
  return globalsHelp(globalDesc(p, parser).map([](const Doc& d) { return td::above(td::text("Global options:"), d); }));
}

}  // namespace flagwise
