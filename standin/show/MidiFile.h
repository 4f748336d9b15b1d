// The system-exclusive messages of a recording, with where each stands: a
// Standard MIDI File (it begins with "MThd") or a SysEx dump (messages
// F0 ... F7 back to back, as a MIDI monitor saves them).
//
// The recording is read as a stream, once, and each message is handed on
// as soon as it ends, so that what is held is one message at a time; the
// first bytes tell the kind of file, and a stream that is neither is not
// read further.
//
// The MIDI file reader walks every track: chunks of unknown type are
// skipped, a header longer than 6 bytes keeps its extra bytes unread,
// channel messages (running status too) and meta events are read and passed
// over, tempo events make the tempo map. The bytes of system exclusive (an
// F0 event, and each F7 event, whether a packet of a message or an escape)
// are one stream, as a receiver takes them off the wire: see SysExStream.h.
// A fault in the file's structure is an error that names the file, the
// track and the byte; nothing after it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "MidiTime.h"

namespace standin {

// The bytes of a recording, in order, with the offset of the next one.
class ByteSource {
 public:
  explicit ByteSource(std::streambuf &buffer) : mBuffer(buffer) {}
  // The next byte, or -1 at the end.
  int Next() {
    const auto byte = mBuffer.sbumpc();
    if (byte == std::char_traits<char>::eof()) {
      return -1;
    }
    ++mOffset;
    return byte;
  }
  // The next byte without taking it, or -1 at the end.
  int Peek() {
    const auto byte = mBuffer.sgetc();
    return byte == std::char_traits<char>::eof() ? -1 : byte;
  }
  // Passes over up to count bytes: how many there were.
  uint64_t Skip(uint64_t count);
  uint64_t Offset() const { return mOffset; }

 private:
  std::streambuf &mBuffer;
  uint64_t mOffset = 0;
};

// Where a message stands. Byte offsets count from 0, as a hex dump shows
// them.
struct MidiPlace {
  int mTrack = 0;  // 1-based track of a MIDI file; 0 in a dump
  uint64_t mTick = 0;
  MidiTime mTime;        // from the tempo map (or the SMPTE division)
  uint64_t mOffset = 0;  // the message's F0
};

// "track 2, byte 1234" for a MIDI file, "byte 1234" for a dump.
std::string PlaceText(int track, uint64_t offset);

// A byte as messages name it: "0x9a".
std::string ByteText(unsigned char byte);

// A byte of a text, unsigned.
inline unsigned char ByteAt(const std::string &bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

struct SysExMessage {
  // From F0 up to its F7, or to where it stopped, real-time bytes left out;
  // of a message that is not MSC (its second byte not 7F or its fourth not
  // 02), the first 4 bytes alone.
  std::string mBytes;
  bool mComplete = false;  // ends with F7
  // The status byte that ended it unfinished, and its offset; 0 when the
  // message's event ended, another event began, or the file ended.
  unsigned char mEndedBy = 0;
  uint64_t mEndedAt = 0;
  MidiPlace mPlace;
  // Where the message's bytes lie in the file: each piece's first index in
  // mBytes with its file offset, in order (packets lie apart).
  std::vector<std::pair<std::size_t, uint64_t>> mPieces;
  // The file offset of mBytes[index].
  uint64_t OffsetOf(std::size_t index) const;
};

// Takes each message as it ends; false with "FILE: PLACE: why" in error
// stops the reading there.
class SysExSink {
 public:
  virtual bool Message(const SysExMessage &message, std::string &error) = 0;

 protected:
  ~SysExSink() = default;
};

struct MidiRead {
  bool mMidiFile = false;  // else a dump
  unsigned mFormat = 0;
  int mTracks = 0;
  std::size_t mRealTime = 0;           // real-time bytes (F8-FE) skipped inside messages
  std::vector<std::string> mWarnings;  // "FILE: PLACE: why", for what is read all the same
};

// Reads the recording, handing each message to the sink; false with
// "FILE: PLACE: why" in error (or "FILE: why" where no place helps) when
// the bytes are neither kind of file, or break its format, or the sink
// refuses a message.
bool ReadSysEx(ByteSource &source, const std::string &fileName, SysExSink &sink, MidiRead &out,
               std::string &error);

}  // namespace standin
