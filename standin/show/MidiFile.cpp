#include "MidiFile.h"

#include <algorithm>
#include <cmath>

#include "Quoting.h"

namespace standin {

namespace {

constexpr unsigned char kSysEx = 0xF0;
constexpr unsigned char kEndOfSysEx = 0xF7;  // also the status of a packet or an escape
constexpr unsigned char kMeta = 0xFF;
constexpr unsigned char kEndOfTrack = 0x2F;
constexpr unsigned char kTempo = 0x51;
constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter note: 120 a minute
constexpr std::size_t kChunkHeader = 8;     // type and length

unsigned char At(const std::string &bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

uint32_t BigEndian(const std::string &bytes, std::size_t at, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    value = (value << 8) | At(bytes, at + static_cast<std::size_t>(i));
  }
  return value;
}

// Ticks to seconds: the tempo changes of the track that holds the tempo map,
// or the fixed length of a tick under an SMPTE division.
class TempoMap {
 public:
  TempoMap(unsigned ticksPerQuarter, double secondsPerTick)
      : mTicksPerQuarter(ticksPerQuarter), mSecondsPerTick(secondsPerTick) {
    Reset();
  }
  void Reset() { mChanges.assign(1, {0, kDefaultTempo, 0.0}); }
  // Changes come in the order of their track, so never before the last.
  void Add(uint64_t tick, uint32_t microseconds) {
    mChanges.push_back({tick, microseconds, SecondsAt(tick)});
  }
  double SecondsAt(uint64_t tick) const {
    if (mTicksPerQuarter == 0) {
      return static_cast<double>(tick) * mSecondsPerTick;
    }
    const auto after = std::upper_bound(mChanges.begin(), mChanges.end(), tick,
                                        [](uint64_t t, const Change &c) { return t < c.mTick; });
    const Change &change = *(after - 1);
    return change.mSeconds + static_cast<double>(tick - change.mTick) * change.mMicroseconds /
                                 (1e6 * mTicksPerQuarter);
  }

 private:
  struct Change {
    uint64_t mTick;
    uint32_t mMicroseconds;  // per quarter note from mTick on
    double mSeconds;         // at mTick
  };
  unsigned mTicksPerQuarter;  // 0: an SMPTE division
  double mSecondsPerTick;
  std::vector<Change> mChanges;
};

// One MIDI file's reading: the file's bytes, where the reader stands, and
// what it gathers.
class FileReader {
 public:
  FileReader(const std::string &bytes, const std::string &fileName, MidiRead &out)
      : mBytes(bytes), mFileName(fileName), mOut(out) {}

  bool Read(std::string &error);

 private:
  bool ReadHeader(std::size_t &at, std::string &error);
  bool ReadTrack(std::size_t at, std::size_t end);
  bool ReadNumber(std::size_t &at, std::size_t end, uint32_t &value);
  bool ReadData(std::size_t &at, std::size_t end, const char *what, std::string &data,
                std::size_t &dataAt);
  void SysExEvent(const std::string &data, std::size_t eventAt, std::size_t dataAt);
  void PacketEvent(const std::string &data, std::size_t dataAt);
  void EscapeEvent(const std::string &data, std::size_t eventAt, std::size_t dataAt);
  void CloseOpenMessage();
  void Keep(SysExMessage message) { mOut.mMessages.push_back(std::move(message)); }
  MidiPlace PlaceOfEvent(std::size_t eventAt) const;
  bool Fail(std::size_t at, const std::string &why);
  void Warn(std::size_t at, const std::string &why);

