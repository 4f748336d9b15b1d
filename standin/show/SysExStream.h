// System exclusive as a receiver takes it off the wire: F0 begins a
// message, F7 ends it; the real-time bytes F8-FE, which MIDI lets into any
// message, are skipped and counted; any other status byte (80-F6, F0, and
// FF, a reset) ends the message unfinished, and an F0 begins the next.
// Bytes outside a message (the channel traffic of an escape) are passed
// over.
#pragma once

#include <cstddef>
#include <string>

#include "MidiFile.h"

namespace standin {

class SysExStream {
 public:
  SysExStream(SysExSink &sink, std::size_t &realTime) : mSink(sink), mRealTime(realTime) {}

  // A byte at its file offset; place is its event's (the offset set to the
  // F0 of a message it begins). False with the sink's error.
  bool Take(unsigned char byte, uint64_t offset, const MidiPlace &place, std::string &error);
  // Another event begins, or the track or the file ends: an open message
  // ends unfinished.
  bool End(std::string &error);
  bool IsOpen() const { return mOpen; }

 private:
  void Begin(uint64_t offset, const MidiPlace &place);
  void Append(unsigned char byte, uint64_t offset);
  bool Hand(std::string &error);

  SysExSink &mSink;
  std::size_t &mRealTime;
  bool mOpen = false;
  uint64_t mNext = 0;  // the offset that continues the last piece
  // One message's room, used again for the next, so that a long recording
  // costs what its longest message does.
  SysExMessage mMessage;
};

// The reader of a MIDI file, from just after its "MThd" (MidiFile.cpp).
bool ReadMidiFile(ByteSource &source, const std::string &fileName, SysExSink &sink, MidiRead &out,
                  std::string &error);

}  // namespace standin
