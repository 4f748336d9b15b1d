// Which handler of the module the stand-in host is calling, so that a crash
// inside the module can be reported with the handler's name, and whether the
// module is still talking to the host, so that a hang can be told apart from
// a long but busy call.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace standin {

// Marks the handler named as being called for as long as it lives; calls
// nest (a service the actor calls may call back).
class ModuleCall {
 public:
  explicit ModuleCall(const char *handler) noexcept;
  ~ModuleCall();
  ModuleCall(const ModuleCall &) = delete;
  ModuleCall &operator=(const ModuleCall &) = delete;

 private:
  const char *mOuter;
};

// Marks module code that is handed no services (its load-time and unload
// code, GetActorInfo) for as long as it lives: a service it calls from a
// table it kept does nothing and is named ("called QueryMediaBin outside
// any handler, in its unload code"). The thread stops being the host's
// meanwhile, so the plain bin answer pays nothing for it.
class OutsideHandlers {
 public:
  explicit OutsideHandlers(const char *code) noexcept;
  ~OutsideHandlers();
  OutsideHandlers(const OutsideHandlers &) = delete;
  OutsideHandlers &operator=(const OutsideHandlers &) = delete;

 private:
  const char *mOuterCode;
#if defined(__linux__)
  void *mHostThread;
#else
  bool mHostThread;
#endif
};

// The names of the module's own code that runs as it is loaded and
// unloaded (its constructors and destructors, DllMain), as calls.
inline constexpr char kLoadTimeCode[] = "its load-time code";
inline constexpr char kUnloadCode[] = "its unload code";

// The handler being called, or null outside the module. Safe in a signal
// handler.
const char *CurrentModuleCall() noexcept;
// Whether the calling thread is inside a handler (another thread may be
// waiting for a child process meanwhile).
bool InModuleCallOnThisThread() noexcept;

// What a watchdog on another thread reads to tell a module that has gone
// silent: a count that moves at every handler call and every host service,
// the handler being called, and whether the host is answering a service.
// A handler moves on when it is called or returns, or asks for a bin
// further than any it asked for before in that call.
struct ModuleActivity {
  uint32_t mCount = 0;
  const char *mHandler = nullptr;
  bool mInService = false;
  uint32_t mHandlerMoves = 0;
  int32_t mFurthestBin = 0;
};
// What the program does with a fault of the module the host sees
// (ReportModuleFaultsWith).
using ModuleFaultReport = void (*)(const std::string &fault);

// The process's one record of its calls into the module, as the watchdog
// and the crash reports read it: the handler under way, the calls under way
// on each thread, the host's activity, the report of the module's faults.
// Its state is reached only through the functions of this header, which
// are its friends; the ones on the path of every bin query are inline, a
// plain load and store each.
class ModuleCallState {
  friend class ModuleCall;
  friend class HostServiceCall;
  friend class OutsideHandlers;
  friend void NoteHostAnswered() noexcept;
  friend void NoteHostAnswered(int32_t bin) noexcept;
  friend void NoteBinAsked(int32_t bin) noexcept;
  friend bool OnHostThread() noexcept;
  friend void BecomeHostThread() noexcept;
  friend const char *CurrentModuleCall() noexcept;
  friend bool InModuleCallOnThisThread() noexcept;
  friend ModuleActivity CurrentModuleActivity() noexcept;
  friend bool ForeignServiceCall(const char *service) noexcept;
  friend void ReportModuleFaultsWith(ModuleFaultReport report) noexcept;
  friend void NoteModuleFault(const std::string &fault);
  friend bool TakeServiceFaults(std::vector<std::string> &faults);
  friend bool TakeWaitingServiceFaults(std::vector<std::string> &faults);

  // Moved by the thread that calls the module, read by a watchdog: by one at
  // the start and at the end of every host service that may take time, so
  // that it is odd while the host answers one (services do not nest), by two
  // at an answer that cannot (a plain bin query), and by two at every handler
  // call and return. Only its changes matter, so a plain load and store do:
  // no locked increment on the path of every bin query.
  static inline constinit std::atomic<uint32_t> sActivity{0};
  static_assert(std::atomic<uint32_t>::is_always_lock_free);
  static void MoveActivity(uint32_t by) noexcept {
    sActivity.store(sActivity.load(std::memory_order_relaxed) + by, std::memory_order_relaxed);
  }
  // Moved by one at every handler call and return.
  static inline constinit std::atomic<uint32_t> sHandlerMoves{0};
  // The furthest bin the handler under way has asked for, from 0 at every
  // handler call: a walk moves it on, a trigger that asks for the same bins
  // over and over does not.
  static inline constinit std::atomic<int32_t> sFurthestBin{0};
  static_assert(std::atomic<int32_t>::is_always_lock_free);
  // The handler being called: the module is called from one thread at a
  // time, as the host does; lock-free, so a signal handler may read it.
  static inline constinit std::atomic<const char *> sHandler{nullptr};
  static_assert(std::atomic<const char *>::is_always_lock_free);
  // The handler that returned last, for a call from another thread after it.
  static inline constinit std::atomic<const char *> sLastReturned{nullptr};
  // The calls under way on this thread.
  static inline constinit thread_local int tDepthHere = 0;
  // What the program does with a fault of the module the host sees.
  static inline constinit std::atomic<ModuleFaultReport> sFaultReport{nullptr};
  // The module code handed no services that runs on this thread, if any
  // (OutsideHandlers).
  static inline constinit thread_local const char *tOutsideIn = nullptr;
  // Whether service faults wait for the host to take them (no report set:
  // the validator weighs them).
  static inline constinit std::atomic<bool> sServiceFaultsWaiting{false};
  // The thread the host was made on (ModuleCall.h's OnHostThread).
#if defined(__linux__)
  static inline constinit void *sHostThread = nullptr;
#else
  static inline constinit thread_local bool tHostThread = false;
#endif
};

