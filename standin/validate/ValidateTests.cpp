/*
 * Four of the validation tests, the table that lists the whole suite, and the runner that executes
 * one entry. Each test records what it saw in an Outcome: one figure for the summary, plus a
 * detail for a failed check. The export and record tests load the module themselves, while the
 * lifecycle and buffer tests work on a session the runner opens, driving actors through a
 * simulated host that counts allocations, reports and faults. Host settings persist within a
 * session, so steps that reset counters or install failing answers must come before the calls they
 * measure. Faults left over after a test has released its module are added to its outcome last.
 */
#include "ValidateTests.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Exports.h"
#include "Expected.h"
#include "ExpectedRecord.h"

namespace standin {

// A failure is final, since nothing here sets mPassed back to true. Only the first 20 details are
// kept: a 21st failure still fails the test, but its text is dropped.
void Outcome::Fail(const std::string &why) {
  mPassed = false;
  if (mDetails.size() < 20) {
    mDetails.push_back(why);
  }
}

// The caller builds why before the call, even when the check holds, so the expression passed for
// it must be valid in the passing case too.
void Outcome::Expect(bool holds, const std::string &why) {
  if (!holds) {
    Fail(why);
  }
}

namespace {

// The separator depends on whether joined is still empty: "a" and "b" with ", " give "a, b", and
// an empty list gives an empty string. Leading empty parts therefore leave no separator behind.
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
  // The names are read from the path before anything is loaded, so the figure can list them even
  // when the load below fails.
  const auto names = ExportedSymbols(options.mModulePath, error);
  if (!names) {
    outcome.Fail(error);
    outcome.mFigure = "exported symbols unknown";
    return outcome;
  }
  // Immediate binding: every symbol the module needs is resolved at load.
  // A load that fails says why (an unresolved symbol, a missing library, a
  // DllMain that refuses), in the detail.
  std::string loadError;
  const auto module = Module::Load(options.mModulePath, loadError);
  outcome.mFigure = "exported symbols " + std::to_string(names->size()) + " (" +
                    Join(*names, ", ") + "), " +
                    (module ? "unresolved symbols at load 0" : "the load failed");
  // The size is tested first, so front() is never called on an empty list. The comparison is
  // exact, so a decorated form of the name fails.
  outcome.Expect(names->size() == 1 && names->front() == "GetActorInfo",
                 "the module must export GetActorInfo alone");
  outcome.Expect(module != nullptr, loadError);
  return outcome;
}

// ---- record --------------------------------------------------------------

// The record filled on each of four host patterns: bytes changed outside
// the fields GetActorInfo may write, and the value of every slot each time.
struct Fills {
  // Sums over all patterns: one for each changed byte outside the permitted ranges, and one more
  // for each call that comes back with intact false.
  std::size_t mOutside = 0;
  // The record from the kHostFill pass, which later serves as the starting content for the second
  // call.
  std::vector<uint8_t> mFirst;
  // Indexed by slot first, then by pattern in the order of the fills. CountSlots reads element 0
  // of each inner list, so at least one pass must have run.
  std::vector<std::vector<void *>> mSlotValues = std::vector<std::vector<void *>>(kSlotCount);
};

// Whether the size bytes at at still hold fill, as the host left them.
bool HoldsFill(const std::vector<uint8_t> &bytes, std::size_t at, std::size_t size, uint8_t fill) {
  // The range must lie inside bytes. A size of 0 counts as untouched.
  return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + size),
                     [fill](uint8_t byte) { return byte == fill; });
}

// Several patterns are needed because a write that equals the fill can't be seen. A stray zero
// byte goes unnoticed under 0x00, but is counted under 0x5A and again under 0xFF.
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
    // The map built above has sizeof(ActorInfo) entries and the copy below reads that many bytes,
    // so FillRecord must return exactly that size.
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      fills.mOutside += !written[at] && bytes[at] != fill ? 1 : 0;
    }
    ActorInfo record;
    // Copying into a real ActorInfo avoids reading the byte vector through a cast pointer, which
    // would break the aliasing rules.
    std::memcpy(&record, bytes.data(), sizeof record);
    outcome.Expect(record.mCategory == tarvock::kCategory, "mCategory is not 'cntl'");
    outcome.Expect(record.mClassID == tarvock::kClassID, "mClassID is not 'uKzd'");
    outcome.Expect(record.mWord12 == tarvock::kWord12, "byte 12 does not hold 256");
    // A name the module left unwritten holds the host's fill, no pointer
    // to follow.
    const bool nameWritten =
        !HoldsFill(bytes, offsetof(ActorInfo, mActorName), sizeof record.mActorName, fill);
    // The order of the three conditions matters: strcmp is reached only when the field differs
    // from the fill and is not null. Under fill 0x00 a null name already counts as unwritten.
    outcome.Expect(nameWritten && record.mActorName != nullptr &&
                       std::strcmp(record.mActorName, tarvock::kActorName) == 0,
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
  // Handler and null slots whose value changed with the fill, or stayed constant but was of the
  // wrong kind. Slots belonging to the host never count here.
  int mWrong = 0;
};

