// The program's results on a stream of their own. The module runs in this
// process and may write to descriptor 1, or point it elsewhere; what it
// writes must never pass for a result, and what it does to descriptor 1
// must never lose one.
#pragma once

namespace standin {

// Keeps what descriptor 1 is now on a descriptor of the program's own,
// which no child process inherits, and points descriptor 1 (and on Windows
// the process's standard output handle) at standard error: whatever a
// module writes to its standard output shows there, beside the program's
// messages. Answers the descriptor the results go to; 1 when descriptor 1
// was not open (a write then fails as it would have). Called once, before
// any module is loaded or child process started.
int SetResultsApart() noexcept;

}  // namespace standin
