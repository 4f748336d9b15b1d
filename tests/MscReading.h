// What the MSC reader's tests share: a recording read as "desk.mid", its
// error, and the cues it gives against the tests' own table of them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Msc.h"

namespace msctest {

using standin::MscCue;
using standin::MscListener;
using standin::MscRead;

// The bytes before a MIDI file's first event: the header chunk, then the
// track chunk's type and length.
inline constexpr std::size_t kFirstEvent = 14 + 8;

inline std::optional<MscRead> Read(const std::string &bytes, const MscListener &listener = {}) {
  std::string error;
  auto read = standin::ParseMsc(bytes, "desk.mid", listener, error);
  EXPECT_TRUE(read.has_value()) << error;
  return read;
}

inline std::string ErrorOf(const std::string &bytes, const MscListener &listener = {}) {
  std::string error;
  const auto read = standin::ParseMsc(bytes, "desk.mid", listener, error);
  EXPECT_FALSE(read.has_value()) << "read " << read->mCues.size() << " cues";
  return error;
}

// A cue as the tests expect it: command, parts, track, tick and
// milliseconds (a MIDI file) or the byte offset (a dump).
struct Expected {
  int mCommand;
  std::string mNumber;
  std::string mList;
  std::string mPath;
  int mTrack;
  uint64_t mTick;
  double mMilliseconds;
  std::size_t mOffset;
};

inline void ExpectCues(const MscRead &read, const std::vector<Expected> &expected) {
  ASSERT_EQ(read.mCues.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const MscCue &cue = read.mCues[i];
    const Expected &e = expected[i];
    SCOPED_TRACE("cue " + std::to_string(i + 1));
    EXPECT_EQ(cue.mCommand, e.mCommand);
    EXPECT_EQ(cue.mHasNumber, !e.mNumber.empty());
    EXPECT_EQ(cue.Number(), e.mNumber);
    EXPECT_EQ(cue.List(), e.mList);
    EXPECT_EQ(cue.Path(), e.mPath);
    EXPECT_EQ(cue.mPlace.mTrack, e.mTrack);
    EXPECT_EQ(cue.mPlace.mTick, e.mTick);
    EXPECT_NEAR(standin::Seconds(cue.mPlace.mTime) * 1000, e.mMilliseconds, 1e-3);
    if (e.mOffset != std::string::npos) {
      EXPECT_EQ(cue.mPlace.mOffset, e.mOffset);
    }
  }
}

inline constexpr std::size_t kAny = std::string::npos;

}  // namespace msctest
