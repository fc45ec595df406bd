#pragma once
// Document layout: the document algebra, layout algorithms and renderers.

#include <platform/export.hpp>

namespace galleyset {}
