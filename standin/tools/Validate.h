// standin validate: loads the module as the host does and misuses it on
// purpose, each test in a child process of its own, so that a crash or a
// hang is a verdict and not the end of the run.
#pragma once

#include <cstdint>
#include <string>

namespace standin {

struct ValidateOptions {
  std::string mModulePath;
  uint64_t mSeed = 0;
  bool mSeedGiven = false;
  int mRounds = 300;  // fuzz sequences
  bool mJson = false;
  bool mInProcess = false;
  std::string mOnly;  // run this one test (the child's part)
};

// Runs every test; prints a line per test and "N passed, M failed".
int RunValidate(const ValidateOptions &options);

}  // namespace standin
