// The role the program runs in, and the one object, made once in main, that
// sets up the process for it: the crash, exit, fault and hang reports and
// where its failures are said, in one place rather than in each branch of
// main. The state those reports read is the object's, reached through its
// functions, which a signal handler may call.
#pragma once

#include <string>

#include "ChildRole.h"
#include "ModuleCall.h"

namespace standin {

enum class Role {
  kCommand,            // find, list, check, describe
  kCheckWorker,        // a check's worker process
  kValidateParent,     // validate, each test in a child: the children are watched
  kValidateInProcess,  // validate --in-process
  kValidateChild,      // one validation test in a child process
};

class ProcessRole {
 public:
  // What every process sets up first, before it knows its role: standard
  // streams byte for byte and checked, the out-of-memory report, and the
  // report of an end before the program's own. A child says its failures
  // on its results from here on, where its parent reads them.
  explicit ProcessRole(ChildRole child);
  ProcessRole(const ProcessRole &) = delete;
  ProcessRole &operator=(const ProcessRole &) = delete;

  // Installs the reports of the role, once its options or its task are
  // read: a crash, a fault of the module the host sees and a hang (after
  // hangSeconds of silence) end a command or a check worker with its
  // report, and a command alone draws a progress line on a terminal; validate --in-process reports
  // crashes and hangs and weighs the module's faults in its verdicts; a validation test's child
  // reports a crash as a command does, for its parent to carry in the verdict, and gives its hang
  // as its verdict. Once per process.
  void Begin(Role role, int hangSeconds = kDefaultHangSeconds);

  // The program has reached its own end: what ends the process now is its
  // own, never the module's.
  void Finish() noexcept;

  // Whether the program has reached its own end.
  static bool Finished() noexcept;
  // Whether the program's own failures (its crash, fault, hang and error
  // reports) are said on its results, as a child says them ("failed
  // REASON", ChildRole.h), rather than on standard error, which is then
  // left to what the module prints.
  static bool FailuresOnResults() noexcept;
};

// Says why the program fails, where its role says failures:
// "standin: TEXT" on standard error, or the worker's failed line.
void SayFailure(const std::string &text);

}  // namespace standin
