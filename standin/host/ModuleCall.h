// Which handler of the module the stand-in host is calling, so that a crash
// inside the module can be reported with the handler's name.
#pragma once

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

// The handler being called, or null outside the module. Safe in a signal
// handler.
const char *CurrentModuleCall() noexcept;

}  // namespace standin
