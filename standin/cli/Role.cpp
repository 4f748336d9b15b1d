/*
 * Sets up the process-wide reports in two stages: the constructor installs what holds for every
 * process, and Begin adds the crash, fault and hang reports once the role is known. Two static
 * flags hold the state, so their readers need no object, and SayFailure picks its stream by one of
 * them.
 */
#include "Role.h"

#include <atomic>
#include <iostream>

#include "Console.h"
#include "Crash.h"
#include "Output.h"
#include "Progress.h"
#include "StartedProcesses.h"

namespace standin {

namespace {

// The process's one role's state: lock-free, for the reports that read it
// from a signal handler or an exit handler.
std::atomic<bool> sFinished{false};
std::atomic<bool> sFailuresOnResults{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

ProcessRole::ProcessRole(ChildRole child) {
  WatchStartedProcesses();
  UseBinaryStandardStreams();
  ReportOutOfMemory();
  UseCheckedStreams();
  ReportEarlyEnds();
  sFailuresOnResults = child != ChildRole::kNone;
}

void ProcessRole::Begin(Role role, int hangSeconds) {
  switch (role) {
    case Role::kCommand:
      AllowProgressLines();
      // The fall-through gives a command all that a check worker gets.
      [[fallthrough]];
    case Role::kCheckWorker:
      ReportCrashes();
      ReportModuleFaults();
      ReportHangs(hangSeconds);
      break;
    case Role::kValidateParent:
      break;
    case Role::kValidateInProcess:
      ReportCrashes();
      ReportHangs(hangSeconds);
      break;
    case Role::kValidateChild:
      ReportCrashes();
      ReportHangs(hangSeconds, ReportHangAsVerdict);
      break;
  }
}

void ProcessRole::Finish() noexcept {
  sFinished = true;
}

bool ProcessRole::Finished() noexcept {
  return sFinished.load();
}

bool ProcessRole::FailuresOnResults() noexcept {
  return sFailuresOnResults.load();
}

void SayFailure(const std::string &text) {
  if (ProcessRole::FailuresOnResults()) {
    // std::cout is buffered, unlike std::cerr, so the flush sends the line on even if the process
    // ends abruptly next.
    std::cout << ChildFailureLine(text) << std::flush;
  } else {
    std::cerr << "standin: " << text << "\n";
  }
}

}  // namespace standin
