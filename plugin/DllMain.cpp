// The Windows load entry: accepts every load and does nothing else, so that
// loading and unloading the module runs none of the actor's code.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD /*reason*/, LPVOID /*reserved*/) {
  return TRUE;
}
