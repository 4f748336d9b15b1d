#include "ModuleCall.h"

#include <atomic>

namespace standin {

namespace {

// One per process: the module is called from one thread at a time, as the
// host does; lock-free, so a signal handler may read it.
std::atomic<const char *> sCurrent{nullptr};
static_assert(std::atomic<const char *>::is_always_lock_free);

std::atomic<ModuleFaultReport> sFaultReport{nullptr};

// The handler that returned last, for a call from another thread after it.
std::atomic<const char *> sLastReturned{nullptr};

}  // namespace

// The calls under way on this thread.
thread_local int sDepthHere = 0;

ModuleCall::ModuleCall(const char *handler) noexcept : mOuter(sCurrent.exchange(handler)) {
  ++sDepthHere;
  detail::gFurthestBin.store(0, std::memory_order_relaxed);
  detail::gHandlerMoves.store(detail::gHandlerMoves.load(std::memory_order_relaxed) + 1,
                              std::memory_order_relaxed);
  detail::MoveActivity(2);
}

ModuleCall::~ModuleCall() {
  sLastReturned.store(sCurrent.load());
  sCurrent.store(mOuter);
  --sDepthHere;
  detail::gHandlerMoves.store(detail::gHandlerMoves.load(std::memory_order_relaxed) + 1,
                              std::memory_order_relaxed);
  detail::MoveActivity(2);
}

bool InModuleCallOnThisThread() noexcept {
  return sDepthHere > 0;
}

const char *CurrentModuleCall() noexcept {
  return sCurrent.load();
}

ModuleActivity CurrentModuleActivity() noexcept {
  ModuleActivity activity;
  activity.mCount = detail::gModuleActivity.load(std::memory_order_relaxed);
  activity.mHandler = sCurrent.load();
  activity.mInService = (activity.mCount & 1U) != 0;
  activity.mHandlerMoves = detail::gHandlerMoves.load(std::memory_order_relaxed);
  activity.mFurthestBin = detail::gFurthestBin.load(std::memory_order_relaxed);
  return activity;
}

void ReportModuleFaultsWith(ModuleFaultReport report) noexcept {
  sFaultReport.store(report);
}

void NoteModuleFault(const std::string &fault) {
  if (const ModuleFaultReport report = sFaultReport.load()) {
    report(fault);
  }
}

std::string InCurrentHandler() {
  const char *handler = CurrentModuleCall();
  return handler != nullptr ? std::string(" in ") + handler : std::string();
}

bool ForeignServiceCall(const char *service) noexcept {
  const char *under = sCurrent.load();
  const char *returned = sLastReturned.load();
  std::string fault = std::string("called ") + service + " from another thread ";
  if (under != nullptr) {
    fault += std::string("while ") + under + " was under way";
  } else if (returned != nullptr) {
    fault += std::string("after ") + returned + " returned";
  } else {
    fault += "before any handler was called";
  }
  NoteModuleFault(fault);
  return true;
}

}  // namespace standin
