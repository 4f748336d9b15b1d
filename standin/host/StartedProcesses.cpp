#include "StartedProcesses.h"

#include "Descendants.h"
#include "ModuleCall.h"

namespace standin {

namespace {

// The handler that started the first process since the last look.
std::atomic<const char *> sStartedIn{nullptr};

// On POSIX systems the thread that forks tells: a fork of the program's own
// (a worker, a test's child) is not the module's. On Windows the news comes
// later, from elsewhere: the handler under way then, if any, is named.
void OnProcessStart(bool onStartingThread) noexcept {
  if (onStartingThread && !InModuleCallOnThisThread()) {
    return;
  }
  const char *none = nullptr;
  if (const char *handler = CurrentModuleCall()) {
    sStartedIn.compare_exchange_strong(none, handler);
  }
  detail::gProcessStarted.store(true);
}

}  // namespace

void WatchStartedProcesses() {
  HoldDescendants(OnProcessStart);
}

std::string EndProcessesLeft(const char *after) {
  detail::gProcessStarted.store(false);
  const char *startedIn = sStartedIn.exchange(nullptr);
  const int left = EndDescendants();
  if (left == 0) {
    return {};
  }
  const char *handler = startedIn != nullptr ? startedIn : after;
  std::string fault =
      "left " + std::to_string(left) + (left == 1 ? " process" : " processes") + " running";
  if (handler != nullptr) {
    fault += std::string(" after ") + handler;
  }
  return fault + ": ended";
}

}  // namespace standin
