#include "Check.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace standin {

namespace {

// A created instance with the settings of one mode and media type.
std::unique_ptr<Instance> ActorFor(Session &session, int media, bool delimited, char delimiter) {
  auto actor = session.NewActor();
  session.Configure(*actor, {media, delimited, static_cast<unsigned char>(delimiter)});
  return actor;
}

// What a bin's answer says about it: shadowed or unreachable unless its own
// text selects it, and in delimited mode a note or a warning on its head.
void AddFindings(const CheckSettings &settings, int media, int32_t bin, const std::string &name,
                 const std::string &text, int32_t winner, CheckReport &report) {
  if (winner != bin) {
    const FindingKind kind =
        winner >= 1 && winner < bin ? FindingKind::kShadowed : FindingKind::kUnreachable;
    report.mFindings.push_back({kind, media, bin, text, winner});
  }
  if (settings.mDelimited) {
    if (name.find(settings.mDelimiter) == std::string::npos) {
      report.mFindings.push_back({FindingKind::kNoDelimiter, media, bin, text, winner});
    } else if (text.empty()) {
      report.mFindings.push_back({FindingKind::kEmptyHead, media, bin, text, winner});
    }
  }
}

// Reports work done at most every this many bins (or cues), so that the sink costs
// nothing beside the walks.
constexpr std::size_t kProgressEvery = 256;

// The work of one cue's answer in both modes: two walks of at most count bins.
uint64_t CueWork(std::size_t count) {
  return 2 * static_cast<uint64_t>(count);
}

// Each cue's answer in both modes, for one media type.
void AnswerCues(Session &session, const CheckSettings &settings, int media,
                const std::vector<std::string> &cues, const ProgressSink &progress,
                CheckReport &report) {
  auto delimited = ActorFor(session, media, true, settings.mDelimiter);
  auto prefix = ActorFor(session, media, false, settings.mDelimiter);
  // A cue's two walks cost at most the media type's bins each.
  const uint64_t cueWork = CueWork(session.Bins(media).size());
  std::size_t pending = 0;
  for (const std::string &cue : cues) {
    if (progress && ++pending == kProgressEvery) {
      progress(0, pending * cueWork);
      pending = 0;
    }
    const Lookup byDelimited = session.Find(*delimited, cue);
    const Lookup byPrefix = session.Find(*prefix, cue);
    if (!byDelimited.Sound() || !byPrefix.Sound()) {
      report.mFault = !byDelimited.Sound() ? byDelimited.Fault() : byPrefix.Fault();
      break;
    }
    report.mCues.push_back(
        {cue, media, byDelimited.Sound()->BinOrNone(), byPrefix.Sound()->BinOrNone()});
  }
  if (progress && pending > 0) {
    progress(0, pending * cueWork);
  }
  delimited->DisposeActorData();
  prefix->DisposeActorData();
}

// The findings for the bins of one media type within the settings' range.
void CheckBins(Session &session, const CheckSettings &settings, int media,
               const ProgressSink &progress, CheckReport &report) {
  const std::vector<std::string> &bins = session.Bins(media);
  auto actor = ActorFor(session, media, settings.mDelimited, settings.mDelimiter);
  // Bins that share a text share its answer: one walk per distinct text.
  std::unordered_map<std::string, int32_t> winners;
  const std::size_t last =
      std::min<std::size_t>(bins.size(), static_cast<std::size_t>(std::max(settings.mLastBin, 0)));
  const std::size_t first = static_cast<std::size_t>(std::max(settings.mFirstBin, 1));
  std::size_t pendingBins = 0;
  uint64_t pendingWork = 0;
  for (std::size_t i = first - 1; i < last; ++i) {
    const auto bin = static_cast<int32_t>(i + 1);
    const std::string &name = bins[i];
    const std::string text = OwnText(name, settings.mDelimited, settings.mDelimiter);
    ++report.mBinsChecked;
    auto known = winners.find(text);
    if (known == winners.end()) {
      const Lookup lookup = session.Find(*actor, text);
      const Answer *answer = lookup.Sound();
      if (answer == nullptr) {
        report.mFault = lookup.Fault();
        break;
      }
      known = winners.emplace(text, answer->BinOrNone()).first;
    }
    AddFindings(settings, media, bin, name, text, known->second, report);
    ++pendingBins;
    pendingWork += static_cast<uint64_t>(bin);
    if (progress && pendingBins == kProgressEvery) {
      progress(pendingBins, pendingWork);
      pendingBins = pendingWork = 0;
    }
  }
  if (progress && pendingBins > 0) {
    progress(pendingBins, pendingWork);
  }
  actor->DisposeActorData();
}

}  // namespace