  const std::string &mBytes;
  const std::string &mFileName;
  MidiRead &mOut;
  std::string *mError = nullptr;
  unsigned mFormat = 0;
  TempoMap mTempo{0, 0};
  int mTrack = 0;  // the track being read, from 1
  uint64_t mTick = 0;
  bool mOpen = false;  // a message sent in packets waits for its F7
  SysExMessage mMessage;
};

bool FileReader::Fail(std::size_t at, const std::string &why) {
  *mError = mFileName + ": " + PlaceText(mTrack, at) + ": " + why;
  return false;
}

void FileReader::Warn(std::size_t at, const std::string &why) {
  mOut.mWarnings.push_back(mFileName + ": " + PlaceText(mTrack, at) + ": " + why);
}

MidiPlace FileReader::PlaceOfEvent(std::size_t eventAt) const {
  return {mTrack, mTick, mTempo.SecondsAt(mTick), eventAt};
}

bool FileReader::ReadHeader(std::size_t &at, std::string &error) {
  const std::size_t size = mBytes.size();
  if (size < kChunkHeader) {
    error = mFileName + ": byte 0: the file is cut short inside its header";
    return false;
  }
  const uint32_t length = BigEndian(mBytes, 4, 4);
  if (length < 6) {
    error = mFileName + ": byte 4: a header of " + std::to_string(length) +
            " bytes; a MIDI file's header holds 6";
    return false;
  }
  if (length > size - kChunkHeader) {
    error = mFileName + ": byte 0: the file is cut short: its header chunk of " +
            std::to_string(length) + " bytes ends after " + std::to_string(size - kChunkHeader);
    return false;
  }
  mFormat = BigEndian(mBytes, 8, 2);
  const uint32_t division = BigEndian(mBytes, 12, 2);
  if (mFormat > 2) {
    error = mFileName + ": byte 8: format " + std::to_string(mFormat) +
            "; a MIDI file is of format 0, 1 or 2";
    return false;
  }
  if ((division & 0x8000) == 0) {
    if (division == 0) {
      error = mFileName + ": byte 12: a division of 0 ticks per quarter note";
      return false;
    }
    mTempo = TempoMap(division, 0);
  } else {
    // The high byte is the negative frame rate, the low byte ticks per frame.
    const int rate = static_cast<int>(division >> 8) - 256;  // the top bit is set
    const unsigned ticks = division & 0xFF;
    double frames = 0;
    switch (rate) {
      case -24:
      case -25:
      case -30:
        frames = -rate;
        break;
      case -29:
        frames = 30000.0 / 1001.0;
        break;
      default:
        error = mFileName + ": byte 12: an SMPTE division of " + std::to_string(-rate) +
                " frames a second; the rates are 24, 25, 29 (29.97) and 30";
        return false;
    }
    if (ticks == 0) {
      error = mFileName + ": byte 13: an SMPTE division of 0 ticks per frame";
      return false;
    }
    mTempo = TempoMap(0, 1.0 / (frames * ticks));
  }
  at = kChunkHeader + length;
  return true;
}

bool FileReader::Read(std::string &error) {
  mError = &error;
  mOut.mMidiFile = true;
  std::size_t at = 0;
  if (!ReadHeader(at, error)) {
    return false;
  }
  const uint32_t tracksNamed = BigEndian(mBytes, 10, 2);
  const std::size_t size = mBytes.size();
  int tracks = 0;
  while (at < size) {
    if (size - at < kChunkHeader) {
      mTrack = 0;
      return Fail(at, "the file is cut short: " + std::to_string(size - at) +
                          " bytes where a chunk's type and length belong");
    }
    const bool track = mBytes.compare(at, 4, "MTrk") == 0;
    const uint32_t length = BigEndian(mBytes, at + 4, 4);
    mTrack = track ? ++tracks : 0;
    if (length > size - at - kChunkHeader) {
      return Fail(at, "the file is cut short: a chunk of " + std::to_string(length) +
                          " bytes ends after " + std::to_string(size - at - kChunkHeader));
    }
    // A chunk of another type is skipped whole.
    if (track && !ReadTrack(at + kChunkHeader, at + kChunkHeader + length)) {
      return false;
    }
    at += kChunkHeader + length;
  }
  if (static_cast<uint32_t>(tracks) != tracksNamed) {
    mTrack = 0;
    Warn(10, "the header names " + std::to_string(tracksNamed) + " tracks; the file holds " +
                 std::to_string(tracks));
  }
  return true;
}

// A variable-length number: 7 bits a byte, the top bit set on each byte but
// the last, at most 4 bytes.
bool FileReader::ReadNumber(std::size_t &at, std::size_t end, uint32_t &value) {
  const std::size_t start = at;
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= end) {
      return Fail(start, "the track chunk ends inside a variable-length number");
    }
    const unsigned char byte = At(mBytes, at++);
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) {
      return true;
    }
  }
  return Fail(start, "a variable-length number of more than 4 bytes");
}

// A length, then that many bytes, all within the track chunk.
bool FileReader::ReadData(std::size_t &at, std::size_t end, const char *what, std::string &data,
                          std::size_t &dataAt) {
  const std::size_t lengthAt = at;
  uint32_t length = 0;
  if (!ReadNumber(at, end, length)) {
    return false;
  }
  if (length > end - at) {
    return Fail(lengthAt, std::string("the length ") + std::to_string(length) + " of " + what +
                              " runs past the end of its track chunk (" + std::to_string(end - at) +
                              (end - at == 1 ? " byte" : " bytes") + " left)");
  }
  dataAt = at;
  data = mBytes.substr(at, length);
  at += length;
  return true;
}

