#include "ProcessEnd.h"

namespace standin {

void RunOnProcessEnd(ProcessEndAction /*action*/) {}

}  // namespace standin
