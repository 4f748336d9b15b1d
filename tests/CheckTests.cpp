// A property of standin check on random shows: every bin the check does not
// report is in fact published for its own text, by a fresh actor; and every
// shadowed bin's text publishes the earlier bin named.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Check.h"
#include "ProgramPaths.h"
#include "Quoting.h"

namespace {

// A random bin name, built from its head: the bytes before its first
// delimiter, then (or not) the delimiter and a tail of any bytes. The text
// that should select it is known from how it was built.
struct RandomBin {
  std::string mName;
  std::string mHead;
};

RandomBin MakeRandomBin(std::mt19937 &random, char delimiter) {
  // Few letters and short names, so that heads and prefixes collide often.
  static const char kAlphabet[] = "01:a:A \t";
  std::uniform_int_distribution<int> length(0, 3);
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kAlphabet - 2);
  RandomBin bin;
  for (int i = length(random); i > 0; --i) {
    const char c = kAlphabet[letter(random)];
    bin.mHead += c == delimiter ? 'a' : c;
  }
  bin.mName = bin.mHead;
  if (random() % 2 == 0) {
    bin.mName += delimiter;
    for (int i = length(random); i > 0; --i) {
      bin.mName += kAlphabet[letter(random)];
    }
  }
  return bin;
}

TEST(CheckProperty, BinsNotReportedArePublishedForTheirOwnText) {
  std::string error;
  auto session = standin::Session::Open(standin::DefaultModulePath(), error);
  ASSERT_NE(session, nullptr) << error;
  std::mt19937 random(20261222);
  std::size_t reachable = 0;
  std::size_t reported = 0;
  for (int show = 0; show < 60; ++show) {
    const bool delimited = show % 2 == 0;
    const char delimiter = show % 3 == 0 ? ' ' : ':';
    standin::Bins bins;
    std::map<int, std::vector<std::string>> heads;
    std::uniform_int_distribution<int> count(0, 12);
    for (int media : {1, 5}) {
      for (int i = count(random); i > 0; --i) {
        const RandomBin bin = MakeRandomBin(random, delimiter);
        bins.mByMedia[media].push_back(bin.mName);
        heads[media].push_back(bin.mHead);
      }
    }
    session->LoadBins(bins);
    standin::CheckSettings settings{{1, 5}, delimited, delimiter};
    const standin::CheckReport report = standin::CheckShow(*session, settings, {});

    for (int media : settings.mMedia) {
      std::set<int32_t> notReached;
      for (const standin::Finding &f : report.mFindings) {
        if (f.mMedia == media && (f.mKind == standin::FindingKind::kShadowed ||
                                  f.mKind == standin::FindingKind::kUnreachable)) {
          notReached.insert(f.mBin);
        }
      }
      const auto &names = bins.mByMedia[media];
      for (std::size_t i = 0; i < names.size(); ++i) {
        const auto bin = static_cast<int32_t>(i + 1);
        auto actor = session->NewActor();
        session->Configure(*actor, {media, delimited, static_cast<unsigned char>(delimiter)});
        const standin::Lookup lookup =
            session->Find(*actor, delimited ? heads[media][i] : names[i]);
        SCOPED_TRACE("show " + std::to_string(show) + " media " + std::to_string(media) + " bin " +
                     std::to_string(bin) + " " + standin::ShowName(names[i]));
        ASSERT_NE(lookup.Sound(), nullptr) << lookup.Fault();
        if (notReached.count(bin) == 0) {
          ++reachable;
          EXPECT_EQ(lookup.Sound()->BinOrNone(), bin);
        } else {
          ++reported;
          EXPECT_NE(lookup.Sound()->BinOrNone(), bin);
        }
      }
    }
    for (const standin::Finding &f : report.mFindings) {
      if (f.mKind == standin::FindingKind::kShadowed) {
        EXPECT_LT(f.mWinner, f.mBin);
        EXPECT_GE(f.mWinner, 1);
      }
    }
  }
  // The random shows exercise both sides.
  EXPECT_GT(reachable, 50U);
  EXPECT_GT(reported, 50U);
  EXPECT_EQ(session->GetHost().LiveBlocks(), 0U);
  EXPECT_TRUE(session->GetHost().Faults().empty());
}

