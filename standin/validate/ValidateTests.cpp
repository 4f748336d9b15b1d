#include "ValidateTests.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "Exports.h"
#include "Expected.h"
#include "ExpectedRecord.h"
#include "Sequences.h"

namespace standin {

void Outcome::Fail(const std::string &why) {
  mPassed = false;
  if (mDetails.size() < 20) {
    mDetails.push_back(why);
  }
}

void Outcome::Expect(bool holds, const std::string &why) {
  if (!holds) {
    Fail(why);
  }
}

namespace {

std::string Join(const std::vector<std::string> &parts, const char *between) {
  std::string joined;
  for (const std::string &part : parts) {
    joined += (joined.empty() ? "" : between) + part;
  }
  return joined;
}

// ---- export surface ------------------------------------------------------

Outcome TestExports(const ValidateOptions &options) {
  Outcome outcome;
  std::string error;
  const auto names = ExportedSymbols(options.mModulePath, error);
  if (!names) {
    outcome.Fail(error);
    outcome.mFigure = "exported symbols unknown";
    return outcome;
  }
  // Immediate binding: every symbol the module needs is resolved at load.
  std::string loadError;
  const auto module = Module::Load(options.mModulePath, loadError);
  outcome.mFigure = "exported symbols " + std::to_string(names->size()) + " (" +
                    Join(*names, ", ") + "), unresolved symbols at load " +
                    (module ? "0" : "1 or more");
  outcome.Expect(names->size() == 1 && names->front() == "GetActorInfo",
                 "the module must export GetActorInfo alone");
  outcome.Expect(module != nullptr, loadError);
  return outcome;
}

// ---- record --------------------------------------------------------------

// The record filled on each of four host patterns: bytes changed outside
// the fields GetActorInfo may write, and the value of every slot each time.
struct Fills {
  std::size_t mOutside = 0;
  std::vector<uint8_t> mFirst;
  std::vector<std::vector<void *>> mSlotValues = std::vector<std::vector<void *>>(kSlotCount);
};

Fills FillOnEachPattern(const Module &module, Outcome &outcome) {
  std::vector<bool> written(sizeof(ActorInfo), false);
  for (const ByteRange &range : RecordWrites()) {
    std::fill(written.begin() + static_cast<std::ptrdiff_t>(range.mAt),
              written.begin() + static_cast<std::ptrdiff_t>(range.mAt + range.mSize), true);
  }
  Fills fills;
  for (const uint8_t fill : {kHostFill, uint8_t{0x5A}, uint8_t{0x00}, uint8_t{0xFF}}) {
    bool intact = true;
    const std::vector<uint8_t> bytes = module.FillRecord(fill, nullptr, intact);
    fills.mOutside += intact ? 0 : 1;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      fills.mOutside += !written[at] && bytes[at] != fill ? 1 : 0;
    }
    ActorInfo record;
    std::memcpy(&record, bytes.data(), sizeof record);
    outcome.Expect(record.mCategory == tarvock::kCategory, "mCategory is not 'cntl'");
    outcome.Expect(record.mClassID == tarvock::kClassID, "mClassID is not 'uKzd'");
    outcome.Expect(record.mWord12 == tarvock::kWord12, "byte 12 does not hold 256");
    outcome.Expect(
        record.mActorName != nullptr && std::strcmp(record.mActorName, tarvock::kActorName) == 0,
        "mActorName is not \"Tarvock\"");
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
      void *value = nullptr;
      std::memcpy(&value, bytes.data() + SlotOffset(slot), sizeof value);
      fills.mSlotValues[slot].push_back(value);
    }
    if (fill == kHostFill) {
      fills.mFirst = bytes;
    }
  }
  return fills;
}

// A slot the plug-in fills holds the same value whatever the host put there.
struct SlotCounts {
  int mHandlers = 0;
  int mNulls = 0;
  int mKept = 0;
  int mWrong = 0;
};

SlotCounts CountSlots(const std::vector<std::vector<void *>> &slotValues) {
  SlotCounts counts;
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    const std::vector<void *> &values = slotValues[slot];
    const bool constant = std::all_of(values.begin(), values.end(),
                                      [&values](void *value) { return value == values[0]; });
    switch (RoleOfSlot(slot)) {
      case SlotRole::kHandler:
        counts.mHandlers += constant && values[0] != nullptr ? 1 : 0;
        counts.mWrong += constant && values[0] != nullptr ? 0 : 1;
        break;
      case SlotRole::kNull:
        counts.mNulls += constant && values[0] == nullptr ? 1 : 0;
        counts.mWrong += constant && values[0] == nullptr ? 0 : 1;
        break;
      case SlotRole::kHost:
        ++counts.mKept;  // its bytes are among those checked above
        break;
    }
  }
  return counts;
}

