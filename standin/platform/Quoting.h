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
// name: an option, an argument, the module's text. A double quote and a
// backslash stay as they are.
std::string EscapedText(const std::string &text);

// A path, or the system's words (which may hold one), as it is written: its
// letters as they are, a backslash as a backslash, so that "dir é\tarv.dll"
// reads as it is. Only what is no text or could drive the terminal is
// marked: each byte of a control character (below 0x20, 0x7F, U+0080 to
// U+009F) and each byte that is no part of valid UTF-8 shows as <hh>, two
// lowercase hex digits in angle brackets, and so does "<" itself (<3c>), so
// that a mark is never a name's own text. No Windows file name holds "<" or
// a control character; an unpaired surrogate in a Windows name (which the
// system allows) reaches the program as the three bytes UTF-8 would give
// it, no valid UTF-8, and shows as such (<ed><a0><80> for U+D800).
std::string AsWritten(const std::string &text);

// Every byte as two lowercase hex digits, in order: "31ff" for "1\xff".
std::string Hex(std::string_view bytes);

}  // namespace standin
