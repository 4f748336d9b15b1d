// The actor, with load-time code that changes its own file, as a module
// that patches itself would: it appends a byte to the file the variable
// CHANGE_AT_LOAD names (the copy a test loads). What the loader read is
// then not what the file holds, and a check's workers would load other
// code than the parent: the stand-in host must refuse it. Linux alone:
// Windows lets nobody write to the file of a module being loaded.
#include <cstdio>
#include <cstdlib>

#include "FaultyModuleRecord.h"

namespace {

struct ChangeAtLoad {
  ChangeAtLoad() {
    const char *path = std::getenv("CHANGE_AT_LOAD");
    if (path == nullptr) {
      return;
    }
    if (std::FILE *file = std::fopen(path, "ab")) {
      std::fputc('!', file);
      std::fclose(file);
    }
  }
};
const ChangeAtLoad sChange;

}  // namespace

extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void *, ActorInfo *ioActorInfo) noexcept {
  FillFaultyRecord(ioActorInfo, GetPropertyText, ApplyInputValue);
}