// A second call, on a record already filled, and with a first argument.
bool SameOnSecondCall(const Module &module, const std::vector<uint8_t> &first) {
  GuardedBuffer again(first.size());
  std::memcpy(again.data(), first.data(), first.size());
  int firstArgument = 0;
  module.Entry()(&firstArgument, reinterpret_cast<ActorInfo *>(again.data()));
  return again.GuardsIntact() && std::equal(first.begin(), first.end(), again.data());
}

Outcome TestRecord(const ValidateOptions &options) {
  Outcome outcome;
  std::string error;
  const auto module = Module::Load(options.mModulePath, error);
  if (!module) {
    outcome.Fail(error);
    return outcome;
  }
  const Fills fills = FillOnEachPattern(*module, outcome);
  const SlotCounts slots = CountSlots(fills.mSlotValues);
  const bool same = SameOnSecondCall(*module, fills.mFirst);
  outcome.mFigure = "slots " + std::to_string(slots.mHandlers) + " handlers, " +
                    std::to_string(slots.mNulls) + " null, " + std::to_string(slots.mKept) +
                    " kept; bytes written outside the fields " + std::to_string(fills.mOutside) +
                    "; same record on a second call: " + (same ? "yes" : "no");
  outcome.Expect(slots.mWrong == 0,
                 std::to_string(slots.mWrong) + " slots hold the wrong kind of value");
  outcome.Expect(fills.mOutside == 0, "bytes outside the written fields changed");
  outcome.Expect(same, "a second call changed the record");
  return outcome;
}

// ---- lifecycle -----------------------------------------------------------

constexpr int kCycles = 10000;
constexpr int kLive = 64;

std::vector<std::unique_ptr<Instance>> CreateMany(Host &host, const ActorInfo &record) {
  std::vector<std::unique_ptr<Instance>> many;
  for (int i = 0; i < kLive; ++i) {
    many.push_back(std::make_unique<Instance>(host, record, static_cast<uint32_t>(i + 1)));
    many.back()->CreateActorData();
  }
  return many;
}

// A round of creations whose k-th allocation fails: that instance reports
// and holds no data, the others still search, and disposal reports twice.
bool FailureHandled(Host &host, const ActorInfo &record, int k) {
  host.mReports.clear();
  host.mPublished.clear();
  const uint64_t base = host.mAllocations;
  host.mAllocationFails = [base, k](uint64_t n) { return n == base + static_cast<uint64_t>(k); };
  std::vector<std::unique_ptr<Instance>> many = CreateMany(host, record);
  bool ok = many[static_cast<std::size_t>(k - 1)]->Info()->mActorDataPtr == nullptr &&
            host.mReports.size() == 1 && host.mReports[0].mCondition == tarvock::kNoDataCheck &&
            host.mReports[0].mActorName == record.mActorName;
  for (auto &actor : many) {
    actor->ApplyInt(tarvock::kInDelimited, 0, kValueTypeBool);
    actor->ApplyName("b", tarvock::kInName);
    actor->ApplyInt(tarvock::kInTrigger, 1, kValueTypeBool);
  }
  ok = ok && host.mPublished.size() == std::size_t{2} * (kLive - 1);
  many.clear();
  return ok && host.mReports.size() == 3 && host.mReports[1].mCondition == tarvock::kNoDataCheck &&
         host.mReports[2].mCondition == tarvock::kNoRecordDataCheck && host.LiveBlocks() == 0;
}

