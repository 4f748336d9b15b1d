// Input sequences for an actor instance, and a small reference model of the
// matching rules that says what each trigger must publish. The validator and
// the fuzz targets drive the loaded module with them.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Session.h"

namespace standin {

struct Step {
  enum Kind { kInt, kName, kNullName } mKind = kInt;
  uint16_t mIndex = 0;
  int32_t mPayload = 0;
  uint16_t mType = kValueTypeInt;
  std::string mText;
};

struct Sequence {
  std::map<uint16_t, std::vector<std::string>> mBins;  // by host media code
  std::vector<Step> mSteps;
};

// A random show and a random series of inputs: every index, payloads at the
// boundaries and random, null and real strings, triggers anywhere.
Sequence MakeSequence(std::mt19937_64 &random);

// What the actor must publish per trigger: the bin, or 0 for nothing.
std::vector<int32_t> ModelRun(const Sequence &sequence);

struct Observed {
  std::vector<int32_t> mPublished;  // per trigger: the bin, 0 for nothing, -1 for garbage
  std::vector<std::string> mProblems;
  std::vector<std::string> mQueries;  // the walk, as the host saw it
};

// Runs the sequence in a fresh instance of the session's module.
Observed RunSequence(Session &session, const Sequence &sequence);
// Whether the instance published other than the model, or the host saw a fault.
bool Fails(Session &session, const Sequence &sequence);
// Drops steps, then bins, while the sequence still fails.
Sequence Shrink(Session &session, Sequence sequence);
std::string DescribeSequence(const Sequence &sequence);

}  // namespace standin
