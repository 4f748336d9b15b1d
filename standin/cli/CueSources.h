// Where find's cues come from: the names given with a cue list's after
// them, a desk show file's cues, a recording's MSC cues, and any further
// source of labelled cues.
// Each source says which name a cue looks up, how its line is labelled in
// text, and what its JSON entry and the document add; find answers every
// source's cues in one loop.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Commands.h"
#include "JsonText.h"
#include "Msc.h"
#include "Show.h"

namespace standin {

class CueSource {
 public:
  virtual ~CueSource() = default;
  virtual std::size_t Count() const = 0;
  // The name the index-th cue looks up, or null when it names none (it is
  // shown, and nothing is looked up); valid until the next call.
  virtual const std::string *Name(std::size_t index) const = 0;
  // How a line of text shows the cue before its answer: "\"10\"", or
  // "GO \"10\" (byte 0)".
  virtual std::string Label(std::size_t index) const = 0;
  // Told of the show once it is held, before the first answer: a source
  // that weighs its cues against the bins searched does it here.
  virtual void ShowHeld(const Show & /*show*/, const EffectiveSearch & /*search*/) {}
  // The members the cue's JSON entry has after the answer's.
  virtual void AddJson(std::size_t /*index*/, Json & /*entry*/) const {}
  // The line that follows every answer in text, when there is one.
  virtual std::optional<std::string> SummaryText() const { return std::nullopt; }
  // The member that follows the answers in the JSON document, when there
  // is one: its key and value.
  virtual std::optional<std::pair<std::string, Json>> SummaryJson() const { return std::nullopt; }
};

using CueSources = std::vector<std::unique_ptr<CueSource>>;

// The names given, then those of the cue list (when cuesPath is not
// empty), or null after printing the error: a name too long for the host,
// a cue list that does not read, or an empty cue list with nothing else to
// look up (othersGiven: another source was given).
std::unique_ptr<CueSource> LoadNameCues(const std::vector<std::string> &given,
                                        const std::string &cuesPath, bool othersGiven);

// The desk show file's cues of the lists kept, in file order, or null
// after printing the error: an option's value, the file's fault, or a file
// that keeps no cue when nothing else is looked up (othersGiven). Its
// warnings go to standard error once the show is held.
std::unique_ptr<CueSource> LoadDeskCues(const AscOptions &asc, bool othersGiven);

// The recording's MSC cues, in file order, or null after printing the
// error: the file's fault, or a recording that names no cue the listener
// hears when nothing else is looked up (namesGiven).
std::unique_ptr<CueSource> LoadRecordedCues(const MscOptions &msc, bool namesGiven);

}  // namespace standin
