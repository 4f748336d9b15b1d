#include "ModuleCall.h"

#include <atomic>

namespace standin {

namespace {

// One per process: the module is called from one thread at a time, as the
// host does; lock-free, so a signal handler may read it.
std::atomic<const char *> sCurrent{nullptr};
static_assert(std::atomic<const char *>::is_always_lock_free);

// Moved by the thread that calls the module, read by a watchdog. Only its
// changes matter, so a plain load and store do (no locked increment on the
// path of every bin query); 32 bits wrap long after any watchdog has looked.
std::atomic<uint32_t> sActivity{0};
std::atomic<int> sServiceDepth{0};
static_assert(std::atomic<uint32_t>::is_always_lock_free);

void Moved() noexcept {
  sActivity.store(sActivity.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

}  // namespace

// The calls under way on this thread.
thread_local int sDepthHere = 0;

ModuleCall::ModuleCall(const char *handler) noexcept : mOuter(sCurrent.exchange(handler)) {
  ++sDepthHere;
  Moved();
}

ModuleCall::~ModuleCall() {
  sCurrent.store(mOuter);
  --sDepthHere;
  Moved();
}

bool InModuleCallOnThisThread() noexcept {
  return sDepthHere > 0;
}

const char *CurrentModuleCall() noexcept {
  return sCurrent.load();
}

HostServiceCall::HostServiceCall() noexcept {
  sServiceDepth.store(sServiceDepth.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  Moved();
}

HostServiceCall::~HostServiceCall() {
  sServiceDepth.store(sServiceDepth.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
  Moved();
}

ModuleActivity CurrentModuleActivity() noexcept {
  ModuleActivity activity;
  activity.mCount = sActivity.load(std::memory_order_relaxed);
  activity.mHandler = sCurrent.load();
  activity.mInService = sServiceDepth.load(std::memory_order_relaxed) > 0;
  return activity;
}

}  // namespace standin
