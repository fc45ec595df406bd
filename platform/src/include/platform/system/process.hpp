#pragma once
// The process services a command-line program needs: its argument words and
// name, writing to standard output and error, asking a terminal for its
// width, ending with a status, and running one program with arguments while
// capturing its standard output.
// Compiled into platform_impl and used behind the libraries' own functions:
// no library exports it, so this header is the compiled layer's own and is
// not installed.

#include <optional>
#include <string>
#include <vector>

namespace platform::process {

// The argument words without the program name.
std::vector<std::string> argumentWords();
// The name by which the program was started (its last path component).
std::string programName();
void writeOut(const std::string& s);
void writeErr(const std::string& s);
// Whether the file descriptor is a terminal device.
bool isTerminal(int fd);
// The width in columns of the terminal on the file descriptor (0 when the
// terminal reports none), or nothing when it is no terminal or the query
// fails.
std::optional<long long> terminalColumns(int fd);
// Ends the process. A status outside 1..255 for a failure would read as
// success or wrap: callers pass the status as they mean it.
[[noreturn]] void exitWith(int status);
// Runs `program` (looked up on PATH) with `args`; standard input gets
// nothing, standard error is inherited. The captured standard output, or
// nothing when it could not start, reading failed or it exited non-zero.
std::optional<std::string> runCapture(const std::string& program, const std::vector<std::string>& args);

}  // namespace platform::process
