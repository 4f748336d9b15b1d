#include "Crash.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "Commands.h"
#include "CrashText.h"
#include "Crashes.h"
#include "Descendants.h"
#include "Guarded.h"
#include "ModuleCall.h"
#include "Output.h"
#include "ProcessEnd.h"
#include "Role.h"
#include "Progress.h"
#include "Signals.h"

namespace standin {

namespace {

// Outside any handler the fault is the stand-in host's own.
const char *Whose() noexcept {
  return CurrentModuleCall() != nullptr ? "the module crashed: " : "crashed: ";
}

// A write (or read) that met the closed page after a buffer the host
// handed the module: named with the buffer, how far past its end, and the
// handler. verb is "wrote", "read", or "reached" where the system does not
// say which.
[[noreturn]] void ReportGuardHit(const GuardHit &hit, const char *verb) noexcept {
  CrashText text;
  text.BeginFailure();
  text.Add("the module ");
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

// "signal 11 (Segmentation fault)" or "exception 0xC0000005", and where; a
// reach into a closed page after a buffer the host handed the module is
// named as such.
[[noreturn]] void OnCrash(const Crash &crash) noexcept {
  if (crash.mAddress != nullptr) {
    ReportIfGuardHit(crash.mAddress, crash.mAccess == CrashAccess::kWrite  ? "wrote"
                                     : crash.mAccess == CrashAccess::kRead ? "read"
                                                                           : "reached");
  }
  CrashText text;
  text.BeginFailure();
  text.Add(Whose());
  if (crash.mStackOverflow) {
    text.Add("stack overflow");
  } else if (crash.mCause == CrashCause::kException) {
    text.Add("exception 0x");
    text.AddNumber(crash.mCode, 16);
  } else {
    text.Add("signal ");
    text.AddNumber(crash.mCode, 10);
    if (const char *description = SignalDescription(static_cast<int>(crash.mCode))) {
      text.Add(" (");
      text.Add(description);
      text.Add(")");
    }
  }
  text.AddWhere();
  text.WriteAndExit();
}

// The module's load-time and unload code: on Windows it runs inside the
// loader's handler, which would take a crash there for a failed load, or
// let it pass unseen.
bool InLoadOrUnload() noexcept {
  const char *handler = CurrentModuleCall();
  return handler != nullptr &&
         (std::strcmp(handler, kLoadTimeCode) == 0 || std::strcmp(handler, kUnloadCode) == 0);
}

// A C++ exception the module let out of a handler (where the host calls it
// from a noexcept frame) or of GetActorInfo ends here, named as the host
// names one it catches; any other std::terminate is the program's own and
// aborts as before.
[[noreturn]] void OnTerminate() noexcept {
  if (CurrentModuleCall() == nullptr) {
    std::abort();
  }
  CrashText text;
  text.BeginFailure();
  text.Add("the module threw a C++ exception out of ");
  text.Add(CurrentModuleCall());
  text.Add("\n");
  text.WriteAndExit();
}

// "standin: the module raised signal 15 (Terminated) in ApplyInputValue".
[[noreturn]] void ReportRaised(int signal, const char *handler) noexcept {
  CrashText text;
  text.BeginFailure();
  text.Add(handler != nullptr ? "the module raised signal "
                              : "a timer the module set raised signal ");
  text.AddNumber(static_cast<unsigned long>(signal), 10);
  if (const char *description = SignalDescription(signal)) {
    text.Add(" (");
    text.Add(description);
    text.Add(")");
  }
  text.AddWhere(handler);
  text.WriteAndExit();
}

// Sent by this process while a handler runs (and the host is not answering
// a service, whose writes are the program's), or made by a timer, which the
// program never sets: the module's. Anything else (a user's Ctrl-C, a kill
// from another process) keeps its meaning. Where the handler runs on the
// raising thread, that thread's own module call tells.
void OnRaised(const RaisedSignal &raised) noexcept {
  const ModuleActivity activity = CurrentModuleActivity();
  if (raised.mOnRaisingThread) {
    if (InModuleCallOnThisThread() && !activity.mInService) {
      ReportRaised(raised.mSignal, CurrentModuleCall());
    }
  } else if ((raised.mFromThisProcess && activity.mHandler != nullptr && !activity.mInService) ||
             raised.mFromTimer) {
    ReportRaised(raised.mSignal, activity.mHandler);
  }
  // The signal keeps its meaning and ends the process: what the module
  // started ends first.
  EndDescendants();
}

// A fault of the module the host saw after a call: named, exit status 2.
void OnModuleFault(const std::string &fault) {
  CrashText text;
  text.BeginFailure();
  text.Add("the module ");
  text.Add(fault.c_str());
  text.Add("\n");
  text.WriteAndExit();
}

// Out of memory: the message is written without asking for more.
void OnOutOfMemory() noexcept {
  CrashText text;
  text.BeginFailure();
  text.Add("out of memory\n");
  text.WriteAndExit();
}

// The process is ending before the program's end: the module's doing when
// a handler is under way; exit status 2 whatever it asked for.
[[noreturn]] void ReportEnd(bool statusKnown, int status) noexcept {
  CrashText text;
  const char *handler = CurrentModuleCall();
  text.BeginFailure();
  text.Add(handler != nullptr ? "the module ended the process" : "the process was ended");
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
  if (!ProcessRole::Finished()) {
    ReportEnd(true, status);
  }
}
#else
void OnExit() {
  if (!ProcessRole::Finished()) {
    ReportEnd(false, 0);
  }
}
#endif

// An end the C library's exit handlers never see (ExitProcess on Windows).
void OnSystemEnd() noexcept {
  if (!ProcessRole::Finished()) {
    ReportEnd(false, 0);
  }
}

// The thread that calls the handlers ends alone (ExitThread on Windows):
// in a handler, the module ended it.
void OnThreadEnd() noexcept {
  if (InModuleCallOnThisThread() && !ProcessRole::Finished()) {
    CrashText text;
    text.BeginFailure();
    text.Add("the module ended the thread it was called on");
    text.AddWhere(CurrentModuleCall());
    text.WriteAndExit();
  }
}

}  // namespace

void ReportEarlyEnds() {
#if defined(__GLIBC__)
  on_exit(OnExit, nullptr);
#else
  std::atexit(OnExit);
#endif
  RunOnProcessEnd(OnSystemEnd, OnThreadEnd);
}

void ReportOutOfMemory() {
  std::set_new_handler(OnOutOfMemory);
}

void ReportModuleFaults() {
  ReportModuleFaultsWith(OnModuleFault);
}

void ReportCrashes() {
  RunOnRaisedSignals(OnRaised);
  RunOnCrash(OnCrash, InLoadOrUnload);
  std::set_terminate(OnTerminate);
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
  if (standin::InModuleCallOnThisThread() && !standin::ProcessRole::Finished()) {
    standin::ReportEnd(true, status);
  }
  standin::EndProcessNow(status);
}

extern "C" __attribute__((visibility("default"))) void _Exit(int status) noexcept {
  _exit(status);
}
#endif
