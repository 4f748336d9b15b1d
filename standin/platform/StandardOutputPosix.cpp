#include "StandardOutput.h"

#include <fcntl.h>
#include <unistd.h>

namespace standin {

int SetResultsApart() noexcept {
  const int results = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (results < 0) {
    return STDOUT_FILENO;
  }
  // With standard error closed too, the module's writes go nowhere.
  if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    const int nowhere = open("/dev/null", O_WRONLY);
    if (nowhere >= 0 && nowhere != STDOUT_FILENO) {
      dup2(nowhere, STDOUT_FILENO);
      close(nowhere);
    }
  }
  return results;
}

}  // namespace standin
