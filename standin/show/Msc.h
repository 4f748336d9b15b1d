// Cue numbers as a show sends them: the MIDI Show Control messages of a
// recording (a Standard MIDI File or a SysEx dump, see MidiFile.h),
//
//   F0 7F <device> 02 <format> <command> <data ...> F7
//
// as one device would hear them. GO, TIMED_GO (after its five time bytes),
// LOAD, GO_OFF and GO/JAM_CLOCK name a cue: [Q_number [00 Q_list [00 Q_path]]],
// each the ASCII digits 0-9 and ".". The cue looked up is the Q_number as it
// stands, byte for byte. Other commands are counted and passed over, as are
// other system-exclusive messages and channel messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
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

struct MscCue {
  unsigned char mCommand = 0;
  unsigned char mDevice = 0;
  unsigned char mFormat = 0;
  bool mHasNumber = false;  // false: a GO of "the next cue", which names none
  std::string mNumber;      // the Q_number: the name looked up
  std::string mList;        // empty when not given
  std::string mPath;
  MidiPlace mPlace;
};

struct MscRead {
  bool mMidiFile = false;     // else a dump
  std::vector<MscCue> mCues;  // in file order: each track's in turn in a MIDI file
  // The MSC messages the listener hears, by command code.
  std::map<unsigned char, std::size_t> mCommands;
  std::size_t mNotHeard = 0;           // MSC messages for other devices or formats
  std::size_t mOtherSysEx = 0;         // system-exclusive messages that are not MSC
  std::vector<std::string> mWarnings;  // "FILE: PLACE: why"
};

// The cues of a recording's bytes; null with "FILE: PLACE: why" in error
// when the file breaks its format or a message the listener hears breaks
// MSC's: without its F7, a byte of 0x80 or more within it, a cue part
// holding a byte that is not a digit or ".", an empty part, a Q_number
// longer than the host's names, a TIMED_GO cut short.
std::optional<MscRead> ParseMsc(const std::string &bytes, const std::string &fileName,
                                const MscListener &listener, std::string &error);
// The same, from a file, a pipe or standard input ("-"), the path escaped
// in messages.
std::optional<MscRead> LoadMsc(const std::string &path, const MscListener &listener,
                               std::string &error);

}  // namespace standin
