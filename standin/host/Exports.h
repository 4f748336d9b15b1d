// What a module file says of itself, read from the file: the names it
// exports (the dynamic symbol table of an ELF shared object, or the export
// table of a PE DLL), and the version note of an ELF module.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace standin {

// Null with a message in error when the file is neither, or is damaged.
std::optional<std::vector<std::string>> ExportedSymbols(const std::string &path,
                                                        std::string &error);

// The first DLL a PE module file imports that the loader cannot find
// (neither beside the module nor on the system's search path), which is why
// it does not load; empty when it finds them all, or for an ELF file, whose
// loader names a missing library itself.
std::string MissingImport(const std::string &path);

// The version and commit an ELF module carries in its "Tarvock" note.
struct VersionNote {
  std::string mVersion;
  std::string mCommit;
};
// Null when the file is no ELF file or carries no such note (a PE module's
// version is in its version resource instead), or cannot be read.
std::optional<VersionNote> ReadVersionNote(const std::string &path);

// What keeps the file from being a module this program can load, read from
// its headers: neither an ELF shared object nor a Windows DLL, one for the
// other system, or one of the other address width or machine; a folder.
// Empty when it is one, or when it cannot be read (the loader says why).
std::string ModuleFileFault(const std::string &path);

}  // namespace standin
