#include <windows.h>

#include <atomic>

#include "ProcessEnd.h"

namespace standin {

namespace {

std::atomic<ProcessEndAction> sAction{nullptr};

// A fiber-local value's callback runs when its thread ends, and so when
// that thread ends the whole process through ExitProcess, before the
// loader unloads a single library: the one hook on that path that the
// program owns and a module's call cannot step around.
void WINAPI OnThreadEnd(void * /*value*/) {
  if (const ProcessEndAction action = sAction.load()) {
    action();
  }
}

}  // namespace

void RunOnProcessEnd(ProcessEndAction action) {
  sAction = action;
  const DWORD index = FlsAlloc(OnThreadEnd);
  if (index != FLS_OUT_OF_INDEXES) {
    // Any value but null: a null one is never handed to the callback.
    FlsSetValue(index, reinterpret_cast<void *>(1));
  }
}

}  // namespace standin
