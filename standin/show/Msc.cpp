#include "Msc.h"

#include <algorithm>
#include <cstring>

#include "Files.h"
#include "Quoting.h"
#include "TarvockHost.h"

namespace standin {

namespace {

constexpr unsigned char kUniversalRealTime = 0x7F;
constexpr unsigned char kShowControl = 0x02;

constexpr std::size_t kTimeBytes = 5;  // hours, minutes, seconds, frames, fractional frames

// Offsets within a message: F0 7F device 02 format command data... F7.
constexpr std::size_t kDeviceAt = 2;
constexpr std::size_t kFormatAt = 4;
constexpr std::size_t kCommandAt = 5;
constexpr std::size_t kDataAt = 6;

// What a command's data is: none read, cue data, or cue data that names the
// cue to go to, looked up.
enum class Data { kNone, kCue, kGoesTo };

struct CommandWord {
  unsigned char mCode;
  const char *mName;
  Data mData;
};
constexpr CommandWord kCommands[] = {
    {kMscGo, "GO", Data::kGoesTo},        {0x02, "STOP", Data::kCue},
    {0x03, "RESUME", Data::kCue},         {kMscTimedGo, "TIMED_GO", Data::kGoesTo},
    {0x05, "LOAD", Data::kGoesTo},        {0x06, "SET", Data::kNone},
    {0x07, "FIRE", Data::kNone},          {0x08, "ALL_OFF", Data::kNone},
    {0x09, "RESTORE", Data::kNone},       {0x0A, "RESET", Data::kNone},
    {0x0B, "GO_OFF", Data::kGoesTo},      {0x10, "GO/JAM_CLOCK", Data::kGoesTo},
    {0x11, "STANDBY_+", Data::kNone},     {0x12, "STANDBY_-", Data::kNone},
    {0x13, "SEQUENCE_+", Data::kNone},    {0x14, "SEQUENCE_-", Data::kNone},
    {0x15, "START_CLOCK", Data::kNone},   {0x16, "STOP_CLOCK", Data::kNone},
    {0x17, "ZERO_CLOCK", Data::kNone},    {0x18, "SET_CLOCK", Data::kNone},
    {0x19, "MTC_CHASE_ON", Data::kNone},  {0x1A, "MTC_CHASE_OFF", Data::kNone},
    {0x1B, "OPEN_CUE_LIST", Data::kNone}, {0x1C, "CLOSE_CUE_LIST", Data::kNone},
    {0x1D, "OPEN_CUE_PATH", Data::kNone}, {0x1E, "CLOSE_CUE_PATH", Data::kNone},
};

const CommandWord *CommandOf(unsigned char code) {
  for (const CommandWord &command : kCommands) {
    if (command.mCode == code) {
      return &command;
    }
  }
  return nullptr;
}

// The parts of a message's cue data, found where they lie.
struct CueParts {
  std::size_t mAt[3] = {};  // each part's first index
  std::size_t mSize[3] = {};
  std::size_t mCount = 0;  // 0: no Q_number
};

// Decodes each message as the reading hands it on; the first fault ends it.
class Decoder final : public SysExSink {
 public:
  Decoder(const std::string &fileName, const MscListener &listener, const MidiRead &file,
          MscRead &out)
      : mFileName(fileName), mListener(listener), mFile(file), mOut(out) {}
  bool Message(const SysExMessage &message, std::string &error) override;

 private:
  bool Unfinished(const SysExMessage &message, bool msc, std::string &error);
  bool CueData(const SysExMessage &message, std::size_t at, unsigned char command, CueParts &parts,
               std::string &error) const;
  void Keep(const SysExMessage &message, const CueParts &parts);
  bool Fail(const SysExMessage &message, uint64_t offset, const std::string &why,
            std::string &error) const {
    error = mFileName + ": " + PlaceText(message.mPlace.mTrack, offset) + ": " + why;
    return false;
  }