void TestLifecycle(const ValidateOptions & /*options*/, Session &session, Outcome &outcome) {
  Host &host = session.GetHost();
  host.mLogging = false;
  const ActorInfo &record = session.GetModule().Record();
  for (int i = 0; i < kCycles; ++i) {
    Instance actor(host, record, 1);
    actor.CreateActorData();
    actor.ApplyName("x", tarvock::kInName);
    actor.DisposeActorData();
  }
  const std::size_t afterCycles = host.LiveBlocks();
  host.SetBins(1, {"a", "b"});
  {
    const std::vector<std::unique_ptr<Instance>> many = CreateMany(host, record);
    outcome.Expect(host.LiveBlocks() == afterCycles + kLive,
                   "64 live instances do not hold 64 blocks");
  }
  const std::size_t afterMany = host.LiveBlocks();

  // Allocation failure at each allocation of a round of 64 creations.
  int handled = 0;
  for (int k = 1; k <= kLive; ++k) {
    handled += FailureHandled(host, record, k) ? 1 : 0;
  }
  host.mAllocationFails = nullptr;
  outcome.mFigure = std::to_string(kCycles) + " create/dispose cycles and " +
                    std::to_string(kLive) + " live at once, live blocks left " +
                    std::to_string(afterMany) + "; allocation failure injected at each of " +
                    std::to_string(kLive) + " allocations: " + std::to_string(handled) +
                    " handled with the expected reports, 0 crashes";
  outcome.Expect(afterCycles == 0 && afterMany == 0, "blocks are left after disposal");
  outcome.Expect(handled == kLive,
                 std::to_string(kLive - handled) + " injected failures did not end as expected");
  outcome.Expect(host.mFaults.empty(), host.mFaults.empty() ? "" : host.mFaults.front());
}

// ---- buffers -------------------------------------------------------------

struct CopyCounts {
  int mCopies = 0;
  int mOverruns = 0;
  int mUnterminated = 0;
  int mWrong = 0;
};

// Every help text into buffers of every size that matters around its length.
void CopyHelpTexts(Host &host, Instance &actor, CopyCounts &counts, Outcome &outcome) {
  for (int32_t helpIndex = 0; helpIndex < 8; ++helpIndex) {
    host.mHelpIndex = [helpIndex](uint8_t, uint16_t) { return helpIndex; };
    const std::string whole =
        actor.GetHelpText(kPropertyKindInput, tarvock::kInMediaType, 4096, 0xEE);
    const std::string text = whole.substr(0, whole.find('\0'));
    const auto length = static_cast<uint32_t>(text.size());
    for (const uint32_t maxCount : {0U, 1U, length - 1, length, length + 1, 4096U}) {
      const std::size_t faults = host.mFaults.size();
      const std::string buffer =
          actor.GetHelpText(kPropertyKindInput, tarvock::kInMediaType, maxCount, 0xEE);
      ++counts.mCopies;
      counts.mOverruns += host.mFaults.size() > faults ? 1 : 0;
      if (maxCount >= 1 && buffer.find('\0') == std::string::npos) {
        ++counts.mUnterminated;
      }
      const std::string expected = maxCount > length ? text + std::string(maxCount - length, '\0')
                                   : maxCount >= 1   ? text.substr(0, maxCount - 1) + '\0'
                                                     : std::string();
      if (buffer != expected) {
        ++counts.mWrong;
        outcome.Fail("help text " + std::to_string(helpIndex) + " with maximum count " +
                     std::to_string(maxCount) + " arrived wrong");
      }
    }
  }
}

// Every media label into the least buffer the host promises, one exactly
// the label's size, and a large one.
void CopyLabels(Host &host, Instance &actor, CopyCounts &counts, Outcome &outcome) {
  for (int32_t value = 1; value <= 5; ++value) {
    const auto label = actor.FormatInputValue(kPropertyKindInput, tarvock::kInMediaType, value);
    if (!label) {
      outcome.Fail("no label for media type " + std::to_string(value));
      continue;
    }
    for (const std::size_t bytes :
         {std::size_t{kLabelBufferBytes}, label->size() + 1, std::size_t{64}}) {
      const std::size_t faults = host.mFaults.size();
      const auto again = actor.FormatInputValue(kPropertyKindInput, tarvock::kInMediaType, value,
                                                kValueTypeInt, nullptr, bytes);
      ++counts.mCopies;
      counts.mOverruns += host.mFaults.size() > faults ? 1 : 0;
      if (!again || again->size() >= bytes) {
        ++counts.mUnterminated;
      }
      counts.mWrong += again == label ? 0 : 1;
    }
  }
}

