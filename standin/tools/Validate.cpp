/*
 * Runs a table of tests against a loaded module and reports a figure, details and a verdict for
 * each. Normally the parent starts its own program again for each test with --only; the child
 * prints tagged lines that the parent parses back into a verdict. In-process mode calls the same
 * test functions directly. A test fills one Outcome, where failed expectations add up instead of
 * ending the test. The seed is settled once, before the first test, and passed to each child, so
 * the random sequences can be repeated from the report.
 */
#include "Validate.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <nlohmann/json.hpp>

#include "Exports.h"
#include "Process.h"
#include "Sequences.h"
#include "Session.h"

namespace standin {

namespace {

// Starts as passed and can only turn to failed: no method sets mPassed back to true.
struct Outcome {
  bool mPassed = true;
  std::string mFigure;
  std::vector<std::string> mDetails;

  void Fail(const std::string &why) {
    mPassed = false;
    // Only the first 20 reasons are kept, so the number of details is not the number of failures.
    // The verdict is set before this check and does not depend on it.
    if (mDetails.size() < 20) {
      mDetails.push_back(why);
    }
  }
  // The text is built by the caller before the check, even when the condition holds, so the
  // expression passed for it must be valid in both cases.
  void Expect(bool holds, const std::string &why) {
    if (!holds) {
      Fail(why);
    }
  }
};

std::string Join(const std::vector<std::string> &parts, const char *between) {
  std::string joined;
  for (const std::string &part : parts) {
    // The separator depends on whether the result so far is empty, not on the position, so empty
    // parts at the front get none: "", "a", "b" with ", " gives "a, b".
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
  // The size is compared first, so front() is not reached on an empty list.
  outcome.Expect(names->size() == 1 && names->front() == "GetActorInfo",
                 "the module must export GetActorInfo alone");
  outcome.Expect(module != nullptr, loadError);
  return outcome;
}

// ---- record --------------------------------------------------------------

Outcome TestRecord(const ValidateOptions &options) {
  Outcome outcome;
  std::string error;
  const auto module = Module::Load(options.mModulePath, error);
  if (!module) {
    outcome.Fail(error);
    return outcome;
  }
  // One flag for each byte of the record. Bytes left false belong to the host and must still hold
  // the fill after the call. The ranges index this vector unchecked, so they must lie within
  // sizeof(ActorInfo).
  std::vector<bool> written(sizeof(ActorInfo), false);
  for (const ByteRange &range : RecordWrites()) {
    for (std::size_t at = range.mAt; at < range.mAt + range.mSize; ++at) {
      written[at] = true;
    }
  }
  std::size_t outside = 0;
  int handlers = 0;
  int nulls = 0;
  int kept = 0;
  int wrong = 0;
  std::vector<uint8_t> first;
  // A slot the plug-in fills holds the same value whatever the host put there.
  std::vector<std::vector<void *>> slotValues(kSlotCount);
  // A byte the module sets to a fixed value can equal at most one of these four fills, so a stray
  // write shows up in at least three of the passes. With a single fill it could go unseen.
  for (const uint8_t fill : {0xA5, 0x5A, 0x00, 0xFF}) {
    bool intact = true;
    const std::vector<uint8_t> bytes = module->FillRecord(fill, nullptr, intact);
    // A damaged guard adds one here, however many bytes it lost, while each changed byte inside
    // the record adds one below. The total runs over all four fills, so one stray byte may be
    // counted up to four times.
    outside += intact ? 0 : 1;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      outside += !written[at] && bytes[at] != fill ? 1 : 0;
    }
    ActorInfo record;
    // The bytes are copied into a real ActorInfo, so its fields can be read without treating the
    // byte vector as an object of that type.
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
      slotValues[slot].push_back(value);
    }
    // This copy is the starting point for the second call further down. Slots left to the host
    // hold 0xA5 bytes in it, so that call must leave them alone as well.
    if (fill == 0xA5) {
      first = bytes;
    }
  }
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    const std::vector<void *> &values = slotValues[slot];
    // Being the same under all four fills proves that the module wrote the slot. An untouched slot
    // reads as all 0xA5, all 0x5A, null and all 0xFF in turn, so the null it shows under fill 0x00
    // does not pass for one the module stored.
    const bool constant = std::all_of(values.begin(), values.end(),
                                      [&values](void *value) { return value == values[0]; });
    switch (RoleOfSlot(slot)) {
      case SlotRole::kHandler:
        handlers += constant && values[0] != nullptr ? 1 : 0;
        wrong += constant && values[0] != nullptr ? 0 : 1;
        break;
      case SlotRole::kNull:
        nulls += constant && values[0] == nullptr ? 1 : 0;
        wrong += constant && values[0] == nullptr ? 0 : 1;
        break;
      case SlotRole::kHost:
        ++kept;  // its bytes are among those checked above
        break;
    }
  }
  // A second call, on a record already filled, and with a first argument.
  GuardedBuffer again(first.size());
  std::memcpy(again.data(), first.data(), first.size());
  int firstArgument = 0;
  module->Entry()(&firstArgument, reinterpret_cast<ActorInfo *>(again.data()));
  // Both the guards around the buffer and every byte inside must be unchanged, so the second call
  // may write only the values that are already there.
  const bool same = again.GuardsIntact() && std::equal(first.begin(), first.end(), again.data());
  outcome.mFigure = "slots " + std::to_string(handlers) + " handlers, " + std::to_string(nulls) +
                    " null, " + std::to_string(kept) + " kept; bytes written outside the fields " +
                    std::to_string(outside) +
                    "; same record on a second call: " + (same ? "yes" : "no");
  outcome.Expect(wrong == 0, std::to_string(wrong) + " slots hold the wrong kind of value");
  outcome.Expect(outside == 0, "bytes outside the written fields changed");
  outcome.Expect(same, "a second call changed the record");
  return outcome;
}

