#include "Validate.h"

#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string_view>

#include "ChildRole.h"
#include "ExitStatus.h"
#include "ProgramPaths.h"
#include "Process.h"
#include "Quoting.h"
#include "ValidateTests.h"

namespace standin {

namespace {

constexpr int kWatchdogSeconds = 600;

constexpr std::string_view kTaskHeader = "tarvock validate test 1";
constexpr std::string_view kTest = "test ";
constexpr std::string_view kModule = "module ";
constexpr std::string_view kSeed = "seed ";
constexpr std::string_view kRounds = "rounds ";
constexpr std::string_view kHang = "hang ";
constexpr int kMostRounds = 10000000;

// SIZE, then the bytes and their line feed.
std::string Counted(std::string_view kind, const std::string &bytes) {
  return std::string(kind)
      .append(std::to_string(bytes.size()))
      .append("\n")
      .append(bytes)
      .append("\n");
}

// "KIND SIZE", then SIZE bytes and a line feed.
bool ReadCountedLine(InputReader &in, std::string_view kind, std::string &bytes) {
  std::string end;
  return ReadCounted(in, kind, bytes) && in.Line(end) && end.empty();
}

// "KIND NUMBER", the number from least to most.
template <typename Number>
bool ReadNumber(InputReader &in, std::string_view kind, Number least, Number most, Number &number) {
  std::string line;
  return in.Line(line) && ParseLine(line, kind, number) && number >= least && number <= most;
}

// Whether line begins with prefix; if so, what follows it is in rest.
bool After(const std::string &line, std::string_view prefix, std::string &rest) {
  if (line.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  rest = line.substr(prefix.size());
  return true;
}

// The verdicts a test's child may give of itself.
std::optional<VerdictWord> ChildVerdict(const std::string &text) {
  for (const VerdictWord word : {VerdictWord::kPass, VerdictWord::kFail, VerdictWord::kHang}) {
    if (text == VerdictText(word)) {
      return word;
    }
  }
  return std::nullopt;
}

// Reads a child's lines back into its verdict; a detail may span lines.
// heard is the result the child gave, if it gave one it may give, and
// failure the reason it said it fails, if it said one.
Verdict FromOutput(const std::string &name, const std::string &output,
                   std::optional<VerdictWord> &heard, std::optional<std::string> &failure) {
  Verdict verdict{name, VerdictWord::kCrash, "", {}};
  std::istringstream lines(output);
  std::string line;
  std::string rest;
  std::string *last = nullptr;
  while (std::getline(lines, line)) {
    if (After(line, kChildFigure, rest)) {
      verdict.mFigure = rest;
    } else if (After(line, kChildDetail, rest)) {
      verdict.mDetails.push_back(rest);
      last = &verdict.mDetails.back();
    } else if (After(line, kChildResult, rest)) {
      heard = ChildVerdict(rest);
    } else if (After(line, kChildFailed, rest) && !rest.empty()) {
      failure = rest;
      last = nullptr;
    } else if (last != nullptr) {
      *last += "\n" + line;  // a detail of several lines
    }
  }
  return verdict;
}

// Why a test's child ended without a verdict: the failure it said on its
// results (a crash, an early end, as the commands report them), else how
// it ended. What it wrote on its standard error is the module's, never the
// reason.
std::string ChildReason(const ProcessResult &run, const std::optional<std::string> &failure) {
  return failure ? *failure : run.mHowEnded;
}

Verdict InThisProcess(const ValidationTest &test, const ValidateOptions &options) {
  const Outcome outcome = RunValidationTest(test, options);
  return {test.mName, outcome.mPassed ? VerdictWord::kPass : VerdictWord::kFail, outcome.mFigure,
          outcome.mDetails};
}

// The same program, told to run this one test; a crash or a hang of the
// child is the verdict.
Verdict InChildProcess(const ValidationTest &test, const ValidateOptions &options) {
  ChildInput input;
  input.mInput = TestTask(test.mName, options);
  input.mEnvironment = ChildRoleEntry(ChildRole::kValidateTest);
  input.mKeepErrors = true;  // the module's own words, after the verdict's
  const ProcessResult run = RunProcess(ProgramPath(), {}, kWatchdogSeconds, input);
  std::optional<VerdictWord> heard;
  std::optional<std::string> failure;
  Verdict verdict = FromOutput(test.mName, run.mOutput, heard, failure);
  std::cerr << run.mErrors << std::flush;
  if (heard) {
    verdict.mWord = *heard;
  }
  if (!run.mStarted) {
    verdict.mWord = VerdictWord::kCrash;
    verdict.mDetails.push_back("the test process did not start");
  } else if (run.mTimedOut) {
    verdict.mWord = VerdictWord::kTimeout;
    verdict.mDetails.push_back("no verdict within " + std::to_string(kWatchdogSeconds) + " s");
  } else if (!heard || !run.mExited || run.mExitCode != 0) {
    verdict.mWord = VerdictWord::kCrash;
    verdict.mDetails.push_back("the test process ended without a verdict: " +
                               ChildReason(run, failure));
  }
  return verdict;
}

}  // namespace

const char *VerdictText(VerdictWord word) noexcept {
  switch (word) {
    case VerdictWord::kPass:
      return "pass";
    case VerdictWord::kFail:
      return "fail";
    case VerdictWord::kCrash:
      return "crash";
    case VerdictWord::kHang:
      return "hang";
    case VerdictWord::kTimeout:
      return "timeout";
  }
  return "crash";
}

ValidateOptions Completed(const ValidateOptions &given) {
  ValidateOptions options = given;
  if (options.mModulePath.empty()) {
    options.mModulePath = DefaultModulePath();
  }
  if (!options.mSeedGiven) {
    options.mSeed = std::random_device{}();
  }
  return options;
}

std::string TestTask(const std::string &test, const ValidateOptions &options) {
  return std::string(kTaskHeader)
      .append("\n")
      .append(Counted(kTest, test))
      .append(Counted(kModule, options.mModulePath))
      .append(kSeed)
      .append(std::to_string(options.mSeed))
      .append("\n")
      .append(kRounds)
      .append(std::to_string(options.mRounds))
      .append("\n")
      .append(kHang)
      .append(std::to_string(options.mHangAfter))
      .append("\n");
}

bool ReadTestTask(const InputSource &source, ValidateOptions &options, std::string &error) {
  InputReader in(source);
  std::string line;
  const auto fail = [&error](const char *why) {
    error = std::string("the input is not a validation test's task: ") + why;
    return false;
  };
  if (!in.Line(line) || line != kTaskHeader) {
    return fail("no header");
  }
  if (!ReadCountedLine(in, kTest, options.mOnly) || options.mOnly.empty()) {
    return fail("no test");
  }
  if (!ReadCountedLine(in, kModule, options.mModulePath) || options.mModulePath.empty()) {
    return fail("no module path");
  }
  options.mSeedGiven = true;
  if (!ReadNumber(in, kSeed, uint64_t{0}, std::numeric_limits<uint64_t>::max(), options.mSeed)) {
    return fail("no seed");
  }
  if (!ReadNumber(in, kRounds, 1, kMostRounds, options.mRounds)) {
    return fail("no rounds");
  }
  if (!ReadNumber(in, kHang, 1, std::numeric_limits<int>::max(), options.mHangAfter)) {
    return fail("no hang limit");
  }
  return true;
}

int RunChildTest(const ValidateOptions &options, std::ostream &out, std::ostream &err) {
  for (const ValidationTest &test : ValidationTests()) {
    if (options.mOnly == test.mName) {
      const Outcome outcome = RunValidationTest(test, options);
      out << kChildFigure << outcome.mFigure << "\n";
      for (const std::string &detail : outcome.mDetails) {
        out << kChildDetail << detail << "\n";
      }
      out << kChildResult << VerdictText(outcome.mPassed ? VerdictWord::kPass : VerdictWord::kFail)
          << "\n"
          << std::flush;
      return 0;
    }
  }
  err << "standin: no validation test named " << ShowName(options.mOnly) << "\n";
  return kExitError;
}

std::vector<Verdict> RunValidation(const ValidateOptions &options,
                                   const std::function<void(const Verdict &)> &onVerdict) {
  std::vector<Verdict> verdicts;
  for (const ValidationTest &test : ValidationTests()) {
    verdicts.push_back(options.mInProcess ? InThisProcess(test, options)
                                          : InChildProcess(test, options));
    onVerdict(verdicts.back());
  }
  return verdicts;
}

}  // namespace standin
