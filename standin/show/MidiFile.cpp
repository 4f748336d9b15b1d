#include "MidiFile.h"

#include "SysExStream.h"

namespace standin {

namespace {

constexpr unsigned char kSysEx = 0xF0;
constexpr unsigned char kEndOfSysEx = 0xF7;  // also the status of a packet or an escape
constexpr unsigned char kMeta = 0xFF;
constexpr unsigned char kEndOfTrack = 0x2F;
constexpr unsigned char kTempo = 0x51;
constexpr std::size_t kTempoBytes = 3;
constexpr std::size_t kChunkHeader = 8;  // type and length
constexpr std::size_t kHeaderBytes = 6;  // format, tracks, division

// One MIDI file's reading, from just after its "MThd": where the reader
// stands, the track and tick, and the stream the system exclusive goes to.
class FileReader {
 public:
  FileReader(ByteSource &source, const std::string &fileName, SysExSink &sink, MidiRead &out,
             std::string &error)
      : mSource(source),
        mFileName(fileName),
        mOut(out),
        mError(error),
        mStream(sink, out.mRealTime) {}

  bool Read();

 private:
  bool ReadHeader();
  bool ReadChunks();
  bool ReadTrack(uint64_t end);
  bool ReadEvent(uint64_t end, bool &ended);
  bool ChannelEvent(uint64_t end, uint64_t eventAt, unsigned char status, int first);
  bool MetaEvent(uint64_t end, uint64_t eventAt, bool &ended);
  bool SysExEvent(uint64_t end, uint64_t eventAt, unsigned char status);
  bool Take(uint64_t end, unsigned char &byte, uint64_t failAt, const char *why);
  bool Bytes(unsigned char *bytes, std::size_t count);
  bool ReadNumber(uint64_t end, uint32_t &value);
  bool ReadLength(uint64_t end, const char *what, uint32_t &length);
  bool SkipChunkBytes(uint64_t count);
  bool CutShort();
  bool Fail(uint64_t at, const std::string &why);
  void Warn(uint64_t at, const std::string &why);
  MidiPlace PlaceOfEvent() const { return {mTrack, mTick, mTempo.At(mTick), 0}; }

  ByteSource &mSource;
  const std::string &mFileName;
  MidiRead &mOut;
  std::string &mError;
  SysExStream mStream;
  TempoMap mTempo = TempoMap::Quarters(1);
  int mTrack = 0;           // the track being read, from 1; 0 in another chunk
  uint64_t mChunkAt = 0;    // where the chunk being read begins
  uint32_t mChunkSize = 0;  // and its length
  uint64_t mTick = 0;
  unsigned char mRunning = 0;  // the running status, or 0
  bool mWarnedTempo = false;
  uint32_t mTracksNamed = 0;
  bool mOpenFromSysEx = false;  // the open message began in an F0 event, not an escape
};

bool FileReader::Fail(uint64_t at, const std::string &why) {
  mError = mFileName + ": " + PlaceText(mTrack, at) + ": " + why;
  return false;
}

void FileReader::Warn(uint64_t at, const std::string &why) {
  mOut.mWarnings.push_back(mFileName + ": " + PlaceText(mTrack, at) + ": " + why);
}

// The file ended inside the chunk being read.
bool FileReader::CutShort() {
  return Fail(mChunkAt, "the file is cut short: a chunk of " + std::to_string(mChunkSize) +
                            " bytes ends after " +
                            std::to_string(mSource.Offset() - mChunkAt - kChunkHeader));
}

bool FileReader::SkipChunkBytes(uint64_t count) {
  return mSource.Skip(count) == count || CutShort();
}

// The next byte of the chunk that ends at end: past it, why at failAt.
bool FileReader::Take(uint64_t end, unsigned char &byte, uint64_t failAt, const char *why) {
  if (mSource.Offset() >= end) {
    return Fail(failAt, why);
  }
  const int next = mSource.Next();
  if (next < 0) {
    return CutShort();
  }
  byte = static_cast<unsigned char>(next);
  return true;
}

// count bytes that the chunk's length says are there.
bool FileReader::Bytes(unsigned char *bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const int next = mSource.Next();
    if (next < 0) {
      return CutShort();
    }
    bytes[i] = static_cast<unsigned char>(next);
  }
  return true;
}

uint32_t BigEndian(const unsigned char *bytes, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    value = (value << 8) | bytes[i];
  }
  return value;
}

