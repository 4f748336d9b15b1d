#include "Crash.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Commands.h"
#include "CrashText.h"
#include "Guarded.h"
#include "ModuleCall.h"
#include "Output.h"
#include "Progress.h"
#include "Signals.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <ucontext.h>
#include <unistd.h>
#endif

namespace standin {

namespace {

// Outside any handler the fault is the stand-in host's own.
const char *Whose() noexcept {
  return CurrentModuleCall() != nullptr ? "standin: the module crashed: " : "standin: crashed: ";
}

// A write (or read) that met the closed page after a buffer the host
// handed the module: named with the buffer, how far past its end, and the
// handler. verb is "wrote", "read", or "reached" where the system does not
// say which.
[[noreturn]] void ReportGuardHit(const GuardHit &hit, const char *verb) noexcept {
  CrashText text;
  text.Add("standin: the module ");
  text.Add(verb);
  text.Add(" past the end of ");
  text.Add(hit.mWhat);
  text.Add(" (");
  text.AddNumber(hit.mSize, 10);
  text.Add(hit.mSize == 1 ? " byte)" : " bytes)");
  if (const char *handler = CurrentModuleCall()) {
    text.Add(" in ");
    text.Add(handler);
  }
  text.Add(": stopped at byte ");
  text.AddNumber(hit.mPast, 10);
  text.Add(" past it\n");
  text.WriteAndExit();
}

// Whether a fault at address is the module's reach into a guard page.
void ReportIfGuardHit(const void *address, const char *verb) noexcept {
  GuardHit hit;
  if (CurrentModuleCall() != nullptr && GuardPageHit(address, hit)) {
    ReportGuardHit(hit, verb);
  }
}

[[noreturn]] void OnSignal(int signal) noexcept {
  CrashText text;
  text.Add(Whose());
  text.Add("signal ");
  text.AddNumber(static_cast<unsigned long>(signal), 10);
  if (const char *description = SignalDescription(signal)) {
    text.Add(" (");
    text.Add(description);
    text.Add(")");
  }
  text.AddWhere();
  text.WriteAndExit();
}

#if defined(_WIN32)
LONG WINAPI OnException(EXCEPTION_POINTERS *exception) {
  const EXCEPTION_RECORD &record = *exception->ExceptionRecord;
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
    const ULONG_PTR kind = record.ExceptionInformation[0];
    ReportIfGuardHit(reinterpret_cast<const void *>(record.ExceptionInformation[1]),
                     kind == 1 ? "wrote" : (kind == 0 ? "read" : "reached"));
  }
  CrashText text;
  text.Add(Whose());
  text.Add("exception 0x");
  text.AddNumber(exception->ExceptionRecord->ExceptionCode, 16);
  text.AddWhere();
  text.WriteAndExit();
}
#else
// Whether the faulting access was a write, where the processor says so.
const char *AccessVerb(const void *context) noexcept {
#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
  const auto &registers = static_cast<const ucontext_t *>(context)->uc_mcontext.gregs;
  return (registers[REG_ERR] & 2) != 0 ? "wrote" : "read";
#else
  (void)context;
  return "reached";
#endif
}

void OnFault(int signal, siginfo_t *info, void *context) noexcept {
  if (signal == SIGSEGV || signal == SIGBUS) {
    ReportIfGuardHit(info->si_addr, AccessVerb(context));
  }
  OnSignal(signal);
}
#endif

// Signals whose default ends the process, which a module may send this
// process (raise, kill of its own id, a write to a closed pipe, a timer).
#if defined(_WIN32)
constexpr int kRaisedSignals[] = {SIGTERM, SIGINT};
#else
constexpr int kRaisedSignals[] = {SIGTERM, SIGINT,  SIGHUP,  SIGQUIT,   SIGALRM,
                                  SIGPIPE, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};
#endif

// "standin: the module raised signal 15 (Terminated) in ApplyInputValue".
[[noreturn]] void ReportRaised(int signal, const char *handler) noexcept {
  CrashText text;
  text.Add(handler != nullptr ? "standin: the module raised signal "
                              : "standin: a timer the module set raised signal ");
  text.AddNumber(static_cast<unsigned long>(signal), 10);
  if (const char *description = SignalDescription(signal)) {
    text.Add(" (");
    text.Add(description);
    text.Add(")");
  }
  text.AddWhere(handler);
  text.WriteAndExit();
}

// The signal keeps its meaning: the default, as if nothing had caught it.
void PassOn(int signal) noexcept {
  std::signal(signal, SIG_DFL);
  raise(signal);
}

#if defined(_WIN32)
// raise() runs the handler on the thread that called it; Ctrl-C comes on a
// thread of the system's own.
void OnRaised(int signal) noexcept {
  if (InModuleCallOnThisThread() && !CurrentModuleActivity().mInService) {
    ReportRaised(signal, CurrentModuleCall());
  }
  PassOn(signal);
}
#else
// Sent by this process while a handler runs (and the host is not answering
// a service, whose writes are the program's), or made by a timer, which the
// program never sets: the module's. Anything else (a user's Ctrl-C, a kill
// from another process) keeps its meaning.
void OnRaised(int signal, siginfo_t *info, void * /*context*/) noexcept {
  const bool sentHere =
      (info->si_code == SI_USER || info->si_code == SI_TKILL || info->si_code == SI_QUEUE) &&
      info->si_pid == getpid();
  const bool timer = info->si_code == SI_TIMER ||
                     (info->si_code == SI_KERNEL &&
                      (signal == SIGALRM || signal == SIGVTALRM || signal == SIGPROF));
  const ModuleActivity activity = CurrentModuleActivity();
  if (sentHere && activity.mHandler != nullptr && !activity.mInService) {
    ReportRaised(signal, activity.mHandler);
  }
  if (timer) {
    ReportRaised(signal, activity.mHandler);
  }
  PassOn(signal);
}
#endif

// Only over the default: a signal the program was started ignoring stays
// ignored (a job in the background, nohup).
void CatchRaisedSignals() {
  for (const int signal : kRaisedSignals) {
#if defined(_WIN32)
    if (std::signal(signal, OnRaised) == SIG_IGN) {
      std::signal(signal, SIG_IGN);
    }
#else
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL) {
      continue;
    }
    struct sigaction action {};
    action.sa_sigaction = OnRaised;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
#endif
  }
}

