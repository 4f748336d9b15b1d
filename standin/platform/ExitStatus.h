// The program's exit statuses, as grep's, for every role it runs in: the
// command, a check worker, a validation test's child.
#pragma once

namespace standin {

inline constexpr int kExitAllMatched = 0;
inline constexpr int kExitSomeUnmatched = 1;
inline constexpr int kExitError = 2;

}  // namespace standin