// A message sent in packets that gets no F7 before another event is kept as
// it stands: unfinished.
void FileReader::CloseOpenMessage() {
  if (mOpen) {
    mOpen = false;
    Keep(std::move(mMessage));
    mMessage = {};
  }
}

void FileReader::SysExEvent(const std::string &data, std::size_t eventAt, std::size_t dataAt) {
  CloseOpenMessage();
  mMessage = {};
  mMessage.mBytes.assign(1, static_cast<char>(kSysEx));
  mMessage.mPlace = PlaceOfEvent(eventAt);
  mMessage.mPieces = {{0, eventAt}};
  mOpen = true;
  PacketEvent(data, dataAt);
}

// The next bytes of the open message, up to and with its F7.
void FileReader::PacketEvent(const std::string &data, std::size_t dataAt) {
  mMessage.mPieces.emplace_back(mMessage.mBytes.size(), dataAt);
  const std::size_t end = data.find(static_cast<char>(kEndOfSysEx));
  if (end == std::string::npos) {
    mMessage.mBytes += data;
    return;
  }
  mMessage.mBytes.append(data, 0, end + 1);
  mMessage.mComplete = true;
  mOpen = false;
  Keep(std::move(mMessage));
  mMessage = {};
  if (end + 1 < data.size()) {
    Warn(dataAt + end + 1, std::to_string(data.size() - end - 1) +
                               " bytes after the F7 that ends a system-exclusive message are "
                               "skipped");
  }
}

// Raw bytes to send: every F0 ... F7 among them is a message.
void FileReader::EscapeEvent(const std::string &data, std::size_t eventAt, std::size_t dataAt) {
  std::size_t at = data.find(static_cast<char>(kSysEx));
  while (at != std::string::npos) {
    SysExMessage message;
    message.mPlace = PlaceOfEvent(eventAt);
    message.mPieces = {{0, dataAt + at}};
    std::size_t next = data.find_first_of("\xF0\xF7", at + 1);
    if (next != std::string::npos && At(data, next) == kEndOfSysEx) {
      message.mBytes = data.substr(at, next + 1 - at);
      message.mComplete = true;
      next = data.find(static_cast<char>(kSysEx), next + 1);
    } else {
      message.mBytes = data.substr(at, next == std::string::npos ? std::string::npos : next - at);
    }
    Keep(std::move(message));
    at = next;
  }
}

bool FileReader::ReadTrack(std::size_t at, std::size_t end) {
  mTick = 0;
  mOpen = false;
  if (mFormat == 2) {
    mTempo.Reset();  // independent tracks, each with its own tempo
  }
  bool warnedTempo = false;
  unsigned char running = 0;
  while (at < end) {
    uint32_t delta = 0;
    if (!ReadNumber(at, end, delta)) {
      return false;
    }
    mTick += delta;
    if (at >= end) {
      return Fail(at, "the track chunk ends after a delta time, before its event");
    }
    const std::size_t eventAt = at;
    unsigned char status = At(mBytes, at);
    if (status < 0x80) {
      if (running == 0) {
        return Fail(at, "data byte " + ByteText(status) +
                            " where an event's status belongs, and no running status to repeat");
      }
      status = running;
    } else {
      ++at;
    }
    if (status < 0xF0) {
      CloseOpenMessage();
      running = status;
      const std::size_t count = (status & 0xE0) == 0xC0 ? 1 : 2;  // 0xC0 and 0xD0 take one
      for (std::size_t i = 0; i < count; ++i) {
        if (at >= end) {
          return Fail(eventAt, "the track chunk ends inside a channel message");
        }
        if (At(mBytes, at) >= 0x80) {
          return Fail(at, "byte " + ByteText(At(mBytes, at)) +
                              " where a data byte of channel "
                              "message " +
                              ByteText(status) + " belongs");
        }
        ++at;
      }
      continue;
    }
    running = 0;  // meta events and system exclusive cancel running status
    std::string data;
    std::size_t dataAt = 0;
    if (status == kMeta) {
      CloseOpenMessage();
      if (at >= end) {
        return Fail(eventAt, "the track chunk ends inside a meta event");
      }
      const unsigned char type = At(mBytes, at++);
      if (!ReadData(at, end, "a meta event", data, dataAt)) {
        return false;
      }
      if (type == kEndOfTrack) {
        return true;  // what follows in the chunk is not read
      }
      if (type == kTempo) {
        if (data.size() != 3) {
          return Fail(eventAt, "a tempo event of " + std::to_string(data.size()) +
                                   " bytes; a tempo is 3 bytes of microseconds per quarter note");
        }
        const uint32_t microseconds = BigEndian(data, 0, 3);
        if (mFormat == 2 || mTrack == 1) {
          mTempo.Add(mTick, microseconds);
        } else if (!warnedTempo) {
          warnedTempo = true;
          Warn(eventAt,
               "a tempo event outside the first track: times follow the first track's tempo map");
        }
      }
    } else if (status == kSysEx) {
      if (!ReadData(at, end, "a system-exclusive event", data, dataAt)) {
        return false;
      }
      SysExEvent(data, eventAt, dataAt);
    } else if (status == kEndOfSysEx) {
      if (!ReadData(at, end, "a system-exclusive event", data, dataAt)) {
        return false;
      }
      if (mOpen) {
        PacketEvent(data, dataAt);
      } else {
        EscapeEvent(data, eventAt, dataAt);
      }
    } else {
      return Fail(eventAt,
                  "byte " + ByteText(status) + " is not an event a MIDI file's track holds");
    }
  }
  CloseOpenMessage();
  return true;
}

