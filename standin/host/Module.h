// Loads the built tarvock module the way the host does: by path, resolving
// GetActorInfo by name, and from then on reaching the actor only through the
// record that GetActorInfo fills. Also reads a module file's version.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Guarded.h"
#include "TarvockHost.h"

namespace standin {

class Module {
 public:
  // Null, with a message in error, when the file is missing, is not a
  // module, or has no GetActorInfo.
  static std::unique_ptr<Module> Load(const std::string &path, std::string &error);
  ~Module();
  Module(const Module &) = delete;
  Module &operator=(const Module &) = delete;

  GetActorInfoProc Entry() const { return mEntry; }

  // The class record GetActorInfo filled at load, on a record of the least
  // size whose other bytes hold kRecordFill.
  const ActorInfo &Record() const { return mRecord; }
  // Fills a fresh record of the least size, its bytes preset to fill, and
  // answers the bytes as they stand afterwards together with whether the
  // guard bytes around it held (and, when fault is given, what they show).
  std::vector<uint8_t> FillRecord(uint8_t fill, void *firstArgument, bool &guardsIntact,
                                  std::string *fault = nullptr) const;

  static constexpr uint8_t kRecordFill = kHostFill;

 private:
  Module(void *handle, GetActorInfoProc entry);
  void *mHandle;
  GetActorInfoProc mEntry;
  ActorInfo mRecord{};
};

// The file version in a module's version resource ("1.0.0.0"), and the
// commit its string table names (empty when it names none), or empty when
// the file has none; always empty off Windows, whose modules carry none.
struct ModuleFileVersionInfo {
  std::string mVersion;
  std::string mCommit;
};
ModuleFileVersionInfo ModuleFileVersion(const std::string &path);

}  // namespace standin
