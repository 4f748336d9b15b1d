// The validator's tests: each misuses the loaded module on purpose, as a
// careless host may, and says what it saw in one figure and some details.
#pragma once

#include <string>
#include <vector>

#include "Session.h"
#include "Validate.h"

namespace standin {

struct Outcome {
  bool mPassed = true;
  std::string mFigure;
  std::vector<std::string> mDetails;

  void Fail(const std::string &why);
  void Expect(bool holds, const std::string &why);
};

// A test either loads the module itself, or runs on a session opened for it.
struct ValidationTest {
  const char *mName;
  Outcome (*mRun)(const ValidateOptions &);
  void (*mRunOnSession)(const ValidateOptions &, Session &, Outcome &);
};

// The careless host: faults of the interface a host is known to make.
void TestHostFaults(const ValidateOptions &options, Session &session, Outcome &outcome);

// The walk: odd host answers within the interface, seeded input sequences
// against the reference model, and the same seed giving the same answers.
void TestHostAnswers(const ValidateOptions &options, Session &session, Outcome &outcome);
void TestFuzz(const ValidateOptions &options, Session &session, Outcome &outcome);
void TestDeterminism(const ValidateOptions &options, Session &session, Outcome &outcome);

// Every test, in the order they run.
const std::vector<ValidationTest> &ValidationTests();

// Runs one test in this process.
Outcome RunValidationTest(const ValidationTest &test, const ValidateOptions &options);

}  // namespace standin
