/*
 * Cuts a stream of bytes into system exclusive messages and hands each one to a sink, finished or
 * not. ReadSysEx picks the reader by the first bytes: a dump is fed byte by byte to Take, a MIDI
 * file goes to its own reader. Take opens a message with Begin, grows it with Append and closes it
 * with Hand, and End closes one left open. One message buffer serves a whole stream, so a message
 * must be handed over before the next Begin.
 */
#include "SysExStream.h"

#include "Quoting.h"

namespace standin {

namespace {

constexpr unsigned char kSysEx = 0xF0;
constexpr unsigned char kEndOfSysEx = 0xF7;
constexpr unsigned char kFirstRealTime = 0xF8;
constexpr unsigned char kReset = 0xFF;

// The bytes that tell an MSC message: F0 7F <device> 02.
constexpr std::size_t kTellingBytes = 4;

}  // namespace

uint64_t SysExMessage::OffsetOf(std::size_t index) const {
  // Pieces lie in rising order of index, so the last one that begins at or before index decides:
  // with pieces (0, 100) and (5, 210), index 7 gives 210 + 2 = 212.
  uint64_t offset = mPlace.mOffset + index;
  for (const auto &[first, at] : mPieces) {
    if (first > index) {
      break;
    }
    offset = at + (index - first);
  }
  return offset;
}

void SysExStream::Begin(uint64_t offset, const MidiPlace &place) {
  mMessage.mBytes.clear();
  mMessage.mPieces.clear();
  mMessage.mComplete = false;
  mMessage.mEndedBy = 0;
  mMessage.mEndedAt = 0;
  mMessage.mPlace = place;
  mMessage.mPlace.mOffset = offset;
  mOpen = true;
  Append(kSysEx, offset);
}

void SysExStream::Append(unsigned char byte, uint64_t offset) {
  std::string &bytes = mMessage.mBytes;
  // Another maker's message is told by its first bytes; the rest is not
  // ours to read.
  const bool telling =
      bytes.size() < kTellingBytes || (ByteAt(bytes, 1) == 0x7F && ByteAt(bytes, 3) == 0x02);
  if (telling || byte == kEndOfSysEx) {
    // A skipped real-time byte leaves mNext behind, so the byte after it opens a new piece: F0 at
    // 10, 7F at 11, F8 at 12 and 00 at 13 give pieces (0, 10) and (2, 13).
    if (bytes.empty() || offset != mNext) {
      mMessage.mPieces.emplace_back(bytes.size(), offset);
    }
    bytes += static_cast<char>(byte);
  }
  mNext = offset + 1;
}

bool SysExStream::Hand(std::string &error) {
  mOpen = false;
  return mSink.Message(mMessage, error);
}

bool SysExStream::Take(unsigned char byte, uint64_t offset, const MidiPlace &place,
                       std::string &error) {
  if (!mOpen) {
    if (byte == kSysEx) {
      Begin(offset, place);
    }
    return true;
  }
  if (byte >= kFirstRealTime && byte != kReset) {
    ++mRealTime;
    return true;
  }
  if (byte == kEndOfSysEx) {
    Append(byte, offset);
    mMessage.mComplete = true;
    return Hand(error);
  }
  if (byte >= 0x80) {
    mMessage.mEndedBy = byte;
    mMessage.mEndedAt = offset;
    // Must come before Begin, which clears the very message the sink is given here.
    if (!Hand(error)) {
      return false;
    }
    if (byte == kSysEx) {
      Begin(offset, place);
    }
    return true;
  }
  Append(byte, offset);
  return true;
}

bool SysExStream::End(std::string &error) {
  return !mOpen || Hand(error);
}

namespace {

// A dump: F0 ... F7, again and again, and nothing else.
bool ReadDump(ByteSource &source, const std::string &fileName, SysExSink &sink, MidiRead &out,
              std::string &error) {
  SysExStream stream(sink, out.mRealTime);
  for (int next = 0; (next = source.Next()) >= 0;) {
    const uint64_t at = source.Offset() - 1;
    const auto byte = static_cast<unsigned char>(next);
    // Real-time bytes are no exception: an F8 between two messages of a dump is an error, while
    // inside a message Take counts it.
    if (!stream.IsOpen() && byte != kSysEx) {
      error = fileName + ": " + PlaceText(0, at) + ": byte " + ByteText(byte) +
              " where a message's F0 belongs";
      return false;
    }
    if (!stream.Take(byte, at, MidiPlace{}, error)) {
      return false;
    }
  }
  return stream.End(error);
}

}  // namespace

uint64_t ByteSource::Skip(uint64_t count) {
  uint64_t skipped = 0;
  // The count is tested first, so that no byte past it is taken; a result below count means Next
  // had no more to give.
  while (skipped < count && Next() >= 0) {
    ++skipped;
  }
  return skipped;
}

std::string ByteText(unsigned char byte) {
  return "0x" + Hex(std::string(1, static_cast<char>(byte)));
}

std::string PlaceText(int track, uint64_t offset) {
  return (track > 0 ? "track " + std::to_string(track) + ", " : std::string()) + "byte " +
         std::to_string(offset);
}

bool ReadSysEx(ByteSource &source, const std::string &fileName, SysExSink &sink, MidiRead &out,
               std::string &error) {
  out = {};
  // Peeked at, not taken: ReadDump needs the F0 to open its first message.
  const int first = source.Peek();
  if (first == kSysEx) {
    return ReadDump(source, fileName, sink, out, error);
  }
  // The first bytes tell the kind: nothing more is read of a stream of
  // neither kind.
  std::string magic;
  if (first == 'M') {
    for (int next = 0; magic.size() < 4 && (next = source.Next()) >= 0;) {
      magic += static_cast<char>(next);
    }
  }
  if (magic == "MThd") {
    return ReadMidiFile(source, fileName, sink, out, error);
  }
  error = fileName + ": " +
          (first < 0 ? std::string("the file is empty")
                     : "the file begins with " + ByteText(static_cast<unsigned char>(first))) +
          ": the two kinds read are a Standard MIDI File (it begins with \"MThd\") and a SysEx "
          "dump (it begins with F0)";
  return false;
}

}  // namespace standin
