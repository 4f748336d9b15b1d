// The system's own words for why its last call failed.
#pragma once

#include <string>

namespace standin {

// On Windows the text for GetLastError() in the user's language, with the
// name the call was about where the text has a place for one; else
// strerror(errno). In UTF-8, never empty, with no line break at its end.
std::string LastSystemError(const std::string &about = {});

// A Windows message taken with its inserts left as they are ("Bad EXE
// format for %1."), with each %1 (and its format, %1!s!) given the name;
// with no name, the text unchanged.
std::string FilledInserts(const std::string &message, const std::string &name);

}  // namespace standin
