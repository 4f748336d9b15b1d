// The system's loader of shared libraries: open a library by its path, find
// a function in it by name, close it; and the file version a library's file
// carries, where the system has one.
#pragma once

#include <string>

namespace standin {

// Whether this system's libraries are Windows DLLs (else ELF shared objects).
#if defined(_WIN32)
inline constexpr bool kLibrariesArePe = true;
#else
inline constexpr bool kLibrariesArePe = false;
#endif

// A function found in a library, to be cast to its real type by the caller.
using LibraryFunction = void (*)();

// Opens the library the path names: a path, never a name the loader would
// search for. Every symbol it needs is bound now, so that an unresolved one
// fails the load and not a later call. Null, with the system's reason in
// why, when it does not load.
void *OpenLibrary(const std::string &path, std::string &why);

// Empty when the loader can open the library's file now; else why not,
// where the system lets another program keep it out (on Windows, one
// writing it: "the file is in use by another program"). Always empty
// elsewhere. Runs nothing of the library's.
std::string LibraryFileInUse(const std::string &path);

// The function the library exports under name, or null.
LibraryFunction FindLibraryFunction(void *library, const char *name);

void CloseLibrary(void *library);

// Whether the loader would find the library a module's import table names:
// in folder (the module's own) or on the system's search path. Always true
// where the loader names a missing library in its own reason (ELF).
bool LibraryIsFound(const std::string &name, const std::string &folder);

// The file version in a library file's version resource ("1.0.0.0"), and
// the commit its string table names (empty when it names none), or both
// empty when it has none; always empty off Windows, whose libraries carry
// none.
struct LibraryVersion {
  std::string mVersion;
  std::string mCommit;
};
LibraryVersion LibraryFileVersion(const std::string &path);

}  // namespace standin