// ---- lifecycle -----------------------------------------------------------

void TestLifecycle(const ValidateOptions & /*options*/, Session &session, Outcome &outcome) {
  Host &host = session.GetHost();
  host.mLogging = false;
  const ActorInfo &record = session.GetModule().Record();
  constexpr int kCycles = 10000;
  constexpr int kLive = 64;
  for (int i = 0; i < kCycles; ++i) {
    // Each cycle makes a new instance, which goes out of scope at the end of the pass, after its
    // data has been disposed of.
    Instance actor(host, record, 1);
    actor.CreateActorData();
    actor.ApplyName("x");
    actor.DisposeActorData();
  }
  const std::size_t afterCycles = host.LiveBlocks();
  host.SetBins(1, {"a", "b"});
  {
    std::vector<std::unique_ptr<Instance>> many;
    for (int i = 0; i < kLive; ++i) {
      many.push_back(std::make_unique<Instance>(host, record, static_cast<uint32_t>(i + 1)));
      many.back()->CreateActorData();
    }
    // Compared with the count after the cycles and not with zero, so blocks left by the cycles do
    // not fail this check too; they are reported by the check on afterCycles at the end.
    outcome.Expect(host.LiveBlocks() == afterCycles + kLive,
                   "64 live instances do not hold 64 blocks");
  }
  const std::size_t afterMany = host.LiveBlocks();

  // Allocation failure at each allocation of a round of 64 creations.
  int handled = 0;
  for (int k = 1; k <= kLive; ++k) {
    host.mReports.clear();
    host.mPublished.clear();
    // The allocation counter is never reset, so each round measures from its current value. The
    // k-th creation is the one to fail: with base 500 and k = 3, allocation 503 fails and many[2]
    // must be left without data. This relies on each creation allocating exactly once.
    const uint64_t base = host.mAllocations;
    host.mAllocationFails = [base, k](uint64_t n) { return n == base + static_cast<uint64_t>(k); };
    std::vector<std::unique_ptr<Instance>> many;
    for (int i = 0; i < kLive; ++i) {
      many.push_back(std::make_unique<Instance>(host, record, static_cast<uint32_t>(i + 1)));
      many.back()->CreateActorData();
    }
    // The size test comes before mReports[0] is read. Exactly one report is wanted at this point,
    // so the other 63 creations must have passed without any.
    bool ok = many[static_cast<std::size_t>(k - 1)]->Info()->mActorDataPtr == nullptr &&
              host.mReports.size() == 1 && host.mReports[0].mCondition == tarvock::kNoDataCheck &&
              host.mReports[0].mActorName == record.mActorName;
    // The instance without data gets the same calls as the others, to show that it survives being
    // used.
    for (auto &actor : many) {
      actor->ApplyInt(tarvock::kInDelimited, 0, kValueTypeBool);
      actor->ApplyName("b");
      actor->Trigger();
    }
    // Two published entries are expected from each of the 63 instances that have data and none
    // from the failed one: 2 * 63 = 126.
    ok = ok && host.mPublished.size() == std::size_t{2} * (kLive - 1);
    // The instances must be destroyed before the next check, which expects the reports of both use
    // and disposal, three in all, and no live blocks. Since that check wants zero blocks, anything
    // left over from the earlier cycles makes every round count as not handled.
    many.clear();
    ok = ok && host.mReports.size() == 3 && host.mReports[1].mCondition == tarvock::kNoDataCheck &&
         host.mReports[2].mCondition == tarvock::kNoRecordDataCheck && host.LiveBlocks() == 0;
    handled += ok ? 1 : 0;
  }
  host.mAllocationFails = nullptr;
  // The "0 crashes" is fixed text. It holds because a crash would have ended the process before
  // this line was reached.
  outcome.mFigure = std::to_string(kCycles) + " create/dispose cycles and " +
                    std::to_string(kLive) + " live at once, live blocks left " +
                    std::to_string(afterMany) + "; allocation failure injected at each of " +
                    std::to_string(kLive) + " allocations: " + std::to_string(handled) +
                    " handled with the expected reports, 0 crashes";
  outcome.Expect(afterCycles == 0 && afterMany == 0, "blocks are left after disposal");
  outcome.Expect(handled == kLive,
                 std::to_string(kLive - handled) + " injected failures did not end as expected");
  // The message argument is evaluated even when there are no faults, so front() needs its own
  // guard against an empty list.
  outcome.Expect(host.mFaults.empty(), host.mFaults.empty() ? "" : host.mFaults.front());
}