// Constancy exposes slots the module skipped. An unwritten null slot reads as null under fill 0x00
// but as repeated 0x5A bytes under another, so it is counted wrong although one pass looked right.
// The same test stops leftover fill from passing as a handler address.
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
  // The buffer is exactly the record's size, so a write past either end should show in the guards
  // rather than in the comparison.
  GuardedBuffer again(first.size());
  std::memcpy(again.data(), first.data(), first.size());
  int firstArgument = 0;
  module.Entry()(&firstArgument, reinterpret_cast<ActorInfo *>(again.data()));
  // The whole record is compared, including the bytes the host owns, so both a changed handler and
  // a disturbed host byte give false.
  return again.GuardsIntact() && std::equal(first.begin(), first.end(), again.data());
}

Outcome TestRecord(const ValidateOptions &options) {
  Outcome outcome;
  std::string error;
  const auto module = Module::Load(options.mModulePath, error);
  // Without a module there is nothing to call, so the outcome carries the load error and an empty
  // figure.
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
// Also the number of allocations expected in one round, as each creation is taken to allocate one
// block. The failure loop relies on that to hit every creation once.
constexpr int kLive = 64;

// Instances are stored in creation order, so the k-th allocation of a round belongs to element k -
// 1. Callers dispose of them by destroying the vector, which must happen while the host still
// exists.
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
  // Both lists are emptied first, so the exact counts checked below cover this round alone.
  host.ForgetReports();
  host.ForgetPublished();
  // Allocation numbers run on across rounds, so the target is relative to the current count: with
  // base 640 and k 3, the allocation numbered 643 fails.
  const uint64_t base = host.Allocations();
  host.FailAllocationsWhen([base, k](uint64_t n) { return n == base + static_cast<uint64_t>(k); });
  std::vector<std::unique_ptr<Instance>> many = CreateMany(host, record);
  bool ok = many[static_cast<std::size_t>(k - 1)]->Info()->mActorDataPtr == nullptr &&
            host.Reports().size() == 1 && host.Reports()[0].mCondition == tarvock::kNoDataCheck &&
            host.Reports()[0].mActorName == record.mActorName;
  for (auto &actor : many) {
    actor->ApplyInt(tarvock::kInDelimited, 0, kValueTypeBool);
    actor->ApplyName("b", tarvock::kInName);
    actor->ApplyInt(tarvock::kInTrigger, 1, kValueTypeBool);
  }
  // Two published values are expected from each of the 63 actors that got their data, 126 in
  // total, which leaves none for the failed one.
  ok = ok && host.Published().size() == std::size_t{2} * (kLive - 1);
  // Destroying the instances here triggers the disposal reports, so the checks on reports 1 and 2
  // and on live blocks have to follow it. The size test in front keeps the indexing in range.
  many.clear();
  return ok && host.Reports().size() == 3 &&
         host.Reports()[1].mCondition == tarvock::kNoDataCheck &&
         host.Reports()[2].mCondition == tarvock::kNoRecordDataCheck && host.LiveBlocks() == 0;
}

void TestLifecycle(const ValidateOptions & /*options*/, Session &session, Outcome &outcome) {
  Host &host = session.GetHost();
  host.LogCalls(false);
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
    // Measured against afterCycles rather than 0, so blocks left by the cycles are not blamed on
    // this step as well. The enclosing scope destroys the 64 instances before afterMany is read.
    outcome.Expect(host.LiveBlocks() == afterCycles + kLive,
                   "64 live instances do not hold 64 blocks");
  }
  const std::size_t afterMany = host.LiveBlocks();

  // Allocation failure at each allocation of a round of 64 creations.
  int handled = 0;
  for (int k = 1; k <= kLive; ++k) {
    handled += FailureHandled(host, record, k) ? 1 : 0;
  }
  // Lifts the failure rule the rounds installed, which would otherwise stay with the host.
  host.FailNoAllocations();
  outcome.mFigure = std::to_string(kCycles) + " create/dispose cycles and " +
                    std::to_string(kLive) + " live at once, live blocks left " +
                    std::to_string(afterMany) + "; allocation failure injected at each of " +
                    std::to_string(kLive) + " allocations: " + std::to_string(handled) +
                    " handled with the expected reports, 0 crashes";
  outcome.Expect(afterCycles == 0 && afterMany == 0, "blocks are left after disposal");
  outcome.Expect(handled == kLive,
                 std::to_string(kLive - handled) + " injected failures did not end as expected");
  // The message is built even when there are no faults, so front() needs its own guard against an
  // empty list.
  outcome.Expect(host.Faults().empty(), host.Faults().empty() ? "" : host.Faults().front());
}

