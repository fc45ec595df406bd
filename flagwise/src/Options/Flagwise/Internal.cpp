// The parser monad's steps out of line: failures, exits, missing arguments,
// entering and leaving subcommand contexts, and running a value reader.
#include "Internal.hpp"

namespace flagwise::internal {

// Out of line: GCC 12 sees the inlined variant assignment as reading an
// uninitialised index.
bool MonadP::errorP(ParseError e) {
  stop_.emplace(std::move(e));
  return false;
}
void MonadP::end(ComplEnd e) { stop_.emplace(std::move(e)); }

std::optional<CompletionEnd> completionEnd(const MonadP& m) {
  const ComplEnd* e = m.stop() ? std::get_if<ComplEnd>(&*m.stop()) : nullptr;
  if (!e) return std::nullopt;
  if (e->atOption) return CompletionEnd(std::in_place_index<1>, e->completer);
  return CompletionEnd(std::in_place_index<0>, e->parser, e->policy);
}

void P::enterContext(const std::string& name, const InfoP& info) {
  contexts.insert(contexts.begin(), Context{name, info});
}
void P::exitContext() {
  if (!contexts.empty()) contexts.erase(contexts.begin());
}
bool P::missingArgP(const ParseError& e, const Completer&) { return errorP(e); }
std::optional<Val> P::exitP(IsCmdStart s, ArgPolicy, const NodeP& p, std::optional<Val> r) {
  if (r) return r;
  errorP(MissingError(s, SomeParser{p}));
  return std::nullopt;
}

bool Completion::missingArgP(const ParseError&, const Completer& c) {
  end(ComplEnd{true, c, {}, ArgPolicy::Intersperse});
  return false;
}
std::optional<Val> Completion::exitP(IsCmdStart, ArgPolicy a, const NodeP& p, std::optional<Val>) {
  end(ComplEnd{false, {}, SomeParser{p}, a});
  return std::nullopt;
}

std::vector<std::string> contextNames(const std::vector<Context>& cs) {
  std::vector<std::string> out;
  for (auto it = cs.rbegin(); it != cs.rend(); ++it) out.push_back(it->name);
  return out;
}

std::optional<Val> runReadM(MonadP& m, const ReadM<Val>& r, const std::string& w) {
  auto x = r(w);
  if (x.isLeft()) {
    m.errorP(x.left());
    return std::nullopt;
  }
  return std::move(x).right();
}

}  // namespace flagwise::internal