void TestBuffers(const ValidateOptions & /*options*/, Session &session, Outcome &outcome) {
  Host &host = session.GetHost();
  auto actor = session.NewActor();
  CopyCounts counts;
  CopyHelpTexts(host, *actor, counts, outcome);
  CopyLabels(host, *actor, counts, outcome);
  outcome.mFigure = std::to_string(counts.mCopies) + " copies, overruns " +
                    std::to_string(counts.mOverruns) + ", unterminated copies " +
                    std::to_string(counts.mUnterminated) + ", wrong contents " +
                    std::to_string(counts.mWrong);
  outcome.Expect(counts.mOverruns == 0, "a copy wrote past its buffer");
  outcome.Expect(counts.mUnterminated == 0, "a copy arrived without its NUL");
  outcome.Expect(counts.mWrong == 0, "a copy arrived with the wrong contents");
}

// ---- the host misbehaving within what the interface allows --------------

// One lookup, with the bin it must publish and the queries it must take.
struct Finder {
  Session &mSession;
  Instance &mActor;
  Outcome &mOutcome;

  void operator()(const std::string &text, int32_t expectBin, uint64_t expectQueries,
                  const std::string &what) const {
    Host &host = mSession.GetHost();
    host.mQueryCount = 0;
    const Lookup lookup = mSession.Find(mActor, text);
    if (lookup.Sound() == nullptr) {
      mOutcome.Expect(false, what + ": " + lookup.Fault());
      return;
    }
    const int32_t got = lookup.Sound()->BinOrNone();
    mOutcome.Expect(got == expectBin && host.mQueryCount == expectQueries,
                    what + ": bin " + std::to_string(got) + " after " +
                        std::to_string(host.mQueryCount) + " queries, expected bin " +
                        std::to_string(expectBin) + " after " + std::to_string(expectQueries));
  }
};

// Answers other than exactly 1 end the walk.
void OddAnswers(Host &host, const Finder &find) {
  host.SetBins(1, {"x", "y"});
  for (const uint8_t answer : {0, 2, 255}) {
    host.mQueryAnswer = [answer](uint16_t, int32_t) { return answer; };
    find("x", 0, 1, "answer " + std::to_string(answer));
  }
  host.SetBins(1, {"a", "b", "c", "d"});
  host.mQueryAnswer = [](uint16_t, int32_t bin) { return static_cast<uint8_t>(bin <= 3 ? 1 : 0); };
  find("d", 0, 4, "answers 1, 1, 1, 0");
  host.mQueryAnswer = nullptr;
}

// Names of 0 and of the host's longest length, in both modes.
void NameLengths(Host &host, Instance &actor, const Finder &find) {
  const std::string longName(kBinNameMaxLength, 'n');
  host.SetBins(1, {"", "", "z", longName, longName.substr(0, kBinNameMaxLength - 1) + ":"});
  actor.ApplyInt(tarvock::kInDelimited, 0, kValueTypeBool);
  find("", 1, 1, "prefix, empty name and text");
  find(longName, 4, 4, "prefix, 999-byte name");
  actor.ApplyInt(tarvock::kInDelimited, 1, kValueTypeBool);
  find("", 1, 1, "delimited, empty name and text");
  find(longName, 4, 4, "delimited, 999-byte name");
  find(longName.substr(0, kBinNameMaxLength - 1), 5, 5,
       "delimited, 999-byte name with its delimiter last");
}

void ManyBins(Host &host, Instance &actor, const Finder &find) {
  constexpr int kBins = 100000;
  std::vector<std::string> names;
  for (int bin = 1; bin <= kBins; ++bin) {
    names.push_back(std::to_string(bin) + ":C");
  }
  host.SetBins(1, names);
  find.mSession.Configure(actor, {1, {}, {}});
  find(std::to_string(kBins), kBins, kBins, "100,000 bins, the last matches");
  find("none", 0, kBins + 1, "100,000 bins, none matches");
}

void TestHostAnswers(const ValidateOptions & /*options*/, Session &session, Outcome &outcome) {
  Host &host = session.GetHost();
  host.mLogging = false;
  auto actor = session.NewActor();
  const Finder find{session, *actor, outcome};
  OddAnswers(host, find);
  NameLengths(host, *actor, find);
  session.Configure(*actor, {3, {}, {}});  // MIDI: no bins at all
  find("x", 0, 1, "empty media type");
  ManyBins(host, *actor, find);
  outcome.Expect(host.mFaults.empty() && host.mReports.empty(), "faults or reports on the way");
  outcome.mFigure =
      "answers 0, 2, 255 end the walk after 1 query; 1, 1, 1, 0 after 4; names of 0 and 999 "
      "bytes found; an empty media type: 1 query; 100000 bins: the last found after 100000 "
      "queries, none after 100001" +
      std::string(outcome.mPassed ? "" : " (not all as expected)");
}