// ---- buffers -------------------------------------------------------------

struct CopyCounts {
  // Shared by the help text and label passes. One copy can raise several of the tallies below, so
  // they need not add up to this number.
  int mCopies = 0;
  int mOverruns = 0;
  int mUnterminated = 0;
  int mWrong = 0;
};

// Every help text into buffers of every size that matters around its length.
void CopyHelpTexts(Host &host, Instance &actor, CopyCounts &counts, Outcome &outcome) {
  for (int32_t helpIndex = 0; helpIndex < 8; ++helpIndex) {
    host.AnswerHelpIndexWith([helpIndex](uint8_t, uint16_t) { return helpIndex; });
    // A large buffer supplies the reference text, cut at its first NUL. The copies below are
    // compared with this, not with a stored list of texts.
    const std::string whole =
        actor.GetHelpText(kPropertyKindInput, tarvock::kInMediaType, 4096, 0xEE);
    const std::string text = whole.substr(0, whole.find('\0'));
    const auto length = static_cast<uint32_t>(text.size());
    // These sizes cover no room, room for the NUL alone, and both sides of an exact fit. The text
    // must not be empty, because length - 1 is unsigned.
    for (const uint32_t maxCount : {0U, 1U, length - 1, length, length + 1, 4096U}) {
      const std::size_t faults = host.Faults().size();
      const std::string buffer =
          actor.GetHelpText(kPropertyKindInput, tarvock::kInMediaType, maxCount, 0xEE);
      ++counts.mCopies;
      counts.mOverruns += host.Faults().size() > faults ? 1 : 0;
      // A buffer of 0 bytes has no room for a NUL, so it is exempt.
      if (maxCount >= 1 && buffer.find('\0') == std::string::npos) {
        ++counts.mUnterminated;
      }
      // The rest of the buffer must be zeroed, not just terminated. For "abc", a count of 5
      // expects "abc" and two NULs, 3 expects "ab" and one NUL, and 0 expects nothing.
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
      const std::size_t faults = host.Faults().size();
      const auto again = actor.FormatInputValue(kPropertyKindInput, tarvock::kInMediaType, value,
                                                kValueTypeInt, nullptr, bytes);
      ++counts.mCopies;
      counts.mOverruns += host.Faults().size() > faults ? 1 : 0;
      // A result as long as the buffer means no NUL was found within it. A missing result is
      // counted here, and again as wrong below, since an empty optional never equals a label.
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

}  // namespace

// The table is built on the first call and lives until the program ends, so references to its
// entries stay valid. Each row sets exactly one of the two function pointers, which decides how
// RunOneTest starts it.
const std::vector<ValidationTest> &ValidationTests() {
  static const std::vector<ValidationTest> kTests = {
      {"export surface", TestExports, nullptr},   {"record", TestRecord, nullptr},
      {"lifecycle", nullptr, TestLifecycle},      {"buffers", nullptr, TestBuffers},
      {"host answers", nullptr, TestHostAnswers}, {"input fuzz", nullptr, TestFuzz},
      {"determinism", nullptr, TestDeterminism},  {"host faults", nullptr, TestHostFaults},
  };
  return kTests;
}

namespace {

// mRun takes precedence; when it is null, mRunOnSession must be set. A session that won't open
// gives a failed outcome with no figure.
Outcome RunOneTest(const ValidationTest &test, const ValidateOptions &options) {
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

}  // namespace

// A service the module called once no handler was left to take its fault
// (from its unload code, or a thread of its own after the last handler)
// fails the test that loaded it.
Outcome RunValidationTest(const ValidationTest &test, const ValidateOptions &options) {
  // RunOneTest has to return first: its local session, or the module a test loaded itself, is
  // released by then, so faults raised during unloading are already waiting. They go through Fail,
  // so they fail the test even when its 20 details are used up.
  Outcome outcome = RunOneTest(test, options);
  if (std::vector<std::string> waiting; TakeServiceFaults(waiting)) {
    for (const std::string &fault : waiting) {
      outcome.Fail(fault);
    }
  }
  return outcome;
}

}  // namespace standin
