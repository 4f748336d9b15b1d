// What ended a process, in words: the system's description of a signal, from
// a fixed table, so that a signal handler and several threads can ask at once.
#pragma once

namespace standin {

// "Segmentation fault" for SIGSEGV and so on; null for a signal without a
// description here. Safe in a signal handler.
const char *SignalDescription(int signal) noexcept;

}  // namespace standin
