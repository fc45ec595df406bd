#pragma once
// Ready-made completers: from a list, from an action, and from bash's compgen.

#include "../Types.hpp"

#include <platform/core/export.hpp>

#include <functional>
#include <string>
#include <vector>

namespace flagwise {

FLAGWISE_API Completer listIOCompleter(std::function<std::vector<std::string>()> action);
FLAGWISE_API Completer listCompleter(std::vector<std::string> xs);
// The lines `bash -c "compgen -A <action> -- <quoted word>"` prints.
FLAGWISE_API Completer bashCompleter(std::string action);
// The word as typed, with the user's quoting removed, as one single-quoted word.
FLAGWISE_API std::string quoteCompgenWord(const std::string& w);

}  // namespace flagwise
