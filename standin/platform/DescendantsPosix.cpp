#include "Descendants.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

namespace standin {

namespace {

std::atomic<ProcessStartAction> sOnStart{nullptr};

void BeforeFork() {
  if (const ProcessStartAction action = sOnStart.load()) {
    action(true);
  }
}

#if defined(__linux__)

// A process's parent and state ('Z' once it has ended) from /proc/PID/stat:
// "PID (NAME) STATE PARENT ...", the name running to the last ')'.
bool ReadStat(const char *pid, char &state, long &parent) noexcept {
  char path[64] = "/proc/";
  std::size_t length = 6;
  for (const char *at = pid; *at != '\0' && length + 6 < sizeof path; ++at) {
    path[length++] = *at;
  }
  for (const char *at = "/stat"; *at != '\0'; ++at) {
    path[length++] = *at;
  }
  path[length] = '\0';
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  char text[512];
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0) {
    return false;
  }
  const char *close = nullptr;
  for (ssize_t i = 0; i < got; ++i) {
    close = text[i] == ')' ? text + i : close;
  }
  if (close == nullptr || close + 4 >= text + got) {
    return false;
  }
  state = close[2];
  parent = 0;
  for (const char *at = close + 4; at < text + got && *at >= '0' && *at <= '9'; ++at) {
    parent = parent * 10 + (*at - '0');
  }
  return true;
}

bool IsNumber(const char *name) noexcept {
  for (const char *at = name; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9') {
      return false;
    }
  }
  return *name != '\0';
}

long ToNumber(const char *name) noexcept {
  long number = 0;
  for (const char *at = name; *at != '\0'; ++at) {
    number = number * 10 + (*at - '0');
  }
  return number;
}

// One pass over the system's processes: every child of this one still
// running is killed (its id kept in killed, while there is room), every
// one that has ended is reaped. Answers whether there was any child.
bool KillChildren(pid_t self, pid_t *killed, int room, int &kills, int &ended) noexcept {
  const int dir = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    return false;
  }
  bool any = false;
  alignas(8) char entries[4096];
  for (;;) {
    const long got = syscall(SYS_getdents64, dir, entries, sizeof entries);
    if (got <= 0) {
      break;
    }
    for (long at = 0; at < got;) {
      const auto *entry = reinterpret_cast<const struct dirent64 *>(entries + at);
      at += entry->d_reclen;
      char state = 0;
      long parent = 0;
      if (!IsNumber(entry->d_name) || !ReadStat(entry->d_name, state, parent) || parent != self) {
        continue;
      }
      any = true;
      const auto pid = static_cast<pid_t>(ToNumber(entry->d_name));
      if (state == 'Z') {
        waitpid(pid, nullptr, WNOHANG);
        continue;
      }
      kill(pid, SIGKILL);
      ++ended;
      if (kills < room) {
        killed[kills++] = pid;
      }
    }
  }
  close(dir);
  return any;
}

// Whether this process has any child, running or ended: one system call,
// where a look at every process of the system takes many.
bool HasChildren() noexcept {
  siginfo_t info{};
  return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 || errno != ECHILD;
}

#endif

}  // namespace

void HoldDescendants(ProcessStartAction onStart) {
  sOnStart.store(onStart);
  pthread_atfork(BeforeFork, nullptr, nullptr);
#if defined(__linux__)
  prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
}

int EndDescendants() noexcept {
  int ended = 0;
#if defined(__linux__)
  const pid_t self = getpid();
  // Each pass ends the children; the children of those that ran become
  // this process's own as their parents end, for the next pass. A module
  // that keeps starting processes faster than they end is stopped at the
  // last pass, with what is left ended when this process ends.
  constexpr int kPasses = 64;
  constexpr int kRoom = 256;
  for (int pass = 0; pass < kPasses && HasChildren(); ++pass) {
    pid_t killed[kRoom];
    int kills = 0;
    if (!KillChildren(self, killed, kRoom, kills, ended)) {
      break;
    }
    for (int i = 0; i < kills; ++i) {
      while (waitpid(killed[i], nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
#endif
  return ended;
}

}  // namespace standin