// ---- buffers -------------------------------------------------------------

void TestBuffers(const ValidateOptions & /*options*/, Session &session, Outcome &outcome) {
  Host &host = session.GetHost();
  auto actor = session.NewActor();
  int copies = 0;
  int overruns = 0;
  int unterminated = 0;
  int wrong = 0;
  for (int32_t helpIndex = 0; helpIndex < 8; ++helpIndex) {
    host.mHelpIndex = [helpIndex](uint8_t, uint16_t) { return helpIndex; };
    // A first call with ample room gets the whole text, cut at its first NUL. The copies below are
    // measured against it.
    const std::string whole =
        actor->GetHelpText(kPropertyKindInput, tarvock::kInMediaType, 4096, 0xEE);
    const std::string text = whole.substr(0, whole.find('\0'));
    const auto length = static_cast<uint32_t>(text.size());
    // The counts surround the places where the result changes. For the text "abc", a count of 0
    // must give nothing, 1 a lone NUL, 2 "a" and a NUL, 3 "ab" and a NUL, 4 the whole text with
    // its NUL, and 4096 the text followed by 4093 NULs. The padding is compared too, so bytes left
    // unfilled after the text count as wrong.
    for (const uint32_t maxCount : {0U, 1U, length - 1, length, length + 1, 4096U}) {
      // Faults pile up in the host over the whole session, so an overrun is recognised by the list
      // growing during this one call.
      const std::size_t faults = host.mFaults.size();
      const std::string buffer =
          actor->GetHelpText(kPropertyKindInput, tarvock::kInMediaType, maxCount, 0xEE);
      ++copies;
      overruns += host.mFaults.size() > faults ? 1 : 0;
      if (maxCount >= 1 && buffer.find('\0') == std::string::npos) {
        ++unterminated;
      }
      const std::string expected = maxCount > length ? text + std::string(maxCount - length, '\0')
                                   : maxCount >= 1   ? text.substr(0, maxCount - 1) + '\0'
                                                     : std::string();
      if (buffer != expected) {
        ++wrong;
        outcome.Fail("help text " + std::to_string(helpIndex) + " with maximum count " +
                     std::to_string(maxCount) + " arrived wrong");
      }
    }
  }
  for (int32_t value = 1; value <= 5; ++value) {
    const auto label = actor->FormatInputValue(kPropertyKindInput, tarvock::kInMediaType, value);
    // Without a label there is no size to derive the buffers from, so the remaining checks for
    // this value are skipped.
    if (!label) {
      outcome.Fail("no label for media type " + std::to_string(value));
      continue;
    }
    // The least buffer the host promises, one exactly the label's size, a large one.
    for (const std::size_t bytes :
         {std::size_t{kLabelBufferBytes}, label->size() + 1, std::size_t{64}}) {
      const std::size_t faults = host.mFaults.size();
      const auto again = actor->FormatInputValue(kPropertyKindInput, tarvock::kInMediaType, value,
                                                 kValueTypeInt, nullptr, bytes);
      ++copies;
      overruns += host.mFaults.size() > faults ? 1 : 0;
      // A label as long as its buffer leaves no room for the NUL: five characters need at least
      // six bytes.
      if (!again || again->size() >= bytes) {
        ++unterminated;
      }
      // Both sides are optionals and label holds a value here, so a call that returns nothing
      // counts as wrong as well as unterminated.
      wrong += again == label ? 0 : 1;
    }
  }
  outcome.mFigure = std::to_string(copies) + " copies, overruns " + std::to_string(overruns) +
                    ", unterminated copies " + std::to_string(unterminated) + ", wrong contents " +
                    std::to_string(wrong);
  outcome.Expect(overruns == 0, "a copy wrote past its buffer");
  outcome.Expect(unterminated == 0, "a copy arrived without its NUL");
  outcome.Expect(wrong == 0, "a copy arrived with the wrong contents");
}

