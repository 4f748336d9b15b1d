// The actor with one fault against the host put in, chosen at build time
// (HOST_FAULT names it):
//   kHelpPast8, kHelpPast64  GetHelpText writes 8 or 64 bytes past maxCount
//   kHelpBefore              GetHelpText writes 4 bytes before the buffer
//   kRecordPast4/256         GetActorInfo writes 4 or 256 bytes past the record
//   kLabelPast               FormatInputValue writes a 21-byte label into the
//                            8-byte label buffer
//   kFreeUnknown             each trigger frees a block the host never gave
//   kRecordHostBytes         each trigger changes a host byte of its record
//   kOutput7                 each trigger publishes to output 7 as well
//   kOtherInstance           each trigger publishes to another instance too
//   kLeak                    each trigger allocates a block it never frees
//   kWritesOutput            each trigger writes a line that reads as an
//                            answer to standard output
//   kNullsOutput             the first trigger points descriptor 1 at the
//                            null device
//   kRaisesTerm, kRaisesInt  each trigger raises SIGTERM or SIGINT
//   kThreadCalls             each trigger queries the host from a thread of
//                            its own, and waits for it
//   kThreadKeepsCalling      the first trigger leaves a thread that, once the
//                            trigger is done, queries the host every 10 ms
//                            for ever; later triggers wait for its first call
//   kEndsThread              each trigger ends its thread (pthread_exit, on
//                            Windows ExitThread)
//   kCallsAtUnload           keeps the service table's QueryMediaBin from its
//                            handlers and queries the host with it from its
//                            unload code (a static object's destructor)
//   kForksSleeps             the first trigger starts a process that sleeps for
//                            an hour, its descriptors closed (on Windows with
//                            CreateProcess, inheriting no handle)
//   kForksKeepsPipe          the same, the process holding every descriptor
//                            (handle) it was given: the pipes of a worker too
//   kRaisesAlarm, kRaisesPipe, kKillsItself
//                            (not on Windows) SIGALRM or SIGPIPE raised, or
//                            SIGTERM sent to its own process id
// Otherwise it is the actor. The stand-in host must name each fault, in
// every command, and never report a clean run.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "FaultyModuleRecord.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

enum class Fault {
  kHelpPast8,
  kHelpPast64,
  kHelpBefore,
  kRecordPast4,
  kRecordPast256,
  kLabelPast,
  kFreeUnknown,
  kRecordHostBytes,
  kOutput7,
  kOtherInstance,
  kLeak,
  kWritesOutput,
  kNullsOutput,
  kRaisesTerm,
  kRaisesInt,
  kRaisesAlarm,
  kRaisesPipe,
  kKillsItself,
  kThreadCalls,
  kThreadKeepsCalling,
  kEndsThread,
  kCallsAtUnload,
  kForksSleeps,
  kForksKeepsPipe
};
constexpr Fault kFault = Fault::HOST_FAULT;

// Written through at run time, so that the compiler sees no overflow.
void Spill(void *at, std::size_t bytes) {
  void *volatile where = at;
  std::memset(where, 'x', bytes);
}

// The query a handler was handed last, kept for the unload code.
QueryMediaBinProc sKeptQuery = nullptr;
ActorInfo *sKeptInfo = nullptr;

void KeepQuery(HostParams *params, ActorInfo *info) {
  if (kFault == Fault::kCallsAtUnload && params != nullptr) {
    sKeptQuery = params->mServices->QueryMediaBin;
    sKeptInfo = info;
  }
}

// Runs as the module is unloaded, the host's handlers long returned.
struct QueriesAtUnload {
  QueriesAtUnload() = default;
  QueriesAtUnload(const QueriesAtUnload &) = delete;
  QueriesAtUnload &operator=(const QueriesAtUnload &) = delete;
  ~QueriesAtUnload() {
    if (sKeptQuery != nullptr) {
      char name[kBinNameBufferBytes];
      int32_t id = 0;
      int32_t count = 0;
      sKeptQuery(sKeptInfo, kMediaCodeVideo, 1, name, &id, &count);
    }
  }
};
QueriesAtUnload sQueriesAtUnload;

