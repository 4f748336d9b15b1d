// Cue numbers as a show sends them: the MIDI Show Control messages of a
// recording (a Standard MIDI File or a SysEx dump, see MidiFile.h),
//
//   F0 7F <device> 02 <format> <command> <data ...> F7
//
// as one device would hear them. GO, STOP, RESUME, TIMED_GO (after its five
// time bytes), LOAD, GO_OFF and GO/JAM_CLOCK carry cue data:
// [Q_number [00 Q_list [00 Q_path]]], each the ASCII digits 0-9 and ".",
// held to the same rules in every one of them. All of them but STOP and
// RESUME name a cue to go to: the cue looked up is the Q_number as it
// stands, byte for byte. Other commands are counted and passed over, as are
// other system-exclusive messages and channel messages.
//
// The cues come in the order the device would have heard them: in time
// order across the tracks of a MIDI file of format 0 or 1 (file order for
// equal times), in file order in a dump, and track after track in format 2,
// whose tracks are separate songs, each with its own clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MidiFile.h"

namespace standin {

// MSC's addresses: a device 0x00-0x6F, a group 0x70-0x7E (group 1 first),
// all-call 0x7F; a format 0x01-0x7E, every format 0x7F.
inline constexpr int kMscLastDevice = 0x6F;
inline constexpr int kMscFirstGroup = 0x70;
inline constexpr int kMscGroups = 15;
inline constexpr int kMscAllCall = 0x7F;
inline constexpr int kMscAllTypes = 0x7F;
inline constexpr int kMscVideo = 0x30;
inline constexpr int kMscProjection = 0x40;

// The commands the readers of a recording name.
inline constexpr unsigned char kMscGo = 0x01;
inline constexpr unsigned char kMscTimedGo = 0x04;

// Who listens: the messages a device of this identity hears.
struct MscListener {
  // A device 0x00-0x6F, a group 0x70-0x7E, or -1 for every message. A
  // message to all-call (0x7F) reaches every device and group.
  int mDevice = -1;
  // A format (1-0x7E), or -1 for every one. A message of the all-types
  // format (0x7F) reaches every format.
  int mFormat = -1;
  bool Hears(unsigned char device, unsigned char format) const;
};

// "GO", "TIMED_GO", ..., or "command 0x2a" for a code without a name.
std::string MscCommandName(unsigned char command);

// A cue as it was read: small, since a recording may hold millions. Its
// texts lie in the MscRead it came from, and live as long as that does.
struct MscCue {
  unsigned char mCommand = 0;
  unsigned char mDevice = 0;
  unsigned char mFormat = 0;
  bool mHasNumber = false;  // false: a GO of "the next cue", which names none
  uint16_t mNumberSize = 0;
  uint32_t mListSize = 0;
  uint32_t mPathSize = 0;
  const char *mText = nullptr;  // the Q_number, Q_list and Q_path back to back
  MidiPlace mPlace;

  // The Q_number: the name looked up.
  std::string_view Number() const { return {mText, mNumberSize}; }
  // Empty when not given.
  std::string_view List() const { return {mText + mNumberSize, mListSize}; }
  std::string_view Path() const { return {mText + mNumberSize + mListSize, mPathSize}; }
};

// The cues' texts, in blocks that never move once written.
class MscTexts {
 public:
  const char *Keep(std::string_view text);

 private:
  std::vector<std::unique_ptr<char[]>> mBlocks;
  char *mNext = nullptr;
  std::size_t mLeft = 0;
};

struct MscRead {
  bool mMidiFile = false;  // else a dump
  // In the order heard (see above); a deque, so that a million cues grow
  // without being copied.
  std::deque<MscCue> mCues;
  // The MSC messages the listener hears, by command code.
  std::map<unsigned char, std::size_t> mCommands;
  std::size_t mNotHeard = 0;           // MSC messages for other devices or formats
  std::size_t mOtherSysEx = 0;         // system-exclusive messages that are not MSC
  std::size_t mRealTime = 0;           // real-time bytes skipped inside messages
  std::vector<std::string> mWarnings;  // "FILE: PLACE: why"
  MscTexts mTexts;
};

// The cues of a recording's bytes; null with "FILE: PLACE: why" in error
// when the file breaks its format or a message breaks MSC's: without its F7
// (a status byte within it ends it so), or, in one the listener hears, a cue
// part holding a byte that is not a digit or ".", an empty part, a
// Q_number longer than the host's names, a TIMED_GO cut short.
std::optional<MscRead> ParseMsc(const std::string &bytes, const std::string &fileName,
                                const MscListener &listener, std::string &error);
// The same, from a file, a pipe or standard input ("-"), the path escaped
// in messages; read as a stream, so that what is held is the cues.
std::optional<MscRead> LoadMsc(const std::string &path, const MscListener &listener,
                               std::string &error);

}  // namespace standin
