/*
 * Carries a child's role through one environment entry. The side that builds the entry and the
 * side that recognises it take their values from the same function, so they cannot drift apart.
 */
#include "ChildRole.h"

#include <cstdlib>
#include <cstring>

namespace standin {

namespace {

constexpr const char *kVariable = "TARVOCK_STANDIN_ROLE";

// Each role's value of the entry; kNone has none.
const char *RoleValue(ChildRole role) {
  switch (role) {
    case ChildRole::kCheckWorker:
      return "check-worker";
    case ChildRole::kValidateTest:
      return "validate-test";
    case ChildRole::kNone:
      break;
  }
  return nullptr;
}

}  // namespace

std::string ChildRoleEntry(ChildRole role) {
  const char *value = RoleValue(role);
  return value != nullptr ? std::string(kVariable).append("=").append(value) : std::string();
}

std::string ChildFailureLine(const std::string &reason) {
  return std::string(kChildFailed).append(reason).append("\n");
}

ChildRole ChildRoleOf(int argumentCount) {
  const char *given = std::getenv(kVariable);
  if (argumentCount != 1 || given == nullptr) {
    return ChildRole::kNone;
  }
  // A new role must be listed here as well as in RoleValue, or its child would come out as kNone.
  // kNone itself stays out, because strcmp must not get its null value.
  for (const ChildRole role : {ChildRole::kCheckWorker, ChildRole::kValidateTest}) {
    if (std::strcmp(given, RoleValue(role)) == 0) {
      return role;
    }
  }
  return ChildRole::kNone;
}

}  // namespace standin
