// A module that fills its record properly but whose instances crash the
// host on creation: standin validate must report the crash as a crash and
// carry on with the other tests. They abort, or as CRASH_BY says: stop at
// a breakpoint ("breakpoint"), end the process with status 0 ("exit"), or
// put the system's own crash handling back and write through a null
// pointer ("unhandled": on Windows, Wine then starts its debugger, which
// inherits the process's pipes), or write a line like the stand-in's own
// on standard error and end the process with status 3 past everything of
// the program's ("quiet-end").
// Built with CRASHING_SOUND_RECORD, the record is the actor's own in every
// other slot.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

#if defined(CRASHING_SOUND_RECORD)
#include "FaultyModuleRecord.h"
#else
#include "Expected.h"
#include "TarvockHost.h"
#endif

namespace {

// Read at run time, so that the compiler cannot see the write is through null.
int *volatile sNowhere = nullptr;

bool CrashBy(const char *how) {
  const char *given = std::getenv("CRASH_BY");
  return given != nullptr && std::strcmp(given, how) == 0;
}

void TVK_ABI CrashOnCreate(HostParams *, ActorInfo *) noexcept {
  if (CrashBy("breakpoint")) {
#if defined(_WIN32)
    DebugBreak();
#else
    std::raise(SIGTRAP);
#endif
  }
  if (CrashBy("exit")) {
    std::exit(0);
  }
  if (CrashBy("quiet-end")) {
    std::fputs("standin: every test passed\n", stderr);
    std::fflush(stderr);
#if defined(_WIN32)
    TerminateProcess(GetCurrentProcess(), 3);
#else
    syscall(SYS_exit_group, 3);
#endif
  }
  if (CrashBy("unhandled")) {
#if defined(_WIN32)
    SetUnhandledExceptionFilter(nullptr);
#else
    std::signal(SIGSEGV, SIG_DFL);
#endif
    *sNowhere = 1;
  }
  std::abort();
}

}  // namespace

extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void *, ActorInfo *ioActorInfo) noexcept {
#if defined(CRASHING_SOUND_RECORD)
  FillFaultyRecord(ioActorInfo, GetPropertyText, ApplyInputValue);
  ioActorInfo->CreateActorData = CrashOnCreate;
#else
  ioActorInfo->mActorName = standin::tarvock::kActorName;
  ioActorInfo->mCategory = standin::tarvock::kCategory;
  ioActorInfo->mClassID = standin::tarvock::kClassID;
  ioActorInfo->mWord12 = standin::tarvock::kWord12;
  ioActorInfo->CreateActorData = CrashOnCreate;
#endif
}
