// What both systems' halves of RunProcess share: the watchdog's deadline,
// and where a child's output and errors go as they arrive. For the
// platform's own process files only.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "Process.h"

namespace standin::child_process {

using Deadline = std::chrono::steady_clock::time_point;

// The moment the watchdog ends the child, or never for a timeout of 0.
Deadline DeadlineIn(int timeoutSeconds);

// Output as it arrives: told to whoever listens, else kept.
void Heard(const ChildInput &given, const char *bytes, std::size_t size, ProcessResult &result);

// Standard error as it arrives: the last kErrorsKept bytes kept.
void KeepErrors(const char *bytes, std::size_t size, ProcessResult &result);

// "cannot start PROGRAM: why".
std::string CannotStart(const std::string &program, const std::string &why);

#if defined(_WIN32)
// The job (a HANDLE) every child is put in, made once, which the system ends
// with every process in it when this process ends; null where the system
// made none.
void *ChildrenJob();
#endif

}  // namespace standin::child_process