// ---- the host misbehaving within what the interface allows --------------

void TestHostAnswers(const ValidateOptions & /*options*/, Session &session, Outcome &outcome) {
  Host &host = session.GetHost();
  host.mLogging = false;
  auto actor = session.NewActor();
  // Checks the bin found and also how many queries it took, so a walk that goes on after its
  // answer fails even with the right bin. The counter is reset before each lookup, and bin 0
  // stands for no match.
  auto find = [&](const std::string &text, int32_t expectBin, uint64_t expectQueries,
                  const std::string &what) {
    host.mQueryCount = 0;
    const Lookup lookup = session.Find(*actor, text);
    const int32_t got = lookup.mMatched ? lookup.mBin : 0;
    outcome.Expect(got == expectBin && host.mQueryCount == expectQueries,
                   what + ": bin " + std::to_string(got) + " after " +
                       std::to_string(host.mQueryCount) + " queries, expected bin " +
                       std::to_string(expectBin) + " after " + std::to_string(expectQueries));
  };
  host.SetBins(1, {"x", "y"});
  // The first bin is named "x", the very text looked up, so a module that took any nonzero answer
  // for success would find bin 1 on 2 or 255 and fail here.
  for (const uint8_t answer : {0, 2, 255}) {
    host.mQueryAnswer = [answer](uint16_t, int32_t) { return answer; };
    find("x", 0, 1, "answer " + std::to_string(answer));
  }
  host.SetBins(1, {"a", "b", "c", "d"});
  // Bin 4 is named "d" but is answered with 0. The walk must stop at that fourth query and not use
  // the name.
  host.mQueryAnswer = [](uint16_t, int32_t bin) { return static_cast<uint8_t>(bin <= 3 ? 1 : 0); };
  find("d", 0, 4, "answers 1, 1, 1, 0");
  host.mQueryAnswer = nullptr;

  const std::string longName(kBinNameMaxLength, 'n');
  // Two empty names at the front show that the first match wins: bin 1 after one query. The last
  // two names are both 999 bytes long and differ only in the final byte, an "n" in bin 4 and a ":"
  // in bin 5.
  host.SetBins(1, {"", "", "z", longName, longName.substr(0, kBinNameMaxLength - 1) + ":"});
  actor->ApplyInt(tarvock::kInDelimited, 0, kValueTypeBool);
  find("", 1, 1, "prefix, empty name and text");
  find(longName, 4, 4, "prefix, 999-byte name");
  actor->ApplyInt(tarvock::kInDelimited, 1, kValueTypeBool);
  find("", 1, 1, "delimited, empty name and text");
  find(longName, 4, 4, "delimited, 999-byte name");
  // The text is 998 bytes long. Bin 4 starts with it but goes on with another "n" where the
  // delimiter should be, so only bin 5 may match, after five queries.
  find(longName.substr(0, kBinNameMaxLength - 1), 5, 5,
       "delimited, 999-byte name with its delimiter last");

  actor->ApplyInt(tarvock::kInMediaType, 3);  // MIDI: no bins at all
  find("x", 0, 1, "empty media type");

  constexpr int kBins = 100000;
  std::vector<std::string> names;
  for (int bin = 1; bin <= kBins; ++bin) {
    names.push_back(std::to_string(bin) + ":C");
  }
  host.SetBins(1, names);
  // The new bins belong to media type 1, so the actor has to leave the empty type first. Delimited
  // matching is still on from above, and the names have the form "100000:C" to suit it.
  actor->ApplyInt(tarvock::kInMediaType, 1);
  find(std::to_string(kBins), kBins, kBins, "100,000 bins, the last matches");
  // The extra query is the one past the last bin, whose answer ends the walk.
  find("none", 0, kBins + 1, "100,000 bins, none matches");
  outcome.Expect(host.mFaults.empty() && host.mReports.empty(), "faults or reports on the way");
  // The figure is fixed text; only its last part depends on the result. A change to the cases
  // above has to be made here by hand as well.
  outcome.mFigure =
      "answers 0, 2, 255 end the walk after 1 query; 1, 1, 1, 0 after 4; names of 0 and 999 "
      "bytes found; an empty media type: 1 query; 100000 bins: the last found after 100000 "
      "queries, none after 100001" +
      std::string(outcome.mPassed ? "" : " (not all as expected)");
}

