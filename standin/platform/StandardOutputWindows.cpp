/*
 * Moves the results to a duplicate of descriptor 1, then points descriptor 1 at standard error, or
 * at NUL when that fails.
 */
#include "StandardOutput.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace standin {

int SetResultsApart() noexcept {
  const int results = _dup(1);
  if (results < 0) {
    return 1;
  }
  // No child process is handed the results' handle.
  SetHandleInformation(reinterpret_cast<HANDLE>(_get_osfhandle(results)), HANDLE_FLAG_INHERIT, 0);
  // Text mode would write each "\n" as "\r\n".
  _setmode(results, _O_BINARY);
  if (_dup2(2, 1) != 0) {
    const int nowhere = _open("NUL", _O_WRONLY | _O_BINARY);
    if (nowhere >= 0 && nowhere != 1) {
      _dup2(nowhere, 1);
      _close(nowhere);
    }
  }
  // Must follow the redirection, since it takes descriptor 1's new handle.
  SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(1)));
  return results;
}

}  // namespace standin
