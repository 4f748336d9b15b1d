// Processes the module starts: one still running once the handler that
// started it has returned is the module's fault, ended and named, and none
// outlives the program.
#pragma once

#include <atomic>
#include <string>

namespace standin {

// Once, first thing: every process started under this one is held
// (Descendants.h), and a start during a handler is noted.
void WatchStartedProcesses();

namespace detail {
// Set when a process may have been started in a handler, cleared by a look.
inline std::atomic<bool> gProcessStarted{false};
}  // namespace detail

// Whether a process may have been started since the last look: one load,
// for the end of every handler.
inline bool ProcessMayHaveStarted() noexcept {
  return detail::gProcessStarted.load(std::memory_order_relaxed);
}

// Ends every process still running under this one, and answers the fault
// ("left 1 process running after ApplyInputValue: ended", named by the
// handler that started one where that is known, else after), or "" when
// none was running. Never while RunProcess runs a child. In a process that
// never called WatchStartedProcesses its children are its own: none is
// ended and "" is answered.
std::string EndProcessesLeft(const char *after = nullptr);

}  // namespace standin