// ---- seeded input sequences against a reference model -------------------

void TestFuzz(const ValidateOptions &options, Session &session, Outcome &outcome) {
  std::size_t steps = 0;
  std::size_t triggers = 0;
  int mismatches = 0;
  for (int round = 0; round < options.mRounds; ++round) {
    // Each round has its own generator, seeded from the seed plus the round number, so a round
    // does not depend on how much randomness earlier ones used. Neighbouring seeds overlap: seed 5
    // in round 3 gives the same sequence as seed 8 in round 0.
    std::mt19937_64 random(options.mSeed + static_cast<uint64_t>(round));
    const Sequence sequence = MakeSequence(random);
    const std::vector<int32_t> expected = ModelRun(sequence);
    steps += sequence.mSteps.size();
    triggers += expected.size();
    if (!Fails(session, sequence)) {
      continue;
    }
    ++mismatches;
    // Only the first mismatch is shrunk and described; later ones are just counted.
    if (mismatches == 1) {
      const Sequence shortest = Shrink(session, sequence);
      // The shortened sequence is run once more, because the report must show what it publishes
      // and not what the longer original did.
      const Observed observed = RunSequence(session, shortest);
      std::string published;
      for (const int32_t bin : observed.mPublished) {
        published += " " + std::to_string(bin);
      }
      std::string wanted;
      for (const int32_t bin : ModelRun(shortest)) {
        wanted += " " + std::to_string(bin);
      }
      std::string why = "seed " + std::to_string(options.mSeed);
      // Rounds count from 0, so a mismatch in round 7 needs --rounds 8 to be reached again.
      why += " round " + std::to_string(round) + " (replay: --seed " +
             std::to_string(options.mSeed) + " --rounds " + std::to_string(round + 1) +
             "); shortest sequence found:\n";
      why += DescribeSequence(shortest);
      why += "  published per trigger:";
      why += published;
      why += "; expected:";
      why += wanted;
      if (!observed.mProblems.empty()) {
        why += "; " + observed.mProblems.front();
      }
      outcome.Fail(why);
    }
  }
  outcome.mFigure = "sequences " + std::to_string(options.mRounds) + " (" + std::to_string(steps) +
                    " inputs, " + std::to_string(triggers) + " triggers), mismatches " +
                    std::to_string(mismatches) + ", crashes 0, seed " +
                    std::to_string(options.mSeed);
  outcome.Expect(mismatches == 0,
                 std::to_string(mismatches) + " sequences did not match the model");
}

