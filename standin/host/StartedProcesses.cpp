#include "StartedProcesses.h"

#include "Descendants.h"
#include "ModuleCall.h"

namespace standin {

namespace {

// The handler that started the first process since the last look.
std::atomic<const char *> sStartedIn{nullptr};

// Whether this process holds what is started under it. One that does not
// (a test, a fuzzer or a benchmark that embeds the host) may have children
// of its own, a sanitizer's symbolizer for one, which are not the module's
// to be blamed for and must not be ended.
std::atomic<bool> sWatching{false};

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
  sWatching.store(true);
}

std::string EndProcessesLeft(const char *after) {
  if (!sWatching.load(std::memory_order_relaxed)) {
    return {};
  }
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
