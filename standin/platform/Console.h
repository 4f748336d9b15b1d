// The program's command line, its standard streams and the terminal they
// may be: what differs between the systems in how a program talks to its
// user.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace standin {

// The arguments in UTF-8. On Windows the narrow ones are in the ANSI code
// page, which loses every character it cannot show: they are taken from the
// wide command line instead.
std::vector<std::string> ProgramArguments(int argc, char **argv);

// Standard output and error written byte for byte: on Windows no CR is
// added before each line feed.
void UseBinaryStandardStreams();

// One write of up to size bytes to a descriptor, as the system answers it:
// how many were written, or negative with errno set. A pipe whose reader
// has gone is EPIPE on every system. The bytes are UTF-8: to a file or a
// pipe they go as they are; to a Windows console, which would read them in
// its own code page, as UTF-16 (a character one write cuts short is held
// for the next). Allocates nothing, safe in a signal handler.
long long WriteToDescriptor(int descriptor, const char *bytes, std::size_t size) noexcept;

// Whether standard error is a terminal (on Windows a console), and its columns as they are now (it
// may be resized while the program runs); 80 when the system does not say.
bool ErrorIsTerminal();
std::size_t TerminalColumns();

// While on, an interrupt (Ctrl-C; on POSIX systems also a closed terminal,
// SIGTERM and SIGQUIT) first calls action, and then ends the program as it
// would have without it. An interrupt the program ignores (a job in the
// background, nohup) stays ignored. One action at a time.
using InterruptAction = void (*)() noexcept;
void RunOnInterrupt(InterruptAction action, bool on);

}  // namespace standin
