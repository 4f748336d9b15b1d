// How a crash reaches the program, on either system: a signal, or on
// Windows a structured exception; and ending the process at once, as a
// crash report must, with nothing else run on the way out.
#pragma once

#include <cstddef>

namespace standin {

enum class CrashCause { kSignal, kException };

// How a memory fault touched its address, where the system says.
enum class CrashAccess { kUnknown, kRead, kWrite };

struct Crash {
  CrashCause mCause = CrashCause::kSignal;
  unsigned long mCode = 0;         // the signal number or exception code
  const void *mAddress = nullptr;  // a memory fault's address, else null
  CrashAccess mAccess = CrashAccess::kUnknown;
  bool mStackOverflow = false;  // the thread ran out of stack
};

// Called on the crashing thread with what the system told; it writes its
// report and ends the process (WriteAndEndProcess).
using CrashAction = void (*)(const Crash &crash) noexcept;

// Whether a fault is to be taken as a crash at once, before any handler of
// the code it struck sees it: on Windows a DLL's load-time and unload code
// runs inside the loader's own handler, which takes a crash there for a
// failed load, or for nothing at all. Safe on any thread, at any time.
using CrashAtOnce = bool (*)() noexcept;

// From now on a crash calls action: SIGSEGV, SIGBUS, SIGILL, SIGFPE and
// SIGABRT, on a stack of its own so that a stack overflow is reported too
// (a fault beside the stack pointer is one); on Windows any exception
// nothing handled, and SIGABRT, and at once a stack overflow (with stack
// kept back on the calling thread for the report) and a fault of the
// system's kind (an access violation, a breakpoint, not a C++ exception)
// while atOnce says so.
void RunOnCrash(CrashAction action, CrashAtOnce atOnce = nullptr);

// A signal whose default ends the process, as it came: sent by this very
// process (raise, a kill of its own id) or made by a timer, where the
// system tells; on Windows, where it does not, the handler runs on the
// thread that raised it (and Ctrl-C on a thread of the system's own).
struct RaisedSignal {
  int mSignal = 0;
  bool mFromThisProcess = false;
  bool mFromTimer = false;
  bool mOnRaisingThread = false;
};
using RaisedAction = void (*)(const RaisedSignal &raised) noexcept;

// From now on the signals whose default ends the process (SIGTERM, SIGINT;
// on POSIX systems also SIGHUP, SIGQUIT, SIGALRM, SIGPIPE, SIGUSR1,
// SIGUSR2, SIGVTALRM, SIGPROF) reach action first; when it returns, the
// signal gets its default back and is raised again, so that it keeps its
// meaning. Only over the default: a signal the program was started
// ignoring stays ignored (a job in the background, nohup).
void RunOnRaisedSignals(RaisedAction action);

// Writes the bytes to the descriptor in one write and ends the process with
// status at once: no exit handlers, no flush of the C library's streams,
// and never through an _exit a module may have put in place of the
// system's. Allocates nothing, safe in a signal handler.
[[noreturn]] void WriteAndEndProcess(int descriptor, const char *bytes, std::size_t size,
                                     int status) noexcept;

// The same without the write.
[[noreturn]] void EndProcessNow(int status) noexcept;

}  // namespace standin
