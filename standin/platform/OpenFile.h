// Opening a file named in UTF-8, the one way the program opens a file: the
// stand-in host's own reads (a module's fingerprint) and every input file
// of the tools go through it.
#pragma once

#include <cstdio>
#include <string>

namespace standin {

// Opens the file the path names, in UTF-8 (through the wide-character call
// on Windows, so that any letter in a folder or file name opens), for
// reading bytes. Null, with the system's reason in why, when it does not
// open.
std::FILE *OpenFile(const std::string &path, std::string &why);

}  // namespace standin