const char *FindingWord(FindingKind kind) {
  switch (kind) {
    case FindingKind::kShadowed:
      return "shadowed";
    case FindingKind::kUnreachable:
      return "unreachable";
    case FindingKind::kNoDelimiter:
      return "note";
    case FindingKind::kEmptyHead:
      return "warning";
  }
  return "?";
}

std::size_t CheckReport::Count(FindingKind kind) const {
  std::size_t count = 0;
  for (const Finding &finding : mFindings) {
    count += finding.mKind == kind ? 1 : 0;
  }
  return count;
}

std::size_t CheckReport::CuesDiffering() const {
  std::size_t count = 0;
  for (const CueAnswer &cue : mCues) {
    count += cue.Differs() ? 1 : 0;
  }
  return count;
}

std::size_t CheckReport::CuesUnmatched(bool delimited) const {
  std::size_t count = 0;
  for (const CueAnswer &cue : mCues) {
    count += (delimited ? cue.mDelimitedBin : cue.mPrefixBin) == 0 ? 1 : 0;
  }
  return count;
}

std::string OwnText(const std::string &name, bool delimited, char delimiter) {
  if (!delimited) {
    return name;
  }
  return name.substr(0, name.find(delimiter));
}

CheckReport CheckShow(Session &session, const CheckSettings &settings,
                      const std::vector<std::string> &cues, const ProgressSink &progress) {
  CheckReport report;
  for (const int media : settings.mMedia) {
    CheckBins(session, settings, media, progress, report);
    if (report.mFault.empty() && !cues.empty()) {
      AnswerCues(session, settings, media, cues, progress, report);
    }
    if (!report.mFault.empty()) {
      break;
    }
  }
  return report;
}

uint64_t WorkOf(int32_t first, int32_t last) {
  if (last < first) {
    return 0;
  }
  // 64 bits at every address width: a million bins are half a million million queries.
  const auto sum = [](int32_t n) {
    return static_cast<uint64_t>(n) * (static_cast<uint64_t>(n) + 1) / 2;
  };
  return sum(last) - sum(first - 1);
}

CheckExtent ExtentOf(const Session &session, const CheckSettings &settings, std::size_t cues) {
  CheckExtent extent;
  for (const int media : settings.mMedia) {
    const auto count = static_cast<int32_t>(session.Bins(media).size());
    extent.mBins += static_cast<std::size_t>(count);
    extent.mWork += WorkOf(1, count) + cues * CueWork(static_cast<std::size_t>(count));
  }
  return extent;
}

std::vector<std::pair<int32_t, int32_t>> SplitByWork(int32_t count, int parts) {
  std::vector<std::pair<int32_t, int32_t>> ranges;
  int32_t first = 1;
  for (int part = 1; part <= parts && first <= count; ++part) {
    // The work up to bin k grows as k squared: equal shares end at count * sqrt(part / parts).
    auto last = static_cast<int32_t>(std::lround(count * std::sqrt(double(part) / parts)));
    last = part == parts ? count : std::clamp(last, first, count);
    ranges.emplace_back(first, last);
    first = last + 1;
  }
  return ranges;
}

}  // namespace standin