// A dump: F0 ... F7, again and again, and nothing else.
bool ReadDump(const std::string &bytes, const std::string &fileName, MidiRead &out,
              std::string &error) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (At(bytes, at) != kSysEx) {
      error = fileName + ": " + PlaceText(0, at) + ": byte " + ByteText(At(bytes, at)) +
              " where a message's F0 belongs";
      return false;
    }
    SysExMessage message;
    message.mPlace.mOffset = at;
    message.mPieces = {{0, at}};
    // Every byte of a message below 0x80 but its F0 and F7.
    std::size_t next = at + 1;
    while (next < bytes.size() && At(bytes, next) < 0x80) {
      ++next;
    }
    message.mComplete = next < bytes.size() && At(bytes, next) == kEndOfSysEx;
    if (message.mComplete) {
      ++next;
    }
    message.mBytes = bytes.substr(at, next - at);
    out.mMessages.push_back(std::move(message));
    at = next;
  }
  return true;
}

}  // namespace

std::string ByteText(unsigned char byte) {
  return "0x" + Hex(std::string(1, static_cast<char>(byte)));
}

std::string PlaceText(int track, std::size_t offset) {
  return (track > 0 ? "track " + std::to_string(track) + ", " : std::string()) + "byte " +
         std::to_string(offset);
}

std::string ClockText(double seconds) {
  const auto milliseconds = static_cast<uint64_t>(std::llround(std::max(seconds, 0.0) * 1000));
  // Appended piece by piece: g++ 12 takes a string put before another for an overlap.
  const auto padded = [](uint64_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    std::string text(width > digits.size() ? width - digits.size() : 0, '0');
    return text.append(digits);
  };
  std::string text = std::to_string(milliseconds / 60000);
  text.append(":").append(padded(milliseconds / 1000 % 60, 2));
  return text.append(".").append(padded(milliseconds % 1000, 3));
}

std::size_t SysExMessage::OffsetOf(std::size_t index) const {
  std::size_t offset = mPlace.mOffset + index;
  for (const auto &[first, at] : mPieces) {
    if (first > index) {
      break;
    }
    offset = at + (index - first);
  }
  return offset;
}

bool ReadSysEx(const std::string &bytes, const std::string &fileName, MidiRead &out,
               std::string &error) {
  out = {};
  if (bytes.compare(0, 4, "MThd") == 0) {
    return FileReader(bytes, fileName, out).Read(error);
  }
  if (!bytes.empty() && At(bytes, 0) == kSysEx) {
    return ReadDump(bytes, fileName, out, error);
  }
  error = fileName + ": " +
          (bytes.empty() ? std::string("the file is empty")
                         : "the file begins with " + ByteText(At(bytes, 0))) +
          ": the two kinds read are a Standard MIDI File (it begins with \"MThd\") and a SysEx "
          "dump (it begins with F0)";
  return false;
}

}  // namespace standin
