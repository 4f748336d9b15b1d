// The roles the program runs in, and what each role's process sets up once:
// the crash, exit, fault and hang reports, in one place rather than in each
// branch of main.
#pragma once

#include "ModuleCall.h"

namespace standin {

enum class Role {
  kCommand,            // find, list, check, describe
  kCheckWorker,        // a check's worker process
  kValidateParent,     // validate, each test in a child: the children are watched
  kValidateInProcess,  // validate --in-process
  kValidateChild,      // one validation test in a child process
};

// What every process sets up first, before it knows its role: standard
// streams byte for byte and checked, the out-of-memory report, and the
// report of an end before the program's own.
void BeginProcess();

// Installs the reports of the role, once its options are read: a crash, a
// fault of the module the host sees and a hang (after hangSeconds of
// silence) end a command with its report on standard error; a check
// worker's crash and faults too, said on its results, its hang limit being
// known once its task is read; validate
// --in-process reports crashes and hangs and weighs the module's faults in
// its verdicts; a validation test's child reports a crash as a command
// does, for its parent to carry in the verdict, and gives its hang as its
// verdict.
void BeginRole(Role role, int hangSeconds = kDefaultHangSeconds);

}  // namespace standin
