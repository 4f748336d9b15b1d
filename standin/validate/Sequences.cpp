/*
 * Makes random input sequences for an actor, runs them in the loaded module and judges the result
 * by a small model of the matching rules. MakeSequence draws the bins before the steps, which
 * borrow text from the bins' names. RunSequence feeds the steps to a fresh instance, while
 * ModelRun works out the answers from the same data without the module; both give one number per
 * trigger, in step order, and Fails compares the lists. Shrink calls Fails repeatedly to cut a
 * failing sequence down. Randomness comes from the caller's generator, so adding or reordering a
 * draw changes what a seed gives.
 */
#include "Sequences.h"

#include <optional>
#include <sstream>

#include "Expected.h"
#include "Quoting.h"

namespace standin {

namespace {

// The instance a sequence runs in, as the host refers to it.
constexpr uint32_t kSequenceActorRef = 0x77;

std::string RandomText(std::mt19937_64 &random, std::size_t longest) {
  static const char kLetters[] = "0123456789:;- aA~\t\r\n\x80\xff";
  std::uniform_int_distribution<std::size_t> length(0, longest);
  // Both bounds are inclusive and sizeof counts the closing NUL, so the last letter is at sizeof -
  // 2; with - 1 a NUL could get into the text.
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  std::string text;
  for (std::size_t i = length(random); i > 0; --i) {
    text += kLetters[letter(random)];
  }
  return text;
}

int32_t RandomPayload(std::mt19937_64 &random) {
  static const int32_t kBoundaries[] = {0,
                                        1,
                                        2,
                                        3,
                                        4,
                                        5,
                                        6,
                                        -1,
                                        58,
                                        32,
                                        126,
                                        127,
                                        255,
                                        256,
                                        314,
                                        512,
                                        ' ',
                                        0x7FFFFFFF,
                                        -0x7FFFFFFF - 1};
  // The 19 boundaries give picks from 0 to 38: 0 to 18 take a boundary, the other 20 fall through
  // to 32 random bits, so just under half the payloads are boundaries.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kBoundaries) * 2);
  const std::size_t chosen = pick(random);
  if (chosen < std::size(kBoundaries)) {
    return kBoundaries[chosen];
  }
  return static_cast<int32_t>(static_cast<uint32_t>(random()));
}

// Up to eight random bins for every host media code.
std::map<uint16_t, std::vector<std::string>> RandomBins(std::mt19937_64 &random) {
  std::map<uint16_t, std::vector<std::string>> bins;
  std::uniform_int_distribution<int> binCount(0, 8);
  // Code 5 holds bins too: the actor must never find them (3D is code 6).
  for (const uint16_t code : {1, 2, 3, 4, 5, 6}) {
    // A code that draws 0 gets no entry in the map; ModelRun counts that as no bins.
    for (int i = binCount(random); i > 0; --i) {
      std::string name = RandomText(random, 8);
      bins[code].push_back(name);
    }
  }
  return bins;
}

// Makes the steps of one sequence, one random draw after another.
class StepMaker {
 public:
  // Copies the names but keeps a reference to the generator, which must outlive this object.
  StepMaker(std::mt19937_64 &random, const std::map<uint16_t, std::vector<std::string>> &bins)
      : mRandom(random) {
    for (const auto &[code, names] : bins) {
      mAllNames.insert(mAllNames.end(), names.begin(), names.end());
    }
  }

  Step Next() {
    Step step;
    // Ten equally likely kinds: 0 to 2 are the string steps, 3 to 9 integers, of which 8 and 9 are
    // forced onto the trigger. With kind 1 that makes at least three steps in ten a trigger.
    const int k = mKind(mRandom);
    if (k <= 1) {
      step.mKind = Step::kName;
      // A string on the trigger also triggers.
      step.mIndex = k == 0 ? tarvock::kInName : tarvock::kInTrigger;
      step.mText = PickText();
    } else if (k == 2) {
      step.mKind = Step::kNullName;
      step.mIndex = tarvock::kInName;
    } else {
      IntegerStep(k, step);
    }
    return step;
  }

 private:
  // Texts are often a bin's name, or a piece of one, with CR, LF or TAB put
  // in, so that triggers find bins and not only miss them.
  std::string PickText() {
    // The empty test must stay: without it the modulo by size() below would divide by zero.
    if (mAllNames.empty() || mRandom() % 2 == 0) {
      return RandomText(mRandom, 8);
    }
    std::string text = mAllNames[mRandom() % mAllNames.size()];
    // 0 leaves the name whole.
    const int how = static_cast<int>(mRandom() % 4);
    if (how == 1) {
      text = text.substr(0, mRandom() % (text.size() + 1));  // a prefix
    } else if (how == 2) {
      // "10:a" becomes "10"; a name with none of these characters stays whole, as npos takes
      // everything.
      text = text.substr(0, text.find_first_of(":; -~"));  // a head
    } else if (how == 3) {
      static const char kCleaned[] = "\r\n\t";
      text.insert(mRandom() % (text.size() + 1), 1, kCleaned[mRandom() % 3]);
    }
    return text;
  }

