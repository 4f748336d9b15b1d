#include <atomic>
#include <thread>
#include <vector>

#include <windows.h>

#include "Descendants.h"
#include "ProcessParts.h"

namespace standin {

namespace child_process {

void *ChildrenJob() {
  static const HANDLE job = [] {
    HANDLE created = CreateJobObjectW(nullptr, nullptr);
    if (created != nullptr) {
      JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
      limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
      SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    return created;
  }();
  return job;
}

}  // namespace child_process

namespace {

std::atomic<ProcessStartAction> sOnStart{nullptr};

// Hears the job's news: every process that joins it, this one's children
// and theirs, whoever started them.
void HearNewProcesses(HANDLE port) {
  std::thread([port]() {
    const DWORD self = GetCurrentProcessId();
    DWORD message = 0;
    ULONG_PTR key = 0;
    LPOVERLAPPED detail = nullptr;
    while (GetQueuedCompletionStatus(port, &message, &key, &detail, INFINITE) != 0) {
      const auto pid = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(detail));
      const ProcessStartAction action = sOnStart.load();
      if (message == JOB_OBJECT_MSG_NEW_PROCESS && pid != self && action != nullptr) {
        action(false);
      }
    }
  }).detach();
}

// The ids of the processes the job holds now.
std::vector<DWORD> ProcessesInJob(HANDLE job) {
  std::vector<DWORD> ids;
  std::vector<unsigned char> room(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) +
                                  1024 * sizeof(ULONG_PTR));
  auto *list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST *>(room.data());
  if (QueryInformationJobObject(job, JobObjectBasicProcessIdList, list,
                                static_cast<DWORD>(room.size()), nullptr) != 0) {
    for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i) {
      ids.push_back(static_cast<DWORD>(list->ProcessIdList[i]));
    }
  }
  return ids;
}

// Ends the process and waits for its end; whether it was running.
bool EndProcess(DWORD pid) {
  const HANDLE process =
      OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) {
    return false;
  }
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) != 0 && code == STILL_ACTIVE;
  if (running && TerminateProcess(process, 1) != 0) {
    WaitForSingleObject(process, 10000);
  }
  CloseHandle(process);
  return running;
}

}  // namespace

void HoldDescendants(ProcessStartAction onStart) {
  sOnStart.store(onStart);
  const HANDLE job = child_process::ChildrenJob();
  if (job == nullptr || AssignProcessToJobObject(job, GetCurrentProcess()) == 0) {
    return;  // children alone join the job, as RunProcess starts them
  }
  const HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
  JOBOBJECT_ASSOCIATE_COMPLETION_PORT associate{job, port};
  if (port != nullptr && SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation,
                                                 &associate, sizeof associate) != 0) {
    HearNewProcesses(port);
  }
}

int EndDescendants() noexcept {
  const HANDLE job = child_process::ChildrenJob();
  if (job == nullptr) {
    return 0;
  }
  int ended = 0;
  const DWORD self = GetCurrentProcessId();
  // A process that starts another as it is ended leaves that one in the
  // job, for the next pass.
  for (int pass = 0; pass < 64; ++pass) {
    int found = 0;
    try {
      for (const DWORD pid : ProcessesInJob(job)) {
        if (pid != self) {
          ++found;
          ended += EndProcess(pid) ? 1 : 0;
        }
      }
    } catch (const std::bad_alloc &) {
      break;
    }
    if (found == 0) {
      break;
    }
  }
  return ended;
}

}  // namespace standin
