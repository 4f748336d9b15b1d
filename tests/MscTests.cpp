// The MIDI file and SysEx dump reader and the MSC decoder: the cues read, with
// their sources, from every kind of file a user's tool writes; the messages a
// listener hears; and a placed error for every fault, never a cue of garbage.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "MidiWriter.h"
#include "Msc.h"
#include "MscReading.h"

namespace {

using namespace miditest;
using namespace msctest;
using standin::MscCue;
using standin::MscListener;
using standin::MscRead;

// ---- What user-written files hold, each read to its cues.

struct FileCase {
  // Shown by SCOPED_TRACE with a failure, which is how one row is told from another.
  const char *mName;
  // A whole recording. Whether it begins with "MThd" also decides what mMidiFile is expected to
  // be.
  std::string mBytes;
  // In the order the reader must give them. An offset of kAny is not compared, and an empty list
  // means that the file reads well and holds no cue.
  std::vector<Expected> mCues;
};

std::vector<FileCase> FileCases() {
  // F0 7F 7F 02 30 01 31 F7, 8 bytes in all; the offsets below count on that length.
  const std::string go1 = Msc(kAllCall, kVideo, kGo, Cue("1"));
  // Without a tempo event a quarter lasts 500,000 us. In the first row GO 1 at tick 480 is at 500
  // ms, the tempo changes at tick 960 (1,000 ms), and GO 2, 480 ticks on at a second a quarter, is
  // at 2,000 ms. The delta 480 takes two bytes, hence kFirstEvent + 2 for the F0. SMPTE 29 runs at
  // 30000/1001 frames a second, so 3,000 ticks of 100 a frame are 30 frames, or 1,001 ms. A
  // message in packets takes the place and time of its first F0, not of the packet that completes
  // it.
  return {
      {"format 0, 120 a minute until a tempo change to 60",
       Header(0, 1, 480) +
           Track(SysExEvent(480, go1) + Tempo(480, 1000000) +
                 SysExEvent(480, Msc(kAllCall, kVideo, kGo, Cue("2"))) + EndOfTrack()),
       {{kGo, "1", "", "", 1, 480, 500, kFirstEvent + 2}, {kGo, "2", "", "", 1, 1440, 2000, kAny}}},
      {"format 1: the first track's tempo map times the second's cues",
       Header(1, 2, 96) + Track(Tempo(0, 250000) + Tempo(192, 2000000) + EndOfTrack()) +
           Track(SysExEvent(96, go1) + SysExEvent(192, Msc(kAllCall, kVideo, kGo, Cue("235.6"))) +
                 EndOfTrack()),
       // Tick 96 at 250,000 us a quarter: 0.25 s; tick 288: 0.5 s, then 96 ticks at 2 s.
       {{kGo, "1", "", "", 2, 96, 250, kAny}, {kGo, "235.6", "", "", 2, 288, 2500, kAny}}},
      {"format 2: each track with a tempo of its own",
       Header(2, 2, 100) + Track(Tempo(0, 1000000) + SysExEvent(100, go1) + EndOfTrack()) +
           Track(SysExEvent(100, go1) + EndOfTrack()),
       {{kGo, "1", "", "", 1, 100, 1000, kAny}, {kGo, "1", "", "", 2, 100, 500, kAny}}},
      {"SMPTE division: 25 frames of 40 ticks, a millisecond a tick; tempo does not count",
       Header(0, 1, Smpte(25, 40)) +
           Track(Tempo(0, 1000000) + SysExEvent(2500, go1) + EndOfTrack()),
       {{kGo, "1", "", "", 1, 2500, 2500, kAny}}},
      {"SMPTE division at 29.97 frames",
       Header(0, 1, Smpte(29, 100)) + Track(SysExEvent(3000, go1) + EndOfTrack()),
       {{kGo, "1", "", "", 1, 3000, 1001, kAny}}},
      {"running status, one-byte channel messages, meta events between",
       Header(0, 1, 480) +
           Track(Event(0, Bytes({0x90, 0x3C, 0x40})) + Event(10, Bytes({0x3E, 0x40})) +
                 Event(0, Bytes({0xC1, 0x05})) + Event(0, Bytes({0x06})) +
                 Event(0, Bytes({0xD2, 0x10})) + Meta(0, 0x03, "Desk") + Meta(0, 0x7F, "\x01\x02") +
                 Event(0, Bytes({0xB0, 0x07, 0x64})) + Event(0, Bytes({0x0A, 0x20})) +
                 SysExEvent(470, go1) + EndOfTrack()),
       {{kGo, "1", "", "", 1, 480, 500, kAny}}},
      {"a header of 10 bytes and chunks of unknown type, skipped",
       Header(0, 1, 480, Bytes({0, 1, 2, 3})) + Chunk("XFIH", "anything at all") +
           Track(SysExEvent(0, go1) + EndOfTrack()) + Chunk("MTrX", "\xF0\x7F"),
       {{kGo, "1", "", "", 1, 0, 0, 14 + 4 + 8 + 15 + 8 + 1}}},
      {"a message in three packets: F0 then F7 continuations",
       Header(0, 1, 480) + Track(Number(0) + Bytes({0xF0, 0x03, 0x7F, 0x7F, 0x02}) +
                                 F7Event(5, Bytes({0x30, 0x01, 0x31})) +
                                 F7Event(5, Bytes({0x30, 0xF7})) + EndOfTrack()),
       {{kGo, "10", "", "", 1, 0, 0, kFirstEvent + 1}}},
      {"an escape that holds a whole message among channel bytes",
       Header(0, 1, 480) +
           Track(F7Event(240, Bytes({0x90, 0x3C, 0x40}) + Msc(kAllCall, kVideo, kGo, Cue("7")) +
                                  Bytes({0x80, 0x3C, 0x00})) +
                 EndOfTrack()),
       {{kGo, "7", "", "", 1, 240, 250, kAny}}},
      {"every command that names a cue; TIMED_GO after its time bytes; Q_list and Q_path",
       Header(0, 1, 480) +
           Track(SysExEvent(0, Msc(kAllCall, kVideo, kTimedGo,
                                   Bytes({0x01, 0x02, 0x03, 0x04, 0x05}) + Cue("5", "2", "1"))) +
                 SysExEvent(0, Msc(kAllCall, kVideo, kLoad, Cue("6.1"))) +
                 SysExEvent(0, Msc(kAllCall, kVideo, kGoOff, Cue("7", "3"))) +
                 SysExEvent(0, Msc(kAllCall, kVideo, kJamClock, Cue("8"))) + EndOfTrack()),
       {{kTimedGo, "5", "2", "1", 1, 0, 0, kAny},
        {kLoad, "6.1", "", "", 1, 0, 0, kAny},
        {kGoOff, "7", "3", "", 1, 0, 0, kAny},
        {kJamClock, "8", "", "", 1, 0, 0, kAny}}},
      {"a GO of the next cue, and a TIMED_GO without a cue: shown, naming none",
       Header(0, 1, 480) +
           Track(SysExEvent(0, Msc(kAllCall, kVideo, kGo)) +
                 SysExEvent(0, Msc(kAllCall, kVideo, kTimedGo, Bytes({0, 0, 0, 0, 0}))) +
                 EndOfTrack()),
       {{kGo, "", "", "", 1, 0, 0, kAny}, {kTimedGo, "", "", "", 1, 0, 0, kAny}}},
      {"another maker's message without its F7, passed over",
       Header(0, 1, 480) + Track(SysExEvent(0, Bytes({0xF0, 0x43, 0x10, 0x4C})) +
                                 SysExEvent(0, go1) + EndOfTrack()),
       {{kGo, "1", "", "", 1, 0, 0, kFirstEvent + 6 + 1}}},
      {"a delta time of 4 bytes, the largest a variable-length number holds",
       Header(0, 1, Smpte(25, 40)) + Track(Tempo(0, 1000000) + SysExEvent(0x0FFFFFFF, go1) +
                                           SysExEvent(0x200000, go1) + EndOfTrack()),
       // FF FF FF 7F after the 7-byte tempo event, then the 9-byte event, then
       // 81 80 80 00: each cue's place is its F0.
       {{kGo, "1", "", "", 1, 0x0FFFFFFF, 0x0FFFFFFF, kFirstEvent + 7 + 4},
        {kGo, "1", "", "", 1, 0x101FFFFF, 0x101FFFFF, kFirstEvent + 7 + 4 + 9 + 4}}},
      {"a track without its end-of-track event",
       Header(0, 1, 480) + Track(SysExEvent(0, go1)),
       {{kGo, "1", "", "", 1, 0, 0, kAny}}},
      {"what follows the end of track in its chunk is not read",
       Header(0, 1, 480) + Track(EndOfTrack() + Bytes({0xF0, 0xFF, 0xFF})),
       {}},
      {"a dump: messages back to back, at their offsets",
       go1 + Msc(0x4F, kVideo, kGo, Cue("76")) + Bytes({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}) +
           Msc(kAllCall, kVideo, kGo, Cue("2", "10")),
       {{kGo, "1", "", "", 0, 0, 0, 0},
        {kGo, "76", "", "", 0, 0, 0, 8},
        {kGo, "2", "10", "", 0, 0, 0, 8 + 9 + 6}}},
  };
}

TEST(MscTest, ReadsTheCuesOfEveryKindOfFile) {
  for (const FileCase &c : FileCases()) {
    SCOPED_TRACE(c.mName);
    // Read() has already recorded the reader's error if there was one; the ASSERT below stops the
    // test before the empty optional is used.
    const auto read = Read(c.mBytes);
    ASSERT_TRUE(read.has_value());
    // The one dump in the table begins with F0, so false is expected there.
    EXPECT_EQ(read->mMidiFile, c.mBytes.compare(0, 4, "MThd") == 0);
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(read->mWarnings.empty()) << read->mWarnings.front();
    ExpectCues(*read, c.mCues);
  }
}

// Seven messages go in, and each must land in one count: four among the commands, one not heard,
// and two that are not MSC. The data of command 0x2A would break the cue rules, yet it is
// accepted, since an unknown command's data is not read as a cue.
TEST(MscTest, CountsEachCommandAndWhatItPassesOver) {
  const std::string bytes =
      Header(0, 1, 480) +
      Track(SysExEvent(0, Msc(kAllCall, kVideo, kGo, Cue("1"))) +
            SysExEvent(0, Msc(kAllCall, kVideo, kStop, Cue("1"))) +
            SysExEvent(0, Msc(kAllCall, kVideo, kStop)) +
            SysExEvent(0, Msc(kAllCall, kVideo, 0x2A, "garbage \x7F")) +
            SysExEvent(0, Msc(0x05, kVideo, kGo, Cue("2"))) +
            SysExEvent(0, Bytes({0xF0, 0x43, 0x10, 0x4C, 0xF7})) +
            SysExEvent(0, Bytes({0xF0, 0x7F, 0x7F, 0x01, 0x01, 0xF7})) + EndOfTrack());
  MscListener device;
  // Device 4 hears the four messages sent to all devices but not the GO for device 5. The format
  // is left as MscListener sets it.
  device.mDevice = 4;
  const auto read = Read(bytes, device);
  ASSERT_TRUE(read.has_value());
  // Only messages heard are counted here: GO stands at 1 although two were sent, and the other one
  // is in mNotHeard.
  const std::map<unsigned char, std::size_t> commands = {{kGo, 1}, {kStop, 2}, {0x2A, 1}};
  EXPECT_EQ(read->mCommands, commands);
  EXPECT_EQ(read->mNotHeard, 1u);
  EXPECT_EQ(read->mOtherSysEx, 2u);  // a maker's message, and MIDI time code
  // The STOP that carries cue 1 is counted above but gives no cue, so the GO's is the only one.
  ExpectCues(*read, {{kGo, "1", "", "", 1, 0, 0, kAny}});
  // A command without a name of its own is shown by its code in hexadecimal.
  EXPECT_EQ(standin::MscCommandName(0x2A), "command 0x2a");
  EXPECT_EQ(standin::MscCommandName(kJamClock), "GO/JAM_CLOCK");
}

// ---- Who hears a message.

TEST(MscTest, ADeviceHearsItsOwnAddressAllCallAndAllTypes) {
  // No message byte is negative, so this value cannot be mistaken for an address or a format.
  constexpr int kEvery = -1;
  constexpr int kGroup1 = 0x70;
  struct Case {
    int mDevice;  // the listener's identity
    int mFormat;
    // What the message carries. 0x7F in either of these two bytes addresses all devices or all
    // formats.
    int mMessageDevice;
    int mMessageFormat;
    bool mHears;
  };
  // Device and format must both match: the last row's message is for all types, yet device 0x6F
  // does not hear it, as it is sent to 0x6E. An identity matches itself and 0x7F alone, so device
  // 5 does not hear group 0x70, nor does that group hear device 5 or group 0x71. Formats are not
  // nested either: a listener at 0x31 misses a message for 0x30, and one at 0x30 misses a message
  // for 0x31.
  const Case cases[] = {
      {kEvery, kEvery, 0x05, 0x01, true},   {kEvery, kEvery, 0x7F, 0x7F, true},
      {5, kEvery, 0x05, 0x31, true},        {5, kEvery, 0x06, 0x31, false},
      {5, kEvery, 0x7F, 0x31, true},        {5, kEvery, kGroup1, 0x31, false},
      {kGroup1, kEvery, 0x70, 0x01, true},  {kGroup1, kEvery, 0x71, 0x01, false},
      {0x7E, kEvery, 0x7E, 0x01, true},     {kGroup1, kEvery, 0x7F, 0x01, true},
      {kGroup1, kEvery, 0x05, 0x01, false}, {kEvery, 0x30, 0x05, 0x30, true},
      {kEvery, 0x30, 0x05, 0x31, false},    {kEvery, 0x30, 0x05, 0x7F, true},
      {kEvery, 0x40, 0x05, 0x40, true},     {kEvery, 0x40, 0x05, 0x30, false},
      {kEvery, 0x31, 0x05, 0x31, true},     {kEvery, 0x31, 0x05, 0x30, false},
      {0x6F, 0x01, 0x6F, 0x01, true},       {0, 0x01, 0x00, 0x02, false},
      {0x6F, 0x01, 0x6F, 0x7F, true},       {0x6F, 0x01, 0x6E, 0x7F, false},
  };
  for (const Case &c : cases) {
    // Filled by position, the device first and then the format. Both are plain numbers here, so
    // the compiler would not notice a swap.
    const MscListener listener{c.mDevice, c.mFormat};
    // The casts give the bytes as they stand in a message. The text of a failure prints the int
    // fields instead, so that they show as decimal numbers and not as characters: 0x70 appears as
    // 112.
    EXPECT_EQ(listener.Hears(static_cast<unsigned char>(c.mMessageDevice),
                             static_cast<unsigned char>(c.mMessageFormat)),
              c.mHears)
        << c.mDevice << " " << c.mFormat << " hearing " << c.mMessageDevice << " "
        << c.mMessageFormat;
  }
}

// ---- Every fault: a placed error, and no cue.

TEST(MscTest, EveryFaultIsAnErrorWithItsPlace) {
  // Its F7 is the eighth byte, so substr(0, 7) below is the same message without its end.
  const std::string go1 = Msc(kAllCall, kVideo, kGo, Cue("1"));
  // Format 1 with two tracks: the faults inside a track are put in the second, so that an error
  // must name track 2 and count its byte from the start of the file, not of the track.
  const std::string header = Header(1, 2, 480);
  // A sound track with a cue of its own. As ErrorOf demands that nothing is returned, a fault in
  // the second track must also discard the cue already read from the first.
  const std::string first = Track(SysExEvent(0, go1) + EndOfTrack());  // 7 + 11 + 4 bytes
  // The first track takes 22 bytes, so the second chunk begins at byte 36. Faults of the chunk
  // itself, such as a file cut short inside it, are placed here.
  const std::size_t second = 14 + first.size();                        // the second track chunk
  // Byte 44, past the chunk's type and length: the delta time of the track's first event. With a
  // delta of one byte the status is at + 1. The length is at + 2 for a system-exclusive event,
  // whose data then begins at + 3, and at + 3 for a meta event, after its type.
  const std::size_t secondEvent = second + 8;
  struct Case {
    const char *mName;
    std::string mBytes;
    // The full text, compared for equality: a change to the reader's wording needs the same change
    // here.
    std::string mError;
  };
  // In a dump the second digit of a GO's Q_number is 7 bytes after the F0. In a track the length
  // byte comes between them and the delta before them, so "1A" is faulted at secondEvent + 9. An
  // unfinished message is placed at its F0: + 1 in an F0 event, but + 3 in an escape, where the F0
  // is itself data. Running status after a meta event is faulted at + 10: four bytes of note, five
  // of text event, one of delta. A dump that ends after F0 7F is too short to be known as MSC, so
  // the error says only system-exclusive.
  const Case cases[] = {
      {"neither kind of file", "GO 10\n",
       "desk.mid: the file begins with 0x47: the two kinds read are a Standard MIDI File (it "
       "begins with \"MThd\") and a SysEx dump (it begins with F0)"},
      {"an empty file", "",
       "desk.mid: the file is empty: the two kinds read are a Standard MIDI File (it begins with "
       "\"MThd\") and a SysEx dump (it begins with F0)"},
      {"cut short in its header", "MThd" + Bytes({0, 0}),
       "desk.mid: byte 0: the file is cut short inside its header"},
      {"a header chunk longer than the file", Header(0, 1, 480).substr(0, 12),
       "desk.mid: byte 0: the file is cut short: its header chunk of 6 bytes ends after 4"},
      {"a header of 4 bytes", Chunk("MThd", Bytes({0, 0, 0, 1})),
       "desk.mid: byte 4: a header of 4 bytes; a MIDI file's header holds 6"},
      {"format 3", Header(3, 1, 480),
       "desk.mid: byte 8: format 3; a MIDI file is of format 0, 1 or 2"},
      {"a division of 0", Header(0, 1, 0),
       "desk.mid: byte 12: a division of 0 ticks per quarter note"},
      {"an SMPTE rate of 26", Header(0, 1, Smpte(26, 40)),
       "desk.mid: byte 12: an SMPTE division of 26 frames a second; the rates are 24, 25, 29 "
       "(29.97) and 30"},
      {"a file cut short inside a track", header + first + Track(SysExEvent(0, go1)).substr(0, 12),
       "desk.mid: track 2, byte " + std::to_string(second) +
           ": the file is cut short: a chunk of 10 bytes ends after 4"},
      {"a file cut short between chunks", header + first + "MTr",
       "desk.mid: byte " + std::to_string(second) +
           ": the file is cut short: 3 bytes where a chunk's type and length belong"},
      {"a meta event's length past its chunk",
       header + first + Track(Meta(0, 0x01, "text").substr(0, 3) + Number(200) + "text"),
       "desk.mid: track 2, byte " + std::to_string(secondEvent + 3) +
           ": the length 200 of a meta event runs past the end of its track chunk (4 bytes left)"},
      {"a system-exclusive length past its chunk",
       header + first + Track(Number(0) + Bytes({0xF0, 0x20, 0x7F, 0xF7})),
       "desk.mid: track 2, byte " + std::to_string(secondEvent + 2) +
           ": the length 32 of a system-exclusive event runs past the end of its track chunk (2 "
           "bytes left)"},
      {"a delta time of 5 bytes",
       header + first + Track(Bytes({0x81, 0x80, 0x80, 0x80, 0x00}) + EndOfTrack()),
       "desk.mid: track 2, byte " + std::to_string(secondEvent) +
           ": a variable-length number of more than 4 bytes"},
      {"a length of 5 bytes",
       header + first + Track(Bytes({0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})),
       "desk.mid: track 2, byte " + std::to_string(secondEvent + 3) +
           ": a variable-length number of more than 4 bytes"},
      {"a chunk that ends inside a delta time",
       header + first + Track(Bytes({0x00, 0xC0, 0x01, 0x81})),
       "desk.mid: track 2, byte " + std::to_string(secondEvent + 3) +
           ": the track chunk ends inside a variable-length number"},
      {"a chunk that ends inside a channel message",
       header + first + Track(Bytes({0x00, 0x90, 0x3C})),
       "desk.mid: track 2, byte " + std::to_string(secondEvent + 1) +
           ": the track chunk ends inside a channel message"},
      {"a data byte with no running status", header + first + Track(Bytes({0x00, 0x3C, 0x40})),
       "desk.mid: track 2, byte " + std::to_string(secondEvent + 1) +
           ": data byte 0x3c where an event's status belongs, and no running status to repeat"},
      {"running status after a meta event",
       header + first +
           Track(Bytes({0x00, 0x90, 0x3C, 0x40}) + Meta(0, 0x01, "x") + Bytes({0x00, 0x3C, 0x00})),
       "desk.mid: track 2, byte " + std::to_string(secondEvent + 10) +
           ": data byte 0x3c where an event's status belongs, and no running status to repeat"},
      {"a status byte inside a channel message",
       header + first + Track(Bytes({0x00, 0x90, 0x3C, 0x90})),
       "desk.mid: track 2, byte " + std::to_string(secondEvent + 3) +
           ": byte 0x90 where a data byte of channel message 0x90 belongs"},
      {"a system real-time byte as an event", header + first + Track(Bytes({0x00, 0xF8})),
       "desk.mid: track 2, byte " + std::to_string(secondEvent + 1) +
           ": byte 0xf8 is not an event a MIDI file's track holds"},
      {"a tempo of 2 bytes", header + first + Track(Meta(0, 0x51, Bytes({0x07, 0xA1}))),
       "desk.mid: track 2, byte " + std::to_string(secondEvent + 1) +
           ": a tempo event of 2 bytes; a tempo is 3 bytes of microseconds per quarter note"},
      {"an MSC message without its F7 in a MIDI file",
       header + first + Track(SysExEvent(0, go1.substr(0, 7) + "x") + EndOfTrack()),
       "desk.mid: track 2, byte " + std::to_string(secondEvent + 1) +
           ": an MSC message without its F7"},
      {"a packet message that another event ends",
       header + first +
           Track(SysExEvent(0, go1.substr(0, 7) + "x") + Event(0, Bytes({0x90, 0x3C, 0x40})) +
                 F7Event(0, Bytes({0xF7}))),
       "desk.mid: track 2, byte " + std::to_string(secondEvent + 1) +
           ": an MSC message without its F7"},
      {"an MSC message that the next F0 ends in a dump", go1 + go1.substr(0, 7) + go1,
       "desk.mid: byte 15: byte 0xf0 ends the MSC message begun at byte 8 before its F7"},
      {"an MSC message at the end of a dump, without its F7", go1 + go1.substr(0, 7),
       "desk.mid: byte 8: an MSC message without its F7"},
      {"an MSC message without its F7 in an escape",
       header + first + Track(F7Event(0, go1.substr(0, 7)) + EndOfTrack()),
       "desk.mid: track 2, byte " + std::to_string(secondEvent + 3) +
           ": an MSC message without its F7"},
      {"a dump with a byte between its messages", go1 + "\x90" + go1,
       "desk.mid: byte 8: byte 0x90 where a message's F0 belongs"},
      {"another maker's message that the next F0 ends in a dump",
       go1 + Bytes({0xF0, 0x43, 0x10}) + go1,
       "desk.mid: byte 11: byte 0xf0 ends the system-exclusive message begun at byte 8 before its "
       "F7"},
      {"a message too short to tell, without its F7, at the end of a dump",
       go1 + Bytes({0xF0, 0x7F}), "desk.mid: byte 8: a system-exclusive message without its F7"},
      {"a status byte inside an MSC message of a MIDI file",
       header + first + Track(SysExEvent(0, Msc(kAllCall, kVideo, kGo, "1\x85")) + EndOfTrack()),
       "desk.mid: track 2, byte " + std::to_string(secondEvent + 9) +
           ": byte 0x85 ends the MSC message begun at byte " + std::to_string(secondEvent + 1) +
           " before its F7"},
      {"a Q_number holding a letter",
       header + first + Track(SysExEvent(0, Msc(kAllCall, kVideo, kGo, "1A")) + EndOfTrack()),
       "desk.mid: track 2, byte " + std::to_string(secondEvent + 9) +
           ": the GO's Q_number holds byte 0x41: a cue is written with the digits 0-9 and \".\""},
      {"a Q_number holding a space", Msc(kAllCall, kVideo, kGo, "1 2"),
       "desk.mid: byte 7: the GO's Q_number holds byte 0x20: a cue is written with the digits 0-9 "
       "and \".\""},
      {"a Q_list holding a letter", Msc(kAllCall, kVideo, kLoad, Cue("1", "x")),
       "desk.mid: byte 8: the LOAD's Q_list holds byte 0x78: a cue is written with the digits 0-9 "
       "and \".\""},
      {"a Q_path holding a control byte", Msc(kAllCall, kVideo, kGo, Cue("1", "2", "\x1b")),
       "desk.mid: byte 10: the GO's Q_path holds byte 0x1b: a cue is written with the digits 0-9 "
       "and \".\""},
      {"an empty Q_number before a Q_list", Msc(kAllCall, kVideo, kGo, Bytes({0x00, 0x31})),
       "desk.mid: byte 6: the GO's Q_number is empty"},
      {"an empty Q_list", Msc(kAllCall, kVideo, kGo, Bytes({0x31, 0x00})),
       "desk.mid: byte 8: the GO's Q_list is empty"},
      {"a fourth part", Msc(kAllCall, kVideo, kGo, Cue("1", "2", "3") + Bytes({0x00, 0x34})),
       "desk.mid: byte 11: the GO holds more than a Q_number, a Q_list and a Q_path"},
      {"a Q_number of 1,000 bytes", Msc(kAllCall, kVideo, kGo, std::string(1000, '1')),
       "desk.mid: byte 6: the GO's Q_number is 1000 bytes; the host takes at most 999"},
      {"a TIMED_GO cut short", Msc(kAllCall, kVideo, kTimedGo, Bytes({0, 0, 1})),
       "desk.mid: byte 9: a TIMED_GO with 3 of its 5 time bytes"},
      {"an MSC message without its command", Bytes({0xF0, 0x7F, 0x7F, 0x02, 0x30, 0xF7}),
       "desk.mid: byte 5: an MSC message that ends before its format and command"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mName);
    // ErrorOf also fails if the reader returns a result, so a row passes only with this error and
    // no cues.
    EXPECT_EQ(ErrorOf(c.mBytes), c.mError);
  }
}

// A cue of 999 bytes is as long as a bin name may be.
TEST(MscTest, AQNumberOf999BytesIsACue) {
  // The longest Q_number accepted; the table of faults above holds the shortest one refused, of
  // 1,000 bytes. The two together fix the limit from both sides.
  const auto read = Read(Msc(kAllCall, kVideo, kGo, std::string(999, '9')));
  ASSERT_TRUE(read.has_value());
  // Stops the test before the first cue is used if there is none.
  ASSERT_EQ(read->mCues.size(), 1u);
  EXPECT_EQ(read->mCues[0].Number(), std::string(999, '9'));
}

// The first fault in the file is the one named, whether of the file or of a
// message before it.
TEST(MscTest, AMessagesFaultBeforeAFileFaultIsNamedFirst) {
  const std::string go1 = Msc(kAllCall, kVideo, kGo, Cue("1"));
  // The message has lost its F7, so the 0x90 at byte 7 is still inside it and is named as what
  // ends it, not as a stray byte between messages.
  EXPECT_EQ(ErrorOf(go1.substr(0, 7) + "\x90"),
            "desk.mid: byte 7: byte 0x90 ends the MSC message begun at byte 0 before its F7");
  // Here the message is whole and ends at byte 7, so the 0x90 at byte 8 is a fault of the dump.
  // The letter at byte 6 comes before it and must be the one reported, so a reader that checks the
  // dump's layout first and the messages afterwards has to compare the places.
  EXPECT_EQ(ErrorOf(Msc(kAllCall, kVideo, kGo, "A") + "\x90"),
            "desk.mid: byte 6: the GO's Q_number holds byte 0x41: a cue is written with the "
            "digits 0-9 and \".\"");
}

// A fault in a message the listener does not hear is not its concern; a
// message without its F7 is, since its address cannot be trusted.
TEST(MscTest, OnlyTheMessagesHeardAreHeldToTheCueRules) {
  MscListener device;
  // Device 1 shares no address with the message to device 2, whose Q_number "A" would be refused
  // if it were heard.
  device.mDevice = 1;
  const auto read = Read(Msc(0x02, kVideo, kGo, "A") + Msc(0x01, kVideo, kGo, Cue("3")), device);
  ASSERT_TRUE(read.has_value());
  // The message passed over still takes up its 8 bytes, so the cue of the second one is at byte 8.
  ExpectCues(*read, {{kGo, "3", "", "", 0, 0, 0, 8}});
  // The same device 2, now without the F7: the error comes although the listener would not have
  // heard the message.
  EXPECT_EQ(ErrorOf(Msc(0x02, kVideo, kGo, "1").substr(0, 7), device),
            "desk.mid: byte 0: an MSC message without its F7");
}

TEST(MscTest, WhatIsReadAllTheSameIsAWarningWithItsPlace) {
  const std::string go1 = Msc(kAllCall, kVideo, kGo, Cue("1"));
  struct Case {
    const char *mName;
    std::string mBytes;
    std::string mWarning;
    // How many cues are still read in spite of the warning.
    std::size_t mCues;
  };
  // An empty track of 12 bytes, with neither tempo nor cue, so the default tempo stays in force.
  const std::string track1 = Track(EndOfTrack());
  // Byte 34, the first event of the second track. Unlike the value of the same name in the test of
  // faults, this one is already past the chunk's type and length.
  const std::size_t second = 14 + track1.size() + 8;
  // The track count is at byte 10, after the chunk's 8 bytes and the format's 2; the tracks found
  // are read even where it disagrees. In the last row the delta is at byte 34, the F0 at 35, the
  // length at 36 and the 7 bytes after the F0 at 37 to 43, so the first byte skipped is 44, which
  // is second + 3 + 8 - 1.
  const Case cases[] = {
      {"a header that names another count of tracks", Header(1, 3, 480) + track1 + track1,
       "desk.mid: byte 10: the header names 3 tracks; the file holds 2", 0},
      {"a tempo event outside the first track of format 1",
       Header(1, 2, 480) + track1 + Track(Tempo(0, 1000000) + SysExEvent(480, go1) + EndOfTrack()),
       "desk.mid: track 2, byte " + std::to_string(second + 1) +
           ": a tempo event outside the first track: times follow the first track's tempo map",
       1},
      {"bytes after the F7 of a system-exclusive event",
       Header(1, 2, 480) + track1 + Track(SysExEvent(0, go1 + "\x01\x02") + EndOfTrack()),
       "desk.mid: track 2, byte " + std::to_string(second + 3 + go1.size() - 1) +
           ": 2 bytes after the F7 that ends a system-exclusive message are skipped",
       1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mName);
    const auto read = Read(c.mBytes);
    ASSERT_TRUE(read.has_value());
    // The whole list is compared, so a second warning fails the row as surely as a wrong one.
    EXPECT_EQ(read->mWarnings, std::vector<std::string>{c.mWarning});
    ASSERT_EQ(read->mCues.size(), c.mCues);
    // The row with the wrong track count holds no cue to index. At 480 ticks a quarter and two
    // quarters a second there are 960 ticks a second, so tick 480 is at 0.5 s. Had the second
    // track's tempo event been obeyed, it would be at 1 s.
    if (c.mCues > 0) {
      // The first track's tempo, 120 a minute, times the cue.
      EXPECT_NEAR(standin::Seconds(read->mCues[0].mPlace.mTime),
                  read->mCues[0].mPlace.mTick / 960.0, 1e-6);
    }
  }
}

// Times are exact counts of microseconds over the file's unit, rounded once
// when shown: to the millisecond on the clock, the microsecond in seconds.
TEST(MscTest, TimesAreShownRoundedOnceFromTheExactValue) {
  // The top bit of the low half: a value that turns negative if that half is ever handled as a
  // signed number.
  constexpr uint64_t kTop = uint64_t{1} << 63;
  struct Case {
    // The time in microseconds is (high * 2^64 + low) / unit, so {0, 160, 480} is a third of a
    // microsecond and {500, 0, 1} is 500 * 2^64 microseconds, which is 2^63 ms.
    standin::MidiTime mTime;  // high and low 64 bits of the numerator, and the unit
    const char *mClock;
    const char *mSeconds;
  };
  // Halves round up: 500 us shows as 0:00.001. Rounding must carry: 59,999,600 us is 59,999.6 ms,
  // which becomes 60,000 ms and so 1:00.000, not 0:60.000. Minutes are not folded into hours, so
  // 3,723.042 s is 62:03.042. For {0, 999, 2}, which is 499.5 us, the seconds round up to 0.000500
  // while the clock stays at 0:00.000; a clock made from the seconds' text would round a second
  // time and show 0:00.001.
  const Case cases[] = {
      {{0, 0, 1}, "0:00.000", "0.000000"},
      {{0, 400, 1}, "0:00.000", "0.000400"},
      {{0, 500, 1}, "0:00.001", "0.000500"},
      {{0, 1500000, 1}, "0:01.500", "1.500000"},
      {{0, 59999600, 1}, "1:00.000", "59.999600"},
      {{0, 61250000, 1}, "1:01.250", "61.250000"},
      {{0, 3723042000, 1}, "62:03.042", "3723.042000"},
      // 0.4995 ms: rounded from the exact value, not from 500 microseconds.
      {{0, 999, 2}, "0:00.000", "0.000500"},
      // 1/3 of a microsecond over 480 ticks, and half a microsecond up.
      {{0, 160, 480}, "0:00.000", "0.000000"},
      {{0, 240, 480}, "0:00.000", "0.000001"},
      // 2^63 ms and more: past what 64 bits of milliseconds hold.
      {{500, 0, 1}, "153722867280912:55.808", "9223372036854775.808000"},
      {{0, kTop, 1}, "153722867280:54.776", "9223372036854.775808"},
      // 2^100 microseconds: more than a file's ticks and tempo can make.
      {{uint64_t{1} << 36, 0, 1},
       "21127510003803823358278:23.205",
       "1267650600228229401496703.205376"},
  };
  // The rows have no names, so the expected seconds tell them apart in a failure.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mSeconds);
    // Both texts come from the same exact value and are checked apart, as each rounds to a unit of
    // its own.
    EXPECT_EQ(standin::ClockText(c.mTime), c.mClock);
    EXPECT_EQ(standin::SecondsText(c.mTime), c.mSeconds);
  }
}

}  // namespace
