#pragma once
// Forwarding header: this header lives in <platform/text/bereader.hpp>;
// the old path keeps working.
#include <platform/text/bereader.hpp>
