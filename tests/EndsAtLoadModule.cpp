// A module whose load-time code ends the process: with status 0
// (ENDS_AT_LOAD_EXIT), which would pass for a clean run, by aborting
// (ENDS_AT_LOAD_ABORT) or by writing through a null pointer
// (ENDS_AT_LOAD_CRASH); or whose GetActorInfo (ENDS_AT_LOAD_INFO) or
// unload code (ENDS_AT_LOAD_UNLOAD) ends it with status 0, or whose unload
// code writes through a null pointer (ENDS_AT_LOAD_UNLOADCRASH). On Windows
// a static object's constructor and destructor run in DllMain, where the
// system's loader catches a crash unless the program sees it first; one
// module's DllMain refuses the load (ENDS_AT_LOAD_REFUSE). Those three fill
// the actor's record (ENDS_AT_LOAD_SOUND_RECORD); the others fill none. The
// stand-in host must blame the module's load, not itself, and exit 2.
#include <cstdlib>
#if defined(_WIN32)
#include <windows.h>
#endif

#if defined(ENDS_AT_LOAD_SOUND_RECORD)
#include "FaultyModuleRecord.h"
#else
#include "TarvockHost.h"
#endif

namespace {

#if defined(ENDS_AT_LOAD_CRASH) || defined(ENDS_AT_LOAD_UNLOADCRASH)
// Read at run time, so that the compiler cannot see the write is through null.
int *volatile sNowhere = nullptr;
#endif

struct EndAtLoad {
  EndAtLoad() {
#if defined(ENDS_AT_LOAD_EXIT)
    std::_Exit(0);
#elif defined(ENDS_AT_LOAD_ABORT)
    std::abort();
#elif defined(ENDS_AT_LOAD_CRASH)
    *sNowhere = 1;
#endif
  }
  ~EndAtLoad() {
#if defined(ENDS_AT_LOAD_UNLOAD)
    std::_Exit(0);
#elif defined(ENDS_AT_LOAD_UNLOADCRASH)
    *sNowhere = 2;
#endif
  }
};
const EndAtLoad sEnd;

}  // namespace

#if defined(_WIN32) && defined(ENDS_AT_LOAD_REFUSE)
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
}
#endif

extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void *, ActorInfo *ioActorInfo) noexcept {
  (void)ioActorInfo;
#if defined(ENDS_AT_LOAD_INFO)
  std::_Exit(0);
#elif defined(ENDS_AT_LOAD_SOUND_RECORD)
  FillFaultyRecord(ioActorInfo, GetPropertyText, ApplyInputValue);
#endif
}
