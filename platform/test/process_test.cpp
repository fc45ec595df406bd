/*
 * Checks that terminalColumns yields an empty optional for a descriptor without a terminal and the
 * exact width for one with it. The width is set through one end of a pseudo-terminal and read back
 * through both, since they share one window size.
 */
#include <platform/system/process.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace {

using platform::process::terminalColumns;

TEST(TerminalColumns, NothingForADescriptorThatIsNoTerminal) {
  const int fd = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(terminalColumns(fd).has_value());
  ::close(fd);
  EXPECT_FALSE(terminalColumns(-1).has_value());
}

// The width is read from the descriptor asked about, whatever descriptor 1 is.
TEST(TerminalColumns, ReadFromThePseudoTerminalAskedAbout) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminals";
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  // A width of 0 must come back as a present value, distinct from no terminal; 65535 is the
  // largest ws_col can hold.
  for (unsigned short cols : {static_cast<unsigned short>(17), static_cast<unsigned short>(0),
                              static_cast<unsigned short>(65535)}) {
    struct winsize ws {};
    ws.ws_row = 24;
    ws.ws_col = cols;
    ASSERT_EQ(::ioctl(slave, TIOCSWINSZ, &ws), 0);
    EXPECT_EQ(terminalColumns(slave), std::optional<long long>(cols));
    EXPECT_EQ(terminalColumns(master), std::optional<long long>(cols));
  }
  ::close(slave);
  ::close(master);
}

}  // namespace
