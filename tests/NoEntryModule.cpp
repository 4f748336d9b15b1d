// A loadable module that lacks GetActorInfo, for the stand-in host's load errors.
#include "TarvockHost.h"

extern "C" TVK_EXPORT int TVK_ABI SomethingElse() {
  return 1;
}
