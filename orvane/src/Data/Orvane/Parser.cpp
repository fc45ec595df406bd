// The public parser module only re-exports the value parsers.
#include <Data/Orvane/Parser.hpp>
