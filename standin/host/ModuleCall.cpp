#include "ModuleCall.h"

#include <mutex>
#include <utility>

namespace standin {

ModuleCall::ModuleCall(const char *handler) noexcept
    : mOuter(ModuleCallState::sHandler.exchange(handler)) {
  ++ModuleCallState::tDepthHere;
  ModuleCallState::sFurthestBin.store(0, std::memory_order_relaxed);
  ModuleCallState::sHandlerMoves.store(
      ModuleCallState::sHandlerMoves.load(std::memory_order_relaxed) + 1,
      std::memory_order_relaxed);
  ModuleCallState::MoveActivity(2);
}

ModuleCall::~ModuleCall() {
  ModuleCallState::sLastReturned.store(ModuleCallState::sHandler.load());
  ModuleCallState::sHandler.store(mOuter);
  --ModuleCallState::tDepthHere;
  ModuleCallState::sHandlerMoves.store(
      ModuleCallState::sHandlerMoves.load(std::memory_order_relaxed) + 1,
      std::memory_order_relaxed);
  ModuleCallState::MoveActivity(2);
}

bool InModuleCallOnThisThread() noexcept {
  return ModuleCallState::tDepthHere > 0;
}

const char *CurrentModuleCall() noexcept {
  return ModuleCallState::sHandler.load();
}

ModuleActivity CurrentModuleActivity() noexcept {
  ModuleActivity activity;
  activity.mCount = ModuleCallState::sActivity.load(std::memory_order_relaxed);
  activity.mHandler = ModuleCallState::sHandler.load();
  activity.mInService = (activity.mCount & 1U) != 0;
  activity.mHandlerMoves = ModuleCallState::sHandlerMoves.load(std::memory_order_relaxed);
  activity.mFurthestBin = ModuleCallState::sFurthestBin.load(std::memory_order_relaxed);
  return activity;
}

void ReportModuleFaultsWith(ModuleFaultReport report) noexcept {
  ModuleCallState::sFaultReport.store(report);
}

void NoteModuleFault(const std::string &fault) {
  if (const ModuleFaultReport report = ModuleCallState::sFaultReport.load()) {
    report(fault);
  }
}

std::string InCurrentHandler() {
  const char *handler = CurrentModuleCall();
  return handler != nullptr ? std::string(" in ") + handler : std::string();
}

OutsideHandlers::OutsideHandlers(const char *code) noexcept
    : mOuterCode(ModuleCallState::tOutsideIn),
#if defined(__linux__)
      mHostThread(ModuleCallState::sHostThread) {
  if (OnHostThread()) {
    ModuleCallState::sHostThread = nullptr;
  }
#else
      mHostThread(ModuleCallState::tHostThread) {
  ModuleCallState::tHostThread = false;
#endif
  ModuleCallState::tOutsideIn = code;
}

OutsideHandlers::~OutsideHandlers() {
  ModuleCallState::tOutsideIn = mOuterCode;
#if defined(__linux__)
  if (ModuleCallState::sHostThread == nullptr) {
    ModuleCallState::sHostThread = mHostThread;
  }
#else
  ModuleCallState::tHostThread = mHostThread;
#endif
}

namespace {

// The service faults noted with no report set, for the host to take; a
// module's thread may add one while the host's thread takes them.
std::mutex sWaitingLock;
std::vector<std::string> sWaiting;

}  // namespace

bool TakeWaitingServiceFaults(std::vector<std::string> &faults) {
  const std::lock_guard<std::mutex> hold(sWaitingLock);
  faults.insert(faults.end(), sWaiting.begin(), sWaiting.end());
  sWaiting.clear();
  ModuleCallState::sServiceFaultsWaiting.store(false, std::memory_order_relaxed);
  return true;
}

bool ForeignServiceCall(const char *service) noexcept {
  const char *under = ModuleCallState::sHandler.load();
  const char *returned = ModuleCallState::sLastReturned.load();
  std::string fault = std::string("called ") + service;
  if (const char *code = ModuleCallState::tOutsideIn) {
    fault.append(" outside any handler, in ").append(code);
  } else if (under != nullptr) {
    fault.append(" from another thread while ").append(under).append(" was under way");
  } else if (returned != nullptr) {
    fault.append(" from another thread after ").append(returned).append(" returned");
  } else {
    fault += " from another thread before any handler was called";
  }
  if (ModuleCallState::sFaultReport.load() != nullptr) {
    NoteModuleFault(fault);
  } else {
    const std::lock_guard<std::mutex> hold(sWaitingLock);
    sWaiting.push_back(std::move(fault));
    ModuleCallState::sServiceFaultsWaiting.store(true, std::memory_order_relaxed);
  }
  return true;
}

}  // namespace standin