// Runs each sequence twice on the same session and compares the two runs with each other, not with
// the model. The queries to the host must agree too, not only the published values.
void TestDeterminism(const ValidateOptions &options, Session &session, Outcome &outcome) {
  int same = 0;
  constexpr int kSequences = 20;
  for (int i = 0; i < kSequences; ++i) {
    // The loop index changes only the low five bits, so the 20 seeds all differ. They do not
    // depend on the number of rounds.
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

// A test either loads the module itself, or runs on a session opened for it.
struct TestEntry {
  // Also the value that --only is compared with, exactly and in full. RunOne stops at the first
  // match, so names must be unique.
  const char *mName;
  // Each entry sets one of these two pointers and leaves the other null; RunTest looks at this one
  // first.
  Outcome (*mRun)(const ValidateOptions &);
  void (*mRunOnSession)(const ValidateOptions &, Session &, Outcome &);
};

const TestEntry kTests[] = {
    {"export surface", TestExports, nullptr},   {"record", TestRecord, nullptr},
    {"lifecycle", nullptr, TestLifecycle},      {"buffers", nullptr, TestBuffers},
    {"host answers", nullptr, TestHostAnswers}, {"input fuzz", nullptr, TestFuzz},
    {"determinism", nullptr, TestDeterminism},
};

// Each session test gets a newly opened session, so the hooks, bins and faults that one test
// leaves in its host do not reach the next. A session that cannot be opened is a failed test, not
// a crash.
Outcome RunTest(const TestEntry &test, const ValidateOptions &options) {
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

// The limit applies to each child, not to the whole run: seven tests could take up to 70 minutes.
// Nothing enforces it in process.
constexpr int kWatchdogSeconds = 600;

// An empty mWord means that no result line has been read, which RunValidate turns into a crash.
struct Verdict {
  std::string mName;
  std::string mWord;  // pass, fail, crash, timeout
  std::string mFigure;
  std::vector<std::string> mDetails;
};

// The child's side: runs one test and prints its figure, details and result.
int RunOne(const ValidateOptions &options) {
  for (const TestEntry &test : kTests) {
    if (options.mOnly == test.mName) {
      const Outcome outcome = RunTest(test, options);
      std::cout << "figure: " << outcome.mFigure << "\n";
      for (const std::string &detail : outcome.mDetails) {
        std::cout << "detail: " << detail << "\n";
      }
      // The result comes last, so a child that dies earlier leaves output without one.
      std::cout << "result: " << (outcome.mPassed ? "pass" : "fail") << "\n" << std::flush;
      // A failed test also exits with 0, because the parent reads the failure from the result line
      // and takes any other exit status for a crash.
      return 0;
    }
  }
  std::cerr << "standin: no validation test named \"" << options.mOnly << "\"\n";
  return 2;
}

// Rebuilds a verdict from the lines RunOne prints. Each of the three tags is 8 characters long,
// hence the substr(8). Untagged lines continue the latest detail, so "detail: a" followed by "b"
// becomes one detail of two lines; before the first detail they are dropped.
Verdict FromOutput(const std::string &name, const std::string &output) {
  Verdict verdict{name, "", "", {}};
  std::istringstream lines(output);
  std::string line;
  std::string *last = nullptr;
  while (std::getline(lines, line)) {
    if (line.rfind("figure: ", 0) == 0) {
      verdict.mFigure = line.substr(8);
    } else if (line.rfind("detail: ", 0) == 0) {
      verdict.mDetails.push_back(line.substr(8));
      // push_back may move the elements, so the pointer is taken again after each one.
      last = &verdict.mDetails.back();
    } else if (line.rfind("result: ", 0) == 0) {
      verdict.mWord = line.substr(8);
    } else if (last != nullptr) {
      *last += "\n" + line;  // a detail of several lines
    }
  }
  return verdict;
}

}  // namespace

int RunValidate(const ValidateOptions &given) {
  ValidateOptions options = given;
  if (options.mModulePath.empty()) {
    options.mModulePath = DefaultModulePath();
  }
  if (!options.mSeedGiven) {
    options.mSeed = std::random_device{}();
  }
  // A run with --only happens in this very process and prints the tagged lines, with no heading or
  // summary that the parent would have to skip.
  if (!options.mOnly.empty()) {
    return RunOne(options);
  }
  if (!options.mJson) {
    std::cout << "validating " << options.mModulePath << " (seed " << options.mSeed << ", "
              << options.mRounds << " rounds" << (options.mInProcess ? ", in process" : "") << ")\n"
              << std::flush;
  }
  std::vector<Verdict> verdicts;
  for (const TestEntry &test : kTests) {
    Verdict verdict;
    if (options.mInProcess) {
      const Outcome outcome = RunTest(test, options);
      verdict = {test.mName, outcome.mPassed ? "pass" : "fail", outcome.mFigure, outcome.mDetails};
    } else {
      const ProcessResult run =
          RunProcess(ProgramPath(),
                     {"validate", "--only", test.mName, "--module", options.mModulePath, "--seed",
                      std::to_string(options.mSeed), "--rounds", std::to_string(options.mRounds)},
                     kWatchdogSeconds);
      // Parsed before looking at how the child ended, so that any figure and details printed
      // before a crash or timeout are kept.
      verdict = FromOutput(test.mName, run.mOutput);
      // The order matters: a child that never started or was stopped by the watchdog may have no
      // result line either, and would otherwise get the general crash message.
      if (!run.mStarted) {
        verdict.mWord = "crash";
        verdict.mDetails.push_back("the test process did not start");
      } else if (run.mTimedOut) {
        verdict.mWord = "timeout";
        verdict.mDetails.push_back("no verdict within " + std::to_string(kWatchdogSeconds) + " s");
      } else if (verdict.mWord.empty() || !run.mExited || run.mExitCode != 0) {
        // This replaces even a "pass" that was already printed, so a child that breaks down while
        // shutting down does not count as passed.
        verdict.mWord = "crash";
        verdict.mDetails.push_back("the test process ended without a verdict: " + run.mHowEnded);
      }
    }
    if (!options.mJson) {
      std::string word = verdict.mWord;
      for (char &c : word) {
        // toupper is undefined for negative values other than EOF, which a plain char may hold,
        // hence the cast to unsigned char.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      std::cout << word << " " << verdict.mName << ": " << verdict.mFigure << "\n";
      for (const std::string &detail : verdict.mDetails) {
        std::cout << "    " << detail << "\n";
      }
      std::cout << std::flush;
    }
    verdicts.push_back(verdict);
  }
  int passed = 0;
  for (const Verdict &verdict : verdicts) {
    // Anything but "pass" counts as failed, crashes and timeouts included.
    passed += verdict.mWord == "pass" ? 1 : 0;
  }
  const int failed = static_cast<int>(verdicts.size()) - passed;
  if (options.mJson) {
    nlohmann::ordered_json tests = nlohmann::ordered_json::array();
    for (const Verdict &verdict : verdicts) {
      // nlohmann reads a braced list of pairs that each begin with a string as an object, and
      // ordered_json keeps the keys in the order written here.
      tests.push_back({{"name", verdict.mName},
                       {"verdict", verdict.mWord},
                       {"figure", verdict.mFigure},
                       {"details", verdict.mDetails}});
    }
    const nlohmann::ordered_json document = {{"module", options.mModulePath},
                                             {"seed", options.mSeed},
                                             {"rounds", options.mRounds},
                                             {"tests", tests},
                                             {"passed", passed},
                                             {"failed", failed}};
    // The library's default is to throw on invalid UTF-8. With replace, a detail that carries odd
    // bytes from the module still yields a complete document.
    std::cout << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              << "\n";
  } else {
    std::cout << passed << " passed, " << failed << " failed\n";
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace standin
