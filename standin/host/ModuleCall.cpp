#include "ModuleCall.h"

#include <atomic>

namespace standin {

namespace {

// One per process: the module is called from one thread at a time, as the
// host does; lock-free, so a signal handler may read it.
std::atomic<const char *> sCurrent{nullptr};
static_assert(std::atomic<const char *>::is_always_lock_free);

}  // namespace

ModuleCall::ModuleCall(const char *handler) noexcept : mOuter(sCurrent.exchange(handler)) {}

ModuleCall::~ModuleCall() {
  sCurrent.store(mOuter);
}

const char *CurrentModuleCall() noexcept {
  return sCurrent.load();
}

}  // namespace standin
