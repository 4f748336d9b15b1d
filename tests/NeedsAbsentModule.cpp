// A module that imports a function from a library which is not beside it
// nor on the loader's search path (the build puts it in a folder of its
// own): loading it must name the library that is missing.
#if defined(_WIN32)
#define TARVOCK_IMPORTED __declspec(dllimport)
#define TARVOCK_EXPORTED __declspec(dllexport)
#else
#define TARVOCK_IMPORTED
#define TARVOCK_EXPORTED __attribute__((visibility("default")))
#endif

extern "C" TARVOCK_IMPORTED int AbsentDependencyValue();

// Never reached: the load fails first. It calls the library so that the
// import is kept.
extern "C" TARVOCK_EXPORTED int GetActorInfo(void *, void *) {
  return AbsentDependencyValue();
}
