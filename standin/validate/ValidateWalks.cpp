// The validator's tests of the walk itself: the host answering oddly
// within what the interface allows, seeded input sequences against the
// reference model, and the same sequences giving the same answers twice.
#include <random>
#include <string>

#include "Expected.h"
#include "Sequences.h"
#include "ValidateTests.h"

namespace standin {

namespace {

// ---- the host misbehaving within what the interface allows --------------

// One lookup, with the bin it must publish and the queries it must take.
struct Finder {
  // The finder only borrows the session, actor and outcome, so it must not outlive the test that
  // created it.
  Session &mSession;
  Instance &mActor;
  Outcome &mOutcome;

  void operator()(const std::string &text, int32_t expectBin, uint64_t expectQueries,
                  const std::string &what) const {
    Host &host = mSession.GetHost();
    // Reset immediately before the lookup, so the count covers this search alone.
    host.ResetQueryCount();
    const Lookup lookup = mSession.Find(mActor, text);
    // An unsound lookup has no bin to compare, so its fault is recorded and the comparison is
    // skipped.
    if (lookup.Sound() == nullptr) {
      mOutcome.Expect(false, what + ": " + lookup.Fault());
      return;
    }
    const int32_t got = lookup.Sound()->BinOrNone();
    // Both halves are needed: the right bin after too many queries means the walk didn't stop at
    // its match, and the right count can still come with the wrong bin.
    mOutcome.Expect(got == expectBin && host.QueryCount() == expectQueries,
                    what + ": bin " + std::to_string(got) + " after " +
                        std::to_string(host.QueryCount()) + " queries, expected bin " +
                        std::to_string(expectBin) + " after " + std::to_string(expectQueries));
  }
};

// Answers other than exactly 1 end the walk.
void OddAnswers(Host &host, const Finder &find) {
  host.SetBins(1, {"x", "y"});
  // The text "x" is the name of bin 1, so a walk that took 2 or 255 for a yes would publish bin 1
  // after the same single query. Only the expected bin 0 tells the two apart.
  for (const uint8_t answer : {0, 2, 255}) {
    host.AnswerQueriesWith([answer](uint16_t, int32_t) { return answer; });
    find("x", 0, 1, "answer " + std::to_string(answer));
  }
  host.SetBins(1, {"a", "b", "c", "d"});
  // The text "d" names bin 4, the very bin this rule refuses. The walk passes bins 1 to 3 without
  // a match and ends on the fourth query with nothing found.
  host.AnswerQueriesWith(
      [](uint16_t, int32_t bin) { return static_cast<uint8_t>(bin <= 3 ? 1 : 0); });
  find("d", 0, 4, "answers 1, 1, 1, 0");
  // Without this the rule above would stay in force and refuse bins 4 and 5, which the name length
  // cases need.
  host.AnswerQueriesFromBins();
}

// Names of 0 and of the host's longest length, in both modes.
void NameLengths(Host &host, Instance &actor, const Finder &find) {
  const std::string longName(kBinNameMaxLength, 'n');
  // The two empty names show that the first match wins: empty text must give bin 1, not 2. Bins 4
  // and 5 share their first 998 bytes and differ only in the last, an "n" against the delimiter.
  host.SetBins(1, {"", "", "z", longName, longName.substr(0, kBinNameMaxLength - 1) + ":"});
  actor.ApplyInt(tarvock::kInDelimited, 0, kValueTypeBool);
  find("", 1, 1, "prefix, empty name and text");
  find(longName, 4, 4, "prefix, 999-byte name");
  actor.ApplyInt(tarvock::kInDelimited, 1, kValueTypeBool);
  find("", 1, 1, "delimited, empty name and text");
  find(longName, 4, 4, "delimited, 999-byte name");
  // Tried in delimited mode only. The 998-byte text equals the part of bin 5 before its delimiter,
  // whereas in prefix mode it would already match the longer name in bin 4.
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
  // The caller has just pointed the actor at media type 3, so it must be set back to type 1, where
  // these bins were stored.
  find.mSession.Configure(actor, {1, {}, {}});
  // No earlier name, from "1:C" to "99999:C", begins with "100000", so the walk has to reach the
  // last bin.
  find(std::to_string(kBins), kBins, kBins, "100,000 bins, the last matches");
  // The extra query is the one that asks past the last bin and is told there is no more.
  find("none", 0, kBins + 1, "100,000 bins, none matches");
}

}  // namespace

void TestHostAnswers(const ValidateOptions & /*options*/, Session &session, Outcome &outcome) {
  Host &host = session.GetHost();
  host.LogCalls(false);
  auto actor = session.NewActor();
  const Finder find{session, *actor, outcome};
  OddAnswers(host, find);
  NameLengths(host, *actor, find);
  // The bins stored for type 1 are still in the host, so finding nothing after one query also
  // shows that the lookup asks about the actor's own media type.
  session.Configure(*actor, {3, {}, {}});  // MIDI: no bins at all
  find("x", 0, 1, "empty media type");
  ManyBins(host, *actor, find);
  outcome.Expect(host.Faults().empty() && host.Reports().empty(), "faults or reports on the way");
  // The numbers are fixed text describing the expected results, so they must be changed along with
  // the cases above; measured values appear in the details. This comes last because the suffix
  // depends on every earlier check.
  outcome.mFigure =
      "answers 0, 2, 255 end the walk after 1 query; 1, 1, 1, 0 after 4; names of 0 and 999 "
      "bytes found; an empty media type: 1 query; 100000 bins: the last found after 100000 "
      "queries, none after 100001" +
      std::string(outcome.mPassed ? "" : " (not all as expected)");
}

namespace {

// ---- seeded input sequences against a reference model -------------------

std::string BinList(const std::vector<int32_t> &published) {
  // Each bin is preceded by a space, so 4 and 0 give " 4 0", which fits straight after the colon
  // in the message. An empty list adds nothing.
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
  // Shrinking yields only a sequence, so it is run once more to get the outputs that belong to the
  // shortened version.
  const Observed observed = RunSequence(session, shortest);
  std::string why = "seed " + std::to_string(options.mSeed);
  // Rounds count from 0, so replaying round 6 takes 7 rounds.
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

}  // namespace

void TestFuzz(const ValidateOptions &options, Session &session, Outcome &outcome) {
  std::size_t steps = 0;
  std::size_t triggers = 0;
  int mismatches = 0;
  for (int round = 0; round < options.mRounds; ++round) {
    // Each round gets its own generator, so its sequence doesn't depend on the rounds before it.
    // Seed 10 in round 3 starts from 13, the same as seed 13 in round 0.
    std::mt19937_64 random(options.mSeed + static_cast<uint64_t>(round));
    const Sequence sequence = MakeSequence(random);
    steps += sequence.mSteps.size();
    // The model returns one result per trigger, so the size of its answer is the trigger count.
    triggers += ModelRun(sequence).size();
    if (!Fails(session, sequence)) {
      continue;
    }
    ++mismatches;
    // Only the first mismatch is shrunk and described; later ones just raise the count reported at
    // the end.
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
    // Different values of i always give different seeds here, so no two of the 20 generators start
    // alike.
    std::mt19937_64 random(options.mSeed ^ 0x5EEDu ^ static_cast<uint64_t>(i));
    const Sequence sequence = MakeSequence(random);
    const Observed first = RunSequence(session, sequence);
    const Observed second = RunSequence(session, sequence);
    // The two runs are compared with each other, not with the model: the same wrong answer twice
    // counts as equal here, and it is TestFuzz that checks correctness.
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

}  // namespace standin
