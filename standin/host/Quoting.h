// How the stand-in host shows a name: in a trace, a report or a bins file.
#pragma once

#include <string>

namespace standin {

// A name for display: always in double quotes, with the escapes \t \r \n
// \\ and \" of a bins file.
std::string ShowName(const std::string &name);

}  // namespace standin
