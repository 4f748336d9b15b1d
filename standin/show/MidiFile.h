// The system-exclusive messages of a recording, with where each stands: a
// Standard MIDI File (it begins with "MThd") or a SysEx dump (messages
// F0 ... F7 back to back, as a MIDI monitor saves them).
//
// The MIDI file reader walks every track: chunks of unknown type are
// skipped, a header longer than 6 bytes keeps its extra bytes unread,
// channel messages (running status too) and meta events are read and passed
// over, tempo events make the tempo map, and system exclusive is gathered
// whole: an F0 event with its F7 continuation packets, or each F0 ... F7
// inside an F7 escape. A fault in the file's structure is an error that
// names the file, the track and the byte; nothing after it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// Where a message stands. Byte offsets count from 0, as a hex dump shows
// them.
struct MidiPlace {
  int mTrack = 0;  // 1-based track of a MIDI file; 0 in a dump
  uint64_t mTick = 0;
  double mSeconds = 0;      // from the tempo map (or the SMPTE division)
  std::size_t mOffset = 0;  // the byte where the message's event begins
};

// "track 2, byte 1234" for a MIDI file, "byte 1234" for a dump.
std::string PlaceText(int track, std::size_t offset);

// A byte as messages name it: "0x9a".
std::string ByteText(unsigned char byte);

// A time as "m:ss.mmm", rounded to the millisecond.
std::string ClockText(double seconds);

struct SysExMessage {
  std::string mBytes;      // from F0 up to its F7, or to where it stopped
  bool mComplete = false;  // ends with F7
  MidiPlace mPlace;
  // Where the message's bytes lie in the file: each piece's first index in
  // mBytes with its file offset, in order (packets lie apart).
  std::vector<std::pair<std::size_t, std::size_t>> mPieces;
  // The file offset of mBytes[index].
  std::size_t OffsetOf(std::size_t index) const;
};

struct MidiRead {
  bool mMidiFile = false;  // else a dump
  std::vector<SysExMessage> mMessages;
  std::vector<std::string> mWarnings;  // "FILE: PLACE: why", for what is read all the same
};

// Reads the recording's bytes; false with "FILE: PLACE: why" in error (or
// "FILE: why" where no place helps) when they are neither kind of file, or
// break its format.
bool ReadSysEx(const std::string &bytes, const std::string &fileName, MidiRead &out,
               std::string &error);

}  // namespace standin
