#pragma once
// Command-line option parsing: every public module of the library.

#include "Flagwise/Arrows.hpp"
#include "Flagwise/BashCompletion.hpp"
#include "Flagwise/Builder.hpp"
#include "Flagwise/Builder/Completer.hpp"
#include "Flagwise/Common.hpp"
#include "Flagwise/Extra.hpp"
#include "Flagwise/Help/Chunk.hpp"
#include "Flagwise/Help/Core.hpp"
#include "Flagwise/Help/Levenshtein.hpp"
#include "Flagwise/Help/Pretty.hpp"
#include "Flagwise/Help/Types.hpp"
#include "Flagwise/NonEmpty.hpp"
#include "Flagwise/Types.hpp"
