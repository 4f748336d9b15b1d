// A module whose load-time code ends the process: with status 0
// (ENDS_AT_LOAD_EXIT), which would pass for a clean run, or by aborting
// (ENDS_AT_LOAD_ABORT); or whose GetActorInfo (ENDS_AT_LOAD_INFO) or
// unload code (ENDS_AT_LOAD_UNLOAD) ends it with status 0. The stand-in host must blame the
// module's load, not itself, and exit 2.
#include <cstdlib>

#include "TarvockHost.h"

namespace {

struct EndAtLoad {
  EndAtLoad() {
#if defined(ENDS_AT_LOAD_EXIT)
    std::_Exit(0);
#elif defined(ENDS_AT_LOAD_ABORT)
    std::abort();
#endif
  }
  ~EndAtLoad() {
#if defined(ENDS_AT_LOAD_UNLOAD)
    std::_Exit(0);
#endif
  }
};
const EndAtLoad sEnd;

}  // namespace

extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void *, ActorInfo *) noexcept {
#if defined(ENDS_AT_LOAD_INFO)
  std::_Exit(0);
#endif
}
