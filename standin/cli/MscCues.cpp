/*
 * Turns the texts of --msc-device and --msc-format into a listener, reads the recording as that
 * listener hears it, and words the result as text and as JSON. The listener has to be filled
 * before LoadMscCues, which hands it to LoadMsc; the MscRead that comes back then feeds the
 * summaries and the wording of places. In a listener -1 stands for every device or format, and
 * mMidiFile decides whether a place is a track and tick or a byte offset.
 */
#include "MscCues.h"

#include <iostream>

#include "Files.h"
#include "Options.h"
#include "Quoting.h"

namespace standin {

namespace {

Json TextOrNull(std::string_view text) {
  return text.empty() ? Json(nullptr) : Json(std::string(text));
}

// The listener's identity as the options name it: null for every one.
Json IdentityJson(int value) {
  // Zero is a device number of its own, so only a negative value becomes null.
  return value < 0 ? Json(nullptr) : Json(value);
}

}  // namespace

bool ReadMscDevice(const std::string &text, int &device) {
  if (text == "all") {
    device = -1;
    return true;
  }
  int group = 0;
  // Groups count from 1, so "g1" is kMscFirstGroup itself and "g3" is two above it. Text such as
  // "g" or "g16" falls through to the plain number below, which refuses it for its letter.
  if (text.size() > 1 && text[0] == 'g' && ReadWholeNumber(text.substr(1), 1, kMscGroups, group)) {
    device = kMscFirstGroup + group - 1;
    return true;
  }
  return ReadWholeNumber(text, 0, kMscLastDevice, device);
}

bool ReadMscFormat(const std::string &text, int &format) {
  if (text == "all") {
    format = -1;
  } else if (text == "video") {
    format = kMscVideo;
  } else if (text == "projection") {
    format = kMscProjection;
  } else {
    // The bound keeps kMscAllTypes itself from being given as a number. On failure format stays as
    // it was.
    return ReadWholeNumber(text, 1, kMscAllTypes - 1, format);
  }
  return true;
}

// An option that is absent leaves its field of out as the caller set it. When the format is
// refused the device may already be written, so out is not to be used after false.
bool ReadMscListener(const std::optional<std::string> &device,
                     const std::optional<std::string> &format, MscListener &out) {
  if (device && !ReadMscDevice(*device, out.mDevice)) {
    std::cerr << "standin: --msc-device " << ShowName(*device)
              << " is not a device number from 0 to 111, a group g1 to g15, or all\n";
    return false;
  }
  if (format && !ReadMscFormat(*format, out.mFormat)) {
    std::cerr << "standin: --msc-format " << ShowName(*format)
              << " is not a format number from 1 to 126, video, projection or all\n";
    return false;
  }
  return true;
}

std::optional<MscRead> LoadMscCues(const MscOptions &options) {
  std::string error;
  auto read = LoadMsc(options.mPath, options.mListener, error);
  if (!read) {
    std::cerr << "standin: " << error << "\n";
    return std::nullopt;
  }
  for (const std::string &warning : read->mWarnings) {
    std::cerr << "standin: warning: " << warning << "\n";
  }
  return read;
}

bool NamesACue(const MscRead &read) {
  for (const MscCue &cue : read.mCues) {
    if (cue.mHasNumber) {
      return true;
    }
  }
  return false;
}

std::string MscCueText(const MscCue &cue) {
  std::string text = MscCommandName(cue.mCommand);
  // Without a number the list and path are not looked at: a GO then reads as the next cue, a STOP
  // as "STOP without a cue number".
  if (!cue.mHasNumber) {
    return text + (cue.mCommand == kMscGo ? " of the next cue" : " without a cue number");
  }
  text += " " + ShowName(std::string(cue.Number()));
  if (!cue.List().empty()) {
    text += " list " + ShowName(std::string(cue.List()));
  }
  if (!cue.Path().empty()) {
    text += " path " + ShowName(std::string(cue.Path()));
  }
  return text;
}

std::string MscSourceText(const MscRead &read, const MidiPlace &place) {
  if (!read.mMidiFile) {
    return "byte " + std::to_string(place.mOffset);
  }
  return "track " + std::to_string(place.mTrack) + ", tick " + std::to_string(place.mTick) + ", " +
         ClockText(place.mTime);
}

Json MscCueJson(const MscCue &cue) {
  return {{"command", MscCommandName(cue.mCommand)},
          {"list", TextOrNull(cue.List())},
          {"path", TextOrNull(cue.Path())},
          {"device", cue.mDevice},
          {"format", cue.mFormat}};
}

Json MscSourceJson(const MscRead &read, const MidiPlace &place) {
  if (!read.mMidiFile) {
    // Two pairs of braces make an object; with one the result would be the array ["offset", 16].
    return {{"offset", place.mOffset}};
  }
  // To the microsecond, the tempo map's own grain.
  return {{"track", place.mTrack}, {"tick", place.mTick}, {"seconds", Seconds(place.mTime)}};
}

std::string MscSummaryText(const MscOptions &options, const MscRead &read) {
  std::size_t messages = 0;
  std::string commands;
  for (const auto &[command, count] : read.mCommands) {
    messages += count;
    // With 3 GO and 1 STOP this builds " (3 GO" and then ", 1 STOP", while messages reaches 4. An
    // empty commands marks the first turn and, after the loop, that no parenthesis was opened.
    commands +=
        (commands.empty() ? " (" : ", ") + std::to_string(count) + " " + MscCommandName(command);
  }
  commands += commands.empty() ? "" : ")";
  std::string text = "msc: " + AsWritten(DisplayPath(options.mPath)) + ": " +
                     std::to_string(messages) + (messages == 1 ? " MSC message" : " MSC messages") +
                     commands + ", " + std::to_string(read.mNotHeard) +
                     " more for other devices or formats, " + std::to_string(read.mOtherSysEx) +
                     " other system-exclusive " + (read.mOtherSysEx == 1 ? "message" : "messages");
  // Said only when there are any: a recording seldom holds them.
  if (read.mRealTime > 0) {
    text.append(", ").append(std::to_string(read.mRealTime));
    text.append(read.mRealTime == 1 ? " real-time byte" : " real-time bytes");
    text.append(" skipped inside messages");
  }
  return text;
}

Json MscSummaryJson(const MscOptions &options, const MscRead &read) {
  const MscListener &listener = options.mListener;
  // Made an object from the start, so that a recording with no messages shows {} and not null.
  Json messages = Json::object();
  for (const auto &[command, count] : read.mCommands) {
    messages[MscCommandName(command)] = count;
  }
  return {{"file", DisplayPath(options.mPath)},
          {"kind", read.mMidiFile ? "midi file" : "sysex dump"},
          {"device", IdentityJson(listener.mDevice)},
          {"format", IdentityJson(listener.mFormat)},
          {"messages", messages},
          {"otherDevicesOrFormats", read.mNotHeard},
          {"otherSysEx", read.mOtherSysEx},
          {"realTimeSkipped", read.mRealTime},
          {"warnings", read.mWarnings}};
}

}  // namespace standin
