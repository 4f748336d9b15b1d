/*
 * Turns the text of a show file into an AscShow, one line after another. LoadAsc opens the path
 * and hands its stream to ParseAsc, which pulls lines from asc::LineReader and gives them to a
 * Parser until ENDDATA, the end of the input or the first fault. Parser::Line checks the raw line,
 * splits it into words and looks up the first; Act then dispatches on that keyword. The open block
 * (mBlock, mInPart) is carried from line to line, since a Text or Part line acts differently in a
 * cue, a list or elsewhere. Finish comes after the last line and refuses input in which no keyword
 * was met.
 */
#include "AscFile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "AscLines.h"
#include "Files.h"
#include "Quoting.h"
#include "TarvockHost.h"

namespace standin {

namespace {

using asc::RawLine;
using asc::Word;

// Changes ASCII letters only, whatever the locale; the bytes of a UTF-8 letter pass through as
// they are.
std::string Upper(std::string text) {
  for (char &c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

// The keywords of the format that the reader acts on or knowingly skips.
enum class Keyword { kBasic, kEndData, kCue, kOtherPrimary, kText, kPart, kSecondary };
struct KnownKeyword {
  const char *mName;
  Keyword mKind;
};
// The names stand in upper case because KeywordOf compares them with a word that Upper has already
// changed; an entry in lower case would never match.
constexpr KnownKeyword kKeywords[] = {
    {"IDENT", Keyword::kBasic},        {"MANUFACTURER", Keyword::kBasic},
    {"CONSOLE", Keyword::kBasic},      {"CLEAR", Keyword::kBasic},
    {"SET", Keyword::kBasic},          {"PATCH", Keyword::kBasic},
    {"ENDDATA", Keyword::kEndData},    {"CUE", Keyword::kCue},
    {"GROUP", Keyword::kOtherPrimary}, {"SUB", Keyword::kOtherPrimary},
    {"TEXT", Keyword::kText},          {"PART", Keyword::kPart},
    {"UP", Keyword::kSecondary},       {"DOWN", Keyword::kSecondary},
    {"FOLLOWON", Keyword::kSecondary}, {"LINK", Keyword::kSecondary},
    {"CHAN", Keyword::kSecondary},
};

const KnownKeyword *KeywordOf(const std::string &upper) {
  for (const KnownKeyword &keyword : kKeywords) {
    if (upper == keyword.mName) {
      return &keyword;
    }
  }
  return nullptr;
}

std::string Placed(const std::string &fileName, int line, const std::string &why) {
  std::string error = fileName;
  error += ':';
  error += std::to_string(line);
  error += ": ";
  error += why;
  return error;
}

}  // namespace

// Digits and dots together must account for the whole text, so a sign, blank or letter fails the
// last test. An empty text and a lone "." fail for want of a digit.
bool IsCueNumber(const std::string &text) {
  const std::size_t digits = static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
  const std::size_t dots = static_cast<std::size_t>(std::count(text.begin(), text.end(), '.'));
  return digits > 0 && dots <= 1 && digits + dots == text.size();
}

// Works on the text and not on a number, so long cue numbers are neither rounded nor overflowed.
// "01.50" splits into "01" and "50", which are trimmed to "1" and "5". For "0.0" both parts become
// empty and the answer is "0".
std::string CueNumberValue(const std::string &number) {
  const std::size_t dot = std::min(number.find('.'), number.size());
  std::string whole = number.substr(0, dot);
  std::string decimals = dot < number.size() ? number.substr(dot + 1) : std::string();
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  // With nothing but zeros, find_last_not_of answers npos, and npos + 1 wraps to 0, so the whole
  // part is erased.
  decimals.erase(std::min(decimals.find_last_not_of('0') + 1, decimals.size()));
  return (whole.empty() ? "0" : whole) + (decimals.empty() ? "" : "." + decimals);
}

bool SameCueNumber(const std::string &a, const std::string &b) {
  return CueNumberValue(a) == CueNumberValue(b);
}

namespace {

// Reads the lines in order: each line's keyword acts on the block it opens
// or stands in. The first fault ends the reading.
class Parser {
 public:
  // Both arguments are kept as references and must outlive the parser.
  Parser(const std::string &fileName, AscShow &out) : mFileName(fileName), mOut(out) {}

  // False with the error when the line ends the reading with a fault; done
  // is set at ENDDATA.
  bool Line(const RawLine &raw, int number, bool &done, std::string &error);
  // After the last line: false with the error when nothing was a keyword.
  bool Finish(std::string &error) const;

 private:
  enum class Block { kNone, kCue, kList, kOther };

  bool Act(const KnownKeyword *known, const std::string &keyword,
           const std::vector<std::string> &params, const std::string &text, const Word &first,
           bool &done, std::string &why);

  bool Cue(const std::string &number, const std::string *list, const std::string &keyword,
           std::string &why);
  bool OpenList(const std::string *list, const std::string &keyword, std::string &why);
  bool ListNumber(const std::string &text, const std::string &keyword, int &list,
                  std::string &why) const;
  // The reference holds only until the next call that adds a list, which may move the vector's
  // elements.
  AscList &ListOf(int list);
  void Text(const std::string &label);
  void Unknown(const std::string &keyword, int line);
  bool MakerKeyword(const std::string &upper, const std::vector<std::string> &params,
                    const std::string &keyword, std::string &why);

  const std::string &mFileName;
  AscShow &mOut;
  bool mRecognised = false;  // a keyword of the format has been read
  Block mBlock = Block::kNone;
  // Has a meaning only while mBlock is kCue; Cue resets it for each new cue.
  bool mInPart = false;
  int mOpenList = 1;   // the list a cue without its own belongs to
  int mListBlock = 1;  // the list whose opening line is the open block
  std::map<std::pair<int, std::string>, std::size_t> mSeen;  // (list, value): first cue
  // The keyword in upper case, with its index in mOut.mUnknown, so that "Foo" and "FOO" are
  // counted as one.
  std::map<std::string, std::size_t> mUnknownAt;
  // Stays 0 until a first line arrives, which is how Finish knows an empty file.
  int mLine = 0;
};

// The order of the checks matters: the look at what kind of file this is comes before the NUL
// check, so UTF-16 text is named as such and not reported as a stray NUL byte.
bool Parser::Line(const RawLine &raw, int number, bool &done, std::string &error) {
  mLine = number;
  std::string text = raw.mText;
  if (number == 1) {
    if (std::string why = asc::NotAShowFile(raw); !why.empty()) {
      error = mFileName + ": " + why;
      return false;
    }
    // The mark is no delimiter, so if it stayed it would be part of the first keyword and no
    // lookup would find it.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
      text.erase(0, 3);  // an editor's UTF-8 byte order mark
    }
  }
  // The place is counted in the raw text, with a byte order mark included, so it matches the bytes
  // of the file.
  if (raw.mNul) {
    error = Placed(mFileName, number,
                   "a NUL byte at byte " + std::to_string(raw.mText.size() + 1) + " of the line");
    return false;
  }
  const std::vector<Word> words = asc::WordsOf(text);
  if (words.empty()) {
    return true;
  }
  const std::string keyword = text.substr(words[0].mAt, words[0].mSize);
  const std::string upper = Upper(keyword);
  const KnownKeyword *known = KeywordOf(upper);
  // Applies up to the first line that has a word. Once one keyword or "$" name has been accepted,
  // an unknown word is recorded by Unknown and does not end the reading.
  if (!mRecognised && known == nullptr && upper[0] != '$') {
    std::string shown = text.substr(0, std::min<std::size_t>(text.size(), 24));
    error = mFileName + ": the file does not look like a USITT ASCII show file: its line " +
            std::to_string(number) + " begins " + ShowName(shown) + ", which is no keyword of it";
    return false;
  }
  mRecognised = true;
  std::vector<std::string> params;
  for (std::size_t i = 1; i < words.size(); ++i) {
    params.push_back(text.substr(words[i].mAt, words[i].mSize));
  }
  std::string why;
  if (!Act(known, keyword, params, text, words[0], done, why)) {
    error = Placed(mFileName, number, why);
    return false;
  }
  return true;
}

bool Parser::Act(const KnownKeyword *known, const std::string &keyword,
                 const std::vector<std::string> &params, const std::string &text, const Word &first,
                 bool &done, std::string &why) {
  if (known == nullptr) {
    if (keyword[0] == '$') {
      return MakerKeyword(Upper(keyword), params, keyword, why);
    }
    Unknown(keyword, mLine);
    return true;
  }
  switch (known->mKind) {
    case Keyword::kEndData:
      mOut.mEndData = true;
      done = true;
      break;
    // Closes the open block, so a Text or Part line after it has no cue or list to act on.
    case Keyword::kBasic:
      mBlock = Block::kNone;
      break;
    case Keyword::kCue:
      return Cue(params.empty() ? std::string() : params[0],
                 params.size() > 1 ? &params[1] : nullptr, keyword, why);
    case Keyword::kOtherPrimary:
      mBlock = Block::kOther;
      break;
    case Keyword::kText: {
      // The label is the rest of the line, delimiters and all, without the
      // blanks before a comment.
      std::size_t at = first.mAt + first.mSize;
      // Only the delimiters between keyword and label are passed over; those inside the label
      // stay. "Text  Front, warm" gives "Front, warm".
      while (at < text.size() && asc::IsDelimiter(text[at])) {
        ++at;
      }
      std::string label = text.substr(at);
      label.erase(std::min(label.find_last_not_of(" \t") + 1, label.size()));
      Text(label);
      break;
    }
    case Keyword::kPart:
      // mCues cannot be empty here, as the block becomes kCue only after Cue has added one. A Part
      // outside a cue is ignored.
      if (mBlock == Block::kCue) {
        ++mOut.mCues.back().mParts;
        mInPart = true;
      }
      break;
    // Leaves the block open, so a Text after an UP or CHAN line can still label the cue.
    case Keyword::kSecondary:
      break;
  }
  return true;
}

bool Parser::Finish(std::string &error) const {
  if (mLine == 0) {
    error = mFileName + ": the file is empty: it holds no USITT ASCII show";
    return false;
  }
  if (!mRecognised) {
    error = mFileName +
            ": the file holds nothing but blank lines and comments: no USITT ASCII show in it";
    return false;
  }
  return true;
}

bool Parser::MakerKeyword(const std::string &upper, const std::vector<std::string> &params,
                          const std::string &keyword, std::string &why) {
  // Must come before the tests below: a "$$" name that fell through to the end would close the
  // open block, and a later Text would lose its cue.
  if (upper.rfind("$$", 0) == 0) {
    return true;  // a maker's secondary or basic keyword: skipped
  }
  if (upper == "$CUELIST" || upper == "$SEQUENCE") {
    return OpenList(params.empty() ? nullptr : &params[0], keyword, why);
  }
  if (upper == "$CUE") {
    // Here the list comes first and the number second, the reverse of a CUE line, hence the
    // swapped arguments to Cue.
    if (params.size() < 2) {
      why = "a " + EscapedText(keyword) + " line without " +
            (params.empty() ? "its list and cue number" : "a cue number after its list");
      return false;
    }
    return Cue(params[1], &params[0], keyword, why);
  }
  mBlock = Block::kOther;  // a maker's block of its own
  return true;
}

// Writes list only on success, so a caller may pass the variable that holds its present value or
// default.
bool Parser::ListNumber(const std::string &text, const std::string &keyword, int &list,
                        std::string &why) const {
  std::size_t value = 0;
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  // Stops adding digits once the value is past the limit: for "99999999999" the loop ends after
  // ten digits, at 9999999999, and the range check below refuses it.
  for (std::size_t i = 0; digits && i < text.size() && value <= kAscLastList; ++i) {
    value = value * 10 + static_cast<std::size_t>(text[i] - '0');
  }
  if (!digits || value > kAscLastList) {
    why = "the list " + ShowName(text) + " of a " + EscapedText(keyword) +
          " line is not a whole number from 0 to " + std::to_string(kAscLastList);
    return false;
  }
  list = static_cast<int>(value);
  return true;
}

// Finds the entry by binary search and inserts a missing one at the place found, which keeps
// mLists sorted by number. An added entry has mLine 0 until OpenList meets a line that opens it.
AscList &Parser::ListOf(int list) {
  auto at = std::lower_bound(mOut.mLists.begin(), mOut.mLists.end(), list,
                             [](const AscList &l, int n) { return l.mList < n; });
  if (at == mOut.mLists.end() || at->mList != list) {
    AscList added;
    added.mList = list;
    at = mOut.mLists.insert(at, added);
  }
  return *at;
}

bool Parser::OpenList(const std::string *list, const std::string &keyword, std::string &why) {
  if (list == nullptr) {
    why = "a " + EscapedText(keyword) + " line without its list number";
    return false;
  }
  if (!ListNumber(*list, keyword, mOpenList, why)) {
    return false;
  }
  AscList &opened = ListOf(mOpenList);
  // A list opened again later keeps the line of its first opening.
  if (opened.mLine == 0) {
    opened.mLine = mLine;
  }
  mBlock = Block::kList;
  mListBlock = mOpenList;
  return true;
}

// The checks come before any change to the show, so a refused line adds no cue and no list.
bool Parser::Cue(const std::string &number, const std::string *list, const std::string &keyword,
                 std::string &why) {
  const std::string shown = EscapedText(keyword);
  if (number.empty()) {
    why = "a " + shown + " line without a cue number";
    return false;
  }
  if (!IsCueNumber(number)) {
    why = "the cue number " + ShowName(number) + " is not digits with at most one \".\"";
    return false;
  }
  if (number.size() > kBinNameMaxLength) {
    why = "the cue number is " + std::to_string(number.size()) + " bytes; the host takes at most " +
          std::to_string(kBinNameMaxLength);
    return false;
  }
  AscCue cue;
  cue.mNumber = number;
  cue.mLine = mLine;
  // The default for a line without a list. A list named on the line holds for this cue alone:
  // mOpenList is not changed.
  cue.mList = mOpenList;
  if (list != nullptr && !ListNumber(*list, keyword, cue.mList, why)) {
    return false;
  }
  ++ListOf(cue.mList).mCues;
  // mCues.size() is the index this cue is about to take, so this must run before the push_back
  // below. If "1" is cue 0 and "1.0" in the same list is cue 3, the repeat is {3, 0}; a third form
  // would point to 0 too. Repeated cues are still kept in mCues.
  const auto [first, fresh] =
      mSeen.try_emplace({cue.mList, CueNumberValue(number)}, mOut.mCues.size());
  if (!fresh) {
    mOut.mRepeats.push_back({mOut.mCues.size(), first->second});
  }
  mOut.mCues.push_back(std::move(cue));
  mBlock = Block::kCue;
  mInPart = false;
  return true;
}

void Parser::Text(const std::string &label) {
  // The first Text wins. mHasLabel and not an empty mLabel decides, so a Text line with nothing
  // after it still counts as the label.
  if (mBlock == Block::kCue && !mInPart && !mOut.mCues.back().mHasLabel) {
    mOut.mCues.back().mLabel = label;
    mOut.mCues.back().mHasLabel = true;
  } else if (mBlock == Block::kList) {
    AscList &list = ListOf(mListBlock);
    if (!list.mHasLabel) {
      list.mLabel = label;
      list.mHasLabel = true;
    }
  }
}

// Keeps the spelling and line of the first occurrence. The entry starts with a count of 0 because
// the increment below counts that first line as well.
void Parser::Unknown(const std::string &keyword, int line) {
  const auto [at, fresh] = mUnknownAt.try_emplace(Upper(keyword), mOut.mUnknown.size());
  if (fresh) {
    mOut.mUnknown.push_back({keyword, line, 0});
  }
  ++mOut.mUnknown[at->second].mLines;
}

}  // namespace

std::optional<AscShow> ParseAsc(std::istream &in, const std::string &fileName, std::string &error) {
  AscShow show;
  Parser parser(fileName, show);
  asc::LineReader lines(in);
  RawLine line;
  bool done = false;
  int number = 0;
  // done is tested first, so no line is asked for after ENDDATA.
  while (!done && lines.Next(line)) {
    show.mLines = ++number;
    if (!parser.Line(line, number, done, error)) {
      return std::nullopt;
    }
  }
  if (!parser.Finish(error)) {
    return std::nullopt;
  }
  show.mEndedWithMark = lines.EndedWithMark();
  return show;
}

std::optional<AscShow> LoadAsc(const std::string &path, std::string &error) {
  InputFile file;
  if (!file.Open(path, error)) {
    return std::nullopt;
  }
  auto show = ParseAsc(file.Stream(), AsWritten(DisplayPath(path)), error);
  // A read that failed ends the file short, whatever was made of its start.
  if (std::string why; !file.ReadWell(why)) {
    error = why;
    return std::nullopt;
  }
  return show;
}

}  // namespace standin
