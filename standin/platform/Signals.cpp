/*
 * Maps a signal number to a fixed English text by searching a constant table from its start. The
 * texts are string literals, so a lookup allocates nothing, takes no lock and changes no state,
 * and the pointer it gives stays valid while the program runs and must not be freed.
 */
#include "Signals.h"

#include <csignal>

namespace standin {

namespace {

struct Described {
  int mSignal;
  const char *mText;
};

// The C library's strsignal keeps its answer in a shared buffer and may
// translate it; these are its English texts.
constexpr Described kDescriptions[] = {
    {SIGSEGV, "Segmentation fault"},
    {SIGABRT, "Aborted"},
    {SIGILL, "Illegal instruction"},
    {SIGFPE, "Floating point exception"},
    {SIGTERM, "Terminated"},
    {SIGINT, "Interrupt"},
#if !defined(_WIN32)
    {SIGBUS, "Bus error"},
    {SIGKILL, "Killed"},
    {SIGPIPE, "Broken pipe"},
    {SIGTRAP, "Trace/breakpoint trap"},
    {SIGSYS, "Bad system call"},
    {SIGHUP, "Hangup"},
    {SIGQUIT, "Quit"},
    {SIGXCPU, "CPU time limit exceeded"},
    {SIGXFSZ, "File size limit exceeded"},
    {SIGALRM, "Alarm clock"},
    {SIGUSR1, "User defined signal 1"},
    {SIGUSR2, "User defined signal 2"},
    {SIGVTALRM, "Virtual timer expired"},
    {SIGPROF, "Profiling timer expired"},
    {SIGSTOP, "Stopped (signal)"},
    {SIGTSTP, "Stopped"},
    {SIGTTIN, "Stopped (tty input)"},
    {SIGTTOU, "Stopped (tty output)"},
#endif
};

}  // namespace

const char *SignalDescription(int signal) noexcept {
  for (const Described &described : kDescriptions) {
    if (described.mSignal == signal) {
      return described.mText;
    }
  }
  // Zero and numbers absent from this platform's table end here, so a caller must test for null
  // before printing the text.
  return nullptr;
}

}  // namespace standin
