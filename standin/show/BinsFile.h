// The bins file: a show's bins as a show programmer writes them by hand or
// exports them from a cue sheet.
//
//   # comment
//   [video]            a section: a media word or its number 1 to 5
//   10:Thunder         one bin name a line, in the host's order, exactly
//   "  padded "        quoted, with \t \r \n \\ \" escapes, where a name is
//                      empty, begins or ends with a blank, #, [ or ", or
//                      holds a tab, CR or LF
//
// A line holding a NUL byte is an error: the host would end the name there.
// A UTF-8 byte order mark at the start of the file is skipped; a UTF-16 one
// is an error; a 0x1A as the file's last byte (the end-of-file mark that
// copy a+b c adds) is left out. Names are bytes: one that is not UTF-8 (a
// show saved in a code page) is read as it is, with a note. A path of "-" is standard input. The
// lines are read as LineReader reads them.
#pragma once

#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Media.h"

namespace standin {

// The media type value a word or number names, or 0. Words match without
// regard to case; numbers are 1 to 5.
int MediaValueOf(const std::string &word, const MediaWords &words);

// Parses a bins file; null with "FILE:LINE: message" in error on a line
// that breaks the format. *notes (where given) gets a line for standard
// error when a name is not UTF-8 (said once, of its first line) and when
// the file ended with the old end-of-file mark (0x1A), left out.
std::optional<Bins> ParseBins(std::istream &in, const std::string &fileName,
                              const MediaWords &words, std::string &error,
                              std::vector<std::string> *notes = nullptr);
std::optional<Bins> LoadBinsFile(const std::string &path, const MediaWords &words,
                                 std::string &error, std::vector<std::string> *notes = nullptr);

// A show in the bins-file format, one section per media type held (empty
// ones too), each name as it stands or quoted: ParseBins reads back the same
// show. A media type without a word is written as its number.
std::string WriteBins(const Bins &bins, const MediaWords &words);

// Names one a line, each as it stands or quoted: ParseNameList reads back
// the same names.
std::string WriteNameList(const std::vector<std::string> &names);

// One name a line, quoted as in a bins file (cue files share it).
std::optional<std::vector<std::string>> ParseNameList(std::istream &in, const std::string &fileName,
                                                      std::string &error,
                                                      std::vector<std::string> *notes = nullptr);
std::optional<std::vector<std::string>> LoadNameList(const std::string &path, std::string &error,
                                                     std::vector<std::string> *notes = nullptr);

}  // namespace standin
