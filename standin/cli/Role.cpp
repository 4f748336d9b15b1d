#include "Role.h"

#include "Console.h"
#include "Crash.h"
#include "Output.h"

namespace standin {

void BeginProcess() {
  UseBinaryStandardStreams();
  ReportOutOfMemory();
  UseCheckedStreams();
  ReportEarlyEnds();
}

void BeginRole(Role role, int hangSeconds) {
  switch (role) {
    case Role::kCommand:
      ReportCrashes();
      ReportModuleFaults();
      ReportHangs(hangSeconds);
      break;
    case Role::kCheckWorker:
      SayFailuresOnResults();
      ReportCrashes();
      ReportModuleFaults();
      break;
    case Role::kValidateParent:
      break;
    case Role::kValidateInProcess:
      ReportCrashes();
      ReportHangs(hangSeconds);
      break;
    case Role::kValidateChild:
      ReportCrashes();
      ReportHangs(hangSeconds, ReportHangAsVerdict);
      break;
  }
}

}  // namespace standin
