#include "Console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iterator>

namespace standin {

std::vector<std::string> ProgramArguments(int argc, char **argv) {
  return {argv, argv + argc};
}

void UseBinaryStandardStreams() {}

long long WriteToDescriptor(int descriptor, const char *bytes, std::size_t size) noexcept {
  return write(descriptor, bytes, size);
}

bool ErrorIsTerminal() {
  return isatty(STDERR_FILENO) != 0;
}

std::size_t TerminalColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  return 80;
}

namespace {

// Ctrl-C, a closed terminal or a kill: the action first, then the signal
// does what it did before.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction sPrevious[std::size(kEndingSignals)];
std::atomic<InterruptAction> sAction{nullptr};

// A handler before this one that reads where the signal came from (whether
// the module sent it) is handed the signal as it came, not raised anew.
void OnEndingSignal(int signal, siginfo_t *info, void *context) {
  if (const InterruptAction action = sAction.load()) {
    action();
  }
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] == signal) {
      sigaction(signal, &sPrevious[i], nullptr);
      if ((sPrevious[i].sa_flags & SA_SIGINFO) != 0) {
        sPrevious[i].sa_sigaction(signal, info, context);
        return;
      }
    }
  }
  raise(signal);
}

}  // namespace

void RunOnInterrupt(InterruptAction action, bool on) {
  if (on) {
    sAction = action;
  }
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (on) {
      sigaction(kEndingSignals[i], nullptr, &sPrevious[i]);
      if (sPrevious[i].sa_handler == SIG_IGN) {
        continue;  // ignored (a job in the background, nohup): it stays so
      }
      struct sigaction handler {};
      handler.sa_sigaction = OnEndingSignal;
      handler.sa_flags = SA_SIGINFO;
      sigemptyset(&handler.sa_mask);
      sigaction(kEndingSignals[i], &handler, nullptr);
    } else {
      sigaction(kEndingSignals[i], &sPrevious[i], nullptr);
    }
  }
}

}  // namespace standin
