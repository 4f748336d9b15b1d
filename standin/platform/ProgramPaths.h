// Where the running program is, and where the module it loads by default
// lies: beside the program in the build tree, or where an install puts it.
#pragma once

#include <string>

namespace standin {

// The full path of the running program.
std::string ProgramPath();
// The folder of the running program, with its trailing separator.
std::string ProgramFolder();
// The tarvock module beside the running program, as in the build tree, or
// else where an install puts it relative to the program's folder, or else
// where the archive has it (plugins/ beside bin/).
std::string DefaultModulePath();
// Empty when one of those places holds a file; else the error that says the
// module was looked for and names each place, in the order searched.
std::string MissingDefaultModule();

}  // namespace standin