// ---- seeded input sequences against a reference model -------------------

std::string BinList(const std::vector<int32_t> &published) {
  std::string text;
  for (const int32_t bin : published) {
    // Two appends: " " + std::string draws a false -Wrestrict from GCC 12 at -O3.
    text += ' ';
    text += std::to_string(bin);
  }
  return text;
}

// The first failing round, shrunk, with what to type to replay it.
std::string DescribeMismatch(Session &session, const ValidateOptions &options,
                             const Sequence &sequence, int round) {
  const Sequence shortest = Shrink(session, sequence);
  const Observed observed = RunSequence(session, shortest);
  std::string why = "seed " + std::to_string(options.mSeed);
  why += " round " + std::to_string(round) + " (replay: --seed " + std::to_string(options.mSeed) +
         " --rounds " + std::to_string(round + 1) + "); shortest sequence found:\n";
  why += DescribeSequence(shortest);
  why += "  published per trigger:";
  why += BinList(observed.mPublished);
  why += "; expected:";
  why += BinList(ModelRun(shortest));
  if (!observed.mProblems.empty()) {
    why += "; " + observed.mProblems.front();
  }
  return why;
}

void TestFuzz(const ValidateOptions &options, Session &session, Outcome &outcome) {
  std::size_t steps = 0;
  std::size_t triggers = 0;
  int mismatches = 0;
  for (int round = 0; round < options.mRounds; ++round) {
    std::mt19937_64 random(options.mSeed + static_cast<uint64_t>(round));
    const Sequence sequence = MakeSequence(random);
    steps += sequence.mSteps.size();
    triggers += ModelRun(sequence).size();
    if (!Fails(session, sequence)) {
      continue;
    }
    ++mismatches;
    if (mismatches == 1) {
      outcome.Fail(DescribeMismatch(session, options, sequence, round));
    }
  }
  outcome.mFigure = "sequences " + std::to_string(options.mRounds) + " (" + std::to_string(steps) +
                    " inputs, " + std::to_string(triggers) + " triggers), mismatches " +
                    std::to_string(mismatches) + ", crashes 0, seed " +
                    std::to_string(options.mSeed);
  outcome.Expect(mismatches == 0,
                 std::to_string(mismatches) + " sequences did not match the model");
}

void TestDeterminism(const ValidateOptions &options, Session &session, Outcome &outcome) {
  int same = 0;
  constexpr int kSequences = 20;
  for (int i = 0; i < kSequences; ++i) {
    std::mt19937_64 random(options.mSeed ^ 0x5EEDu ^ static_cast<uint64_t>(i));
    const Sequence sequence = MakeSequence(random);
    const Observed first = RunSequence(session, sequence);
    const Observed second = RunSequence(session, sequence);
    const bool equal = first.mPublished == second.mPublished && first.mQueries == second.mQueries;
    same += equal ? 1 : 0;
    outcome.Expect(equal, "sequence " + std::to_string(i) +
                              " published differently the second time:\n" +
                              DescribeSequence(sequence));
  }
  outcome.mFigure = std::to_string(same) + " of " + std::to_string(kSequences) +
                    " sequences published the same outputs after the same queries in a fresh "
                    "instance";
}

}  // namespace

const std::vector<ValidationTest> &ValidationTests() {
  static const std::vector<ValidationTest> kTests = {
      {"export surface", TestExports, nullptr},   {"record", TestRecord, nullptr},
      {"lifecycle", nullptr, TestLifecycle},      {"buffers", nullptr, TestBuffers},
      {"host answers", nullptr, TestHostAnswers}, {"input fuzz", nullptr, TestFuzz},
      {"determinism", nullptr, TestDeterminism},  {"host faults", nullptr, TestHostFaults},
  };
  return kTests;
}

Outcome RunValidationTest(const ValidationTest &test, const ValidateOptions &options) {
  if (test.mRun != nullptr) {
    return test.mRun(options);
  }
  Outcome outcome;
  std::string error;
  auto session = Session::Open(options.mModulePath, error);
  if (!session) {
    outcome.Fail(error);
    return outcome;
  }
  test.mRunOnSession(options, *session, outcome);
  return outcome;
}

}  // namespace standin
