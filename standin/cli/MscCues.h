// What find and check share of --msc: the recording read as the listener
// given hears it, and how its cues and their sources read in text and JSON.
#pragma once

#include <optional>
#include <string>

#include "Commands.h"
#include "Msc.h"
#include "Show.h"

namespace standin {

// The recording's cues, or null after printing the file's fault. Warnings
// go to standard error.
std::optional<MscRead> LoadMscCues(const MscOptions &options);

// "5", "g1" to "g15", or "all" (-1): false when the text is none of these.
bool ReadMscDevice(const std::string &text, int &device);
// A format number 1 to 126, "video" (0x30), "projection" (0x40) or "all"
// (-1): false when the text is none of these.
bool ReadMscFormat(const std::string &text, int &format);

// False after naming the option when --msc-device or --msc-format, where
// given, is not one of its values; out is the listener they name.
bool ReadMscListener(const std::optional<std::string> &device,
                     const std::optional<std::string> &format, MscListener &out);

// Whether any of the recording's cues is looked up (has a Q_number).
bool NamesACue(const MscRead &read);

// `GO "10" list "2" path "1"`, or `GO of the next cue` when it names none.
std::string MscCueText(const MscCue &cue);
// "track 1, tick 960, 0:01.000" in a MIDI file, "byte 16" in a dump.
std::string MscSourceText(const MscRead &read, const MidiPlace &place);

// {"command", "list", "path", "device", "format"}.
Json MscCueJson(const MscCue &cue);
// {"track", "tick", "seconds"}, or {"offset"}.
Json MscSourceJson(const MscRead &read, const MidiPlace &place);

// "msc: FILE: 4 MSC messages (3 GO, 1 STOP), 1 more for other devices or
// formats, 0 other system-exclusive messages".
std::string MscSummaryText(const MscOptions &options, const MscRead &read);
// The same as one JSON object, with the listener and the warnings.
Json MscSummaryJson(const MscOptions &options, const MscRead &read);

}  // namespace standin
