// The texts of the program's help that are not an option's own: what
// --version prints, each command's exit statuses, the program's footer.
#pragma once

#include "tarvock_commit.h"

#ifndef TARVOCK_VERSION
#define TARVOCK_VERSION "0"
#endif

namespace standin {

// What --version prints, as GNU programs do: the version, the commit built
// from, the copyright and the licence.
inline constexpr const char *kVersionText =
    "standin (Tarvock) " TARVOCK_VERSION
    "\n"
    "commit " TARVOCK_COMMIT
    "\n"
    "Copyright (c) 2026 the Tarvock developers\n"
    "Licence: MIT (the file LICENSE, installed beside the user's guide).\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.";

// Each command's exit statuses, at the end of its help.
inline constexpr const char *kFindExit =
    "Exit status: 0 when every name matched, 1 when some name did not, 2 on an error.";
inline constexpr const char *kListExit = "Exit status: 0 when the bins were listed, 2 on an error.";
inline constexpr const char *kDescribeExit =
    "Exit status: 0 when the actor was described, 2 on an error.";
inline constexpr const char *kCheckExit =
    "Exit status: 0 when the check found nothing, 1 when it found something, 2 on an error.";
inline constexpr const char *kValidateExit =
    "Exit status: 0 when every test passed, 1 when a test did not, 2 on an error.";
inline constexpr const char *kProgramFooter =
    "Exit status, as grep's: 0 when all is well, 1 when a name did not match, the check found "
    "something or a test failed, 2 on an error.\n"
    "standin COMMAND --help tells a command's options; man standin tells them all.";

inline constexpr const char *kHangAfterHelp =
    "Report the module as hung when a handler makes no host call for this many seconds, 1 to "
    "3600 (default: 5)";

}  // namespace standin