  const std::string &mFileName;
  const MscListener &mListener;
  const MidiRead &mFile;  // the reading, which knows its kind from the first bytes
  MscRead &mOut;
};

bool IsMsc(const std::string &bytes) {
  return bytes.size() > 3 && ByteAt(bytes, 1) == kUniversalRealTime &&
         ByteAt(bytes, 3) == kShowControl;
}

// A dump is complete messages alone; a MIDI file bounds each event, and
// another maker's message is not ours to judge there. An MSC message
// without its F7 is a fault wherever it stands, heard or not: its address
// cannot be trusted.
bool Decoder::Unfinished(const SysExMessage &message, bool msc, std::string &error) {
  if (!msc && mFile.mMidiFile) {
    ++mOut.mOtherSysEx;
    return true;
  }
  const char *const what = msc ? "MSC message" : "system-exclusive message";
  if (message.mEndedBy != 0) {
    return Fail(message, message.mEndedAt,
                "byte " + ByteText(message.mEndedBy) + " ends the " + what + " begun at byte " +
                    std::to_string(message.mPlace.mOffset) + " before its F7",
                error);
  }
  return Fail(message, message.mPlace.mOffset,
              std::string(msc ? "an " : "a ") + what + " without its F7", error);
}

bool Decoder::Message(const SysExMessage &message, std::string &error) {
  const std::string &bytes = message.mBytes;
  const bool msc = IsMsc(bytes);
  if (!message.mComplete) {
    return Unfinished(message, msc, error);
  }
  if (!msc) {
    ++mOut.mOtherSysEx;
    return true;
  }
  const std::size_t end = bytes.size() - 1;  // the F7
  if (end <= kCommandAt) {
    return Fail(message, message.OffsetOf(end),
                "an MSC message that ends before its format and command", error);
  }
  const unsigned char command = ByteAt(bytes, kCommandAt);
  if (!mListener.Hears(ByteAt(bytes, kDeviceAt), ByteAt(bytes, kFormatAt))) {
    ++mOut.mNotHeard;
    return true;
  }
  ++mOut.mCommands[command];
  const CommandWord *word = CommandOf(command);
  if (word == nullptr || word->mData == Data::kNone) {
    return true;
  }
  std::size_t at = kDataAt;
  if (command == kMscTimedGo) {
    if (end - at < kTimeBytes) {
      return Fail(message, message.OffsetOf(end),
                  "a TIMED_GO with " + std::to_string(end - at) + " of its 5 time bytes", error);
    }
    at += kTimeBytes;
  }
  CueParts parts;
  if (!CueData(message, at, command, parts, error)) {
    return false;
  }
  if (word->mData == Data::kGoesTo) {
    Keep(message, parts);
  }
  return true;
}

// [Q_number [00 Q_list [00 Q_path]]], each part of digits and ".".
bool Decoder::CueData(const SysExMessage &message, std::size_t at, unsigned char command,
                      CueParts &parts, std::string &error) const {
  const std::string &bytes = message.mBytes;
  const std::size_t end = bytes.size() - 1;
  if (at == end) {
    return true;  // no Q_number
  }
  const char *const names[] = {"Q_number", "Q_list", "Q_path"};
  const std::string name = MscCommandName(command);
  for (std::size_t &part = parts.mCount;; ++part) {
    const std::size_t partAt = at;
    while (at < end && bytes[at] != '\0') {
      const char c = bytes[at];
      if ((c < '0' || c > '9') && c != '.') {
        return Fail(message, message.OffsetOf(at),
                    "the " + name + "'s " + names[part] + " holds byte " +
                        ByteText(ByteAt(bytes, at)) +
                        ": a cue is written with the digits 0-9 and \".\"",
                    error);
      }
      ++at;
    }
    if (at == partAt) {
      return Fail(message, message.OffsetOf(at), "the " + name + "'s " + names[part] + " is empty",
                  error);
    }
    parts.mAt[part] = partAt;
    parts.mSize[part] = at - partAt;
    if (part == 0 && parts.mSize[0] > kBinNameMaxLength) {
      return Fail(message, message.OffsetOf(partAt),
                  "the " + name + "'s Q_number is " + std::to_string(parts.mSize[0]) +
                      " bytes; the host takes at most " + std::to_string(kBinNameMaxLength),
                  error);
    }
    if (at == end) {
      ++part;
      return true;
    }
    if (part == 2) {
      return Fail(message, message.OffsetOf(at),
                  "the " + name + " holds more than a Q_number, a Q_list and a Q_path", error);
    }
    ++at;  // the 00 between parts
  }
}

void Decoder::Keep(const SysExMessage &message, const CueParts &parts) {
  const std::string &bytes = message.mBytes;
  MscCue cue;
  cue.mCommand = ByteAt(bytes, kCommandAt);
  cue.mDevice = ByteAt(bytes, kDeviceAt);
  cue.mFormat = ByteAt(bytes, kFormatAt);
  cue.mHasNumber = parts.mCount > 0;
  cue.mNumberSize = static_cast<uint16_t>(parts.mSize[0]);
  cue.mListSize = static_cast<uint32_t>(parts.mSize[1]);
  cue.mPathSize = static_cast<uint32_t>(parts.mSize[2]);
  std::string text;
  for (std::size_t part = 0; part < parts.mCount; ++part) {
    text.append(bytes, parts.mAt[part], parts.mSize[part]);
  }
  cue.mText = mOut.mTexts.Keep(text);
  cue.mPlace = message.mPlace;
  mOut.mCues.push_back(cue);
}

// A buffer that reads a string in place.
class TextBuffer : public std::streambuf {
 public:
  explicit TextBuffer(const std::string &bytes) {
    char *const first = const_cast<char *>(bytes.data());  // read, never written
    setg(first, first, first + bytes.size());
  }
};

// The cues in the order heard: a MIDI file's tracks of format 0 and 1 play
// together, so their cues are put in time order, which a tick tells alone
// under one tempo map; equal times keep the file's order, which the track
// and offset tell. Format 2's tracks play one after another, as read.
void InTheOrderHeard(MscRead &read, const MidiRead &file) {
  if (!file.mMidiFile || file.mFormat == 2 || file.mTracks < 2) {
    return;
  }
  std::sort(read.mCues.begin(), read.mCues.end(), [](const MscCue &a, const MscCue &b) {
    const MidiPlace &p = a.mPlace;
    const MidiPlace &q = b.mPlace;
    return p.mTick != q.mTick     ? p.mTick < q.mTick
           : p.mTrack != q.mTrack ? p.mTrack < q.mTrack
                                  : p.mOffset < q.mOffset;
  });
}

std::optional<MscRead> ReadMsc(std::streambuf &buffer, const std::string &fileName,
                               const MscListener &listener, std::string &error) {
  MscRead out;
  MidiRead file;
  Decoder decoder(fileName, listener, file, out);
  ByteSource source(buffer);
  if (!ReadSysEx(source, fileName, decoder, file, error)) {
    return std::nullopt;
  }
  out.mMidiFile = file.mMidiFile;
  out.mRealTime = file.mRealTime;
  out.mWarnings = std::move(file.mWarnings);
  InTheOrderHeard(out, file);
  return out;
}

}  // namespace

const char *MscTexts::Keep(std::string_view text) {
  constexpr std::size_t kBlock = std::size_t{64} * 1024;
  if (text.size() > mLeft) {
    const std::size_t size = std::max(kBlock, text.size());
    mBlocks.push_back(std::make_unique<char[]>(size));
    mNext = mBlocks.back().get();
    mLeft = size;
  }
  char *const kept = mNext;
  if (!text.empty()) {
    std::memcpy(kept, text.data(), text.size());
  }
  mNext += text.size();
  mLeft -= text.size();
  return kept;
}

bool MscListener::Hears(unsigned char device, unsigned char format) const {
  const bool deviceHears = mDevice < 0 || device == kMscAllCall || device == mDevice;
  const bool formatHears = mFormat < 0 || format == kMscAllTypes || format == mFormat;
  return deviceHears && formatHears;
}

std::string MscCommandName(unsigned char command) {
  const CommandWord *word = CommandOf(command);
  return word != nullptr ? word->mName : "command " + ByteText(command);
}

std::optional<MscRead> ParseMsc(const std::string &bytes, const std::string &fileName,
                                const MscListener &listener, std::string &error) {
  TextBuffer buffer(bytes);
  return ReadMsc(buffer, fileName, listener, error);
}

std::optional<MscRead> LoadMsc(const std::string &path, const MscListener &listener,
                               std::string &error) {
  InputFile file;
  if (!file.Open(path, error)) {
    return std::nullopt;
  }
  auto read = ReadMsc(*file.Stream().rdbuf(), AsWritten(DisplayPath(path)), listener, error);
  // A read that failed ended the stream early: its reason, not the fault
  // that an early end looks like.
  if (!file.ReadWell(error)) {
    return std::nullopt;
  }
  return read;
}

}  // namespace standin
