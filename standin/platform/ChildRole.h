// The one way into a child role of this program: the program started with
// no arguments and the environment entry TARVOCK_STANDIN_ROLE naming the
// role, its task then read from standard input. The parent sets the entry
// for its child alone. A role is no option of the command line, so none a
// user gives can lead there, and a user's run, which always has arguments,
// never becomes a child whatever the environment holds.
#pragma once

#include <string>

namespace standin {

enum class ChildRole {
  kNone,          // a user's run: the command line says what to do
  kCheckWorker,   // checks one share of a show for its parent check
  kValidateTest,  // runs one validation test and gives its verdict
};

// "TARVOCK_STANDIN_ROLE=check-worker": the entry a parent adds to the
// environment of a child it starts in role.
std::string ChildRoleEntry(ChildRole role);

// How a child says why it fails, on its results where its parent reads
// them: a line "failed REASON", its last. Its standard error is then left
// to what the module prints. The program's crash and hang reports write it
// without this function.
inline constexpr char kChildFailed[] = "failed ";
std::string ChildFailureLine(const std::string &reason);

// The role this process was started in, from the count of its arguments
// (the program's name included) and its environment: kNone unless it got no
// arguments and the entry names a role.
ChildRole ChildRoleOf(int argumentCount);

}  // namespace standin