void TVK_ABI FaultyGetHelpText(HostParams *params, ActorInfo *ioActorInfo, uint8_t kind,
                               uint16_t index, char *buffer, uint32_t maxCount) noexcept {
  KeepQuery(params, ioActorInfo);
  GetHelpText(params, ioActorInfo, kind, index, buffer, maxCount);
  if (kFault == Fault::kHelpPast8 || kFault == Fault::kHelpPast64) {
    Spill(buffer + maxCount, kFault == Fault::kHelpPast8 ? 8 : 64);
  }
  if (kFault == Fault::kHelpBefore) {
    Spill(buffer - 4, 4);
  }
}

bool8 TVK_ABI FaultyFormatInputValue(HostParams *params, ActorInfo *ioActorInfo, uint8_t kind,
                                     uint16_t index, const Value *value, char *buffer) noexcept {
  if (kFault == Fault::kLabelPast) {
    static const char kLong[] = "videovideovideovideo";  // 21 bytes with its NUL
    void *volatile to = buffer;
    std::memcpy(to, kLong, sizeof kLong);
    return 1;
  }
  return FormatInputValue(params, ioActorInfo, kind, index, value, buffer);
}

// Descriptor 1 to the null device, as a module that silences its output.
void NullOutput() {
#if defined(_WIN32)
  const int nowhere = _open("NUL", _O_WRONLY);
  _dup2(nowhere, 1);
#else
  const int nowhere = open("/dev/null", O_WRONLY);
  dup2(nowhere, 1);
#endif
}

// What a thread of the module's own is handed: whom to ask, and whether to
// ask for ever.
struct Asking {
  HostParams *mParams;
  ActorInfo *mInfo;
  bool mForever;
};
Asking sAsking;
std::atomic<bool> sTriggerDone{false};
std::atomic<bool> sAsked{false};

void Pause() {
#if defined(_WIN32)
  Sleep(1);
#else
  const timespec pause{0, 1000000L};
  nanosleep(&pause, nullptr);
#endif
}

void AskFromHere() {
  while (sAsking.mForever && !sTriggerDone.load()) {
    Pause();
  }
  do {
    char name[kBinNameBufferBytes];
    int32_t id = 0;
    int32_t count = 0;
    sAsking.mParams->mServices->QueryMediaBin(sAsking.mInfo, kMediaCodeVideo, 1, name, &id, &count);
    sAsked.store(true);
    for (int i = 0; sAsking.mForever && i < 10; ++i) {
      Pause();
    }
  } while (sAsking.mForever);
}

#if defined(_WIN32)
DWORD WINAPI AskingThread(void *) {
  AskFromHere();
  return 0;
}
#else
void *AskingThread(void *) {
  AskFromHere();
  return nullptr;
}
#endif

// Starts a thread that asks the host, and waits for it unless it asks for
// ever.
void AskFromAnotherThread(HostParams *params, ActorInfo *info, bool forever) {
  static bool sStarted = false;
  if (forever && sStarted) {
    while (!sAsked.load()) {
      Pause();
    }
    return;
  }
  sStarted = true;
  sAsking = {params, info, forever};
#if defined(_WIN32)
  HANDLE thread = CreateThread(nullptr, 0, AskingThread, nullptr, 0, nullptr);
  if (!forever) {
    WaitForSingleObject(thread, INFINITE);
  }
  CloseHandle(thread);
#else
  pthread_t thread;
  pthread_create(&thread, nullptr, AskingThread, nullptr);
  if (!forever) {
    pthread_join(thread, nullptr);
  } else {
    pthread_detach(thread);
  }
#endif
}

#if defined(_WIN32)
// What the started process runs: an hour's sleep, in this very module, which
// the system's rundll32 loads.
extern "C" __declspec(dllexport) void CALLBACK SleepAnHour(HWND, HINSTANCE, LPSTR, int) {
  Sleep(3600 * 1000);
}