// The findings of small shows, bin by bin, in the order the check makes them.
TEST(CheckFindings, EachBinGetsTheFindingsOfItsName) {
  using standin::FindingKind;
  struct Expected {
    FindingKind mKind;
    int32_t mBin;
    std::string mText;
    int32_t mWinner;
  };
  const struct {
    bool mDelimited;
    std::vector<std::string> mNames;
    std::vector<Expected> mFindings;
  } cases[] = {
      // The empty name holds no delimiter: a note, and no empty-head warning.
      {true,
       {"", ":x", "a", "a:b", "b:c", "b:d"},
       {{FindingKind::kNoDelimiter, 1, "", 1},
        {FindingKind::kShadowed, 2, "", 1},
        {FindingKind::kEmptyHead, 2, "", 1},
        {FindingKind::kNoDelimiter, 3, "a", 3},
        {FindingKind::kShadowed, 4, "a", 3},
        {FindingKind::kShadowed, 6, "b", 5}}},
      {true, {":x"}, {{FindingKind::kEmptyHead, 1, "", 1}}},
      {true, {""}, {{FindingKind::kNoDelimiter, 1, "", 1}}},
      {true, {"a\tb:c"}, {{FindingKind::kUnreachable, 1, "a\tb", 0}}},
      // Prefix mode: the whole name, and no notes or warnings.
      {false, {"", "1", "10", "1", ":x"}, {{FindingKind::kShadowed, 4, "1", 2}}},
  };
  std::string error;
  auto session = standin::Session::Open(standin::DefaultModulePath(), error);
  ASSERT_NE(session, nullptr) << error;
  for (const auto &c : cases) {
    standin::Bins bins;
    bins.mByMedia[1] = c.mNames;
    session->LoadBins(bins);
    const standin::CheckReport report =
        standin::CheckShow(*session, standin::CheckSettings{{1}, c.mDelimited, ':'}, {});
    SCOPED_TRACE(standin::ShowName(c.mNames.front()) + (c.mDelimited ? " delimited" : " prefix"));
    ASSERT_EQ(report.mFindings.size(), c.mFindings.size());
    for (std::size_t i = 0; i < c.mFindings.size(); ++i) {
      const standin::Finding &found = report.mFindings[i];
      const Expected &expected = c.mFindings[i];
      EXPECT_EQ(found.mKind, expected.mKind) << "finding " << i;
      EXPECT_EQ(found.mMedia, 1) << "finding " << i;
      EXPECT_EQ(found.mBin, expected.mBin) << "finding " << i;
      EXPECT_EQ(found.mText, expected.mText) << "finding " << i;
      EXPECT_EQ(found.mWinner, expected.mWinner) << "finding " << i;
    }
    EXPECT_EQ(report.mBinsChecked, c.mNames.size());
  }
}

TEST(CheckSplit, RangesCoverEveryBinOnceInOrderWithTheLaterOnesShorter) {
  for (const int32_t count : {0, 1, 2, 7, 100, 10000}) {
    for (const int parts : {1, 2, 3, 16}) {
      const auto ranges = standin::SplitByWork(count, parts);
      int32_t next = 1;
      for (const auto &[first, last] : ranges) {
        EXPECT_EQ(first, next);
        EXPECT_GE(last, first);
        next = last + 1;
      }
      EXPECT_EQ(next, count + 1) << count << " bins in " << parts;
      EXPECT_LE(ranges.size(), static_cast<std::size_t>(parts));
    }
  }
  // Equal work: the check of bin k walks k bins, so the first range is the longest.
  const auto ranges = standin::SplitByWork(10000, 4);
  ASSERT_EQ(ranges.size(), 4U);
  EXPECT_EQ(ranges[0], std::make_pair(1, 5000));
  EXPECT_GT(ranges[0].second - ranges[0].first, ranges[3].second - ranges[3].first);
}

// The bin queries of a check of bins first to last, each bin's walk k long:
// past 32 bits for large shows, at every address width.
TEST(CheckSplit, WorkIsCountedIn64Bits) {
  const struct {
    int32_t first, last;
    uint64_t work;
  } cases[] = {{1, 0, 0},
               {1, 1, 1},
               {1, 3, 6},
               {3, 3, 3},
               {1, 100000, 5000050000},
               {1, 1000000, 500000500000},
               {500001, 1000000, 375000250000}};
  for (const auto &c : cases) {
    EXPECT_EQ(standin::WorkOf(c.first, c.last), c.work) << c.first << " to " << c.last;
  }
}

// The progress a check tells adds up to the work it announced, cues
// answered included: bins 1 to n cost n(n+1)/2, each cue two walks of n.
TEST(CheckProgress, TheWorkToldIsTheWorkAnnouncedWithCues) {
  std::string error;
  auto session = standin::Session::Open(standin::DefaultModulePath(), error);
  ASSERT_NE(session, nullptr) << error;
  standin::Bins bins;
  for (int i = 1; i <= 300; ++i) {
    bins.mByMedia[1].push_back(std::to_string(i) + ":Cue");
  }
  bins.mByMedia[2] = {"1:Rain", "2:Wind"};
  session->LoadBins(bins);
  const standin::CheckSettings settings{{1, 2}, true, ':'};
  const std::vector<std::string> cues(400, "7");
  const standin::CheckExtent extent = standin::ExtentOf(*session, settings, cues.size());
  EXPECT_EQ(extent.mBins, 302U);
  EXPECT_EQ(extent.mWork, 45150U + 3U + 400U * 2U * (300U + 2U));
  std::size_t toldBins = 0;
  uint64_t toldWork = 0;
  const standin::CheckReport report =
      standin::CheckShow(*session, settings, cues, [&](std::size_t moreBins, uint64_t moreWork) {
        toldBins += moreBins;
        toldWork += moreWork;
      });
  EXPECT_EQ(report.mCues.size(), 800U);
  EXPECT_EQ(toldBins, extent.mBins);
  EXPECT_EQ(toldWork, extent.mWork);
}

}  // namespace
