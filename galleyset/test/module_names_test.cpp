// The older module names reach the same operations.
#include <Data/Text/Galleyset/Doc.hpp>
#include <Data/Text/Galleyset/Doc/Internal.hpp>
#include <Data/Text/Galleyset/Doc/Internal/Debug.hpp>
#include <Data/Text/Galleyset/Doc/Render/String.hpp>
#include <Data/Text/Galleyset/Doc/Render/Text.hpp>
#include <Data/Text/Galleyset/Doc/Render/Tutorials/StackMachineTutorial.hpp>
#include <Data/Text/Galleyset/Doc/Render/Tutorials/TreeRenderingTutorial.hpp>
#include <Data/Text/Galleyset/Doc/Render/Util/Panic.hpp>
#include <Data/Text/Galleyset/Doc/Render/Util/SimpleDocTree.hpp>
#include <Data/Text/Galleyset/Doc/Render/Util/StackMachine.hpp>
#include <Data/Text/Galleyset/Doc/Symbols/Ascii.hpp>
#include <Data/Text/Galleyset/Doc/Symbols/Unicode.hpp>
#include <Data/Text/Galleyset/Doc/Util.hpp>

#include <gtest/gtest.h>

// Includes the older header paths side by side, so the build shows that they coexist, then puts
// one parenthesised document through layout and string rendering. The operations are called
// through the galleyset namespace, and the expected "(x)" shows that parens, layoutPretty and
// renderString are reachable from these headers.
TEST(ModuleNames, OlderNamesRenderTheSameDocument) {
  const galleyset::Doc<> d = galleyset::parens(galleyset::Doc<>("x"));
  EXPECT_EQ(galleyset::renderString(galleyset::layoutPretty(galleyset::defaultLayoutOptions, d)), "(x)");
}