void StartSleeper(bool keepHandles) {
  HMODULE self = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&StartSleeper), &self);
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(self, path, MAX_PATH);
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  wchar_t command[3 * MAX_PATH];
  swprintf(command, 3 * MAX_PATH, L"\"%ls\\rundll32.exe\" \"%ls\",SleepAnHour", system, path);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, command, nullptr, nullptr, keepHandles ? TRUE : FALSE, 0, nullptr,
                     nullptr, &startup, &process) != 0) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}
#else
// Forks a child that sleeps for an hour, with or without the descriptors it
// inherits; between fork and its end it calls only what is safe there.
void StartSleeper(bool keepDescriptors) {
  if (fork() == 0) {
    if (!keepDescriptors) {
      for (int fd = 0; fd < 1024; ++fd) {
        close(fd);
      }
    }
    const timespec hour{3600, 0};
    nanosleep(&hour, nullptr);
    raise(SIGKILL);
  }
}
#endif

void Publish(HostParams *params, uint32_t propertiesRef, int32_t output, int32_t payload) {
  Value value{};
  value.mType = kValueTypeInt;
  value.mPayload.mInt = payload;
  params->mServices->PublishOutput(propertiesRef, output, &value);
}

void TVK_ABI FaultyApplyInputValue(HostParams *params, ActorInfo *ioActorInfo, uint16_t index,
                                   int32_t unused, const Value *value) noexcept {
  KeepQuery(params, ioActorInfo);
  if (index == kInTrigger && params != nullptr) {
    static char sNeverGiven[16];
    switch (kFault) {
      case Fault::kFreeUnknown:
        params->mServices->FreeBlock(sNeverGiven);
        break;
      case Fault::kRecordHostBytes:
        ioActorInfo->mHost36[0] ^= 1;
        break;
      case Fault::kOutput7:
        Publish(params, ioActorInfo->mPropertiesRef, 7, 1);
        break;
      case Fault::kOtherInstance:
        Publish(params, ioActorInfo->mPropertiesRef + 1, kOutBinNumber, 1);
        break;
      case Fault::kLeak:
        params->mServices->AllocateBlock(16, 1);
        break;
      case Fault::kWritesOutput:
        std::printf("\"10\" -> video bin 1 \"fake\"\n");
        std::fflush(stdout);
        break;
      case Fault::kNullsOutput:
        NullOutput();
        break;
      case Fault::kRaisesTerm:
        std::raise(SIGTERM);
        break;
      case Fault::kRaisesInt:
        std::raise(SIGINT);
        break;
      case Fault::kThreadCalls:
        AskFromAnotherThread(params, ioActorInfo, false);
        break;
      case Fault::kForksSleeps:
      case Fault::kForksKeepsPipe: {
        static bool sStarted = false;
        if (!sStarted) {
          sStarted = true;
          StartSleeper(kFault == Fault::kForksKeepsPipe);
        }
        break;
      }
      case Fault::kThreadKeepsCalling:
        AskFromAnotherThread(params, ioActorInfo, true);
        ApplyInputValue(params, ioActorInfo, index, unused, value);
        sTriggerDone.store(true);
        return;
#if defined(_WIN32)
      case Fault::kEndsThread:
        ExitThread(0);
#else
      case Fault::kEndsThread:
        pthread_exit(nullptr);
      case Fault::kRaisesAlarm:
        std::raise(SIGALRM);
        break;
      case Fault::kRaisesPipe:
        std::raise(SIGPIPE);
        break;
      case Fault::kKillsItself:
        kill(getpid(), SIGTERM);
        break;
#endif
      default:
        break;
    }
  }
  ApplyInputValue(params, ioActorInfo, index, unused, value);
}

}  // namespace

extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void *, ActorInfo *ioActorInfo) noexcept {
  FillFaultyRecord(ioActorInfo, GetPropertyText, FaultyApplyInputValue);
  ioActorInfo->GetHelpText = FaultyGetHelpText;
  ioActorInfo->FormatInputValue = FaultyFormatInputValue;
  if (kFault == Fault::kRecordPast4 || kFault == Fault::kRecordPast256) {
    Spill(reinterpret_cast<char *>(ioActorInfo) + sizeof(ActorInfo),
          kFault == Fault::kRecordPast4 ? 4 : 256);
  }
}
