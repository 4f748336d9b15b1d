// The MIDI file and SysEx dump reader with the MSC decoder, on any bytes:
// either an error placed in the file ("fuzz.mid: track 2, byte 1234: why",
// "fuzz.mid: byte 12: why", or the one that names the two kinds of file),
// or cues whose every part is digits and "." within the host's limit, each
// placed within the file, heard by the listener asked.
#include <cstdlib>
#include <string>

#include "Msc.h"
#include "TarvockHost.h"

namespace {

constexpr const char *kFile = "fuzz.mid";

// Digits from at, none with a leading zero but "0": their value, or false.
bool Number(const std::string &text, std::size_t &at, std::size_t &value) {
  const std::size_t first = at;
  value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - first < 19) {
    value = value * 10 + static_cast<std::size_t>(text[at] - '0');
    ++at;
  }
  return at > first && (text[first] != '0' || at == first + 1);
}

bool Follows(const std::string &text, std::size_t &at, const std::string &word) {
  if (text.compare(at, word.size(), word) != 0) {
    return false;
  }
  at += word.size();
  return true;
}

void CheckError(const std::string &error, std::size_t size) {
  std::size_t at = 0;
  if (!Follows(error, at, std::string(kFile) + ": ")) {
    std::abort();
  }
  if (Follows(error, at, "the file is empty: ") || Follows(error, at, "the file begins with 0x")) {
    return;
  }
  std::size_t track = 0;
  if (Follows(error, at, "track ") &&
      (!Number(error, at, track) || track == 0 || !Follows(error, at, ", "))) {
    std::abort();
  }
  std::size_t offset = 0;
  if (!Follows(error, at, "byte ") || !Number(error, at, offset) || offset > size ||
      !Follows(error, at, ": ") || at == error.size()) {
    std::abort();
  }
}

bool IsCueText(std::string_view part) {
  for (const char c : part) {
    if ((c < '0' || c > '9') && c != '.') {
      return false;
    }
  }
  return true;
}

void CheckCues(const standin::MscRead &read, const standin::MscListener &listener,
               std::size_t size) {
  std::size_t counted = 0;
  for (const auto &[command, count] : read.mCommands) {
    counted += count;
  }
  if (read.mCues.size() > counted) {
    std::abort();
  }
  for (const standin::MscCue &cue : read.mCues) {
    const bool parts = cue.mHasNumber
                           ? !cue.Number().empty() && cue.Number().size() <= kBinNameMaxLength
                           : cue.Number().empty() && cue.List().empty() && cue.Path().empty();
    const bool ordered = !cue.Path().empty() ? !cue.List().empty() : true;
    const standin::MidiPlace &place = cue.mPlace;
    const bool placed = place.mOffset < size &&
                        (read.mMidiFile ? place.mTrack >= 1 : place.mTrack == 0) &&
                        place.mTime.mUnit > 0 && !standin::ClockText(place.mTime).empty();
    if (!parts || !ordered || !placed || !IsCueText(cue.Number()) || !IsCueText(cue.List()) ||
        !IsCueText(cue.Path()) || !listener.Hears(cue.mDevice, cue.mFormat) ||
        read.mCommands.count(cue.mCommand) == 0) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  // Every message, and those a video device 5 hears.
  standin::MscListener everyone;
  standin::MscListener device;
  device.mDevice = 5;
  device.mFormat = 0x30;
  for (const standin::MscListener &listener : {everyone, device}) {
    std::string error;
    const auto read = standin::ParseMsc(bytes, kFile, listener, error);
    if (!read) {
      CheckError(error, size);
    } else {
      CheckCues(*read, listener, size);
    }
  }
  return 0;
}