  // Integers to every input but the name (the host sends strings there).
  void IntegerStep(int k, Step &step) {
    do {
      step.mIndex = static_cast<uint16_t>(mAnyIndex(mRandom));
    } while (step.mIndex == tarvock::kInName);
    if (k >= 8) {
      step.mIndex = tarvock::kInTrigger;  // triggers often
    }
    step.mPayload = RandomPayload(mRandom);
    if (step.mIndex == tarvock::kInMediaType && mRandom() % 4 != 0) {
      step.mPayload = static_cast<int32_t>(mRandom() % 7);  // mostly a media type, 0 to 6
    } else if (step.mIndex == tarvock::kInDelimiter && mRandom() % 2 == 0) {
      // 256 + ':' is 314 and -198 is 58 - 256, so both have the low byte 58, which is ':', and
      // must split names just as ':' does.
      static const int32_t kDelimiters[] = {':', ';', '-', ' ', '~', 0, 256 + ':', -198};
      step.mPayload = kDelimiters[mRandom() % std::size(kDelimiters)];
    }
    // ModelRun never reads the type, so the actor is held to the same result for all four values.
    step.mType = static_cast<uint16_t>(mRandom() % 4);
  }

  std::mt19937_64 &mRandom;
  std::vector<std::string> mAllNames;
  std::uniform_int_distribution<int> mKind{0, 9};
  std::uniform_int_distribution<int> mAnyIndex{0, 7};
};

}  // namespace

Sequence MakeSequence(std::mt19937_64 &random) {
  Sequence sequence;
  sequence.mBins = RandomBins(random);
  StepMaker steps(random, sequence.mBins);
  std::uniform_int_distribution<int> stepCount(1, 30);
  for (int i = stepCount(random); i > 0; --i) {
    sequence.mSteps.push_back(steps.Next());
  }
  return sequence;
}

// What the actor must publish per trigger: the bin, or 0 for nothing.
std::vector<int32_t> ModelRun(const Sequence &sequence) {
  uint16_t media = HostMediaCode(tarvock::kDefaultMedia);
  // No text differs from empty text: without text a trigger finds nothing, while empty text in
  // prefix mode matches bin 1 if the media has bins.
  std::optional<std::string> text;
  bool delimited = tarvock::kDefaultDelimited != 0;
  int32_t delimiter = tarvock::kDefaultDelimiter;
  std::vector<int32_t> expected;
  for (const Step &step : sequence.mSteps) {
    // The index alone decides, so a string or a payload of 0 triggers too.
    if (step.mIndex == tarvock::kInTrigger) {
      int32_t found = 0;
      if (text) {
        const auto bins = sequence.mBins.find(media);
        const std::size_t count = bins != sequence.mBins.end() ? bins->second.size() : 0;
        for (std::size_t i = 0; i < count && found == 0; ++i) {
          const std::string &name = bins->second[i];
          bool matches = false;
          if (!delimited) {
            matches = name.compare(0, text->size(), *text) == 0 && name.size() >= text->size();
          } else {
            const char c = static_cast<char>(delimiter & 0xFF);
            // With delimiter 314 the low byte is ':', so "10:Cue" is cut to "10": the text "10"
            // matches and "1" does not, though it would in prefix mode. A name without the
            // delimiter is compared whole, as is every name when the delimiter is NUL.
            matches = name.substr(0, c == '\0' ? std::string::npos : name.find(c)) == *text;
          }
          // Bins count from 1, which leaves 0 for none; the first match ends the loop, so the
          // lowest bin wins.
          found = matches ? static_cast<int32_t>(i + 1) : 0;
        }
      }
      expected.push_back(found);
      continue;
    }
    if (step.mKind == Step::kName && step.mIndex == tarvock::kInName) {
      std::string cleaned;
      for (const char c : step.mText) {
        if (c != '\r' && c != '\n' && c != '\t') {
          cleaned += c;
        }
      }
      text = cleaned;
    } else if (step.mKind == Step::kNullName) {
      text.reset();
    } else if (step.mIndex == tarvock::kInMediaType && step.mPayload >= 1 && step.mPayload <= 5) {
      // A payload outside 1 to 5 changes nothing: the earlier media stays in force.
      media = HostMediaCode(step.mPayload);
    } else if (step.mIndex == tarvock::kInDelimited) {
      delimited = step.mPayload != 0;
    } else if (step.mIndex == tarvock::kInDelimiter) {
      delimiter = step.mPayload;
    }
  }
  return expected;
}

Observed RunSequence(Session &session, const Sequence &sequence) {
  Host &host = session.GetHost();
  Observed observed;
  host.ClearRecords();
  // Bins from the previous run must go, or a code this sequence lacks would still have bins in the
  // host but none in the model.
  host.ClearBins();
  for (const auto &[code, names] : sequence.mBins) {
    host.SetBins(code, names);
  }
  {
    // The enclosing block ends the instance's life before the checks below, so that blocks still
    // live there count as left over.
    Instance actor(host, session.GetModule().Record(), kSequenceActorRef);
    actor.CreateActorData();
    for (const Step &step : sequence.mSteps) {
      // Taken before the step, so that only what this step publishes is judged.
      const std::size_t before = host.Published().size();
      if (step.mKind == Step::kInt) {
        actor.ApplyInt(step.mIndex, step.mPayload, step.mType);
      } else {
        actor.ApplyName(
            step.mKind == Step::kName ? std::optional<std::string_view>(step.mText) : std::nullopt,
            step.mIndex);
      }
      const TriggerPublications published = ReadPublications(
          host.Published(), before, kSequenceActorRef, tarvock::kOutBinNumber, tarvock::kOutFound);
      if (step.mIndex != tarvock::kInTrigger) {
        if (published.mCount != 0) {
          observed.mProblems.push_back("published without a trigger");
        }
        continue;
      }
      if (published.mCount == 0) {
        observed.mPublished.push_back(0);
      } else if (published.mAsExpected) {
        observed.mPublished.push_back(published.mBin);
      } else {
        observed.mProblems.push_back("a trigger published " + std::to_string(published.mCount) +
                                     " values, not the bin number and then the found trigger");
        // Keeps one entry per trigger, so later ones stay in line with the model, which never
        // gives -1.
        observed.mPublished.push_back(-1);
      }
    }
  }
  // Fails does not compare these queries; they are there for the caller.
  for (const Call &call : host.CallsOf(Service::QueryMediaBin)) {
    observed.mQueries.push_back(DescribeCall(call));
  }
  if (!host.Faults().empty()) {
    observed.mProblems.push_back(host.Faults().front());
  }
  if (!host.Reports().empty()) {
    observed.mProblems.push_back("reported \"" + host.Reports().front().mCondition + "\"");
  }
  if (host.LiveBlocks() != 0) {
    observed.mProblems.push_back("blocks left after disposal");
  }
  return observed;
}

bool Fails(Session &session, const Sequence &sequence) {
  const Observed observed = RunSequence(session, sequence);
  return !observed.mProblems.empty() || observed.mPublished != ModelRun(sequence);
}

// Drops steps, then bins, while the sequence still fails.
Sequence Shrink(Session &session, Sequence sequence) {
  // Repeats until a full pass drops nothing, since losing a bin can make a step needless. It ends
  // because each accepted trial is one step or bin shorter. A trial counts if it fails in any way,
  // not only in the way the original did.
  for (bool smaller = true; smaller;) {
    smaller = false;
    for (std::size_t i = 0; i < sequence.mSteps.size(); ++i) {
      Sequence trial = sequence;
      trial.mSteps.erase(trial.mSteps.begin() + static_cast<std::ptrdiff_t>(i));
      if (!trial.mSteps.empty() && Fails(session, trial)) {
        sequence = trial;
        smaller = true;
        // The next step has moved into place i, so i is tried again; at 0 it wraps and the loop's
        // ++i brings it back to 0.
        --i;
      }
    }
    // The codes are copied first because accepting a trial assigns to sequence, which would break
    // a loop running over its map.
    std::vector<uint16_t> codes;
    for (const auto &[code, names] : sequence.mBins) {
      codes.push_back(code);
    }
    for (const uint16_t code : codes) {
      // Goes from the back, so that an erased name does not shift those still to be tried.
      for (std::size_t i = sequence.mBins[code].size(); i-- > 0;) {
        Sequence trial = sequence;
        auto &trialNames = trial.mBins[code];
        trialNames.erase(trialNames.begin() + static_cast<std::ptrdiff_t>(i));
        // Dropping a bin renumbers the later ones, but host and model both get the trial's bins
        // and so still agree on numbers.
        if (Fails(session, trial)) {
          sequence = trial;
          smaller = true;
        }
      }
    }
  }
  return sequence;
}

std::string DescribeSequence(const Sequence &sequence) {
  std::ostringstream text;
  for (const auto &[code, names] : sequence.mBins) {
    // Shrink can empty a code's list without removing its key.
    if (names.empty()) {
      continue;
    }
    text << "  bins of media code " << code << ":";
    for (const std::string &name : names) {
      text << " " << ShowName(name);
    }
    text << "\n";
  }
  for (const Step &step : sequence.mSteps) {
    text << "  input " << step.mIndex << ": ";
    if (step.mKind == Step::kName) {
      text << "string " << ShowName(step.mText);
    } else if (step.mKind == Step::kNullName) {
      text << "null string";
    } else {
      text << "payload " << step.mPayload << " (type " << step.mType << ")";
    }
    text << "\n";
  }
  return text.str();
}

}  // namespace standin