// Marks a host service as being answered for as long as it lives: while the
// host answers, the module waits on the host and is not silent, however long
// the answer takes (a trace written to a pipe nobody reads, say).
class HostServiceCall {
 public:
  HostServiceCall() noexcept { ModuleCallState::MoveActivity(1); }
  ~HostServiceCall() { ModuleCallState::MoveActivity(1); }
  HostServiceCall(const HostServiceCall &) = delete;
  HostServiceCall &operator=(const HostServiceCall &) = delete;
};

// Tells the watchdog that the module called the host, for an answer that
// neither blocks nor calls out: the host is done with it at once, so it is
// never seen as answering.
inline void NoteHostAnswered() noexcept {
  ModuleCallState::MoveActivity(2);
}
// A bin asked for by the handler under way, for a service that marks its
// own answer (HostServiceCall).
inline void NoteBinAsked(int32_t bin) noexcept {
  if (bin > ModuleCallState::sFurthestBin.load(std::memory_order_relaxed)) {
    ModuleCallState::sFurthestBin.store(bin, std::memory_order_relaxed);
  }
}
// The same for a bin query, which also tells whether the walk moved on.
inline void NoteHostAnswered(int32_t bin) noexcept {
  ModuleCallState::MoveActivity(2);
  NoteBinAsked(bin);
}

// The thread a host was made on, the one thread that calls the module's
// handlers. On Linux one read of the thread pointer tells it, with no frame
// on the path of every bin query; elsewhere a thread-local flag.
inline bool OnHostThread() noexcept {
#if defined(__linux__)
  return __builtin_thread_pointer() == ModuleCallState::sHostThread;
#else
  return ModuleCallState::tHostThread;
#endif
}
inline void BecomeHostThread() noexcept {
#if defined(__linux__)
  ModuleCallState::sHostThread = __builtin_thread_pointer();
#else
  ModuleCallState::tHostThread = true;
#endif
}

// A host service called on a thread of the module's own, or on the host's
// own thread outside the handlers (OutsideHandlers): its fault, named with
// the service and where the handlers stood ("called QueryMediaBin from
// another thread after ApplyInputValue returned", NoteModuleFault). The
// service then does nothing: the host may be gone, or busy on its thread.
// With no report set the fault waits for the host (TakeServiceFaults).
[[gnu::cold]] bool ForeignServiceCall(const char *service) noexcept;
[[gnu::cold]] bool TakeWaitingServiceFaults(std::vector<std::string> &faults);
inline bool CalledFromAnotherThread(const char *service) noexcept {
  return !OnHostThread() && ForeignServiceCall(service);
}

// The module's activity as it stands.
ModuleActivity CurrentModuleActivity() noexcept;

// What the program does with a fault of the module the host sees (a write
// past a buffer, a free of a block never given, ...): called with the
// fault's text ("wrote 8 bytes past the end of the help text buffer (256
// bytes) in GetHelpText"). Unset, faults are recorded alone, for the
// validator to weigh. One per process, as a fault may come where no host is
// at hand (the record GetActorInfo fills).
void ReportModuleFaultsWith(ModuleFaultReport report) noexcept;
// Hands the fault to the report set, if any.
void NoteModuleFault(const std::string &fault);
// Moves the service faults that wait for a host, with no report set, into
// faults, from the host's thread after a handler: false, at the cost of one
// load, when there are none.
inline bool TakeServiceFaults(std::vector<std::string> &faults) {
  return ModuleCallState::sServiceFaultsWaiting.load(std::memory_order_relaxed) &&
         TakeWaitingServiceFaults(faults);
}
// " in HANDLER" for the handler being called, or "" outside the module.
std::string InCurrentHandler();

// How long a handler may go without a host call before the stand-in reports
// it as hung, unless the user says otherwise.
inline constexpr int kDefaultHangSeconds = 5;

}  // namespace standin
