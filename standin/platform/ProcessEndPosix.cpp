#include "ProcessEnd.h"

namespace standin {

void RunOnProcessEnd(ProcessEndAction /*action*/, ProcessEndAction /*threadAction*/) {}

}  // namespace standin
