// How the stand-in host shows a name: in a trace or a report.
#pragma once

#include <string>
#include <string_view>

namespace standin {

// A name for display: always in double quotes, with the escapes \t \r \n
// \\ and \" of a bins file, and every other byte that is not printable
// ASCII as \xHH, so that a name can never drive the terminal.
std::string ShowName(const std::string &name);

// The same escapes without the quotes, for text in a message that is not a
// name: an option, an argument, a path, the system's or the module's text.
// A double quote and a backslash stay as they are, so that a Windows path
// reads as it is written.
std::string EscapedText(const std::string &text);

// Every byte as two lowercase hex digits, in order: "31ff" for "1\xff".
std::string Hex(std::string_view bytes);

}  // namespace standin
