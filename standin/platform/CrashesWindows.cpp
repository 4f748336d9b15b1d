#include "Crashes.h"

#include <atomic>
#include <csignal>

#include <io.h>
#include <windows.h>

#include "ExitStatus.h"

namespace standin {

namespace {

std::atomic<CrashAction> sAction{nullptr};
std::atomic<CrashAtOnce> sAtOnce{nullptr};

// Stack kept back on the thread that calls the module, for the report of
// its overflow: the system leaves too little of it past the guard page.
constexpr ULONG kStackKeptBack = 64 * 1024;

[[noreturn]] void Tell(const Crash &crash) noexcept {
  if (const CrashAction action = sAction.load()) {
    action(crash);
  }
  EndProcessNow(kExitError);
}

void OnSignal(int signal) {
  Crash crash;
  crash.mCode = static_cast<unsigned long>(signal);
  Tell(crash);
}

LONG WINAPI OnException(EXCEPTION_POINTERS *exception) {
  const EXCEPTION_RECORD &record = *exception->ExceptionRecord;
  Crash crash;
  crash.mCause = CrashCause::kException;
  crash.mCode = record.ExceptionCode;
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
    const ULONG_PTR kind = record.ExceptionInformation[0];
    crash.mAddress = reinterpret_cast<const void *>(record.ExceptionInformation[1]);
    crash.mAccess =
        kind == 1 ? CrashAccess::kWrite : (kind == 0 ? CrashAccess::kRead : CrashAccess::kUnknown);
  }
  crash.mStackOverflow = record.ExceptionCode == EXCEPTION_STACK_OVERFLOW;
  Tell(crash);
}

// A fault the system raises (error severity, not a program's own code such
// as a C++ exception's), or a breakpoint.
bool IsSystemFault(DWORD code) {
  return (code & 0xE0000000u) == 0xC0000000u || code == EXCEPTION_BREAKPOINT;
}

// Sees every exception first, before any frame's handler: a stack overflow
// is reported while there is stack left to do it (a handler further down
// would find none), and a fault while atOnce says so.
LONG WINAPI OnFirstChance(EXCEPTION_POINTERS *exception) {
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  const CrashAtOnce atOnce = sAtOnce.load();
  if (code == EXCEPTION_STACK_OVERFLOW || (IsSystemFault(code) && atOnce != nullptr && atOnce())) {
    OnException(exception);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

// Signals whose default ends the process, which a module may raise.
constexpr int kRaisedSignals[] = {SIGTERM, SIGINT};
std::atomic<RaisedAction> sRaisedAction{nullptr};

// raise() runs the handler on the thread that called it; Ctrl-C comes on a
// thread of the system's own.
void OnRaised(int signal) {
  RaisedSignal raised;
  raised.mSignal = signal;
  raised.mOnRaisingThread = true;
  if (const RaisedAction action = sRaisedAction.load()) {
    action(raised);
  }
  // The signal keeps its meaning: the default, as if nothing had caught it.
  std::signal(signal, SIG_DFL);
  raise(signal);
}

// Wine commits the whole stack of a program's first thread, with no guard
// page for the system's stack overflow exception to come from: the thread
// would be ended with no word. A guard page of our own, kStackKeptBack above
// the stack's end, makes one (a guard page met within the stack kept back
// is an overflow). Where the stack is reserved and grown page by page, as
// Windows grows it, the system's own guard page serves, and this does
// nothing.
void GuardStackEnd() {
  MEMORY_BASIC_INFORMATION stack{};
  const volatile char here = 0;
  if (VirtualQuery(const_cast<const char *>(&here), &stack, sizeof stack) == 0) {
    return;
  }
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  char *const guard = static_cast<char *>(stack.AllocationBase) + kStackKeptBack;
  MEMORY_BASIC_INFORMATION page{};
  if (guard + system.dwPageSize >= &here || VirtualQuery(guard, &page, sizeof page) == 0 ||
      page.State != MEM_COMMIT || (page.Protect & PAGE_GUARD) != 0) {
    return;
  }
  DWORD previous = 0;
  VirtualProtect(guard, system.dwPageSize, PAGE_READWRITE | PAGE_GUARD, &previous);
}

}  // namespace

void RunOnRaisedSignals(RaisedAction action) {
  sRaisedAction = action;
  for (const int signal : kRaisedSignals) {
    if (std::signal(signal, OnRaised) == SIG_IGN) {
      std::signal(signal, SIG_IGN);
    }
  }
}

void RunOnCrash(CrashAction action, CrashAtOnce atOnce) {
  sAction = action;
  sAtOnce = atOnce;
  ULONG keptBack = kStackKeptBack;
  SetThreadStackGuarantee(&keptBack);
  GuardStackEnd();
  AddVectoredExceptionHandler(1, OnFirstChance);
  SetUnhandledExceptionFilter(OnException);
  std::signal(SIGABRT, OnSignal);
}

void WriteAndEndProcess(int descriptor, const char *bytes, std::size_t size, int status) noexcept {
  _write(descriptor, bytes, static_cast<unsigned>(size));
  EndProcessNow(status);
}

void EndProcessNow(int status) noexcept {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  _exit(status);
}

}  // namespace standin
