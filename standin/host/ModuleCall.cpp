#include "ModuleCall.h"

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

bool ForeignServiceCall(const char *service) noexcept {
  const char *under = ModuleCallState::sHandler.load();
  const char *returned = ModuleCallState::sLastReturned.load();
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
