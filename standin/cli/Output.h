// Standard output and error as the program writes them: through buffers
// that keep the system's reason for the first write that failed, so that
// the error at the end can name it ("No space left on device", "Broken
// pipe") however long ago the write was.
#pragma once

#include <string>

namespace standin {

// From now on std::cout and std::cerr write through such buffers: the
// results to a descriptor of the program's own that no module code is
// handed (what descriptor 1 was; descriptor 1 itself then points at
// standard error, SetResultsApart), messages to descriptor 2.
void UseCheckedStreams();
// Where the results go, for a writer that cannot use std::cout (a report
// from a signal handler).
int ResultsDescriptor() noexcept;

// Flushes the buffer of descriptor 1 or 2 and answers the system's reason
// for its first write that failed, or empty when every write went through.
std::string WriteFailure(int descriptor);

}  // namespace standin
