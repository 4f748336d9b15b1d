// standin validate: loads the module as the host does and misuses it on
// purpose, each test in a child process of its own with a watchdog, so that
// a crash or a hang is a verdict and not the end of the run.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "LineInput.h"
#include "ModuleCall.h"

namespace standin {

struct ValidateOptions {
  std::string mModulePath;
  uint64_t mSeed = 0;
  bool mSeedGiven = false;
  int mRounds = 300;  // fuzz sequences
  bool mJson = false;
  bool mInProcess = false;
  int mHangAfter =
      kDefaultHangSeconds;  // seconds a handler may go without a host call, in a test's process
  std::string mOnly;        // run this one test (the child's part, from its task)
};

// The options with the module beside the program when none is named, and a
// random seed when none is given.
ValidateOptions Completed(const ValidateOptions &given);

// How a test ended: it passed or failed; its process crashed, did not
// start or ended without a verdict; the module went silent in it (hang); or
// no verdict came within the watchdog's time.
enum class VerdictWord { kPass, kFail, kCrash, kHang, kTimeout };

// "pass", "fail", "crash", "hang", "timeout": the word the report and the
// JSON give, and the one a test's child writes. Safe in a signal handler.
const char *VerdictText(VerdictWord word) noexcept;

struct Verdict {
  std::string mName;
  VerdictWord mWord = VerdictWord::kCrash;
  std::string mFigure;
  std::vector<std::string> mDetails;
};

// What a test's child process writes, a line each: its figure, any details
// (a detail's further lines follow it as they are), and last its result
// ("pass", "fail", or "hang" when the module went silent); or, when it
// fails, the line every child says it with (kChildFailed, ChildRole.h).
inline constexpr char kChildFigure[] = "figure: ";
inline constexpr char kChildDetail[] = "detail: ";
inline constexpr char kChildResult[] = "result: ";

// A test's child is the program started in ChildRole::kValidateTest
// (ChildRole.h), its task on standard input, once:
//
//   tarvock validate test 1
//   test SIZE                         then SIZE bytes, the test's name, and a line feed
//   module SIZE                       then SIZE bytes, the module's path, and a line feed
//   seed SEED
//   rounds ROUNDS
//   hang SECONDS
//
// Every number is a whole decimal number without sign or padding: the seed
// within 64 bits, ROUNDS 1 to 10000000, SECONDS 1 or more.
std::string TestTask(const std::string &test, const ValidateOptions &options);

// The child's side: reads its task from the source into options (the test's
// name in mOnly). False with the reason in error when what it holds is not
// a task.
bool ReadTestTask(const InputSource &source, ValidateOptions &options, std::string &error);

// Runs the one test options.mOnly names and prints its figure, details and
// result on out, in the lines above. 2, with the error on err, when no test
// has that name.
int RunChildTest(const ValidateOptions &options, std::ostream &out, std::ostream &err);

// Runs every test, each in a child process (or all in this one with
// mInProcess), and hands each verdict to onVerdict as it arrives.
std::vector<Verdict> RunValidation(const ValidateOptions &options,
                                   const std::function<void(const Verdict &)> &onVerdict);

}  // namespace standin
