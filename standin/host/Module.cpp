#include "Module.h"

#include <cstring>
#include <utility>

#include "Exports.h"
#include "Library.h"
#include "ModuleCall.h"
#include "Quoting.h"

namespace standin {

namespace {

// The module's own code runs as it is loaded and unloaded (its constructors
// and destructors, DllMain): a crash or an exit there is the module's.
void *OpenModuleLibrary(const std::string &path, std::string &why) {
  const ModuleCall call(kLoadTimeCode);
  const OutsideHandlers outside(kLoadTimeCode);
  return OpenLibrary(path, why);
}

void CloseModuleLibrary(void *handle) {
  const ModuleCall call(kUnloadCode);
  const OutsideHandlers outside(kUnloadCode);
  CloseLibrary(handle);
}

}  // namespace

std::unique_ptr<Module> Module::Load(const std::string &path, std::string &error) {
  std::string why;
  void *handle = OpenModuleLibrary(path, why);
  if (handle == nullptr) {
    // The system says only that a module was not found, of a file that is
    // there: the import table tells which library it needs is missing.
    const std::string missing = MissingImport(path);
    error = "cannot load module " + AsWritten(path) + ": " +
            (missing.empty() ? AsWritten(why)
                             : "it needs " + AsWritten(missing) +
                                   ", which is neither beside it nor on the system's search path");
    return nullptr;
  }
  GetActorInfoProc entry = nullptr;
  const LibraryFunction found = FindLibraryFunction(handle, "GetActorInfo");
  std::memcpy(&entry, &found, sizeof entry);
  if (entry == nullptr) {
    error = "module " + AsWritten(path) + " has no GetActorInfo";
    CloseModuleLibrary(handle);
    return nullptr;
  }
  return std::unique_ptr<Module>(new Module(handle, entry));
}

Module::Module(void *handle, GetActorInfoProc entry) : mHandle(handle), mEntry(entry) {
  bool guardsIntact = true;
  std::string fault;
  const std::vector<uint8_t> bytes = FillRecord(kRecordFill, nullptr, guardsIntact, &fault);
  std::memcpy(&mRecord, bytes.data(), sizeof mRecord);
  if (!guardsIntact) {
    NoteModuleFault(fault + " in GetActorInfo");
  }
}

Module::~Module() {
  CloseModuleLibrary(mHandle);
}

std::vector<uint8_t> Module::FillRecord(uint8_t fill, void *firstArgument, bool &guardsIntact,
                                        std::string *fault) const {
  GuardedBuffer record(sizeof(ActorInfo), fill, "the actor record", alignof(ActorInfo));
  {
    const ModuleCall call("GetActorInfo");
    const OutsideHandlers outside("GetActorInfo");
    // noexcept, as for every handler: an exception let out ends here.
    [this, firstArgument, &record]() noexcept {
      mEntry(firstArgument, reinterpret_cast<ActorInfo *>(record.data()));
    }();
  }
  guardsIntact = record.GuardsIntact();
  if (fault != nullptr) {
    *fault = record.GuardFault();
  }
  return {record.data(), record.data() + record.size()};
}

ModuleFileVersionInfo ModuleFileVersion(const std::string &path) {
  LibraryVersion version = LibraryFileVersion(path);
  return {std::move(version.mVersion), std::move(version.mCommit)};
}

}  // namespace standin
