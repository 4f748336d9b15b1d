// A recording read as a device would have heard it live: cues in time order
// across tracks, the bytes of system exclusive as one stream on the wire
// (split across escapes, real-time bytes among them, a status byte ending a
// message), the same rules for every command that carries cue data, and
// times exact however many tempo changes come before them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MidiWriter.h"
#include "Msc.h"
#include "MscReading.h"

namespace {

using namespace miditest;
using namespace msctest;

constexpr int kResume = 0x03;

std::string Go(const std::string &number, int device = kAllCall) {
  return Msc(device, kVideo, kGo, Cue(number));
}

TEST(MscHeardTest, CuesComeInTimeOrderAcrossTracks) {
  const std::string tempoTrack = Track(EndOfTrack());
  struct Case {
    const char *mName;
    std::string mBytes;
    std::vector<Expected> mCues;
    std::vector<std::string> mWarnings;
  };
  const Case cases[] = {
      {"format 1: GO 7 on another track comes between GO 1 and GO 10",
       Header(1, 3, 480) + tempoTrack +
           Track(SysExEvent(0, Go("1")) + SysExEvent(960, Go("10")) + EndOfTrack()) +
           Track(SysExEvent(480, Go("7")) + EndOfTrack()),
       {{kGo, "1", "", "", 2, 0, 0, kAny},
        {kGo, "7", "", "", 3, 480, 500, kAny},
        {kGo, "10", "", "", 2, 960, 1000, kAny}},
       {}},
      {"equal times keep the file's order",
       Header(1, 3, 480) + tempoTrack +
           Track(SysExEvent(100, Go("1")) + SysExEvent(0, Go("3")) + EndOfTrack()) +
           Track(SysExEvent(100, Go("2")) + EndOfTrack()),
       {{kGo, "1", "", "", 2, 100, 104.1667, kAny},
        {kGo, "3", "", "", 2, 100, 104.1667, kAny},
        {kGo, "2", "", "", 3, 100, 104.1667, kAny}},
       {}},
      {"format 2: separate songs, each track in turn",
       Header(2, 2, 480) + Track(SysExEvent(960, Go("1")) + EndOfTrack()) +
           Track(SysExEvent(0, Go("2")) + EndOfTrack()),
       {{kGo, "1", "", "", 1, 960, 1000, kAny}, {kGo, "2", "", "", 2, 0, 0, kAny}},
       {}},
      {"format 0 with two tracks: played together, with a warning",
       Header(0, 2, 480) + Track(SysExEvent(960, Go("1")) + EndOfTrack()) +
           Track(SysExEvent(480, Go("2")) + EndOfTrack()),
       {{kGo, "2", "", "", 2, 480, 500, kAny}, {kGo, "1", "", "", 1, 960, 1000, kAny}},
       {"desk.mid: byte 8: format 0 holds one track, and the file holds 2: they are read as "
        "tracks played together, as in format 1"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mName);
    const auto read = Read(c.mBytes);
    ASSERT_TRUE(read.has_value());
    ExpectCues(*read, c.mCues);
    EXPECT_EQ(read->mWarnings, c.mWarnings);
  }
}

struct StreamCase {
  std::string mName;
  std::string mBytes;
  std::vector<std::string> mCues;  // the Q_numbers read, in order
  std::size_t mOtherSysEx;
  std::size_t mRealTime;
};

std::vector<StreamCase> StreamCases() {
  const std::string go10 = Go("10");
  std::vector<StreamCase> cases;
  // A GO split across two escapes wherever the split falls.
  for (std::size_t split = 1; split < go10.size(); ++split) {
    cases.push_back({"GO 10 split across two escapes after " + std::to_string(split) + " bytes",
                     Header(0, 1, 480) + Track(F7Event(0, go10.substr(0, split)) +
                                               F7Event(10, go10.substr(split)) + EndOfTrack()),
                     {"10"},
                     0,
                     0});
  }
  const std::string clocked = go10.substr(0, 3) + "\xF8" + go10.substr(3, 4) + "\xFE" +
                              go10.substr(7);  // MIDI clock and active sensing within
  cases.push_back(
      {"real-time bytes inside a dump's message", clocked + Go("1"), {"10", "1"}, 0, 2});
  // Built by appending: g++ 12's -Wrestrict misreads "x" + string at -O3.
  std::string firstPacket = "\xF8";
  firstPacket += clocked.substr(0, 5);
  std::string secondPacket = "\xF9";
  secondPacket += clocked.substr(5);
  cases.push_back(
      {"real-time bytes inside an escape's message, and between its packets",
       Header(0, 1, 480) + Track(F7Event(0, firstPacket) + F7Event(0, secondPacket) + EndOfTrack()),
       {"10"},
       0,
       3});
  cases.push_back({"real-time bytes inside an F0 event",
                   Header(0, 1, 480) + Track(SysExEvent(0, clocked) + EndOfTrack()),
                   {"10"},
                   0,
                   2});
  cases.push_back(
      {"an F0 event holding another F0 and a whole GO",
       Header(0, 1, 480) + Track(SysExEvent(0, Bytes({0xF0, 0x43, 0x10}) + Go("7")) + EndOfTrack()),
       {"7"},
       1,
       0});
  cases.push_back(
      {"an escape: another maker's message that a note ends, then a GO",
       Header(0, 1, 480) +
           Track(F7Event(0, Bytes({0xF0, 0x43, 0x10, 0x90, 0x3C, 0x40}) + Go("7")) + EndOfTrack()),
       {"7"},
       1,
       0});
  return cases;
}

TEST(MscHeardTest, SystemExclusiveIsOneStreamOfBytes) {
  for (const StreamCase &c : StreamCases()) {
    SCOPED_TRACE(c.mName);
    const auto read = Read(c.mBytes);
    ASSERT_TRUE(read.has_value());
    std::vector<std::string> numbers;
    for (const standin::MscCue &cue : read->mCues) {
      numbers.emplace_back(cue.Number());
    }
    EXPECT_EQ(numbers, c.mCues);
    EXPECT_EQ(read->mOtherSysEx, c.mOtherSysEx);
    EXPECT_EQ(read->mRealTime, c.mRealTime);
    EXPECT_TRUE(read->mWarnings.empty()) << read->mWarnings.front();
  }
}

// A status byte inside a message ends it, named where it stands; every
// command that carries cue data is held to the same rules as GO.
TEST(MscHeardTest, AMessageIsEndedOrRefusedWhereItsFaultStands) {
  const std::string go1 = Go("1");
  constexpr std::size_t kEscapeData = kFirstEvent + 3;  // delta, F7, length
  struct Case {
    const char *mName;
    std::string mBytes;
    std::string mError;
  };
  const Case cases[] = {
      {"a note-off inside a dump's GO", go1.substr(0, 7) + "\x80" + go1,
       "desk.mid: byte 7: byte 0x80 ends the MSC message begun at byte 0 before its F7"},
      {"a reset inside a dump's GO", go1.substr(0, 6) + "\xFF" + go1,
       "desk.mid: byte 6: byte 0xff ends the MSC message begun at byte 0 before its F7"},
      {"a note inside an escape's GO",
       Header(0, 1, 480) + Track(F7Event(0, go1.substr(0, 7) + "\x90\x3C\x40") + EndOfTrack()),
       "desk.mid: track 1, byte " + std::to_string(kEscapeData + 7) +
           ": byte 0x90 ends the MSC message begun at byte " + std::to_string(kEscapeData) +
           " before its F7"},
      {"a note event between two escapes",
       Header(0, 1, 480) +
           Track(F7Event(0, go1.substr(0, 4)) + Event(0, Bytes({0x90, 0x3C, 0x40})) +
                 F7Event(0, go1.substr(4)) + EndOfTrack()),
       "desk.mid: track 1, byte " + std::to_string(kEscapeData) +
           ": an MSC message without its F7"},
      {"a STOP's Q_number holding a letter", Msc(kAllCall, kVideo, kStop, "A"),
       "desk.mid: byte 6: the STOP's Q_number holds byte 0x41: a cue is written with the digits "
       "0-9 and \".\""},
      {"a RESUME's empty Q_list", Msc(kAllCall, kVideo, kResume, Bytes({0x31, 0x00})),
       "desk.mid: byte 8: the RESUME's Q_list is empty"},
      {"a STOP of four parts", Msc(kAllCall, kVideo, kStop, Cue("1", "2", "3") + Bytes({0, 0x34})),
       "desk.mid: byte 11: the STOP holds more than a Q_number, a Q_list and a Q_path"},
      {"a RESUME's Q_number of 1,000 bytes", Msc(kAllCall, kVideo, kResume, std::string(1000, '2')),
       "desk.mid: byte 6: the RESUME's Q_number is 1000 bytes; the host takes at most 999"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mName);
    EXPECT_EQ(ErrorOf(c.mBytes), c.mError);
  }
  // Sound STOP and RESUME data is counted, and names no cue to go to.
  const auto read =
      Read(Msc(kAllCall, kVideo, kStop, Cue("1", "2")) + Msc(kAllCall, kVideo, kResume));
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->mCues.empty());
  EXPECT_EQ(read->mCommands.size(), 2u);
}

// Ten tempo changes 130,958,025 ticks apart at 3 a quarter: summed in
// floating point the cue lands a microsecond late (3396825265.906876).
TEST(MscHeardTest, TimesAreExactAfterManyTempoChanges) {
  constexpr uint32_t kApart = 130958025;
  const uint32_t tempos[] = {475592, 14987373};
  std::string map;
  std::string marks;  // text events on the cue's track, as far apart
  for (int change = 0; change < 10; ++change) {
    map += Tempo(kApart, tempos[change % 2]);
    marks += Meta(kApart, 0x01, "");
  }
  const std::string bytes = Header(1, 2, 3) + Track(map + EndOfTrack()) +
                            Track(marks + SysExEvent(kApart, Go("1")) + EndOfTrack());
  const auto read = Read(bytes);
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->mCues.size(), 1u);
  const standin::MidiPlace &place = read->mCues[0].mPlace;
  EXPECT_EQ(place.mTick, uint64_t{kApart} * 11);
  EXPECT_EQ(standin::SecondsText(place.mTime), "3396825265.906875");
  EXPECT_EQ(standin::ClockText(place.mTime), "56613754:25.907");
}

}  // namespace