bool FileReader::ReadHeader() {
  unsigned char bytes[kHeaderBytes] = {};
  mChunkAt = 0;
  if (!Bytes(bytes, 4)) {
    mError = mFileName + ": byte 0: the file is cut short inside its header";
    return false;
  }
  mChunkSize = BigEndian(bytes, 4);
  if (mChunkSize < kHeaderBytes) {
    return Fail(
        4, "a header of " + std::to_string(mChunkSize) + " bytes; a MIDI file's header holds 6");
  }
  if (!Bytes(bytes, kHeaderBytes) || !SkipChunkBytes(mChunkSize - kHeaderBytes)) {
    mError = mFileName + ": byte 0: the file is cut short: its header chunk of " +
             std::to_string(mChunkSize) + " bytes ends after " +
             std::to_string(mSource.Offset() - kChunkHeader);
    return false;
  }
  mOut.mFormat = BigEndian(bytes, 2);
  mTracksNamed = BigEndian(bytes + 2, 2);
  if (mOut.mFormat > 2) {
    return Fail(8,
                "format " + std::to_string(mOut.mFormat) + "; a MIDI file is of format 0, 1 or 2");
  }
  const uint32_t division = BigEndian(bytes + 4, 2);
  if ((division & 0x8000) == 0) {
    if (division == 0) {
      return Fail(12, "a division of 0 ticks per quarter note");
    }
    mTempo = TempoMap::Quarters(division);
    return true;
  }
  // The high byte is the negative frame rate, the low byte ticks per frame.
  const int rate = static_cast<int>(division >> 8) - 256;  // the top bit is set
  const unsigned ticks = division & 0xFF;
  if (rate != -24 && rate != -25 && rate != -29 && rate != -30) {
    return Fail(12, "an SMPTE division of " + std::to_string(-rate) +
                        " frames a second; the rates are 24, 25, 29 (29.97) and 30");
  }
  if (ticks == 0) {
    return Fail(13, "an SMPTE division of 0 ticks per frame");
  }
  mTempo = TempoMap::Frames(-rate, ticks);
  return true;
}

bool FileReader::ReadChunks() {
  for (;;) {
    mTrack = 0;
    mChunkAt = mSource.Offset();
    unsigned char head[kChunkHeader] = {};
    std::size_t got = 0;
    for (int next = 0; got < kChunkHeader && (next = mSource.Next()) >= 0; ++got) {
      head[got] = static_cast<unsigned char>(next);
    }
    if (got == 0) {
      return true;
    }
    if (got < kChunkHeader) {
      return Fail(mChunkAt, "the file is cut short: " + std::to_string(got) +
                                " bytes where a chunk's type and length belong");
    }
    mChunkSize = BigEndian(head + 4, 4);
    // A chunk of another type is skipped whole.
    if (std::string(head, head + 4) != "MTrk") {
      if (!SkipChunkBytes(mChunkSize)) {
        return false;
      }
      continue;
    }
    mTrack = ++mOut.mTracks;
    if (!ReadTrack(mChunkAt + kChunkHeader + mChunkSize)) {
      return false;
    }
  }
}

bool FileReader::Read() {
  mOut.mMidiFile = true;
  if (!ReadHeader() || !ReadChunks()) {
    return false;
  }
  mTrack = 0;
  const auto tracks = static_cast<uint32_t>(mOut.mTracks);
  if (mOut.mFormat == 0 && tracks > 1) {
    Warn(8, "format 0 holds one track, and the file holds " + std::to_string(tracks) +
                ": they are read as tracks played together, as in format 1");
  }
  if (tracks != mTracksNamed) {
    Warn(10, "the header names " + std::to_string(mTracksNamed) + " tracks; the file holds " +
                 std::to_string(tracks));
  }
  return true;
}

// A variable-length number: 7 bits a byte, the top bit set on each byte but
// the last, at most 4 bytes.
bool FileReader::ReadNumber(uint64_t end, uint32_t &value) {
  const uint64_t start = mSource.Offset();
  value = 0;
  for (int i = 0; i < 4; ++i) {
    unsigned char byte = 0;
    if (!Take(end, byte, start, "the track chunk ends inside a variable-length number")) {
      return false;
    }
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) {
      return true;
    }
  }
  return Fail(start, "a variable-length number of more than 4 bytes");
}

// A length, of bytes that lie within the track chunk.
bool FileReader::ReadLength(uint64_t end, const char *what, uint32_t &length) {
  const uint64_t lengthAt = mSource.Offset();
  if (!ReadNumber(end, length)) {
    return false;
  }
  const uint64_t left = end - mSource.Offset();
  if (length > left) {
    return Fail(lengthAt, std::string("the length ") + std::to_string(length) + " of " + what +
                              " runs past the end of its track chunk (" + std::to_string(left) +
                              (left == 1 ? " byte" : " bytes") + " left)");
  }
  return true;
}

bool FileReader::ReadTrack(uint64_t end) {
  mTick = 0;
  mRunning = 0;
  mWarnedTempo = false;
  if (mOut.mFormat == 2) {
    mTempo.Reset();  // independent tracks, each with its own tempo
  }
  while (mSource.Offset() < end) {
    bool ended = false;
    if (!ReadEvent(end, ended)) {
      return false;
    }
    if (ended) {
      // What follows the end of the track in its chunk is not read.
      return SkipChunkBytes(end - mSource.Offset()) && mStream.End(mError);
    }
  }
  return mStream.End(mError);
}

