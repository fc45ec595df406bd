#pragma once
// JSON values, parsing, encoding and typed decoding: the library's public
// modules in one header.
//
//   orvane::Value v = orvane::object({{"a", orvane::Bool(true)}});
//   platform::show(v);   // Object (fromList [("a",Bool True)])

#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/KeyMap.hpp>
#include <Data/Orvane/Parser.hpp>
#include <Data/Orvane/Types/Internal.hpp>

#include <platform/export.hpp>
