#include "Msc.h"

#include "Files.h"
#include "Quoting.h"
#include "TarvockHost.h"

namespace standin {

namespace {

constexpr unsigned char kUniversalRealTime = 0x7F;
constexpr unsigned char kShowControl = 0x02;

constexpr unsigned char kTimedGo = 0x04;
constexpr std::size_t kTimeBytes = 5;  // hours, minutes, seconds, frames, fractional frames

// Offsets within a message: F0 7F device 02 format command data... F7.
constexpr std::size_t kDeviceAt = 2;
constexpr std::size_t kFormatAt = 4;
constexpr std::size_t kCommandAt = 5;
constexpr std::size_t kDataAt = 6;

struct CommandWord {
  unsigned char mCode;
  const char *mName;
  bool mNamesCue;  // its data is a cue, looked up
};
constexpr CommandWord kCommands[] = {
    {0x01, "GO", true},
    {0x02, "STOP", false},
    {0x03, "RESUME", false},
    {0x04, "TIMED_GO", true},
    {0x05, "LOAD", true},
    {0x06, "SET", false},
    {0x07, "FIRE", false},
    {0x08, "ALL_OFF", false},
    {0x09, "RESTORE", false},
    {0x0A, "RESET", false},
    {0x0B, "GO_OFF", true},
    {0x10, "GO/JAM_CLOCK", true},
    {0x11, "STANDBY_+", false},
    {0x12, "STANDBY_-", false},
    {0x13, "SEQUENCE_+", false},
    {0x14, "SEQUENCE_-", false},
    {0x15, "START_CLOCK", false},
    {0x16, "STOP_CLOCK", false},
    {0x17, "ZERO_CLOCK", false},
    {0x18, "SET_CLOCK", false},
    {0x19, "MTC_CHASE_ON", false},
    {0x1A, "MTC_CHASE_OFF", false},
    {0x1B, "OPEN_CUE_LIST", false},
    {0x1C, "CLOSE_CUE_LIST", false},
    {0x1D, "OPEN_CUE_PATH", false},
    {0x1E, "CLOSE_CUE_PATH", false},
};

const CommandWord *CommandOf(unsigned char code) {
  for (const CommandWord &command : kCommands) {
    if (command.mCode == code) {
      return &command;
    }
  }
  return nullptr;
}

unsigned char At(const std::string &bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

// Decodes the messages a reading gathered, in order; the first fault ends it.
class Decoder {
 public:
  Decoder(const std::string &fileName, const MscListener &listener, MscRead &out)
      : mFileName(fileName), mListener(listener), mOut(out) {}
  bool Decode(const SysExMessage &message, std::string &error);

 private:
  bool CueData(const SysExMessage &message, std::size_t at, MscCue &cue, std::string &error);
  bool Fail(const SysExMessage &message, std::size_t index, const std::string &why,
            std::string &error) const {
    error =
        mFileName + ": " + PlaceText(message.mPlace.mTrack, message.OffsetOf(index)) + ": " + why;
    return false;
  }

  const std::string &mFileName;
  const MscListener &mListener;
  MscRead &mOut;
};

bool IsMsc(const std::string &bytes) {
  return bytes.size() > 3 && At(bytes, 1) == kUniversalRealTime && At(bytes, kDeviceAt) < 0x80 &&
         At(bytes, 3) == kShowControl;
}

bool Decoder::Decode(const SysExMessage &message, std::string &error) {
  const std::string &bytes = message.mBytes;
  if (!IsMsc(bytes)) {
    // A dump is complete messages alone; a MIDI file bounds each event, and
    // another maker's message is not ours to judge.
    if (!message.mComplete && !mOut.mMidiFile) {
      return Fail(message, 0, "a system-exclusive message without its F7", error);
    }
    ++mOut.mOtherSysEx;
    return true;
  }
  if (!message.mComplete) {
    return Fail(message, 0, "an MSC message without its F7", error);
  }
  const std::size_t end = bytes.size() - 1;  // the F7
  for (std::size_t i = 1; i < end; ++i) {
    if (At(bytes, i) >= 0x80) {
      return Fail(message, i,
                  "byte " + ByteText(At(bytes, i)) +
                      " inside an MSC message: its data bytes are below 0x80",
                  error);
    }
  }
  if (end <= kCommandAt) {
    return Fail(message, end, "an MSC message that ends before its format and command", error);
  }
  const unsigned char device = At(bytes, kDeviceAt);
  const unsigned char format = At(bytes, kFormatAt);
  const unsigned char command = At(bytes, kCommandAt);
  if (!mListener.Hears(device, format)) {
    ++mOut.mNotHeard;
    return true;
  }
  ++mOut.mCommands[command];
  const CommandWord *word = CommandOf(command);
  if (word == nullptr || !word->mNamesCue) {
    return true;
  }
  MscCue cue;
  cue.mCommand = command;
  cue.mDevice = device;
  cue.mFormat = format;
  cue.mPlace = message.mPlace;
  std::size_t at = kDataAt;
  if (command == kTimedGo) {
    if (end - at < kTimeBytes) {
      return Fail(message, end,
                  "a TIMED_GO with " + std::to_string(end - at) + " of its 5 time bytes", error);
    }
    at += kTimeBytes;
  }
  if (!CueData(message, at, cue, error)) {
    return false;
  }
  mOut.mCues.push_back(std::move(cue));
  return true;
}

// [Q_number [00 Q_list [00 Q_path]]], each part of digits and ".".
bool Decoder::CueData(const SysExMessage &message, std::size_t at, MscCue &cue,
                      std::string &error) {
  const std::string &bytes = message.mBytes;
  const std::size_t end = bytes.size() - 1;
  if (at == end) {
    return true;  // no Q_number
  }
  std::string *const parts[] = {&cue.mNumber, &cue.mList, &cue.mPath};
  const char *const names[] = {"Q_number", "Q_list", "Q_path"};
  const std::string command = MscCommandName(cue.mCommand);
  for (std::size_t part = 0;; ++part) {
    const std::size_t partAt = at;
    while (at < end && bytes[at] != '\0') {
      const char c = bytes[at];
      if ((c < '0' || c > '9') && c != '.') {
        return Fail(message, at,
                    "the " + command + "'s " + names[part] + " holds byte " +
                        ByteText(At(bytes, at)) +
                        ": a cue is written with the digits 0-9 and \".\"",
                    error);
      }
      ++at;
    }
    if (at == partAt) {
      return Fail(message, at, "the " + command + "'s " + names[part] + " is empty", error);
    }
    *parts[part] = bytes.substr(partAt, at - partAt);
    if (part == 0 && cue.mNumber.size() > kBinNameMaxLength) {
      return Fail(message, partAt,
                  "the " + command + "'s Q_number is " + std::to_string(cue.mNumber.size()) +
                      " bytes; the host takes at most " + std::to_string(kBinNameMaxLength),
                  error);
    }
    if (at == end) {
      break;
    }
    if (part == 2) {
      return Fail(message, at,
                  "the " + command + " holds more than a Q_number, a Q_list and a Q_path", error);
    }
    ++at;  // the 00 between parts
  }
  cue.mHasNumber = true;
  return true;
}

}  // namespace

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
  MidiRead read;
  std::string readError;
  const bool whole = ReadSysEx(bytes, fileName, read, readError);
  // The messages before a fault in the file come first: a fault of theirs
  // stands earlier.
  MscRead out;
  out.mMidiFile = read.mMidiFile;
  Decoder decoder(fileName, listener, out);
  for (const SysExMessage &message : read.mMessages) {
    if (!decoder.Decode(message, error)) {
      return std::nullopt;
    }
  }
  if (!whole) {
    error = readError;
    return std::nullopt;
  }
  out.mWarnings = std::move(read.mWarnings);
  return out;
}

std::optional<MscRead> LoadMsc(const std::string &path, const MscListener &listener,
                               std::string &error) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes, error)) {
    return std::nullopt;
  }
  return ParseMsc(bytes, EscapedText(DisplayPath(path)), listener, error);
}

}  // namespace standin