// A fault of the module the host saw after a call: named, exit status 2.
void OnModuleFault(const std::string &fault) {
  CrashText text;
  text.Add("standin: the module ");
  text.Add(fault.c_str());
  text.Add("\n");
  text.WriteAndExit();
}

// Out of memory: the message is written without asking for more.
void OnOutOfMemory() noexcept {
  CrashText text;
  text.Add("standin: out of memory\n");
  text.WriteAndExit();
}

// Whether the program has reached its end.
std::atomic<bool> sEnded{false};

// The process is ending before the program's end: the module's doing when
// a handler is under way; exit status 2 whatever it asked for.
[[noreturn]] void ReportEnd(bool statusKnown, int status) noexcept {
  CrashText text;
  const char *handler = CurrentModuleCall();
  text.Add(handler != nullptr ? "standin: the module ended the process"
                              : "standin: the process was ended");
  if (statusKnown) {
    text.Add(" (status ");
    text.AddNumber(static_cast<unsigned long>(status & 0xFF), 10);
    text.Add(")");
  }
  if (handler == nullptr) {
    text.Add(" before standin finished");
  }
  text.AddWhere(handler);
  text.WriteAndExit();
}

#if defined(__GLIBC__)
void OnExit(int status, void * /*unused*/) {
  if (!sEnded.load()) {
    ReportEnd(true, status);
  }
}
#else
void OnExit() {
  if (!sEnded.load()) {
    ReportEnd(false, 0);
  }
}
#endif

}  // namespace

void ReportEarlyEnds() {
#if defined(__GLIBC__)
  on_exit(OnExit, nullptr);
#else
  std::atexit(OnExit);
#endif
}

void ReachedTheEnd() noexcept {
  sEnded = true;
}

void ReportOutOfMemory() {
  std::set_new_handler(OnOutOfMemory);
}

void ReportModuleFaults() {
  ReportModuleFaultsWith(OnModuleFault);
}

void ReportCrashes() {
  CatchRaisedSignals();
#if defined(_WIN32)
  SetUnhandledExceptionFilter(OnException);
  std::signal(SIGABRT, OnSignal);
#else
  // Its own stack, so that a stack overflow can be reported too.
  static char alternate[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternate;
  stack.ss_size = sizeof alternate;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
    sigaction(signal, &action, nullptr);
  }
#endif
}

}  // namespace standin

#if defined(TARVOCK_CATCH_EXIT)
// A module that calls _exit or _Exit reaches these rather than the C
// library's: inside a handler the end is the module's, and said so;
// elsewhere (a worker whose parent has gone, a child before exec) the
// process ends as asked.
// Visible by default, as the build hides every symbol: otherwise the
// linker cannot export them to the module (clang hides both, g++ _exit).
extern "C" __attribute__((visibility("default"))) void _exit(int status) {
  if (standin::InModuleCallOnThisThread() && !standin::sEnded.load()) {
    standin::ReportEnd(true, status);
  }
  standin::EndProcess(status);
}

extern "C" __attribute__((visibility("default"))) void _Exit(int status) noexcept {
  _exit(status);
}
#endif