bool FileReader::ReadEvent(uint64_t end, bool &ended) {
  uint32_t delta = 0;
  if (!ReadNumber(end, delta)) {
    return false;
  }
  mTick += delta;
  const uint64_t eventAt = mSource.Offset();
  unsigned char status = 0;
  if (!Take(end, status, eventAt, "the track chunk ends after a delta time, before its event")) {
    return false;
  }
  if (status < 0x80) {
    if (mRunning == 0) {
      return Fail(eventAt, "data byte " + ByteText(status) +
                               " where an event's status belongs, and no running status to repeat");
    }
    return ChannelEvent(end, eventAt, mRunning, status);
  }
  if (status < 0xF0) {
    return ChannelEvent(end, eventAt, status, -1);
  }
  mRunning = 0;  // meta events and system exclusive cancel running status
  if (status == kMeta) {
    return MetaEvent(end, eventAt, ended);
  }
  if (status == kSysEx || status == kEndOfSysEx) {
    return SysExEvent(end, eventAt, status);
  }
  return Fail(eventAt, "byte " + ByteText(status) + " is not an event a MIDI file's track holds");
}

// first: the first data byte, taken already under running status, or -1.
bool FileReader::ChannelEvent(uint64_t end, uint64_t eventAt, unsigned char status, int first) {
  if (!mStream.End(mError)) {
    return false;
  }
  mRunning = status;
  const std::size_t count = (status & 0xE0) == 0xC0 ? 1 : 2;  // 0xC0 and 0xD0 take one
  for (std::size_t i = first < 0 ? 0 : 1; i < count; ++i) {
    const uint64_t at = mSource.Offset();
    unsigned char byte = 0;
    if (!Take(end, byte, eventAt, "the track chunk ends inside a channel message")) {
      return false;
    }
    if (byte >= 0x80) {
      return Fail(at, "byte " + ByteText(byte) + " where a data byte of channel message " +
                          ByteText(status) + " belongs");
    }
  }
  return true;
}

bool FileReader::MetaEvent(uint64_t end, uint64_t eventAt, bool &ended) {
  if (!mStream.End(mError)) {
    return false;
  }
  unsigned char type = 0;
  uint32_t length = 0;
  if (!Take(end, type, eventAt, "the track chunk ends inside a meta event") ||
      !ReadLength(end, "a meta event", length)) {
    return false;
  }
  unsigned char data[kTempoBytes] = {};
  const std::size_t kept = length < kTempoBytes ? length : kTempoBytes;
  if (!Bytes(data, kept) || !SkipChunkBytes(length - kept)) {
    return false;
  }
  if (type == kEndOfTrack) {
    ended = true;
    return true;
  }
  if (type != kTempo) {
    return true;
  }
  if (length != kTempoBytes) {
    return Fail(eventAt, "a tempo event of " + std::to_string(length) +
                             " bytes; a tempo is 3 bytes of microseconds per quarter note");
  }
  if (mOut.mFormat == 2 || mTrack == 1) {
    mTempo.Add(mTick, BigEndian(data, 3));
  } else if (!mWarnedTempo) {
    mWarnedTempo = true;
    Warn(eventAt,
         "a tempo event outside the first track: times follow the first track's tempo map");
  }
  return true;
}

// The event's bytes go to the stream: an F0 event begins a message, an F7
// event goes on with an open one, or is an escape. After the F7 that ends a
// message begun in an F0 event, what the event still holds outside any
// message is skipped, with a warning.
bool FileReader::SysExEvent(uint64_t end, uint64_t eventAt, unsigned char status) {
  uint32_t length = 0;
  if (!ReadLength(end, "a system-exclusive event", length)) {
    return false;
  }
  const MidiPlace place = PlaceOfEvent();
  if (status == kSysEx) {
    if (!mStream.End(mError) || !mStream.Take(kSysEx, eventAt, place, mError)) {
      return false;
    }
    mOpenFromSysEx = true;
  } else if (!mStream.IsOpen()) {
    mOpenFromSysEx = false;
  }
  const bool packet = mOpenFromSysEx;
  uint64_t skipped = 0;
  uint64_t skippedAt = 0;
  for (uint32_t i = 0; i < length; ++i) {
    const uint64_t at = mSource.Offset();
    const int next = mSource.Next();
    if (next < 0) {
      return CutShort();
    }
    const auto byte = static_cast<unsigned char>(next);
    if (packet && !mStream.IsOpen() && byte != kSysEx && skipped++ == 0) {
      skippedAt = at;
    }
    if (!mStream.Take(byte, at, place, mError)) {
      return false;
    }
  }
  if (skipped > 0) {
    Warn(skippedAt, std::to_string(skipped) +
                        " bytes after the F7 that ends a system-exclusive message are skipped");
  }
  return true;
}

}  // namespace

bool ReadMidiFile(ByteSource &source, const std::string &fileName, SysExSink &sink, MidiRead &out,
                  std::string &error) {
  return FileReader(source, fileName, sink, out, error).Read();
}

}  // namespace standin
