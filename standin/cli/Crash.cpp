#include "Crash.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "Commands.h"
#include "Guarded.h"
#include "ModuleCall.h"
#include "Output.h"
#include "Progress.h"
#include "Signals.h"
#include "Validate.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <ucontext.h>
#include <unistd.h>
#endif
#if defined(TARVOCK_CATCH_EXIT)
#include <sys/syscall.h>
#endif

namespace standin {

namespace {

// Ends the process at once with status, past the _exit a module is given in
// place of the system's (below).
[[noreturn]] void EndProcess(int status) noexcept {
#if defined(TARVOCK_CATCH_EXIT)
  syscall(SYS_exit_group, status);
  __builtin_unreachable();
#else
  _exit(status);
#endif
}

// The message is put together in a fixed buffer: a crashed program may not
// allocate.
class CrashText {
 public:
  void Add(const char *text) noexcept {
    for (; text != nullptr && *text != '\0' && mLength + 1 < sizeof mText; ++text) {
      mText[mLength++] = *text;
    }
  }
  void AddNumber(unsigned long number, unsigned base) noexcept {
    char digits[24];
    std::size_t count = 0;
    do {
      digits[count++] = "0123456789ABCDEF"[number % base];
      number /= base;
    } while (number != 0 && count < sizeof digits);
    while (count > 0 && mLength + 1 < sizeof mText) {
      mText[mLength++] = digits[--count];
    }
  }
  void AddWhere() noexcept { AddWhere(CurrentModuleCall()); }
  void AddWhere(const char *handler) noexcept {
    if (handler != nullptr) {
      Add(" in ");
      Add(handler);
    }
    Add("\n");
  }
  [[noreturn]] void WriteAndExit(int to = 2, int status = kExitError) noexcept {
    ClearProgressLine();
#if defined(_WIN32)
    _write(to, mText, static_cast<unsigned>(mLength));
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
#endif
    (void)!write(to, mText, mLength);
    EndProcess(status);
  }

 private:
  char mText[512] = {};
  std::size_t mLength = 0;
};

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

namespace {

// "the module hung: no host call for N s in HANDLER", after what begins the
// line, and its line feed.
void AddHang(CrashText &text, const char *handler, int seconds) noexcept {
  text.Add("the module hung: no host call for ");
  text.AddNumber(static_cast<unsigned long>(seconds), 10);
  text.Add(" s");
  text.AddWhere(handler);
}

}  // namespace

void ReportHangOnError(const char *handler, int seconds) noexcept {
  CrashText text;
  text.Add("standin: ");
  AddHang(text, handler, seconds);
  text.WriteAndExit();
}

void ReportHangAsVerdict(const char *handler, int seconds) noexcept {
  CrashText text;
  text.Add(kChildDetail);
  AddHang(text, handler, seconds);
  text.Add(kChildResult);
  text.Add("hang\n");
  text.WriteAndExit(ResultsDescriptor(), 0);
}

void ReportHangs(int seconds, HangReport report) {
  using Clock = std::chrono::steady_clock;
  const auto limit = std::chrono::milliseconds(std::chrono::seconds(seconds));
  // A tenth of the limit, at most a tenth of a second: a hang is seen soon
  // after the limit, and the thread wakes a few times a second at most.
  const auto tick = std::min(limit / 10, std::chrono::milliseconds(100));
  // The thread is running before this returns. On Windows a new thread must
  // take the loader's lock before it runs, and a module that hangs in its
  // load-time code holds that lock: a watchdog not yet running by then would
  // never run at all.
  // Setting the flag is the thread's last touch of this frame.
  std::atomic<bool> watching{false};
  std::thread([limit, tick, seconds, report, &watching]() {
    watching.store(true);
    ModuleActivity seen = CurrentModuleActivity();
    Clock::duration silent{0};
    Clock::time_point last = Clock::now();
    for (;;) {
      std::this_thread::sleep_for(tick);
      const ModuleActivity now = CurrentModuleActivity();
      const Clock::time_point at = Clock::now();
      const Clock::duration step = at - last;
      last = at;
      if (now.mCount != seen.mCount || now.mHandler == nullptr || now.mInService) {
        seen = now;
        silent = Clock::duration::zero();
        continue;
      }
      // Silence counts as this thread saw it pass: a wake long after its
      // time means the whole process was stopped (Ctrl-Z, a debugger) or
      // not run, and that time is not the module's.
      silent += std::min<Clock::duration>(step, 2 * tick);
      if (silent >= limit) {
        report(now.mHandler, seconds);
      }
    }
  }).detach();
  while (!watching.load()) {
    std::this_thread::yield();
  }
}

void ReportCrashes() {
  ReportModuleFaultsWith(OnModuleFault);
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
