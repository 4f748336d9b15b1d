// check --json: the report as one document, an element at a time.
#include <iostream>

#include "CheckView.h"
#include "JsonText.h"

namespace standin {

namespace {

// LineOf gives 0 when it knows no line for a bin, and that 0 becomes null here so that no reader
// takes it for a place in the bins file.
Json LineJson(int line) {
  return line > 0 ? Json(line) : Json(nullptr);
}

// A bin's name, or null for a number the show does not have.
Json NameJson(const std::vector<std::string> &names, int32_t bin) {
  // Bins count from 1 and the vector from 0, so bin 3 reads names[2]. The lower bound is tested
  // first because a bin of 0 or less would turn into a huge index once cast.
  return bin >= 1 && static_cast<std::size_t>(bin) <= names.size()
             ? Json(names[static_cast<std::size_t>(bin) - 1])
             : Json(nullptr);
}

// Holds the members common to the finding kinds; a finding that involves a second bin gets its
// winner members added below.
Json FindingJson(const CheckView &view, const Finding &f) {
  const std::vector<std::string> &names = view.BinsOf(f.mMedia);
  Json finding = {{"kind", FindingWord(f.mKind)},
                  {"media", view.JsonWord(f.mMedia)},
                  {"bin", f.mBin},
                  {"name", NameJson(names, f.mBin)},
                  {"line", LineJson(view.LineOf(f.mMedia, f.mBin))},
                  {"text", f.mText}};
  // Only these two kinds weigh one bin against another. Other kinds leave the winner members out
  // altogether, rather than giving them as null.
  if (f.mKind == FindingKind::kShadowed || f.mKind == FindingKind::kUnreachable) {
    // A winner of 0 means that no bin was selected. All three members are then null, since
    // NameJson and LineOf also turn 0 away.
    finding["winner"] = f.mWinner > 0 ? Json(f.mWinner) : Json(nullptr);
    finding["winnerName"] = NameJson(names, f.mWinner);
    finding["winnerLine"] = LineJson(view.LineOf(f.mMedia, f.mWinner));
  }
  return finding;
}

// The index is the answer's place among those of its own media type, as ForEachCue counts it, and
// not its place in the whole report.
Json CueJson(const CheckView &view, const CueAnswer &c, std::size_t index) {
  const MscCue *recorded = view.RecordedCue(index);
  // A bin of 0 is no match and becomes null. The last member judges only the mode in use: in
  // delimited mode, with delimited bin 0 and prefix bin 4, it is false although the prefix search
  // found something.
  Json cue = {{"cue", c.mCue},
              {"media", view.JsonWord(c.mMedia)},
              {"delimited", c.mDelimitedBin > 0 ? Json(c.mDelimitedBin) : Json(nullptr)},
              {"prefix", c.mPrefixBin > 0 ? Json(c.mPrefixBin) : Json(nullptr)},
              {"differs", c.Differs()},
              {"matches", (view.mSettings.mDelimited ? c.mDelimitedBin : c.mPrefixBin) > 0}};
  // A cue found here also proves that view.mRecorded is set, so it can be dereferenced without a
  // test of its own.
  if (recorded != nullptr) {
    cue["msc"] = MscCueJson(*recorded);
    cue["source"] = MscSourceJson(view.mRecorded->mRead, recorded->mPlace);
  }
  if (const AscCue *desk = view.DeskCue(index)) {
    cue["asc"] = AscCueJson(*desk);
  }
  return cue;
}

// The recording's summary, with the messages that name no cue.
Json RecordedJson(const CheckView &view) {
  // The caller tests mRecorded for null first; this function does not.
  const CheckView::Recorded &recorded = *view.mRecorded;
  Json summary = MscSummaryJson(recorded.mOptions, recorded.mRead);
  Json noCue = Json::array();
  for (const MscCue &cue : recorded.mRead.mCues) {
    // Messages with a number were looked up and already stand among the cue answers, so only the
    // others are gathered here.
    if (!cue.mHasNumber) {
      Json entry = MscCueJson(cue);
      entry["source"] = MscSourceJson(recorded.mRead, cue.mPlace);
      noCue.push_back(entry);
    }
  }
  // Counts each looked-up cue once, however many media types answered it.
  summary["cues"] = recorded.mLookedUp.size();
  summary["namingNoCue"] = noCue;
  return summary;
}

// Both bin numbers must lie within the media type's bins: the names are indexed directly, without
// NameJson's range test.
Json LookAlikeJson(const CheckView &view, const LookAlike &l) {
  const std::vector<std::string> &names = view.BinsOf(l.mMedia);
  return {{"media", view.JsonWord(l.mMedia)},
          {"bin", l.mBin},
          {"name", names[static_cast<std::size_t>(l.mBin) - 1]},
          {"line", LineJson(view.LineOf(l.mMedia, l.mBin))},
          {"text", l.mText},
          {"twin", l.mTwin},
          {"twinName", names[static_cast<std::size_t>(l.mTwin) - 1]},
          {"twinLine", LineJson(view.LineOf(l.mMedia, l.mTwin))},
          {"twinText", l.mTwinText},
          {"differsIn", l.mCaseOnly ? "letter case" : "invisible or space-like characters"}};
}

// At least one of the two edge flags is expected to be set, because "end" is what remains when
// neither "both ends" nor "start" applies.
Json BlankEdgeJson(const CheckView &view, const BlankEdge &b) {
  return {{"media", view.JsonWord(b.mMedia)},
          {"bin", b.mBin},
          {"name", view.BinsOf(b.mMedia)[static_cast<std::size_t>(b.mBin) - 1]},
          {"line", LineJson(view.LineOf(b.mMedia, b.mBin))},
          {"text", b.mText},
          {"at", b.mAtStart && b.mAtEnd ? "both ends"
                 : b.mAtStart           ? "start"
                                        : "end"},
          {"meantFor", b.mMeantFor}};
}

// The counts come from the view and the report, which the text form reads too, so both forms
// agree. Warnings alone do not make the check unclean; mClean has its own rule.
Json SummaryJson(const CheckView &view) {
  const CheckReport &report = view.mReport;
  return {{"bins", report.mBinsChecked},
          {"shadowed", view.mShadowed},
          {"unreachable", view.mUnreachable},
          {"notes", report.Count(FindingKind::kNoDelimiter)},
          {"warnings", view.Warnings()},
          {"cues", report.mCues.size()},
          {"cuesDiffering", report.CuesDiffering()},
          {"cuesUnmatched", view.mUnmatched},
          {"clean", view.mClean}};
}

// One member holding an array, each element made by element from an item.
template <typename Items, typename Element>
void WriteArray(JsonWriter &json, const char *key, const Items &items, const Element &element) {
  // The writer needs the key before its array, and the End below closes that array, not the object
  // around it.
  json.Key(key);
  json.BeginArray();
  for (const auto &item : items) {
    json.Value(element(item));
  }
  json.End();
}

}  // namespace

// Written as it is produced, an element at a time: a check of a million
// findings never holds them all as JSON.
void PrintCheckJson(const CheckView &view) {
  JsonWriter json(std::cout);
  json.BeginObject();
  json.Key("mode");
  json.Value(view.mMode);
  json.Key("delimiter");
  json.Value(std::string(1, view.mSettings.mDelimiter));
  json.Key("mediaWithoutBins");
  json.Value(view.EmptyMedia(true));
  WriteArray(json, "findings", view.mReport.mFindings,
             [&view](const Finding &f) { return FindingJson(view, f); });
  WriteArray(json, "lookAlikes", view.mLookAlikes,
             [&view](const LookAlike &l) { return LookAlikeJson(view, l); });
  WriteArray(json, "blankEdges", view.mBlankEdges,
             [&view](const BlankEdge &b) { return BlankEdgeJson(view, b); });
  json.Key("emptyCueList");
  json.Value(view.mEmptyCueList);
  json.Key("cues");
  json.BeginArray();
  // Not done with WriteArray, because CueJson needs the index that ForEachCue counts for each
  // media type.
  ForEachCue(view, [&json, &view](const CueAnswer &c, std::size_t index) {
    json.Value(CueJson(view, c, index));
  });
  json.End();
  json.Key("summary");
  json.Value(SummaryJson(view));
  // Without a desk show file or a recording, its member is absent, not null.
  if (view.mDesk != nullptr) {
    json.Key("asc");
    json.Value(AscSummaryJson(view.mDesk->mCues, view.mDesk->mFindings, DeskNaming(view),
                              view.mDesk->mWarnings.size()));
  }
  if (view.mRecorded != nullptr) {
    json.Key("msc");
    json.Value(RecordedJson(view));
  }
  json.End();
  std::cout << "\n";
}

}  // namespace standin
