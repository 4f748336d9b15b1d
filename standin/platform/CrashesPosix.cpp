#include "Crashes.h"

#include <atomic>
#include <csignal>
#include <cstdint>

#include <ucontext.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

#include "ExitStatus.h"

namespace standin {

namespace {

std::atomic<CrashAction> sAction{nullptr};

// Whether the faulting access was a write, where the processor says so.
CrashAccess AccessOf(const void *context) noexcept {
#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
  const auto &registers = static_cast<const ucontext_t *>(context)->uc_mcontext.gregs;
  return (registers[REG_ERR] & 2) != 0 ? CrashAccess::kWrite : CrashAccess::kRead;
#else
  (void)context;
  return CrashAccess::kUnknown;
#endif
}

// The stack pointer when the fault came, where the processor's context is
// known; else 0.
std::uintptr_t StackPointerOf(const void *context) noexcept {
  const auto &machine = static_cast<const ucontext_t *>(context)->uc_mcontext;
#if defined(__linux__) && defined(__x86_64__)
  return static_cast<std::uintptr_t>(machine.gregs[REG_RSP]);
#elif defined(__linux__) && defined(__i386__)
  return static_cast<std::uintptr_t>(machine.gregs[REG_ESP]);
#elif defined(__linux__) && defined(__aarch64__)
  return static_cast<std::uintptr_t>(machine.sp);
#else
  (void)machine;
  return 0;
#endif
}

// A fault this close to the stack pointer is the stack's end: no pointer
// the program follows lands beside it, and every frame pushed past the
// end meets the guard just below it.
constexpr std::uintptr_t kStackReach = std::uintptr_t{64} * 1024;

bool IsStackOverflow(const void *address, const void *context) noexcept {
  const std::uintptr_t stack = StackPointerOf(context);
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  return stack != 0 && (at > stack ? at - stack : stack - at) < kStackReach;
}

void OnSignal(int signal, siginfo_t *info, void *context) {
  Crash crash;
  crash.mCode = static_cast<unsigned long>(signal);
  if (signal == SIGSEGV || signal == SIGBUS) {
    crash.mAddress = info->si_addr;
    crash.mAccess = AccessOf(context);
    crash.mStackOverflow = IsStackOverflow(info->si_addr, context);
  }
  if (const CrashAction action = sAction.load()) {
    action(crash);
  }
  EndProcessNow(kExitError);
}

// Signals whose default ends the process, which a module may send this
// process (raise, kill of its own id, a write to a closed pipe, a timer).
constexpr int kRaisedSignals[] = {SIGTERM, SIGINT,  SIGHUP,  SIGQUIT,   SIGALRM,
                                  SIGPIPE, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};
std::atomic<RaisedAction> sRaisedAction{nullptr};

void OnRaised(int signal, siginfo_t *info, void * /*context*/) {
  RaisedSignal raised;
  raised.mSignal = signal;
  raised.mFromThisProcess =
      (info->si_code == SI_USER || info->si_code == SI_TKILL || info->si_code == SI_QUEUE) &&
      info->si_pid == getpid();
  raised.mFromTimer = info->si_code == SI_TIMER ||
                      (info->si_code == SI_KERNEL &&
                       (signal == SIGALRM || signal == SIGVTALRM || signal == SIGPROF));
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
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL) {
      continue;
    }
    struct sigaction handler {};
    handler.sa_sigaction = OnRaised;
    handler.sa_flags = SA_SIGINFO;
    sigemptyset(&handler.sa_mask);
    sigaction(signal, &handler, nullptr);
  }
}

void RunOnCrash(CrashAction action, CrashAtOnce /*atOnce*/) {
  sAction = action;
  // Its own stack, so that a stack overflow can be reported too.
  static char alternate[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternate;
  stack.ss_size = sizeof alternate;
  sigaltstack(&stack, nullptr);
  struct sigaction handler {};
  handler.sa_sigaction = OnSignal;
  handler.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_SIGINFO;
  sigemptyset(&handler.sa_mask);
  for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
    sigaction(signal, &handler, nullptr);
  }
}

void WriteAndEndProcess(int descriptor, const char *bytes, std::size_t size, int status) noexcept {
  (void)!write(descriptor, bytes, size);
  EndProcessNow(status);
}

void EndProcessNow(int status) noexcept {
#if defined(__linux__)
  // The system call itself: the program may give a module an _exit of its
  // own in place of the C library's.
  syscall(SYS_exit_group, status);
  __builtin_unreachable();
#else
  _exit(status);
#endif
}

}  // namespace standin
