// The library NeedsAbsentModule.cpp imports from, built where no loader
// looks for it.
#if defined(_WIN32)
#define TARVOCK_EXPORTED __declspec(dllexport)
#else
#define TARVOCK_EXPORTED __attribute__((visibility("default")))
#endif

extern "C" TARVOCK_EXPORTED int AbsentDependencyValue() {
  return 1;
}
