/*
 * Loads a desk show file, keeps the cues of one list or of all, and words the result as warnings,
 * a summary line and JSON. LoadAscCues comes first; its mKept holds indexes into mShow.mCues, so
 * that vector must not be reordered or shortened afterwards. FindAscFindings then sets the kept
 * cues against the show's bins and an optional recording, and AscWarnings and the two summaries
 * take its result with the same AscCues. The findings only point at the recording, which must
 * outlive them.
 */
#include "AscCues.h"

#include <iostream>

#include "Files.h"
#include "MscCues.h"
#include "Options.h"
#include "Quoting.h"

namespace standin {

namespace {

// Null marks a missing label, which keeps it distinct from a label that is an empty string.
Json TextOrNull(bool has, const std::string &text) {
  return has ? Json(text) : Json(nullptr);
}

// Zero takes the plural, as in "0 cues".
std::string Plural(std::size_t count, const char *one, const char *many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// `list 2 "Backups"`, or `list 2` when it has no label.
std::string ListText(const AscList &list) {
  return "list " + std::to_string(list.mList) + (list.mHasLabel ? " " + ShowName(list.mLabel) : "");
}

// The pointer goes into show.mLists and holds only while that vector is unchanged; null when no
// list has the number.
const AscList *FindList(const AscShow &show, int number) {
  for (const AscList &list : show.mLists) {
    if (list.mList == number) {
      return &list;
    }
  }
  return nullptr;
}

std::string ListNumbers(const AscShow &show) {
  std::string numbers;
  for (std::size_t i = 0; i < show.mLists.size(); ++i) {
    // The first item is tested before the last, so a single list gets no "and": lists 1, 2 and 5
    // give "1, 2 and 5", list 1 alone gives "1".
    numbers += i == 0 ? "" : i + 1 == show.mLists.size() ? " and " : ", ";
    numbers += std::to_string(show.mLists[i].mList);
  }
  return numbers;
}

// A negative mCueList keeps every list. The loading, the warnings and the JSON all ask here, so
// they agree on what was kept.
bool Kept(const AscCues &cues, int list) {
  return cues.mCueList < 0 || cues.mCueList == list;
}

// The warnings of the file alone: keywords skipped, a missing ENDDATA, the
// lists left out, no cue kept.
void FileWarnings(const AscCues &cues, std::vector<std::string> &out) {
  const AscShow &show = cues.mShow;
  const std::string file = AsWritten(DisplayPath(cues.mPath));
  for (const AscUnknown &unknown : show.mUnknown) {
    out.push_back(file + ":" + std::to_string(unknown.mLine) + ": unknown keyword " +
                  ShowName(unknown.mKeyword) + " skipped" +
                  (unknown.mLines > 1 ? ", on " + std::to_string(unknown.mLines) + " lines" : ""));
  }
  if (!show.mEndData) {
    out.push_back(file + " has no ENDDATA: the file may be cut short after line " +
                  std::to_string(show.mLines) + "; its " +
                  Plural(show.mCues.size(), "cue was", "cues were") + " read all the same");
  }
  for (const AscList &list : show.mLists) {
    // A list without cues loses nothing by being left out, so it gets no warning. The line is
    // shown only when above 0; otherwise there is none to point at.
    if (!Kept(cues, list.mList) && list.mCues > 0) {
      out.push_back(file + ": " + ListText(list) +
                    (list.mLine > 0 ? " (line " + std::to_string(list.mLine) + ")" : "") + ": " +
                    Plural(list.mCues, "cue", "cues") + " left out by --cue-list " +
                    std::to_string(cues.mCueList));
    }
  }
  // With one list chosen, LoadAscCues has already made sure the file holds it, so this tells of a
  // list that is there but empty.
  if (cues.mKept.empty()) {
    out.push_back(file + " holds no cue" +
                  (cues.mCueList >= 0 ? " in list " + std::to_string(cues.mCueList) : "") +
                  ": there is nothing to answer");
  }
}

}  // namespace

bool ReadAscCueList(const std::string &text, int &list) {
  if (text == "all") {
    // -1 lies outside the range of list numbers, so "all" cannot be mistaken for one. Only this
    // exact spelling counts; other text must read as a number.
    list = -1;
    return true;
  }
  return ReadWholeNumber(text, 0, kAscLastList, list);
}

std::optional<AscCues> LoadAscCues(const AscOptions &options) {
  AscCues cues;
  cues.mCueList = options.mCueList;
  std::string error;
  auto show = LoadAsc(options.mPath, error);
  if (!show) {
    std::cerr << "standin: " << error << "\n";
    return std::nullopt;
  }
  if (show->mEndedWithMark) {
    std::cerr << "standin: note: " << AsWritten(DisplayPath(options.mPath))
              << ": its last byte, 0x1A (Ctrl-Z), is an old end-of-file mark: left out\n";
  }
  // From here on the show lives in cues; the local one has been moved from and must not be read.
  cues.mShow = std::move(*show);
  cues.mPath = options.mPath;
  // Asking for a list the file lacks is an error, not an empty result: with lists 1, 2 and 5,
  // `--cue-list 3` ends in "holds no list 3: its lists are 1, 2 and 5".
  if (cues.mCueList >= 0 && FindList(cues.mShow, cues.mCueList) == nullptr) {
    const std::size_t lists = cues.mShow.mLists.size();
    std::cerr << "standin: " << AsWritten(DisplayPath(options.mPath)) << " holds no list "
              << cues.mCueList << ": "
              << (lists == 0   ? "it holds no cue"
                  : lists == 1 ? "its one list is " + ListNumbers(cues.mShow)
                               : "its lists are " + ListNumbers(cues.mShow))
              << "\n";
    return std::nullopt;
  }
  // Walking the cues by rising index is what keeps mKept in file order.
  for (std::size_t i = 0; i < cues.mShow.mCues.size(); ++i) {
    if (Kept(cues, cues.mShow.mCues[i].mList)) {
      cues.mKept.push_back(i);
    }
  }
  return cues;
}

std::string AscCueText(const AscCue &cue) {
  return "cue " + cue.mNumber + " list " + std::to_string(cue.mList) +
         (cue.mHasLabel ? " " + ShowName(cue.mLabel) : "") + " (line " + std::to_string(cue.mLine) +
         ")";
}

Json AscCueJson(const AscCue &cue) {
  return {{"list", cue.mList},
          {"number", cue.mNumber},
          {"label", TextOrNull(cue.mHasLabel, cue.mLabel)},
          {"line", cue.mLine}};
}

AscFindings FindAscFindings(const AscCues &cues, const MediaBins &bins, bool delimited,
                            char delimiter, const MscRead *recording) {
  AscFindings findings;
  // Both comparisons get mKept, so cues of lists left out take no part in the findings.
  findings.mForms = FindNumberForms(cues.mShow, cues.mKept, bins, delimited, delimiter);
  // Without a recording, mRecording stays null, and the summaries test that pointer before they
  // speak of one.
  if (recording != nullptr) {
    findings.mRecording = recording;
    findings.mAgainst = CompareWithRecording(cues.mShow, cues.mKept, *recording);
  }
  return findings;
}

std::vector<std::string> AscWarnings(const AscCues &cues, const AscFindings &findings,
                                     const BinNaming &naming) {
  std::vector<std::string> out;
  FileWarnings(cues, out);
  const AscShow &show = cues.mShow;
  for (const AscRepeat &repeat : show.mRepeats) {
    const AscCue &cue = show.mCues[repeat.mCue];
    // Testing the later cue's list is enough, since a repeat is two cues of one list. The file's
    // repeats cover every list, so those left out must be dropped here.
    if (Kept(cues, cue.mList)) {
      out.push_back(AscCueText(cue) + " has the number of " +
                    AscCueText(show.mCues[repeat.mFirst]) + ": the same number twice in one list");
    }
  }
  for (const AscNumberForm &form : findings.mForms) {
    const AscCue &cue = show.mCues[form.mCue];
    out.push_back(AscCueText(cue) + ": the desk may send " + ShowName(cue.mNumber) + "; " +
                  naming.mShown(form.mMedia, form.mBin) + " answers to " +
                  ShowName(form.mAnswersTo));
  }
  const std::string file = AsWritten(DisplayPath(cues.mPath));
  // Without a recording mNotInFile is empty, so the null mRecording is never followed.
  for (const std::size_t index : findings.mAgainst.mNotInFile) {
    const MscCue &recorded = findings.mRecording->mCues[index];
    out.push_back(MscCueText(recorded) + " (" +
                  MscSourceText(*findings.mRecording, recorded.mPlace) + ") names a cue " + file +
                  " does not hold: the recording and the plan disagree");
  }
  return out;
}

std::string AscSummaryText(const AscCues &cues, const AscFindings &findings) {
  const AscShow &show = cues.mShow;
  std::string text = "asc: " + AsWritten(DisplayPath(cues.mPath)) + ": ";
  if (cues.mCueList < 0) {
    text += Plural(show.mCues.size(), "cue", "cues") + " in " +
            Plural(show.mLists.size(), "list", "lists");
    for (std::size_t i = 0; i < show.mLists.size(); ++i) {
      text += (i == 0 ? " (" : ", ") + ListText(show.mLists[i]) + ": " +
              std::to_string(show.mLists[i].mCues);
    }
    // The bracket is opened by the first list, so a file without lists must not get a closing one.
    text += show.mLists.empty() ? "" : ")";
  } else {
    // Cannot wrap below zero, because mKept holds each cue's index at most once: 6 cues with 5
    // kept leave 1.
    const std::size_t left = show.mCues.size() - cues.mKept.size();
    // FindList cannot return null here, and the count of other lists cannot wrap, because
    // LoadAscCues refuses a list the file does not hold. Other lists are counted even when they
    // have no cues.
    text += Plural(cues.mKept.size(), "cue", "cues") + " of " +
            ListText(*FindList(show, cues.mCueList)) + ", " + std::to_string(left) +
            " left out in " + Plural(show.mLists.size() - 1, "other list", "other lists");
  }
  if (findings.mRecording != nullptr) {
    text +=
        "; the recording never fired " + std::to_string(findings.mAgainst.mNeverFired) + " of them";
  }
  return text;
}

// The warning count is the caller's to pass and is written as it comes; it should be the size of
// what AscWarnings returned for the same cues and findings.
Json AscSummaryJson(const AscCues &cues, const AscFindings &findings, const BinNaming &naming,
                    std::size_t warnings) {
  const AscShow &show = cues.mShow;
  Json lists = Json::array();
  for (const AscList &list : show.mLists) {
    lists.push_back({{"list", list.mList},
                     {"label", TextOrNull(list.mHasLabel, list.mLabel)},
                     {"line", list.mLine > 0 ? Json(list.mLine) : Json(nullptr)},
                     {"cues", list.mCues},
                     {"kept", Kept(cues, list.mList)}});
  }
  Json unknown = Json::array();
  for (const AscUnknown &keyword : show.mUnknown) {
    unknown.push_back(
        {{"keyword", keyword.mKeyword}, {"line", keyword.mLine}, {"lines", keyword.mLines}});
  }
  Json repeats = Json::array();
  for (const AscRepeat &repeat : show.mRepeats) {
    // The same filter as in AscWarnings, so the JSON lists the repeats that the text warns of.
    if (Kept(cues, show.mCues[repeat.mCue].mList)) {
      repeats.push_back({{"cue", AscCueJson(show.mCues[repeat.mCue])},
                         {"first", AscCueJson(show.mCues[repeat.mFirst])}});
    }
  }
  Json forms = Json::array();
  for (const AscNumberForm &form : findings.mForms) {
    forms.push_back({{"cue", AscCueJson(show.mCues[form.mCue])},
                     {"media", naming.mWord(form.mMedia)},
                     {"bin", form.mBin},
                     {"binName", naming.mName(form.mMedia, form.mBin)},
                     {"answersTo", form.mAnswersTo}});
  }
  // "cues" counts the kept cues alone, while "lists", "lines" and "unknownKeywords" cover the
  // whole file; each list's "kept" tells which were used.
  Json summary = {{"file", DisplayPath(cues.mPath)},
                  {"cueList", cues.mCueList < 0 ? Json("all") : Json(cues.mCueList)},
                  {"cues", cues.mKept.size()},
                  {"lists", lists},
                  {"endData", show.mEndData},
                  {"lines", show.mLines},
                  {"unknownKeywords", unknown},
                  {"repeats", repeats},
                  {"numberForms", forms}};
  // Without a recording both keys are absent, not empty or 0, so a reader can tell "no recording"
  // from "nothing differs".
  if (findings.mRecording != nullptr) {
    Json notInFile = Json::array();
    for (const std::size_t index : findings.mAgainst.mNotInFile) {
      const MscCue &recorded = findings.mRecording->mCues[index];
      Json entry = MscCueJson(recorded);
      entry["number"] = std::string(recorded.Number());
      entry["source"] = MscSourceJson(*findings.mRecording, recorded.mPlace);
      notInFile.push_back(entry);
    }
    summary["recordedNotInFile"] = notInFile;
    summary["neverFired"] = findings.mAgainst.mNeverFired;
  }
  summary["warnings"] = warnings;
  return summary;
}

}  // namespace standin
