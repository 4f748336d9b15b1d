// The names a module file exports, read from the file itself: the dynamic
// symbol table of an ELF shared object, or the export table of a PE DLL.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace standin {

// Null with a message in error when the file is neither, or is damaged.
std::optional<std::vector<std::string>> ExportedSymbols(const std::string &path,
                                                        std::string &error);

}  // namespace standin
