// The system's own words for why its last call failed.
#pragma once

#include <string>

namespace standin {

// On Windows the text for GetLastError(), else strerror(errno); never empty.
std::string LastSystemError();

}  // namespace standin
