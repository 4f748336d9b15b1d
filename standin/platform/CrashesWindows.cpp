#include "Crashes.h"

#include <atomic>
#include <csignal>

#include <io.h>
#include <windows.h>

#include "ExitStatus.h"

namespace standin {

namespace {

std::atomic<CrashAction> sAction{nullptr};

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
  Tell(crash);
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

}  // namespace

void RunOnRaisedSignals(RaisedAction action) {
  sRaisedAction = action;
  for (const int signal : kRaisedSignals) {
    if (std::signal(signal, OnRaised) == SIG_IGN) {
      std::signal(signal, SIG_IGN);
    }
  }
}

void RunOnCrash(CrashAction action) {
  sAction = action;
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
