#include <windows.h>

#include <atomic>
#include <cstring>

#include "ProcessEnd.h"

namespace standin {

namespace {

std::atomic<ProcessEndAction> sAction{nullptr};
std::atomic<ProcessEndAction> sThreadAction{nullptr};

// Whether the process is ending (ExitProcess) rather than the thread alone
// (ExitThread): the system's loader says so.
bool ProcessEnding() {
  using ShutdownQuery = BOOLEAN(WINAPI *)();
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const FARPROC found =
      ntdll != nullptr ? GetProcAddress(ntdll, "RtlDllShutdownInProgress") : nullptr;
  if (found == nullptr) {
    return true;
  }
  ShutdownQuery query = nullptr;
  static_assert(sizeof query == sizeof found);
  std::memcpy(&query, &found, sizeof query);
  return query() != FALSE;
}

// A fiber-local value's callback runs when its thread ends, and so when
// that thread ends the whole process through ExitProcess, before the
// loader unloads a single library: the one hook on that path that the
// program owns and a module's call cannot step around.
void WINAPI OnThreadEnd(void * /*value*/) {
  if (const ProcessEndAction action = sThreadAction.load(); action != nullptr && !ProcessEnding()) {
    action();
  }
  if (const ProcessEndAction action = sAction.load()) {
    action();
  }
}

}  // namespace

void RunOnProcessEnd(ProcessEndAction action, ProcessEndAction threadAction) {
  sAction = action;
  sThreadAction = threadAction;
  const DWORD index = FlsAlloc(OnThreadEnd);
  if (index != FLS_OUT_OF_INDEXES) {
    // Any value but null: a null one is never handed to the callback.
    FlsSetValue(index, reinterpret_cast<void *>(1));
  }
}

}  // namespace standin
